// The mowing route as a player drives it, headless on the GL backend: the machine starts on the
// route's own start node beside the meadow strip, lowers the mower and drives one pass along the
// strip; the trace shows the percentage following the cut length of the strip up to all of it,
// Return ends the finished task, and after the closing orbit the result is the first place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "DemoRun.h"
#include "Screenshot.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Space ends the start prompt; once the countdown is over Up is held, R lowers the mower and A
// shifts up to second; the pass ends beyond the strip, the machine brakes, Return ends the task.
// Screenshots: halfway along the strip, the mown strip from its end, the result page.
constexpr const char* kScript =
    "240 keydown Space\n241 keyup Space\n"
    "440 keydown Up\n445 keydown R\n446 keyup R\n456 keydown A\n457 keyup A\n540 keydown A\n541 keyup A\n"
    "900 keydown F8\n901 keyup F8\n1500 keyup Up\n1500 keydown F8\n1501 keyup F8\n1510 keydown Down\n1620 keyup Down\n"
    "1630 keydown Return\n1632 keyup Return\n2200 keydown F8\n2201 keyup F8\n2210 close\n";

// The meadow strip lies from z -50 to -2; the route starts on its node at (5, -62) facing +z.
constexpr double kStripStart = -50, kStripLength = 48;
// The grass falls this far ahead of the machine's origin: the bar's reach of 2.1 less the 3 or so
// the bar trails the tractor by.
constexpr double kCutAhead = -0.9;

double Mown(const std::string& line) {
    const size_t at = line.find(" tasks ");
    double h = -1;
    return at != std::string::npos && std::sscanf(line.c_str() + at, " tasks %lf", &h) == 1 ? h : -1;
}

TEST(MowingRun, OnePassAlongTheStripMowsItAllAndTheRunEndsWithItsResult) {
    test::TempDir root;
    const fs::path game = root.path() / "game";
    test::CopyGameTo(game);
    std::string config = test::ReadWholeFile(game / "qv.cfg");
    config.replace(config.find("OstatniaTrasa 0"), 15, "OstatniaTrasa 5");
    test::WriteWholeFile(game / "qv.cfg", config + "PlayerTrace 1\n");
    test::WriteWholeFile(game / "input.txt", kScript);
    const test::ProgramRun run = test::RunProgram(game,
                                                  {{"FURROW_VIDEO", "gl"},
                                                   {"FURROW_AUDIO", "null"},
                                                   {"FURROW_INPUT", "script:input.txt"},
                                                   {"FURROW_CLOCK", "fixed:60"},
                                                   {"XDG_RUNTIME_DIR", root.path().string()}},
                                                  900);
    ASSERT_FALSE(run.timedOut) << run.output;
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string log = test::ReadWholeFile(game / "!console.txt");
    EXPECT_EQ(log.find("Failed to find node"), std::string::npos) << log;

    const std::vector<test::Trace> traces = test::Traces(log);
    ASSERT_FALSE(traces.empty());
    // On the route's own start node, facing along its path.
    const test::Trace& first = traces.front();
    EXPECT_NEAR(first.pos[0], 5.0, 0.2);
    EXPECT_NEAR(first.pos[2], -62.0, 1.0);
    EXPECT_GT(first.front[2], 0.99);

    double last = 0;
    int alongTheStrip = 0;
    for (const test::Trace& t : traces) {
        const double mown = Mown(t.text);
        ASSERT_GE(mown, last) << t.text;
        ASSERT_LE(mown, 100.0) << t.text;
        last = mown;
        if (t.speed < 4.0) continue;
        const double cut = std::clamp((t.pos[2] + kCutAhead - kStripStart) / kStripLength, 0.0, 1.0);
        EXPECT_NEAR(mown, 100.0 * cut, 5.0) << t.text;
        alongTheStrip += cut > 0 && cut < 1 ? 1 : 0;
    }
    EXPECT_GE(alongTheStrip, 6);
    EXPECT_GT(last, 98.0);
    EXPECT_NE(log.find("Result: place 1, time "), std::string::npos) << log;

    for (const char* shot : {"qv_screen0000.bmp", "qv_screen0001.bmp", "qv_screen0002.bmp"}) {
        ASSERT_TRUE(fs::exists(game / shot)) << shot;
        EXPECT_EQ(test::Picture(test::ReadWholeFile(game / shot)).Width(), 800) << shot;
    }
    EXPECT_FALSE(fs::exists(game / "!error.txt")) << test::ReadWholeFile(game / "!error.txt");
}

}  // namespace
