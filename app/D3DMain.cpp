/*
 * Creates and owns the graphics device through g_D3DMain, runs each frame's drawing sequence and
 * tears everything down. Create first checks that g_pD3D exists and reports the adapter. It then
 * makes the device with a 16-bit depth buffer and resets it onto the best depth-stencil format the
 * search finds. Next it builds the two vertex declarations, draws a first frame and starts the
 * engine; m_bCreated is set only once the declarations exist. RenderFrame expects that device and
 * skips all drawing while the device fails its cooperative-level test or the window lacks focus.
 * Release clears game state before the device objects and the device before g_pD3D, and the video
 * settings file is read and written with the `version` number.
 */
#include "app/D3DMain.h"

#include <cstdio>

#include "app/EFocusMgr.h"
#include "core/CCommandMgr.h"
#include "core/EConsole.h"
#include "core/EInput.h"
#include "core/EMouse.h"
#include "core/EProfiler.h"
#include "core/ESettings.h"
#include "core/ETextMgr.h"
#include "core/ScriptLine.h"
#include "game/CMainGame.h"
#include "game/CMenu.h"
#include "mesh/EMeshMgr.h"
#include "platform/os/Message.h"
#include "platform/os/MessageBox.h"
#include "render/CTTFonts.h"
#include "render/EFXMgr.h"
#include "render/EFont.h"
#include "render/EPostProcess.h"
#include "render/ERenderer.h"
#include "render/ERenderStateCache.h"
#include "render/ESky.h"
#include "world/EEngine.h"

// The single instance: ChooseDepthFormat writes its two minimum bit counts before each call to its
// FindStencilFormat, so the search always sees the counts of the pass in progress.
D3DMain g_D3DMain;

namespace {

constexpr const char* kCaption = "Qv message";
// Every clear in this file, the first frame's and each frame's, resets colour, depth (to 1.0) and
// stencil (to 0) together.
constexpr uint32_t kClearAll = gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER | gfx::CLEAR_STENCIL;

// Profiler sections of the frame.
constexpr int kSectionFrame = 400;
// The scene and overlay sections are opened and closed inside the frame section in RenderFrame.
constexpr int kSectionScene = 430;
constexpr int kSectionOverlay = 460;

// Initial fog of set 0 once the device exists.
constexpr float kDefaultFogFar = 10000.0f;

// A depth-stencil format with its bit counts, in the order the search tries them.
struct DepthFormat {
    gfx::Format format;
    // Compared with m_iMinDepthBits and m_iMinStencilBits; a candidate is skipped when either
    // minimum is larger than its count.
    int depthBits;
    int stencilBits;
};
// The search returns the first entry that passes, so the order is the preference. With minimums 15
// and 4, D16, D15S1 and D24X8 are skipped and D24S8 is tried first. With minimums 15 and 1, D15S1
// is tried first.
constexpr DepthFormat kDepthFormats[] = {
    {gfx::FMT_D16, 16, 0},   {gfx::FMT_D15S1, 15, 1}, {gfx::FMT_D24X8, 24, 0},
    {gfx::FMT_D24S8, 24, 8}, {gfx::FMT_D24X4S4, 24, 4}, {gfx::FMT_D32, 32, 0},
};

// snprintf cuts the printed line at 127 characters, so a long label is truncated instead of
// overrunning the buffer.
void PrintNumber(const char* label, uint32_t value) {
    char line[128];
    std::snprintf(line, sizeof line, "%s%d", label, static_cast<int>(value));
    g_Console.Print(line);
}

// Size and windowed mode are read from the settings at call time. The result asks for one X8R8G8B8
// back buffer and an automatic depth-stencil buffer of the given format, presented without waiting
// for the vertical retrace.
gfx::PresentParameters MakePresentParameters(gfx::Format depthFormat) {
    gfx::PresentParameters pp;
    pp.backBufferWidth = static_cast<uint32_t>(g_Settings.m_iScreenWidth);
    pp.backBufferHeight = static_cast<uint32_t>(g_Settings.m_iScreenHeight);
    pp.backBufferFormat = gfx::FMT_X8R8G8B8;
    pp.backBufferCount = 1;
    pp.windowed = g_Settings.m_bWindowed != 0;
    pp.enableAutoDepthStencil = true;
    pp.autoDepthStencilFormat = depthFormat;
    pp.presentationInterval = gfx::PRESENT_INTERVAL_IMMEDIATE;
    return pp;
}

// Three tries with hardware vertex processing, then one with software vertex processing and no
// light; the second and third tries keep the first's parameters.
bool CreateDevice(plat::WindowHandle window, const gfx::PresentParameters& pp) {
    static const char* const kRetryLines[] = {"First Create failed, checking for different format",
                                              "Second Create failed, checking for last different format"};
    // Attempts 0 and 1 print their retry line. A failure of attempt 2 prints nothing here and
    // falls through to the software-vertex-processing try.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!gfx::Failed(g_pD3D->CreateDevice(window, gfx::CREATE_HARDWARE_VERTEXPROCESSING, pp, g_pd3dDevice)))
            return true;
        if (attempt < 2) g_Console.Print(kRetryLines[attempt]);
    }
    g_Console.Print("Switching to no light mode");
    g_Console.Print("Your video hardware seems to be not compatible with hardware TnL");
    g_Console.Print("You will not have light in the game, sorry.");
    // The no-light setting is applied before the software try, so it stays set even when that try
    // fails too.
    g_Settings.SetNoLight();
    if (!gfx::Failed(g_pD3D->CreateDevice(window, gfx::CREATE_SOFTWARE_VERTEXPROCESSING, pp, g_pd3dDevice)))
        return true;
    LogError("First CreateDevice failed");
    const char* text = g_TextMgr.GetText(">NoMode");
    // When the text manager gives an empty text, the fixed string is shown instead.
    plat::ShowMessageBox(*text ? text : "Zephon5", kCaption);
    return false;
}

