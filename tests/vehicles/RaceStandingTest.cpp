// The race's standing without a physics world: the order of the player and the opponents by how far
// along the race each has come, the place kept from the finish on, what the others ask of it, and
// the run's phase as the player sees it go.
#include "vehicles/RaceStanding.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "core/EConsole.h"
#include "support/TestRoads.h"
#include "vehicles/PlayerCommands.h"
#include "vehicles/PlayerFixture.h"
#include "vehicles/VehiclesHooks.h"
#include "world/BezierMgr.h"
#include "world/CRoutesMgr.h"
#include "world/EEngine.h"

namespace test {
namespace {

class RaceStandingTest : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        m_route.m_bWithOpponents = 1;
        g_RoutesMgr.m_pCurrentRoute = &m_route;
        g_RaceStanding.Start();
    }
    void TearDown() override {
        g_RoutesMgr.m_pCurrentRoute = nullptr;
        PlayerFixture::TearDown();
    }
    // The player that far along the road, second behind one opponent at 150.
    static void SecondBehindOne(double player) {
        g_Player.m_Progress.SetDownAt(player);
        SetOpponent(0, 1, 150);
        g_RaceStanding.Update();
        ASSERT_EQ(g_RaceStanding.Place(), 2);
    }
    RouteRecord m_route{};
};

// The player is placed after the opponents strictly further along the race, laps before this one
// and the distance on the road, so one level with it is behind; the combine is no rival. On a
// circuit of 240 the player is on its second lap, 50 past the start line.
TEST_F(RaceStandingTest, TheOrderCountsOpponentsStrictlyAheadAlongTheRaceSoATieGoesToThePlayer) {
    g_BezierMgr.ReadPaths(kTestRoads);
    g_Player.m_Progress.Start("okrag", 0);
    ASSERT_TRUE(g_Player.m_Progress.Closed());
    g_Player.m_Progress.SetDownAt(g_Player.m_Progress.Length() + 50);
    struct Opponent {
        const char* what;
        int lap;
        double distance;
        bool ahead;
    };
    const Opponent opponents[] = {
        {"level with the player", 2, 50, false},
        {"just ahead", 2, 50.5, true},
        {"a lap behind, farther on the road", 1, 150, false},
        {"a lap behind, just short of the line", 1, 239, false},
        {"a lap ahead, less far on the road", 3, 10, true},
        {"on the player's lap, just past the line", 2, 1, false},
    };
    int ahead = 0;
    for (const Opponent& o : opponents) {
        ResetGlobal(g_RuchMgr);
        SetOpponent(0, o.lap, o.distance);
        g_RaceStanding.Update();
        EXPECT_EQ(g_RaceStanding.Place(), o.ahead ? 2 : 1) << o.what;
        ahead += o.ahead ? 1 : 0;
    }
    ResetGlobal(g_RuchMgr);
    for (int i = 0; i < 6; ++i) SetOpponent(i, opponents[i].lap, opponents[i].distance);
    RuchCar& combine = g_RuchMgr.m_Cars[6];
    combine.m_bActive = 1;
    combine.m_iType = RuchCar::kCombine;
    combine.m_dDistance = 199;
    g_RaceStanding.Update();
    EXPECT_EQ(g_RaceStanding.Place(), 1 + ahead);
    EXPECT_EQ(g_RaceStanding.Machines(), 7);
    m_route.m_bWithOpponents = 0;
    g_RaceStanding.Update();
    EXPECT_EQ(g_RaceStanding.Place(), -1);
    EXPECT_EQ(g_RaceStanding.Machines(), -1);
}

// As the finish begins the place is the run's: the others passing the stopped machine through the
// closing orbit change nothing, and the result at the orbit's end shows, books and pays that place.
// A run lost has no place at all.
TEST_F(RaceStandingTest, ThePlaceTakenAsTheFinishBeginsIsTheRunsFromThenOn) {
    static struct {
        int place = -9, prize = -9;
    } s_booked;
    s_booked = {};
    g_VehiclesHooks.bookRaceResult = [](int, int place, float, int prize) {
        s_booked.place = place;
        s_booked.prize = prize;
        return prize;
    };
    m_route.m_iPrizes[0] = 1000;
    m_route.m_iPrizes[1] = 500;
    m_route.m_iPrizes[2] = 250;
    SecondBehindOne(100);
    g_Player.StartFadeOut();
    SetOpponent(1, 1, 120);
    SetOpponent(2, 1, 110);
    g_RaceStanding.Update();
    EXPECT_TRUE(g_RaceStanding.Over());
    EXPECT_EQ(g_RaceStanding.Place(), 2);
    // The closing orbit ends: the result.
    g_Player.m_fFade = 7.99f;
    g_Player.UpdateOutro();
    ASSERT_TRUE(g_Player.RunFinished());
    EXPECT_EQ(g_RaceStanding.ResultPlace(), 2);
    EXPECT_EQ(s_booked.place, 2);
    EXPECT_EQ(s_booked.prize, 500);

    // A new run's standing waits for its start, from the place the last left until it computes one.
    g_RaceStanding.Reset();
    EXPECT_FALSE(g_RaceStanding.Over());
    g_RaceStanding.Update();
    EXPECT_EQ(g_RaceStanding.Place(), 2);
    g_RaceStanding.Start();
    g_RaceStanding.Update();
    EXPECT_EQ(g_RaceStanding.Place(), 4);
    g_RaceStanding.Lose();
    EXPECT_TRUE(g_RaceStanding.Over());
    EXPECT_EQ(g_RaceStanding.ResultPlace(), -1);
}

