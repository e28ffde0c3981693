/*
 * Prepares device tests that run the program's own creation: screen textures are written into the
 * test directory and the floor hooks installed.
 */
#include "support/AppDeviceTest.h"

#include "app/D3DMain.h"
#include "app/FloorHooks.h"
#include "support/GameGlobals.h"
#include "support/TextureFiles.h"

namespace test {

void AppDeviceTest::SetUp() {
    DeviceTest::SetUp();
    WriteScreenTextures(m_dir.path());
    InstallFloorHooks();
}

void AppDeviceTest::ResetGlobals() { ResetAppGlobals(); }

// The result comes from D3DMain's created flag alone.
bool AppDeviceTest::CreateDevice() {
    g_pD3D = gfx::CreateSystem();
    g_D3DMain.Create(nullptr);
    return g_D3DMain.m_bCreated != 0;
}

}  // namespace test
