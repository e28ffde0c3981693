// The menu's mechanics at 1024 x 768 (one layout unit a pixel): which item the cursor hovers, a
// click acting on release and never on the page it opened, name entry, the route grid's
// unlocking, starting an event for its fee, and Escape.
#include "game/CMenu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "audio/CSoundMgr.h"
#include "core/EInput.h"
#include "core/EMouse.h"
#include "core/ESettings.h"
#include "core/ETextMgr.h"
#include "game/CHudPanel.h"
#include "game/CMainGame.h"
#include "game/CProfileMgr.h"
#include "game/MenuInput.h"
#include "platform/input/InputState.h"
#include "platform/sound/NullSound.h"
#include "support/InputTest.h"
#include "support/SavedFiles.h"
#include "support/TestSupport.h"
#include "tools/SoundSynth.h"
#include "vehicles/CPlayer.h"
#include "vehicles/Physics.h"
#include "vehicles/RuchMgr.h"
#include "world/CRoutesMgr.h"
#include "world/ECamera.h"
#include "world/EEngine.h"

namespace {

class CMenuTest : public test::StartDirTest {
protected:
    void SetUp() override {
        StartDirTest::SetUp();
        test::UseMenuScreen();
        g_Physics.m_uVehicleCount = 1;
        g_Physics.m_Vehicles[0].m_bPlayerCanDrive = 1;
        g_Physics.m_Vehicles[0].m_bTraktor = 1;
        g_Physics.m_Vehicles[0].m_iKlasa = 0;
        g_Menu.m_bActive = 1;
        g_Menu.m_bSceneMode = 1;
    }
    void ResetGlobals() override { test::ResetGameGlobals(); }
    static void Mouse(double x, double y, bool held) { test::MenuMouse(x, y, held); }
    static void Frame() { test::MenuFrame(); }
    static void Open(uint32_t page) { test::OpenMenuPage(page); }
    static void Click(double x, double y) { test::MenuClick(x, y); }
    // A used, selected profile with the demo's tractor bought and selected.
    static void PlayingProfile(int32_t money) {
        g_ProfileMgr.ResetProfile(0);
        ProfileRecord& p = g_ProfileMgr.m_Profiles[0];
        p.m_bUsed = 1;
        std::strcpy(p.m_szName, "FARMER");
        p.m_iDifficulty = 1;
        p.m_iMoney = money;
        p.m_bOwned[0] = 1;
        p.m_iSelectedMachine = 0;
        g_ProfileMgr.SaveProfile(0);
        g_ProfileMgr.SelectProfile(0);
    }
    // The game's own texts, as the player reads them.
    void ShippedTextKeys() const { test::LoadShippedTextKeys(m_dir.path()); }
    static void Routes(int count, int fee) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += "trasa worlds\\r" + std::to_string(i) + ".w\nz_przeciwnikami\nwpisowe " + std::to_string(fee) +
                    "\nnagroda 1000\n" + (i == 4 ? "hide_in_menu\n" : "");
        g_RoutesMgr.ReadRoutes(text);
    }
};

// A click that opens another page leaves the pointer on none of its items: left where the click
// was, it would light the new page's item there (Back from the garage: the main menu's
// achievements), which the second click of a double click would open.
TEST_F(CMenuTest, APageOpenedByAClickHasThePointerOnNoneOfItsItems) {
    PlayingProfile(1000000);
    int opened = 0;
    for (uint32_t page : {10u, 40u, 52u, 60u, 70u, 73u, 80u}) {
        Open(page);
        std::vector<std::pair<float, float>> buttons;
        for (const MenuItem* item = g_Menu.m_pItems; item; item = item->m_pNext)
            if (item->m_uKind == MenuItem::kButton && !item->m_bDisabled)
                buttons.emplace_back(item->m_fX - 20, item->m_fY + 10);  // within the box before its label
        for (const auto& [x, y] : buttons) {
            Open(page);
            Click(x, y);
            if (g_Menu.m_uPage == page) continue;
            ++opened;
            Frame();
            EXPECT_EQ(g_Menu.m_pHovered, nullptr) << "from page " << page << " at " << x << ", " << y << " to page "
                                                  << g_Menu.m_uPage << ": " << g_Menu.m_pHovered->m_szText;
        }
    }
    EXPECT_GE(opened, 15);
}

