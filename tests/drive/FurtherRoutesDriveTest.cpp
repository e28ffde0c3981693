// The route table's further races and slaloms, each driven to its result page: won on easy by a
// farmer whose first tractor carries the garage's upgrades (the races from route 12 on are run by
// the race tractors, which the first tractor only catches upgraded), and a race lost by driving it
// slowly behind every opponent (a slalom left undone is lost on time: the shortcuts' table).
#include <gtest/gtest.h>

#include <string>

#include "drive/DemoRoutes.h"
#include "drive/RoutePlans.h"

namespace {

using drive::DemoRoute;
using drive::EventKind;

// A clean drive of the race takes under a minute, the slowest one under two.
constexpr double kRaceSeconds = 120;
constexpr double kSlalomSeconds = 60;

std::string RouteName(const ::testing::TestParamInfo<DemoRoute>& info) { return drive::DemoRouteName(info.param); }

class FurtherRouteDrive : public ::testing::TestWithParam<DemoRoute> {};

TEST_P(FurtherRouteDrive, DrivenCleanlyIsWonWithThePrize) {
    const DemoRoute& e = GetParam();
    drive::Farmer farmer{0, 1, 30};
    farmer.upgrades = drive::kEveryUpgrade;
    const bool race = e.kind == EventKind::Race;
    const drive::DriveResult r = race ? drive::DriveRoute(e.route, farmer, drive::FollowTheRoad(100.0f), kRaceSeconds)
                                      : drive::DriveRoute(e.route, farmer, drive::ThroughTheGates(100.0f), kSlalomSeconds);
    ASSERT_TRUE(r.ended && r.finished) << r.log;
    EXPECT_EQ(r.place, 1) << r.log;
    EXPECT_EQ(r.money, r.moneyBefore + e.prize);
    EXPECT_EQ(r.bestPlace, 1u);
    EXPECT_FLOAT_EQ(r.bestTime, r.runTime);
}

class FurtherRaceDrive : public ::testing::TestWithParam<DemoRoute> {};

TEST_P(FurtherRaceDrive, DrivenSlowlyIsLost) {
    const DemoRoute& e = GetParam();
    // At a walking pace the machine reaches the finish behind every opponent.
    const drive::DriveResult r = drive::DriveRoute(e.route, {0, 1, 20}, drive::FollowTheRoad(6.0f), 2 * kRaceSeconds);
    ASSERT_TRUE(r.ended) << r.log;
    EXPECT_TRUE(r.finished) << r.log;
    EXPECT_EQ(r.place, -1) << r.log;
    EXPECT_EQ(r.money, r.moneyBefore);
    EXPECT_EQ(r.bestPlace, 0u);
}

INSTANTIATE_TEST_SUITE_P(Routes, FurtherRouteDrive,
                         ::testing::ValuesIn(drive::DemoRoutesWhere([](const DemoRoute& r) {
                             return r.route >= drive::kFirstFurtherRoute && r.kind != EventKind::FieldTask;
                         })),
                         RouteName);
INSTANTIATE_TEST_SUITE_P(Routes, FurtherRaceDrive,
                         ::testing::ValuesIn(drive::DemoRoutesWhere([](const DemoRoute& r) {
                             return r.route >= drive::kFirstFurtherRoute && r.kind == EventKind::Race;
                         })),
                         RouteName);

}  // namespace
