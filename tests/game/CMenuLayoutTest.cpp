// The menu's texts measured with the game's own font at 1024 x 768 (one layout unit a pixel): every
// page keeps its texts on the screen and each button's label within its selection bar, and the
// route grid's tiles, all on the screen, hold their texts.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "core/ESettings.h"
#include "core/ETextMgr.h"
#include "game/CMenu.h"
#include "game/CProfileMgr.h"
#include "game/MenuInput.h"
#include "render/CTTFonts.h"
#include "render/EFont.h"
#include "support/DeviceTest.h"
#include "support/GameGlobals.h"
#include "vehicles/Physics.h"
#include "world/CRoutesMgr.h"
#include "world/EEngine.h"

namespace {

constexpr float kItemSize = 20.0f;
// The selection bars: 160 wide, or 280 on the pages of long buttons.
constexpr float kBarWidth[2] = {160.0f, 280.0f};

class CMenuLayoutTest : public test::DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        test::UseMenuScreen();
        ASSERT_TRUE(CreateDevice());
        const std::filesystem::path game = FURROW_GAME_DIR;
        std::filesystem::create_directories(m_dir.path() / "scripts");
        for (const char* file : {"text_keys.txt", "trasy.txt"})
            std::filesystem::copy(game / "scripts" / file, m_dir.path() / "scripts" / file);
        g_TextMgr.Load();
        g_RoutesMgr.ReadRoutes(ReadFile("scripts\\trasy.txt"));
        g_TTFonts.CreateFonts();
        g_Font.Create();
        test::MakeFarmerFarIntoTheCup();
        g_Menu.m_bActive = 1;
        g_Menu.m_bSceneMode = 1;
    }
    void ResetGlobals() override { test::ResetGameGlobals(); }
    static float Width(const char* text, float size) { return g_Font.GetTextWidth(text, size, 0); }
};

TEST_F(CMenuLayoutTest, EveryPageKeepsItsTextsOnTheScreenAndEachLabelWithinItsBar) {
    ASSERT_GT(Width("Main menu", kItemSize), 60.0f);  // the font measures
    const char* const result[3] = {"Third place! Time: 12:34.56", "A podium finish.", "Prize money: $12000."};
    g_Menu.SetResult(result, 3, "");
    for (uint32_t page : {8u, 9u, 10u, 11u, 12u, 13u, 14u, 15u, 30u, 40u, 41u, 42u, 43u, 52u, 60u, 70u, 73u, 80u}) {
        g_Menu.m_iSelectedRoute = 0;
        g_Menu.BuildRouteInfo(0);
        g_Menu.ShowPage(page);
        for (const MenuItem* item = g_Menu.m_pItems; item; item = item->m_pNext) {
            const float width = Width(item->m_szText, kItemSize * item->m_fScale);
            EXPECT_GE(item->m_fX, 0.0f) << page << " " << item->m_szText;
            EXPECT_LE(item->m_fX + width, 1024.0f) << page << " " << item->m_szText;
            if (item->m_uKind != MenuItem::kButton || item->m_iFadeMode < 0) continue;
            EXPECT_LE(width, kBarWidth[item->m_iFadeMode == 1 ? 1 : 0]) << page << " " << item->m_szText;
        }
    }
}

// Buttons that stand side by side on a row (previous and next, yes and no) show their labels at one
// size: none is squeezed into its bar while its twin stands at full size.
TEST_F(CMenuLayoutTest, ButtonsOnOneRowShowTheirLabelsAtOneSize) {
    for (uint32_t page : {8u, 12u, 15u, 41u, 42u, 43u}) {
        g_Menu.m_iSelectedRoute = 0;
        g_Menu.BuildRouteInfo(0);
        g_Menu.ShowPage(page);
        for (const MenuItem* a = g_Menu.m_pItems; a; a = a->m_pNext)
            for (const MenuItem* b = a->m_pNext; b; b = b->m_pNext)
                if (a->m_uKind == MenuItem::kButton && b->m_uKind == MenuItem::kButton && a->m_fY == b->m_fY) {
                    EXPECT_EQ(a->m_fScale, b->m_fScale) << page << ": " << a->m_szText << " and " << b->m_szText;
                }
    }
}