// The depth-stencil format for the device: 4 stencil bits wanted, 1 accepted, none as a last resort.
gfx::Format ChooseDepthFormat() {
    gfx::Format format = gfx::FMT_D16;
    // A depth minimum of 15 admits every listed format, so the stencil minimum alone decides the
    // choice.
    g_D3DMain.m_iMinDepthBits = 15;
    g_D3DMain.m_iMinStencilBits = 4;
    if (g_D3DMain.FindStencilFormat(gfx::FMT_X8R8G8B8, format)) return format;
    LogError("4-bit stencil failed");
    // Second pass: with one stencil bit enough, D15S1 becomes the first eligible entry.
    g_D3DMain.m_iMinStencilBits = 1;
    if (g_D3DMain.FindStencilFormat(gfx::FMT_X8R8G8B8, format)) return format;
    LogError("Second FindStencilFormat failed");
    g_Console.Print("Running game WITHOUT stencil shadows!");
    // D16 has no stencil bits; it is also the format the device was first created with.
    return gfx::FMT_D16;
}

// Both declarations must succeed. The && stops at the first failure, so the skin declaration is
// not attempted when the mesh one fails.
bool CreateVertexDeclarations() {
    return !gfx::Failed(g_pd3dDevice->CreateVertexDeclaration(kMeshVertexElements, g_pVertexDeclaration)) &&
           !gfx::Failed(g_pd3dDevice->CreateVertexDeclaration(kSkinVertexElements, g_pSkinVertexDeclaration));
}

// The creation frame: the glyph fonts are built, and the console's loading text drawn while the
// engine starts.
void DrawFirstFrame() {
    g_pd3dDevice->Clear(kClearAll, g_Engine.m_uBackgroundColour, 1.0f, 0);
    g_pd3dDevice->BeginScene();
    g_Font.Create();
    g_Console.Draw();
    g_pd3dDevice->EndScene();
    g_pd3dDevice->Present();
}

}  // namespace

// version 10 is what LoadVideoConfig and SaveVideoConfig pass to the settings file. The bit
// minimums and m_bCreated stay 0 until Create runs.
D3DMain::D3DMain() : version(10), m_iMinDepthBits(0), m_iMinStencilBits(0), m_bCreated(0) {}

D3DMain::~D3DMain() = default;

// Each failing step returns early and leaves m_bCreated at 0, which is how callers tell a failed
// creation.
void D3DMain::Create(plat::WindowHandle window) {
    if (!g_pD3D) {
        plat::ShowMessageBox("DX9.0c or newer could not have been found!", kCaption);
        return;
    }
    gfx::DisplayMode mode;
    if (gfx::Failed(g_pD3D->GetAdapterDisplayMode(mode))) return;
    ReportAdapter();

    gfx::PresentParameters pp = MakePresentParameters(gfx::FMT_D16);
    if (!CreateDevice(window, pp)) return;
    g_Console.Print("CreateDevice OK");

    // If the device cannot be reset onto the chosen format, it is reset back to D16. If that reset
    // also fails, creation stops with m_bCreated still 0.
    pp.autoDepthStencilFormat = ChooseDepthFormat();
    if (gfx::Failed(g_pd3dDevice->Reset(pp))) {
        pp.autoDepthStencilFormat = gfx::FMT_D16;
        if (gfx::Failed(g_pd3dDevice->Reset(pp))) return;
    }
    // Without its vertex layouts no mesh could be drawn: that is a failed creation, not a quiet one.
    if (!CreateVertexDeclarations()) {
        g_Console.Print("CreateVertexDeclaration failed");
        return;
    }
    // No later step in Create clears this flag; fonts, first frame and engine start are not
    // checked.
    m_bCreated = 1;
    g_pd3dDevice->GetRenderTarget(0, g_pBackBuffer);
    // g_d3dpp keeps the parameters of the last successful reset, including the depth format
    // actually in use.
    g_d3dpp = pp;

    g_TTFonts.CreateFonts();
    DrawFirstFrame();

    // Needs the device for its caps; it also sets the pixel-shader flags in the settings before
    // g_Engine.Init runs.
    ReportCaps();
    g_Engine.Init(window);
    SetDefaultRenderStates();
    // Fog set 0 starts black with its near plane at 0 and far plane at kDefaultFogFar.
    g_Sky.SetFogColour(0, 0);
    g_Sky.SetFogFar(kDefaultFogFar, 0);
    g_Sky.SetFogNear(0.0f, 0);
}

