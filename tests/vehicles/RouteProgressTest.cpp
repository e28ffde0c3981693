// The race's progress along its road and the put-back that follows it, with a road and the
// machine's positions alone: every metre of road the machine comes within the verge of counts,
// whatever line it drives; road it never comes near never counts; off the road for 3 s it is put
// back where its progress stands, and never while it keeps to the road.
#include "vehicles/RouteProgress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/ESettings.h"
#include "support/TestRoads.h"
#include "vehicles/PlayerFixture.h"
#include "vehicles/RaceStanding.h"
#include "world/BezierMgr.h"
#include "world/CRoutesMgr.h"

namespace test {
namespace {

// A machine at 15 m/s moves this much a frame.
constexpr double kFrameWay = 0.25;
// Put back after this many frames off the road (3 s).
constexpr int kOffRoadFrames = 180;

class RouteProgressTest : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        g_Settings.m_bUpdateZawody = 1;
        g_BezierMgr.Release();
        g_BezierMgr.ReadPaths(kTestRoads);
        g_RoutesMgr.m_pCurrentRoute = &m_race;
        UsePath("poludnie", 0);
    }
    void TearDown() override {
        g_RoutesMgr.m_pCurrentRoute = nullptr;
        g_BezierMgr.Release();
        PlayerFixture::TearDown();
    }

    void UsePath(const char* name, double distance) {
        g_Player.m_Progress.Start(name, distance);
        g_Player.m_vPosition = g_Player.m_vPrevPosition = Along(distance);
    }
    // One frame of the machine moving to the point: the progress follows it. Returns how far it moved.
    static double MoveTo(const DV& to) {
        g_Player.m_vPrevPosition = g_Player.m_vPosition;
        g_Player.m_vPosition = to;
        g_Player.UpdateRouteProgress();
        return pmath::Length(to - g_Player.m_vPrevPosition);
    }
    // One frame of a race: the progress follows the machine to the point, and the machine is put
    // back if it has been off the road too long. False when it was put back.
    static bool RaceTo(const DV& to) {
        MoveTo(to);
        g_Player.UpdateOffRoute();
        return g_Player.m_vPosition == to;
    }
    static DV Along(double distance) {
        DV point;
        g_Player.m_Progress.At(distance, &point, nullptr);
        return point;
    }
    // The point beside the road at the distance: to the right of its way (negative: left).
    static DV Beside(double distance, double right) {
        DV point, direction;
        g_Player.m_Progress.At(distance, &point, &direction);
        // Facing the world's z, its x runs to the right.
        return point + DV{direction.z, 0, -direction.x} * static_cast<float>(right);
    }
    static double Progress() { return g_Player.m_Progress.Distance(); }
    // A race on the road, the player driven along its middle from its start to the distance.
    void RaceFrom(const char* road, double distance) {
        ResetGlobal(g_RuchMgr);
        m_race.m_bWithOpponents = 1;
        UsePath(road, 0);
        for (double d = 0; d <= distance; d += 0.5) MoveTo(Along(d));
    }
    RouteRecord m_race{};
};

// ---- The road driven ---------------------------------------------------------------------------

// Driving the road, on its line or beside it (inside a bend too), the progress keeps up with the
// machine to the end.
TEST_F(RouteProgressTest, ItFollowsAMachineDrivingTheRoad) {
    const double length = g_Player.m_Progress.Length();
    ASSERT_NEAR(length, 280.0, 1.0);
    for (float beside : {0.0f, 3.0f, -6.0f, 9.0f, -9.0f}) {
        UsePath("poludnie", 0);
        for (double d = 0.25; d <= length; d += 0.25) MoveTo(Beside(d, beside));
        EXPECT_GT(Progress(), length - 3.0) << beside;
    }
}

