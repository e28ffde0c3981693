// The opponents' records, each on a machine of the test's tractor type that nothing steps: how
// many start and where, the combine's slot, lap times, laps, the race position and the overtakes it
// gives, the target speeds and the engine force and brake.
#include "vehicles/RuchMgr.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/FaultTable.h"
#include "platform/os/Random.h"
#include "support/TestRoads.h"
#include "vehicles/CPlayer.h"
#include "vehicles/Physics.h"
#include "vehicles/PhysicsFixture.h"
#include "vehicles/PlayerFixture.h"
#include "vehicles/RaceStanding.h"
#include "vehicles/VehiclesHooks.h"
#include "world/BezierMgr.h"
#include "world/CRoutesMgr.h"
#include "world/PathFiles.h"

namespace {

constexpr float kStep = 1.0f / 60;

// A straight path "trasa" of the given length along +z from the origin, in two nodes.
std::string StraightPath(double length) {
    char text[512];
    std::snprintf(text, sizeof text,
                  "bezier_node trasa\nnr 1\npos 0 0 0\nksztalt1 0 0 %g\nksztalt2 0 0 %g\nnext_in_path_nr 2\n"
                  "bezier_node trasa_koniec\nnr 2\npos 0 0 %g\nksztalt1 0 0 %g\nksztalt2 0 0 %g\nnext_in_path_nr -1\n",
                  length / 3, 2 * length / 3, length, length, length);
    return text;
}

// The grain route's combine's path beside it, 60 long, and what its nodes' lines add.
std::string CombinePath(const std::string& first = "", const std::string& second = "") {
    return "bezier_node kombajn\nnr 31\npos 10 0 0\nksztalt1 10 0 20\nksztalt2 10 0 40\nnext_in_path_nr 32\n" + first +
           "bezier_node kombajn_koniec\nnr 32\npos 10 0 60\nnext_in_path_nr -1\n" + second;
}

class RuchMgrTest : public test::PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        // The opponents' machines and the grain route's combine: a car is made with its machine
        // or not at all.
        InitPhysics({{"tractor.txt", test::kTractorType},
                     {"combine.txt", "Vehicle Test Combine\nprefab prefabs\\pojazdy\\kombajn101\\kombajn101_nocenter.x\n"}});
        WriteFile("prefabs\\pojazdy\\kombajn101\\kombajn101_nocenter.x", ReadFile(test::kTractorModel));
        g_BezierMgr.ReadPaths(StraightPath(200) + CombinePath());
        m_route.Reset();
        std::snprintf(m_route.m_szStartPath, sizeof m_route.m_szStartPath, "trasa");
        g_RoutesMgr.m_pCurrentRoute = &m_route;
        g_Player.m_Progress.Start("trasa", 0);
        g_RuchMgr.m_fStep = kStep;
        plat::SeedRandom(7);
    }
    void TearDown() override {
        g_RuchMgr.RemoveAllCars();
        PhysicsTest::TearDown();
    }
    static void SetDifficulty(int level) {
        static int s_level;
        s_level = level;
        g_VehiclesHooks.profileDifficulty = [] { return s_level; };
    }
    static int ActiveOfType(int32_t type) {
        int n = 0;
        for (const RuchCar& c : g_RuchMgr.m_Cars) n += c.m_bActive && c.m_iType == type;
        return n;
    }
    RouteRecord m_route;
};

