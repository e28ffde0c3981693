// A race won at the money's limit, in the whole game on the null backend and the fixed clock: the
// prize is paid as far as the money takes it, the log says what was paid, and the farmer's file
// holds the limit. The way through the menu to the result and its booking goes under the
// sanitizers in the mowing route's run (MowingRun.PickedInTheRouteGrid...), the prize cut at the
// limit in the profile's and the run end's own tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "DemoRun.h"
#include "MenuScript.h"
#include "support/SavedFiles.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// A farmer with all but 50 of the money a profile can hold enters the first race from the menu
// (its fee 100) and wins it (its prize 1000): the money takes 150 of it, the log's result says so,
// and the farmer's file holds the limit and the race's gold.
TEST(MoneyLimitRun, ARaceWonAtTheMoneysLimitPaysWhatTheMoneyTakesAndSaysIt) {
    test::GameCopy copy;
    const fs::path& game = copy.Dir();
    constexpr int32_t kLimit = std::numeric_limits<int32_t>::max();
    std::string farmer = test::FarmerOfTheFieldTractor();
    test::PutField(farmer, test::profile::kMoney, kLimit - 50);
    fs::create_directories(game / "save");
    test::WriteWholeFile(game / "save" / "0.prf", farmer);
    test::WriteWholeFile(game / "qv.cfg", test::ReadWholeFile(game / "qv.cfg") + "StartMenu 1\nSkipIntro 1\n");
    test::MenuScript s = test::ToTheFirstRoutesStart();
    test::WinAfterTheStart(s);
    s.Add(1124, "close");
    test::WriteWholeFile(game / "input.txt", s.Text());

    const test::ProgramRun run = copy.Run("null", 120);
    ASSERT_TRUE(test::Finished(run));
    EXPECT_TRUE(test::NoFaultReport(game));
    const std::string log = test::ConsoleLog(game);
    EXPECT_EQ(test::CountOf(log, "CProfileMgr::BookResult: the money has reached its limit of 2147483647: of the "
                                 "prize 1000, 150 is paid"),
              1)
        << log;
    EXPECT_EQ(test::CountOf(log, ", prize 1000, of it paid 150\n"), 1) << log;
    const std::string profile = test::ReadWholeFile(game / "save" / "0.prf");
    ASSERT_EQ(profile.size(), test::profile::kFileSize);
    EXPECT_EQ(test::IntAt(profile, test::profile::kMoney), kLimit);
    EXPECT_EQ(test::IntAt(profile, test::profile::BestPlaceOf(0)), 1);
}

}  // namespace
