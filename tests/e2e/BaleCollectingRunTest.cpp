// The bale-collecting route as a player drives it, headless on the null video backend: the loader tractor
// lowers its loader, leaves the hedged lane for the hay field, slows down with its grab at a bale
// and lifts it, rolls on and sets it down in the marked place; the trace shows the
// bale-collecting percentage rising from 0 once the bale is down, and F8 takes the screenshots of
// the loader with the bale and the bales on the field.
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

// Space ends the start prompt; R lowers the loader, E shifts up through three gears while Up is
// held; Left keeps the tractor left of the barrel on the road and Right turns it into the hay
// field; it slows down with its grab at a bale and R lifts it; it rolls on to the marked place
// and R sets the bale down.
const std::string kBaleCollectingScript =
    test::AfterThePrompt("455 keydown E\n456 keyup E\n458 keydown Up\n470 keydown R\n471 keyup R\n540 keydown E\n"
                         "541 keyup E\n620 keydown E\n621 keyup E\n792 keydown Left\n804 keyup Left\n"
                         "932 keydown Right\n944 keyup Right\n1044 keydown Right\n1094 keyup Right\n1140 keyup Up\n"
                         "1140 keydown Down\n1400 keyup Down\n1420 keydown R\n1421 keyup R\n1500 keydown F8\n"
                         "1501 keyup F8\n1530 keydown R\n1531 keyup R\n1700 keydown F8\n1701 keyup F8\n1760 close\n");
constexpr unsigned kBaleLifted = 1500;

TEST(BaleCollectingRun, TheLoaderBringsABaleToTheMarkedPlace) {
    test::GameCopy copy;
    const fs::path& game = copy.Dir();
    // No farmer is chosen: the start gives the route the machine it needs, the loader tractor.
    test::PrepareRouteRun(game, drive::FirstDemoRoute("BaleCollecting").route, kBaleCollectingScript);
    const test::ProgramRun run = copy.Run();
    ASSERT_TRUE(test::Finished(run));
    const std::string log = test::ConsoleLog(game);
    EXPECT_NE(log.find("TworzDaneZbieraniaBeli"), std::string::npos) << log;
    for (const char* broken : {"NIE ma tura!", "NIE stworzono player HTRUCK", "Tur nie ma socketa", "Brak markera"})
        EXPECT_EQ(log.find(broken), std::string::npos) << broken;

    const std::vector<test::Trace> traces = test::Traces(log);
    ASSERT_FALSE(traces.empty()) << log;
    // While the bale rides on the loader none is in the place; set down there, one of the
    // meadow's six bales is: 1/6, 16.7 % as the trace rounds it to a tenth.
    EXPECT_EQ(test::TaskPercentage(test::At(traces, kBaleLifted)->text, test::TracedTask::BaleCollecting), 0.0);
    EXPECT_NEAR(test::TaskPercentage(traces.back().text, test::TracedTask::BaleCollecting), 100.0 / 6, 0.05) << traces.back().text;

    for (const char* shot : {"qv_screen0000.bmp", "qv_screen0001.bmp"})
        ASSERT_TRUE(fs::exists(game / shot)) << shot;
    EXPECT_TRUE(test::NoFaultReport(game));
}

}  // namespace
