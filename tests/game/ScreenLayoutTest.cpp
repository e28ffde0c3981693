// The menu's pages and the race's HUD drawn on the null device at seven screen sizes (4:3, 5:4,
// 16:9, 21:9 and a portrait one), with the game's own pictures and font: what each draw shows (the texels of its picture that are
// not transparent) lies on the screen, uncut; on the profiles page the farmers' column stands on the
// picture's panel and the typed name in the picture's box; each farmer's name stands within its bar
// at a size that reads, with the mark before the chosen one clear of it; and the HUD's pieces keep to
// their corners, whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/EConsole.h"
#include "core/ESettings.h"
#include "core/ETextMgr.h"
#include "core/StringHelpers.h"
#include "game/CHudPanel.h"
#include "game/CMainGame.h"
#include "game/CMenu.h"
#include "game/CProfileMgr.h"
#include "game/MenuInput.h"
#include "game/HudCanvas.h"
#include "game/CLoadingScreen.h"
#include "game/MachineRules.h"
#include "platform/gfx/NullSystem.h"
#include "render/CTTFonts.h"
#include "render/D3DDevice.h"
#include "render/EConsoleView.h"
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

// Why a level cannot be played: the player's words and the lines of the files.
struct Refusal {
    const char* playerLine;
    std::vector<std::string> why;
};
// The refusals of the player's machine, of its wheel cut in half, and of the road with the longest
// lines a refusal has: a node's line and a path as long as a model's name may be.
const Refusal kWheelRefused{
    "Your Race Tractor cannot be made, so this event cannot be played.",
    {"the player's machine (vehicle Race Tractor) cannot be made from its wheel", "prefabs\\racer\\wheel_front.x:",
     "line 2584: the file ends inside MeshNormals"}};
const Refusal kRoadRefused{
    "The road of this event cannot be driven, so this event cannot be played.",
    {"its road wyscig_start cannot be driven:",
     "worlds\\meadow.bzr line 58: node wyscig_brama, which node wyscig_start runs on to, is left out: a point of it "
     "lies outside the world",
     "prefabs\\" + std::string(60, 'W') + "\\" + std::string(60, 'W') + ".x"}};

struct ScreenSize {
    int width, height;
};

class ScreenLayoutTest : public test::DeviceTest, public ::testing::WithParamInterface<ScreenSize> {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        g_Settings.SetScreenSize(GetParam().width, GetParam().height);
        ASSERT_TRUE(CreateDevice());
        const std::filesystem::path game = FURROW_GAME_DIR;
        for (const char* folder : {"scripts", "textures/hud", "textures/menu", "textures/system", "misc/HUD"})
            std::filesystem::create_directories(m_dir.path() / folder);
        for (const char* file : {"scripts/text_keys.txt", "scripts/trasy.txt"})
            std::filesystem::copy(game / file, m_dir.path() / file);
        for (const char* folder : {"textures/hud", "textures/menu", "textures/system", "misc/HUD"})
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

    // Every draw shows what it shows on the screen, uncut; a draw across the whole screen, edge to
    // edge one way or both (a backdrop), may go on beyond it. The cursor goes where the mouse takes
    // it.
    void ExpectAllOnTheScreen(const std::string& where, bool scrolling = false) const {
        for (const gfx::ScreenDraw& d : Draws()) {
            if ((d.left <= 0 && d.right >= Width()) || (d.top <= 0 && d.bottom >= Height())) continue;
            if (d.texture == TextureOf(g_Menu.m_Cursor)) continue;
            // A scrolling text comes in at one edge and goes out at the other.
            if (scrolling && IsText(d) && (d.top < 0 || d.bottom > Height())) continue;
            bool cut = false;
            const Box shown = Shown(d, Width(), Height(), &cut);
            if (shown.Empty()) continue;
            EXPECT_TRUE(shown.Within(Screen()) && !cut) << where << ": " << shown << (cut ? " cut" : "");
        }
    }

    // The 1024 x 768 frame on this screen, as the player sees it: scaled by the largest factor at
    // which it fits whole, and centred.
    float Scale() const { return std::min(Width() / 1024, Height() / 768); }
    Box FromFrame(float left, float top, float right, float bottom) const {
        const float s = Scale(), x = (Width() - 1024 * s) / 2, y = (Height() - 768 * s) / 2;
        return {x + left * s, y + top * s, x + right * s, y + bottom * s};
    }
    bool FillsTheScreen(const gfx::ScreenDraw& d) const {
        return d.left <= 0 && d.top <= 0 && d.right >= Width() && d.bottom >= Height();
    }

    // A page opened and drawn: in the menu's scene, or over the event for the pause and result pages,
    // the route page showing the first route.
    static void DrawPage(uint32_t page) {
        g_Menu.m_bSceneMode = page < 13 || page > CMenu::kRefusedPage;
        g_Menu.m_iSelectedRoute = 0;
        g_Menu.BuildRouteInfo(0);
        g_Menu.ShowPage(page);
        Draws().clear();
        g_Menu.Render();
    }