TEST_F(RuchMgrTest, TheDifficultySetsHowManyOpponentsStartAndTheyStand24Apart) {
    m_route.m_bWithOpponents = 1;
    g_Player.m_Progress.SetDownAt(10);
    struct Case {
        int difficulty, opponents;
    } cases[] = {{0, 3}, {1, 4}, {2, 5}, {-1, 5}, {3, 5}, {-100, 5}};
    for (const Case& c : cases) {
        test::ResetGlobal(g_RuchMgr);
        SetDifficulty(c.difficulty);
        g_RuchMgr.Start();
        EXPECT_EQ(ActiveOfType(RuchCar::kOpponent), c.opponents) << c.difficulty;
        for (int i = 0; i < c.opponents; ++i) {
            const RuchCar& car = g_RuchMgr.m_Cars[i];
            EXPECT_DOUBLE_EQ(car.m_dDistance, 11.0 + 24.0 * (i + 1)) << c.difficulty << " " << i;
            EXPECT_EQ(car.m_bLastCar, i == c.opponents - 1) << i;
            EXPECT_DOUBLE_EQ(car.m_dPlaceOffset, i % 2 ? -2.0 : 2.0);
            EXPECT_DOUBLE_EQ(car.m_dDriveOffset, i % 2 ? -1.0 : 2.5);
            EXPECT_STREQ(car.m_szPath, "trasa");
            EXPECT_DOUBLE_EQ(car.m_dPathLength, 200.0);
        }
        EXPECT_TRUE(g_RuchMgr.m_bStarted);
    }
}

TEST_F(RuchMgrTest, OnAGrainRaceTheCombineTakesTheFirstOpponentsSlot) {
    m_route.m_bWithOpponents = 1;
    m_route.m_bGrain = 1;
    SetDifficulty(1);
    g_RuchMgr.Start();
    EXPECT_EQ(g_RuchMgr.m_Cars[0].m_iType, RuchCar::kCombine);
    EXPECT_STREQ(g_RuchMgr.m_Cars[0].m_szPath, "Kombajn");
    EXPECT_DOUBLE_EQ(g_RuchMgr.m_Cars[0].m_dDistance, 0.0);
    EXPECT_EQ(ActiveOfType(RuchCar::kOpponent), 3);
}

// A computer's machine is made whole or not at all. An opponent whose model or wheel cannot be
// loaded is left out of the race, said once for all of them; the grain route's combine, without
// which its task cannot be done, refuses the level.
TEST_F(RuchMgrTest, ACarWhoseMachineCannotBeMadeIsLeftOutOrRefusesTheLevel) {
    const struct {
        const char* removed;
        bool grain;
        // Said once in the log and the error report.
        std::string said;
        int opponents;
        bool playable;
    } cases[] = {
        {test::kTractorModel, false,
         "ERROR: an opponent's machine cannot be made from its model prefabs\\t\\tractor.x: the file cannot be read: "
         "No such file or directory; the race runs without the opponents it would carry",
         0, true},
        {"prefabs\\t\\wheel.x", false,
         "ERROR: an opponent's machine cannot be made from its wheel prefabs\\t\\wheel.x: the file cannot be read: "
         "No such file or directory; the race runs without the opponents it would carry",
         0, true},
        {"prefabs\\pojazdy\\kombajn101\\kombajn101_nocenter.x", true,
         "The level worlds\\meadow.w cannot be played: the route's combine cannot be made from its model "
         "prefabs\\pojazdy\\kombajn101\\kombajn101_nocenter.x: the file cannot be read: No such file or directory",
         0, false},
    };
    SetDifficulty(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.removed);
        g_RuchMgr.RemoveAllCars();
        test::ResetGlobal(g_RuchMgr);
        // A new world: the models and the faults said in the last are forgotten.
        g_Physics.OnExitWorld();
        g_WorldFaults.Clear();
        g_MeshMgr.ReleaseAll();
        const std::string model = ReadFile(c.removed);
        std::filesystem::remove(Path(c.removed));
        std::filesystem::remove(Path("!error.txt"));
        const size_t before = ConsoleLog().size();
        // The grain route has the combine and no opponents.
        m_route.m_bGrain = c.grain;
        m_route.m_bWithOpponents = !c.grain;
        std::snprintf(g_Engine.m_szStartingWorld, sizeof g_Engine.m_szStartingWorld, "worlds\\meadow.w");
        g_Engine.m_bWorldRunning = 1;

        g_RuchMgr.Start();
        // The frame's end, where the application ends a refused level.
        g_Engine.EndRefusedLevel();
        EXPECT_EQ(ActiveOfType(RuchCar::kOpponent), c.opponents);
        EXPECT_EQ(ActiveOfType(RuchCar::kCombine), 0);
        for (const RuchCar& car : g_RuchMgr.m_Cars) EXPECT_TRUE(!car.m_bActive || car.m_pObject);
        EXPECT_EQ(g_Engine.m_bWorldRunning != 0, c.playable);
        int logged = 0, reported = 0;
        for (const std::string& line : test::LinesOf(ConsoleLog().substr(before))) logged += line == c.said;
        for (const std::string& line : ReadLines("!error.txt")) reported += line == c.said;
        EXPECT_EQ(logged, 1) << ConsoleLog().substr(before);
        EXPECT_EQ(reported, 1);
        WriteFile(c.removed, model);
    }
}

