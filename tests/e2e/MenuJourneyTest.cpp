// A new player's way from the menu into the first race, headless with the mouse and keys of a
// script: the profiles page, the name typed, the difficulty, the first tractor bought, the garage,
// the main menu, the route grid, the route page and its start button. The profile file holds what
// the player did, and the race runs; every page, drawn on the GL backend at 800 x 600, shows its
// texts, and so do a closed tile's click and the credits.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "DemoRun.h"
#include "MenuScript.h"
#include "support/SavedFiles.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

using test::IntAt;

// A frame while the intro's scene plays (it starts at the intro world's frame 222).
constexpr int kIntroStop = 240;
using test::kPlainText;
namespace page = test::page;

// The journey's input from the intro through the pages to the route page, each photographed
// (screenshots 0 to 8). A page is photographed 6 frames after the click that opens it is
// released, when its texts have faded in on the drawn run's clock (0.3 s at 20 frames a second).
test::MenuScript ThroughThePages() {
    test::MenuScript j;
    // The intro plays first; Escape stops it and the menu opens on the profiles page.
    j.Key(kIntroStop, "Escape");
    j.StartAt(kIntroStop);
    j.Shot(10);                                             // 0: the profiles page
    j.NameNewFarmer(15);
    j.Shot(60);                                             // 1: the name being typed
    j.Click(70, test::kProfileLine);
    j.Shot(82);                                             // 2: its play and delete buttons
    j.Click(86, test::kPlayButton);
    j.Shot(98);                                             // 3: the difficulty page
    j.Click(102, test::kNormalButton);
    j.Shot(114);                                            // 4: the shop
    j.Click(118, test::kBuyButton);
    j.Shot(130);                                            // 5: the garage
    j.Key(134, "Escape");
    j.Shot(142);                                            // 6: the main menu
    j.Click(146, test::kRoutesButton);
    j.Shot(158);                                            // 7: the route grid
    j.Click(162, test::kFirstRouteTile);
    j.Shot(174);                                            // 8: the route page
    return j;
}

TEST(MenuJourney, ANewFarmerNamesAProfileBuysATractorAndStartsTheFirstRace) {
    test::TempDir root;
    const fs::path game = root.path() / "game";
    test::CopyShippedGameTo(game);
    test::MenuScript j = ThroughThePages();
    j.Click(180, test::kStartButton);
    j.Key(520, "Space");
    j.Shot(580);                                            // 9: the race
    j.Add(600, "close");
    test::WriteWholeFile(game / "input.txt", j.Text());

    const test::ProgramRun run = test::RunScripted(game, root.path());
    ASSERT_TRUE(test::Finished(run));
    EXPECT_TRUE(test::NoFaultReport(game));
    const std::string log = test::ConsoleLog(game);
    EXPECT_NE(log.find("Launching intro"), std::string::npos);
    EXPECT_NE(log.find("Cutscene stopped before its end"), std::string::npos);
    EXPECT_NE(log.find("Start wyscigu\n"), std::string::npos);
    EXPECT_NE(log.find("Start turnieju: worlds\\meadow.w"), std::string::npos);
    EXPECT_NE(log.find("exiting TworzPostacGracza()"), std::string::npos);

    // The profile: version 37, "FARMER", 21,000 less the tractor (20,000) and the fee (100),
    // normal difficulty, one machine owned and selected.
    const std::string profile = test::ReadWholeFile(game / "save" / "0.prf");
    ASSERT_EQ(profile.size(), test::profile::kFileSize);
    EXPECT_EQ(IntAt(profile, test::profile::kVersion), 37);
    EXPECT_EQ(profile.substr(test::profile::kName, 7), std::string("FARMER\0", 7));
    EXPECT_EQ(IntAt(profile, test::profile::kMoney), 900);
    EXPECT_EQ(IntAt(profile, test::profile::kDifficulty), 1);
    EXPECT_EQ(IntAt(profile, test::profile::kOwnedCount), 1);
    const int32_t selected = IntAt(profile, test::profile::kSelectedMachine);
    ASSERT_GE(selected, 0);
    ASSERT_LT(selected, 64);
    EXPECT_EQ(profile[test::profile::kOwned0 + selected], 1);
    EXPECT_EQ(IntAt(profile, test::profile::kMachinesBought), 1);

    for (int shot = 0; shot <= 9; ++shot) EXPECT_EQ(test::ScreenshotOf(game, shot).Width(), 800) << "shot " << shot;
}

// The name of the profile in slot 0 of the game folder, or "" when there is none.
std::string SavedFarmer(const fs::path& game) {
    const std::string profile = test::ReadWholeFile(game / "save" / "0.prf");
    return profile.size() == test::profile::kFileSize ? std::string(profile.c_str() + test::profile::kName) : "";
}

// A tap on "New farmer" (pressed and released between two frames) opens the name entry as a slower
// click does: the name typed is the new profile's.
TEST(MenuJourney, AQuickClickActsAsASlowerOne) {
    test::TempDir root;
    const fs::path game = root.path() / "game";
    test::CopyShippedGameTo(game);
    test::MenuScript s;
    s.StartAt(test::kMenuOpen);
    s.QuickClick(40, test::kNewProfileLine);
    for (int i = 0; i < 6; ++i) s.Key(60 + 3 * i, std::string(1, "FARMER"[i]).c_str());
    s.Key(90, "Return");
    s.Add(100, "close");
    test::WriteWholeFile(game / "input.txt", test::LauncherInput(true) + s.Text());
    const test::ProgramRun run = test::RunScripted(game, root.path());
    ASSERT_TRUE(test::Finished(run));
    EXPECT_EQ(SavedFarmer(game), "FARMER");
}

