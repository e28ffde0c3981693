// A field task driven twice by the same driver from the same seed, once watched from the cockpit
// and once from close behind: what the camera does (its nod, the effects and sounds it sees and
// the draws they take) is no part of the rules, so both runs end alike, with the same percentages,
// time, place and money.
#include <gtest/gtest.h>

#include <iterator>

#include "drive/PlotPlans.h"
#include "vehicles/CPlayer.h"

namespace {

constexpr int kSowing = 8;
// The camera modes: the cockpit, and the chase camera close behind.
constexpr uint32_t kCockpit = 0, kCloseBehind = 2;
// The seeder jolts the machine as it works, and the driver's passes still cover the plot at ten
// frames a second; the run ends well within the route's last place time (420 s).
constexpr uint32_t kSowingFramesPerSecond = 10;
constexpr double kMaxSeconds = 430;

drive::Plan Watched(uint32_t camera) {
    return [camera, plan = drive::WorkThePlot(drive::PlotTask::Sowing)](drive::MachineDriver& d, unsigned frame) {
        g_Player.m_uCameraMode = camera;
        plan(d, frame);
    };
}

TEST(FieldCameraDrive, TheFieldSownFromTheCockpitAndFromBehindEndsAlike) {
    const drive::Farmer farmer{0, 1, kSowingFramesPerSecond};
    const drive::DriveResult cockpit = drive::DriveRoute(kSowing, farmer, Watched(kCockpit), kMaxSeconds);
    const drive::DriveResult behind = drive::DriveRoute(kSowing, farmer, Watched(kCloseBehind), kMaxSeconds);
    ASSERT_TRUE(cockpit.finished && behind.finished) << cockpit.log;
    EXPECT_GT(cockpit.progress[EPlantMgr::kSowing], 90.0f);
    for (size_t task = 0; task < std::size(cockpit.progress); ++task)
        EXPECT_EQ(cockpit.progress[task], behind.progress[task]) << "task " << task;
    EXPECT_EQ(cockpit.runTime, behind.runTime);
    EXPECT_EQ(cockpit.place, behind.place);
    EXPECT_EQ(cockpit.money, behind.money);
    EXPECT_EQ(cockpit.bestPlace, behind.bestPlace);
}

}  // namespace
