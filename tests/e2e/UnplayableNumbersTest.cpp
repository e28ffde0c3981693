// Numbers a modder or a damaged file gives that read but cannot be played, in the whole game on the
// null backend and the fixed clock: the cup's outro with a frames file of NaN plays live from its
// cameras and ends with the result; a route table whose first "trasa" line lost a character loses
// route 0 alone, which a start plays without a route rather than as the next route's event.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "DemoRun.h"
#include "MenuScript.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

constexpr int kCupRoute = 32;
constexpr size_t kRecordedFrameBytes = 5324;

// The cup's outro has no machine of its own: a frames file for it (of the size its count says,
// every number a NaN) is not taken, and it plays live from its cameras to its end and the result.
// Before, it was replayed: the camera and the sound's listener stood at a NaN, where the sanitizers
// stopped the game.
TEST(UnplayableNumbers, TheCupsOutroWithFramesOfNaNPlaysLiveToTheResult) {
    test::GameCopy copy;
    const fs::path& game = copy.Dir();
    constexpr uint32_t kFrames = 90;
    std::string frames(4 + kFrames * kRecordedFrameBytes, '\0');
    std::memcpy(frames.data(), &kFrames, 4);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (size_t at = 4; at < frames.size(); at += 4) std::memcpy(frames.data() + at, &nan, 4);
    test::WriteWholeFile(game / "scripts" / "cutscenes" / "outro.bin", frames);
    test::MenuScript s;
    test::WinAfterTheStart(s);
    s.Add(1560, "close");
    test::PrepareRouteRun(game, kCupRoute, s.Text());

    const test::ProgramRun run = copy.Run("null", 120);
    ASSERT_TRUE(test::Finished(run));
    const std::string log = test::ConsoleLog(game);
    const std::string said = "ERROR: scripts\\cutscenes\\outro.bin frame 0: time nan is outside the 0 to 3600 the game "
                             "can play; the frames are not taken (and 89 more lines like it)";
    EXPECT_EQ(test::CountOf(log, said), 1) << log;
    EXPECT_EQ(test::CountOf(test::ReadWholeFile(game / "!error.txt"), said), 1);
    const size_t outro = log.find("StartScene outro");
    ASSERT_NE(outro, std::string::npos) << log;
    EXPECT_NE(log.find("Set to play without recording", outro), std::string::npos) << log.substr(outro);
    // The scene ends by itself, and the result follows it.
    const size_t stop = log.find("StopScene", outro);
    ASSERT_NE(stop, std::string::npos) << log.substr(outro);
    EXPECT_NE(log.find("Result: place 1,", stop), std::string::npos) << log.substr(outro);
    EXPECT_GT(test::ExpectNoNaNInTheTraces(log), 0) << log;
}

// The table's first line, "trasa worlds\meadow.w", with one character changed: route 0 (the race)
// is lost, said once with its line, and the routes after it keep their numbers. A start straight
// into route 0 runs its world without a route: no slalom of route 1, no race, no opponent.
TEST(UnplayableNumbers, ADamagedFirstTrasaLineLosesRouteZeroAlone) {
    test::GameCopy copy;
    const fs::path& game = copy.Dir();
    test::ReplaceFirst(game / "scripts" / "trasy.txt", "trasa worlds\\meadow.w", "tr#sa worlds\\meadow.w");
    test::PrepareRouteRun(game, 0, test::OffAtTheRelease("560 close\n"));

    const test::ProgramRun run = copy.Run("null", 120);
    ASSERT_TRUE(test::Finished(run));
    const std::string log = test::ConsoleLog(game);
    const std::string lost = "ERROR: scripts\\trasy.txt line 1: \"tr#sa worlds\\meadow.w\" stands where route 0's "
                             "\"trasa\" line should: route 0 cannot be played (its world is not known), and the routes "
                             "after it keep their numbers";
    EXPECT_EQ(test::CountOf(log, lost), 1) << log;
    EXPECT_EQ(test::CountOf(test::ReadWholeFile(game / "!error.txt"), lost), 1);
    EXPECT_EQ(test::CountOf(log, "ERROR: route 0 cannot be played: its \"trasa\" line in scripts\\trasy.txt gives no "
                                 "world: the world runs without a route"),
              1)
        << log;
    // The machine drives in the world, in no event: no slalom's gate ahead, no opponent.
    const std::vector<test::Trace> traces = test::Traces(log);
    ASSERT_FALSE(traces.empty()) << log;
    for (const test::Trace& t : traces) EXPECT_EQ(test::TraceValue(t.text, "gate"), 0) << t.text;
    EXPECT_EQ(log.find("RuchMgr.DodajCar"), std::string::npos) << log;
    EXPECT_GT(test::ExpectNoNaNInTheTraces(log), 0) << log;
}

}  // namespace
