// The race's progress in the whole game, on the shipped race road: the inside line across the
// barn's bend, never 19 m from the road, is never put back and keeps its place against the clean
// drive of the same start at twenty and at forty-five frames a second; and a machine turned over
// where a parked machine takes every spot of the road back to its start is set down beside the road
// within a few seconds, off the parked machine and never further on, and drives on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <string>

#include "core/EConsole.h"
#include "drive/DemoRoutes.h"
#include "drive/RoutePlans.h"
#include "drive/ShortcutPlans.h"
#include "support/MetreRoad.h"
#include "support/TestSupport.h"
#include "vehicles/CPlayer.h"
#include "vehicles/Physics.h"
#include "vehicles/RaceStanding.h"
#include "vehicles/RuchMgr.h"
#include "world/EObjectSlot.h"

namespace {

using drive::kEasy;

// ---- The barn's bend taken inside -------------------------------------------------------------

// The road runs north to the barn and turns east there: the straight from 328 m to 420 m passes
// inside the bend, the road round its apex more than the verge from it.
constexpr test::RoadCut kBarnInsideLine{328, 420};
// A line a player keeps to the road on stays this near it, a metre inside the verge.
constexpr double kHonestReach = test::kVerge - 1;

class BarnInsideLine : public ::testing::TestWithParam<uint32_t> {};

// The line is shorter than the road's: it finishes no later than the clean drive and places no
// worse, and the game never puts it back.
TEST_P(BarnInsideLine, IsNeverPutBackAndKeepsItsPlaceAgainstTheCleanDrive) {
    const test::MetreRoad& road = test::ShippedRoad(drive::kRaceRoute);
    const DV from = road.Point(kBarnInsideLine.from), to = road.Point(kBarnInsideLine.to);
    for (int i = 0; i <= 100; ++i) {
        const DV p = from + (to - from) * (static_cast<float>(i) / 100);
        ASSERT_LE(road.Away(p), kHonestReach) << "the line leaves the road " << i << "% of the way";
    }
    const drive::Farmer farmer{kEasy, 1, GetParam()};
    const drive::DriveResult clean = drive::CleanDrive(drive::kRaceRoute, farmer);
    ASSERT_TRUE(clean.finished) << clean.log;
    ASSERT_TRUE(clean.putBacks.empty()) << clean.putBacks.front().frame;
    const drive::DriveResult r = drive::DriveRoute(drive::kRaceRoute, farmer, drive::CutAcross(kBarnInsideLine),
                                                   drive::kCleanDriveSeconds, drive::RunEnd::Finish);
    double farthest = 0;
    for (const drive::DriveResult::TrackPoint& t : r.track) farthest = std::max(farthest, road.Away(t.position));
    std::printf("route %d at %u fps, the barn's inside line: place %d in %.2f s, %zu put-backs, at most %.1f m from "
                "the road; the clean drive's place %d in %.2f s\n",
                drive::kRaceRoute, GetParam(), r.place, r.runTime, r.putBacks.size(), farthest, clean.place, clean.runTime);
    ASSERT_TRUE(r.finished) << r.log;
    // Driven, the machine kept beside the road: every metre of it was within the verge.
    EXPECT_LE(farthest, test::kVerge);
    EXPECT_TRUE(r.putBacks.empty()) << "put back at level frame " << r.putBacks.front().frame;
    EXPECT_LE(drive::PlaceRank(r.place), drive::PlaceRank(clean.place));
    EXPECT_LE(r.runTime, clean.runTime);
}

// Under the sanitizers at 20 frames a second; at 45 the same game code with frames of other sizes.
INSTANTIATE_TEST_SUITE_P(Race, BarnInsideLine, ::testing::Values(20u));
INSTANTIATE_TEST_SUITE_P(NormalOnlyRace, BarnInsideLine, ::testing::Values(45u));

// ---- Turned over beside a parked machine ----------------------------------------------------------

// The machine is turned over when its progress reaches this far along the road, and the first
// opponent is parked on the road halfway back to its start: every spot of the road from there back
// to the start lies within 6 m of the parked machine.
constexpr double kTurnedOverAt = 7.0;
constexpr const char* kTurnedOverLine = "Test: turned over at level frame %u, %lf m along the road";

struct Parking {
    bool turned = false;
    double spot = 0;
};

// The first opponent held still on the road at the spot, facing along it; its driver has stopped
// for good, so no rule of the opponents moves it on.
void HoldParked(const Parking& s) {
    RuchCar& car = g_RuchMgr.m_Cars[0];
    if (!car.m_bActive || !car.m_pObject) return;
    DV point, way;
    g_Player.m_Progress.Beside(s.spot, 0, &point, &way);
    way.y = 0;
    way = pmath::Normalize(way);
    const EOrientation along = EOrientation::EOrientationFromDirection(&way);
    g_Physics.TeleportTruck(car.m_pObject, &point, &along.m_Quaternion);
    car.m_bFinished = 1;
}

// The player's machine on its roof where it stands.
void TurnOver() {
    CPlayer& p = g_Player;
    EOrientation over = p.m_Orientation;
    const DV front = over.m_Front;
    over.RotateAxis(&front, std::numbers::pi_v<float>);
    const DV at = p.m_vPosition + DV{0, 1, 0};
    g_Physics.TeleportTruck(p.m_pVehicle, &at, &over.m_Quaternion);
}

// Along the road at full throttle; the machine is turned over once, beside the parked opponent, and
// drives on along the road once it is set down.
drive::Plan TurnedOverBesideAParkedMachine() {
    auto state = std::make_shared<Parking>();
    return [state](drive::MachineDriver& d, unsigned frame) {
        drive::EndThePrompt(d, frame);
        const CPlayer& p = g_Player;
        if (!g_RaceStanding.Began()) return;
        if (!state->turned && g_RaceStanding.Racing() && p.m_Progress.Along() >= kTurnedOverAt) {
            state->turned = true;
            state->spot = p.m_Progress.Along() / 2;
            char line[128];
            std::snprintf(line, sizeof line, kTurnedOverLine, frame, p.m_Progress.Along());
            g_Console.Print(line);
            TurnOver();
        }
        if (state->turned) HoldParked(*state);
        d.SteerTowards(drive::RoadAhead(drive::kRoadLookAhead), drive::kRoadSteering);
        d.KeepSpeed(drive::kFullThrottle);
    };
}

// The game's time the run is given: the countdown, the turn over and a few seconds' driving on.
constexpr double kTurnedOverSeconds = 20;
// Set down within this long of being turned over: the tip-over's wait and a little more.
constexpr float kSetDownWithin = 3.0f;
// Set down at least this far from the parked machine, farther than any spot of the road back to
// the start (each within 6 m of it); and it then drives this far on along the road.
constexpr double kOffTheParkedMachine = 5.0, kDrivenOn = 40.0;

TEST(TurnedOver, BesideAParkedMachineTheMachineIsSetDownBesideTheRoadAndDrivesOn) {
    const uint32_t fps = 20;
    const test::MetreRoad& road = test::ShippedRoad(drive::kRaceRoute);
    const drive::DriveResult r =
        drive::DriveRoute(drive::kRaceRoute, {kEasy, 1, fps}, TurnedOverBesideAParkedMachine(), kTurnedOverSeconds, drive::RunEnd::Finish);
    unsigned turnedAt = 0;
    double progress = -1;
    for (const std::string& line : test::LinesOf(r.log))
        if (std::sscanf(line.c_str(), kTurnedOverLine, &turnedAt, &progress) == 2) break;
    ASSERT_GE(progress, kTurnedOverAt) << r.log;
    const auto set = std::find_if(r.putBacks.begin(), r.putBacks.end(), [](const drive::DriveResult::PutBack& b) {
        return b.why == CPlayer::PutBackReason::TurnedOver;
    });
    ASSERT_NE(set, r.putBacks.end()) << "never set down after being turned over at level frame " << turnedAt;
    std::printf("turned over at level frame %u, %.1f m along the road; set down at level frame %u, %.1f m along it\n",
                turnedAt, progress, set->frame, road.Along(set->position));
    EXPECT_LE(set->frame, turnedAt + static_cast<unsigned>(kSetDownWithin * fps));
    EXPECT_LE(road.Along(set->position), progress + 1.0);
    double room = 1e9;
    for (const DV& other : set->others) room = std::min(room, test::FlatDistance(other, set->position));
    EXPECT_GE(room, kOffTheParkedMachine);
    ASSERT_FALSE(r.track.empty());
    EXPECT_GE(road.Along(r.track.back().position), progress + kDrivenOn);
}

}  // namespace
