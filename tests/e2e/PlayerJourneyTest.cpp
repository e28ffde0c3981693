// A new player's whole way through the game, headless on the fixed clock, with the dialogs, mouse
// and keys of a script and no profile at the start: the launcher
// with the intro skipped, the profile "FARMER" named and picked, the difficulty, the first tractor
// bought in the shop, the garage, the main menu, the route grid, route 0's page and its start, the
// level's start and countdown, the pause page, the race ended, the result page with the prize, and
// the main menu again with the route's medal. The game is started three times in one folder, so
// that the profile file can be read where the journey leaves it: once the profile is made, once
// the entry fee is paid, and at the end. Every step is photographed: the journey's rules play out on
// the null video backend, and two more journeys draw its pages on the GL backend at 800 x 600 (the
// first two starts, and the third), where each page shows its texts.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "DemoRun.h"
#include "MenuScript.h"
#include "support/SavedFiles.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

using test::CountNear;
using test::kMenuOpen;
using test::IntAt;
using test::MenuScript;
using test::Picture;

using test::kIdleButton;
using test::kPlainText;
namespace page = test::page;

using test::FloatAt;
using namespace test::profile;

class PlayerJourney : public ::testing::Test {
protected:
    void SetUp() override {
        m_game = m_root.path() / "game";
        test::CopyShippedGameTo(m_game);
    }
    // One start of the game with the script on the video backend named, on the fixed clock's rate
    // given; the console log of the run.
    std::string Play(const std::string& script, const char* video = "null", unsigned framesPerSecond = 60) {
        test::WriteWholeFile(m_game / "input.txt", script);
        const test::ProgramRun run = test::RunScripted(m_game, m_root.path(), video, 600, {}, framesPerSecond);
        EXPECT_TRUE(test::Finished(run));
        EXPECT_TRUE(test::NoFaultReport(m_game));
        return test::ConsoleLog(m_game);
    }
    std::string Profile() const { return test::ReadWholeFile(m_game / "save" / "0.prf"); }
    Picture Shot(int n) const { return test::ScreenshotOf(m_game, n); }

    // The first two starts photograph each page 6 frames after the click or key that opens it is
    // released: the drawn run plays them at kDrawnPagesFramesPerSecond, where the page's texts have
    // faded in by then (0.3 s).
    static constexpr unsigned kDrawnPagesFramesPerSecond = 20;

    // J1 to J3: no profile yet; the launcher skips the intro, the menu opens on the profiles page,
    // "FARMER" is typed into slot 0 and picked: a new farmer chooses the difficulty first.
    static std::string FirstStart() {
        MenuScript first;
        first.StartAt(kMenuOpen);
        first.Shot(10);                                          // 0: the empty profiles page
        first.NameNewFarmer(15);                                 // on ">M08", a new profile
        first.Shot(60);                                          // 1: the name being typed
        first.Click(70, test::kProfileLine);
        first.Shot(82);                                          // 2: its play and delete buttons
        first.Click(86, test::kPlayButton);                      // ">M07", play
        first.Shot(98);                                          // 3: the difficulty page
        first.Add(104, "close");
        return test::LauncherInput(true) + first.Text();
    }
    void ExpectFirstStartsTexts() const {
        test::ExpectPageTexts(m_game, {{0, page::kProfilesTitle},
                                       {0, page::kNewProfileLine},
                                       {1, page::kTypedName},
                                       {1, {"hint under the name", 352, 600, 683, 650, kPlainText}},
                                       {2, page::kProfilesName},
                                       {2, page::kPlayButton},
                                       {3, page::kDifficultyQuestion},
                                       {3, page::kNormalButton}});
        // The box the name is typed in ends at x 683: nothing of the hint under it runs on past it.
        EXPECT_EQ(CountNear(Shot(1), 690, 560, 1024, 660, kPlainText), 0) << "the name's hint runs past its box";
    }