TEST_F(CMenuTest, TheEarliestAddedItemUnderTheCursorIsHoveredNeverATextOrADisabledOne) {
    // Width 0 without a font: each box runs from x - 24 to x + 24 and from y - 8 to y + 28.
    g_Menu.AddItem(MenuItem::kButton, "first", 100, 100, 1, false, 0, false, false, false);
    g_Menu.AddItem(MenuItem::kButton, "second", 110, 110, 1, false, 0, false, false, false);
    g_Menu.AddItem(MenuItem::kText, "text", 300, 100, 1, false, -1, false, false, false);
    g_Menu.AddItem(MenuItem::kButton, "disabled", 500, 100, 1, false, 0, true, false, false);
    const struct {
        double x, y;
        int id;  // -1: nothing hovered
    } cases[] = {
        {105, 105, 0}, {130, 135, 1}, {76, 92, 0},  {75, 92, -1}, {124, 128, 0},
        {100, 91, -1}, {300, 110, -1}, {500, 110, -1},
    };
    for (const auto& c : cases) {
        Mouse(c.x, c.y, false);
        g_Menu.UpdateMouse();
        const int hovered = g_Menu.m_pHovered ? static_cast<int>(g_Menu.m_pHovered->m_uId) : -1;
        EXPECT_EQ(hovered, c.id) << c.x << ", " << c.y;
    }
}

TEST_F(CMenuTest, AClickActsOnReleaseAndTheClickThatOpensAPageDoesNotActOnIt) {
    PlayingProfile(5000);
    g_Menu.ShowPage(10);
    ASSERT_EQ(g_Menu.FindItem(0)->m_fY, 16.0f);  // the title counts as item 0
    // ">M60" (profiles), item 6 at y 430: pressing does nothing, releasing opens page 9.
    Mouse(140, 440, true);
    Frame();
    EXPECT_EQ(g_Menu.m_uPage, 10u);
    Mouse(140, 440, false);
    Frame();
    ASSERT_EQ(g_Menu.m_uPage, 9u);
    // Page 9 waits for a release: a button held over the first slot from before does not act.
    Mouse(180, 222, true);
    Frame();
    Mouse(180, 222, false);
    Frame();
    EXPECT_EQ(g_Menu.m_iOfferedSlot, -1);
    Click(180, 222);
    EXPECT_EQ(g_Menu.m_iOfferedSlot, 0);
}

TEST_F(CMenuTest, ANameTakesNineteenCharactersAndBecomesAProfileOnEnter) {
    Open(9);
    Click(180, 574);  // ">M08": slot 0 is free
    ASSERT_EQ(g_Menu.m_iEntrySlot, 0);
    for (uint32_t key : {65u, 190u, 66u, 189u, 67u, 220u}) g_Menu.OnKeyDown(key);  // A . B - C and a backslash
    EXPECT_STREQ(g_Menu.m_szEntryName, "A.B-C\\");
    g_Menu.OnKeyDown(8);   // backspace
    g_Menu.OnKeyDown(37);  // left
    g_Menu.OnKeyDown(46);  // delete: "A.B-"
    EXPECT_STREQ(g_Menu.m_szEntryName, "A.B-");
    for (int i = 0; i < 20; ++i) g_Menu.OnKeyDown('X');
    EXPECT_EQ(std::strlen(g_Menu.m_szEntryName), 19u);  // the twentieth character is ignored
    g_Menu.OnKeyDown(13);
    EXPECT_EQ(g_Menu.m_iEntrySlot, -1);
    EXPECT_EQ(g_ProfileMgr.m_Profiles[0].m_bUsed, 1);
    EXPECT_EQ(std::string(g_ProfileMgr.m_Profiles[0].m_szName), "A.B-XXXXXXXXXXXXXXX");
    EXPECT_EQ(ReadFile("save\\0.prf").size(), CProfileMgr::kFileSize);
}

