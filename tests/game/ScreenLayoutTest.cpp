// The menu's pages and the race's HUD drawn on the null device at four screen sizes, 4:3 and wide,
// with the game's own pictures and font: what each draw shows (the texels of its picture that are
// not transparent) lies on the screen, uncut; on the profiles page the farmers' column stands on the
// picture's panel and the typed name in the picture's box; each farmer's name stands within its bar
// at a size that reads, with the mark before the chosen one clear of it; and the HUD's pieces keep to
// their corners, whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/ESettings.h"
#include "core/ETextMgr.h"
#include "game/CHudPanel.h"
#include "game/CMainGame.h"
#include "game/CMenu.h"
#include "game/CProfileMgr.h"
#include "game/MenuInput.h"
#include "game/HudCanvas.h"
#include "platform/gfx/NullSystem.h"
#include "render/CTTFonts.h"
#include "render/D3DDevice.h"
#include "render/EFont.h"
#include "render/ERenderer.h"
#include "render/TextureRecords.h"
#include "support/DeviceTest.h"
#include "support/GameGlobals.h"
#include "vehicles/CPlayer.h"
#include "vehicles/Physics.h"
#include "vehicles/PlayerFixture.h"
#include "vehicles/RaceStanding.h"
#include "vehicles/RuchMgr.h"
#include "world/CRoutesMgr.h"
#include "world/ECamera.h"
#include "world/EEngine.h"

namespace {

struct Box {
    float left, top, right, bottom;
    bool Empty() const { return right <= left || bottom <= top; }
    bool Within(const Box& outer, float slack = 0.5f) const {
        return left >= outer.left - slack && top >= outer.top - slack && right <= outer.right + slack &&
               bottom <= outer.bottom + slack;
    }
};

std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << "(" << b.left << ", " << b.top << ")-(" << b.right << ", " << b.bottom << ")";
}

// A picture's rectangle of texels (x0, y0 inclusive, x1, y1 exclusive) where a draw put it on the
// screen.
Box Placed(const gfx::ScreenDraw& d, float x0, float y0, float x1, float y1) {
    const float w = static_cast<float>(d.texture->LevelWidth(0)), h = static_cast<float>(d.texture->LevelHeight(0));
    auto x = [&](float tx) { return d.left + (tx / w - d.uLeft) / (d.uRight - d.uLeft) * (d.right - d.left); };
    auto y = [&](float ty) { return d.top + (ty / h - d.vTop) / (d.vBottom - d.vTop) * (d.bottom - d.top); };
    return {x(x0), y(y0), x(x1), y(y1)};
}

// What a draw shows: for one textured rectangle, the part where its picture is not transparent;
// `cut` is set when that part reaches an edge of the picture that lies on or past the screen's edge
// (the picture goes on beyond what the screen shows). Any other draw: the rectangle its vertices
// span.
Box Shown(const gfx::ScreenDraw& d, float width, float height, bool* cut) {
    *cut = false;
    const Box whole{d.left, d.top, d.right, d.bottom};
    const gfx::BaseTexture* t = d.texture;
    if (!d.aligned || !t || t->GetFormat() != gfx::FMT_A8R8G8B8 || !t->LevelData(0, 0)) return whole;
    const int w = static_cast<int>(t->LevelWidth(0)), h = static_cast<int>(t->LevelHeight(0));
    const int x0 = std::clamp(static_cast<int>(d.uLeft * w), 0, w), x1 = std::clamp(static_cast<int>(d.uRight * w + 0.999f), 0, w);
    const int y0 = std::clamp(static_cast<int>(d.vTop * h), 0, h), y1 = std::clamp(static_cast<int>(d.vBottom * h + 0.999f), 0, h);
    const auto* texels = reinterpret_cast<const uint32_t*>(t->LevelData(0, 0));
    int left = w, top = h, right = -1, bottom = -1;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if ((texels[y * w + x] >> 24) >= 24) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    if (right < 0) return {0, 0, 0, 0};
    const Box shown = Placed(d, static_cast<float>(left), static_cast<float>(top), static_cast<float>(right + 1),
                             static_cast<float>(bottom + 1));
    *cut = (left == x0 && d.left <= 0) || (top == y0 && d.top <= 0) || (right == x1 - 1 && d.right >= width) ||
           (bottom == y1 - 1 && d.bottom >= height);
    return shown;
}

const gfx::BaseTexture* TextureOf(const ERect& quad) {
    const strtexture* t = g_Renderer.GetTexture(quad.m_uTexture);
    return quad.m_bCreated && t ? t->m_pTexture.get() : nullptr;
}

