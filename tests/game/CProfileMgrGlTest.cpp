// The achievement's pop-up on a real GL device at 800 x 600, where the player meets it: over the
// result page that ends the run which won it, and over the race's HUD. Its two lines show in their
// colours where the frame puts them (y 96 and 128 of the 1024 x 768 frame, centred).
#include "game/CProfileMgr.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

#include "core/ETextMgr.h"
#include "game/CMainGame.h"
#include "game/CMenu.h"
#include "render/CTTFonts.h"
#include "render/D3DDevice.h"
#include "render/EFont.h"
#include "render/ERenderer.h"
#include "support/GameGlobals.h"
#include "support/RenderGlTest.h"
#include "world/EEngine.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kWidth = 800, kHeight = 600;
// The pop-up's colours: its line, then the achievement's caption under it.
constexpr uint32_t kLineColour = 0xD9D5BF, kCaptionColour = 0xFFB630;

class CProfileMgrGlTest : public test::RenderGlTest {
protected:
    void SetUp() override {
        RenderGlTest::SetUp();
        const fs::path game = FURROW_GAME_DIR;
        for (const char* folder : {"textures", "misc", "scripts"})
            fs::copy(game / folder, m_dir.path() / folder, fs::copy_options::recursive);
        ASSERT_TRUE(CreateGlDevice(kWidth, kHeight));
        g_TextMgr.Load();
        g_Renderer.InitTextures();
        g_TTFonts.CreateFonts();
        g_Font.Create();
        g_Font.CreateVB();
    }
    void TearDown() override {
        g_Menu.CloseMenu();
        g_Font.Release();
        g_TTFonts.ReleaseFonts();
        RenderGlTest::TearDown();
    }
    void ResetGlobals() override { test::ResetGameGlobals(); }

    // The picture a draw leaves on the back buffer.
    static std::vector<uint32_t> Drawn(const std::function<void()>& draw) {
        std::vector<uint32_t> picture(size_t{kWidth} * kHeight);
        g_pd3dDevice->Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        g_pd3dDevice->BeginScene();
        draw();
        g_pd3dDevice->EndScene();
        EXPECT_EQ(g_pd3dDevice->ReadBackBuffer(0, 0, kWidth, kHeight, picture.data()), gfx::OK);
        return picture;
    }
    // The pixels that differ between two pictures in a band of rows of the 1024 x 768 frame (which
    // fills the 800 x 600 screen), and of them those near a colour.
    struct Changed {
        int all, nearColour;
    };
    static Changed ChangedIn(const std::vector<uint32_t>& before, const std::vector<uint32_t>& after, float top,
                             float bottom, uint32_t rgb) {
        const float scale = static_cast<float>(kWidth) / 1024;
        Changed n{0, 0};
        for (uint32_t y = static_cast<uint32_t>(top * scale); y < static_cast<uint32_t>(bottom * scale); ++y)
            for (uint32_t x = 0; x < kWidth; ++x) {
                const uint32_t a = before[size_t{y} * kWidth + x], b = after[size_t{y} * kWidth + x];
                if ((a & 0xFFFFFF) == (b & 0xFFFFFF)) continue;
                ++n.all;
                int off = 0;
                for (int shift : {0, 8, 16}) off += std::abs(int(b >> shift & 0xFF) - int(rgb >> shift & 0xFF));
                n.nearColour += off < 60 ? 1 : 0;
            }
        return n;
    }
};

TEST_F(CProfileMgrGlTest, ThePopUpShowsOverTheResultPageAndOverTheRacesHud) {
    const struct {
        const char* where;
        std::function<void()> draw;
    } cases[] = {
        {"the result page",
         [] {
             const char* const lines[3] = {"First place! Time: 02:31.20", "A podium finish.", "Prize money: $1000."};
             g_Menu.SetResult(lines, 1, "misc\\HUD\\hud_menu_sukces.bmp");
             g_Menu.LoadResources(14, false);
             g_Menu.Render();
         }},
        {"the race's HUD",
         [] {
             g_MainGame.m_bRunning = 1;
             g_MainGame.m_bKeyInputEnabled = 1;
             g_MainGame.m_uFrameCounter = 600;
             g_MainGame.Render();
         }},
    };
    for (const auto& c : cases) {
        std::strcpy(g_ProfileMgr.m_szPopupCaption, "Race finished in under 02:40.00");
        std::strcpy(g_ProfileMgr.m_szPopupText, "Ace of the road.");
        g_Engine.m_fFrameTime = 1.0f / 60;
        g_ProfileMgr.m_fPopupTimer = 0;
        const std::vector<uint32_t> without = Drawn(c.draw);
        g_ProfileMgr.m_fPopupTimer = CProfileMgr::kPopupSeconds;
        const std::vector<uint32_t> with = Drawn(c.draw);
        // Its line from y 96, its caption from y 128, each some 26 high; nothing else changes.
        EXPECT_GT(ChangedIn(without, with, 90, 124, kLineColour).nearColour, 300) << c.where;
        EXPECT_GT(ChangedIn(without, with, 124, 160, kCaptionColour).nearColour, 300) << c.where;
        EXPECT_EQ(ChangedIn(without, with, 0, 88, 0).all + ChangedIn(without, with, 162, 768, 0).all, 0) << c.where;
    }
}

}  // namespace
