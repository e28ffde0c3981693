// The menu's icon carousel at 1024 x 768 (one layout unit a pixel): stepping with the keys and the
// arrows up to its ends, the slide over the frames, the icons' hover, choosing the middle entry,
// and an empty or cleared carousel doing nothing.
#include <gtest/gtest.h>

#include <string>

#include "core/EMouse.h"
#include "core/ESettings.h"
#include "game/CMenu.h"
#include "game/CProfileMgr.h"
#include "game/MenuInput.h"
#include "support/TestSupport.h"
#include "world/EEngine.h"

namespace {

constexpr uint32_t kRight = 39, kLeft = 37, kEnter = 13;

class CMenuCarouselTest : public test::StartDirTest {
protected:
    void SetUp() override {
        StartDirTest::SetUp();
        test::UseMenuScreen();
        g_Menu.m_bActive = 1;
        g_Menu.m_bSceneMode = 1;
        // The quit question: its item 2 opens the main menu, item 1 quits. It has been drawn once.
        g_Menu.m_uPage = 8;
        Mouse(0, 0, false);
        Frame();
    }
    void ResetGlobals() override { test::ResetGameGlobals(); }
    static void Mouse(double x, double y, bool held) { test::MenuMouse(x, y, held); }
    // A sixteenth of a second: a move takes four frames.
    static void Frame() { test::MenuFrame(1.0f / 16); }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    static void Fill(int count) {
        for (int i = 0; i < count; ++i) {
            const std::string caption = "entry " + std::to_string(i);
            EXPECT_NE(g_Menu.AddCarouselEntry("menu_ico2_kasa.tga", caption.c_str()), CMenu::kNoItem);
        }
        Frame();
    }
    static int Hovered() { return g_Menu.m_pHovered ? static_cast<int>(g_Menu.m_pHovered->m_uId) : -1; }
    static int VisibleCount() {
        int n = 0;
        for (const CarouselEntry& e : g_Menu.m_Carousel) n += e.m_bVisible;
        return n;
    }
};

TEST_F(CMenuCarouselTest, TheKeysAndArrowsStepOneEntryAtATimeAndStopAtTheEnds) {
    Fill(3);
    g_Menu.OnKeyDown(kLeft);  // at the first entry already
    EXPECT_EQ(g_Menu.m_bCarouselMoving, 0);
    g_Menu.OnKeyDown(kRight);
    g_Menu.OnKeyDown(kRight);  // ignored while the row slides
    Frames(4);
    EXPECT_EQ(g_Menu.m_uCarouselIndex, 1u);
    EXPECT_EQ(g_Menu.m_bCarouselMoving, 0);
    // A press on the right arrow, then on the left one.
    Mouse(635, 697, true);
    Frames(4);
    EXPECT_EQ(g_Menu.m_uCarouselIndex, 2u);
    Mouse(635, 697, false);
    Frame();
    g_Menu.OnKeyDown(kRight);  // at the last entry
    EXPECT_EQ(g_Menu.m_bCarouselMoving, 0);
    Mouse(383, 697, true);
    Frames(4);
    EXPECT_EQ(g_Menu.m_uCarouselIndex, 1u);
    // Held, the button does not press again.
    Frames(4);
    EXPECT_EQ(g_Menu.m_uCarouselIndex, 1u);
    Mouse(383, 697, false);
    Frame();
    g_Menu.OnKeyDown(kLeft);
    Frames(4);
    EXPECT_EQ(g_Menu.m_uCarouselIndex, 0u);
}

TEST_F(CMenuCarouselTest, TheRowSlidesOverFourFramesWithAFourthIconComingIn) {
    Fill(5);
    g_Menu.OnKeyDown(kRight);
    Frame();
    g_Menu.OnKeyDown(kRight);
    Frame();
    Frames(2);
    ASSERT_EQ(g_Menu.m_uCarouselIndex, 1u);
    EXPECT_EQ(VisibleCount(), 3);  // at rest: the previous, the current and the next entry
    EXPECT_FLOAT_EQ(g_Menu.m_Carousel[1].m_fRect[0], 470);
    EXPECT_FLOAT_EQ(g_Menu.m_Carousel[1].m_fRect[2], 548);
    EXPECT_EQ(g_Menu.m_Carousel[1].m_uColour, 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(g_Menu.m_Carousel[0].m_fRect[0], 412);
    EXPECT_EQ(g_Menu.m_Carousel[0].m_uColour, 0xA0A0A0A0u);
    EXPECT_FLOAT_EQ(g_Menu.m_Carousel[2].m_fRect[0], 548);
    EXPECT_FLOAT_EQ(g_Menu.m_Carousel[2].m_fRect[3], 726);

    // A quarter of the way towards the next entry: every icon a quarter of the way to its new place.
    g_Menu.OnKeyDown(kRight);
    Frame();
    EXPECT_FLOAT_EQ(g_Menu.m_fCarouselProgress, -0.25f);
    EXPECT_EQ(VisibleCount(), 4);
    const struct {
        int entry;
        float left, right;
        uint32_t colour;
    } cases[] = {
        {0, 397.5f, 455.5f, 0x78A0A0A0},  // sliding out under the left arrow
        {1, 455.5f, 528.5f, 0xE7E7E7E7},  // the current one, shrinking and dimming
        {2, 528.5f, 591.5f, 0xB8B8B8B8},  // the next one, growing
        {3, 591.5f, 649.5f, 0x28A0A0A0},  // coming in from under the right arrow
    };
    for (const auto& c : cases) {
        const CarouselEntry& e = g_Menu.m_Carousel[c.entry];
        EXPECT_TRUE(e.m_bVisible) << c.entry;
        EXPECT_FLOAT_EQ(e.m_fRect[0], c.left) << c.entry;
        EXPECT_FLOAT_EQ(e.m_fRect[2], c.right) << c.entry;
        EXPECT_EQ(e.m_uColour, c.colour) << c.entry;
        // The bound item is hovered through the same rectangle.
        EXPECT_FLOAT_EQ(e.m_pItem->m_fCarousel[0], c.left) << c.entry;
        EXPECT_EQ(e.m_pItem->m_bCarouselVisible, 1) << c.entry;
    }
    Frames(2);
    EXPECT_EQ(g_Menu.m_uCarouselIndex, 1u);
    Frame();
    EXPECT_EQ(g_Menu.m_uCarouselIndex, 2u);
    EXPECT_EQ(g_Menu.m_fCarouselProgress, 0.0f);
    EXPECT_FALSE(g_Menu.m_Carousel[0].m_bVisible);
    EXPECT_FLOAT_EQ(g_Menu.m_Carousel[3].m_fRect[0], 548);
}

TEST_F(CMenuCarouselTest, AnIconIsHoveredOnlyWhileItsQuadIsShown) {
    Fill(4);
    // Through the icon, never through the hidden item's own line at (0, 0).
    const struct {
        double x, y;
        int id;
    } cases[] = {{509, 707, 0}, {577, 697, 1}, {10, 10, -1}, {640, 697, -1}};
    for (const auto& c : cases) {
        Mouse(c.x, c.y, false);
        Frame();
        EXPECT_EQ(Hovered(), c.id) << c.x << ", " << c.y;
    }
    Mouse(509, 707, false);
    Frame();
    EXPECT_EQ(g_Menu.m_Carousel[0].m_uColour, 0xFFDEB90Fu);  // the middle icon lights under the cursor

    // Two steps on, the first entry has slid out: where it was last shown hovers nothing.
    for (int step = 0; step < 2; ++step) {
        g_Menu.OnKeyDown(kRight);
        Frames(4);
    }
    const MenuItem& first = *g_Menu.m_Carousel[0].m_pItem;
    EXPECT_EQ(first.m_bCarouselVisible, 0);
    Mouse((first.m_fCarousel[0] + first.m_fCarousel[2]) / 2, (first.m_fCarousel[1] + first.m_fCarousel[3]) / 2, false);
    Frame();
    EXPECT_NE(Hovered(), 0);
}

TEST_F(CMenuCarouselTest, EnterAndAClickOnTheMiddleIconActOnItsItem) {
    for (bool click : {false, true}) {
        g_Menu.ClearItems();
        g_Menu.m_uPage = 8;
        Fill(3);  // items 0, 1 and 2
        Frame();
        // Entry 0's item is nothing on the quit question: Enter takes it and nothing happens.
        test::MenuKey(kEnter);
        EXPECT_EQ(g_Menu.m_uPage, 8u);
        for (int step = 0; step < 2; ++step) {
            test::MenuKey(kRight);
            Frames(4);
        }
        if (click) {
            Mouse(509, 707, true);
            Frame();
            Mouse(509, 707, false);
            Frame();
        } else {
            test::MenuKey(kEnter);
        }
        EXPECT_EQ(g_Menu.m_uPage, 10u) << click;  // item 2: "no", back to the main menu
        EXPECT_EQ(g_Engine.m_bQuit, 0);
    }
}

TEST_F(CMenuCarouselTest, AnEmptyCarouselIgnoresItsKeysAndArrows) {
    Frame();
    for (uint32_t key : {kRight, kLeft, kEnter}) g_Menu.OnKeyDown(key);
    Mouse(635, 697, true);
    Frames(2);
    EXPECT_EQ(g_Menu.m_bCarouselMoving, 0);
    EXPECT_EQ(g_Menu.m_uCarouselIndex, 0u);
    EXPECT_EQ(VisibleCount(), 0);
    EXPECT_EQ(g_Menu.m_uPage, 8u);
    EXPECT_FALSE(g_Menu.ChooseCarouselEntry());
}

TEST_F(CMenuCarouselTest, ANewPageOrAClearEmptiesTheCarousel) {
    Fill(3);
    g_Menu.OnKeyDown(kRight);
    Frame();
    ASSERT_EQ(g_Menu.m_bCarouselMoving, 1);
    MenuItem* first = g_Menu.m_Carousel[0].m_pItem;
    g_Menu.ClearCarousel();
    EXPECT_EQ(g_Menu.m_uCarouselCount, 0u);
    EXPECT_EQ(g_Menu.m_bCarouselMoving, 0);
    EXPECT_EQ(g_Menu.m_fCarouselProgress, 0.0f);
    EXPECT_EQ(g_Menu.m_Carousel[0].m_pItem, nullptr);
    // The page's item stays, but the cursor finds it no more.
    EXPECT_EQ(first->m_bCarouselVisible, 0);
    Mouse(509, 707, false);
    Frame();
    EXPECT_EQ(Hovered(), -1);

    Fill(2);
    g_Menu.ShowPage(8);
    EXPECT_EQ(g_Menu.m_uCarouselCount, 0u);
    EXPECT_EQ(g_Menu.m_Carousel[1].m_bUsed, 0);
}

TEST_F(CMenuCarouselTest, TheSixtyFifthEntryIsRefused) {
    for (uint32_t i = 0; i < CMenu::kCarouselEntries; ++i)
        ASSERT_NE(g_Menu.AddCarouselEntry("menu_ico2_kasa.tga", "x"), CMenu::kNoItem);
    EXPECT_EQ(g_Menu.AddCarouselEntry("menu_ico2_kasa.tga", "x"), CMenu::kNoItem);
    EXPECT_EQ(g_Menu.m_uCarouselCount, CMenu::kCarouselEntries);
    EXPECT_EQ(g_Menu.m_uNextId, CMenu::kCarouselEntries);  // no item added for it
}

}  // namespace