struct ScreenSize {
    int width, height;
};

class ScreenLayoutTest : public test::DeviceTest, public ::testing::WithParamInterface<ScreenSize> {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        g_Settings.SetScreenSize(GetParam().width, GetParam().height);
        g_fScaleX = g_Settings.m_fScaleX;
        g_fScaleY = g_Settings.m_fScaleY;
        ASSERT_TRUE(CreateDevice());
        const std::filesystem::path game = FURROW_GAME_DIR;
        for (const char* folder : {"scripts", "textures/hud", "textures/menu", "misc/HUD"})
            std::filesystem::create_directories(m_dir.path() / folder);
        for (const char* file : {"scripts/text_keys.txt", "scripts/trasy.txt"})
            std::filesystem::copy(game / file, m_dir.path() / file);
        for (const char* folder : {"textures/hud", "textures/menu", "misc/HUD"})
            std::filesystem::copy(game / folder, m_dir.path() / folder, std::filesystem::copy_options::recursive);
        g_TextMgr.Load();
        g_RoutesMgr.ReadRoutes(ReadFile("scripts\\trasy.txt"));
        g_Renderer.InitTextures();
        g_TTFonts.CreateFonts();
        g_Font.Create();
        g_Font.CreateVB();
        gfx::NullBackend().recordScreenDraws = true;
    }
    void ResetGlobals() override { test::ResetGameGlobals(); }

    float Width() const { return static_cast<float>(GetParam().width); }
    float Height() const { return static_cast<float>(GetParam().height); }
    Box Screen() const { return {0, 0, Width(), Height()}; }
    static std::vector<gfx::ScreenDraw>& Draws() { return gfx::NullBackend().screenDraws; }
    static bool IsText(const gfx::ScreenDraw& d) { return d.texture == g_Font.m_Fonts[0].m_pTexture.get(); }

    // Every draw shows what it shows on the screen, uncut; a draw over the whole screen (a
    // background) fills it. The cursor goes where the mouse takes it.
    void ExpectAllOnTheScreen(const std::string& where, bool scrolling = false) const {
        for (const gfx::ScreenDraw& d : Draws()) {
            if (d.left <= 0 && d.top <= 0 && d.right >= Width() && d.bottom >= Height()) continue;
            if (d.texture == TextureOf(g_Menu.m_Cursor)) continue;
            // A scrolling text comes in at one edge and goes out at the other.
            if (scrolling && IsText(d) && (d.top < 0 || d.bottom > Height())) continue;
            bool cut = false;
            const Box shown = Shown(d, Width(), Height(), &cut);
            if (shown.Empty()) continue;
            EXPECT_TRUE(shown.Within(Screen()) && !cut) << where << ": " << shown << (cut ? " cut" : "");
        }
    }

    // A farmer far into the cup with a long name of the widest letters, and one with a short name.
    static void MakeFarmers() {
        test::MakeFarmerFarIntoTheCup();
        g_ProfileMgr.m_Profiles[1] = g_ProfileMgr.m_Profiles[0];
        std::strcpy(g_ProfileMgr.m_Profiles[1].m_szName, "FARMER");
    }
};

// The profiles page's picture: its panel behind the farmers' column and the box a new name is typed
// in, in texels of the 1024 x 576 picture (tools/make_menu_pictures.cpp).
constexpr float kPanel[4] = {150, 70, 386, 500};
constexpr float kNameBox[4] = {392, 414, 640, 452};