void D3DMain::ReportAdapter() {
    gfx::AdapterIdentifier id;
    if (gfx::Failed(g_pD3D->GetAdapterIdentifier(id))) return;
    g_Console.PrintStr2("> Driver: ", id.driver.c_str());
    g_Console.PrintStr2("> Description: ", id.description.c_str());
}

// Each candidate must meet both minimums, be usable as a depth-stencil surface for the adapter
// format, and match that format as render target. `format` is written only on success and left
// untouched on false.
bool D3DMain::FindStencilFormat(gfx::Format adapterFormat, gfx::Format& format) {
    for (const DepthFormat& candidate : kDepthFormats) {
        if (m_iMinDepthBits > candidate.depthBits || m_iMinStencilBits > candidate.stencilBits) continue;
        if (gfx::Failed(g_pD3D->CheckDeviceFormat(adapterFormat, gfx::USAGE_DEPTHSTENCIL, candidate.format)))
            continue;
        if (gfx::Failed(g_pD3D->CheckDepthStencilMatch(adapterFormat, adapterFormat, candidate.format))) continue;
        format = candidate.format;
        return true;
    }
    return false;
}

void D3DMain::CheckPixelShaders() {
    gfx::Caps caps;
    g_pd3dDevice->GetDeviceCaps(caps);
    // Only the low 16 bits are compared on both sides. A device whose low word equals that of
    // PixelShaderVersion(2, 0) gets the 2.0 flag and not the 3.0 one.
    uint32_t shaderModel = caps.pixelShaderVersion & 0xFFFF;
    g_Settings.SetPixelShaderModels(shaderModel >= (gfx::PixelShaderVersion(2, 0) & 0xFFFF),
                                    shaderModel >= (gfx::PixelShaderVersion(3, 0) & 0xFFFF));
    // The flags are read back from the settings just filled by SetPixelShaderModels.
    if (g_Settings.m_bPixelShader30) {
        g_Console.Print("PixelShader model 3.0 detected.");
    } else if (g_Settings.m_bPixelShader20) {
        g_Console.Print("PixelShader model 3.0 not supported!");
        g_Console.Print("PixelShader model 2.0 detected.");
    } else {
        g_Console.Print("PixelShader model 2.0 not supported!");
    }
}

void D3DMain::ReportCaps() {
    CheckPixelShaders();
    // Without shader model 3.0 the video file is written at this point with the settings current
    // after CheckPixelShaders.
    if (!g_Settings.m_bPixelShader30) SaveVideoConfig();
    gfx::Caps caps;
    g_pd3dDevice->GetDeviceCaps(caps);
    PrintNumber("MaxVertexIndex == ", caps.maxVertexIndex);
    PrintNumber("Max texture width: ", caps.maxTextureWidth);
    PrintNumber("Max texture height: ", caps.maxTextureHeight);
    PrintNumber("MaxPixelShader30InstructionSlots: ", caps.maxPixelShader30InstructionSlots);
    PrintNumber("MaxPShaderInstructionsExecuted: ", caps.maxPShaderInstructionsExecuted);
    PrintNumber("MaxSimultaneousTextures: ", caps.maxSimultaneousTextures);
    PrintNumber("MaxPrimitiveCount: ", caps.maxPrimitiveCount);
}

