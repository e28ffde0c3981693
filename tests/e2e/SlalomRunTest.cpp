// The meadow's slalom as a player drives it, headless on the null video backend: the machine
// leaves the hedged lane, weaves left of the first post, right of the second and left of the third
// through the gate arches beside them, and the course finishes as it passes the third gate (the
// fourth, the highest, is the finish). The trace shows the next gate stepping 1, 2, 3, 4 in order
// and the clock stopping at the finish. Return, which ends a finished field task, does not end the
// slalom. Drawn on the GL backend, the arches stand over the road ahead.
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

// Space ends the start prompt; Up is held from the release on (the slalom changes gear by
// itself); short taps of Left and Right weave the machine through the gates; screenshots in the
// lane with the arches ahead, at the second gate, and in the finish's orbit.
const std::string kSlalomScript =
    test::AfterThePrompt("450 keydown Up\n1060 keydown F8\n1061 keyup F8\n1085 keydown Left\n1097 keyup Left\n"
                         "1225 keydown Right\n1237 keyup Right\n1295 keydown Right\n1317 keyup Right\n"
                         "1422 keydown Left\n1430 keydown F8\n1431 keyup F8\n1450 keyup Left\n1580 keydown Right\n"
                         "1592 keyup Right\n1700 keydown F8\n1701 keyup F8\n1730 close\n");
// Return during the countdown and again just after the release, then the machine stands at the
// start for longer than the closing orbit would take.
const std::string kReturnAtTheStart =
    test::AfterThePrompt("300 keydown Return\n301 keyup Return\n"
                         "460 keydown Return\n461 keyup Return\n1200 close\n");
// The drive into the lane up to the first screenshot, with the arches ahead, drawn at 20 frames a
// second: the start's prompt counts frames, the rest the game's time, so the machine is where the
// drive at 60 frames a second has it 10 s after Up, in a third of the drawn frames.
constexpr unsigned kLaneFramesPerSecond = 20;
const std::string kIntoTheLane =
    test::AfterThePrompt("310 keydown Up\n513 keydown F8\n514 keyup F8\n520 close\n");

// Pixels of the arches' red in a box of the picture.
int RedPixels(const test::Picture& p, int x0, int y0, int x1, int y1) {
    int red = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const test::Colour c = p.At(x, y);
            if (c[0] > 120 && c[0] > 2.0 * c[1] && c[0] > 2.0 * c[2]) ++red;
        }
    return red;
}

// The slalom played headless in a copy of the game in root's "game" folder; the run's log.
void PlayTheSlalom(const test::TempDir& root, const std::string& script, std::string& log) {
    const fs::path game = root.path() / "game";
    test::CopyGameTo(game);
    test::PrepareRouteRun(game, drive::FirstDemoRoute("Slalom").route, script);
    const test::ProgramRun run = test::RunScripted(game, root.path());
    ASSERT_TRUE(test::Finished(run));
    log = test::ConsoleLog(game);
}

TEST(SlalomRun, TheGatesArePassedInTheirOrderAndTheLastFinishesTheCourse) {
    test::TempDir root;
    const fs::path game = root.path() / "game";
    std::string log;
    ASSERT_NO_FATAL_FAILURE(PlayTheSlalom(root, kSlalomScript, log));
    EXPECT_EQ(log.find("Nie dodano FXa slalomu!"), std::string::npos) << log;

    // The next gate never goes back and takes every number from 1 to the finish's 4.
    const std::vector<test::Trace> traces = test::Traces(log);
    ASSERT_FALSE(traces.empty()) << log;
    std::vector<int> gates;
    for (const test::Trace& t : traces) {
        const int gate = static_cast<int>(test::TraceValue(t.text, "gate"));
        if (gates.empty() || gate != gates.back()) gates.push_back(gate);
    }
    EXPECT_EQ(gates, (std::vector<int>{1, 2, 3, 4})) << log;
    // The finish stops the clock: the last two traces show the same time, no cone touched on the way.
    const double finished = test::TraceValue(traces.back().text, "time");
    EXPECT_EQ(test::TraceValue(traces[traces.size() - 2].text, "time"), finished);
    // On the fixed clock the drive through the gates takes the same frames every run: 18.57 s
    // (the trace gives hundredths), with the lane's east hedge clear of the swing past the second
    // gate.
    EXPECT_NEAR(finished, 18.57, 0.005);

    for (const char* shot : {"qv_screen0000.bmp", "qv_screen0001.bmp", "qv_screen0002.bmp"})
        ASSERT_TRUE(fs::exists(game / shot)) << shot;
    EXPECT_TRUE(test::NoFaultReport(game));
}

// The slalom is won only through its gates: Return at the start neither finishes the course nor
// gives a place, and the clock keeps running.
TEST(SlalomRun, ReturnAtTheStartNeitherFinishesTheCourseNorGivesAPlace) {
    test::TempDir root;
    const fs::path game = root.path() / "game";
    std::string log;
    ASSERT_NO_FATAL_FAILURE(PlayTheSlalom(root, kReturnAtTheStart, log));
    EXPECT_EQ(log.find("Result: "), std::string::npos) << log;

    // Still at the first gate, the clock running to the end: from the release at frame 420 or so
    // to the last trace before the close at 1200 (frame 1171 on the fixed clock), where a finish
    // would have stopped it.
    const std::vector<test::Trace> traces = test::Traces(log);
    ASSERT_FALSE(traces.empty()) << log;
    const test::Trace& last = traces.back();
    EXPECT_EQ(last.frame, 1171u) << last.text;
    EXPECT_EQ(test::TraceValue(last.text, "gate"), 1) << last.text;
    // The clock counts every frame from the countdown's end, its last second after the release, to
    // the last trace: 11.48 s on the fixed clock.
    EXPECT_NEAR(test::TraceValue(last.text, "time"), 11.48, 0.005) << last.text;
    EXPECT_TRUE(test::NoFaultReport(game));
}

TEST(SlalomRun, FromTheLaneTheGateArchesStandOverTheRoadAhead) {
    test::TempDir root;
    const fs::path game = root.path() / "game";
    test::CopyGameTo(game);
    // The shadows, which the picture does not judge, would double the cost of the drawn frames.
    test::SaveVideoOptions(game, test::Shadows::Off);
    test::PrepareRouteRun(game, drive::FirstDemoRoute("Slalom").route, kIntoTheLane);
    const test::ProgramRun run = test::RunScripted(game, root.path(), "gl", 600, {}, kLaneFramesPerSecond);
    ASSERT_TRUE(test::Finished(run));
    // From the lane the arches stand red and white over the road ahead.
    EXPECT_GT(RedPixels(test::Picture(test::ReadWholeFile(game / "qv_screen0000.bmp")), 250, 150, 550, 300), 300);
    EXPECT_TRUE(test::NoFaultReport(game));
}

}  // namespace