TEST_P(ScreenLayoutTest, EveryMenuPageStandsOnTheScreenAndTheProfilesOnTheirPicture) {
    MakeFarmers();
    const char* const result[3] = {"Third place! Time: 12:34.56", "A podium finish.", "Prize money: $12000."};
    g_Menu.SetResult(result, 3, "misc\\HUD\\hud_menu_sukces.bmp");
    g_Menu.LoadResources(10, false);
    g_Menu.m_bSceneMode = 1;
    for (uint32_t page : {8u, 9u, 10u, 11u, 12u, 30u, 40u, 41u, 42u, 43u, 52u, 60u, 70u, 73u, 80u, 13u, 14u, 15u}) {
        g_Menu.m_bSceneMode = page < 13 || page > 15;
        g_Menu.m_iSelectedRoute = 0;
        g_Menu.BuildRouteInfo(0);
        g_Menu.ShowPage(page);
        Draws().clear();
        g_Menu.Render();
        ExpectAllOnTheScreen("page " + std::to_string(page), page == 80);
    }

    // The profiles page: the first farmer offered, a long name being typed.
    g_Menu.m_bSceneMode = 1;
    g_Menu.m_iOfferedSlot = 0;
    g_Menu.ShowPage(9);
    g_Menu.m_iEntrySlot = 2;
    std::strcpy(g_Menu.m_szEntryName, "WWWWWWWWWWWWWWWWWWW");
    g_Menu.m_iEntryCursor = 19;
    Draws().clear();
    g_Menu.Render();
    const gfx::BaseTexture* picture = TextureOf(g_Menu.m_ProfilePicture);
    const gfx::BaseTexture* bars = TextureOf(g_Menu.m_Bars[1]);
    const gfx::BaseTexture* buttons = TextureOf(g_Menu.m_Bars[0]);
    ASSERT_TRUE(picture && bars && buttons && picture->GetFormat() == gfx::FMT_A8R8G8B8);
    auto found = std::find_if(Draws().begin(), Draws().end(), [&](const gfx::ScreenDraw& d) { return d.texture == picture; });
    ASSERT_NE(found, Draws().end());
    const Box panel = Placed(*found, kPanel[0], kPanel[1], kPanel[2], kPanel[3]);
    const Box box = Placed(*found, kNameBox[0], kNameBox[1], kNameBox[2], kNameBox[3]);
    // Under the box: its hint, across the box's width.
    const Box underBox{box.left, box.top, box.right, Height()};
    std::vector<Box> rowBars, buttonBars, texts;
    for (const gfx::ScreenDraw& d : Draws()) {
        bool cut = false;
        if (d.texture == bars) rowBars.push_back(Shown(d, Width(), Height(), &cut));
        if (d.texture == buttons) buttonBars.push_back(Shown(d, Width(), Height(), &cut));
        if (IsText(d)) texts.push_back({d.left, d.top, d.right, d.bottom});
    }
    // A text stands on the panel, under the name's box or on a button's bar of its own (the chosen
    // farmer's Play and Delete beside the column).
    auto onItsPlace = [&](const Box& t) {
        if (t.Within(panel) || t.Within(underBox)) return true;
        return std::any_of(buttonBars.begin(), buttonBars.end(), [&](const Box& b) { return t.Within(b); });
    };
    ASSERT_GE(texts.size(), 8u);  // title, New farmer, two names, the mark, the typed name, its ">" and hints
    for (const Box& t : texts) EXPECT_TRUE(onItsPlace(t)) << t << " panel " << panel << " box " << box;
    ASSERT_EQ(rowBars.size(), 2u);  // the two farmers' rows
    const float unit = g_Settings.m_iScreenHeight / 768.0f;
    std::vector<float> nameHeights;
    for (const Box& bar : rowBars) {
        EXPECT_TRUE(bar.Within(panel)) << bar << " panel " << panel;
        // The name and the mark on the bar: within it, clear of its faded ends, the mark before the
        // name.
        std::vector<Box> on;
        for (const Box& t : texts) {
            const float x = (t.left + t.right) / 2, y = (t.top + t.bottom) / 2;
            if (y > bar.top && y < bar.bottom && x > bar.left && x < bar.right) on.push_back(t);
        }
        ASSERT_FALSE(on.empty());
        std::sort(on.begin(), on.end(), [](const Box& a, const Box& b) { return a.left < b.left; });
        const Box inner{bar.left + 16 * unit, bar.top, bar.right - 16 * unit, bar.bottom};
        for (size_t i = 0; i < on.size(); ++i) {
            EXPECT_TRUE(on[i].Within(inner)) << on[i] << " bar " << bar;
            if (i > 0) {
                EXPECT_LE(on[i - 1].right, on[i].left) << on[i - 1] << " overlaps " << on[i];
            }
        }
        const Box& name = on.back();
        nameHeights.push_back(name.bottom - name.top);
    }
    // Nineteen of the widest letters stand at no less than half the size of a short name.
    ASSERT_EQ(nameHeights.size(), 2u);
    EXPECT_GE(std::min(nameHeights[0], nameHeights[1]), 0.5f * std::max(nameHeights[0], nameHeights[1]));
}

// The speedometer's dial in texels of its 512 x 256 picture (tools/make_hud_pictures.cpp): the
// chrome ring round the centre (126.5, 130) out to 121 texels.
constexpr float kDial[4] = {5.5f, 9, 247.5f, 251};