    // J3 to J9, in a second start: the profile is listed, played, normal difficulty, the shop
    // (Escape does nothing there without a tractor), the tractor bought, the garage, Escape to the
    // main menu, the route grid, route 0's page and its start button.
    static std::string SecondStart() {
        MenuScript second;
        second.StartAt(kMenuOpen);
        second.Shot(10);                                         // 4: FARMER on the profiles page
        second.Click(14, test::kProfileLine);
        second.Click(26, test::kPlayButton);                     // the difficulty page again
        second.Click(38, test::kNormalButton);                   // ">M43"
        second.Shot(50);                                         // 5: the shop
        second.Key(54, "Escape");
        second.Shot(62);                                         // 6: still the shop
        second.Click(66, test::kBuyButton);                      // ">G05"
        second.Shot(78);                                         // 7: the garage
        second.Key(82, "Escape");
        second.Shot(90);                                         // 8: the main menu
        second.Click(94, test::kRoutesButton);                   // ">M55"
        second.Shot(106);                                        // 9: the route grid
        second.Click(110, test::kFirstRouteTile);
        second.Shot(122);                                        // 10: the route page
        second.Click(126, test::kStartButton);                   // ">G74"
        second.Add(201, "close");
        return test::LauncherInput(false, false) + second.Text();
    }
    void ExpectSecondStartsTexts() const {
        // Shot 6 is the shop still, after Escape.
        test::ExpectPageTexts(m_game, {{4, page::kProfilesName},
                                       {5, page::kShopTitle},
                                       {6, page::kShopTitle},
                                       {7, page::kGarageTitle},
                                       {8, page::kMainMenuTitle},
                                       {8, page::kRoutesButton},
                                       {9, page::kRouteZerosTask},
                                       {10, page::kRouteInfo},
                                       {10, page::kStartButton}});
    }

    // J7 to J13, in a third start: the profile played again opens the main menu (its difficulty is
    // chosen), the route grid, route 0 and its start (the fee is paid once more), the level's
    // start, the countdown, the race, the result with the prize, and the main menu again. It runs at
    // kThirdStartFramesPerSecond: the menu's clicks and the start's prompt count frames, but once the
    // prompt closes (on the key of its screenshot, frame 226) the countdown, the race, its pause and
    // the outro run on the game's time, so their frames are a third of the frames at 60 (the flag
    // 234 frames after the prompt at 60 is 78 here, the result page 8.7 s after the console's Return
    // 174): the pictures show what the run at 60 shows, in a third of the race's drawn frames. The
    // console's line is typed a key every other frame, whatever the rate.
    static constexpr unsigned kThirdStartFramesPerSecond = 20;
    static std::string ThirdStart() {
        MenuScript third;
        third.StartAt(kMenuOpen);
        third.Click(10, test::kProfileLine);
        third.Click(25, test::kPlayButton);                      // the main menu
        third.Shot(45);                                          // 11: the main menu with the profile bar
        third.Click(55, test::kRoutesButton);
        third.Click(75, test::kFirstRouteTile);
        third.Click(95, test::kStartButton);
        const int start = 101;                                   // the start button's release
        third.StartAt(kMenuOpen + start);
        third.Shot(60);                                          // 12: the loading screen
        third.Shot(225);                                         // 13: "press a key"
        third.EndThePrompt();
        third.Shot(242);                                         // 14: the countdown's 3
        third.Add(302, "keydown Up");
        third.Shot(304);                                         // 15: the flag, the race starts
        third.Key(307, "Escape");                                // the pause page over the race
        third.Shot(312);                                         // 16: paused
        third.Key(317, "Escape");                                // and on again
        third.Shot(324);                                         // 17: on the road
        // The drive to the finish marker is the demo race's own test, where the opponents win;
        // here the developer's finish ends the race with the first place.
        third.TypeIntoConsole(327, "koniec 1");
        third.Add(351, "keyup Up");
        third.Shot(402);                                         // 18: the outro round the machine
        third.Shot(519);                                         // 19: the result page with the prize
        third.Click(529, test::kMainMenuButton);                 // ">M65"
        third.Shot(549);                                         // 20: the main menu
        third.Click(559, test::kRoutesButton);
        third.Shot(579);                                         // 21: the route grid with the medal
        third.Add(589, "close");
        return test::LauncherInput(false, false) + third.Text();
    }
    void ExpectThirdStartsTexts() const {
        test::ExpectPageTexts(m_game, {{11, page::kMainMenuTitle},
                                       {16, {"pause title", 400, 232, 624, 268, kPlainText}},
                                       {16, {"resume button", 440, 296, 584, 322, kIdleButton}},
                                       {19, {"result's first line", 300, 405, 724, 432, kPlainText}},
                                       {19, {"main-menu button", 440, 541, 584, 572, kIdleButton}},
                                       {20, page::kMainMenuTitle},
                                       {21, page::kRouteZerosTask},
                                       {21, {"route 0's gold medal", 120, 123, 152, 155, 0xF0C040}}});
    }