// The grain route's combine drives a path of its own: without one it can drive, the task cannot be
// done and the level is refused, naming the path file and the node.
TEST_F(RuchMgrTest, AGrainRouteWhoseCombineCannotDriveItsPathIsRefused) {
    const std::string level = "The level worlds\\meadow.w cannot be played: the route's combine cannot drive its path "
                              "Kombajn: worlds\\meadow.bzr";
    const struct {
        std::string paths;
        std::string said;
    } cases[] = {
        {"", level + ": it holds no path Kombajn"},
        {CombinePath("next_in_path_nr -1\n"), level + " line 13: node kombajn is its path's only node: the path runs nowhere"},
        {CombinePath("", "pos 10 0 1e30\n"),
         level + " line 19: node kombajn_koniec, which node kombajn runs on to, is left out: a point of it lies outside the "
                 "world"},
    };
    m_route.m_bGrain = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        test::ResetGlobal(g_RuchMgr);
        g_BezierMgr.Release();
        g_BezierMgr.ReadPaths(StraightPath(200) + c.paths);
        std::snprintf(g_Engine.m_szStartingWorld, sizeof g_Engine.m_szStartingWorld, "worlds\\meadow.w");
        g_Engine.m_bWorldRunning = 1;
        const size_t before = ConsoleLog().size();
        g_RuchMgr.Start();
        g_Engine.EndRefusedLevel();
        EXPECT_EQ(ActiveOfType(RuchCar::kCombine), 0);
        EXPECT_FALSE(g_Engine.m_bWorldRunning);
        EXPECT_FALSE(g_RuchMgr.m_bStarted);
        int logged = 0;
        for (const std::string& line : test::LinesOf(ConsoleLog().substr(before))) logged += line == c.said;
        EXPECT_EQ(logged, 1) << ConsoleLog().substr(before);
    }
}

TEST_F(RuchMgrTest, NoPathNoMachinesAndTheStartIsTriedAgain) {
    m_route.m_bWithOpponents = 1;
    std::snprintf(m_route.m_szStartPath, sizeof m_route.m_szStartPath, "nowhere");
    g_RuchMgr.Start();
    EXPECT_FALSE(g_RuchMgr.m_bHasRun);
    EXPECT_EQ(ActiveOfType(RuchCar::kOpponent), 0);
}

// The route's path names may be as long as the route's own fields: the car follows the whole name.
TEST_F(RuchMgrTest, ALongPathNameIsKeptWhole) {
    const std::string name(120, 'p');
    g_Player.m_Progress.Start(name.c_str(), 0);
    g_RuchMgr.DodajCar(3, 5.0, 1, RuchCar::kOpponent, 0);
    EXPECT_EQ(std::string(g_RuchMgr.m_Cars[3].m_szPath), name);
    g_RuchMgr.DodajCar(RuchMgr::kCars, 5.0, 1, RuchCar::kOpponent, 0);
    EXPECT_EQ(ActiveOfType(RuchCar::kOpponent), 1);
}