// A farmer chosen on the profiles page starts clean: whatever a run left behind is gone, the HUD's
// help list, an opponent with its sound, the player's engine loop.
// The profiles page says what became of the profile files the player has to know about: one that
// could not be read, set aside or left as it is, and a new farmer whose file could not be written.
// The slot of a file left as it is never takes a new farmer.
TEST_F(CMenuTest, TheProfilesPageSaysWhatBecameOfAFileItCouldNotReadOrWrite) {
    ShippedTextKeys();
    WriteFile("save\\0.prf", "scrap");
    WriteFile("save\\0.prf.bad", "taken");
    for (int n = 2; n <= 9; ++n) WriteFile("save\\0.prf.bad" + std::to_string(n), "taken");
    WriteFile("save\\2.prf", "half a profile");
    g_ProfileMgr.Init();
    Open(9);
    EXPECT_STREQ(g_Menu.m_szMessageText,
                 "A farmer's file could not be read and is left as it is: save/0.prf.\n"
                 "A farmer's file could not be read. It is kept as save/2.prf.bad.");

    // The folder refuses the new farmer's file.
    std::filesystem::create_directories(Path("save\\1.prf.tmp"));
    Click(180, 574);
    ASSERT_EQ(g_Menu.m_iEntrySlot, 1);
    for (uint32_t key : {65u, 78u, 78u, 13u}) g_Menu.OnKeyDown(key);  // A N N, Enter
    EXPECT_EQ(g_Menu.m_uPage, 9u);
    EXPECT_STREQ(g_Menu.m_szMessageText,
                 "A farmer's file could not be read and is left as it is: save/0.prf.\n"
                 "Farmer ANN is not saved: the game could not write save/1.prf.\n"
                 "A farmer's file could not be read. It is kept as save/2.prf.bad.");
    EXPECT_EQ(ReadFile("save\\0.prf"), "scrap");
    std::filesystem::remove_all(m_dir.path() / "scripts");
    g_TextMgr.Load();
}

// Leaving a run from the pause page, for the main menu or out of the game, keeps what the run added
// to the profile: the next level starts from the saved profile.
TEST_F(CMenuTest, LeavingARunFromThePausePageKeepsWhatItAddedToTheProfile) {
    const struct {
        const char* name;
        std::vector<std::pair<double, double>> clicks;
    } cases[] = {
        {"main menu", {{512, 340}}},
        {"quit", {{512, 400}, {442, 340}}},
    };
    for (const auto& c : cases) {
        test::ResetGlobal(g_Engine);
        PlayingProfile(700);
        ProfileAchievements& run = g_ProfileMgr.m_pCurrentProfile->m_Achievements;
        run.m_uHensScared = 12;
        run.m_fPlayTime = 90;
        g_Menu.m_bActive = 0;
        g_Menu.LoadResources(13, false);
        for (const auto& [x, y] : c.clicks) Click(x, y);
        const std::string file = ReadFile("save\\0.prf");
        ASSERT_EQ(file.size(), CProfileMgr::kFileSize) << c.name;
        EXPECT_EQ(test::FieldAt<uint32_t>(file, test::profile::kHensScared), 12u) << c.name;
        EXPECT_GE(test::FloatAt(file, test::profile::kPlayTime), 90.0f) << c.name;
        g_Menu.CloseMenu();
    }
    EXPECT_EQ(g_Engine.m_bQuit, 1);
}

