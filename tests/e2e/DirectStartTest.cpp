// A start straight into a route from the configuration (StartMenu 0 and the route's number in
// OstatniaTrasa), headless on the null video backend, in a game whose slot 0 holds a farmer from an
// earlier run who owns the field tractor and has it chosen: the machine driven is the one the
// route needs, as the route page would fit it (the harvest's combine starts cutting on R, the bale
// route's tractor carries its loader), and the farmer's profile file is left as it was.
#include <gtest/gtest.h>

#include <string>

#include "DemoRun.h"
#include "MenuScript.h"
#include "support/SavedFiles.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Past the launcher (the video options first, the intro skipped), a farmer is named, plays on
// normal and buys the shop's first machine, the field tractor; the game is closed in the garage.
std::string FarmerWithTheFieldTractor() {
    test::MenuScript s;
    s.StartAt(test::kMenuOpen);
    s.NameNewFarmer(20);
    s.Click(90, test::kProfileLine);
    s.Click(110, test::kPlayButton);                        // the difficulty page
    s.Click(130, test::kNormalButton);                      // the shop
    s.Click(160, test::kBuyButton);                         // the garage
    s.Add(190, "close");
    return test::LauncherInput(true) + s.Text();
}

// The start prompt ended, then R: the machine's work key (a combine's cutting, a loader's arm).
const std::string kStartAndWork = test::AfterThePrompt("470 keydown R\n471 keyup R\n520 close\n");

struct RouteNeed {
    int route;
    const char* name;
    // A line the log holds only when the route's machine is driven, and one it then never holds
    // (none: null).
    const char* present;
    const char* absent;
};

void PrintTo(const RouteNeed& n, std::ostream* os) { *os << n.name; }

constexpr RouteNeed kNeeds[] = {
    // The combine's cutting registers it with the wheat field.
    {3, "HarvestCombine", "Rejestruje Combine Harvester w polu", nullptr},
    // The loader tractor's loader is set up; a machine without one is named so.
    {7, "BaleCollectingLoader", "TworzDaneZbieraniaBeli", "NIE ma tura!"},
};

class DirectStart : public ::testing::TestWithParam<RouteNeed> {};

TEST_P(DirectStart, TheRouteGetsTheMachineItNeedsAndTheFarmerKeepsHisProfile) {
    const RouteNeed& n = GetParam();
    test::TempDir root;
    const fs::path game = root.path() / "game";
    test::CopyShippedGameTo(game);
    test::WriteWholeFile(game / "input.txt", FarmerWithTheFieldTractor());
    test::ProgramRun run = test::RunScripted(game, root.path());
    ASSERT_TRUE(test::Finished(run));
    const std::string profile = test::ReadWholeFile(game / "save" / "0.prf");
    ASSERT_EQ(profile.size(), test::profile::kFileSize);
    ASSERT_EQ(test::IntAt(profile, test::profile::kOwnedCount), 1) << "the farmer owns one machine";

    // The configuration's last word on a setting wins.
    test::WriteWholeFile(game / "qv.cfg", test::ReadWholeFile(game / "qv.cfg") + "StartMenu 0\nOstatniaTrasa " +
                                              std::to_string(n.route) + "\n");
    test::WriteWholeFile(game / "input.txt", kStartAndWork);
    run = test::RunScripted(game, root.path());
    ASSERT_TRUE(test::Finished(run));
    const std::string log = test::ConsoleLog(game);
    ASSERT_NE(log.find("exiting TworzPostacGracza()"), std::string::npos) << log;
    EXPECT_NE(log.find(n.present), std::string::npos) << log;
    if (n.absent) {
        EXPECT_EQ(log.find(n.absent), std::string::npos) << log;
    }
    // No farmer was chosen: the machine was the run's own, and the profile is byte for byte the
    // one the farmer left.
    EXPECT_EQ(test::ReadWholeFile(game / "save" / "0.prf"), profile);
    EXPECT_TRUE(test::NoFaultReport(game));
}

// The bale collecting starts through the harvest's game code: the harvest goes under the
// sanitizers.
INSTANTIATE_TEST_SUITE_P(DirectStart, DirectStart, ::testing::Values(kNeeds[0]),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(NormalOnlyDirectStart, DirectStart, ::testing::Values(kNeeds[1]),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
