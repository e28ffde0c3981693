// The demo's events driven to their result pages by the test's driver, headless, as a player at
// the keyboard would: won by driving them well, lost by leaving them undone. The profile the run
// wrote shows the outcome: the prize in the money, the route's best place and best time.
#include <gtest/gtest.h>

#include "drive/RoutePlans.h"
#include "game/CProfileMgr.h"

namespace {

// Route numbers of the demo's route table.
constexpr int kRace = 0, kSlalom = 1;
// The slalom's prize for first place (its route's "nagroda").
constexpr int32_t kSlalomPrize = 600;
// At most the slalom's slowest place time and a little more.
constexpr double kSlalomSeconds = 120;
constexpr double kRaceSeconds = 90;

TEST(EventDrive, TheSlalomDrivenThroughItsGatesIsWonWithItsPrize) {
    const drive::DriveResult r = drive::DriveRoute(kSlalom, {0, 1}, drive::ThroughTheGates(8.0f), kSlalomSeconds);
    ASSERT_TRUE(r.ended) << r.log;
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(r.place, 1) << r.runTime;
    // Inside the first place's time (70 s), and a course of some 150 units takes more than 10 s.
    EXPECT_GT(r.runTime, 10.0f);
    EXPECT_LT(r.runTime, 70.0f);
    EXPECT_EQ(r.money, r.moneyBefore + kSlalomPrize);
    EXPECT_EQ(r.bestPlace, 1u);
    EXPECT_FLOAT_EQ(r.bestTime, r.runTime);
}

TEST(EventDrive, TheSlalomLeftStandingIsLostOnTime) {
    const drive::DriveResult r = drive::DriveRoute(kSlalom, {0, 1, 10}, drive::StandStill(), kSlalomSeconds);
    ASSERT_TRUE(r.ended) << r.log;
    EXPECT_FALSE(r.finished);
    EXPECT_EQ(r.place, -1);
    // Defeat comes as the third place's time (110 s) runs out, not before.
    EXPECT_NEAR(r.runTime, 110.0f, 0.1f);
    EXPECT_EQ(r.money, r.moneyBefore);
    EXPECT_EQ(r.bestPlace, 0u);
    EXPECT_FLOAT_EQ(r.bestTime, CProfileMgr::kNoTime);
}

TEST(EventDrive, TheRaceDrivenSlowlyEndsWithoutAPlaceOrPrize) {
    const drive::DriveResult r = drive::DriveRoute(kRace, {0, 1}, drive::FollowTheRoad(6.0f), kRaceSeconds);
    ASSERT_TRUE(r.ended) << r.log;
    // The machine reaches the finish, behind every opponent.
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(r.place, -1);
    EXPECT_EQ(r.money, r.moneyBefore);
    EXPECT_EQ(r.bestPlace, 0u);
    // A finish is timed whatever its place.
    EXPECT_FLOAT_EQ(r.bestTime, r.runTime);
}

}  // namespace
