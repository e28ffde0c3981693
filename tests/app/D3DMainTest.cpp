/*
 * Graphics start-up over the null backend: device creation and its fallbacks, the depth-stencil
 * format search, the state left after creation, the caps report, the video configuration, frame
 * drawing, screenshots and release. Each case sets what gfx::NullBackend() will fail or report,
 * calls CreateDevice or a g_D3DMain method, then reads back what the backend recorded, the log,
 * and files such as !error.txt and save\video.cfg. Tests whose cases each need a fresh device call
 * SetUp and TearDown themselves around every case, so each case starts from reset globals and a
 * reset backend.
 */
#include "app/D3DMain.h"

#include <gtest/gtest.h>

#include <set>

#include "app/EFocusMgr.h"
#include "core/ESettings.h"
#include "core/ETextMgr.h"
#include "platform/gfx/NullSystem.h"
#include "platform/os/MessageBox.h"
#include "render/ERenderStateCache.h"
#include "render/ESky.h"
#include "support/AppDeviceTest.h"
#include "world/EEngine.h"

namespace {

using D3DMainTest = test::AppDeviceTest;

// Short names for the two creation flags, to write the expected sequence of creation attempts.
constexpr uint32_t HW = gfx::CREATE_HARDWARE_VERTEXPROCESSING;
constexpr uint32_t SW = gfx::CREATE_SOFTWARE_VERTEXPROCESSING;

// Each failure moves to the next attempt: 2 failures give three hardware tries, the third
// succeeding; 3 failures reach the fourth, software, try and switch the game to no-light mode; 4
// failures give up, writing !error.txt and showing a message box.
TEST_F(D3DMainTest, CreationFallsBackToSoftwareVertexProcessingAndThenGivesUp) {
    struct Case {
        int failures;
        std::vector<uint32_t> flags;
        bool created;
        bool noLight;
    } cases[] = {
        {0, {HW}, true, false},
        {2, {HW, HW, HW}, true, false},
        {3, {HW, HW, HW, SW}, true, true},
        {4, {HW, HW, HW, SW}, false, true},
    };
    for (const Case& c : cases) {
        // Every case gets a fresh backend, so its failure count and recorded flags start empty.
        SetUp();
        g_TextMgr.Load();  // no text keys here: the message falls back to its default text
        gfx::NullBackend().createFailures = c.failures;
        EXPECT_EQ(CreateDevice(), c.created) << c.failures;
        EXPECT_EQ(gfx::NullBackend().createFlags, c.flags) << c.failures;
        EXPECT_EQ(g_Settings.m_bNoLight, c.noLight) << c.failures;
        EXPECT_EQ(Logged("First Create failed, checking for different format"), c.failures >= 1);
        EXPECT_EQ(Logged("Second Create failed, checking for last different format"), c.failures >= 2);
        EXPECT_EQ(Logged("Switching to no light mode"), c.failures >= 3);
        EXPECT_EQ(Logged("CreateDevice OK"), c.created);
        EXPECT_EQ(Exists("!error.txt"), !c.created) << c.failures;
        if (!c.created) {
            EXPECT_EQ(ReadFile("!error.txt"), "First CreateDevice failed\n");
            EXPECT_EQ(plat::LastMessageBoxText(), "Zephon5");
        }
        TearDown();
    }
}

// With no graphics system Create shows the message and leaves m_bCreated at 0; a failing
// display-mode query stops CreateDevice before any creation attempt, so no flags are recorded.
TEST_F(D3DMainTest, NoGraphicsSystemShowsTheMessageAndCreatesNothing) {
    g_D3DMain.Create(nullptr);
    EXPECT_EQ(g_D3DMain.m_bCreated, 0);
    EXPECT_EQ(plat::LastMessageBoxText(), "DX9.0c or newer could not have been found!");
    gfx::NullBackend().displayModeFails = true;
    EXPECT_FALSE(CreateDevice());
    EXPECT_TRUE(gfx::NullBackend().createFlags.empty());
}

// An unsupported and an unmatched format are skipped alike. With 15 depth bits, 4 stencil bits
// takes D24S8, then D24X4S4; 1 stencil bit takes D15S1, but 16 depth bits passes it over for
// D24S8; 0 stencil bits takes D16, 24 depth bits with D24X8 unmatched takes D24S8, and 9 stencil
// bits finds nothing.
TEST_F(D3DMainTest, StencilSearchTakesTheFirstSupportedFormatThatMeetsTheMinimums) {
    struct Case {
        int minDepth, minStencil;
        std::set<gfx::Format> unsupported, unmatched;
        bool found;
        gfx::Format format;
    } cases[] = {
        {15, 4, {}, {}, true, gfx::FMT_D24S8},
        {15, 4, {gfx::FMT_D24S8}, {}, true, gfx::FMT_D24X4S4},
        {15, 4, {}, {gfx::FMT_D24S8}, true, gfx::FMT_D24X4S4},
        {15, 4, {gfx::FMT_D24S8, gfx::FMT_D24X4S4}, {}, false, gfx::FMT_UNKNOWN},
        {15, 1, {}, {}, true, gfx::FMT_D15S1},
        {16, 1, {}, {}, true, gfx::FMT_D24S8},
        {15, 0, {}, {}, true, gfx::FMT_D16},
        {24, 0, {}, {gfx::FMT_D24X8}, true, gfx::FMT_D24S8},
        {32, 0, {}, {}, true, gfx::FMT_D32},
        {24, 9, {}, {}, false, gfx::FMT_UNKNOWN},
    };
    // Only the graphics system is made here, without CreateDevice; the backend's format sets are
    // changed between cases with no new SetUp.
    g_pD3D = gfx::CreateSystem();
    for (const Case& c : cases) {
        gfx::NullBackend().unsupportedFormats = c.unsupported;
        gfx::NullBackend().unmatchedDepthFormats = c.unmatched;
        g_D3DMain.m_iMinDepthBits = c.minDepth;
        g_D3DMain.m_iMinStencilBits = c.minStencil;
        gfx::Format format = gfx::FMT_UNKNOWN;
        EXPECT_EQ(g_D3DMain.FindStencilFormat(gfx::FMT_X8R8G8B8, format), c.found) << c.minDepth << "/" << c.minStencil;
        EXPECT_EQ(format, c.format) << c.minDepth << "/" << c.minStencil;
    }
}

// When the 4-bit search fails, D15S1 is taken and the failure written to !error.txt; when that
// fails too, D16 is taken with both lines. A reset failing once also ends on D16, without error
// lines; failing twice, creation fails.
TEST_F(D3DMainTest, CreationResetsWithTheFoundDepthFormatOrFallsBackToD16) {
    struct Case {
        std::set<gfx::Format> unsupported;
        std::deque<gfx::Result> resets;
        bool created;
        gfx::Format format;
        const char* errors;
    } cases[] = {
        {{}, {}, true, gfx::FMT_D24S8, ""},
        {{gfx::FMT_D24S8, gfx::FMT_D24X4S4}, {}, true, gfx::FMT_D15S1, "4-bit stencil failed\n"},
        {{gfx::FMT_D24S8, gfx::FMT_D24X4S4, gfx::FMT_D15S1}, {}, true, gfx::FMT_D16,
         "4-bit stencil failed\nSecond FindStencilFormat failed\n"},
        {{}, {gfx::ERR_INVALIDCALL}, true, gfx::FMT_D16, ""},
        {{}, {gfx::ERR_INVALIDCALL, gfx::ERR_INVALIDCALL}, false, gfx::FMT_UNKNOWN, ""},
    };
    for (const Case& c : cases) {
        SetUp();
        gfx::NullBackend().unsupportedFormats = c.unsupported;
        // The reset results are queued: each reset takes the next, so {INVALIDCALL, INVALIDCALL}
        // fails the first reset and its retry.
        gfx::NullBackend().resetResults = c.resets;
        EXPECT_EQ(CreateDevice(), c.created);
        if (c.created) {
            EXPECT_EQ(g_d3dpp.autoDepthStencilFormat, c.format);
            EXPECT_EQ(g_pd3dDevice->Parameters().autoDepthStencilFormat, c.format);
        }
        EXPECT_EQ(ReadFile("!error.txt"), c.errors);
        // The no-stencil-shadows line is only logged when D16 came from failed searches, not from
        // a failed reset.
        EXPECT_EQ(Logged("Running game WITHOUT stencil shadows!"), c.format == gfx::FMT_D16 && *c.errors);
        TearDown();
    }
}

// The back buffer takes the screen size, the wireframe setting turns into FILL_WIREFRAME, and the
// vertex declarations end at offsets 28 and 44.
TEST_F(D3DMainTest, CreationLeavesTheSharedDeviceStateReady) {
    g_Settings.SetScreenSize(1280, 960);
    g_Settings.m_bWireFrame = 1;
    ASSERT_TRUE(CreateDevice());
    EXPECT_EQ(g_d3dpp.backBufferWidth, 1280u);
    EXPECT_EQ(g_d3dpp.backBufferHeight, 960u);
    EXPECT_EQ(g_d3dpp.presentationInterval, gfx::PRESENT_INTERVAL_IMMEDIATE);
    ASSERT_NE(g_pBackBuffer, nullptr);
    EXPECT_EQ(g_pBackBuffer->Width(), 1280u);
    ASSERT_NE(g_pVertexDeclaration, nullptr);
    ASSERT_NE(g_pSkinVertexDeclaration, nullptr);
    EXPECT_EQ(g_pVertexDeclaration->Elements().back().offset, 28);
    EXPECT_EQ(g_pSkinVertexDeclaration->Elements().back().offset, 44);

    struct State {
        gfx::RenderState state;
        uint32_t value;
    } states[] = {{gfx::RS_ZENABLE, 1}, {gfx::RS_CULLMODE, gfx::CULL_CCW}, {gfx::RS_FILLMODE, gfx::FILL_WIREFRAME},
                  {gfx::RS_LIGHTING, 0}, {gfx::RS_SHADEMODE, gfx::SHADE_GOURAUD}, {gfx::RS_CLIPPING, 1},
                  {gfx::RS_FOGVERTEXMODE, gfx::FOG_LINEAR}, {gfx::RS_FOGTABLEMODE, gfx::FOG_NONE}};
    for (const State& s : states) {
        // Starting at 99 shows a state left unset.
        uint32_t value = 99;
        g_pd3dDevice->GetRenderState(s.state, value);
        EXPECT_EQ(value, s.value) << s.state;
    }
    EXPECT_EQ(g_RenderStateCache.m_bCullingOn, 1);
    uint32_t fog = 1;
    g_Sky.GetFogColour(fog, 0);
    EXPECT_EQ(fog, 0u);
    EXPECT_FLOAT_EQ(g_Sky.GetFogFar(0), 10000.0f);
}

TEST_F(D3DMainTest, CapsReportSetsTheShaderSwitchesAndRewritesVideoCfgWithoutModel3) {
    struct Case {
        uint32_t version;
        bool ps20, ps30;
        std::vector<const char*> lines;
    } cases[] = {
        {gfx::PixelShaderVersion(3, 0), true, true, {"PixelShader model 3.0 detected."}},
        {gfx::PixelShaderVersion(2, 0), true, false,
         {"PixelShader model 3.0 not supported!", "PixelShader model 2.0 detected."}},
        {gfx::PixelShaderVersion(1, 4), false, false, {"PixelShader model 2.0 not supported!"}},
    };
    for (const Case& c : cases) {
        SetUp();
        gfx::NullBackend().caps.pixelShaderVersion = c.version;
        gfx::NullBackend().caps.maxTextureWidth = 2048;
        g_Settings.m_bPixelShader30 = !c.ps30;
        ASSERT_TRUE(CreateDevice());
        EXPECT_EQ(g_Settings.m_bPixelShader20, c.ps20);
        EXPECT_EQ(g_Settings.m_bPixelShader30, c.ps30);
        for (const char* line : c.lines) EXPECT_TRUE(Logged(line)) << line;
        EXPECT_EQ(Exists("save\\video.cfg"), !c.ps30);
        EXPECT_TRUE(Logged("Max texture width: 2048"));
        EXPECT_TRUE(Logged("MaxVertexIndex == 16777215"));
        TearDown();
    }
}

// A video file the reader refuses (tests/core/ESettingsTest.cpp) is replaced by the defaults,
// written at once, which the next start reads.
TEST_F(D3DMainTest, AnUnusableVideoConfigIsReplacedByTheDefaults) {
    // Run with no video.cfg, then with one the reader refuses: both settings opposite to the
    // defaults are put back, the 23-byte file is written, and a second load reads it.
    for (bool present : {false, true}) {
        SetUp();
        if (present) WriteFile("save\\video.cfg", std::string("\x09\0\0\0", 4) + std::string(19, '\x01'));
        g_Settings.m_bDrawShadows = 0;
        g_Settings.m_bPostProcess = 1;
        g_Settings.m_iWorldTextureQuality = 2;
        EXPECT_FALSE(g_D3DMain.LoadVideoConfig()) << present;
        EXPECT_EQ(g_Settings.m_bDrawShadows, 1) << present;
        EXPECT_EQ(g_Settings.m_bDrawNotImportant, 1) << present;
        EXPECT_EQ(g_Settings.m_bVideoOptionsConfirmed, 1) << present;
        EXPECT_EQ(g_Settings.m_bPostProcess, 0) << present;
        EXPECT_EQ(g_Settings.m_iWorldTextureQuality, 0) << present;
        std::string rewritten = ReadFile("save\\video.cfg");
        ASSERT_EQ(rewritten.size(), 23u) << present;
        EXPECT_EQ(rewritten[0], '\x0A') << present;
        EXPECT_TRUE(g_D3DMain.LoadVideoConfig()) << present;
        TearDown();
    }
}

// Without focus a frame returns OK and calls nothing; a lost device returns its error and calls
// nothing; otherwise the frame clears to the engine's background colour and presents, and with the
// engine not ready it clears to black.
TEST_F(D3DMainTest, FrameDrawsOnlyWithFocusAndAWorkingDevice) {
    ASSERT_TRUE(CreateDevice());
    g_Engine.m_bReady = 1;
    g_Engine.m_uBackgroundColour = 0xFF405060;
    gfx::NullBackend().calls.clear();
    EXPECT_EQ(g_D3DMain.RenderFrame(), gfx::OK);  // created, but not yet on focus
    EXPECT_TRUE(gfx::NullBackend().calls.empty());

    g_FocusMgr.SetOnFocus();
    gfx::NullBackend().cooperativeLevels = {gfx::ERR_DEVICELOST};
    EXPECT_EQ(g_D3DMain.RenderFrame(), gfx::ERR_DEVICELOST);
    EXPECT_TRUE(gfx::NullBackend().calls.empty());

    gfx::NullBackend().cooperativeLevels = {gfx::OK};
    EXPECT_EQ(g_D3DMain.RenderFrame(), gfx::OK);
    EXPECT_EQ(gfx::NullBackend().calls, (std::vector<std::string>{"Clear", "BeginScene", "EndScene", "Present"}));
    uint32_t pixel = 0;
    g_pd3dDevice->ReadBackBuffer(0, 0, 1, 1, &pixel);
    EXPECT_EQ(pixel, 0xFF405060u);

    g_Engine.m_bReady = 0;
    g_D3DMain.RenderFrame();
    g_pd3dDevice->ReadBackBuffer(0, 0, 1, 1, &pixel);
    EXPECT_EQ(pixel, 0u);  // no world: black
}

// The screenshot request is taken during the frame: Present is still the last call, the request is
// cleared, and the first file is numbered 0000.
TEST_F(D3DMainTest, AScreenshotRequestMakesTheFramesResultTheScreenshots) {
    ASSERT_TRUE(CreateDevice());
    g_FocusMgr.SetOnFocus();
    g_Engine.m_bScreenshot = 1;
    gfx::NullBackend().calls.clear();
    EXPECT_EQ(g_D3DMain.RenderFrame(), gfx::OK);
    EXPECT_EQ(gfx::NullBackend().calls.back(), "Present");
    EXPECT_EQ(g_Engine.m_bScreenshot, 0);
    EXPECT_TRUE(Exists("qv_screen0000.bmp"));
}

// Release clears m_bCreated and sets the back buffer, vertex declaration, device and graphics
// system globals back to null.
TEST_F(D3DMainTest, ReleaseLetsGoOfTheDeviceAndEverythingItHeld) {
    ASSERT_TRUE(CreateDevice());
    g_D3DMain.Release();
    EXPECT_EQ(g_D3DMain.m_bCreated, 0);
    EXPECT_EQ(g_pBackBuffer, nullptr);
    EXPECT_EQ(g_pVertexDeclaration, nullptr);
    EXPECT_EQ(g_pd3dDevice, nullptr);
    EXPECT_EQ(g_pD3D, nullptr);
}

}  // namespace