// A race driven on a line beside the road, within its verge of 20 all the way: inside and outside
// round bends of radius 25, and inside a hairpin of radius 20 (15 inside leaves a turn of 5 round
// its apex, within 20 of both its legs). The machine is never put back, and its progress keeps up
// with it to the road's end, where the finish counts.
TEST_F(RouteProgressTest, ALineBesideTheRoadWithinItsVergeIsNeverPutBackAndReachesTheEnd) {
    struct Case {
        const char* road;
        // To the right of the road's way; both roads turn right, so positive is inside.
        double right;
    };
    const Case cases[] = {{"zakrety", 15}, {"zakrety", 19}, {"zakrety", -15}, {"zakrety", -19},
                          {"szpilka", 15}, {"szpilka", 19}, {"szpilka", -15}, {"szpilka", -19}};
    for (const Case& c : cases) {
        RaceFrom(c.road, 0);
        const double length = g_Player.m_Progress.Length();
        bool putBack = false;
        for (double d = kFrameWay; d <= length && !putBack; d += kFrameWay) putBack = !RaceTo(Beside(d, c.right));
        EXPECT_FALSE(putBack) << c.road << " " << c.right << ": put back at " << Progress();
        EXPECT_GT(Progress(), length - 3.0) << c.road << " " << c.right;
    }
}

// Across the infield from the south stretch to the north one, the road passed by (round the
// west stretch) is a loop: the progress stays where the machine left the south stretch's verge (20
// to either side, which a machine turned 45 degrees or more off the road leaves within 20 along
// it), wherever along the north stretch the machine comes near; put back, the machine stands on the
// south stretch there.
TEST_F(RouteProgressTest, ACutAcrossTheInfieldGainsNothingAlongTheRoad) {
    for (const DV& to : {DV{70, 0, 78}, DV{20, 0, 78}, DV{95, 0, 79}, DV{10, 0, 79}}) {
        RaceFrom("poludnie", 30);
        const DV from = g_Player.m_vPosition;
        ASSERT_NEAR(from.x, 70.0f, 1.0f);
        for (int step = 1; step <= 400; ++step) MoveTo(from + (to - from) * (static_cast<float>(step) / 400));
        EXPECT_LE(Progress(), 30.0 + 20.0) << to.x << " " << to.z;
        g_Player.PlaceAtStartPoint(false);
        EXPECT_NEAR(g_Player.m_vPosition.z, 0.0f, 0.5f) << to.x << " " << to.z;
        EXPECT_GE(g_Player.m_vPosition.x, 50.0f) << to.x << " " << to.z;
    }
}

// Straight across a hairpin's neck from one leg to the other (40 apart) and on along the far leg:
// the apex never came within the verge, so the far leg is no road driven. The machine is off the
// road it drove and is put back on the first leg, where it left it.
TEST_F(RouteProgressTest, ACutAcrossAHairpinsNeckIsPutBackWhereItLeftTheRoad) {
    RaceFrom("szpilka", 50);
    const DV from = g_Player.m_vPosition;
    ASSERT_NEAR(from.x, 150.0f, 1.0f);
    int frame = 0;
    bool putBack = false;
    for (float z = 0; z <= 40 && !putBack; z += 0.25f, ++frame) putBack = !RaceTo(DV{150, 0, z});
    for (float x = 150; x <= 200 && !putBack; x += 0.25f, ++frame) putBack = !RaceTo(DV{x, 0, 40});
    ASSERT_TRUE(putBack);
    EXPECT_LE(frame, 160 + kOffRoadFrames + 2);
    EXPECT_NEAR(g_Player.m_vPosition.z, 0.0f, 0.5f);
    EXPECT_NEAR(g_Player.m_vPosition.x, 150.0f, 21.0f);
    EXPECT_LE(Progress(), 50.0 + 20.0);
}

