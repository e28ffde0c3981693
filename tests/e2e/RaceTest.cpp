// The demo race headless on the fixed clock: the opponents are put on the race's road ahead of the
// player, drive it, and the player's lap and place are traced while a scripted drive follows the
// road round the meadow (the driven runs take it to the finish and the result). A short run takes
// pictures of the opponents ahead as the race starts (how the start looks on the GL backend is the
// HUD's test).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "DemoRun.h"
#include "Screenshot.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

using test::Trace;
using test::Traces;

// The demo race's drive round the meadow and past the barn, then the game closes.
const std::string kDrive = test::DemoRaceDrive() + "2900 close\n";

// The start: pictures as the countdown ends and two seconds into the race.
const std::string kStartPictures =
    test::OffAtTheRelease("455 keydown F8\n456 keyup F8\n600 keydown F8\n601 keyup F8\n"
                          "610 close\n");

// The race's part of a trace line: "lap L place P of N distance D".
struct Standing {
    int lap = 0, place = 0, cars = 0;
    double distance = 0;
};

Standing StandingOf(const Trace& t) {
    Standing s;
    const size_t at = t.text.find(" lap ");
    if (at != std::string::npos)
        std::sscanf(t.text.c_str() + at, " lap %d place %d of %d distance %lf", &s.lap, &s.place, &s.cars, &s.distance);
    return s;
}

class Race : public ::testing::Test {
protected:
    std::string Play(const std::string& name, const std::string& script) {
        m_game = m_root.path() / name;
        test::CopyGameTo(m_game);
        test::WriteWholeFile(m_game / "input.txt", script);
        test::WriteWholeFile(m_game / "qv.cfg", test::ReadWholeFile(m_game / "qv.cfg") + "PlayerTrace 1\n");
        const test::ProgramRun run = test::RunScripted(m_game, m_root.path());
        EXPECT_TRUE(test::Finished(run));
        return test::ConsoleLog(m_game);
    }
    test::TempDir m_root;
    fs::path m_game;
};

TEST_F(Race, TheOpponentsRaceThePlayerAndThePlaceIsTraced) {
    const std::string log = Play("race", kDrive);
    // No profile chose a difficulty: the race is hard, five opponents.
    for (const char* added : {"exiting RuchMgr.DodajCar 0", "exiting RuchMgr.DodajCar 4"})
        EXPECT_NE(log.find(added), std::string::npos) << added;
    EXPECT_EQ(log.find("RuchMgr.DodajCar 5"), std::string::npos);

    const std::vector<Trace> traces = Traces(log);
    ASSERT_GT(traces.size(), 40u) << log;
    // Once the race runs the player's lap is the first of six machines'. The player starts behind
    // them all, and on the fixed clock this drive on hard stays sixth to the end.
    for (const Trace& t : traces) {
        if (t.frame < 460) continue;
        const Standing s = StandingOf(t);
        EXPECT_EQ(s.lap, 1) << t.text;
        EXPECT_EQ(s.cars, 6) << t.text;
        EXPECT_EQ(s.place, 6) << t.text;
    }
}

// What a player sees of the race: at every trace the place and how far the leader has come, then
// the result line.
std::vector<std::string> PlacesAndResult(const std::string& log) {
    std::vector<std::string> out;
    for (const Trace& t : Traces(log))
        out.push_back(std::to_string(t.frame) + ": place " + std::to_string(StandingOf(t).place));
    for (const std::string& line : test::LinesOf(log))
        if (line.starts_with("Race frame ") || line.starts_with("Result: ")) out.push_back(line);
    return out;
}

// Pictures and a look back do not change the race: the opponents draw their speeds and choices
// from random numbers of their own, which the rear view (no nodding chase camera, whose nod draws
// random numbers) and the pictures leave alone.
TEST_F(Race, PicturesAndALookBackLeaveThePlacesAndTheResultAsTheyWere) {
    const std::string plain = Play("plain", kDrive);
    const std::string looking =
        Play("looking", kDrive + "700 keydown F8\n701 keyup F8\n900 keydown B\n1020 keyup B\n"
                                 "1500 keydown F8\n1501 keyup F8\n1700 keydown B\n1760 keyup B\n");
    ASSERT_TRUE(fs::exists(m_game / "qv_screen0001.bmp"));
    const std::vector<std::string> expected = PlacesAndResult(plain);
    ASSERT_GT(expected.size(), 40u);
    EXPECT_EQ(PlacesAndResult(looking), expected);
}

TEST_F(Race, TheStartIsPicturedWithTheOpponentsOnTheRoadAhead) {
    const std::string log = Play("start", kStartPictures);
    EXPECT_NE(log.find("exiting RuchMgr.DodajCar 4"), std::string::npos);
    for (const char* shot : {"qv_screen0000.bmp", "qv_screen0001.bmp"}) {
        ASSERT_TRUE(fs::exists(m_game / shot)) << shot;
        EXPECT_EQ(fs::file_size(m_game / shot), test::kScreenshotBytes) << shot;
    }
}

}  // namespace
