/*
 * Checks the seeded generators and the fixed clock. Reseeding with 1 must restart the same draws.
 * The rules generator must give that same sequence whatever cosmetic draws came before it. Three
 * frames of the fixed clock must read as exactly three sixtieths of a second.
 */
#include <gtest/gtest.h>

#include "platform/os/Clock.h"
#include "platform/os/Random.h"
#include "support/TestSupport.h"

namespace {

TEST(Random, FollowsTheFifteenBitRuntimeSequence) {
    plat::SeedRandom(1);
    EXPECT_EQ(plat::Random(), 41);
    EXPECT_EQ(plat::Random(), 18467);
    EXPECT_EQ(plat::Random(), 6334);
    plat::SeedRandom(1);
    EXPECT_EQ(plat::Random(), 41);
    for (int i = 0; i < 1000; ++i) {
        int r = plat::Random();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, plat::RandomMax);
    }
}

// The rules' generator is seeded with the shared one and follows the same sequence, whatever the
// cosmetic draws in between.
TEST(Random, TheRulesSequenceIsTheSameWhateverIsDrawnForLooks) {
    // Zero, one and seven cosmetic draws come before each run, and the rules values must be the
    // same after any of them.
    for (int cosmetic : {0, 1, 7}) {
        plat::SeedRandom(1);
        for (int i = 0; i < cosmetic; ++i) plat::Random();
        EXPECT_EQ(plat::RulesRandom(), 41) << cosmetic;
        EXPECT_EQ(plat::RulesRandom(), 18467) << cosmetic;
        EXPECT_EQ(plat::RulesRandom(), 6334) << cosmetic;
    }
}

TEST(FixedClock, AdvancesExactlyOneFrameTimePerFrame) {
    test::ResetPlatform();  // fixed:60
    EXPECT_EQ(plat::PerformanceCounter(), 0);
    plat::AdvanceFrame();
    plat::AdvanceFrame();
    plat::AdvanceFrame();
    EXPECT_DOUBLE_EQ(static_cast<double>(plat::PerformanceCounter()) / plat::PerformanceFrequency(), 3.0 / 60.0);
    // 3/60 s is exactly 50 ms, so the millisecond reading has no rounding to absorb.
    EXPECT_EQ(plat::MillisecondTime(), 50u);
}

}  // namespace