// The player goes back on the course where its progress stands, or 2 back for every spot a machine
// takes (closer than 6): never further along the road than it had come, and never within 6 of a
// machine; on a closed road the search goes on back over the start line, onto the lap before. With
// every spot back to the road's start taken it never waits: it goes beside the road, 4, 8, 12 or 16
// to its right or else its left, where its progress stands or back from there, and with no room at
// any of those, at the roomiest.
TEST_F(RuchMgrTest, ThePlayersPutBackSpotIsTheFirstFreeOneBackAlongTheRoadOrBesideIt) {
    // The square's nodes numbered apart from the straight road's.
    std::vector<test::PathNode> square = test::Square();
    for (test::PathNode& n : square) {
        n.nr += 10;
        n.next += 10;
    }
    g_BezierMgr.Release();
    g_BezierMgr.ReadPaths(StraightPath(200) + test::PathText(square));
    struct Case {
        const char* what;
        const char* road;
        double progress;
        std::vector<DV> machines;
        double along;
        float beside;
    };
    // Machines every 5 down to the start but for a gap at 25: the spots either side of it have 4.
    // The road runs along z, its right towards x.
    std::vector<DV> queue;
    for (int z = 50; z >= 0; z -= 5)
        if (z != 25) queue.push_back(DV{0, 0, static_cast<float>(z)});
    auto queueAnd = [&](std::vector<DV> more) {
        more.insert(more.begin(), queue.begin(), queue.end());
        return more;
    };
    const Case cases[] = {
        {"free", "trasa", 50, {}, 50, 0},
        {"two machines take 50 down to 46", "trasa", 50, {{1, 0, 50.5f}, {1, 0, 52}}, 44, 0},
        {"a queue of machines down to the start", "trasa", 50, queue, 50, 8},
        {"near the start, machines either side", "trasa", 4, {{0, 0, 2}, {0, 0, 6}}, 4, 8},
        {"the queue and one on its right", "trasa", 50, queueAnd({{8, 0, 50}}), 50, -8},
        {"the queue and one either side", "trasa", 50, queueAnd({{6, 0, 50}, {-6, 0, 50}}), 50, 12},
        {"the queue and more either side", "trasa", 50, queueAnd({{8, 0, 50}, {-8, 0, 50}, {12, 0, 50}, {-12, 0, 50}, {16, 0, 50}, {-17, 0, 50}}), 44, 8},
        {"no room anywhere near the start", "trasa", 2,
         {{0, 0, 1}, {4, 0, 1}, {-4, 0, 1}, {8, 0, 1}, {-8, 0, 1}, {12, 0, 1}, {-12, 0, 1}, {16, 0, 1}, {-16, 0, -3}}, 2, -16},
        {"on a circuit, on over its start line", "loop", 2, {{0, 0, 0.5f}, {1, 0, 2}}, -8, 0},
    };
    for (const Case& c : cases) {
        for (RuchCar& car : g_RuchMgr.m_Cars) car.m_bActive = 0;
        for (size_t i = 0; i < c.machines.size(); ++i) {
            g_RuchMgr.m_Cars[i].m_bActive = 1;
            g_RuchMgr.m_Cars[i].m_vPosition = c.machines[i];
        }
        RouteProgress progress;
        progress.Start(c.road, c.progress);
        const RuchMgr::SpawnSpot spot = g_RuchMgr.FindSpawnPoint(progress, RuchMgr::MachineBox{});
        EXPECT_NEAR(spot.along, c.along, 1e-6) << c.what;
        EXPECT_EQ(spot.beside, c.beside) << c.what;
    }
    for (RuchCar& c : g_RuchMgr.m_Cars) c.m_bActive = 0;
}

TEST_F(RuchMgrTest, LapTimesReadAsMinutesSecondsAndHundredthsWithinTheirFields) {
    struct Case {
        float seconds;
        const char* text;
    } cases[] = {{83.456f, "01:23.45"}, {5.5f, "00:05.50"},     {59.999f, "00:59.99"},   {600.0f, "10:00.00"},
                 {0.0f, "00:00.00"},    {-12.0f, "00:00.00"},   {1e9f, "999:59.99"},     {59999.0f, "999:59.00"},
                 {3600.25f, "60:00.25"}, {119.996f, "01:59.99"}};
    for (const Case& c : cases) {
        char text[16];
        FormatLapTimeString(c.seconds, text);
        EXPECT_STREQ(text, c.text) << c.seconds;
    }
    char minutes[4], seconds[4], hundredths[4];
    FormatLapTime(1e9f, minutes, seconds, hundredths);
    EXPECT_STREQ(minutes, "999");
    EXPECT_STREQ(seconds, ":59");
    EXPECT_STREQ(hundredths, ".99");
}

