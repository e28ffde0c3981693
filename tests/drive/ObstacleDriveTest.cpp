// The slalom's posts and cones met head on at the slalom's pace: the driver steers the tractor and
// its trailer up the road into the first post or the first cone, on a line a little to one side or
// the other of its middle, until the machine stands against it or has gone past it, then holds
// Down alone. A post is a pole the machine stops against and backs away from; a cone gives way or
// is driven over, and costs its 15 seconds once. Whatever was hit, the machine backs off a few
// metres in reverse.
#include <gtest/gtest.h>

#include <SDL2/SDL_scancode.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "drive/RoutePlans.h"
#include "e2e/DemoRun.h"
#include "vehicles/CPlayer.h"
#include "world/EEngine.h"
#include "world/EObjectSlot.h"

namespace {

constexpr int kSlalom = 1;
// Twenty frames a second are the fewest at which the physics keeps up with the game's clock.
constexpr uint32_t kFramesPerSecond = 20;
constexpr double kSeconds = 30;
// The road runs north (+z) from the start; the first post stands on it this far north.
constexpr double kFirstPostNorth = -12.0;
// The pace of the slalom's honest drive, and how far ahead on its line the driver aims.
constexpr float kSpeed = 7.0f, kAimAhead = 8.0f;
// The machine stands once it has been this slow for this long this near the obstacle; this far past
// the obstacle it has not been stopped by it.
constexpr float kStandingSpeed = 0.3f, kStandingSeconds = 1.0f, kNear = 8.0f, kPast = 10.0f;
constexpr double kConePenalty = 15.0;
// Backing off: at least this far back from the farthest the machine came.
constexpr double kBackOff = 3.0;

struct Obstacle {
    const char* object;
    // The machine's line, sideways from the obstacle's middle (east, +x, positive).
    float offset;
    bool cone;
};

std::string Name(const Obstacle& o) {
    char name[64];
    std::snprintf(name, sizeof name, "%s%s%02d", o.cone ? "Cone" : "Post", o.offset < 0 ? "West" : "East",
                  static_cast<int>(std::lround(std::fabs(o.offset) * 10)));
    return name;
}

void PrintTo(const Obstacle& o, std::ostream* os) { *os << Name(o); }

// Lines across the tractor's width. The first cone stands 2 m east of the second post: the cone's
// lines keep the machine off that post.
constexpr Obstacle kObstacles[] = {
    {"slupek_1", -0.9f, false},  {"slupek_1", -0.6f, false}, {"slupek_1", -0.3f, false}, {"slupek_1", 0.0f, false},
    {"slupek_1", 0.3f, false},   {"slupek_1", 0.6f, false},  {"slupek_1", 0.9f, false},  {"pachlek_1", -0.6f, true},
    {"pachlek_1", -0.3f, true},  {"pachlek_1", 0.0f, true},  {"pachlek_1", 0.3f, true},  {"pachlek_1", 0.6f, true},
};

// Up the road onto the obstacle's line and along it, and Down held from the moment the machine
// stands near the obstacle or has gone past it.
drive::Plan IntoTheObstacleThenBack(const Obstacle& obstacle) {
    struct Drive {
        DV at;
        bool found = false, backing = false;
        float standing = 0;
    };
    auto state = std::make_shared<Drive>();
    return [obstacle, state](drive::MachineDriver& d, unsigned frame) {
        drive::EndThePrompt(d, frame);
        Drive& s = *state;
        if (!s.found) {
            // Where the obstacle stood before the machine came: a cone moves once it is hit.
            const EObjectSlot* o = g_Engine.FindObject(obstacle.object, true);
            if (!o) return;
            s.at = o->m_vPosition;
            s.found = true;
        }
        if (!g_Player.m_bDrivingEnabled) return;
        const DV& p = g_Player.m_vPosition;
        const float line = s.at.x + obstacle.offset, ahead = s.at.z - p.z;
        const bool near = std::hypot(line - p.x, ahead) < kNear;
        s.standing = near && std::fabs(g_Player.m_fSpeed) < kStandingSpeed ? s.standing + 1.0f / kFramesPerSecond : 0;
        s.backing = s.backing || s.standing >= kStandingSeconds || ahead < -kPast;
        if (s.backing) {
            d.SteerStraight();
            d.Hold(SDL_SCANCODE_UP, false);
            d.Hold(SDL_SCANCODE_DOWN, true);
            return;
        }
        d.SteerTowards(DV{line, p.y, p.z + kAimAhead});
        d.KeepSpeed(kSpeed);
    };
}

// What the touches added to the run's time: its clock's advance beyond the time driven, from a
// trace once the machine is under way to the last.
double Penalty(const std::vector<test::Trace>& traces) {
    const auto first = std::find_if(traces.begin(), traces.end(),
                                    [](const test::Trace& t) { return test::TraceValue(t.text, "time") > 1; });
    if (first == traces.end()) return -1;
    const test::Trace& last = traces.back();
    return test::TraceValue(last.text, "time") - test::TraceValue(first->text, "time") -
           static_cast<double>(last.frame - first->frame) / kFramesPerSecond;
}

class ObstacleMetHeadOn : public ::testing::TestWithParam<Obstacle> {};

TEST_P(ObstacleMetHeadOn, TheMachineBacksOffWithDownHeld) {
    const Obstacle& obstacle = GetParam();
    const drive::DriveResult r =
        drive::DriveRoute(kSlalom, {0, 1, kFramesPerSecond}, IntoTheObstacleThenBack(obstacle), kSeconds);
    const std::vector<test::Trace> traces = test::Traces(r.log);
    ASSERT_GE(traces.size(), 10u) << r.log;
    std::string trail;
    for (const test::Trace& t : traces) trail += t.text + "\n";
    const double farthest =
        std::max_element(traces.begin(), traces.end(), [](const test::Trace& a, const test::Trace& b) {
            return a.pos[2] < b.pos[2];
        })->pos[2];
    const test::Trace& last = traces.back();

    // A post stops the machine short of it: the machine neither climbs it nor goes on over it.
    if (!obstacle.cone) {
        EXPECT_LT(farthest, kFirstPostNorth) << trail;
    }
    // Backing: in reverse, a few metres back from the farthest point.
    EXPECT_LT(last.pos[2], farthest - kBackOff) << trail;
    EXPECT_EQ(last.gear, -1) << trail;
    EXPECT_NEAR(Penalty(traces), obstacle.cone ? kConePenalty : 0.0, 0.2) << trail;
}

INSTANTIATE_TEST_SUITE_P(Slalom, ObstacleMetHeadOn, ::testing::ValuesIn(kObstacles),
                         [](const auto& info) { return Name(info.param); });

}  // namespace
