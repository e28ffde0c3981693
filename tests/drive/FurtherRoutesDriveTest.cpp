// The route table's further races and slaloms, each driven to its result page: won on easy by a
// farmer whose first tractor carries the garage's upgrades (the races from route 12 on are run by
// the race tractors, which the first tractor only catches upgraded), and lost: a race driven
// slowly behind every opponent, a slalom left standing until its time runs out.
#include <gtest/gtest.h>

#include <string>

#include "drive/RoutePlans.h"

namespace {

struct FurtherRoute {
    int route;
    bool race;
    // The route's prize for the first place.
    int32_t prize;
    // The third place's time on easy: a slalom left standing is lost past it.
    double thirdTime;
};

constexpr FurtherRoute kFurtherRoutes[] = {
    {10, true, 4000, 115},   {11, false, 2800, 99},  {12, true, 4600, 113},  {13, false, 3200, 97},
    {14, true, 5200, 111},   {15, false, 3600, 95},  {16, true, 5800, 109},  {17, false, 4000, 93},
    {18, true, 6400, 107},   {19, false, 4400, 91},  {20, true, 7000, 105},  {21, false, 4800, 89},
    {22, true, 7600, 103},   {23, false, 5200, 87},  {24, true, 8200, 101},  {25, false, 5600, 85},
    {26, true, 8800, 99},    {27, false, 6000, 83},  {28, true, 9400, 97},   {29, false, 6400, 81},
    {30, true, 10000, 95},   {31, false, 6800, 80},  {32, true, 6000, 105},
};

// A clean drive of the race takes under a minute, the slowest one under two.
constexpr double kRaceSeconds = 120;
constexpr double kSlalomSeconds = 60;

std::string RouteName(const ::testing::TestParamInfo<FurtherRoute>& info) {
    return (info.param.race ? "Race" : "Slalom") + std::to_string(info.param.route);
}

class FurtherRouteDrive : public ::testing::TestWithParam<FurtherRoute> {};

TEST_P(FurtherRouteDrive, DrivenCleanlyIsWonWithThePrize) {
    const FurtherRoute& e = GetParam();
    drive::Farmer farmer{0, 1, 30};
    farmer.upgraded = true;
    const drive::DriveResult r = e.race ? drive::DriveRoute(e.route, farmer, drive::FollowTheRoad(100.0f), kRaceSeconds)
                                        : drive::DriveRoute(e.route, farmer, drive::ThroughTheGates(100.0f), kSlalomSeconds);
    ASSERT_TRUE(r.ended && r.finished) << r.log;
    EXPECT_EQ(r.place, 1) << r.log;
    EXPECT_EQ(r.money, r.moneyBefore + e.prize);
    EXPECT_EQ(r.bestPlace, 1u);
    EXPECT_FLOAT_EQ(r.bestTime, r.runTime);
}

TEST_P(FurtherRouteDrive, DrivenSlowlyOrLeftStandingIsLost) {
    const FurtherRoute& e = GetParam();
    // A race at a walking pace reaches the finish behind every opponent; a slalom left standing
    // needs only a few frames a second to run out of time.
    const drive::DriveResult r = e.race ? drive::DriveRoute(e.route, {0, 1, 20}, drive::FollowTheRoad(6.0f), 2 * kRaceSeconds)
                                        : drive::DriveRoute(e.route, {0, 1, 5}, drive::StandStill(), e.thirdTime + 10);
    ASSERT_TRUE(r.ended) << r.log;
    EXPECT_EQ(r.finished, e.race) << r.log;
    EXPECT_EQ(r.place, -1) << r.log;
    EXPECT_EQ(r.money, r.moneyBefore);
    EXPECT_EQ(r.bestPlace, 0u);
}

INSTANTIATE_TEST_SUITE_P(Routes, FurtherRouteDrive, ::testing::ValuesIn(kFurtherRoutes), RouteName);

}  // namespace