// Each frame on which the racing player's place gets better is one overtake for the profile:
// passing a machine counts, falling back does not, passing it again counts again. The place the last
// run left in the standing is no rival passed, before the start or at it.
TEST_F(RuchMgrTest, EveryPlaceThePlayerGainsInTheRaceIsOneOvertake) {
    static int s_overtakes;
    s_overtakes = 0;
    g_VehiclesHooks.countOvertake = [] { ++s_overtakes; };
    m_route.m_bWithOpponents = 1;
    // The last run ended fourth of four.
    for (int i : {0, 1, 2}) test::SetOpponent(i, 1, 150);
    g_RaceStanding.Start();
    g_RaceStanding.Update();
    ASSERT_EQ(g_RaceStanding.Place(), 4);
    g_RaceStanding.Reset();
    g_RuchMgr.m_Cars[2].m_bActive = 0;
    for (int i : {0, 1}) test::SetOpponent(i, 1, 60.0 * (i + 1));
    struct Frame {
        bool started;
        double distance;
        int overtakes;
    } frames[] = {
        {false, 100, 0}, {false, 100, 0},                 // waiting at the start: still place 4
        {true, 100, 0},                                   // the start: place 2
        {true, 130, 1},                                   // past the leader
        {true, 50, 1},  {true, 50, 1},                    // fallen back to 3
        {true, 70, 2},  {true, 130, 3}, {true, 140, 3},  // past both again, one at a time
    };
    for (const Frame& f : frames) {
        if (f.started) g_RaceStanding.Start();
        g_Player.m_Progress.SetDownAt(f.distance);
        g_RaceStanding.Update();
        g_Player.CountOvertakes();
        EXPECT_EQ(s_overtakes, f.overtakes) << f.started << " " << f.distance;
    }
}

// An opponent's laps follow the player's one rule: on a closed road a lap more as it crosses the
// start line forwards, one less back over it; on a road that does not close, a nearest point that
// jumps from the road's end to its start is no lap.
TEST_F(RuchMgrTest, AnOpponentsLapCountsAsItCrossesAClosedRoadsStartLine) {
    struct Step {
        DV at;
        int lap;
        double distance;
    };
    struct Case {
        const char* road;
        std::string paths;
        double start;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        // The square's last side runs back down x = 0 to its start.
        {"loop", test::PathText(test::Square()), 380,
         {{{0, 0, 5}, 1, 395}, {{3, 0, 0}, 2, 3}, {{60, 0, 0}, 2, 60}, {{0, 0, 2}, 1, 398}}},
        {"trasa", StraightPath(200), 190, {{{0, 0, 197}, 1, 197}, {{0, 0, 1}, 1, 1}, {{0, 0, 196}, 1, 196}}},
    };
    for (const Case& c : cases) {
        g_BezierMgr.Release();
        g_BezierMgr.ReadPaths(c.paths);
        g_Player.m_Progress.Start(c.road, 0);
        g_RuchMgr.DodajCar(0, c.start, 1, RuchCar::kOpponent, 0);
        RuchCar& car = g_RuchMgr.m_Cars[0];
        car.m_vLastSample = DV{500, 0, 500};
        for (const Step& s : c.steps) {
            car.m_vPosition = s.at;
            car.m_fSampleTimer = 0;
            g_RuchMgr.TrackPath(car);
            EXPECT_EQ(car.m_iLap, s.lap) << c.road << " " << s.distance;
            EXPECT_NEAR(car.m_dDistance, s.distance, 1.5) << c.road;
        }
    }
}

