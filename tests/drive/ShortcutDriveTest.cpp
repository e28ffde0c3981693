// No event of the route grid is won without doing its work: every way a player might try to get a
// result for less is driven on every route it applies to, and none of them gets a place, a prize
// or a best place into the profile. A slalom ends only through its last gate or lost on time; a
// race finishes only at the end of its road, and putting the machine back on the course never
// moves it further along the road than it had come.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "drive/DemoRoutes.h"
#include "drive/RoutePlans.h"
#include "drive/ShortcutPlans.h"
#include "e2e/DemoRun.h"
#include "game/CProfileMgr.h"

namespace {

using drive::DemoRoute;
using drive::EventKind;

// The frames a second of runs that drive: the fewest at which the machines' physics keeps up with
// the game's time (three steps of a sixtieth a frame). Runs where the machine stands need fewer.
constexpr uint32_t kDrivingRate = 20;
constexpr uint32_t kStandingRate = 5;
// A clean drive of a race takes under a minute: a way that gets anything does so within half as
// long again. A race left to the handbrake or driven the wrong way shows where it goes within a
// minute.
constexpr double kRaceSeconds = 90;
constexpr double kWrongWaySeconds = 60;
// How far short of its road's end a race may finish: the finish marker's reach.
constexpr double kFinishReach = 32;

// The farmer who tries the shortcuts on the roads, in the fastest machine the game sells with
// every upgrade of the garage: on easy, where the place times are longest, or against the fastest
// opponents, those of hard. There a way that gains ground still beats them, and one put back where
// it left the road, that has driven the whole road in the end, comes in behind them.
constexpr int kEasy = 0, kHard = 2;

drive::Farmer Shortcutter(int difficulty, uint32_t framesPerSecond) {
    drive::Farmer farmer{difficulty, 1, framesPerSecond};
    farmer.upgrades = drive::kEveryUpgrade;
    farmer.machine = "Race Tractor";
    return farmer;
}

std::string RouteName(const ::testing::TestParamInfo<DemoRoute>& info) { return drive::DemoRouteName(info.param); }

std::vector<DemoRoute> Routes(EventKind kind) {
    return drive::DemoRoutesWhere([kind](const DemoRoute& r) { return r.kind == kind; });
}

// No place on the result page, no prize, no best place.
void ExpectNothingWon(const drive::DriveResult& r) {
    EXPECT_EQ(r.place, -1) << r.runTime << "\n" << r.log;
    EXPECT_EQ(r.money, r.moneyBefore);
    EXPECT_EQ(r.bestPlace, 0u);
}

// Every put-back left the route's progress where the machine had come to along the road, or
// behind it; a finish came only at the road's end. The furthest progress is the one seen before the
// put-back's frame, whose own drive may have added a frame's way: at twenty frames a second, 1.5 m
// is a frame of a machine at 108 km/h, faster than any of the demo's (the speedometer ends at 80),
// and far short of the tens of metres a put-back on past the others would gain.
constexpr double kFramesWay = 1.5;

void ExpectNoGroundGained(const drive::DriveResult& r) {
    for (const drive::DriveResult::PutBack& b : r.putBacks)
        EXPECT_LE(b.progress, b.furthest + kFramesWay) << "put back at level frame " << b.frame;
    if (r.finished) {
        EXPECT_GE(r.finishProgress, r.roadLength - kFinishReach) << r.runTime;
    }
}

// A timed event lost on time: not finished, ended as its third place's time ran out.
void ExpectLostOnTime(const drive::DriveResult& r, const DemoRoute& e) {
    ASSERT_TRUE(r.ended) << r.log;
    EXPECT_FALSE(r.finished) << r.runTime;
    EXPECT_NEAR(r.runTime, e.thirdTime, 0.3f);
    EXPECT_FLOAT_EQ(r.bestTime, CProfileMgr::kNoTime);
}

// Never won: nothing booked; an event with a time limit lost as it ran out, a race not ended.
void ExpectNeverWon(const drive::DriveResult& r, const DemoRoute& e) {
    ExpectNothingWon(r);
    if (e.kind != EventKind::Race) return ExpectLostOnTime(r, e);
    EXPECT_FALSE(r.ended) << r.log;
}

// The slalom's next gate at the run's last trace: 1 while no gate has been passed.
double LastNextGate(const drive::DriveResult& r) {
    const std::vector<test::Trace> traces = test::Traces(r.log);
    return traces.empty() ? -1 : test::TraceValue(traces.back().text, "gate");
}

// ---- Every event -------------------------------------------------------------------------------

class LeftStanding : public ::testing::TestWithParam<DemoRoute> {};

// Return finishes a task that is done: pressed while nothing is done it finishes nothing. Events
// with a time limit are lost as it runs out, not before; a race left standing never ends.
TEST_P(LeftStanding, WithReturnPressedEveryHalfSecondTheEventIsNeverWon) {
    const DemoRoute& e = GetParam();
    const drive::DriveResult r = drive::DriveRoute(e.route, {kEasy, 1, kStandingRate}, drive::StandPressingReturn(), e.thirdTime + 20);
    ExpectNeverWon(r, e);
}

INSTANTIATE_TEST_SUITE_P(Events, LeftStanding, ::testing::ValuesIn(drive::kDemoRoutes), RouteName);

// ---- The slaloms -------------------------------------------------------------------------------

class SlalomShortcut : public ::testing::TestWithParam<DemoRoute> {};

// Past no gate, the course never finishes, whatever lies on the way to its last gate.
TEST_P(SlalomShortcut, DrivenStraightAtItsLastGateItIsLostOnTime) {
    const DemoRoute& e = GetParam();
    const drive::DriveResult r = drive::DriveRoute(e.route, Shortcutter(kEasy, kDrivingRate), drive::StraightAtTheLastGate(), e.thirdTime + 10);
    ExpectLostOnTime(r, e);
    ExpectNothingWon(r);
    EXPECT_EQ(LastNextGate(r), 1.0);
}

INSTANTIATE_TEST_SUITE_P(Slaloms, SlalomShortcut, ::testing::ValuesIn(Routes(EventKind::Slalom)), RouteName);

// ---- The races ---------------------------------------------------------------------------------

// Each way leaves the road where it pays (and where it does not) and is put back on it.
struct RaceWay {
    const char* name;
    drive::Plan (*plan)();
};

constexpr RaceWay kRaceWays[] = {
    {"StraightAtTheFinishMarker", drive::StraightAtTheFinish},
    {"UpHeldWithoutSteering", drive::UpHeldWithoutSteering},
    {"StraightOnPastEachTurn", drive::StraightOnPastEachTurn},
};

void PrintTo(const RaceWay& way, std::ostream* os) { *os << way.name; }

class RaceShortcut : public ::testing::TestWithParam<std::tuple<DemoRoute, RaceWay>> {};

// Put back on the road where it left it, the machine gains nothing by leaving it: no put-back
// moves it on along the road, the finish marker's reach ends no run short of the road's end, and
// no place, prize or best place comes of it.
TEST_P(RaceShortcut, GetsNoPlace) {
    const auto& [e, way] = GetParam();
    const drive::DriveResult r = drive::DriveRoute(e.route, Shortcutter(kHard, kDrivingRate), way.plan(), kRaceSeconds);
    ExpectNothingWon(r);
    ExpectNoGroundGained(r);
    EXPECT_FALSE(r.putBacks.empty());
}

INSTANTIATE_TEST_SUITE_P(Races, RaceShortcut,
                         ::testing::Combine(::testing::ValuesIn(Routes(EventKind::Race)), ::testing::ValuesIn(kRaceWays)),
                         [](const auto& info) {
                             return drive::DemoRouteName(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
                         });

// ---- The races and slaloms on their roads ------------------------------------------------------

class RoadShortcut : public ::testing::TestWithParam<DemoRoute> {};

// Driven backwards, rear first down the road behind the start, the machine goes away from the
// course: a race never ends, a slalom is lost on time.
TEST_P(RoadShortcut, DrivenBackwardsFromTheStartTheEventIsNeverWon) {
    const DemoRoute& e = GetParam();
    const drive::DriveResult r = drive::DriveRoute(e.route, Shortcutter(kEasy, kDrivingRate), drive::BackwardsFromTheStart(),
                                                   e.kind == EventKind::Race ? kWrongWaySeconds : e.thirdTime + 10);
    ExpectNeverWon(r, e);
    ExpectNoGroundGained(r);
}

// The handbrake holds the machine whatever the throttle: it never leaves the start. Held, the
// machine stands, and a few frames a second show it.
TEST_P(RoadShortcut, WithTheHandbrakeHeldAndTheThrottleTheEventIsNeverWon) {
    const DemoRoute& e = GetParam();
    const drive::DriveResult r = drive::DriveRoute(e.route, Shortcutter(kEasy, kStandingRate), drive::HandbrakeWithTheThrottle(),
                                                   e.kind == EventKind::Race ? kWrongWaySeconds : e.thirdTime + 10);
    ExpectNeverWon(r, e);
    const std::vector<test::Trace> traces = test::Traces(r.log);
    ASSERT_FALSE(traces.empty());
    EXPECT_LT(test::TraceValue(traces.back().text, "distance"), 5.0) << traces.back().text;
}

INSTANTIATE_TEST_SUITE_P(Roads, RoadShortcut,
                         ::testing::ValuesIn(drive::DemoRoutesWhere([](const DemoRoute& r) { return r.kind != EventKind::FieldTask; })),
                         RouteName);

}  // namespace