void D3DMain::SetDefaultRenderStates() {
    // Returns quietly when there is no device, so calling it before Create or after Release does
    // nothing.
    if (!g_pd3dDevice) return;
    gfx::Device& d = *g_pd3dDevice;
    d.SetRenderState(gfx::RS_ZENABLE, 1);
    g_RenderStateCache.ForceCulling();
    // The wireframe setting is read on each call, so calling this again applies a changed setting.
    d.SetRenderState(gfx::RS_FILLMODE, g_Settings.m_bWireFrame ? gfx::FILL_WIREFRAME : gfx::FILL_SOLID);
    d.SetRenderState(gfx::RS_LIGHTING, 0);
    d.SetRenderState(gfx::RS_SHADEMODE, gfx::SHADE_GOURAUD);
    d.SetRenderState(gfx::RS_FOGENABLE, 0);
    d.SetRenderState(gfx::RS_DITHERENABLE, 0);
    d.SetRenderState(gfx::RS_CLIPPING, 1);
    d.SetRenderState(gfx::RS_NORMALIZENORMALS, 0);
    d.SetRenderState(gfx::RS_SPECULARENABLE, 0);
    d.SetRenderState(gfx::RS_FOGTABLEMODE, gfx::FOG_NONE);
    d.SetRenderState(gfx::RS_FOGVERTEXMODE, gfx::FOG_LINEAR);
    d.SetRenderState(gfx::RS_RANGEFOGENABLE, 0);
}

gfx::Result D3DMain::RenderFrame() {
    if (!g_pd3dDevice) return gfx::ERR_INVALIDCALL;
    gfx::Result hr = g_pd3dDevice->TestCooperativeLevel();
    // A lost device returns its own failure code. With the device fine but the window unfocused,
    // the success code comes back and nothing is drawn.
    if (gfx::Failed(hr) || !g_FocusMgr.m_bOnFocus) return hr;

    g_MainGame.UpdateCutscene();
    g_Engine.PrepareCamera();
    g_Renderer.PreRender();
    g_FXMgr.PrepareVertexBuffers();
    // Until the engine is ready the screen is cleared to black instead of the engine's background
    // colour.
    uint32_t clearColour = g_Engine.m_bReady ? g_Engine.m_uBackgroundColour : 0;

    g_Profiler.Begin(kSectionFrame);
    if (g_Settings.m_bPostProcess) g_PostProcess.BeginCapture();
    g_pd3dDevice->Clear(kClearAll, clearColour, 1.0f, 0);
    g_pd3dDevice->BeginScene();
    // With neither the menu active nor the engine ready, only the console is drawn over the
    // cleared screen. When drawn, the overlay is the menu or the main game, never both.
    if (g_Menu.m_bActive || g_Engine.m_bReady) {
        g_Profiler.Begin(kSectionScene);
        if (g_Menu.m_bActive) g_Menu.PrepareSceneRender();
        g_Engine.RenderScene();
        g_Profiler.End(kSectionScene);
        g_Profiler.Begin(kSectionOverlay);
        if (g_Menu.m_bActive) g_Menu.Render();
        else g_MainGame.Render();
        g_Profiler.End(kSectionOverlay);
    }
    g_Console.Draw();
    // The frame section closes before EndScene and Present, so presenting is outside the timed
    // section.
    g_Profiler.End(kSectionFrame);
    g_Profiler.EndFrame();
    g_pd3dDevice->EndScene();
    hr = g_pd3dDevice->Present();
    // When a screenshot is pending, its save result is returned in place of Present's result.
    if (g_Engine.m_bScreenshot) return g_Engine.SaveScreenshot();
    return hr;
}

// Only the message and wParam are read, and the result is always 0. Key codes are narrowed to 32
// bits. A timer tick polls mouse, command keyboard and input in that order.
int64_t D3DMain::MessageHook(plat::WindowHandle, uint32_t message, uint64_t wParam, int64_t) {
    switch (message) {
        case plat::msg::KeyDown: g_Engine.OnKeyDown(static_cast<uint32_t>(wParam)); break;
        case plat::msg::KeyUp: g_Engine.OnKeyUp(static_cast<uint32_t>(wParam)); break;
        case plat::msg::Timer:
            g_Mouse.Poll();
            g_CommandMgr.PollKeyboard();
            g_Input.Poll();
            break;
        default: break;
    }
    return 0;
}

// Game and engine state go first while the device still exists; then the device objects, the
// device, and last g_pD3D. With g_pD3D cleared, a later Create shows its message box and returns.
void D3DMain::Release() {
    g_Engine.EndWorld();
    g_MainGame.Stop();
    g_Engine.Release();
    g_pBackBuffer.reset();
    g_pVertexDeclaration.reset();
    g_pSkinVertexDeclaration.reset();
    g_pd3dDevice.reset();
    g_pD3D.reset();
    m_bCreated = 0;
}

void D3DMain::SaveVideoConfig() { g_Settings.WriteVideoFile(version); }

// A file that could not be taken is replaced by the defaults.
bool D3DMain::LoadVideoConfig() {
    if (g_Settings.ReadVideoFile(version)) return true;
    SetVideoDefaults();
    return false;
}

// The defaults are written at once, so the next LoadVideoConfig finds a file.
void D3DMain::SetVideoDefaults() {
    g_Settings.SetVideoDefaults();
    SaveVideoConfig();
}