// A straight across a right-angled corner from 44 to 60 before it to as far after it passes 22 to
// 30 from the road, beyond the verge near the corner only: the road it passes by is 1.41 times the
// straight, a bend a line takes across. The corner counts once the machine is back beside the
// road: it is never put back, and its progress reaches the road's end.
TEST_F(RouteProgressTest, ACornerCutJustBeyondTheVergeKeepsTheCornerAndIsNeverPutBack) {
    // The south stretch's corner with the west one.
    constexpr double kCorner = 100;
    for (double before : {44.0, 52.0, 60.0}) {
        RaceFrom("poludnie", kCorner - before);
        const double length = g_Player.m_Progress.Length();
        const DV from = Along(kCorner - before), to = Along(kCorner + before);
        bool putBack = false;
        for (int step = 1; step <= 4 * static_cast<int>(before) && !putBack; ++step)
            putBack = !RaceTo(from + (to - from) * (static_cast<float>(step) / (4 * static_cast<float>(before))));
        for (double d = kCorner + before; d <= length && !putBack; d += kFrameWay) putBack = !RaceTo(Along(d));
        EXPECT_FALSE(putBack) << before << ": put back at " << Progress();
        EXPECT_GT(Progress(), length - 3.0) << before;
    }
}

// A hairpin whose legs run 10 apart, crossed square to its far leg 20 to 60 before its turn and
// driven on along the far leg: the crossing keeps within the verge of the road, but the road it
// skips is a loop (5 to 14 times the way across), which never counts. Driving along the far leg
// the machine is off the road it drove: it is put back within 3 s of driving a metre along it, on
// the first leg where it crossed, and until then its progress never falls.
TEST_F(RouteProgressTest, ANarrowHairpinSkippedWithinTheVergeNeverCountsAndIsPutBack) {
    // The first leg runs west along z = 0 to x = 60, 140 along the road; the far leg runs back east
    // along z = 10.
    constexpr float kTurnX = 60, kLegsApart = 10;
    for (float before : {20.0f, 30.0f, 40.0f, 60.0f}) {
        RaceFrom("waska", 140 - before);
        const double crossed = Progress();
        const float x0 = kTurnX + before;
        double most = crossed, fell = 0;
        int frame = 0;
        bool putBack = false;
        auto raceTo = [&](const DV& to) {
            putBack = !RaceTo(to);
            ++frame;
            if (putBack) return;
            most = std::max(most, Progress());
            fell = std::max(fell, most - Progress());
        };
        for (float z = 0.25f; z <= kLegsApart && !putBack; z += 0.25f) raceTo(DV{x0, 0, z});
        for (float x = x0; x <= 200 && !putBack; x += 0.25f) raceTo(DV{x, 0, kLegsApart});
        ASSERT_TRUE(putBack) << before << ": progress at " << Progress();
        EXPECT_LE(frame, 40 + 4 + kOffRoadFrames + 2) << before;
        EXPECT_LE(most, crossed + 0.5) << before;
        EXPECT_LE(fell, 0.05) << before;
        EXPECT_NEAR(g_Player.m_vPosition.z, 0.0f, 0.5f) << before;
        EXPECT_NEAR(g_Player.m_vPosition.x, x0, 1.0f) << before;
    }
}

// A swerve wide of the straight, 22 from the road's middle for 25 of road (under 2 s beyond the
// verge at 15 m/s) and back: the road it passed by counts once the machine is back beside it. It
// is never put back, and its progress reaches the road's end, in a race as without opponents. Held
// out for 60 of road (4 s), it is put back, where it left the verge or a little behind.
TEST_F(RouteProgressTest, ASwerveBeyondTheVergeCountsOnceBackAndIsPutBackOnlyWhenItStaysOut) {
    struct Case {
        const char* what;
        uint8_t opponents;
        double held;
        bool putBack;
    };
    const Case cases[] = {
        {"in a race", 1, 25, false},
        {"without opponents", 0, 25, false},
        {"held out for 4 s", 1, 60, true},
    };
    // Out to 22 over 10 of road from 20 along the road, held, back over 10.
    constexpr double kOut = 20, kRamp = 10, kWide = 22;
    for (const Case& c : cases) {
        RaceFrom("zakrety", 0);
        m_race.m_bWithOpponents = c.opponents;
        const double length = g_Player.m_Progress.Length();
        double leftTheVerge = -1, setDown = -1;
        for (double d = kFrameWay; d <= length && setDown < 0; d += kFrameWay) {
            const double out = std::clamp(std::min(d - kOut, kOut + 2 * kRamp + c.held - d) / kRamp, 0.0, 1.0);
            const DV to = Beside(d, -kWide * out);
            if (leftTheVerge < 0 && kWide * out > RouteProgress::kVerge) leftTheVerge = d;
            if (!RaceTo(to)) setDown = Progress();
        }
        EXPECT_EQ(setDown >= 0, c.putBack) << c.what << ": set down at " << setDown;
        if (c.putBack) {
            EXPECT_LE(setDown, leftTheVerge) << c.what;
            EXPECT_GE(setDown, leftTheVerge - 6.0) << c.what;
            continue;
        }
        EXPECT_GT(Progress(), length - 3.0) << c.what;
    }
}