// Every route's page keeps its lines on the screen and clear of the profile's corner in the top
// left (its name, difficulty and money from x 60, a row every 30 from y 16): the description that
// says where the event goes stands on one line beside the money of a farmer far into the cup.
TEST_F(CMenuLayoutTest, EveryRoutesPageKeepsItsLinesOnTheScreenAndClearOfTheProfilesCorner) {
    const ProfileRecord& p = g_ProfileMgr.m_Profiles[0];
    const std::string corner[3] = {p.m_szName, g_TextMgr.GetText(">M43"), std::to_string(p.m_iMoney)};
    ASSERT_GE(g_RoutesMgr.m_iRouteCount, 33);
    for (int32_t route = 0; route < g_RoutesMgr.m_iRouteCount; ++route) {
        g_Menu.m_iSelectedRoute = route;
        g_Menu.BuildRouteInfo(route);
        g_Menu.ShowPage(12);
        for (const MenuItem* item = g_Menu.m_pItems; item; item = item->m_pNext) {
            const float size = kItemSize * item->m_fScale, width = Width(item->m_szText, size);
            EXPECT_GE(item->m_fX, 0.0f) << route << " " << item->m_szText;
            EXPECT_LE(item->m_fX + width, 1024.0f) << route << " " << item->m_szText;
            for (int row = 0; row < 3; ++row) {
                const float top = 16.0f + 30.0f * row;
                if (item->m_fY + size <= top || item->m_fY >= top + kItemSize) continue;
                EXPECT_GT(item->m_fX, 60.0f + Width(corner[row].c_str(), kItemSize)) << route << " " << item->m_szText;
            }
        }
    }
}

// On the result page the tyre of the player's place leaves every line and button readable.
TEST_F(CMenuLayoutTest, TheResultPagesTyreStandsClearOfItsTexts) {
    const char* const lines[3] = {"Third place! Time: 12:34.56", "A podium finish.", "Prize money: $12000."};
    g_Menu.m_Tyre.Create("hud_wygrana_opona.tga", 0, 0, 64, 64, 0xFFFFFFFF);
    for (uint32_t place : {1u, 2u, 3u}) {
        g_Menu.SetResult(lines, place, "");
        g_Menu.ShowPage(14);
        g_Menu.DrawResultBackground();
        const ERect& tyre = g_Menu.m_Tyre;
        ASSERT_GT(tyre.m_fRight - tyre.m_fLeft, 100.0f) << place;  // drawn, and large enough to be seen
        for (const MenuItem* item = g_Menu.m_pItems; item; item = item->m_pNext) {
            const float width = Width(item->m_szText, kItemSize * item->m_fScale);
            // The text's box: its width, and the glyph height below its y.
            const bool apart = item->m_fX + width <= tyre.m_fLeft || item->m_fX >= tyre.m_fRight ||
                               item->m_fY + kItemSize * item->m_fScale <= tyre.m_fTop || item->m_fY >= tyre.m_fBottom;
            EXPECT_TRUE(apart) << place << " " << item->m_szText;
        }
    }
}

// However far a farmer has come, the grid's tiles stay on the screen, and each tile's task and its
// fee and prize stand between its medal and its right edge.
TEST_F(CMenuLayoutTest, TheRouteGridsTilesStayOnTheScreenAndHoldTheirTexts) {
    g_Menu.ShowPage(30);
    ASSERT_GE(g_Menu.m_uTileCount, 33u);
    for (uint32_t t = 0; t < g_Menu.m_uTileCount; ++t) {
        const RouteTile& tile = g_Menu.m_Tiles[t];
        EXPECT_LE(tile.m_fRect[2], 1024.0f) << tile.m_uRoute;
        EXPECT_LE(tile.m_fRect[3], 768.0f) << tile.m_uRoute;
        const float room = tile.m_fRect[2] - tile.m_fRect[0] - 38;
        EXPECT_LE(Width(tile.m_szTask, tile.m_fTaskSize), room) << tile.m_uRoute << " " << tile.m_szTask;
        EXPECT_LE(Width(tile.m_szTerms, tile.m_fTermsSize), room) << tile.m_uRoute << " " << tile.m_szTerms;
        // Smaller, but still read at a glance.
        EXPECT_GE(tile.m_fTaskSize, 12.0f) << tile.m_uRoute;
        EXPECT_GE(tile.m_fTermsSize, 12.0f) << tile.m_uRoute;
    }
}

}  // namespace
