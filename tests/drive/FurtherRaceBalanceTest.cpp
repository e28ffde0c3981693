// The margin the further races leave a player slower than the test's driver: on easy, a drive of
// the driver's own line held to 85 % of its speed still reaches the podium in most of five seeds
// of the opponents' draws, at sixty frames a second (the game's usual rate), with the machine a
// player has by then. The places are printed (docs/TESTING.md quotes them).
//
// The machine: a farmer who won each of the first ten routes at its first start (the test's driver
// wins each on easy) has 9,430 when route 10 opens (21,000, less the first tractor's 20,000, plus
// the prizes, less the fees) and buys the engine's and the gearbox's racing levels (8,000); route
// 10's prize, or third places on routes 10 and 11, buy the tyres: by route 12, the first tractor
// with every upgrade. Of the upgrades only the engine's shortens a race (a clean drive of the
// meadow's race road: 56.3 s bare, 45.2 s with it, tyres and gearbox changing nothing). The shop's
// race tractor (30,000, from route 11) and cup racer (40,000, from route 22) stay out of the reach
// of a farmer who takes third places from route 10 on (by route 32 such a farmer has had 24,500,
// 10,000 of it spent on the upgrades), and neither is much faster on the road: upgraded, a clean
// drive takes 44.3 s in the race tractor and 46.6 s in the cup racer.
//
// The races: those of one class of opponents differ only in their fees and prizes, so route 12
// stands for the race tractors' races (routes 12 to 20) and route 22 for the cup racers' (22 to
// 32); route 10's opponents drive the first tractors, which the same drive beats to first place.
//
// "85 %": the clean drive of route 12 at full throttle (FollowTheRoad) records the speed it had at
// each metre of the road; the slower drive follows the same line with its target speed at each
// point 85 % of that (FollowTheRoadAt), and takes 1.16 to 1.20 times the clean drive's time.
//
// Cost: six driven races of about 4,000 frames each a class of opponents, some 17 s of CPU: the
// two classes run side by side, each after its own clean drive of route 12.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "drive/RoutePlans.h"

namespace {

using drive::kEasy;
constexpr uint32_t kGameRate = 60;
constexpr int kRaceTractorsRace = 12, kCupRacersRace = 22;
constexpr float kShare = 0.85f;
constexpr uint32_t kFurtherBalanceSeeds = 5;
// Most of the seeds. On the race tractors' road the opponent that starts 25 m ahead drives the
// whole race and finishes close to the slower drive: a few metres either way.
constexpr int kPodiumsAtLeast = 3;
// A clean drive takes under a minute, the slower one under a minute and a half.
constexpr double kFurtherBalanceRaceSeconds = 120;
// Held to the share, the drive takes longer by nearly its inverse: it is truly slower.
constexpr float kSlowerAtLeast = 1.12f;

drive::Farmer PlayerByThen(uint32_t seed) {
    drive::Farmer farmer{kEasy, seed, kGameRate};
    farmer.upgrades = drive::kEveryUpgrade;
    return farmer;
}

// The podiums of the slower drive over the seeds.
int Podiums(int route, const drive::DriveResult& clean) {
    int podiums = 0;
    for (uint32_t seed = 1; seed <= kFurtherBalanceSeeds; ++seed) {
        const drive::DriveResult r =
            drive::DriveRoute(route, PlayerByThen(seed), drive::FollowTheRoadAt(clean.speedAlongRoad, kShare), kFurtherBalanceRaceSeconds);
        EXPECT_TRUE(r.ended && r.finished) << "route " << route << " seed " << seed << "\n" << r.log;
        EXPECT_GT(r.runTime, clean.runTime * kSlowerAtLeast) << "route " << route << " seed " << seed;
        EXPECT_EQ(r.bestPlace, r.place > 0 ? static_cast<uint32_t>(r.place) : 0u) << "route " << route << " seed " << seed;
        std::printf("route %d seed %u: place %d in %.2f s (%.3f times the clean drive's)\n", route, seed, r.place,
                    r.runTime, r.runTime / clean.runTime);
        podiums += r.place >= 1 && r.place <= 3 ? 1 : 0;
    }
    std::printf("route %d: %d of %u on the podium\n", route, podiums, kFurtherBalanceSeeds);
    return podiums;
}

// The race of the class of opponents.
class FurtherRaceBalance : public ::testing::TestWithParam<int> {};

TEST_P(FurtherRaceBalance, OnEasyADriveAtEightyFivePercentOfTheDriversSpeedReachesThePodium) {
    const drive::DriveResult clean =
        drive::DriveRoute(kRaceTractorsRace, PlayerByThen(1), drive::FollowTheRoad(100.0f), kFurtherBalanceRaceSeconds);
    // The line the slower drive follows is a clean one: the race won, the road driven without a
    // put-back.
    ASSERT_TRUE(clean.ended && clean.finished) << clean.log;
    ASSERT_EQ(clean.place, 1) << clean.runTime;
    ASSERT_TRUE(clean.putBacks.empty());
    ASSERT_FALSE(clean.speedAlongRoad.empty());
    std::printf("clean drive of route %d: place %d in %.2f s\n", kRaceTractorsRace, clean.place, clean.runTime);
    EXPECT_GE(Podiums(GetParam(), clean), kPodiumsAtLeast);
}

INSTANTIATE_TEST_SUITE_P(Classes, FurtherRaceBalance, ::testing::Values(kRaceTractorsRace, kCupRacersRace),
                         [](const auto& info) { return "Route" + std::to_string(info.param); });

}  // namespace
