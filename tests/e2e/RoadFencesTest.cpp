// The fence command typed at the console of the demo race, headless: typed with a value
// ("GenerujPlotki 1") it lays fence pieces along the road at the feet of its hedges on both sides,
// seen on the GL backend from behind the machine waiting at the start; typed without one it is
// only echoed, as every console command is, and lays nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "DemoRun.h"
#include "Screenshot.h"

namespace fs = std::filesystem;

namespace {

// Space ends the start prompt, C twice puts the camera behind the machine, which waits at the
// start between the hedges of the road.
const std::string kBehindTheMachine =
    test::AfterThePrompt("260 keydown C\n261 keyup C\n270 keydown C\n271 keyup C\n");

// The objects counted before and after the command typed without a value and with one.
std::string CountingScript() {
    return std::string(kBehindTheMachine) + test::Typed(510, "totalobjects") + test::Typed(550, "generujplotki") +
           test::Typed(590, "totalobjects") + test::Typed(630, "generujplotki 1") + test::Typed(680, "totalobjects") +
           "750 close\n";
}

// A screenshot before the fences and one after them, both from the camera behind the machine,
// which stands at the start after the countdown (the countdown's own camera moves round the
// machine at each of its steps). Drawn at 20 frames a second: the prompt counts frames, the
// countdown the game's time, so that it ends 4 s after Space, by the frame 320; the pictures are
// taken 0.4 s after it, before the command typed and after it, once the console has closed.
constexpr unsigned kPictureFramesPerSecond = 20;
std::string PictureScript() {
    return std::string(kBehindTheMachine) + "328 keydown F8\n329 keyup F8\n" + test::Typed(330, "generujplotki 1") +
           "367 keydown F8\n368 keyup F8\n370 close\n";
}

// The game in the folder plays the script on the video backend named, at the fixed clock's rate;
// its log. Drawn, it goes without the shadows: the pictures judge the fences themselves.
std::string Play(const fs::path& root, const std::string& script, const char* video, unsigned framesPerSecond = 60) {
    const fs::path game = root / "game";
    test::CopyGameTo(game);
    if (std::string(video) == "gl") test::SaveVideoOptions(game, test::Shadows::Off);
    test::WriteWholeFile(game / "input.txt", script);
    const test::ProgramRun run = test::RunScripted(game, root, video, 600, {}, framesPerSecond);
    EXPECT_TRUE(test::Finished(run));
    return test::ConsoleLog(game);
}

// The object counts the console printed for "totalobjects", in order.
std::vector<double> ObjectCounts(const std::string& log) {
    std::vector<double> counts;
    for (const std::string& line : test::LinesOf(log))
        if (line.rfind("TotalObjects == ", 0) == 0) counts.push_back(std::stod(line.substr(16)));
    return counts;
}

// The fences' wood: brown, red over green over blue, far warmer than the road's grey gravel.
bool Wood(const test::Colour& c) { return c[0] > c[1] + 8 && c[1] > c[2] + 5 && c[0] - c[2] > 0.4 * c[0]; }

// The share of the rectangle's pixels that differ between the pictures in some channel and show
// wood in the second: the verge's grass, which sways in the wind, changes too, but stays green.
double WoodAppearedShare(const test::Picture& a, const test::Picture& b, int x0, int y0, int x1, int y1) {
    int appeared = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            bool changed = false;
            for (int c = 0; c < 3; ++c) changed = changed || std::abs(a.At(x, y)[c] - b.At(x, y)[c]) > 8;
            appeared += changed && Wood(b.At(x, y));
        }
    return static_cast<double>(appeared) / ((x1 - x0) * (y1 - y0));
}

TEST(RoadFences, TheTypedCommandLaysFencesAlongTheRoadAtTheFeetOfItsHedges) {
    test::TempDir root;
    const std::string log = Play(root.path(), CountingScript(), "null");

    // Without a value the command is echoed and lays nothing; with one it walks the road path
    // and lays the pieces, found on the ground at the foot of every hedge.
    const std::vector<double> counts = ObjectCounts(log);
    ASSERT_EQ(counts.size(), 3u) << log;
    EXPECT_EQ(counts[1], counts[0]);
    EXPECT_GE(counts[2], counts[1] + 40) << log;
    const std::vector<std::string> lines = test::LinesOf(log);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "generujplotki"), 1) << log;
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "GenerujPlotkiBeziera"), 1) << log;
    EXPECT_NE(log.find("Nazwa Beziera: \"droga_start\""), std::string::npos) << log;
    EXPECT_EQ(log.find("Nie znaleziono gruntu"), std::string::npos) << log;
}

TEST(RoadFences, FromBehindTheMachineTheFencesShowOnBothSidesOfTheRoad) {
    test::TempDir root;
    Play(root.path(), PictureScript(), "gl", kPictureFramesPerSecond);
    const fs::path game = root.path() / "game";

    // From behind the machine the fences' wood shows along both sides of the road, below the
    // horizon, where it was not before; the machine and the road ahead of it are left out, where
    // the pace marker and the others' machines move.
    const std::string beforeBytes = test::ReadWholeFile(game / "qv_screen0000.bmp");
    const std::string afterBytes = test::ReadWholeFile(game / "qv_screen0001.bmp");
    ASSERT_EQ(beforeBytes.size(), test::kScreenshotBytes);
    ASSERT_EQ(afterBytes.size(), beforeBytes.size());
    const test::Picture before{beforeBytes};
    const test::Picture after{afterBytes};
    EXPECT_GT(WoodAppearedShare(before, after, 70, 250, 300, 510), 0.01) << "left of the road";
    EXPECT_GT(WoodAppearedShare(before, after, 500, 250, 730, 510), 0.01) << "right of the road";
}

}  // namespace
