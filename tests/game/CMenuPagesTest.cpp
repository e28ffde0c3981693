// The content pages as a player reads and works them at 1024 x 768 (one layout unit a pixel): the
// route page's times, the achievements' sentences, the option sliders, key capture on the controls
// page with its Accept and Escape.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/CCommandMgr.h"
#include "core/ESettings.h"
#include "core/ETextMgr.h"
#include "game/CMainGame.h"
#include "game/CMenu.h"
#include "game/CProfileMgr.h"
#include "game/MenuInput.h"
#include "support/SavedFiles.h"
#include "support/TestSupport.h"
#include "world/CRoutesMgr.h"
#include "world/EEngine.h"

namespace {

constexpr uint32_t kKeyA = 0x1E, kKeyW = 0x11, kKeyEscape = 1;

class CMenuPagesTest : public test::StartDirTest {
protected:
    void SetUp() override {
        StartDirTest::SetUp();
        test::UseMenuScreen();
        std::filesystem::create_directories(m_dir.path() / "scripts");
        std::filesystem::copy(std::filesystem::path(FURROW_GAME_DIR) / "scripts" / "text_keys.txt",
                              m_dir.path() / "scripts" / "text_keys.txt");
        g_TextMgr.Load();
        g_ProfileMgr.ResetProfile(0);
        ProfileRecord& p = g_ProfileMgr.m_Profiles[0];
        p.m_bUsed = 1;
        p.m_iDifficulty = 0;
        p.m_iMoney = 5000;
        g_ProfileMgr.SelectProfile(0);
        g_Menu.m_bActive = 1;
        g_Menu.m_bSceneMode = 1;
    }
    void ResetGlobals() override { test::ResetGameGlobals(); }
    static ProfileRecord& Profile() { return *g_ProfileMgr.m_pCurrentProfile; }
    // The texts of the page's items from the top down (the list holds the newest first).
    static std::vector<std::string> PageTexts() {
        std::vector<std::string> texts;
        for (const MenuItem* item = g_Menu.m_pItems; item; item = item->m_pNext) texts.insert(texts.begin(), item->m_szText);
        return texts;
    }
    // A frame of the controls page: the menu's update, then the page's own step.
    static void ControlsFrame() {
        test::MenuFrame();
        g_Menu.DrawControlsPage();
    }
    // The page opened, the button up, then a click on a cell and the key held until it is taken.
    static void CaptureKey(double x, double y, uint32_t key) {
        g_Menu.ShowPage(73);
        test::MenuMouse(0, 0, false);
        ControlsFrame();
        test::MenuMouse(x, y, true);
        ControlsFrame();
        test::MenuMouse(x, y, false);
        ControlsFrame();
        g_CommandMgr.m_State[key] = 1;
        ControlsFrame();
        g_CommandMgr.m_State[key] = 0;
    }
    uint32_t SavedBinding(uint32_t command, int column) const {
        const std::string file = ReadFile("save\\keys.cfg");
        return file.size() == test::keys::kFileSize ? test::FieldAt<uint32_t>(file, test::keys::BindingOf(command, column))
                                                    : 0xFFFFFFFF;
    }
    float SavedFloat(size_t offset) const { return test::FloatAt(ReadFile("save\\keys.cfg"), offset); }
};

// The route page's third line: the best time in the game's lap-time form, and a route never finished
// says it has none rather than showing the reset time.
TEST_F(CMenuPagesTest, TheRoutePageShowsTheBestTimeAsTheRaceDoesOrThatThereIsNoneYet) {
    g_RoutesMgr.ReadRoutes(
        "trasa worlds\\race.w\nz_przeciwnikami\nwpisowe 100\nnagroda 1000\n"
        "trasa worlds\\mow.w\nkoszenie_trawy\nwpisowe 100\nnagroda 1000\nczas_na_miejsce_easy 160 170 180\n");
    const struct {
        int route;
        float best;
        const char* line;
    } cases[] = {
        {0, CProfileMgr::kNoTime, "No best time yet."},
        {0, 119.996f, "Your best time: 01:59.99."},
        {0, 83.456f, "Your best time: 01:23.45."},
        {1, CProfileMgr::kNoTime, "Time for first place: 02:40.00. No best time yet."},
        {1, 600.0f, "Time for first place: 02:40.00. Your best time: 10:00.00."},
    };
    for (const auto& c : cases) {
        Profile().m_fBestTime[c.route] = c.best;
        g_Menu.BuildRouteInfo(c.route);
        EXPECT_STREQ(g_Menu.m_szRouteInfo[2], c.line) << c.route << " " << c.best;
    }
}

// The route page's first line says where the event goes: the route's own description, its text keys
// read as their texts; a route without one reads its task. The grid's tiles keep the task, the same
// for every race; the demo's first race describes its way round the meadow rather than the task.
TEST_F(CMenuPagesTest, TheRoutePageSaysWhereTheEventGoes) {
    g_RoutesMgr.ReadRoutes(
        "trasa worlds\\race.w\nopis Up the lane and twice round the pond.\nz_przeciwnikami\n"
        "trasa worlds\\keyed.w\nopis >TD02 Mind the posts.\nslalom\n"
        "trasa worlds\\bare.w\nz_przeciwnikami\n");
    const std::string race = g_TextMgr.GetText(">TD01"), slalom = g_TextMgr.GetText(">TD02");
    ASSERT_FALSE(race.empty());
    const struct {
        int route;
        std::string line;
    } cases[] = {
        {0, "Up the lane and twice round the pond."},
        {1, slalom + " Mind the posts."},
        {2, race},
    };
    for (const auto& c : cases) {
        g_Menu.BuildRouteInfo(c.route);
        EXPECT_EQ(g_Menu.m_szRouteInfo[0], c.line) << c.route;
    }
    g_Menu.BuildRouteGrid();
    ASSERT_EQ(g_Menu.m_uTileCount, 3u);
    EXPECT_EQ(g_Menu.m_Tiles[0].m_szTask, race);
    EXPECT_EQ(g_Menu.m_Tiles[1].m_szTask, slalom);

    std::filesystem::copy(std::filesystem::path(FURROW_GAME_DIR) / "scripts" / "trasy.txt",
                          m_dir.path() / "scripts" / "trasy.txt");
    g_RoutesMgr.ReadRoutes(ReadFile("scripts\\trasy.txt"));
    g_Menu.BuildRouteInfo(0);
    EXPECT_NE(g_Menu.m_szRouteInfo[0], race);
    EXPECT_STREQ(g_Menu.m_szRouteInfo[0], g_RoutesMgr.m_Routes[0].m_szDescription);
}

// A click on a closed tile of the route grid says what would open it; an open tile leads to its page.
TEST_F(CMenuPagesTest, AClickOnAClosedTileSaysWhatOpensIt) {
    g_RoutesMgr.ReadRoutes(
        "trasa worlds\\r0.w\nz_przeciwnikami\nwpisowe 100\n"
        "trasa worlds\\r1.w\nz_przeciwnikami\nwpisowe 9000\n"
        "trasa worlds\\r2.w\nz_przeciwnikami\nwpisowe 100\n");
    Profile().m_uBestPlace[0] = 2;
    const struct {
        double y;  // the tile's row
        const char* message;
        uint32_t page;
    } clicks[] = {
        {185, "The entry fee of this event is more than you have.", 30},  // the next to play, too dear
        {231, "This event opens once every event before it has a place in the first three.", 30},
        {139, "", 12},  // won already, open again
    };
    for (const auto& c : clicks) {
        test::OpenMenuPage(30);
        test::MenuClick(250, c.y);
        EXPECT_EQ(g_Menu.m_uPage, c.page) << c.y;
        if (c.page == 30) {
            EXPECT_STREQ(g_Menu.m_szMessageText, c.message) << c.y;
        }
    }
    test::OpenMenuPage(30);
    EXPECT_STREQ(g_Menu.m_szMessageText, "");  // the page opened again starts without the message
}

// Every line of the achievements page reads as a sentence: a goal still open says what to do, a
// granted one what was done, and the events it names are places of the grid a player can find.
TEST_F(CMenuPagesTest, TheAchievementsPageReadsAsSentencesWhateverIsGranted) {
    ProfileAchievements& a = Profile().m_Achievements;
    a.m_bPlayTime = 1;
    a.m_bRoute10 = 1;
    g_Menu.ShowPage(60);
    EXPECT_EQ(PageTexts(), (std::vector<std::string>{
                               "Achievements",
                               "Buy five machines",
                               "Finish every event",
                               "Save $100,000.",
                               "Played for 8 hours",
                               "Finish a race in under 02:40.00",
                               "Overtake 500 machines",
                               "Scare 5,000 hens",
                               "The last event of the first column won",
                               "Win the last event of the second column",
                               "Achieved: 2 of 9.",
                               "Back",
                           }));
    // The goals still open are greyed, the granted ones are not.
    std::vector<int> greyed;
    for (const MenuItem* item = g_Menu.m_pItems; item; item = item->m_pNext)
        if (item->m_bDisabled) greyed.insert(greyed.begin(), static_cast<int>(item->m_uId));
    EXPECT_EQ(greyed, (std::vector<int>{1, 2, 3, 5, 6, 7, 9}));
}

// Each slider of the options page edits its own value where the cursor presses on its bar; the
// values kept in the settings reach "save\keys.cfg" when the page is left with Escape.
TEST_F(CMenuPagesTest, EachSliderTakesTheValueUnderTheCursorAndEscapeSavesIt) {
    test::OpenMenuPage(70);
    const struct {
        const char* what;
        float* value;
    } sliders[] = {
        {"gamma", &g_Menu.m_fGamma},
        {"sound", &g_Settings.m_fSecondVolume},
        {"music", &g_Settings.m_fMusicVolume},
        {"mouse", &g_Settings.m_fMouseOptionValue},
        {"steering 1", &g_MainGame.m_fSteeringSpeed},
        {"steering 2", &g_MainGame.m_fSteeringReturnSpeed},
        {"level", &g_MainGame.m_fSteeringLinearity},
    };
    // Bars 256 wide from x 384, the first at y 176, one every 72; each slider is pressed at its own
    // place so that one taking another's press would show.
    for (int i = 0; i < 7; ++i) *sliders[i].value = 0.5f;
    for (int i = 0; i < 7; ++i) {
        const double y = 176 + 72 * i + 18;
        test::MenuMouse(384 + 32.0 * i, y, true);
        test::MenuFrame();
        test::MenuMouse(384 + 32.0 * i, y, false);
        test::MenuFrame();
    }
    for (int i = 0; i < 7; ++i) EXPECT_NEAR(*sliders[i].value, i / 8.0f, 1e-6f) << sliders[i].what;
    // The bar's right end is 1; beside the bar, above or below it, nothing moves.
    const struct {
        double x, y;
        float value;
    } presses[] = {{640, 194, 1.0f}, {380, 194, 1.0f}, {500, 177, 1.0f}, {500, 211, 1.0f}, {384, 194, 0.0f}};
    for (const auto& p : presses) {
        test::MenuMouse(p.x, p.y, true);
        test::MenuFrame();
        EXPECT_FLOAT_EQ(g_Menu.m_fGamma, p.value) << p.x << ", " << p.y;
    }
    test::MenuMouse(0, 0, false);
    test::MenuFrame();
    g_Menu.OnKeyDown(27);
    EXPECT_EQ(g_Menu.m_uPage, 10u);
    EXPECT_NEAR(SavedFloat(test::keys::kEffectsVolume), 1 / 8.0f, 1e-6f);
    EXPECT_NEAR(SavedFloat(test::keys::kMusicVolume), 2 / 8.0f, 1e-6f);
    EXPECT_NEAR(SavedFloat(test::keys::kMouseSensitivity), 3 / 8.0f, 1e-6f);
}

// A key pressed for a cell takes that cell and leaves the command it was bound to; Accept writes
// the new bindings to "save\keys.cfg".
TEST_F(CMenuPagesTest, AKeyCapturedForACellMovesThereAndAcceptSavesIt) {
    g_CommandMgr.BuildKeyNames();
    std::memset(g_CommandMgr.m_Bindings, 0, sizeof g_CommandMgr.m_Bindings);
    g_CommandMgr.m_Bindings[20][0] = kKeyA;  // ">K09", the third row
    g_CommandMgr.m_Bindings[3][0] = kKeyW;   // ">K01", the first row
    CaptureKey(800, 150, kKeyA);             // the first row's second cell
    EXPECT_EQ(g_Menu.m_bCapturing, 0);
    EXPECT_EQ(g_CommandMgr.m_Bindings[3][0], kKeyW);
    EXPECT_EQ(g_CommandMgr.m_Bindings[3][1], kKeyA);
    EXPECT_EQ(g_CommandMgr.m_Bindings[20][0], 0u);
    EXPECT_FALSE(Exists("save\\keys.cfg"));
    test::MenuClick(200, 610);  // ">MAccept"
    EXPECT_EQ(g_Menu.m_uPage, 10u);
    EXPECT_EQ(SavedBinding(3, 0), kKeyW);
    EXPECT_EQ(SavedBinding(3, 1), kKeyA);
    EXPECT_EQ(SavedBinding(20, 0), 0u);
}

// A key the game keeps for a control of its own (Q shifts down, R works the implement) is not given
// to another row, and a row whose first key is fixed keeps it: the page says why, and what the
// player chose comes back whole at the next start. A free key is taken as before.
TEST_F(CMenuPagesTest, AKeyTheGameKeepsIsRefusedWithAReasonAndTheBindingsSurviveTheNextStart) {
    constexpr uint32_t kQ = 0x10, kR = 0x13, kE = 0x12, kG = 0x22, kK = 0x25, kB = 0x30;
    const struct {
        const char* name;
        double x, y;  // the cell: the eleventh row is look back, the ninth the horn, the fifth gear up
        uint32_t key, command;
        int column;
        uint32_t bound;  // what the cell holds after the key
        const char* message;
    } cases[] = {
        {"Q for look back", 520, 459, kQ, 34, 0, kB, "Q is kept for its own control. Choose another key."},
        {"R for the horn", 800, 399, kR, 38, 1, 0, "R is kept for its own control. Choose another key."},
        {"G as gear up's first key", 520, 279, kG, 24, 0, kE,
         "Gear up keeps its first key: E. Choose its second key instead."},
        {"K for look back", 800, 459, kK, 34, 1, kK, ""},
    };
    for (const auto& c : cases) {
        test::ResetGlobal(g_CommandMgr);
        std::filesystem::remove(Path("save\\keys.cfg"));
        g_CommandMgr.BuildKeyNames();
        g_CommandMgr.LoadKeys();  // the defaults with the kept keys
        CaptureKey(c.x, c.y, c.key);
        EXPECT_EQ(g_CommandMgr.m_Bindings[c.command][c.column], c.bound) << c.name;
        EXPECT_STREQ(g_Menu.m_szMessageText, c.message) << c.name;
        EXPECT_EQ(g_CommandMgr.m_Bindings[25][0], kQ) << c.name;
        EXPECT_EQ(g_CommandMgr.m_Bindings[49][0], kR) << c.name;
        EXPECT_EQ(g_CommandMgr.m_Bindings[24][0], kE) << c.name;
        test::MenuClick(200, 610);  // ">MAccept"
        ASSERT_EQ(g_Menu.m_uPage, 10u) << c.name;
        uint32_t accepted[CCommandMgr::kInputCodes][2];
        std::memcpy(accepted, g_CommandMgr.m_Bindings, sizeof accepted);
        test::ResetGlobal(g_CommandMgr);
        g_CommandMgr.BuildKeyNames();
        g_CommandMgr.LoadKeys();  // the next start
        EXPECT_EQ(std::memcmp(accepted, g_CommandMgr.m_Bindings, sizeof accepted), 0) << c.name;
        EXPECT_EQ(g_CommandMgr.m_uTakenCount, 0u) << c.name;
    }
}

// What the start took off the rows because an older file gave a kept key to another control is
// said on the controls page, where the player rebinds it.
TEST_F(CMenuPagesTest, TheControlsPageSaysWhichKeysTheStartTookOffItsRows) {
    constexpr uint32_t kQ = 0x10, kA = 0x1E;
    g_CommandMgr.BuildKeyNames();
    std::memset(g_CommandMgr.m_Bindings, 0, sizeof g_CommandMgr.m_Bindings);
    g_CommandMgr.m_Bindings[34][0] = kQ;  // look back on Q
    g_CommandMgr.m_Bindings[24][0] = kA;  // gear up first on A
    g_CommandMgr.m_Bindings[19][1] = 28;  // Enter on a command the page does not show
    g_CommandMgr.SaveKeys();              // as an older game wrote it
    g_CommandMgr.LoadKeys();
    g_Menu.ShowPage(73);
    EXPECT_STREQ(g_Menu.m_szMessageText,
                 "A was taken off Gear up: its first key is always E.\n"
                 "Q was taken off Look back: the game keeps it for its own control.");
}

// Escape on the controls page, by its window key or on the command keyboard the page reads, takes
// back what the page changed: the bindings are those of the file again, and the file is as it was.
TEST_F(CMenuPagesTest, EscapeDropsAHalfDoneRebindingAndKeepsTheFile) {
    const struct {
        const char* how;
        bool windowKey;
    } escapes[] = {{"window key", true}, {"command keyboard", false}};
    for (const auto& e : escapes) {
        g_CommandMgr.BuildKeyNames();
        std::memset(g_CommandMgr.m_Bindings, 0, sizeof g_CommandMgr.m_Bindings);
        g_CommandMgr.m_Bindings[20][0] = kKeyA;
        g_CommandMgr.SaveKeys();
        const std::string saved = ReadFile("save\\keys.cfg");
        CaptureKey(520, 150, kKeyA);  // A moves from the third row to the first
        ASSERT_EQ(g_CommandMgr.m_Bindings[3][0], kKeyA) << e.how;
        test::MenuMouse(800, 180, true);  // and the second row's second cell waits for a key
        ControlsFrame();
        ASSERT_EQ(g_Menu.m_bCapturing, 1) << e.how;
        if (e.windowKey) {
            g_Menu.OnKeyDown(27);
        } else {
            g_CommandMgr.m_State[kKeyEscape] = 1;
            ControlsFrame();
            g_CommandMgr.m_State[kKeyEscape] = 0;
        }
        EXPECT_EQ(g_Menu.m_uPage, 10u) << e.how;
        EXPECT_EQ(g_CommandMgr.m_Bindings[20][0], kKeyA) << e.how;
        EXPECT_EQ(g_CommandMgr.m_Bindings[3][0], 0u) << e.how;
        EXPECT_EQ(ReadFile("save\\keys.cfg"), saved) << e.how;
    }
}

// The intro skipped with Escape leaves that Escape standing in the command keyboard's state, which
// is not read again while the menu holds no keyboard. A key acts only on the page it was pressed on:
// the main menu's Controls opens the controls page and it stays; an Escape pressed there leaves it.
TEST_F(CMenuPagesTest, AnEscapeHeldFromBeforeTheControlsPageLeavesItOpen) {
    g_CommandMgr.BuildKeyNames();
    g_CommandMgr.m_State[kKeyEscape] = 1;
    test::OpenMenuPage(10);
    test::MenuClick(150, 290);  // Controls
    ASSERT_EQ(g_Menu.m_uPage, 73u);
    for (int frame = 0; frame < 3; ++frame) ControlsFrame();
    EXPECT_EQ(g_Menu.m_uPage, 73u);
    // The keyboard read again: the key is up; then pressed on the page.
    g_CommandMgr.m_State[kKeyEscape] = 0;
    ControlsFrame();
    EXPECT_EQ(g_Menu.m_uPage, 73u);
    g_CommandMgr.m_State[kKeyEscape] = 1;
    ControlsFrame();
    EXPECT_EQ(g_Menu.m_uPage, 10u);
    g_CommandMgr.m_State[kKeyEscape] = 0;
}

// The controls page names each row by what its key does: T puts the machine back onto the road
// where it left it (a race's put-back), not at the start.
TEST_F(CMenuPagesTest, TheControlsPageNamesThePutBackKeyByWhereItPutsTheMachine) {
    g_Menu.ShowPage(73);
    const std::vector<std::string> texts = PageTexts();
    const std::string label = g_TextMgr.GetText(">K19");
    EXPECT_NE(std::find(texts.begin(), texts.end(), label), texts.end());
    EXPECT_NE(label.find("road"), std::string::npos) << label;
    EXPECT_EQ(label.find("start"), std::string::npos) << label;
}

// A name takes nineteen characters; a key typed past them is not taken, and the page says so with
// the limit, where the name is typed.
TEST_F(CMenuPagesTest, ANameFullAtNineteenCharactersSaysSoOnThePage) {
    test::OpenMenuPage(9);
    g_Menu.HandleProfileSelection(1);  // "New farmer": slot 1 is free
    for (int i = 0; i < 19; ++i) test::MenuKey('W');
    EXPECT_STREQ(g_Menu.m_szMessageText, "");
    test::MenuKey('W');
    test::MenuKey('X');
    EXPECT_EQ(std::strlen(g_Menu.m_szEntryName), 19u);
    EXPECT_NE(std::string(g_Menu.m_szMessageText).find(" 19 "), std::string::npos) << g_Menu.m_szMessageText;
    // Said once, however many keys come past the limit; gone with the finished name.
    EXPECT_EQ(std::string(g_Menu.m_szMessageText).find('\n'), std::string::npos) << g_Menu.m_szMessageText;
    test::MenuKey(13);
    EXPECT_STREQ(g_Menu.m_szMessageText, "");
}

}  // namespace
