// The chase camera among the meadow's pines: the machine leaves the race's start through the gate
// and stops north of the pine sosna_03, with the tree right behind it, so that the crown stands across the line the
// camera would look along from its usual distance. On every such frame the eye must stand short of
// the crown, with nothing between it and the machine: never inside the tree.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/EConsole.h"
#include "drive/DemoRoutes.h"
#include "drive/RoutePlans.h"
#include "vehicles/CPlayer.h"
#include "vehicles/RaceStanding.h"

namespace {

using drive::kRaceRoute;
// The chase camera's distance behind its target; the way through the gate to the pine's north
// side, and the heading the machine stops on.
constexpr float kChaseDistance = 10.0f;
const DV kThroughTheGate{45, 0, -44};
const DV kNorthOfThePine{20, 0, -32};
const DV kNorth{20, 0, 10};

TEST(ChaseCameraDrive, BehindAPineTheEyeStandsShortOfItsCrown) {
    drive::Plan plan = [gate = false, reached = false](drive::MachineDriver& d, unsigned frame) mutable {
        drive::EndThePrompt(d, frame);
        g_Player.m_uCameraMode = 2;
        if (!g_RaceStanding.Began()) return;
        const DV at = g_Player.m_vPosition;
        gate = gate || std::hypot(at.x - kThroughTheGate.x, at.z - kThroughTheGate.z) < 3.0f;
        reached = reached || std::hypot(at.x - kNorthOfThePine.x, at.z - kNorthOfThePine.z) < 2.0f;
        d.SteerTowards(reached ? kNorth : gate ? kNorthOfThePine : kThroughTheGate);
        d.KeepSpeed(reached ? 0.0f : 4.0f);
        const DV target = g_Player.m_vCameraTarget, eye = g_Player.m_vCameraEye;
        const DV open = target + pmath::Normalize(eye - target) * kChaseDistance;
        if (!reached || !drive::SolidBetween(target, open)) return;
        g_Console.Print(drive::SolidBetween(target, eye) ? "chase check: eye behind the crown" : "chase check: eye clear");
    };
    const drive::DriveResult r = drive::DriveRoute(kRaceRoute, {0, 1, 30}, plan, 45);
    size_t clear = 0, behind = 0;
    for (size_t at = 0; (at = r.log.find("chase check: eye clear", at)) != std::string::npos; ++at) ++clear;
    for (size_t at = 0; (at = r.log.find("chase check: eye behind", at)) != std::string::npos; ++at) ++behind;
    // The crown stood across the camera's line for some seconds of frames, and the eye was never
    // behind it.
    EXPECT_GT(clear, 30u) << r.log;
    EXPECT_EQ(behind, 0u);
}

}  // namespace
