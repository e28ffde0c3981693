/*
 * Fixture steps for tests that draw with the device. SetUp empties the start directory, points the
 * render hooks at the fake engine and opens the console log. CreateDevice builds a device on the
 * global graphics system. Logged and TagCount then read what the console log and the debug
 * registry recorded.
 */
#include "support/DeviceTest.h"

#include <cstring>

#include "core/EConsole.h"
#include "core/EDebug.h"
#include "core/ESettings.h"
#include "render/D3DDevice.h"
#include "support/FakeEngine.h"
#include "support/GameGlobals.h"

namespace test {

void DeviceTest::SetUp() {
    StartDirTest::SetUp();
    // Tests that run a table of cases call SetUp again: each case starts in an empty directory.
    for (const auto& entry : std::filesystem::directory_iterator(m_dir.path())) std::filesystem::remove_all(entry);
    InstallFakeEngine();
    g_Console.OpenLog();
}

void DeviceTest::ResetGlobals() { ResetRenderGlobals(); }

bool DeviceTest::CreateDevice() {
    g_pD3D = gfx::CreateSystem();
    // When no graphics system is made, the method returns false before any device parameters are
    // set.
    if (!g_pD3D) return false;
    gfx::PresentParameters pp;
    pp.backBufferWidth = static_cast<uint32_t>(g_Settings.m_iScreenWidth);
    pp.backBufferHeight = static_cast<uint32_t>(g_Settings.m_iScreenHeight);
    pp.backBufferFormat = gfx::FMT_X8R8G8B8;
    pp.backBufferCount = 1;
    pp.windowed = true;
    pp.enableAutoDepthStencil = true;
    pp.autoDepthStencilFormat = gfx::FMT_D16;
    pp.presentationInterval = gfx::PRESENT_INTERVAL_IMMEDIATE;
    if (gfx::Failed(g_pD3D->CreateDevice(nullptr, gfx::CREATE_HARDWARE_VERTEXPROCESSING, pp, g_pd3dDevice)))
        return false;
    // g_d3dpp and g_pBackBuffer are set only after the device was made, so a failed call leaves
    // them as they were.
    g_d3dpp = pp;
    g_pd3dDevice->GetRenderTarget(0, g_pBackBuffer);
    return true;
}

bool DeviceTest::Logged(const std::string& line) const {
    // Newlines frame both the log and the line, so only a whole line matches. For the log
    // "a\nab\n", Logged("a") finds "\na\n" and Logged("b") finds nothing. The log's last line must
    // end in a newline to be found.
    return ("\n" + ConsoleLog()).find("\n" + line + "\n") != std::string::npos;
}

uint32_t DeviceTest::TagCount(const char* tag) {
    // Unused slots are skipped, and a tag that was never registered gives 0.
    for (int i = 0; i < EDebug::kTagSlots; ++i)
        if (g_Debug.m_bTagUsed[i] && std::strcmp(g_Debug.m_szTagNames[i], tag) == 0) return g_Debug.m_uTagCounts[i];
    return 0;
}

}  // namespace test
