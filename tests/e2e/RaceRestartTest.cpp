// The demo race run twice in one run of the game, the second started from the first's result page
// ("Try again"): the second race starts as the first did. The machine stands on the same start
// spot facing up the road, at the start of its path, on lap 1; the same opponents are added; and
// driven the same way up the road, the machine is where it was in the first race.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DemoRun.h"
#include "MenuScript.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// The first race is ended at frame 2300 and its result page's restart button is pressed at the
// end of the period; the second race is cut short once it has been driven up the road.
constexpr int kPeriod = 3500;
constexpr int kFinish = 2300;
constexpr int kSecondRaceFrames = 900;
constexpr double kRestartX = 512, kRestartY = 585;
// Standing before the countdown releases the machine, and driving straight up the road.
constexpr unsigned kStanding = 420;
constexpr unsigned kDriving = 700;

void ExpectNear(const double (&got)[3], const double (&want)[3], double tolerance, const char* what) {
    for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(got[axis], want[axis], tolerance) << what << " " << axis;
}

TEST(RaceRestart, TheRaceStartedAgainFromItsResultPageStartsAsTheFirstDid) {
    test::GameCopy copy;
    const fs::path& game = copy.Dir();
    test::WriteWholeFile(game / "qv.cfg", test::ReadWholeFile(game / "qv.cfg") + "PlayerTrace 1\n");

    test::MenuScript script;
    script.DriveDemoRace(kFinish);
    for (const char* key : {"Up", "Left", "Right"}) script.Add(kFinish, std::string("keyup ") + key);
    script.TypeIntoConsole(kFinish, "koniec 1");
    script.Click(kPeriod - 7, kRestartX, kRestartY);
    script.StartAt(kPeriod);
    script.DriveDemoRace(kSecondRaceFrames);
    script.Add(kSecondRaceFrames, "close");
    test::WriteWholeFile(game / "input.txt", script.Text());

    const test::ProgramRun run = copy.Run("null", 300);
    ASSERT_TRUE(test::Finished(run));
    EXPECT_TRUE(test::NoFaultReport(game));
    const std::string log = test::ConsoleLog(game);
    const size_t restart = log.find("\nRestart\n");
    ASSERT_NE(restart, std::string::npos) << log;
    const std::string first = log.substr(0, restart), second = log.substr(restart);

    // As many opponents are put on the road in both races.
    const char* added = "exiting RuchMgr.DodajCar ";
    EXPECT_EQ(test::CountOf(first, added), test::CountOf(second, added)) << second;
    EXPECT_GT(test::CountOf(second, added), 0) << second;

    const std::vector<test::Trace> before = test::Traces(first), after = test::Traces(second);
    const test::Trace* standing[] = {test::At(before, kStanding), test::At(after, kStanding)};
    const test::Trace* driving[] = {test::At(before, kDriving), test::At(after, kDriving)};
    ASSERT_TRUE(standing[0] && standing[1] && driving[0] && driving[1]) << log;
    ExpectNear(standing[1]->pos, standing[0]->pos, 0.05, "start spot");
    ExpectNear(standing[1]->front, standing[0]->front, 0.01, "start facing");
    for (const char* word : {"lap", "distance"})
        EXPECT_EQ(test::TraceValue(standing[1]->text, word), test::TraceValue(standing[0]->text, word)) << word;
    EXPECT_EQ(test::TraceValue(standing[1]->text, "lap"), 1);
    // Up the road the machine is where it was in the first race, give or take the frame on which
    // its trace line falls.
    ExpectNear(driving[1]->pos, driving[0]->pos, 2.0, "up the road");
    ExpectNear(driving[1]->front, driving[0]->front, 0.05, "up the road facing");
}

}  // namespace
