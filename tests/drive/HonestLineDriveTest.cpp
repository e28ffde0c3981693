// A race is fair to every line a player drives on its road: inside or outside the bends, a swerve
// wide of the road and back, a stop, a reverse, the put-back key on the road, a spin. Each is
// driven beside the clean drive along the road's middle from the same start (the route, the seed of
// the opponents' draws, the frame rate) and judged by what a player would compare: it finishes; the
// game puts it back for leaving the road only when it has left the road's verge; put back for any
// reason, it is set down no more than a few metres behind where it left the verge, or where the
// other machines leave it room; it places no better than the clean drive; and it loses no more
// than what its own line costs (its extra way, its slower going) and a few seconds. Each run ends
// at its finish.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "drive/DemoRoutes.h"
#include "drive/HonestLinePlans.h"
#include "drive/RoutePlans.h"
#include "support/MetreRoad.h"
#include "vehicles/CPlayer.h"

namespace {

using drive::DemoRoute;

using drive::kEasy;
// Put back, the machine is set down at most this far behind where it left the verge.
constexpr double kFewMetres = 10;
// Nor is it set down nearer than kRoom to another machine: with others there it goes back to the
// first spot with that much room from each of them as they stood. Here the spot is found on the
// road's points a metre apart, from the metre the machine left, with a metre more room for where
// between them the game's own search starts; that search may pass it by a step of kSearchStep.
constexpr double kRoom = 6, kRoadPoints = 1, kSearchStep = 2;
// What a line may lose beyond its own cost.
constexpr float kFewSeconds = 3.0f;
// Slower than this share of the clean drive's mean speed, a line is going slowly (stopping,
// turning about, starting again): the time it spends so is part of its cost.
constexpr float kSlowShare = 0.8f;

// One honest line from one start.
struct LineStart {
    DemoRoute race;
    uint32_t framesPerSecond;
    uint32_t seed;
    drive::HonestLine line;
};

void PrintTo(const LineStart& s, std::ostream* os) { *os << drive::DemoRouteName(s.race) << " " << s.line.name; }

// Whether the line is the first of its kind: the lines beside the road go through the same game
// code at other distances.
bool FirstOfItsKind(const drive::HonestLine& line) {
    for (const drive::HonestLine& other : drive::kHonestLines)
        if (other.kind == line.kind) return &other == &line;
    return false;
}

// The races of the machines' three classes, on easy, two seeds of the opponents' draws, at 20 and
// at 60 frames a second: the first race's lines of each kind at 20 frames a second with the first
// seed, or all the others. The others go through the same game code with other numbers: their runs
// go in the normal build only, instantiated apart. The sanitizers' cases take the slower rate: a
// third of the frames for the same race, each stepping the physics three times where the faster
// rate steps it once.
std::vector<LineStart> LineStarts(bool first) {
    std::vector<LineStart> all;
    for (int route : {0, 12, 22})
        for (uint32_t fps : {20u, 60u})
            for (uint32_t seed : {1u, 2u})
                for (const drive::HonestLine& line : drive::kHonestLines)
                    if ((route == 0 && fps == 20 && seed == 1 && FirstOfItsKind(line)) == first)
                        all.push_back({drive::kDemoRoutes[route], fps, seed, line});
    return all;
}

drive::Farmer Driver(const LineStart& s) {
    drive::Farmer farmer{kEasy, s.seed, s.framesPerSecond};
    if (s.race.route >= drive::kFirstFurtherRoute) farmer.upgrades = drive::kEveryUpgrade;
    return farmer;
}

// The way the machine drove from the start of the race to its finish (the put-backs' jumps left
// out), and the time it spent below the speed.
struct Driven {
    double way = 0;
    float slowSeconds = 0;
};

Driven WayOf(const drive::DriveResult& r, uint32_t fps, float slow) {
    Driven d;
    for (size_t i = 1; i < r.track.size(); ++i) {
        const bool putBack = std::any_of(r.putBacks.begin(), r.putBacks.end(),
                                         [&](const drive::DriveResult::PutBack& b) { return b.frame == r.track[i].frame; });
        const double step = test::FlatDistance(r.track[i].position, r.track[i - 1].position);
        if (!putBack) d.way += step;
        if (putBack || step * fps < slow) d.slowSeconds += 1.0f / static_cast<float>(fps);
    }
    return d;
}

// The nearest spot of the road at or behind the distance with room from every other machine.
double RoomBehind(const test::MetreRoad& road, double along, const std::vector<DV>& others) {
    double spot = along;
    auto roomy = [&](const DV& other) { return test::FlatDistance(road.Point(spot), other) >= kRoom + kRoadPoints; };
    while (spot > 0 && !std::all_of(others.begin(), others.end(), roomy)) --spot;
    return spot;
}

// Each put-back: for leaving the road only once the machine had left the verge, and set down no
// more than a few metres behind where it last was within the verge, or, with other machines
// there, no farther back than the first spot behind it where they left room.
void ExpectFairPutBacks(const drive::DriveResult& r, const test::MetreRoad& road) {
    size_t next = 0;
    for (const drive::DriveResult::PutBack& b : r.putBacks) {
        double leftAt = 0;
        bool offTheVerge = false;
        for (; next < r.track.size() && r.track[next].frame < b.frame; ++next) {
            offTheVerge = road.Away(r.track[next].position) > test::kVerge;
            if (!offTheVerge) leftAt = road.Along(r.track[next].position);
        }
        if (b.why == CPlayer::PutBackReason::OffTheRoad) {
            EXPECT_TRUE(offTheVerge) << "put back off the road at level frame " << b.frame;
        }
        const double room = RoomBehind(road, leftAt, b.others);
        EXPECT_GE(road.Along(b.position), std::min(leftAt - kFewMetres, room - kSearchStep))
            << "put back at level frame " << b.frame << " having left the verge at " << leftAt
            << " m, the first spot with room behind it at " << room << " m";
    }
}

class HonestLines : public ::testing::TestWithParam<LineStart> {};

TEST_P(HonestLines, KeepTheRoadTheyDrove) {
    const LineStart& s = GetParam();
    const test::MetreRoad& road = test::ShippedRoad(s.race.route);
    const drive::DriveResult clean = drive::CleanDrive(s.race.route, Driver(s));
    ASSERT_TRUE(clean.finished) << clean.log;
    ASSERT_TRUE(clean.putBacks.empty()) << clean.putBacks.front().frame;
    const drive::DriveResult r = drive::DriveRoute(s.race.route, Driver(s), drive::DriveTheLine(s.line),
                                                   drive::kCleanDriveSeconds, drive::RunEnd::Finish);
    const Driven cleanWay = WayOf(clean, s.framesPerSecond, 0);
    const float cleanSpeed = static_cast<float>(cleanWay.way) / clean.runTime;
    const Driven cleanSlow = WayOf(clean, s.framesPerSecond, cleanSpeed * kSlowShare);
    const Driven way = WayOf(r, s.framesPerSecond, cleanSpeed * kSlowShare);
    const float cost = static_cast<float>(way.way - cleanWay.way) / cleanSpeed + way.slowSeconds - cleanSlow.slowSeconds;
    std::printf("route %d at %u fps, seed %u, %s: place %d in %.2f s, the clean drive's %d in %.2f s; its line costs "
                "%.2f s; %zu put-backs\n",
                s.race.route, s.framesPerSecond, s.seed, s.line.name, r.place, r.runTime, clean.place, clean.runTime,
                cost, r.putBacks.size());
    ASSERT_TRUE(r.finished) << r.log;
    ExpectFairPutBacks(r, road);
    EXPECT_GE(drive::PlaceRank(r.place), drive::PlaceRank(clean.place)) << r.runTime;
    EXPECT_LE(r.runTime, clean.runTime + std::max(cost, 0.0f) + kFewSeconds);
}

std::string LineStartName(const ::testing::TestParamInfo<LineStart>& info) {
    const LineStart& s = info.param;
    return drive::DemoRouteName(s.race) + "_at" + std::to_string(s.framesPerSecond) + "fps_seed" +
           std::to_string(s.seed) + "_" + s.line.name;
}
INSTANTIATE_TEST_SUITE_P(Races, HonestLines, ::testing::ValuesIn(LineStarts(true)), LineStartName);
INSTANTIATE_TEST_SUITE_P(NormalOnlyRaces, HonestLines, ::testing::ValuesIn(LineStarts(false)), LineStartName);

}  // namespace
