// A race's place is taken as the machine crosses the finish: the result page shows it, the log and
// the profile book it and its prize is paid, whatever the others do after it, through the closing
// orbit and, on the cup's race, the podium's scene. Judged against the place the HUD showed as the
// finish began, over several starts of every race with opponents in the shop's first tractor: won
// on the first races, second, third or out of the first three on the further ones.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "drive/DemoRoutes.h"
#include "drive/RoutePlans.h"
#include "e2e/DemoRun.h"

namespace {

using drive::DemoRoute;

using drive::kEasy;
constexpr double kFinishRaceSeconds = 120;
constexpr uint32_t kSeeds[] = {1, 2};

class FinishPlace : public ::testing::TestWithParam<std::tuple<DemoRoute, uint32_t>> {};

TEST_P(FinishPlace, IsThePlaceShownBookedAndPaid) {
    const auto& [e, framesPerSecond] = GetParam();
    for (uint32_t seed : kSeeds) {
        const drive::DriveResult r =
            drive::DriveRoute(e.route, {kEasy, seed, framesPerSecond}, drive::FollowTheRoad(100.0f), kFinishRaceSeconds);
        SCOPED_TRACE("seed " + std::to_string(seed));
        ASSERT_TRUE(r.ended && r.finished) << r.log;
        const int crossed = r.finishPlace;
        const bool podium = crossed >= 1 && crossed <= 3;
        std::printf("route %d at %u frames a second, seed %u: crossed the finish in place %d, result page %d\n",
                    e.route, framesPerSecond, seed, crossed, r.place);
        EXPECT_EQ(r.place, podium ? crossed : -1);
        EXPECT_EQ(test::BookedPlace(r.log), crossed);
        EXPECT_EQ(r.bestPlace, podium ? static_cast<uint32_t>(crossed) : 0u);
        EXPECT_EQ(r.money - r.moneyBefore, drive::PrizeOfPlace(e, crossed));
    }
}

using FinishCase = std::tuple<DemoRoute, uint32_t>;

std::string FinishCaseName(const ::testing::TestParamInfo<FinishCase>& info) {
    return drive::DemoRouteName(std::get<0>(info.param)) + "_at" + std::to_string(std::get<1>(info.param)) + "fps";
}

// The cup's race, the route table's last, at twenty frames a second (its podium's scene included),
// or every other race with opponents at twenty and at thirty.
constexpr int kCupRace = 32;
constexpr uint32_t kCupRate = 20;
std::vector<FinishCase> FinishCases(bool cup) {
    std::vector<FinishCase> cases;
    for (const DemoRoute& e : drive::DemoRoutesWhere([](const DemoRoute& r) { return r.kind == drive::EventKind::Race; }))
        for (uint32_t rate : {20u, 30u})
            if ((e.route == kCupRace && rate == kCupRate) == cup) cases.emplace_back(e, rate);
    return cases;
}

// Every race's place at the finish goes through the same game code with other numbers: the cup's
// race goes under the sanitizers.
INSTANTIATE_TEST_SUITE_P(Races, FinishPlace, ::testing::ValuesIn(FinishCases(true)), FinishCaseName);
INSTANTIATE_TEST_SUITE_P(NormalOnlyRaces, FinishPlace, ::testing::ValuesIn(FinishCases(false)), FinishCaseName);

}  // namespace
