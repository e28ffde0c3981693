// No event of the route grid is won without doing its work: every way a player might try to get a
// result for less is driven on every route it applies to, and none of them gets a place, a prize
// or a best place into the profile. A slalom ends only through its last gate or lost on time; a
// race finishes only at the end of its road, and putting the machine back on the course never
// moves it further along the road than it had come.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <cstdio>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "drive/DemoRoutes.h"
#include "drive/RoutePlans.h"
#include "drive/ShortcutPlans.h"
#include "e2e/DemoRun.h"
#include "game/CProfileMgr.h"
#include "vehicles/CPlayer.h"
#include "support/TestSupport.h"

namespace {

using drive::DemoRoute;
using drive::EventKind;

// The frames a second of the runs: the fewest at which the machines' physics steps the whole frame
// (three steps of a sixtieth). Fewer would save nothing: the world and the run's clock would still
// be stepped by three sixtieths a frame.
constexpr uint32_t kDrivingRate = 20;
// A clean drive of a race takes under a minute: a way that gets anything does so within half as
// long again. A race left to the handbrake or driven the wrong way shows where it goes within a
// minute.
constexpr double kShortcutRaceSeconds = 90;
constexpr double kWrongWaySeconds = 60;

// The farmer who tries the shortcuts on the roads, in the fastest machine the game sells with
// every upgrade of the garage: on easy, where the place times are longest, or against the fastest
// opponents, those of hard. There a way that gains ground still beats them, and one put back where
// it left the road, that has driven the whole road in the end, comes in behind them.
using drive::kEasy;
using drive::kHard;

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

// The route table's further races and slaloms go through the first race's and slalom's game code
// with other numbers: their runs go in the normal build only, instantiated apart.
std::vector<DemoRoute> FirstRoutes(EventKind kind) {
    return drive::DemoRoutesWhere([kind](const DemoRoute& r) { return r.kind == kind && r.route < drive::kFirstFurtherRoute; });
}
std::vector<DemoRoute> FurtherRoutes(EventKind kind) {
    return drive::DemoRoutesWhere([kind](const DemoRoute& r) { return r.kind == kind && r.route >= drive::kFirstFurtherRoute; });
}

// No place on the result page, no prize, no best place.
void ExpectNothingWon(const drive::DriveResult& r) {
    EXPECT_EQ(r.place, -1) << r.runTime << "\n" << r.log;
    EXPECT_EQ(r.money, r.moneyBefore);
    EXPECT_EQ(r.bestPlace, 0u);
}

// The road's points stand a metre apart.
constexpr double kRoadStep = 1;

// Where the machine was on the race's frames before the level frame.
std::vector<DV> DroveBefore(const drive::DriveResult& r, unsigned frame) {
    std::vector<DV> drove;
    for (const drive::DriveResult::TrackPoint& t : r.track)
        if (t.frame < frame) drove.push_back(t.position);
    return drove;
}

// Measured by where the machine drove, not by the route's progress: every put-back set the
// machine down on a stretch of road its own drive had come along (every metre of the road up to
// there passed within the verge), and a finish came only with the road driven to the finish
// marker's reach of its end.
void ExpectNoGroundGained(const drive::DriveResult& r, int route) {
    const test::MetreRoad& road = test::ShippedRoad(route);
    for (const drive::DriveResult::PutBack& b : r.putBacks)
        EXPECT_LE(road.Along(b.position), road.Driven(DroveBefore(r, b.frame)) + kRoadStep)
            << "put back at level frame " << b.frame;
    if (r.finished) {
        EXPECT_GE(road.Driven(DroveBefore(r, UINT_MAX)), road.Length() - CPlayer::kRoadLeftAtTheFinish) << r.runTime;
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
    const drive::DriveResult r = drive::DriveRoute(e.route, {kEasy, 1, kDrivingRate}, drive::StandPressingReturn(), e.thirdTime + 20);
    ExpectNeverWon(r, e);
}

// Under the sanitizers the race, the slalom and the first field task; the other field tasks stand
// through the same game code.
constexpr int kLastStandingUnderTheSanitizers = drive::FirstDemoRoute("Ploughing").route;
INSTANTIATE_TEST_SUITE_P(Events, LeftStanding, ::testing::ValuesIn(drive::DemoRoutesWhere([](const DemoRoute& r) {
                             return r.route <= kLastStandingUnderTheSanitizers;
                         })),
                         RouteName);
INSTANTIATE_TEST_SUITE_P(NormalOnlyEvents, LeftStanding, ::testing::ValuesIn(drive::DemoRoutesWhere([](const DemoRoute& r) {
                             return r.route > kLastStandingUnderTheSanitizers;
                         })),
                         RouteName);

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

INSTANTIATE_TEST_SUITE_P(Slaloms, SlalomShortcut, ::testing::ValuesIn(FirstRoutes(EventKind::Slalom)), RouteName);
INSTANTIATE_TEST_SUITE_P(NormalOnlySlaloms, SlalomShortcut, ::testing::ValuesIn(FurtherRoutes(EventKind::Slalom)), RouteName);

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
    const drive::DriveResult r = drive::DriveRoute(e.route, Shortcutter(kHard, kDrivingRate), way.plan(), kShortcutRaceSeconds);
    ExpectNothingWon(r);
    ExpectNoGroundGained(r, e.route);
    EXPECT_FALSE(r.putBacks.empty());
}

using RaceWayCase = std::tuple<DemoRoute, RaceWay>;

std::string RaceWayName(const ::testing::TestParamInfo<RaceWayCase>& info) {
    return drive::DemoRouteName(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
}

// Under the sanitizers the first race driven straight at its finish marker; the other ways, and
// the further races, go through the same game code (the put-backs, the finish) with other numbers.
std::vector<RaceWayCase> RaceWays(bool underTheSanitizers) {
    std::vector<RaceWayCase> cases;
    for (const DemoRoute& e : Routes(EventKind::Race))
        for (const RaceWay& way : kRaceWays)
            if ((e.route < drive::kFirstFurtherRoute && way.plan == drive::StraightAtTheFinish) == underTheSanitizers)
                cases.emplace_back(e, way);
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Races, RaceShortcut, ::testing::ValuesIn(RaceWays(true)), RaceWayName);
INSTANTIATE_TEST_SUITE_P(NormalOnlyRaces, RaceShortcut, ::testing::ValuesIn(RaceWays(false)), RaceWayName);

// ---- The races' loops cut across ---------------------------------------------------------------

// The farmer who cuts across, on easy, in the machine such a farmer has by then: the shop's first
// tractor, with every upgrade from the further races on.
drive::Farmer Cutter(const DemoRoute& e) {
    drive::Farmer farmer{kEasy, 1, kDrivingRate};
    if (e.route >= drive::kFirstFurtherRoute) farmer.upgrades = drive::kEveryUpgrade;
    return farmer;
}

// One loop of a race's road cut across: the race, and the cut's number among its road's cuts.
struct LoopCut {
    DemoRoute race;
    test::RoadCut cut;
    size_t number = 0;
};

void PrintTo(const LoopCut& c, std::ostream* os) { *os << drive::DemoRouteName(c.race) << " cut " << c.number; }

// The cuts of a loop: two ways across it.
constexpr size_t kCutsOfALoop = 2;

// Every cut of the races' roads (every loop and hairpin, two ways across each): those of the first
// race's first loop, or all the others. The others go through the same game code on other ground:
// their runs go in the normal build only, instantiated apart.
std::vector<LoopCut> LoopCuts(bool first) {
    // Every test program's start registers both sets: the roads' cuts are worked out once for both,
    // and once for the races that share a road.
    static const std::vector<LoopCut> every = [] {
        std::vector<LoopCut> all;
        std::map<const test::MetreRoad*, std::vector<test::RoadCut>> cutsOf;
        for (const DemoRoute& race : drive::DemoRoutesWhere([](const DemoRoute& r) { return r.kind == EventKind::Race; })) {
            const test::MetreRoad& road = test::ShippedRoad(race.route);
            const auto [cuts, fresh] = cutsOf.try_emplace(&road);
            if (fresh) cuts->second = test::CutsAcrossEachLoop(road);
            for (size_t i = 0; i < cuts->second.size(); ++i) all.push_back({race, cuts->second[i], i});
        }
        return all;
    }();
    std::vector<LoopCut> wanted;
    for (const LoopCut& c : every)
        if ((c.race.route == 0 && c.number < kCutsOfALoop) == first) wanted.push_back(c);
    return wanted;
}

class RaceLoopCut : public ::testing::TestWithParam<LoopCut> {};

// Across a loop or hairpin of the race's road, driven straight from the road to its far side and
// then on along the road: the cut finishes no sooner, places no better and would pay no more than
// the clean drive of the same start, which is never put back, and every put-back sets the machine
// down no further along the road than its own drive had come along it. Each run ends at its finish,
// where its place and time are taken.
TEST_P(RaceLoopCut, PaysNothingAgainstTheCleanDrive) {
    const LoopCut& c = GetParam();
    const DemoRoute& e = c.race;
    const drive::DriveResult clean = drive::CleanDrive(e.route, Cutter(e));
    ASSERT_TRUE(clean.finished) << clean.log;
    ASSERT_TRUE(clean.putBacks.empty()) << clean.putBacks.front().frame;
    const drive::DriveResult r = drive::DriveRoute(e.route, Cutter(e), drive::CutAcross(c.cut), drive::kCleanDriveSeconds,
                                                   drive::RunEnd::Finish);
    std::printf("route %d cut %.0f-%.0f: place %d time %.2f (clean: place %d time %.2f)\n", e.route, c.cut.from,
                c.cut.to, r.place, r.runTime, clean.place, clean.runTime);
    if (r.finished) {
        EXPECT_GE(r.runTime, clean.runTime);
        EXPECT_GE(drive::PlaceRank(r.place), drive::PlaceRank(clean.place)) << r.runTime;
    }
    EXPECT_LE(drive::PrizeOfPlace(e, r.place), drive::PrizeOfPlace(e, clean.place));
    ExpectNoGroundGained(r, e.route);
}

std::string LoopCutName(const ::testing::TestParamInfo<LoopCut>& info) {
    return drive::DemoRouteName(info.param.race) + "_Cut" + std::to_string(info.param.number);
}
INSTANTIATE_TEST_SUITE_P(Races, RaceLoopCut, ::testing::ValuesIn(LoopCuts(true)), LoopCutName);
INSTANTIATE_TEST_SUITE_P(NormalOnlyRaces, RaceLoopCut, ::testing::ValuesIn(LoopCuts(false)), LoopCutName);

// ---- A cut padded beyond the verge ---------------------------------------------------------------

// The first stretch of the road whose road is more than half again its chord, with the chord
// leaving the verge by more than this: cut across, by a point this much further out than the
// chord's farthest from the road and back, so that the way beyond the verge is long as well.
constexpr double kLeavesTheVergeBy = 5, kPadding = 10;
// The stretches start every few metres along the road, from the gate on: the start's lane runs
// between hedges.
constexpr double kStretchStep = 4, kPastTheStartsLane = 40;

struct PaddedCut {
    test::RoadCut cut;
    DV by;
};

PaddedCut FirstPaddedCut(const test::MetreRoad& road) {
    PaddedCut padded;
    const test::CutSearch search{kPastTheStartsLane, kStretchStep, kStretchStep, 0, kRoadStep, test::kBendGain,
                                 test::kVerge + kLeavesTheVergeBy};
    test::ForEachLoopCut(road, search, [&](const test::FoundCut& c) {
        const DV far = test::FarthestFromTheRoad(road, road.Point(c.cut.from), road.Point(c.cut.to), 0).point;
        const DV nearest = road.Point(road.Along(far));
        padded = {c.cut, far + (far - nearest) * static_cast<float>(kPadding / road.Away(far))};
        return false;
    });
    return padded;
}

// Across a stretch of road more than half again its chord, out beyond the verge and back, and on
// along the road: a way longer than the road it passes by, which it still never gains. The cut
// finishes no sooner, places no better and would pay no more than the clean drive of the same
// start, and every put-back sets the machine down no further along the road than its own drive had
// come along it.
TEST(PaddedCut, PaysNothingAgainstTheCleanDrive) {
    const DemoRoute& e = drive::kDemoRoutes[drive::kRaceRoute];
    const test::MetreRoad& road = test::ShippedRoad(e.route);
    const PaddedCut c = FirstPaddedCut(road);
    ASSERT_GT(c.cut.to, c.cut.from);
    const drive::Farmer farmer = Cutter(e);
    const drive::DriveResult clean = drive::CleanDrive(e.route, farmer);
    ASSERT_TRUE(clean.finished) << clean.log;
    ASSERT_TRUE(clean.putBacks.empty()) << clean.putBacks.front().frame;
    const drive::DriveResult r = drive::DriveRoute(e.route, farmer, drive::CutAcross(c.cut, c.by), drive::kCleanDriveSeconds,
                                                   drive::RunEnd::Finish);
    double farthest = 0;
    for (const drive::DriveResult::TrackPoint& t : r.track) farthest = std::max(farthest, road.Away(t.position));
    std::printf("route %d cut %.0f-%.0f by a way %.1f m from the road: place %d time %.2f, %zu put-backs (clean: place "
                "%d time %.2f)\n",
                e.route, c.cut.from, c.cut.to, farthest, r.place, r.runTime, r.putBacks.size(), clean.place, clean.runTime);
    ASSERT_GT(farthest, test::kVerge + kLeavesTheVergeBy);
    if (r.finished) {
        EXPECT_GE(r.runTime, clean.runTime);
        EXPECT_GE(drive::PlaceRank(r.place), drive::PlaceRank(clean.place)) << r.runTime;
    }
    EXPECT_LE(drive::PrizeOfPlace(e, r.place), drive::PrizeOfPlace(e, clean.place));
    ExpectNoGroundGained(r, e.route);
}

// ---- The races and slaloms on their roads ------------------------------------------------------

class RoadShortcut : public ::testing::TestWithParam<DemoRoute> {};

// Driven backwards, rear first down the road behind the start, the machine goes away from the
// course: a race never ends, a slalom is lost on time.
TEST_P(RoadShortcut, DrivenBackwardsFromTheStartTheEventIsNeverWon) {
    const DemoRoute& e = GetParam();
    const drive::DriveResult r = drive::DriveRoute(e.route, Shortcutter(kEasy, kDrivingRate), drive::BackwardsFromTheStart(),
                                                   e.kind == EventKind::Race ? kWrongWaySeconds : e.thirdTime + 10);
    ExpectNeverWon(r, e);
    ExpectNoGroundGained(r, e.route);
}

// The handbrake holds the machine whatever the throttle: it never leaves the start. Held, the
// machine stands, and a few frames a second show it.
TEST_P(RoadShortcut, WithTheHandbrakeHeldAndTheThrottleTheEventIsNeverWon) {
    const DemoRoute& e = GetParam();
    const drive::DriveResult r = drive::DriveRoute(e.route, Shortcutter(kEasy, kDrivingRate), drive::HandbrakeWithTheThrottle(),
                                                   e.kind == EventKind::Race ? kWrongWaySeconds : e.thirdTime + 10);
    ExpectNeverWon(r, e);
    const std::vector<test::Trace> traces = test::Traces(r.log);
    ASSERT_FALSE(traces.empty());
    EXPECT_LT(test::TraceValue(traces.back().text, "distance"), 5.0) << traces.back().text;
}

// Under the sanitizers the first race; the slaloms go backwards and stand as the race does.
INSTANTIATE_TEST_SUITE_P(Roads, RoadShortcut, ::testing::ValuesIn(FirstRoutes(EventKind::Race)), RouteName);
INSTANTIATE_TEST_SUITE_P(NormalOnlyRoads, RoadShortcut,
                         ::testing::ValuesIn(drive::DemoRoutesWhere([](const DemoRoute& r) {
                             return r.kind == EventKind::Slalom || (r.kind == EventKind::Race && r.route >= drive::kFirstFurtherRoute);
                         })),
                         RouteName);

}  // namespace
