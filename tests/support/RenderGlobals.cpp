/*
 * Returns the render globals to their starting state between tests, releasing what holds device
 * resources before the device and system themselves go.
 */
#include "render/AmbientProbe.h"
#include "render/CPowerLines.h"
#include "render/CShadowMaps.h"
#include "render/CTTFonts.h"
#include "render/D3DDevice.h"
#include "render/DrawRecord.h"
#include "render/EConsoleView.h"
#include "render/EEffectMgr.h"
#include "render/EFXMgr.h"
#include "render/EFont.h"
#include "render/EPostProcess.h"
#include "render/ERenderStateCache.h"
#include "render/ERenderer.h"
#include "render/ESky.h"
#include "render/ESurface.h"
#include "render/RenderHooks.h"
#include "support/DeviceTest.h"
#include "support/GameGlobals.h"
#include "support/TestSupport.h"

namespace test {

void ResetDeviceGlobals() {
    // Textures, effects and targets hold device resources: they go before the device.
    g_Renderer.Release();
    g_EffectMgr.Release();
    ResetGlobal(g_FXMgr);
    g_PowerLines.Release();
    ResetGlobal(g_PowerLines);
    g_TTFonts.ReleaseFonts();
    ResetGlobal(g_Font);
    ResetGlobal(g_ShadowMaps);
    ResetGlobal(g_PostProcess);
    ResetGlobal(g_AmbientProbe);
    // The back buffer and vertex declarations go before the device that made them, and the device
    // before the system.
    g_pBackBuffer.reset();
    g_pVertexDeclaration.reset();
    g_pSkinVertexDeclaration.reset();
    g_pd3dDevice.reset();
    g_pD3D.reset();
    // With the device gone, the remaining render state returns to its defaults.
    g_d3dpp = gfx::PresentParameters{};
    ResetGlobal(g_Sky);
    ResetGlobal(g_RenderStateCache);
    g_DrawCamera = DrawCamera{};
}

void ResetRenderGlobals() {
    g_RenderHooks = RenderHooks{};
    // What holds vertex buffers goes before the device.
    ResetGlobal(g_ConsoleView);
    ResetGlobal(g_ViewLines);
    ResetDeviceGlobals();
    // The renderer, effect manager and fonts are reset only after ResetDeviceGlobals has released
    // their device resources; core globals go last.
    ResetGlobal(g_Renderer);
    ResetGlobal(g_EffectMgr);
    ResetGlobal(g_TTFonts);
    ResetCoreGlobals();
}

}  // namespace test