// ---- Laps and put-backs ------------------------------------------------------------------------

// On a circuit the progress goes over the start line both ways instead of stopping at it, a lap
// more forwards and one less backwards, in the frame it crosses.
TEST_F(RouteProgressTest, OnACircuitItCrossesTheStartLineAndCountsTheLap) {
    UsePath("okrag", 0);
    const double lap = g_Player.m_Progress.Length();
    ASSERT_NEAR(lap, 240.0, 1.0);
    ASSERT_TRUE(g_Player.m_Progress.Closed());
    UsePath("okrag", lap - 6);
    for (float z = 6; z >= -6; z -= 0.25f) MoveTo(DV{0, 0, z > 0 ? z : 0} + DV{z > 0 ? 0 : -z, 0, 0});
    EXPECT_NEAR(Progress(), 6.0, 1.0);
    EXPECT_EQ(g_Player.m_Progress.Lap(), 2);
    for (float x = 6; x >= -6; x -= 0.25f) MoveTo(DV{x > 0 ? x : 0, 0, x > 0 ? 0 : -x});
    EXPECT_NEAR(Progress(), lap - 6.0, 1.0);
    EXPECT_EQ(g_Player.m_Progress.Lap(), 1);
}

// Put back on the course, the progress is where the machine is put: the free spot back along the
// road in a race (an opponent just ahead takes the spots within 6 of it), the start elsewhere.
TEST_F(RouteProgressTest, PutBackTheProgressIsWhereTheMachineStands) {
    RaceFrom("poludnie", 150);
    g_RuchMgr.m_Cars[0].m_bActive = 1;
    g_RuchMgr.m_Cars[0].m_vPosition = Along(151);
    g_Player.PlaceAtStartPoint(false);
    EXPECT_NEAR(Progress(), 144.0, 1e-6);
    EXPECT_LT(pmath::Length(g_Player.m_vPosition - Along(144)), 0.01f);
    MoveTo(g_Player.m_vPosition);
    EXPECT_NEAR(Progress(), 144.0, 0.5);
    m_race.m_bWithOpponents = 0;
    g_Player.PlaceAtStartPoint(false);
    EXPECT_EQ(Progress(), 0.0);
}

// Put back at the start late in a race (a spectator run down), the machine has crossed no start
// line: on an open road or a circuit the lap it is on stays the same, and so it does as it drives
// on from there.
TEST_F(RouteProgressTest, PutBackAtTheStartIsNoLap) {
    for (const char* road : {"poludnie", "okrag"}) {
        RaceFrom(road, 200);
        g_Player.PlaceAtStartPoint(true);
        ASSERT_EQ(Progress(), 0.0) << road;
        for (double d = 0.5; d <= 20; d += 0.5) MoveTo(Along(d));
        EXPECT_EQ(g_Player.m_Progress.Lap(), 1) << road;
    }
}