TEST_F(CMenuTest, ChoosingAProfileDropsWhatARunLeftBehind) {
    snd::ResetNullSoundBackend();
    test::ResetGlobal(g_SoundMgr);
    g_SoundMgr.Initialize(nullptr);
    WriteFile("sounds\\engine.wav", synth::Wave(1, 22050, 16, synth::Pcm16(std::vector<float>(400, 0.1f))));
    g_Player.PlaySound3D("sounds\\engine.wav", &g_Player.m_pEngineSound, true, true);
    ASSERT_NE(g_Player.m_pEngineSound, nullptr);
    RuchCar& opponent = g_RuchMgr.m_Cars[3];
    opponent.m_bActive = 1;
    opponent.m_pSound = g_SoundMgr.CreateSound3D("sounds\\engine.wav", false);
    g_HudPanel.m_bHelpShown = 1;
    PlayingProfile(5000);

    Open(9);
    Click(180, 222);  // the profile's line offers ">M07" beside it
    Mouse(0, 0, false);
    Frame();  // the page rebuilt waits for the button to come up
    Click(720, 222);
    EXPECT_EQ(g_Menu.m_uPage, 10u);
    EXPECT_EQ(g_HudPanel.m_bHelpShown, 0);
    EXPECT_FALSE(opponent.m_bActive);
    EXPECT_EQ(g_Player.m_pEngineSound, nullptr);
    EXPECT_EQ(g_SoundMgr.m_pSounds, nullptr);
    g_SoundMgr.Release();
}

// Escape quits from the profiles page once the menu has stood a second: one that comes sooner was
// meant for the intro the menu has just replaced.
TEST_F(CMenuTest, EscapeDropsANameQuitsFromTheProfilesAndResumesAnEvent) {
    Open(9);
    Click(180, 574);
    test::MenuKey('A');
    test::MenuKey(27);
    EXPECT_EQ(g_Menu.m_iEntrySlot, -1);
    EXPECT_EQ(g_Engine.m_bQuit, 0);
    EXPECT_FALSE(Exists("save\\0.prf"));
    Frame();
    test::MenuKey(27);
    EXPECT_EQ(g_Engine.m_bQuit, 0);
    for (int i = 0; i < 60; ++i) Frame();
    test::MenuKey(27);
    EXPECT_EQ(g_Engine.m_bQuit, 1);

    g_Menu.m_bSceneMode = 0;
    Open(13);
    test::MenuKey(27);
    EXPECT_EQ(g_Menu.m_bActive, 0);
}

// A key acts on the page it was pressed on, never on the next. Escape pressed while a page was still
// loading (the defeat's result page opening) does not act on it; nor does Escape held from the
// level as the page opens, with its repeats. Let go and pressed again on the page, it does.
TEST_F(CMenuTest, AKeyPressedBeforeAPageWasShownDoesNotActOnIt) {
    const char* const lines[3] = {"You did not make it.", "Better luck next time.", "Try the event again."};
    g_Menu.SetResult(lines, 0, "");
    for (bool heldFromTheLevel : {false, true}) {
        g_Menu.CloseMenu();
        g_Menu.m_bSceneMode = 0;
        if (heldFromTheLevel) g_Menu.OnKeyDown(27);  // the level's Escape: the menu is not open
        g_Menu.LoadResources(14, false);
        if (!heldFromTheLevel) g_Menu.OnKeyDown(27);  // pressed while the page loads
        for (int i = 0; i < 40; ++i) {
            Frame();
            g_Menu.OnKeyDown(27);  // the key's repeats
        }
        EXPECT_EQ(g_Menu.m_bActive, 1) << heldFromTheLevel;
        EXPECT_EQ(g_Menu.m_uPage, 14u) << heldFromTheLevel;
        g_Menu.OnKeyUp(27);
    }
    // On the pause page, once it has been drawn and a frame has begun with it, a fresh press resumes.
    g_Menu.CloseMenu();
    g_Menu.LoadResources(13, false);
    Frame();
    Frame();
    test::MenuKey(27);
    EXPECT_EQ(g_Menu.m_bActive, 0);
}