    test::TempDir m_root;
    fs::path m_game;
};

TEST_F(PlayerJourney, ANewFarmerGoesFromTheLauncherThroughTheShopToTheFirstRaceAndBackWithTheMedal) {
    ASSERT_FALSE(fs::exists(m_game / "save"));
    std::string log = Play(FirstStart());
    EXPECT_NE(log.find("Skipping intro - launching menu\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("Launching intro"), std::string::npos);
    std::string profile = Profile();
    ASSERT_EQ(profile.size(), kFileSize);
    EXPECT_EQ(profile.substr(0, 4), std::string("\x25\0\0\0", 4));
    EXPECT_EQ(profile.substr(kName, 7), std::string("FARMER\0", 7));
    EXPECT_EQ(IntAt(profile, kMoney), 21000);
    EXPECT_EQ(IntAt(profile, kDifficulty), -1);
    for (int slot = 1; slot < 8; ++slot) EXPECT_FALSE(fs::exists(m_game / "save" / (std::to_string(slot) + ".prf")));

    log = Play(SecondStart());
    EXPECT_NE(log.find("Start wyscigu\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Start turnieju: worlds\\meadow.w\n"), std::string::npos) << log;
    profile = Profile();
    ASSERT_EQ(profile.size(), kFileSize);
    // 21,000 less the tractor (20,000) and the entry fee (100).
    EXPECT_EQ(IntAt(profile, kMoney), 900);
    EXPECT_EQ(IntAt(profile, kDifficulty), 1);
    EXPECT_EQ(IntAt(profile, kOwnedCount), 1);
    EXPECT_EQ(IntAt(profile, kMachinesBought), 1);

    log = Play(ThirdStart(), "null", kThirdStartFramesPerSecond);
    EXPECT_NE(log.find("Start turnieju: worlds\\meadow.w\n"), std::string::npos) << log;
    EXPECT_NE(log.find("exiting TworzPostacGracza()\n"), std::string::npos);
    EXPECT_NE(log.find("Result: place 1, time "), std::string::npos) << log;
    EXPECT_NE(log.find(", prize 1000\n"), std::string::npos);
    // The menu opened twice in its own scene: at the start and back from the result page.
    size_t opened = 0;
    for (size_t at = log.find("Menu::LoadResources() time"); at != std::string::npos;
         at = log.find("Menu::LoadResources() time", at + 1))
        ++opened;
    EXPECT_EQ(opened, 2u) << log;
    profile = Profile();
    ASSERT_EQ(profile.size(), kFileSize);
    // 900 less the second fee (100) and the prize (1,000); the route's first place and its time.
    EXPECT_EQ(IntAt(profile, kMoney), 1800);
    EXPECT_EQ(IntAt(profile, kBestPlace0), 1);
    EXPECT_GT(FloatAt(profile, kBestTime0), 0.0f);
    EXPECT_LT(FloatAt(profile, kBestTime0), 1800.0f);
    for (int shot = 0; shot <= 21; ++shot) EXPECT_EQ(Shot(shot).Width(), 800) << shot;
}

TEST_F(PlayerJourney, TheMenusPagesUpToTheFirstRacesStartShowTheirTexts) {
    Play(FirstStart(), "gl", kDrawnPagesFramesPerSecond);
    ExpectFirstStartsTexts();
    Play(SecondStart(), "gl", kDrawnPagesFramesPerSecond);
    ExpectSecondStartsTexts();
}

TEST_F(PlayerJourney, ThePausePageTheResultAndTheMedalShowTheirTexts) {
    Play(FirstStart());
    Play(SecondStart());
    Play(ThirdStart(), "gl", kThirdStartFramesPerSecond);
    ExpectThirdStartsTexts();
}

}  // namespace