// Early on its second lap of a circuit the machine goes off the road; the spots back to the start
// line are taken (an opponent just ahead of it on the second lap, one just behind the line on the
// first), so it is set down behind the line, on its first lap: it gains no lap and no place.
TEST_F(RouteProgressTest, OnACircuitAPutBackOverTheStartLineIsOnTheLapBefore) {
    RaceFrom("okrag", 243);
    ASSERT_EQ(g_Player.m_Progress.Lap(), 2);
    g_RaceStanding.Start();
    struct Opponent {
        int lap;
        double distance;
    };
    const Opponent opponents[] = {{2, 5}, {1, 237}, {1, 100}};
    for (int i = 0; i < 3; ++i) SetOpponent(i, opponents[i].lap, opponents[i].distance).m_vPosition = Along(opponents[i].distance);
    g_RaceStanding.Update();
    ASSERT_EQ(g_RaceStanding.Place(), 2);
    g_Player.PlaceAtStartPoint(false);
    EXPECT_EQ(g_Player.m_Progress.Lap(), 1);
    EXPECT_NEAR(Progress(), 231.0, 1e-6);
    g_RaceStanding.Update();
    EXPECT_EQ(g_RaceStanding.Place(), 3);
}

// A machine rolled past the tip-over limit for under a second (brushing past an opponent in a bend,
// riding up on one) lands on its wheels and drives on; one that stays over for a second is put back
// on the road.
TEST_F(RouteProgressTest, ARolledMachineIsPutBackOnlyWhenItStaysOver) {
    RaceFrom("poludnie", 50);
    auto roll = [](int frames) {
        for (int frame = 0; frame < frames; ++frame) {
            g_Player.m_vUp = DV{0.8f, 0.55f, 0};
            g_Player.CheckTipOver();
        }
        g_Player.m_vUp = DV{0, 1, 0};
        g_Player.CheckTipOver();
    };
    roll(55);
    EXPECT_EQ(g_Player.m_iPutBacks, 0);
    roll(62);
    EXPECT_EQ(g_Player.m_iPutBacks, 1);
    EXPECT_EQ(g_Player.m_eLastPutBack, CPlayer::PutBackReason::TurnedOver);
    EXPECT_NEAR(Progress(), 50.0, 0.5);
}

// Put back while machines stand round its progress, the machine is never set down within 6 of one,
// nor further along the road than its progress: it goes further back, and with no room back to the
// road's start it is set down beside the road where its progress stands, at once. It is then on the
// road and drives on from there.
TEST_F(RouteProgressTest, APutBackNeverSetsTheMachineDownBesideAnotherAndNeverWaits) {
    struct Case {
        const char* what;
        double progress;
        std::vector<double> machines;
        // Where along the road it is set down.
        double spot;
    };
    const Case cases[] = {
        {"one just behind and one just ahead", 40, {38, 42}, 32},
        {"near the start, machines either side", 4, {2, 6}, 4},
        {"a queue down to the start", 20, {1, 5, 9, 13, 17, 21}, 20},
    };
    for (const Case& c : cases) {
        RaceFrom("poludnie", c.progress);
        // Off the road beside its progress.
        g_Player.m_vPosition = Beside(c.progress, -30);
        for (size_t i = 0; i < c.machines.size(); ++i) {
            g_RuchMgr.m_Cars[i].m_bActive = 1;
            g_RuchMgr.m_Cars[i].m_vPosition = Along(c.machines[i]);
        }
        ASSERT_TRUE(g_Player.PlaceAtStartPoint(false)) << c.what;
        EXPECT_NEAR(Progress(), c.spot, 1e-6) << c.what;
        for (double m : c.machines) EXPECT_GE(pmath::Length(g_Player.m_vPosition - Along(m)), 6.0f) << c.what << ": " << m;
        EXPECT_TRUE(RaceTo(g_Player.m_vPosition)) << c.what;
        EXPECT_TRUE(g_Player.m_Progress.OnTheRoad()) << c.what;
        EXPECT_NEAR(Progress(), c.spot, 0.5) << c.what;
    }
}

}  // namespace
}  // namespace test