    // The running level refused, as the player's machine's maker refuses it.
    static void RefuseTheLevel(const Refusal& refusal) {
        std::strcpy(g_Engine.m_szStartingWorld, "worlds\\meadow.w");
        g_Engine.m_bWorldRunning = 1;
        g_Engine.RefuseLevel(refusal.playerLine, refusal.why);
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
    RefuseTheLevel(kWheelRefused);
    for (uint32_t page : {8u, 9u, 10u, 11u, 12u, 30u, 40u, 41u, 42u, 43u, 52u, 60u, 70u, 73u, 80u, 13u, 14u, 15u,
                          CMenu::kRefusedPage}) {
        DrawPage(page);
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
    // The panel and the box stand whole on the screen, as the frame scales them.
    EXPECT_TRUE(panel.Within(Screen())) << "panel " << panel;
    EXPECT_TRUE(box.Within(Screen())) << "box " << box;
    EXPECT_NEAR(panel.bottom - panel.top, (kPanel[3] - kPanel[1]) * 768 / 576 * Scale(), 1.0f) << "panel " << panel;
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
    const float unit = Scale();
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

// The farmer's name is typed into a box of its own, drawn only while a name is typed: with none
// typed the page shows no empty box (nothing is drawn over the box's place, and the picture has no
// dark box there), and while one is typed the name stands in the box.
TEST_P(ScreenLayoutTest, TheNamesBoxShowsOnlyWhileANameIsTyped) {
    MakeFarmers();
    g_Menu.LoadResources(9, false);
    g_Menu.m_bSceneMode = 1;
    const gfx::BaseTexture* picture = TextureOf(g_Menu.m_ProfilePicture);
    const gfx::BaseTexture* overlay = TextureOf(g_Menu.m_Overlay);
    ASSERT_TRUE(picture && overlay && picture->GetFormat() == gfx::FMT_A8R8G8B8);
    // The picture's texels at the box's place: the farm's, not a dark box's.
    const auto* texels = reinterpret_cast<const uint32_t*>(picture->LevelData(0, 0));
    const int pictureWidth = static_cast<int>(picture->LevelWidth(0));
    int dark = 0, all = 0;
    for (int y = static_cast<int>(kNameBox[1]); y < static_cast<int>(kNameBox[3]); ++y)
        for (int x = static_cast<int>(kNameBox[0]); x < static_cast<int>(kNameBox[2]); ++x, ++all) {
            const uint32_t t = texels[y * pictureWidth + x];
            dark += ((t >> 16 & 0xFF) + (t >> 8 & 0xFF) + (t & 0xFF)) / 3 < 60;
        }
    EXPECT_LT(dark, all / 20) << "dark texels at the box's place in the picture";
    auto render = [] {
        Draws().clear();
        g_Menu.Render();
        return Draws();
    };
    g_Menu.ShowPage(9);
    std::vector<gfx::ScreenDraw> drawn = render();
    const auto pictureDraw = std::find_if(drawn.begin(), drawn.end(), [&](const gfx::ScreenDraw& d) { return d.texture == picture; });
    ASSERT_NE(pictureDraw, drawn.end());
    const Box box = Placed(*pictureDraw, kNameBox[0], kNameBox[1], kNameBox[2], kNameBox[3]);
    auto overBox = [&](const gfx::ScreenDraw& d) {
        return d.texture == overlay && !FillsTheScreen(d) && d.right > box.left && d.left < box.right &&
               d.bottom > box.top && d.top < box.bottom;
    };
    EXPECT_EQ(std::count_if(drawn.begin(), drawn.end(), overBox), 0);
    g_Menu.m_iEntrySlot = 2;
    std::strcpy(g_Menu.m_szEntryName, "FARMER");
    g_Menu.m_iEntryCursor = 6;
    drawn = render();
    const auto drawnBox = std::find_if(drawn.begin(), drawn.end(), overBox);
    ASSERT_NE(drawnBox, drawn.end()) << "no box while a name is typed";
    const Box typedInto{drawnBox->left, drawnBox->top, drawnBox->right, drawnBox->bottom};
    // The name and its mark: the texts whose start and middle line lie in the box (the hint under
    // it starts lower).
    int inBox = 0;
    for (const gfx::ScreenDraw& d : drawn) {
        const float middle = (d.top + d.bottom) / 2;
        if (!IsText(d) || d.left < typedInto.left || d.left > typedInto.right || middle < typedInto.top ||
            middle > typedInto.bottom)
            continue;
        EXPECT_TRUE(Box({d.left, d.top, d.right, d.bottom}).Within(typedInto)) << Box({d.left, d.top, d.right, d.bottom});
        ++inBox;
    }
    EXPECT_EQ(inBox, 2);  // ">" and "FARMER|"
}

// The speedometer's dial in texels of its 512 x 256 picture (tools/make_hud_pictures.cpp): the
// chrome ring round the centre (126.5, 130) out to 121 texels.
constexpr float kDial[4] = {5.5f, 9, 247.5f, 251};

// The race's HUD loaded for the screen and everything it shows at once: the countdown's light, the
// whistle, the forbidden icon and its caption, the map, an instruction, the off-route and zone
// warnings, the help list; twelfth of twelve, every opponent ahead.
constexpr const char* kInstructionKey = "[Up]:";
constexpr const char* kInstructionLine = "Drive off along the road.";
void LoadTheRacesHudInFullSwing() {
    RouteRecord& route = g_RoutesMgr.m_Routes[0];
    route.Reset();
    route.m_bWithOpponents = 1;
    g_RoutesMgr.m_iRouteCount = 1;
    g_RoutesMgr.m_iCurrentRoute = 0;
    g_RoutesMgr.m_pCurrentRoute = &route;
    g_Engine.m_fFrameTime = 1.0f / 60;
    g_HudPanel.Load();
    g_HudPanel.Update();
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
    g_HudPanel.AddInstruction(kInstructionKey, kInstructionLine);
    g_MainGame.m_bOverviewMap = 1;
}

TEST_P(ScreenLayoutTest, TheRacesHudKeepsToItsCornersWholeOnTheScreen) {
    LoadTheRacesHudInFullSwing();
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

// The board of the result page's picture behind its lines and buttons, in the 1024 x 768 frame
// (tools/make_menu_pictures.cpp), and the steps beside it the second's and the third's tyres stand
// on.
constexpr float kResultBoard[4] = {302, 392, 722, 628};

bool Blank(const char* text) { return std::strspn(text, " ") == std::strlen(text); }

// Every page's items stand on what is drawn for them: a button on its own bar, or on the page's
// panel (the pause pages' and the result's board, the route grid's tiles); on the pause pages and
// the result page every line stands on the board, on the achievements page the title, the lines
// and the count on the list's panel, on the controls page the labels and keys on the table's
// panel, and a page's message on its panel (the main menu's, the route grid's and the result's say
// that the farmer's file was not written). A column of buttons has its bars line up;
// the owned machines' page names its machine once; the result's tyre keeps clear of the board.
TEST_P(ScreenLayoutTest, EveryPagesItemsStandOnWhatIsDrawnForThem) {
    MakeFarmers();
    std::filesystem::create_directories(m_dir.path() / "save" / "0.prf.tmp");
    g_ProfileMgr.SaveCurrent();
    ASSERT_TRUE(g_ProfileMgr.SaveFailed(0));
    const char* const result[3] = {"Second place! Time: 12:34.56", "A podium finish.", "Prize money: $12000."};
    g_Menu.SetResult(result, 2, "misc\\HUD\\hud_menu_sukces.bmp");
    g_Menu.LoadResources(10, false);
    const gfx::BaseTexture* overlay = TextureOf(g_Menu.m_Overlay);
    const gfx::BaseTexture* bars[2] = {TextureOf(g_Menu.m_Bars[0]), TextureOf(g_Menu.m_Bars[1])};
    ASSERT_TRUE(overlay && bars[0] && bars[1]);
    const Box board = FromFrame(kResultBoard[0], kResultBoard[1], kResultBoard[2], kResultBoard[3]);
    for (uint32_t page : {8u, 10u, 11u, 12u, 30u, 40u, 41u, 42u, 43u, 52u, 60u, 70u, 73u, 80u, 13u, 14u, 15u}) {
        const std::string at = "page " + std::to_string(page);
        DrawPage(page);
        const std::vector<gfx::ScreenDraw> drawn = Draws();
        // The page's panels: the dark and light quads drawn under its texts, and the result's board.
        std::vector<Box> panels;
        for (const gfx::ScreenDraw& d : drawn)
            if (d.texture == overlay && !FillsTheScreen(d)) panels.push_back({d.left, d.top, d.right, d.bottom});
        if (page == 14) panels.push_back(board);
        auto onAPanel = [&](const Box& t) {
            return std::any_of(panels.begin(), panels.end(), [&](const Box& p) { return t.Within(p, 1); });
        };
        // The items alone, in the order of their list: the bars, then the texts.
        Draws().clear();
        g_Menu.DrawItems();
        std::vector<gfx::ScreenDraw> itemBars, itemTexts;
        for (const gfx::ScreenDraw& d : Draws()) {
            if (d.texture == bars[0] || d.texture == bars[1]) itemBars.push_back(d);
            if (IsText(d)) itemTexts.push_back(d);
        }
        size_t text = 0, bar = 0;
        for (const MenuItem* item = g_Menu.m_pItems; item; item = item->m_pNext) {
            if (item->m_uKind == MenuItem::kCarousel) continue;
            ASSERT_LT(text, itemTexts.size()) << at;
            const gfx::ScreenDraw& t = itemTexts[text++];
            const Box shown{t.left, t.top, t.right, t.bottom};
            const gfx::ScreenDraw* ownBar = item->m_iFadeMode >= 0 && bar < itemBars.size() ? &itemBars[bar++] : nullptr;
            if (Blank(item->m_szText)) continue;
            const std::string what = at + " \"" + item->m_szText + "\" " + std::to_string(shown.left) + "," +
                                     std::to_string(shown.top);
            const bool listed = (page == 60 || page == 73) && item->m_uKind == MenuItem::kText;
            if (page == 13 || page == 14 || page == 15 || listed) {
                EXPECT_TRUE(onAPanel(shown)) << what;
            } else if (item->m_uKind == MenuItem::kButton && ownBar) {
                bool cut = false;
                EXPECT_TRUE(shown.Within(Shown(*ownBar, Width(), Height(), &cut), 1)) << what << " off its bar";
            } else if (item->m_uKind == MenuItem::kButton) {
                EXPECT_TRUE(onAPanel(shown)) << what << ": a button on nothing";
            }
        }
        // The controls' keys on the table's panel.
        for (const gfx::ScreenDraw& d : drawn) {
            if (page == 73 && IsText(d) && d.colour == 0xFFB0B070) {
                EXPECT_TRUE(onAPanel({d.left, d.top, d.right, d.bottom})) << at << " key name";
            }
        }
        // The pages that show what the farmer has say that the farmer's file lacks it, on the
        // message's panel.
        if (page == 10 || page == 14 || page == 30) {
            ASSERT_NE(g_Menu.m_szMessageText[0], 0) << at;
            const auto message = std::find_if(drawn.begin(), drawn.end(), [&](const gfx::ScreenDraw& d) {
                return d.texture == overlay && d.colour == 0xC0000000 && d.top > Height() / 2;
            });
            EXPECT_NE(message, drawn.end()) << at << ": the message is not shown";
            if (message != drawn.end()) {
                const Box panel{message->left, message->top, message->right, message->bottom};
                EXPECT_TRUE(std::any_of(message + 1, drawn.end(), [&](const gfx::ScreenDraw& d) {
                    return IsText(d) && Box{d.left, d.top, d.right, d.bottom}.Within(panel);
                })) << at << ": no line on the message's panel";
            }
        }
        // A column of buttons: its bars line up.
        if (page == 10 || page == 40) {
            ASSERT_GE(itemBars.size(), 5u) << at;
            for (const gfx::ScreenDraw& b : itemBars) {
                EXPECT_NEAR(b.left, itemBars[0].left, 0.5f) << at;
                EXPECT_NEAR(b.right, itemBars[0].right, 0.5f) << at;
            }
        }
        // The owned machines: the machine's line once.
        if (page == 41) {
            char line[256];
            MachineRules::MachineLine(g_Physics.m_Vehicles[0], line, sizeof line);
            // Its glyphs span its measure and the last one's margin, within a few pixels.
            const float width = g_Font.GetTextWidth(line, 20, 0) * Scale();
            EXPECT_EQ(std::count_if(drawn.begin(), drawn.end(), [&](const gfx::ScreenDraw& d) {
                          return IsText(d) && std::abs(d.right - d.left - width) < 3;
                      }),
                      1)
                << at << " " << line;
        }
    }
    // The result's tyre, of each place on the podium, stands clear of the board's edge.
    const gfx::BaseTexture* tyre = TextureOf(g_Menu.m_Tyre);
    ASSERT_TRUE(tyre);
    const float margin = 8 * Scale();
    const Box clear{board.left - margin, board.top - margin, board.right + margin, board.bottom + margin};
    for (uint32_t place : {1u, 2u, 3u}) {
        g_Menu.SetResult(result, place, "misc\\HUD\\hud_menu_sukces.bmp");
        g_Menu.ShowPage(14);
        Draws().clear();
        g_Menu.Render();
        const auto drawnTyre =
            std::find_if(Draws().begin(), Draws().end(), [&](const gfx::ScreenDraw& d) { return d.texture == tyre; });
        ASSERT_NE(drawnTyre, Draws().end()) << place;
        bool cut = false;
        const Box t = Shown(*drawnTyre, Width(), Height(), &cut);
        const bool apart = t.right <= clear.left || t.left >= clear.right || t.bottom <= clear.top || t.top >= clear.bottom;
        EXPECT_TRUE(apart) << "place " << place << ": " << t << " board " << board;
    }
}

// The refused level's page says first, in the player's words, what cannot be made, then the lines of
// the files (named as they stand in the game folder) and last how to go on; every line stands whole
// on the screen, apart from every other, however long the files' lines are.
TEST_P(ScreenLayoutTest, TheRefusedLevelsPageSaysWhatCannotBeMadeFirstWithEveryLineWholeAndApart) {
    for (const Refusal* refusal : {&kWheelRefused, &kRoadRefused}) {
        SCOPED_TRACE(refusal->playerLine);
        test::ResetGlobal(g_Engine);
        RefuseTheLevel(*refusal);
        g_Menu.LoadResources(CMenu::kRefusedPage, false);
        Draws().clear();
        g_Menu.Render();
        ExpectAllOnTheScreen("the refused level's page");
        std::vector<Box> texts;
        for (const gfx::ScreenDraw& d : Draws())
            if (IsText(d)) texts.push_back({d.left, d.top, d.right, d.bottom});
        ASSERT_GE(texts.size(), refusal->why.size() + 3);
        // A line as wide as the screen would pass for a backdrop above: each keeps to the frame.
        const Box frame = FromFrame(0, 0, 1024, 768);
        for (const Box& t : texts) EXPECT_TRUE(t.Within(frame, 1)) << t << " off the frame " << frame;
        for (size_t i = 0; i < texts.size(); ++i)
            for (size_t j = i + 1; j < texts.size(); ++j) {
                const Box& a = texts[i];
                const Box& b = texts[j];
                EXPECT_TRUE(a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top)
                    << a << " overlaps " << b;
            }
        // The page's lines from the top: the player's words, the files' lines, the way on.
        std::vector<const MenuItem*> lines;
        for (const MenuItem* item = g_Menu.m_pItems; item; item = item->m_pNext) lines.push_back(item);
        std::sort(lines.begin(), lines.end(), [](const MenuItem* a, const MenuItem* b) { return a->m_fY < b->m_fY; });
        std::string read;
        for (const MenuItem* line : lines) read += std::string(read.empty() ? "" : " ") + line->m_szText;
        std::string files = "The level worlds/meadow.w cannot be played:";
        for (const std::string& why : refusal->why) files += " " + FolderPath(why.c_str());
        const std::string expected = std::string(refusal->playerLine) + " " + files + " " + TextOf(">MBackToMenu");
        // Read line after line, a path broken at the end of a line reads on into the next.
        std::string joined = read, whole = expected;
        std::erase(joined, ' ');
        std::erase(whole, ' ');
        EXPECT_EQ(joined, whole) << read;
        EXPECT_EQ(read.rfind(refusal->playerLine, 0), 0u) << read;
        ASSERT_FALSE(lines.empty());
        EXPECT_STREQ(lines.back()->m_szText, TextOf(">MBackToMenu"));
        g_Menu.CloseMenu();
    }
}

// The loading screen: its picture fills the screen in its own shape (a texel as wide as it is
// high), and its progress bar and its caption stand where the 1024 x 768 layout puts them (the bar
// from (80, 728), 300 by 6; the caption from (80, 698)), scaled with the frame, on the screen.
TEST_P(ScreenLayoutTest, TheLoadingScreenFillsTheScreenAndKeepsItsBarAndCaptionInTheFrame) {
    g_Console.InstallView(&g_ConsoleView);
    g_ConsoleView.CreateLoadingQuads("hud_level_loading.tga");
    g_LoadingScreen.Begin("worlds\\meadow.w");
    g_MainGame.m_uFrameCounter = 0;
    Draws().clear();
    g_LoadingScreen.Render();
    const gfx::BaseTexture* picture = TextureOf(g_ConsoleView.m_TextBox);
    const gfx::BaseTexture* barFrame = TextureOf(g_ConsoleView.m_ProgressQuad);
    ASSERT_TRUE(picture && barFrame);
    int pictures = 0, bars = 0, captions = 0;
    const Box bar = FromFrame(80, 728, 380, 734);
    for (const gfx::ScreenDraw& d : Draws()) {
        if (d.texture == picture) {
            ++pictures;
            EXPECT_TRUE(FillsTheScreen(d)) << Box{d.left, d.top, d.right, d.bottom};
            const float texelWide = (d.right - d.left) / ((d.uRight - d.uLeft) * picture->LevelWidth(0));
            const float texelHigh = (d.bottom - d.top) / ((d.vBottom - d.vTop) * picture->LevelHeight(0));
            EXPECT_NEAR(texelWide / texelHigh, 1, 0.01f);
            continue;
        }
        EXPECT_TRUE(Box({d.left, d.top, d.right, d.bottom}).Within(Screen())) << Box{d.left, d.top, d.right, d.bottom};
        if (d.texture == barFrame) {
            ++bars;
            EXPECT_NEAR(d.left, bar.left, 0.5f);
            EXPECT_NEAR(d.top, bar.top, 0.5f);
            EXPECT_NEAR(d.right, bar.right, 0.5f);
            EXPECT_NEAR(d.bottom, bar.bottom, 0.5f);
        } else if (IsText(d)) {
            ++captions;
            const Box caption = FromFrame(80, 698, 80, 698);
            EXPECT_NEAR(d.left, caption.left, 1.0f);
            EXPECT_NEAR(d.top, caption.top, 1.0f);
        }
    }
    EXPECT_EQ(pictures, 1);
    EXPECT_EQ(bars, 1);
    EXPECT_EQ(captions, 1);
    g_LoadingScreen.Close();
    g_Console.InstallView(nullptr);
}

// The achievement's pop-up: its two lines centred on the screen, as high and as far down the frame
// as on a 1024 x 768 screen, scaled with it.
TEST_P(ScreenLayoutTest, TheAchievementsPopUpStandsInTheFramesMiddle) {
    auto draw = [](int width, int height) {
        g_Settings.SetScreenSize(width, height);
        std::strcpy(g_ProfileMgr.m_szPopupCaption, "Farmhand of the year");
        std::strcpy(g_ProfileMgr.m_szPopupText, "Ten machines bought.");
        g_ProfileMgr.m_fPopupTimer = 5;
        g_Engine.m_fFrameTime = 1.0f / 60;
        Draws().clear();
        g_ProfileMgr.DrawAchievementPopup();
        return Draws();
    };
    const std::vector<gfx::ScreenDraw> reference = draw(1024, 768);
    const std::vector<gfx::ScreenDraw> drawn = draw(GetParam().width, GetParam().height);
    ASSERT_EQ(reference.size(), 2u);
    ASSERT_EQ(drawn.size(), 2u);
    for (size_t i = 0; i < drawn.size(); ++i) {
        const gfx::ScreenDraw &d = drawn[i], &r = reference[i];
        const Box expected = FromFrame(r.left, r.top, r.right, r.bottom);
        // Centred on its measure: its glyphs run on by the last one's margin, a pixel or two.
        EXPECT_NEAR((d.left + d.right) / 2, Width() / 2, 2.0f) << i;
        EXPECT_NEAR(d.top, expected.top, 1.0f) << i;
        EXPECT_NEAR(d.bottom, expected.bottom, 1.0f) << i;
        EXPECT_NEAR(d.right - d.left, expected.right - expected.left, 0.1f * (expected.right - expected.left) + 2) << i;
        EXPECT_TRUE(Box({d.left, d.top, d.right, d.bottom}).Within(Screen())) << i;
    }
}

// The pop-up of an achievement won at the finish stands over the result page: its two lines keep
// clear of the medal, the tyre of the player's place on the podium.
TEST_P(ScreenLayoutTest, TheAchievementsPopUpKeepsClearOfTheResultsMedal) {
    const char* const result[3] = {"You won! Time: 00:00.88", "The event is won.", "Prize money: 1000"};
    g_Menu.SetResult(result, 1, "misc\\HUD\\hud_menu_sukces.bmp");
    g_Menu.LoadResources(14, false);
    const gfx::BaseTexture* tyre = TextureOf(g_Menu.m_Tyre);
    ASSERT_TRUE(tyre);
    std::strcpy(g_ProfileMgr.m_szPopupCaption, "Race finished in under 02:40.00");
    std::strcpy(g_ProfileMgr.m_szPopupText, "Fast as the wind.");
    g_Engine.m_fFrameTime = 1.0f / 60;
    for (uint32_t place : {1u, 2u, 3u}) {
        g_Menu.SetResult(result, place, "misc\\HUD\\hud_menu_sukces.bmp");
        g_Menu.ShowPage(14);
        g_ProfileMgr.m_fPopupTimer = 5;
        Draws().clear();
        g_Menu.Render();
        const auto medal = std::find_if(Draws().begin(), Draws().end(), [&](const gfx::ScreenDraw& d) { return d.texture == tyre; });
        ASSERT_NE(medal, Draws().end()) << place;
        bool cut = false;
        const Box m = Shown(*medal, Width(), Height(), &cut);
        Draws().clear();
        g_ProfileMgr.DrawAchievementPopup();
        ASSERT_EQ(Draws().size(), 2u);
        for (const gfx::ScreenDraw& line : Draws()) {
            const Box l{line.left, line.top, line.right, line.bottom};
            const bool apart = l.right <= m.left || l.left >= m.right || l.bottom <= m.top || l.top >= m.bottom;
            EXPECT_TRUE(apart) << "place " << place << ": the line " << l << " over the medal " << m;
        }
    }
}

// The pause page stands over the frame the event showed last. Opened while the start is counted
// down, the countdown's light stood in that frame's middle: nothing of the page is drawn over it
// (a page that shows that frame keeps its board, bars and lines off the light). Opened in the
// race, the page shows the frame, the HUD as it stood.
TEST_P(ScreenLayoutTest, ThePausePageOpenedInTheCountdownDrawsNothingOverItsLight) {
    const struct {
        const char* when;
        int countdown;
        float timer;
    } cases[] = {{"the 3", 3, 0.5f}, {"the 1 going", 1, 0.9f}, {"the flag as driving starts", 0, 0.1f}, {"the race", -1, 0}};
    for (const auto& c : cases) {
        LoadTheRacesHudInFullSwing();
        g_Player.m_iCountdown = c.countdown;
        g_Player.m_fCountdownTimer = c.timer;
        Draws().clear();
        g_HudPanel.Draw();
        const std::vector<const gfx::BaseTexture*> lights = {TextureOf(g_HudPanel.m_StartLight1), TextureOf(g_HudPanel.m_StartLight2),
                                                             TextureOf(g_HudPanel.m_StartLight3), TextureOf(g_HudPanel.m_StartFlag)};
        const auto light = std::find_if(Draws().begin(), Draws().end(), [&](const gfx::ScreenDraw& d) {
            return std::find(lights.begin(), lights.end(), d.texture) != lights.end();
        });
        ASSERT_EQ(light != Draws().end(), c.countdown > -1) << c.when;
        bool cut = false;
        const Box shown = light != Draws().end() ? Shown(*light, Width(), Height(), &cut) : Box{0, 0, 0, 0};

        g_Menu.LoadResources(13, false);
        gfx::NullBackend().calls.clear();
        Draws().clear();
        g_Menu.Render();
        const bool frameShown = std::count(gfx::NullBackend().calls.begin(), gfx::NullBackend().calls.end(), "UpdateSurface") > 0;
        if (c.countdown < 0) {
            EXPECT_TRUE(frameShown) << c.when << ": the page does not show the frame it stands over";
        } else if (frameShown) {
            ASSERT_FALSE(shown.Empty()) << c.when;
            for (const gfx::ScreenDraw& d : Draws()) {
                if (d.texture == TextureOf(g_Menu.m_Cursor) || FillsTheScreen(d)) continue;
                const Box b{d.left, d.top, d.right, d.bottom};
                const bool apart = b.right <= shown.left || b.left >= shown.right || b.bottom <= shown.top || b.top >= shown.bottom;
                EXPECT_TRUE(apart) << c.when << ": " << b << (IsText(d) ? " (a line)" : "") << " over the light " << shown;
            }
        }
        g_Menu.CloseMenu();
        g_HudPanel.Release();
    }
}

// Where a piece of the HUD keeps to across the screen (its left, middle or right) and down it (its
// top, middle or bottom).
enum Side { kLow, kMiddle, kHigh };
struct Anchor {
    Side across, down;
};

// The HUD drawn onto the screen, each draw noted with the sides of the screen its piece keeps to:
// the dashboard, the whistle and the fill bars to the lower right, the top panel and its figures
// to the upper right, the map and the forbidden icon with its caption to the lower left, the
// instruction's frame and lines to the bottom's middle, and the rest (the start lights, the turn
// icons, the prompts, the warnings and the help list) to the top's middle.
class AnchoredScreen : public HudCanvas {
public:
    struct Drawn {
        gfx::ScreenDraw draw;
        Anchor anchor;
        bool known;
    };
    explicit AnchoredScreen(CHudPanel& hud) {
        CHudPanel& h = hud;
        for (ERect* q : {&h.m_SpeedoBase, &h.m_SpeedoOverlay, &h.m_SpeedoOverlayCombine, &h.m_SpeedNeedle,
                         &h.m_TempNeedle, &h.m_GearN, &h.m_GearF, &h.m_GearR, &h.m_Whistle, &h.m_FillBar,
                         &h.m_FillNeedle})
            m_quads[q] = {kHigh, kHigh};
        for (ERect& q : h.m_Gears) m_quads[&q] = {kHigh, kHigh};
        for (ERect& q : h.m_WorkIcons) m_quads[&q] = {kHigh, kHigh};
        for (ERect* q : {&h.m_TopSmall, &h.m_TopLarge, &h.m_Colon, &h.m_Dot, &h.m_Slash, &h.m_ProgressBar})
            m_quads[q] = {kHigh, kLow};
        for (ERect& q : h.m_Digits) m_quads[&q] = {kHigh, kLow};
        for (ERect* q : {&h.m_MapFrame, &h.m_Forbidden}) m_quads[q] = {kLow, kHigh};
        m_quads[&h.m_InstructionFrame] = {kMiddle, kHigh};
        for (ERect* q : {&h.m_StartLight1, &h.m_StartLight2, &h.m_StartLight3, &h.m_StartFlag, &h.m_TurnLeft,
                         &h.m_TurnRight})
            m_quads[q] = {kMiddle, kLow};
    }
    void Quad(ERect& quad) override {
        const size_t before = gfx::NullBackend().screenDraws.size();
        HudCanvas::Quad(quad);
        const auto found = m_quads.find(&quad);
        Note(before, found == m_quads.end() ? Anchor{} : found->second, found != m_quads.end());
    }
    void Print(const char* text, float x, float y, uint32_t colour, float size, bool centred) override {
        const size_t before = gfx::NullBackend().screenDraws.size();
        HudCanvas::Print(text, x, y, colour, size, centred);
        const std::string t = text;
        Anchor anchor{kMiddle, kLow};
        if (t == g_TextMgr.GetText(">Whistle")) anchor = {kHigh, kHigh};
        else if (t.find(g_TextMgr.GetText(">HRespawnWait")) != std::string::npos) anchor = {kLow, kHigh};
        else if (t == kInstructionKey || t == kInstructionLine) anchor = {kMiddle, kHigh};
        Note(before, anchor, true);
    }
    std::vector<Drawn> drawn;

private:
    void Note(size_t from, Anchor anchor, bool known) {
        const std::vector<gfx::ScreenDraw>& all = gfx::NullBackend().screenDraws;
        for (size_t i = from; i < all.size(); ++i) drawn.push_back({all[i], anchor, known});
    }
    std::map<const ERect*, Anchor> m_quads;
};

// Each piece of the HUD keeps to its corner or edge of the screen: its distance to the sides it
// keeps to is the one it has on a 1024 x 768 screen, scaled with the frame, and so is its size.
// (Texts are placed whole but drawn in whole pixels a glyph: their widths follow within a few
// pixels.)
TEST_P(ScreenLayoutTest, EachHudPieceKeepsItsDistanceToItsCornerAtTheFramesScale) {
    auto draw = [](int width, int height) {
        g_Settings.SetScreenSize(width, height);
        LoadTheRacesHudInFullSwing();
        AnchoredScreen screen(g_HudPanel);
        g_HudPanel.m_pCanvas = &screen;
        Draws().clear();
        g_HudPanel.Draw();
        g_HudPanel.m_pCanvas = &g_HudScreen;
        return screen.drawn;
    };
    const std::vector<AnchoredScreen::Drawn> reference = draw(1024, 768);
    const std::vector<AnchoredScreen::Drawn> drawn = draw(GetParam().width, GetParam().height);
    ASSERT_EQ(drawn.size(), reference.size());
    ASSERT_GE(drawn.size(), 20u);
    const float s = Scale();
    auto place = [&](Side side, float at, float screen, float frame) {
        const float edge = side == kLow ? 0 : side == kMiddle ? frame / 2 : frame;
        const float onScreen = side == kLow ? 0 : side == kMiddle ? screen / 2 : screen;
        return onScreen + (at - edge) * s;
    };
    for (size_t i = 0; i < drawn.size(); ++i) {
        const gfx::ScreenDraw& d = drawn[i].draw;
        const gfx::ScreenDraw& r = reference[i].draw;
        const Anchor a = drawn[i].anchor;
        ASSERT_TRUE(drawn[i].known) << "a quad of no known corner, draw " << i;
        const Box expected{place(a.across, r.left, Width(), 1024), place(a.down, r.top, Height(), 768),
                           place(a.across, r.right, Width(), 1024), place(a.down, r.bottom, Height(), 768)};
        const Box got{d.left, d.top, d.right, d.bottom};
        if (!IsText(d)) {
            EXPECT_NEAR(got.left, expected.left, 0.5f) << i << ": " << got << " not " << expected;
            EXPECT_NEAR(got.top, expected.top, 0.5f) << i << ": " << got << " not " << expected;
            EXPECT_NEAR(got.right, expected.right, 0.5f) << i << ": " << got << " not " << expected;
            EXPECT_NEAR(got.bottom, expected.bottom, 0.5f) << i << ": " << got << " not " << expected;
            continue;
        }
        const float width = got.right - got.left, wanted = expected.right - expected.left;
        EXPECT_NEAR(width, wanted, 0.1f * wanted + 2) << i << ": " << got << " not " << expected;
        EXPECT_NEAR(got.top, expected.top, 1.0f) << i << ": " << got << " not " << expected;
        EXPECT_NEAR(got.bottom, expected.bottom, 1.0f) << i << ": " << got << " not " << expected;
        // A text set from its left keeps its left; a centred one its middle.
        if (a.across == kLow) EXPECT_NEAR(got.left, expected.left, 1.0f) << i << ": " << got << " not " << expected;
        else
            EXPECT_NEAR(got.left + width / 2, expected.left + wanted / 2, 1.0f + std::abs(width - wanted) / 2)
                << i << ": " << got << " not " << expected;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreenLayoutTest,
                         ::testing::Values(ScreenSize{800, 600}, ScreenSize{1024, 768}, ScreenSize{1280, 720},
                                           ScreenSize{1920, 1080}, ScreenSize{1280, 1024}, ScreenSize{2560, 1080},
                                           ScreenSize{1080, 1920}),
                         [](const ::testing::TestParamInfo<ScreenSize>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
