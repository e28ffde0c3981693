// The baling route as a player drives it, headless on the null video backend: the tractor takes the round
// baler out of the hedged lane with the baler working, across to the hay field by the power line,
// up along its swaths and round into the next row; once the baler asks for it the driver stops
// and starts a bale, and bales on past the point where a baler never emptied loses the run. The
// trace shows the baling percentage rising from 0, never past 100, and F8 takes the screenshots
// of the swaths, the baler and bales.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "DemoRun.h"
#include "drive/DemoRoutes.h"
#include "Screenshot.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Space ends the start prompt; E shifts up through three gears while Up is held, each with a touch
// of Left, and R sets the baler working; Down holds the tractor back up the road to the speed the
// turn wants; Right takes it out of the lane towards the field and Left turns it up the field
// along the swaths; screenshots while it bales, the second with a bale of the field ahead. At the
// row's end Right turns it round into the next row, Q twice brings it down to first gear, and when
// the baler offers F the driver brakes, presses F and drives on.
const std::string kBalingScript =
    test::AfterThePrompt("455 keydown E\n455 keydown Left\n456 keyup E\n456 keyup Left\n458 keydown Up\n470 keydown R\n"
                         "471 keyup R\n540 keydown E\n540 keydown Left\n541 keyup E\n541 keyup Left\n620 keydown E\n"
                         "620 keydown Left\n621 keyup E\n621 keyup Left\n812 keyup Up\n812 keydown Down\n"
                         "905 keyup Down\n905 keydown Up\n939 keydown Right\n973 keyup Right\n1089 keydown Left\n"
                         "1114 keyup Left\n1418 keydown F8\n1419 keyup F8\n1498 keydown F8\n1499 keyup F8\n"
                         "1593 keydown Right\n1670 keyup Right\n1673 keydown Q\n1674 keyup Q\n1708 keydown Q\n"
                         "1709 keyup Q\n2098 keyup Up\n2098 keydown Down\n2218 keyup Down\n2223 keydown F\n"
                         "2224 keyup F\n2228 keydown Up\n3000 keyup Up\n3060 close\n");
constexpr unsigned kOnTheField = 1150;

TEST(BalingRun, TheBalerGathersTheSwathsAndTheBalingRises) {
    test::GameCopy copy;
    const fs::path& game = copy.Dir();
    test::PrepareRouteRun(game, drive::FirstDemoRoute("Baling").route, kBalingScript, {"tractor.txt", "worktools.txt"});
    const test::ProgramRun run = copy.Run();
    ASSERT_TRUE(test::Finished(run));
    const std::string log = test::ConsoleLog(game);
    EXPECT_NE(log.find("Dane belowania: dodano 482"), std::string::npos) << log;
    EXPECT_EQ(log.find("Nie widze przyczepy!"), std::string::npos);

    const std::vector<test::Trace> traces = test::Traces(log);
    ASSERT_FALSE(traces.empty()) << log;
    double last = 0;
    ASSERT_TRUE(test::NeverFallsNorPasses100(traces, test::TracedTask::Baling, &last));
    // Nothing is baled on the way to the field; along its swaths the percentage climbs. The field
    // has 482 swaths and a baler never emptied is lost at its hundredth (20.7 %); the bale started
    // on the way takes it past that, and the run goes on.
    EXPECT_EQ(test::TaskPercentage(test::At(traces, kOnTheField)->text, test::TracedTask::Baling), 0.0);
    EXPECT_NE(log.find("Wyrzucam bele z fizyka!"), std::string::npos) << "a bale thrown out";
    // The drive on the fixed clock picks up 116 of the 482 swaths (24.1 % as the trace rounds it).
    EXPECT_NEAR(last, 100.0 * 116 / 482, 0.05);
    EXPECT_EQ(log.find("Result: defeat"), std::string::npos);

    for (const char* shot : {"qv_screen0000.bmp", "qv_screen0001.bmp"}) {
        ASSERT_TRUE(fs::exists(game / shot)) << shot;
        EXPECT_EQ(test::Picture(test::ReadWholeFile(game / shot)).Width(), 800) << shot;
    }
    EXPECT_TRUE(test::NoFaultReport(game));
}

}  // namespace
