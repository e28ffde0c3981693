// The harvest driven to its result page by the test's driver: won by cutting the whole field in
// the combine, its tank emptied as it fills, and lost by letting the tank overflow (left standing,
// it is lost: the driven events' table). The grain hauling is a meadow event (MeadowDriveTest).
// The profile the run wrote shows the outcome: the prize in the money, the best place and time.
#include <gtest/gtest.h>

#include "drive/GrainPlans.h"
#include "game/CProfileMgr.h"

namespace {

// Route numbers of the demo's route table.
constexpr int kHarvest = 3;
// The harvest's prize for first place (its route's "nagroda").
constexpr int32_t kHarvestPrize = 1200;
// The place times of the harvest (420 510 600), on every difficulty.
constexpr float kHarvestFirst = 420, kHarvestThird = 600;
// The harvest's slowest place time and the finish's fade.
constexpr double kHarvestSeconds = 640;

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

// The combine's tank left to fill and never emptied through the pipe overflows, and the harvest
// is lost then, well before its third place's time.
TEST(GrainDrive, TheHarvestWithItsTankNeverEmptiedIsLostWhenItOverflows) {
    const drive::DriveResult r = drive::DriveRoute(kHarvest, {0, 1, 20}, drive::CutTheWheat(false), kHarvestSeconds);
    ASSERT_TRUE(r.ended) << r.log;
    EXPECT_FALSE(r.finished);
    EXPECT_EQ(r.place, -1);
    EXPECT_LT(r.runTime, kHarvestThird - 10);
    EXPECT_EQ(r.money, r.moneyBefore);
    EXPECT_EQ(r.bestPlace, 0u);
    EXPECT_FLOAT_EQ(r.bestTime, CProfileMgr::kNoTime);
}

}  // namespace
