// How often a clean drive of the demo's first race with the shop's first tractor wins it, on each
// difficulty: the driver follows the road at full throttle, over ten seeds of the opponents'
// draws. The rates are printed (docs/TESTING.md quotes them). Each run's result is checked against
// what the profile booked: first place pays the route's prize, second half of it, third a quarter.
#include <gtest/gtest.h>

#include <cstdio>

#include "drive/DemoRoutes.h"
#include "drive/RoutePlans.h"

namespace {

constexpr const drive::DemoRoute& kRace = drive::FirstDemoRoute("Race");
constexpr double kBalanceRaceSeconds = 120;
constexpr uint32_t kBalanceSeeds = 10;

// The number of wins of ten drives on the difficulty, at thirty frames a second: half the cost of
// sixty, though the opponents' draws fall on other frames than at sixty and the rates differ.
int Wins(int difficulty) {
    int wins = 0;
    for (uint32_t seed = 1; seed <= kBalanceSeeds; ++seed) {
        const drive::DriveResult r = drive::DriveRoute(kRace.route, {difficulty, seed, 30}, drive::FollowTheRoad(100.0f), kBalanceRaceSeconds);
        EXPECT_TRUE(r.ended && r.finished) << "seed " << seed << "\n" << r.log;
        EXPECT_EQ(r.money, r.moneyBefore + drive::PrizeOfPlace(kRace, r.place)) << "seed " << seed;
        EXPECT_EQ(r.bestPlace, r.place > 0 ? static_cast<uint32_t>(r.place) : 0u) << "seed " << seed;
        std::printf("difficulty %d seed %u: place %d in %.2f s\n", difficulty, seed, r.place, r.runTime);
        wins += r.place == 1 ? 1 : 0;
    }
    std::printf("difficulty %d: %d of %u races won\n", difficulty, wins, kBalanceSeeds);
    return wins;
}

class RaceBalance : public ::testing::TestWithParam<int> {};

TEST_P(RaceBalance, WinRateOfACleanDriveWithTheFirstTractor) {
    const int wins = Wins(GetParam());
    // Easy is won by a clean drive, normal more often than not; hard is not won with the first
    // tractor as often as not: it asks for upgrades.
    if (GetParam() == 0) {
        EXPECT_GE(wins, 9);
    } else if (GetParam() == 1) {
        EXPECT_GE(wins, 5);
    } else {
        EXPECT_LE(wins, 5);
    }
}

INSTANTIATE_TEST_SUITE_P(Difficulties, RaceBalance, ::testing::Values(0, 1, 2),
                         [](const auto& info) { return std::string(info.param == 0 ? "Easy" : info.param == 1 ? "Normal" : "Hard"); });

}  // namespace