// Where its path comes near itself (a hairpin's legs 8 apart, a loop of radius 14 that crosses its
// own road, a figure of eight crossing at 60 degrees), an opponent is followed along the stretch it
// drives, however near the other stretch runs: driven along its path on its lanes (2.5 to one side,
// 1 to the other, and on the hairpin 3.5 towards the other leg, nearer it than its own), its place
// on the path keeps to where it is, a sample every 6 m, and its place in the race never falls.
TEST_F(RuchMgrTest, AnOpponentIsFollowedAlongTheStretchItDrivesWhereItsPathComesNearItself) {
    struct Case {
        const char* road;
        float beside;
    };
    const Case cases[] = {{"szpilka8", 2.5f}, {"szpilka8", -1.0f}, {"szpilka8", 3.5f}, {"petla14", 2.5f},
                          {"petla14", -1.0f}, {"osemka60", 2.5f}, {"osemka60", -1.0f}};
    // The sample every 6 m: 0.3 s at 20 m/s.
    constexpr double kSample = 6, kKeptWithin = 2;
    int number = 1000;
    std::string paths;
    for (const test::ShapedRoad& road : test::ShapedRoads()) {
        paths += test::PathText(test::RoadOfPieces(road.name, number, road.pieces));
        number += 100;
    }
    g_BezierMgr.Release();
    g_BezierMgr.ReadPaths(paths);
    for (const Case& c : cases) {
        g_RuchMgr.RemoveAllCars();
        std::snprintf(m_route.m_szStartPath, sizeof m_route.m_szStartPath, "%s", c.road);
        g_Player.m_Progress.Start(c.road, 0);
        g_RuchMgr.DodajCar(0, 0, 1, RuchCar::kOpponent, 0);
        RuchCar& car = g_RuchMgr.m_Cars[0];
        const double length = g_Player.m_Progress.Length();
        double along = RaceStanding::AlongOf(car);
        for (double s = kSample; s < length; s += kSample) {
            DV point;
            g_Player.m_Progress.Beside(s, c.beside, &point, nullptr);
            car.m_vPosition = point;
            car.m_fSampleTimer = 0;
            g_RuchMgr.TrackPath(car);
            EXPECT_NEAR(car.m_dDistance, s, kKeptWithin) << c.road << " " << c.beside;
            EXPECT_GE(RaceStanding::AlongOf(car), along) << c.road << " " << c.beside << " at " << s;
            along = RaceStanding::AlongOf(car);
        }
    }
}