// The intro ends by itself while the player taps Escape to skip it: the taps that land on the
// profiles page as it opens do not quit the game, and the farmer then made is saved. An Escape on
// the page once it has stood a while still quits: the second farmer is never made.
TEST(MenuJourney, EscapesMeantForTheIntroDoNotQuitFromTheProfilesPage) {
    test::TempDir root;
    const fs::path game = root.path() / "game";
    test::CopyShippedGameTo(game);
    // The intro's scene ends by itself about frame 1005.
    constexpr int kIntroEnd = 1005;
    test::MenuScript s;
    for (int frame = kIntroEnd - 15; frame <= kIntroEnd + 25; frame += 4) s.Key(frame, "Escape");
    s.StartAt(kIntroEnd + 40);
    s.NameNewFarmer(0, "FARMER");
    s.Key(150, "Escape");
    s.NameNewFarmer(170, "SECOND");
    s.Add(260, "close");
    test::WriteWholeFile(game / "input.txt", s.Text());
    const test::ProgramRun run = test::RunScripted(game, root.path());
    ASSERT_TRUE(test::Finished(run));
    EXPECT_EQ(SavedFarmer(game), "FARMER");
    EXPECT_FALSE(fs::exists(game / "save" / "1.prf"));
}

// However slow the frames (four a second), a key acts only on the page it was pressed on: the
// farmer played, the main menu's Farmers clicked and Escape pressed in the next frame, while the
// main menu still stood on the screen, does not quit from the profiles page that frame opened. The
// game runs on there: a second farmer is made.
TEST(MenuJourney, AtFourFramesASecondAKeyActsOnlyOnThePageItWasPressedOn) {
    test::TempDir root;
    const fs::path game = root.path() / "game";
    test::CopyShippedGameTo(game);
    test::WriteWholeFile(game / "save" / "0.prf", test::FarmerAtTheStart());
    test::MenuScript s;
    s.StartAt(test::kMenuOpen);
    s.Click(0, test::kProfileLine);
    s.Click(20, test::kPlayButton);
    s.Click(40, test::kFarmersButton);  // released before frame 46
    s.Key(47, "Escape");
    s.NameNewFarmer(70, "SECOND");
    s.Add(140, "close");
    test::WriteWholeFile(game / "input.txt", test::LauncherInput(true) + s.Text());
    const test::ProgramRun run = test::RunScripted(game, root.path(), "null", 600, {}, 4);
    ASSERT_TRUE(test::Finished(run));
    const std::string second = test::ReadWholeFile(game / "save" / "1.prf");
    ASSERT_EQ(second.size(), test::profile::kFileSize) << "the game was closed before the second farmer was made";
    EXPECT_STREQ(second.c_str() + test::profile::kName, "SECOND");
}

// The pages drawn on the GL backend (the shadows of the menu's scene off: the texts are judged), at
// 20 frames a second. The intro's stop, the clicks and the typed name count frames; the credits
// rise on the game's time, so the five seconds they are given take 100 frames here, not 300.
constexpr unsigned kDrawnPagesFramesPerSecond = 20;
TEST(MenuJourney, EachPageShowsItsTextsWhereThePagePutsThem) {
    test::TempDir root;
    const fs::path game = root.path() / "game";
    test::CopyShippedGameTo(game);
    test::SaveVideoOptions(game, test::Shadows::Off);
    test::MenuScript j = ThroughThePages();
    j.Key(178, "Escape");                                   // back to the route grid
    j.Click(186, 250, 185);                                 // route 1's tile, closed
    j.Shot(198);                                            // 9: the grid says why
    j.Key(202, "Escape");
    j.Click(210, 150, 490);                                 // the credits
    j.Shot(315);                                            // 10: five seconds later
    j.Add(320, "close");
    test::WriteWholeFile(game / "input.txt", j.Text());
    const test::ProgramRun run = test::RunScripted(game, root.path(), "gl", 600, {}, kDrawnPagesFramesPerSecond);
    ASSERT_TRUE(test::Finished(run));

    test::ExpectPageTexts(game, {
        {0, page::kProfilesTitle},
        {0, page::kNewProfileLine},
        {1, page::kTypedName},
        {1, {"how the name is kept", 370, 598, 760, 624, kPlainText}},
        {2, page::kProfilesName},
        {2, page::kPlayButton},
        {3, page::kDifficultyQuestion},
        {3, page::kNormalButton},
        {4, page::kShopTitle},
        {4, {"machine line", 250, 175, 774, 205, kPlainText}},
        {4, {"no other machine open yet", 220, 206, 804, 232, kPlainText}},
        {5, page::kGarageTitle},
        {6, page::kMainMenuTitle},
        {6, page::kRoutesButton},
        {7, page::kRouteZerosTask},
        {8, page::kRouteInfo},
        {8, page::kStartButton},
        {9, {"why the tile is closed", 200, 730, 824, 756, kPlainText}},
        // The credits rose 80 from the foot of the page: the game's name, then the publisher.
        {10, {"game's name in the credits", 440, 688, 584, 710, kPlainText}},
        {10, {"publisher in the credits", 340, 752, 684, 768, kPlainText}},
    });
}

}  // namespace