// The developer's "koniec" finishes a race in first place whatever the order, and on a route
// without opponents leaves the place to the run's time; it asks the player to finish, writing no
// one's fields.
TEST_F(RaceStandingTest, TheDevelopersFinishWinsARaceAndLeavesATimedRouteToItsTime) {
    SecondBehindOne(10);
    command::Koniec(g_Console, "", 0);
    EXPECT_TRUE(g_Player.Fading());
    EXPECT_EQ(g_RaceStanding.Place(), 1);

    ResetGlobal(g_Player);
    ResetGlobal(g_RaceStanding);
    m_route.m_bWithOpponents = 0;
    m_route.m_fPlaceTimes[0] = m_route.m_fPlaceTimes[3] = m_route.m_fPlaceTimes[6] = 60;
    m_route.m_fPlaceTimes[1] = m_route.m_fPlaceTimes[4] = m_route.m_fPlaceTimes[7] = 80;
    m_route.m_fPlaceTimes[2] = m_route.m_fPlaceTimes[5] = m_route.m_fPlaceTimes[8] = 100;
    g_Player.m_fRunTime = 70;
    command::Koniec(g_Console, "", 0);
    EXPECT_EQ(g_RaceStanding.Place(), 2);
}

// What the player sees of a run as it goes, step by step: the clock running on the HUD, the
// screen fading to the finish, and the result page with what the profile books (a result, or a
// defeat). A run goes one way: it waits, counts down, races, and is then finished or lost. Whatever
// is asked after its end (a finish after a defeat, a defeat or a finish after the result) leaves
// what it showed and booked; the developer's finish during the countdown ends the run there, its
// clock never running; the level started again is a new run from its countdown.
class RunPhaseTest : public RaceStandingTest {
protected:
    void SetUp() override {
        RaceStandingTest::SetUp();
        s_booked = {};
        g_VehiclesHooks.bookRaceResult = [](int, int, float time, int prize) {
            ++s_booked.results;
            s_booked.time = time;
            return prize;
        };
        g_VehiclesHooks.bookDefeat = [] { ++s_booked.defeats; };
        g_Engine.m_fFrameTime = kFrameTime;
        g_Player.LoadResources();
    }
    void TearDown() override {
        g_Engine.m_fFrameTime = 0;
        RaceStandingTest::TearDown();
    }

    struct Seen {
        bool clockRuns;
        bool fading;
        bool resultPage;
        int results;
        int defeats;
    };
    struct Step {
        const char* what;
        void (*act)();
        float seconds;
        Seen seen;
    };
    // Each step's act, then its seconds of the player's frames; what the player sees then.
    static void Play(const char* run, std::initializer_list<Step> steps) {
        for (const Step& step : steps) {
            SCOPED_TRACE(std::string(run) + ": " + step.what);
            if (step.act) step.act();
            const float clock = g_Player.m_fRunTime;
            for (int frame = 0; frame < static_cast<int>(step.seconds / kFrameTime); ++frame) g_Player.Update();
            EXPECT_EQ(g_Player.m_fRunTime > clock, step.seen.clockRuns);
            EXPECT_EQ(g_Player.Fading(), step.seen.fading);
            EXPECT_EQ(g_Player.RunFinished(), step.seen.resultPage);
            EXPECT_EQ(s_booked.results, step.seen.results);
            EXPECT_EQ(s_booked.defeats, step.seen.defeats);
        }
    }
    static void Start() { g_Player.StartLevel(); }
    static void Finish() { g_Player.StartFadeOut(); }
    static void Lose() { g_Player.ShowDefeat(); }
    static void StartAgain() {
        g_Player.LoadResources();
        g_Player.StartLevel();
    }

    static struct Booked {
        int results = 0, defeats = 0;
        float time = -1;
    } s_booked;
};
RunPhaseTest::Booked RunPhaseTest::s_booked;

TEST_F(RunPhaseTest, ARunGoesOneWayAndKeepsItsEndWhateverIsAskedAfterIt) {
    Play("finished", {
        {"the level starts", Start, 1, {false, false, false, 0, 0}},
        {"the countdown ends and the race runs", nullptr, 5, {true, false, false, 0, 0}},
        {"the finish", Finish, 1, {false, true, false, 0, 0}},
        {"the fade and the orbit end", nullptr, 8, {false, false, true, 1, 0}},
        {"a defeat asked after the result", Lose, 1, {false, false, true, 1, 0}},
        {"a finish asked after the result", Finish, 9, {false, false, true, 1, 0}},
    });
    // The clock runs from the last light of the countdown to the finish.
    EXPECT_NEAR(s_booked.time, 2.0f, 0.2f);
    Play("started again", {
        {"the level starts again", StartAgain, 1, {false, false, false, 1, 0}},
        {"its countdown ends", nullptr, 3, {true, false, false, 1, 0}},
        {"it finishes", Finish, 9, {false, false, true, 2, 0}},
    });

    s_booked = {};
    Play("lost", {
        {"the level starts", StartAgain, 4, {true, false, false, 0, 0}},
        {"the run is lost", Lose, 1, {false, false, true, 0, 1}},
        {"a finish asked after the defeat", Finish, 9, {false, false, true, 0, 1}},
    });

    s_booked = {};
    Play("finished in the countdown", {
        {"the level starts", StartAgain, 1, {false, false, false, 0, 0}},
        {"the finish during the countdown", Finish, 9, {false, false, true, 1, 0}},
    });
    EXPECT_EQ(s_booked.time, 0.0f);
}

}  // namespace
}  // namespace test
