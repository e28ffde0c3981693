// The harvest route as a player drives it, headless on the null video backend: the combine leaves the farm
// track for the wheat with its cutting on and cuts a strip across it; the trace shows
// the harvest percentage rising from 0, never past 100, and F8 takes the screenshots of the run.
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

// Space ends the start prompt; after the countdown Up is held, E shifts up through the gears
// (a press while a change is pending is lost) and R starts cutting; Left turns the combine off
// the track and it runs on across the corner of the field; two screenshots while it cuts.
const std::string kHarvestScript =
    test::AfterThePrompt("456 keydown Up\n459 keydown E\n460 keyup E\n473 keydown R\n474 keyup R\n479 keydown E\n"
                         "480 keyup E\n483 keydown Left\n499 keydown E\n500 keyup E\n603 keyup Left\n903 keydown F8\n"
                         "904 keyup F8\n1003 keydown F8\n1004 keyup F8\n1013 close\n");

TEST(HarvestRun, TheCombineCutsTheWheatAndTheHarvestRises) {
    test::GameCopy copy;
    const fs::path& game = copy.Dir();
    // No farmer is chosen: the start gives the route the machine it needs, the combine.
    test::PrepareRouteRun(game, drive::FirstDemoRoute("Harvest").route, kHarvestScript);
    const test::ProgramRun run = copy.Run();
    ASSERT_TRUE(test::Finished(run));
    const std::string log = test::ConsoleLog(game);
    EXPECT_NE(log.find("Rejestruje Combine Harvester w polu 0"), std::string::npos) << log;

    const std::vector<test::Trace> traces = test::Traces(log);
    ASSERT_FALSE(traces.empty());
    double last = 0;
    ASSERT_TRUE(test::NeverFallsNorPasses100(traces, test::TracedTask::HarvestOrMowing, &last));
    // On the track nothing is cut; across the field a strip of the table's width is: on the fixed
    // clock the same strip every run, 1.6 % of the wheat.
    EXPECT_EQ(test::TaskPercentage(test::At(traces, 700)->text, test::TracedTask::HarvestOrMowing), 0.0);
    EXPECT_DOUBLE_EQ(last, 1.6);

    for (const char* shot : {"qv_screen0000.bmp", "qv_screen0001.bmp"}) {
        ASSERT_TRUE(fs::exists(game / shot)) << shot;
        EXPECT_EQ(test::Picture(test::ReadWholeFile(game / shot)).Width(), 800) << shot;
    }
    EXPECT_TRUE(test::NoFaultReport(game));
}

}  // namespace