TEST_F(RuchMgrTest, AnOpponentsDriveDoublesBelowSpeed5AndBrakesBeyondItsTarget) {
    struct Case {
        float target, speed;
        bool started;
        float force, brake;
    } cases[] = {
        {12.0f, 8.0f, true, 4 * 280.0f, 0.0f},       {12.0f, 2.0f, true, 2 * 8 * 280.0f, 0.0f},
        {30.0f, 6.0f, true, 8 * 280.0f, 0.0f},       {12.0f, 4.99f, true, 2 * 7.01f * 280.0f, 0.0f},
        {6.0f, 10.0f, true, 0.0f, 4 * 90.0f * kStep}, {12.0f, 0.0f, false, 0.0f, 0.0f},
        {0.0f, 9.0f, false, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        const RuchMgr::Drive d = RuchMgr::OpponentDrive(c.target, c.speed, c.started);
        EXPECT_NEAR(d.force, c.force, 0.01f) << c.target << " " << c.speed;
        EXPECT_NEAR(d.brake, c.brake, 1e-5f) << c.target << " " << c.speed;
    }
}

TEST_F(RuchMgrTest, TheCombinePushesHardFromStandstillAndHoldsAtTargetZero) {
    struct Case {
        float target, speed;
        bool started;
        float force, brake;
    } cases[] = {
        {8.0f, 6.0f, true, 2 * 80.0f, 0.0f},          {8.0f, 2.0f, true, 6 * 3.6f * 80.0f, 0.0f},
        {8.0f, 0.5f, true, 7.5f * 3.6f * 2 * 80.0f, 0.0f}, {8.0f, 10.0f, true, 0.0f, 2 * 90.0f * kStep},
        {0.0f, 3.0f, true, 0.0f, 800.0f},              {0.0f, 0.0f, false, 0.0f, 800.0f},
        {8.0f, 0.0f, false, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        const RuchMgr::Drive d = RuchMgr::CombineDrive(c.target, c.speed, c.started);
        EXPECT_NEAR(d.force, c.force, 0.01f) << c.target << " " << c.speed;
        EXPECT_NEAR(d.brake, c.brake, 1e-5f) << c.target << " " << c.speed;
    }
}

// The same seed draws the same random part; what differs is the catch-up for a gap to the player.
TEST_F(RuchMgrTest, AnOpponentsTargetSpeedCatchesUpBehindAndWaitsFarAhead) {
    g_RuchMgr.DodajCar(0, 0.0, 1, RuchCar::kOpponent, 0);
    RuchCar& car = g_RuchMgr.m_Cars[0];
    SetDifficulty(1);
    const auto target = [&](bool playerAhead, double gap, uint32_t seed) {
        car.m_fLimitTimer = -1;
        car.m_bPlayerAhead = playerAhead;
        car.m_dPathToPlayer = gap;
        car.m_fBendTimer = 1;  // the last bend test stands: no bend
        plat::SeedRandom(seed);
        EXPECT_TRUE(g_RuchMgr.OpponentTargetSpeed(car));
        EXPECT_FLOAT_EQ(car.m_fLimitTimer, 6.0f);
        return car.m_dTargetSpeed;
    };
    struct Case {
        bool ahead;
        double gap;
        double extra;  // the catch-up without the 1-in-5 bonus of 3
        bool mayBonus;
    } cases[] = {{true, 5, 0, false},    {true, 11, 1, false},  {true, 25, 2, true},  {true, 61, 4, true},
                 {true, 101, 6, true},   {false, 50, 0, false}, {false, 81, -1, false}, {false, 121, -2, false}};
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        const double base = target(false, 0, seed);
        EXPECT_GE(base, 11.0 - 2.0 - 0.5 + 1.5 - 2.0) << seed;
        EXPECT_LT(base, 11.0 + 3.0 + 1.0 + 1.5 - 2.0) << seed;
        for (const Case& c : cases) {
            const double extra = target(c.ahead, c.gap, seed) - base;
            const bool plain = std::abs(extra - c.extra) < 1e-4, bonus = c.mayBonus && std::abs(extra - c.extra - 3) < 1e-4;
            EXPECT_TRUE(plain || bonus) << seed << " gap " << c.gap << " extra " << extra;
        }
    }
    // On a lap race nobody waits; a finished car rolls out.
    m_route.m_bLaps = 1;
    EXPECT_NEAR(target(false, 121, 3) - target(false, 0, 3), 0.0, 1e-4);
    car.m_bFinished = 1;
    EXPECT_DOUBLE_EQ(target(true, 200, 3), 0.1);
}

// The opponents' speed rules follow the race's one order, laps included: on a circuit of 400 an
// opponent a lap behind but farther on the road is behind the player and pushes to catch up, one a
// lap ahead but less far on the road is ahead (and on a lap race does not wait), as on one lap.
TEST_F(RuchMgrTest, AnOpponentCatchesUpByTheRacesOrderOverACircuitsStartLine) {
    g_BezierMgr.Release();
    g_BezierMgr.ReadPaths(test::PathText(test::Square()));
    std::snprintf(m_route.m_szStartPath, sizeof m_route.m_szStartPath, "loop");
    m_route.m_bLaps = 1;
    g_Player.m_Progress.Start("loop", 0);
    ASSERT_TRUE(g_Player.m_Progress.Closed());
    SetDifficulty(1);
    g_RuchMgr.DodajCar(0, 0.0, 1, RuchCar::kOpponent, 0);
    RuchCar& car = g_RuchMgr.m_Cars[0];
    // The car's target with the player that far along the race and the car on its lap and road.
    const auto target = [&](double player, int lap, double distance, uint32_t seed) {
        g_Player.m_Progress.SetDownAt(player);
        car.m_iLap = lap;
        car.m_dDistance = distance;
        g_RuchMgr.PlaceStep(car);
        car.m_fLimitTimer = -1;
        car.m_fBendTimer = 1;  // the last bend test stands: no bend
        plat::SeedRandom(seed);
        g_RuchMgr.OpponentTargetSpeed(car);
        return car.m_dTargetSpeed;
    };
    struct Case {
        const char* what;
        double player;
        int lap;
        double distance;
        // The catch-up for 110 behind without the 1-in-5 bonus of 3, or none.
        double extra;
    } cases[] = {
        {"a lap behind, 110 behind over the line", 450, 1, 340, 6},
        {"a lap ahead, 110 ahead over the line", 340, 2, 50, 0},
        {"on the player's lap, 110 behind", 300, 1, 190, 6},
    };
    for (uint32_t seed : {1u, 2u, 3u}) {
        const double level = target(200, 1, 200, seed);
        for (const Case& c : cases) {
            const double extra = target(c.player, c.lap, c.distance, seed) - level;
            const bool plain = std::abs(extra - c.extra) < 1e-4, bonus = c.extra > 0 && std::abs(extra - c.extra - 3) < 1e-4;
            EXPECT_TRUE(plain || bonus) << c.what << ", seed " << seed << ": extra " << extra;
        }
    }
}

TEST_F(RuchMgrTest, TheHardestDifficultyDrivesFasterByOneAndAHalfPerLevel) {
    g_RuchMgr.DodajCar(0, 0.0, 1, RuchCar::kOpponent, 0);
    RuchCar& car = g_RuchMgr.m_Cars[0];
    double speeds[3];
    for (int level : {0, 1, 2}) {
        SetDifficulty(level);
        car.m_fLimitTimer = -1;
        car.m_fBendTimer = 1;
        plat::SeedRandom(11);
        g_RuchMgr.OpponentTargetSpeed(car);
        speeds[level] = car.m_dTargetSpeed;
    }
    EXPECT_NEAR(speeds[1] - speeds[0], 1.5, 1e-4);
    EXPECT_NEAR(speeds[2] - speeds[1], 1.5, 1e-4);
    // A profile with no difficulty chosen races as hard.
    SetDifficulty(-1);
    car.m_fLimitTimer = -1;
    plat::SeedRandom(11);
    g_RuchMgr.OpponentTargetSpeed(car);
    EXPECT_DOUBLE_EQ(car.m_dTargetSpeed, speeds[2]);
}

TEST_F(RuchMgrTest, ASharpBendAheadIsFoundOnACurvedPathAndCutsTheTarget) {
    g_BezierMgr.Release();
    // Straight for 30, then a right angle.
    g_BezierMgr.ReadPaths(
        "bezier_node trasa\nnr 1\npos 0 0 0\nksztalt1 0 0 10\nksztalt2 0 0 20\nnext_in_path_nr 2\n"
        "bezier_node zakret\nnr 2\npos 0 0 30\nksztalt1 0 0 31\nksztalt2 1 0 32\nnext_in_path_nr 3\n"
        "bezier_node bok\nnr 3\npos 2 0 32\nksztalt1 20 0 32\nksztalt2 40 0 32\nnext_in_path_nr 4\n"
        "bezier_node koniec\nnr 4\npos 60 0 32\nksztalt1 60 0 32\nksztalt2 60 0 32\nnext_in_path_nr -1\n");
    g_RuchMgr.DodajCar(0, 0.0, 1, RuchCar::kOpponent, 0);
    RuchCar& car = g_RuchMgr.m_Cars[0];
    car.m_dTargetSpeed = 25;
    car.m_dDistance = 2;
    car.m_fBendTimer = 0;
    EXPECT_FALSE(g_RuchMgr.IsSharpBendAhead(car));
    car.m_dDistance = 20;
    // The last answer stands until the re-check timer runs out.
    EXPECT_FALSE(g_RuchMgr.IsSharpBendAhead(car));
    car.m_fBendTimer = 0;
    car.m_fLimitTimer = 10;
    car.m_dSpeed = 20;
    g_RuchMgr.OpponentTargetSpeed(car);
    EXPECT_TRUE(car.m_bSharpBend);
    EXPECT_DOUBLE_EQ(car.m_dTargetSpeed, 18.0);
    EXPECT_FLOAT_EQ(car.m_fLimitTimer, 2.0f);
}

}  // namespace
