// The race's standing without a physics world: the order of the player and the opponents by how far
// along the race each has come, the place kept from the finish on, and what the others ask of it.
#include "vehicles/RaceStanding.h"

#include <gtest/gtest.h>

#include "core/EConsole.h"
#include "vehicles/PlayerFixture.h"
#include "vehicles/PlayerCommands.h"
#include "world/CRoutesMgr.h"

namespace test {
namespace {

class RaceStandingTest : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        m_route.m_bWithOpponents = 1;
        g_RoutesMgr.m_pCurrentRoute = &m_route;
        g_RuchMgr.m_bRaceStarted = 1;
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

// The player is placed after the opponents strictly further along the race (laps before this one
// and the distance on the road), so one level with it is behind; the combine is no rival.
TEST_F(RaceStandingTest, TheOrderCountsOpponentsStrictlyAheadAlongTheRaceSoATieGoesToThePlayer) {
    // A road of 200, not closed: every machine is on its first lap.
    g_Player.m_Progress.SetDownAt(50);
    struct Opponent {
        int lap;
        double distance;
    };
    // Level with the player, just ahead, a lap behind but farther on the road, a lap ahead.
    const Opponent opponents[] = {{1, 50.0}, {1, 50.5}, {0, 150.0}, {2, 10.0}};
    for (int i = 0; i < 4; ++i) SetOpponent(i, opponents[i].lap, opponents[i].distance);
    RuchCar& combine = g_RuchMgr.m_Cars[5];
    combine.m_bActive = 1;
    combine.m_iType = RuchCar::kCombine;
    combine.m_dDistance = 199;
    g_RaceStanding.Update();
    EXPECT_EQ(g_RaceStanding.Place(), 3);
    EXPECT_EQ(g_RaceStanding.Machines(), 5);
    m_route.m_bWithOpponents = 0;
    g_RaceStanding.Update();
    EXPECT_EQ(g_RaceStanding.Place(), -1);
    EXPECT_EQ(g_RaceStanding.Machines(), -1);
}

// As the finish begins the place is the run's: the others passing the stopped machine through the
// closing orbit change nothing, and the result shows, books and pays that place. A run lost has no
// place at all.
TEST_F(RaceStandingTest, ThePlaceTakenAsTheFinishBeginsIsTheRunsFromThenOn) {
    SecondBehindOne(100);
    g_Player.StartFadeOut();
    SetOpponent(1, 1, 120);
    SetOpponent(2, 1, 110);
    g_RaceStanding.Update();
    EXPECT_TRUE(g_RaceStanding.Over());
    EXPECT_EQ(g_RaceStanding.Place(), 2);
    EXPECT_EQ(g_RaceStanding.ResultPlace(), 2);
    EXPECT_EQ(g_Player.FinishPlace(), 2);

    // A new run's standing starts racing again, from the place the last left until it computes one.
    g_RaceStanding.Reset();
    EXPECT_FALSE(g_RaceStanding.Over());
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
    EXPECT_TRUE(g_Player.m_bFadeStarted);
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

}  // namespace
}  // namespace test