// However slow the frames (four a second here), a key that comes in while the frame that opened a
// page and drew it for the first time still ran was pressed on the page the screen showed before:
// it does nothing on the new one. Once a frame has begun with the new page on the screen, a press
// acts on it. The page opens by a click (the main menu's Farmers: an Escape on the profiles page
// would quit the game) or by a key (Escape from the achievements back to the main menu: a second
// Escape there would ask whether to quit).
TEST_F(CMenuTest, AKeyPressedWhileAPageWasBeingOpenedDoesNotActOnIt) {
    constexpr float kSlowFrame = 0.25f;
    const struct {
        const char* how;
        uint32_t from, opened;
        std::function<void()> open;
        uint32_t afterOneMore;  // the page a fresh Escape on the opened page leads to
        bool quits;
    } cases[] = {
        {"a click", 10, 9, [] { test::MenuClick(140, 440); }, 9, true},
        {"a key", 60, 10, [] { test::MenuKey(27); }, 8, false},
    };
    for (const auto& c : cases) {
        PlayingProfile(5000);
        g_Engine.m_bQuit = 0;
        Open(c.from);
        for (int i = 0; i < 8; ++i) test::MenuFrame(kSlowFrame);
        c.open();
        if (c.from == 60) test::MenuFrame(kSlowFrame);  // the frame that draws the main menu
        ASSERT_EQ(g_Menu.m_uPage, c.opened) << c.how;
        test::MenuKey(27);
        EXPECT_EQ(g_Engine.m_bQuit, 0) << c.how;
        EXPECT_EQ(g_Menu.m_uPage, c.opened) << c.how;
        test::MenuFrame(kSlowFrame);
        test::MenuKey(27);
        EXPECT_EQ(g_Engine.m_bQuit, c.quits ? 1 : 0) << c.how;
        EXPECT_EQ(g_Menu.m_uPage, c.afterOneMore) << c.how;
    }
}

// The pause page opens over the level and the menu may turn the camera; resuming gives the level
// its view back.
TEST_F(CMenuTest, ClosingTheMenuGivesTheLevelItsCameraBack) {
    EOrientation level;
    level.SetYawPitchRoll(0.7f, 0.2f, 0);
    g_Camera.SetOrientation(level);
    g_Menu.m_bActive = 0;
    g_Menu.LoadResources(13, 0);
    EOrientation turned;
    turned.SetYawPitchRoll(-2.0f, 0, 0);
    g_Camera.SetOrientation(turned);
    g_Menu.CloseMenu();
    EXPECT_NEAR(g_Camera.m_Orientation.m_Front.x, level.m_Front.x, 1e-6);
    EXPECT_NEAR(g_Camera.m_Orientation.m_Front.y, level.m_Front.y, 1e-6);
    EXPECT_NEAR(g_Camera.m_Orientation.m_Front.z, level.m_Front.z, 1e-6);
}

TEST_F(CMenuTest, TheGridOpensOnlyTheFirstRouteWithoutAResultAndTheNextColumnAfterRouteTen) {
    PlayingProfile(5000);
    Routes(25, 100);
    ProfileRecord& p = g_ProfileMgr.m_Profiles[0];
    auto enabled = [] {
        std::vector<int> open;
        for (uint32_t t = 0; t < g_Menu.m_uTileCount; ++t)
            if (g_Menu.m_Tiles[t].m_bEnabled) open.push_back(static_cast<int>(g_Menu.m_Tiles[t].m_uRoute));
        return open;
    };
    g_Menu.BuildRouteGrid();
    EXPECT_EQ(enabled(), std::vector<int>{0});
    EXPECT_EQ(g_Menu.m_uTileCount, 10u);  // routes 0..10 without route 4, which is hidden
    for (int i = 0; i <= 10; ++i) p.m_uBestPlace[i] = 1 + i % 3;
    g_Menu.BuildRouteGrid();
    EXPECT_EQ(enabled().back(), 11);
    EXPECT_EQ(g_Menu.m_Tiles[g_Menu.m_uTileCount - 1].m_uRoute, 21u);
    EXPECT_EQ(g_Menu.m_Tiles[10].m_fRect[0], 400.0f);  // route 11: second column, first row
    EXPECT_EQ(g_Menu.m_Tiles[10].m_fRect[1], 120.0f);
    p.m_uBestPlace[3] = 0;
    g_Menu.BuildRouteGrid();
    EXPECT_EQ(enabled(), (std::vector<int>{0, 1, 2, 3, 5, 6, 7, 8, 9, 10}));
    p.m_iMoney = 99;
    g_Menu.BuildRouteGrid();
    EXPECT_TRUE(enabled().empty());
}

