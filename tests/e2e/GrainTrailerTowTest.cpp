// The grain-hauling route, headless on the fixed clock: the player's tractor starts with the grain
// trailer coupled behind it, shifts into gear by hand (a field route), drives down the road and
// turns, the trailer following on its drawbar (on the null video backend); the chase camera looks
// on from behind, and its pictures on the GL backend show the tractor with the red trailer behind
// it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "DemoRun.h"
#include "drive/DemoRoutes.h"
#include "Screenshot.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

using test::At;
using test::Trace;
using test::Traces;

// Space ends the start prompt; the camera stays in a first run's far view behind the machine;
// after the countdown E shifts into first and then second gear while Up is held; Left turns for
// a second from the program's frame 700.
const std::string kTowScript =
    test::AfterThePrompt("455 keydown E\n456 keyup E\n"
                         "458 keydown Up\n"
                         "540 keydown E\n541 keyup E\n"
                         "700 keydown Left\n");
constexpr unsigned kTowBeforeThrottle = 450;
constexpr unsigned kBeforeTurn = 696;
constexpr unsigned kAfterTurn = 860;

// The tow drawn at 20 frames a second: the start's prompt counts frames, the rest the game's time,
// so each frame after Space is a third as far from it as in the script above at 60 frames a second
// (E and Up half a second after the release, second gear 1.4 s later, the picture on the straight
// 7 s after Space, Left 0.7 s later and the picture in the turn 0.75 s after that), and the
// machine stands where the drive at 60 has it.
constexpr unsigned kDrawnFramesPerSecond = 20;
const std::string kDrawnTowScript =
    test::AfterThePrompt("312 keydown E\n313 keyup E\n"
                         "313 keydown Up\n"
                         "340 keydown E\n341 keyup E\n"
                         "380 keydown F8\n381 keyup F8\n"
                         "393 keydown Left\n"
                         "408 keydown F8\n409 keyup F8\n"
                         "410 close\n");

// The run on the video backend named, with the script, at the fixed clock's rate; the console log.
// Drawn, it goes without the shadows, which the pictures do not judge.
std::string Tow(const fs::path& game, const fs::path& runtimeDir, const std::string& script, const char* video,
                unsigned framesPerSecond = 60) {
    test::CopyGameTo(game);
    if (std::string(video) == "gl") test::SaveVideoOptions(game, test::Shadows::Off);
    test::PrepareRouteRun(game, drive::FirstDemoRoute("GrainHauling").route, script);
    const test::ProgramRun run = test::RunScripted(game, runtimeDir, video, 600, {}, framesPerSecond);
    EXPECT_TRUE(test::Finished(run));
    return test::ConsoleLog(game);
}

// How much of a box in the picture is the trailer's red paint.
double RedShare(const test::Picture& p, int x0, int y0, int x1, int y1) {
    int red = 0, all = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++all) {
            const test::Colour c = p.At(x, y);
            if (c[0] > 90 && c[0] > 2.0 * c[1] && c[0] > 2.0 * c[2]) ++red;
        }
    return all ? double(red) / all : 0.0;
}

TEST(GrainTrailerTow, TheTractorTowsTheGrainTrailerDownTheRoadAndThroughATurn) {
    test::TempDir root;
    const std::string log =
        Tow(root.path() / "game", root.path(), std::string(kTowScript) + "760 keyup Left\n880 close\n", "null");

    // The trailer was made behind the tractor and coupled through its drawbar, without a missing
    // part or socket.
    EXPECT_NE(log.find("TworzPostacGracza()"), std::string::npos);
    for (const char* broken : {"Can't read", "Failed to add", "FAILED", "zaczep"})
        EXPECT_EQ(log.find(broken), std::string::npos) << broken << "\n" << log;

    const std::vector<Trace> traces = Traces(log);
    const Trace* before = At(traces, kTowBeforeThrottle);
    const Trace* straight = At(traces, kBeforeTurn);
    const Trace* turned = At(traces, kAfterTurn);
    ASSERT_TRUE(before && straight && turned) << log;
    double moved = 0;
    for (int i = 0; i < 3; ++i) moved += (straight->pos[i] - before->pos[i]) * before->front[i];
    EXPECT_GT(moved, 10.0) << straight->text;
    EXPECT_GT(straight->gear, 0) << straight->text;
    const double turn = straight->front[2] * turned->front[0] - straight->front[0] * turned->front[2];
    EXPECT_LT(turn, -0.2) << straight->text << "\n" << turned->text;
}

// Drawn on the GL backend: pictures on the straight and in the turn.
TEST(GrainTrailerTow, FromBehindTheTrailersRedBedShowsOnTheStraightAndInTheTurn) {
    test::TempDir root;
    const fs::path game = root.path() / "game";
    Tow(game, root.path(), kDrawnTowScript, "gl", kDrawnFramesPerSecond);
    for (const char* shot : {"qv_screen0000.bmp", "qv_screen0001.bmp"}) {
        ASSERT_TRUE(fs::exists(game / shot)) << shot;
        const test::Picture p(test::ReadWholeFile(game / shot));
        ASSERT_GT(p.Width(), 0) << shot;
        EXPECT_GT(RedShare(p, 0, p.Height() / 3, p.Width(), p.Height()), 0.006) << shot;
    }
}

}  // namespace
