// The grain events driven to their result pages by the test's driver: the harvest won by cutting
// the whole field in the combine, its tank emptied as it fills, and lost by leaving the machine
// standing or letting the tank overflow; the grain hauling lost by leaving the tractor standing.
// The profile the run wrote shows the outcome: the prize in the money, the best place and time.
#include <gtest/gtest.h>

#include "drive/GrainPlans.h"
#include "drive/RoutePlans.h"
#include "game/CProfileMgr.h"

namespace {

// Route numbers of the demo's route table.
constexpr int kHarvest = 3, kGrainHauling = 4;
// The harvest's prize for first place (its route's "nagroda").
constexpr int32_t kHarvestPrize = 1200;
// The place times of the harvest (420 510 600) and of the grain hauling (240 300 360), on every
// difficulty.
constexpr float kHarvestFirst = 420, kHarvestThird = 600, kHaulingThird = 360;
// The harvest's slowest place time, the start's restart in the combine and the finish's fade.
constexpr double kHarvestSeconds = 640;
constexpr double kHaulingSeconds = 380;

TEST(GrainDrive, TheHarvestCutWholeWithItsTankEmptiedIsWonWithItsPrize) {
    const drive::DriveResult r = drive::DriveRoute(kHarvest, {0, 1, 30}, drive::CutTheWheat(), kHarvestSeconds);
    ASSERT_TRUE(r.ended) << r.log;
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(r.place, 1) << r.runTime;
    EXPECT_LT(r.runTime, kHarvestFirst);
    EXPECT_EQ(r.money, r.moneyBefore + kHarvestPrize);
    EXPECT_EQ(r.bestPlace, 1u);
    EXPECT_FLOAT_EQ(r.bestTime, r.runTime);
}

TEST(GrainDrive, OnHardTheHarvestCutWholeFinishesInsideTheThirdPlacesTime) {
    const drive::DriveResult r = drive::DriveRoute(kHarvest, {2, 7, 30}, drive::CutTheWheat(), kHarvestSeconds);
    ASSERT_TRUE(r.ended) << r.log;
    EXPECT_TRUE(r.finished);
    EXPECT_GE(r.place, 1) << r.runTime;
    EXPECT_LE(r.place, 3) << r.runTime;
    EXPECT_LT(r.runTime, kHarvestThird);
    EXPECT_GT(r.money, r.moneyBefore);
}

struct LostRun {
    const char* name;
    int route;
    drive::Plan plan;
    // The run time at which the defeat comes: the third place's time, or before it (0).
    float defeatAt;
    double maxSeconds;
    // A machine left standing needs few frames a second; one that drives, enough for its steering.
    uint32_t framesPerSecond;
};

class GrainLost : public testing::TestWithParam<LostRun> {};

TEST_P(GrainLost, EndsWithoutAPlaceOrPrize) {
    const LostRun& run = GetParam();
    const drive::DriveResult r = drive::DriveRoute(run.route, {0, 1, run.framesPerSecond}, run.plan, run.maxSeconds);
    ASSERT_TRUE(r.ended) << r.log;
    EXPECT_FALSE(r.finished);
    EXPECT_EQ(r.place, -1);
    if (run.defeatAt > 0) EXPECT_NEAR(r.runTime, run.defeatAt, 0.3f);
    else EXPECT_LT(r.runTime, kHarvestThird - 10);
    EXPECT_EQ(r.money, r.moneyBefore);
    EXPECT_EQ(r.bestPlace, 0u);
    EXPECT_FLOAT_EQ(r.bestTime, CProfileMgr::kNoTime);
}

INSTANTIATE_TEST_SUITE_P(
    GrainDrive, GrainLost,
    testing::Values(LostRun{"TheHarvestLeftStanding", kHarvest, drive::StandStill(), kHarvestThird, kHarvestSeconds, 5},
                    LostRun{"TheHarvestWithItsTankNeverEmptied", kHarvest, drive::CutTheWheat(false), 0,
                            kHarvestSeconds, 20},
                    LostRun{"TheHaulingLeftStanding", kGrainHauling, drive::StandStill(), kHaulingThird,
                            kHaulingSeconds, 5}),
    [](const testing::TestParamInfo<LostRun>& info) { return std::string(info.param.name); });

}  // namespace