TEST_F(CMenuTest, EachTileReadsItsOwnTask) {
    ShippedTextKeys();
    PlayingProfile(5000);
    g_RoutesMgr.ReadRoutes(
        "trasa worlds\\r0.w\nz_przeciwnikami\n"
        "trasa worlds\\r1.w\nbelowanie\n"
        "trasa worlds\\r2.w\nzbieranie_beli\n"
        "trasa worlds\\r3.w\nsadzenie\n");
    g_Menu.BuildRouteGrid();
    ASSERT_EQ(g_Menu.m_uTileCount, 4u);
    const char* const expected[] = {">TD01", ">TD04", ">TD12", ">TD10"};
    for (uint32_t t = 0; t < 4; ++t) {
        const char* text = g_TextMgr.FindText(expected[t]);
        ASSERT_NE(text, nullptr) << expected[t];
        EXPECT_STREQ(g_Menu.m_Tiles[t].m_szTask, text) << t;
    }
    std::filesystem::remove_all(m_dir.path() / "scripts");
    g_TextMgr.Load();
}

TEST_F(CMenuTest, AnEventStartsForItsFeeAndARestartCostsNothing) {
    Routes(3, 500);
    const struct {
        int32_t money;
        int32_t route;
        bool starts;
        int32_t left;
    } cases[] = {{500, 1, true, 0}, {499, 1, false, 499}, {5000, -1, false, 5000}, {5000, 3, false, 5000}};
    for (const auto& c : cases) {
        test::ResetGlobal(g_Engine);
        test::ResetGlobal(g_ProfileMgr);
        PlayingProfile(c.money);
        g_Menu.m_bActive = 1;
        g_Menu.StartRace(c.route);
        EXPECT_EQ(g_ProfileMgr.m_pCurrentProfile->m_iMoney, c.left) << c.money << " " << c.route;
        EXPECT_EQ(std::string(g_Engine.m_szPendingWorld), c.starts ? "worlds\\r1.w" : "") << c.money;
        EXPECT_EQ(g_Menu.m_bActive, c.starts ? 0 : 1);
        if (c.starts) {
            g_ProfileMgr.LoadProfile(0);
            EXPECT_EQ(g_ProfileMgr.m_Profiles[0].m_iMoney, c.left);  // saved
        }
    }
    PlayingProfile(700);
    g_Menu.m_bActive = 1;
    g_Menu.StartRace(1);
    test::ResetGlobal(g_Engine);
    g_Menu.m_bActive = 1;
    g_Menu.Restart();
    EXPECT_EQ(g_ProfileMgr.m_pCurrentProfile->m_iMoney, 200);
    EXPECT_EQ(std::string(g_Engine.m_szPendingWorld), "worlds\\r1.w");
}

