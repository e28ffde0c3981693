// What the frame rate must not change. A stop from race speed, Down held, takes the same time and
// the same road at twenty, thirty and sixty frames a second. And an event driven at sixty frames a
// second and at five (a frame of 0.2 s, in which the physics steps less than the frame) takes the
// same time on the run's clock: the clock counts the time the world was stepped.
#include <gtest/gtest.h>

#include <SDL2/SDL_scancode.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "core/EConsole.h"
#include "drive/DemoRoutes.h"
#include "drive/RoutePlans.h"
#include "e2e/DemoRun.h"
#include "vehicles/CPlayer.h"
#include "vehicles/RaceStanding.h"

namespace {

using drive::kRaceRoute;
using drive::kEasy;

// ---- A stop from race speed ----------------------------------------------------------------------

// Up held along the road until this far into the race, where the shop's first tractor runs at its
// top speed on the gravel road north of the farm gate, still behind the others; then Down held,
// still steering along the road, until the machine stands.
constexpr float kBrakeAt = 4.0f;
constexpr float kRaceSpeed = 10.0f;
constexpr double kStopSeconds = 20;
// The stop as the brake's rule gives it at sixty frames a second: from 10.3 m/s the machine stands
// (its speed down to 0) after 5.55 s and 25.9 m of road.
constexpr double kStopTime = 5.55, kStopDistance = 25.9;
// How far the stop at another frame rate may stray from it.
constexpr double kSameStop = 0.05;

// Along the road at full speed, then the brake; the log says the speed the brake came on at, and
// once the machine stands the time and the road the stop took ("stop SPEED SECONDS METRES").
drive::Plan UpToRaceSpeedThenStop() {
    struct Stop {
        bool braking = false, stood = false;
        float speed = 0, from = 0, metres = 0;
        DV last;
    };
    auto stop = std::make_shared<Stop>();
    return [stop](drive::MachineDriver& d, unsigned frame) {
        drive::EndThePrompt(d, frame);
        Stop& s = *stop;
        if (!g_RaceStanding.Began() || s.stood) return;
        d.SteerTowards(drive::RoadAhead(drive::kRoadLookAhead), drive::kRoadSteering);
        const DV& at = g_Player.m_vPosition;
        if (!s.braking) {
            d.Hold(SDL_SCANCODE_UP, true);
            if (g_Player.m_fRunTime < kBrakeAt) return;
            s = Stop{true, false, g_Player.m_fSpeed, g_Player.m_fRunTime, 0, at};
            d.Hold(SDL_SCANCODE_UP, false);
            d.Hold(SDL_SCANCODE_DOWN, true);
            return;
        }
        s.metres += std::hypot(at.x - s.last.x, at.z - s.last.z);
        s.last = at;
        if (g_Player.m_fSpeed > 0) return;
        s.stood = true;
        char line[96];
        std::snprintf(line, sizeof line, "stop %.2f %.3f %.2f", static_cast<double>(s.speed),
                      static_cast<double>(g_Player.m_fRunTime - s.from), static_cast<double>(s.metres));
        g_Console.Print(line);
        d.Hold(SDL_SCANCODE_DOWN, false);
    };
}

class StopFromRaceSpeed : public ::testing::TestWithParam<uint32_t> {};

TEST_P(StopFromRaceSpeed, TakesTheSameTimeAndRoadAtEveryFrameRate) {
    const uint32_t framesPerSecond = GetParam();
    const drive::DriveResult r =
        drive::DriveRoute(kRaceRoute, {kEasy, 1, framesPerSecond}, UpToRaceSpeedThenStop(), kStopSeconds);
    double speed = -1, seconds = -1, metres = -1;
    for (const std::string& line : test::LinesOf(r.log)) std::sscanf(line.c_str(), "stop %lf %lf %lf", &speed, &seconds, &metres);
    std::printf("at %u frames a second: from %.2f m/s the machine stood after %.2f s and %.1f m\n", framesPerSecond,
                speed, seconds, metres);
    ASSERT_GE(seconds, 0) << "the machine never stood\n" << r.log;
    EXPECT_GE(speed, kRaceSpeed);
    EXPECT_NEAR(seconds, kStopTime, kStopTime * kSameStop);
    EXPECT_NEAR(metres, kStopDistance, kStopDistance * kSameStop);
}

INSTANTIATE_TEST_SUITE_P(Braking, StopFromRaceSpeed, ::testing::Values(20u, 30u, 60u),
                         [](const auto& info) { return "At" + std::to_string(info.param) + "fps"; });

// ---- An event's time at sixty frames a second and at five -----------------------------------------

constexpr double kFrameRateRaceSeconds = 150;
// The slow run's frame: 0.2 s, in which the physics steps the world by its three steps of 1/60 s,
// 0.05 s, as in a frame at twenty frames a second.
constexpr uint32_t kSlowFramesPerSecond = 5;
constexpr double kSlowFrame = 1.0 / kSlowFramesPerSecond, kWorldStepOfASlowFrame = 0.05;

drive::DriveResult CleanRace(uint32_t framesPerSecond) {
    const drive::DriveResult r =
        drive::DriveRoute(kRaceRoute, {kEasy, 1, framesPerSecond}, drive::FollowTheRoad(100.0f), kFrameRateRaceSeconds);
    EXPECT_TRUE(r.finished) << framesPerSecond << "\n" << r.log;
    return r;
}

// The race driven along its road: the run's clock and the place the same at sixty frames a second
// and at five, within a frame of the slow run; and a frame of 0.2 s plays as one of 0.05 s does,
// the same time within the world's step.
TEST(RunClock, TheRaceDrivenAtSixtyFramesASecondAndAtFiveTakesTheSameTime) {
    const drive::DriveResult fast = CleanRace(60), twenty = CleanRace(20), slow = CleanRace(kSlowFramesPerSecond);
    std::printf("the race driven along its road: %.2f s at 60 frames a second, %.2f s at 20, %.2f s at %u\n",
                fast.runTime, twenty.runTime, slow.runTime, kSlowFramesPerSecond);
    EXPECT_NEAR(slow.runTime, fast.runTime, kSlowFrame);
    EXPECT_NEAR(slow.runTime, twenty.runTime, kWorldStepOfASlowFrame);
    EXPECT_EQ(slow.place, fast.place);
    // The time booked is the time shown.
    EXPECT_FLOAT_EQ(slow.bestTime, slow.runTime);
}

}  // namespace
