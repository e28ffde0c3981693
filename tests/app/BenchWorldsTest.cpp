// The physics benches' worlds drive what the benches time: their run started as the game starts
// it, PhysicsBench's machines and their twin in Bullet alone drive the same line, frame for
// frame, and ImplementsBench's tractors drive, a towed trailer with each. A world whose machines
// stand while the twin drives would have the benches compare a standing frame with a driving one.
#include "bench/MachineWorlds.h"

#include <gtest/gtest.h>

#include "support/DeviceTest.h"
#include "support/GameGlobals.h"

namespace {

// A few seconds of driving: the machines settle on their wheels and drive some 10 m; the twins
// part within a second where they do not do the same work.
constexpr int kFrames = 300;
constexpr float kLeastWay = 5.0f;

class BenchWorldsTest : public test::DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        ASSERT_TRUE(CreateDevice());
    }
    void ResetGlobals() override { test::ResetAppGlobals(); }
};

TEST_F(BenchWorldsTest, ThePhysicsBenchsMachinesAndTheirTwinDriveTheSameLine) {
    bench::twins::WriteScene(m_dir.path());
    bench::StartTheMachines();
    const bench::twins::InStep twins = bench::twins::DriveTwins(8, kFrames);
    EXPECT_EQ(twins.apart, 0.0f);
    EXPECT_GE(twins.oursDrove, kLeastWay);
    EXPECT_GE(twins.bulletDrove, kLeastWay);
}

TEST_F(BenchWorldsTest, TheImplementsBenchsTractorsDriveTowingAndUncoupled) {
    bench::towing::WriteScene(m_dir.path());
    bench::StartTheMachines();
    const bench::towing::Driven towing = bench::towing::Drive(true, kFrames);
    const bench::towing::Driven uncoupled = bench::towing::Drive(false, kFrames);
    EXPECT_GE(towing.tractors, kLeastWay);
    EXPECT_GE(towing.trailers, kLeastWay);
    EXPECT_GE(uncoupled.tractors, kLeastWay);
}

}  // namespace