// The result page's buttons do what they say: "try again" runs the same world once more, "quit"
// quits; neither is taken for the other.
TEST_F(CMenuTest, TheResultPagesButtonsRestartAndQuit) {
    Routes(3, 500);
    const struct {
        double y;
        bool restarts, quits;
    } cases[] = {{585, true, false}, {615, false, true}};
    for (const auto& c : cases) {
        test::ResetGlobal(g_Engine);
        PlayingProfile(700);
        g_RoutesMgr.m_iCurrentRoute = 1;
        g_Menu.m_bActive = 1;
        g_Menu.m_bSceneMode = 0;
        Open(14);
        Click(512, c.y);
        EXPECT_EQ(std::string(g_Engine.m_szPendingWorld), c.restarts ? "worlds\\r1.w" : "") << c.y;
        EXPECT_EQ(g_Engine.m_bQuit, c.quits ? 1 : 0) << c.y;
        EXPECT_EQ(g_Menu.m_bActive, 0) << c.y;
        EXPECT_EQ(g_ProfileMgr.m_pCurrentProfile->m_iMoney, 700) << c.y;
    }
}

// The result page, where the player reads the prize, says when the profile could not be written:
// the prize is in the game, not in the file.
TEST_F(CMenuTest, TheResultPageSaysWhenTheFarmerCouldNotBeSaved) {
    ShippedTextKeys();
    const struct {
        const char* name;
        bool refused;
        bool won;
    } cases[] = {
        {"a prize the folder refused", true, true},
        {"a defeat the folder refused", true, false},
        {"a prize saved", false, true},
    };
    for (const auto& c : cases) {
        PlayingProfile(700);
        if (c.refused) std::filesystem::create_directories(Path("save\\0.prf.tmp"));
        if (c.won) g_ProfileMgr.BookResult(0, 1, 100, 1000);
        else g_ProfileMgr.SaveCurrent();
        const char* const lines[3] = {"You won!", "", "Prize money: 1000"};
        g_Menu.SetResult(lines, c.won ? 1 : 0, "");
        g_Menu.m_bActive = 0;
        g_Menu.LoadResources(14, false);
        EXPECT_EQ(g_Menu.m_uPage, 14u) << c.name;
        EXPECT_STREQ(g_Menu.m_szMessageText,
                     c.refused ? "Farmer FARMER is not saved: the game could not write save/0.prf." : "")
            << c.name;
        std::filesystem::remove(Path("save\\0.prf.tmp"));
        g_Menu.CloseMenu();
    }
    std::filesystem::remove_all(m_dir.path() / "scripts");
    g_TextMgr.Load();
}

// While the farmer's file lacks what the farmer has (a prize, a fee, from a folder that refused the
// save), the main menu and the route grid say so, and stop once a save reaches the file. The next
// start's profiles page says that the last result was not saved.
TEST_F(CMenuTest, TheMenuSaysWhileTheFarmerIsNotSavedAndTheNextStartSaysTheResultWasLost) {
    ShippedTextKeys();
    Routes(3, 10);
    PlayingProfile(700);
    const char* const unsaved = "Farmer FARMER is not saved: the game could not write save/0.prf.";
    std::filesystem::create_directories(Path("save\\0.prf.tmp"));
    g_ProfileMgr.BookResult(0, 1, 100, 1000);
    for (const uint32_t page : {10u, 30u, 10u}) {
        Open(page);
        EXPECT_STREQ(g_Menu.m_szMessageText, unsaved) << page;
    }
    // The next start, with the older file: the profiles page says the result was lost.
    g_Menu.CloseMenu();
    test::ResetGlobal(g_ProfileMgr);
    g_ProfileMgr.Init();
    g_Menu.m_bActive = 1;
    Open(9);
    EXPECT_STREQ(g_Menu.m_szMessageText,
                 "Farmer FARMER is not saved: the game could not write save/0.prf.\n"
                 "The last result of farmer FARMER was not saved: the game could not write it into save/0.prf.");
    EXPECT_EQ(g_ProfileMgr.m_Profiles[0].m_iMoney, 700);
    // The folder takes the farmer again: nothing is left to say.
    std::filesystem::remove(Path("save\\0.prf.tmp"));
    g_ProfileMgr.SelectProfile(0);
    g_ProfileMgr.SaveCurrent();
    for (const uint32_t page : {10u, 30u}) {
        Open(page);
        EXPECT_STREQ(g_Menu.m_szMessageText, "") << page;
    }
    g_Menu.CloseMenu();
    std::filesystem::remove_all(m_dir.path() / "scripts");
    g_TextMgr.Load();
}