TEST_P(ScreenLayoutTest, TheRacesHudKeepsToItsCornersWholeOnTheScreen) {
    RouteRecord& route = g_RoutesMgr.m_Routes[0];
    route.Reset();
    route.m_bWithOpponents = 1;
    g_RoutesMgr.m_iRouteCount = 1;
    g_RoutesMgr.m_iCurrentRoute = 0;
    g_RoutesMgr.m_pCurrentRoute = &route;
    g_Engine.m_fFrameTime = 1.0f / 60;
    g_HudPanel.Load();
    g_HudPanel.Update();
    // Everything the race shows at once: the countdown's light, the whistle, the forbidden icon and
    // its caption, the map, an instruction, the off-route and zone warnings, the help list.
    g_Player.m_iCountdown = 3;
    g_Player.m_fCountdownTimer = 0.5f;
    g_Player.m_fRespawnCooldown = 6.5f;
    g_Player.m_fSpeed = 12.0f;
    g_Player.m_fRunTime = 754.31f;
    g_Player.m_bOffRoute = 1;
    g_Player.m_bOutsideZone = 1;
    // Twelfth of twelve: every opponent ahead.
    g_RaceStanding.Start();
    for (int i = 0; i < 11; ++i) test::SetOpponent(i, 1, 100);
    g_RaceStanding.Update();
    g_HudPanel.m_fWhistleTimer = 3;
    g_HudPanel.m_bHelpShown = 1;
    g_HudPanel.AddInstruction("[Up]:", "Drive off along the road.");
    g_MainGame.m_bOverviewMap = 1;
    Draws().clear();
    g_HudPanel.Draw();

    const CHudPanel& hud = g_HudPanel;
    const gfx::BaseTexture* dial = TextureOf(hud.m_SpeedoBase);
    const gfx::BaseTexture* glass = TextureOf(hud.m_SpeedoOverlay);
    const gfx::BaseTexture* panel = TextureOf(hud.m_TopSmall);
    ASSERT_TRUE(dial && glass && panel);
    std::vector<const gfx::BaseTexture*> figures = {TextureOf(hud.m_Colon), TextureOf(hud.m_Slash), TextureOf(hud.m_Dot)};
    for (const ERect& digit : hud.m_Digits) figures.push_back(TextureOf(digit));
    const std::vector<const gfx::BaseTexture*> lights = {TextureOf(hud.m_StartLight1), TextureOf(hud.m_StartLight2),
                                                         TextureOf(hud.m_StartLight3), TextureOf(hud.m_StartFlag)};
    Box panelShown{0, 0, 0, 0};
    int dials = 0, figuresDrawn = 0, lightsDrawn = 0;
    for (const gfx::ScreenDraw& d : Draws()) {
        bool cut = false;
        // A needle turns within the dial.
        if (!d.aligned && !IsText(d)) continue;
        // On a race the dashboard's plate runs on past the right edge; its dial stands whole.
        if (d.texture == dial || d.texture == glass) {
            EXPECT_TRUE(Placed(d, kDial[0], kDial[1], kDial[2], kDial[3]).Within(Screen()))
                << Placed(d, kDial[0], kDial[1], kDial[2], kDial[3]);
            dials += d.texture == dial;
            continue;
        }
        const Box shown = Shown(d, Width(), Height(), &cut);
        if (d.texture == panel) panelShown = shown;
        if (std::find(figures.begin(), figures.end(), d.texture) != figures.end()) {
            EXPECT_TRUE(shown.Within(panelShown)) << shown << " panel " << panelShown;
            ++figuresDrawn;
        }
        // The countdown's light is round on every screen.
        if (std::find(lights.begin(), lights.end(), d.texture) != lights.end()) {
            EXPECT_NEAR(d.right - d.left, d.bottom - d.top, 1.0f);
            ++lightsDrawn;
        }
        if (shown.Empty() || (d.left <= 0 && d.top <= 0 && d.right >= Width() && d.bottom >= Height())) continue;
        EXPECT_TRUE(shown.Within(Screen()) && !cut) << shown << (cut ? " cut" : "");
    }
    EXPECT_EQ(dials, 1);
    EXPECT_GE(figuresDrawn, 10);  // "12:34.31" and "12 / 12"
    EXPECT_EQ(lightsDrawn, 1);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreenLayoutTest,
                         ::testing::Values(ScreenSize{800, 600}, ScreenSize{1024, 768}, ScreenSize{1280, 720},
                                           ScreenSize{1920, 1080}),
                         [](const ::testing::TestParamInfo<ScreenSize>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
