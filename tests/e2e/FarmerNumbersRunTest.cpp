// A farmer whose profile file holds a number out of its range in every float it has (each of his
// machines' tuning values, his best times, his play time), loaded by a start straight into the
// demo race and driven a few seconds on the null backend: the machine drives and stays where a
// machine can be, the log names each field the loading replaced once, and the file is left as it
// was.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "DemoRun.h"
#include "support/SavedFiles.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

struct BadNumber {
    const char* name;
    float value;
    // How the log's line names it.
    const char* said;
};

void PrintTo(const BadNumber& b, std::ostream* os) { *os << b.name; }

const BadNumber kBadNumbers[] = {
    {"NotANumber", std::numeric_limits<float>::quiet_NaN(), "nan"},
    {"Infinite", std::numeric_limits<float>::infinity(), "inf"},
    {"Huge", 3e38f, "3e+38"},
    {"Negative", -5.0f, "-5"},
};

// A farmer whose every tuning value, best time and play time is the number.
std::string FarmerFile(float number) { return test::FarmerFile({number, number, number, number}, number, number); }

class FarmerNumbers : public ::testing::TestWithParam<BadNumber> {};

TEST_P(FarmerNumbers, AreReplacedAndTheMachineDrivesOnTheGround) {
    const BadNumber& b = GetParam();
    test::TempDir root;
    const fs::path game = root.path() / "game";
    test::CopyShippedGameTo(game);
    fs::create_directories(game / "save");
    const std::string farmer = FarmerFile(b.value);
    test::WriteWholeFile(game / "save" / "0.prf", farmer);
    // The race of route 0: the start prompt ended, the throttle held from the countdown's end.
    test::PrepareRouteRun(game, 0, test::OffAtTheRelease("900 close\n"));
    test::WriteWholeFile(game / "qv.cfg", test::ReadWholeFile(game / "qv.cfg") + "StartMenu 0\n");
    const test::ProgramRun run = test::RunScripted(game, root.path());
    ASSERT_TRUE(test::Finished(run));
    const std::string log = test::ConsoleLog(game);
    // Each field once, with the first entry that holds the number and the count of the others.
    const std::string said = std::string("ERROR: save\\0.prf route 0: best time ") + b.said +
                             " is outside the 0 to 1800 the game can play; the default 1800 is kept (and 59 more lines "
                             "like it)";
    EXPECT_EQ(test::CountOf(log, said), 1) << log;
    EXPECT_EQ(test::CountOf(log, "ERROR: save\\0.prf machine 0: power factor "), 1) << log;

    const std::vector<test::Trace> traces = test::Traces(log);
    ASSERT_GE(traces.size(), 5u) << log;
    for (const test::Trace& t : traces)
        for (double p : t.pos) ASSERT_TRUE(std::isfinite(p)) << t.text;
    const test::Trace& last = traces.back();
    EXPECT_GT(last.speed, 1.0) << last.text;
    EXPECT_GT(std::hypot(last.pos[0] - traces.front().pos[0], last.pos[2] - traces.front().pos[2]), 5.0) << last.text;
    EXPECT_EQ(test::ReadWholeFile(game / "save" / "0.prf"), farmer);
    EXPECT_TRUE(test::NoFaultReport(game));
}

INSTANTIATE_TEST_SUITE_P(Each, FarmerNumbers, ::testing::ValuesIn(kBadNumbers),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