TEST_F(CMenuTest, TheRoutePageOffersTheStartOnlyWhenTheFeeIsCovered) {
    Routes(2, 500);
    for (int32_t money : {500, 499}) {
        PlayingProfile(money);
        g_Menu.m_iSelectedRoute = 1;
        g_Menu.BuildRouteInfo(1);
        g_Menu.ShowPage(12);
        const MenuItem* start = g_Menu.FindItem(5);
        ASSERT_NE(start, nullptr);
        EXPECT_EQ(start->m_uKind, money >= 500 ? MenuItem::kButton : MenuItem::kText) << money;
    }
}

TEST_F(CMenuTest, APageWritesTheProfileOnlyWhenItChangesTheSelectedMachine) {
    PlayingProfile(5000);
    std::filesystem::remove(Path("save\\0.prf"));
    for (int i = 0; i < 3; ++i) Open(10);
    EXPECT_FALSE(Exists("save\\0.prf"));  // the owned machine stays selected: nothing written
    g_ProfileMgr.m_pCurrentProfile->m_iSelectedMachine = ProfileRecord::kNoMachine;
    Open(10);
    EXPECT_EQ(g_ProfileMgr.m_pCurrentProfile->m_iSelectedMachine, 0);
    EXPECT_TRUE(Exists("save\\0.prf"));
}

TEST_F(CMenuTest, OnlyTheMenusOwnSceneHoldsTheLevelFrame) {
    g_MainGame.m_uFrameCounter = 160;
    g_Menu.m_bSceneMode = 0;
    g_Menu.PrepareSceneRender();
    EXPECT_EQ(g_MainGame.m_uFrameCounter, 160u);  // a pause early in a level keeps its start
    g_Menu.m_bSceneMode = 1;
    g_Menu.PrepareSceneRender();
    EXPECT_EQ(g_MainGame.m_uFrameCounter, CMenu::kSceneFrame);
}

}  // namespace

// The pointer hidden over the game stays where the hand left it, and in the menu the cursor follows
// it. A page that opens puts its cursor in the top left corner and the pointer with it: the result
// page does not open with the cursor where the route page's start button was, over its own quit
// button (both at x 512, about y 610).
class MenuPointerTest : public test::InputTest {
protected:
    void ResetGlobals() override { test::ResetGameGlobals(); }
};

TEST_F(MenuPointerTest, AnOpeningPageTakesThePointerToItsCornerNotWhereTheHandLeftIt) {
    test::UseMenuScreen();
    g_Input.Init();
    g_Mouse.Init(nullptr);
    test::g_FakeGame.frame = 1000;
    test::g_FakeGame.menuActive = true;
    plat::InputState& input = plat::CurrentInput();
    input.pointerKnown = true;
    input.pointerX = 512.0f / 1024;
    input.pointerY = 620.0f / 768;
    const char* const lines[3] = {"You did not make it.", "Better luck next time.", "Try the event again."};
    g_Menu.SetResult(lines, 0, "");
    g_Menu.LoadResources(14, false);
    Tick();
    g_Menu.UpdateMouse();
    EXPECT_EQ(g_Menu.m_pHovered, nullptr) << g_Menu.m_pHovered->m_szText;
    EXPECT_FLOAT_EQ(g_Menu.m_fCursorX, 0);
    EXPECT_FLOAT_EQ(g_Menu.m_fCursorY, 0);
    // The hand moves the pointer on from there.
    input.pointerX = 512.0f / 1024;
    input.pointerY = 614.0f / 768;
    Tick();
    g_Menu.UpdateMouse();
    ASSERT_NE(g_Menu.m_pHovered, nullptr);
    EXPECT_EQ(g_Menu.m_pHovered->m_uId, 6u);  // ">M67", quit the game
}
