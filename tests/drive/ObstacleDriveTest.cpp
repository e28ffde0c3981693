// The slalom's posts and cones met head on at the slalom's pace: the driver steers the tractor and
// its trailer up the road into the first post or the first cone, on a line a little to one side or
// the other of its middle, until the machine stands against it or has gone past it, then holds
// Down alone. A post is a pole the machine stops against and backs away from; a cone gives way or
// is driven over, and costs its 15 seconds once. Whatever was hit, the machine backs off a few
// metres in reverse. Backed off the first post far enough, the trailer jackknifes; driven on from
// there, steered or with Up held, the machine comes free of it and on up the lane.
#include <gtest/gtest.h>

#include <SDL2/SDL_scancode.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "core/EConsole.h"
#include "drive/DemoRoutes.h"
#include "drive/RoutePlans.h"
#include "e2e/DemoRun.h"
#include "vehicles/CPlayer.h"
#include "vehicles/RaceStanding.h"
#include "world/EEngine.h"
#include "world/EObjectSlot.h"

namespace {

using drive::kSlalomRoute;
// Twenty frames a second are the fewest at which the physics keeps up with the game's clock.
constexpr uint32_t kObstacleFramesPerSecond = 20;
constexpr double kObstacleSeconds = 30;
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

// Up the road onto a line sideways from the obstacle's middle and along it, until the machine
// stands near the obstacle or has gone past it.
class Approach {
public:
    Approach(const char* object, float offset) : m_szObject(object), m_fOffset(offset) {}
    // Steers this frame's approach; true once the machine has met the obstacle (and from then on).
    bool Met(drive::MachineDriver& d) {
        if (m_bMet) return true;
        if (!m_bFound) {
            // Where the obstacle stood before the machine came: a cone moves once it is hit.
            const EObjectSlot* o = g_Engine.FindObject(m_szObject, true);
            if (!o) return false;
            m_vAt = o->m_vPosition;
            m_bFound = true;
        }
        const DV& p = g_Player.m_vPosition;
        const float line = m_vAt.x + m_fOffset, ahead = m_vAt.z - p.z;
        const bool near = std::hypot(line - p.x, ahead) < kNear;
        m_fStanding = near && std::fabs(g_Player.m_fSpeed) < kStandingSpeed ? m_fStanding + 1.0f / kObstacleFramesPerSecond : 0;
        m_bMet = m_fStanding >= kStandingSeconds || ahead < -kPast;
        if (!m_bMet) {
            d.SteerTowards(DV{line, p.y, p.z + kAimAhead});
            d.KeepSpeed(kSpeed);
        }
        return m_bMet;
    }

private:
    const char* m_szObject;
    float m_fOffset;
    DV m_vAt;
    bool m_bFound = false, m_bMet = false;
    float m_fStanding = 0;
};

// Down alone, the wheel straight.
void BackStraight(drive::MachineDriver& d) {
    d.SteerStraight();
    d.Hold(SDL_SCANCODE_UP, false);
    d.Hold(SDL_SCANCODE_DOWN, true);
}

// Up the road into the obstacle, and Down held from the moment the machine has met it.
drive::Plan IntoTheObstacleThenBack(const Obstacle& obstacle) {
    auto approach = std::make_shared<Approach>(obstacle.object, obstacle.offset);
    return [approach](drive::MachineDriver& d, unsigned frame) {
        drive::EndThePrompt(d, frame);
        if (g_RaceStanding.Racing() && approach->Met(d)) BackStraight(d);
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
           static_cast<double>(last.frame - first->frame) / kObstacleFramesPerSecond;
}

class ObstacleMetHeadOn : public ::testing::TestWithParam<Obstacle> {};

TEST_P(ObstacleMetHeadOn, TheMachineBacksOffWithDownHeld) {
    const Obstacle& obstacle = GetParam();
    const drive::DriveResult r =
        drive::DriveRoute(kSlalomRoute, {0, 1, kObstacleFramesPerSecond}, IntoTheObstacleThenBack(obstacle), kObstacleSeconds);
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

// Every line into the post or the cone goes through the same game code with other numbers: the
// line through each one's middle goes under the sanitizers.
std::vector<Obstacle> ObstaclesMet(bool throughTheMiddle) {
    std::vector<Obstacle> lines;
    for (const Obstacle& o : kObstacles)
        if ((o.offset == 0.0f) == throughTheMiddle) lines.push_back(o);
    return lines;
}

INSTANTIATE_TEST_SUITE_P(Slalom, ObstacleMetHeadOn, ::testing::ValuesIn(ObstaclesMet(true)),
                         [](const auto& info) { return Name(info.param); });
INSTANTIATE_TEST_SUITE_P(NormalOnlySlalom, ObstacleMetHeadOn, ::testing::ValuesIn(ObstaclesMet(false)),
                         [](const auto& info) { return Name(info.param); });

// ---- Backed off the first post until the trailer jackknifes --------------------------------------

// The trailer has jackknifed once it stands at this many degrees to the tractor.
constexpr double kJackknifed = 45.0;
// Up the lane: where its west hedge begins, 42 m past the first post.
constexpr double kUpTheLane = 30.0;
// How long a player waits for the machine to come free of a jackknife, and how far from the
// tractor its coupled trailer stays.
constexpr double kFreeWithin = 25.0, kCoupled = 8.0;
constexpr double kJackknifeSeconds = 60;

struct Jackknife {
    // The machine's line into the first post, east of its middle.
    float offset;
    // How far it backs from the farthest it came, Down held with the wheel straight.
    float backOff;
    // Then on: steered through the gates at the slalom's pace, or Up held with the wheel straight.
    bool steered;
};

std::string Name(const Jackknife& j) {
    char name[64];
    std::snprintf(name, sizeof name, "East%02dBack%dThen%s", static_cast<int>(std::lround(j.offset * 10)),
                  static_cast<int>(std::lround(j.backOff)), j.steered ? "Steered" : "UpHeld");
    return name;
}

void PrintTo(const Jackknife& j, std::ostream* os) { *os << Name(j); }

// Each jackknifes the trailer so that the machine comes out of it heading up the lane or across
// its east side, where a hedge's end or a tree too near the road would stop it: backed off 9 m from
// a line 0.3 m east of the post's middle, or 6 m from one 1.2 m east of it, the machine ran into the
// south end of a hedge along the lane's east side.
constexpr Jackknife kJackknives[] = {{0.6f, 6.0f, false}, {0.9f, 8.0f, false}, {0.6f, 6.0f, true},
                                     {0.3f, 9.0f, false}, {1.2f, 6.0f, false}};

// The tractor's heading against its trailer's, in degrees; 0 without a trailer.
double TrailerAngle() {
    const EObjectSlot* trailer = g_Player.m_pImplement;
    if (!trailer) return 0;
    const DV& a = g_Player.m_vFront;
    const DV& b = trailer->m_Orientation.m_Front;
    return std::fabs(std::atan2(a.x * b.z - a.z * b.x, a.x * b.x + a.z * b.z)) * 180 / std::numbers::pi;
}

double TrailerDistance() {
    const EObjectSlot* trailer = g_Player.m_pImplement;
    if (!trailer) return -1;
    const DV& a = g_Player.m_vPosition;
    const DV& b = trailer->m_vPosition;
    return std::hypot(a.x - b.x, a.z - b.z);
}

// Into the first post, back until the machine is the distance back from the farthest it came, and
// on. The log says how far the trailer swung round while backing ("jackknife DEGREES") and, once
// the machine is up the lane, after how long and with the trailer how far behind ("up the lane
// SECONDS TRAILER"); the run ends there.
drive::Plan IntoThePostBackAndOn(const Jackknife& j) {
    struct Drive {
        double farthest = -1e9, widest = 0;
        bool backed = false, up = false;
        unsigned onFrom = 0;
    };
    auto approach = std::make_shared<Approach>("slupek_1", j.offset);
    auto state = std::make_shared<Drive>();
    auto throughTheGates = std::make_shared<drive::Plan>(drive::ThroughTheGates(kSpeed));
    return [j, approach, state, throughTheGates](drive::MachineDriver& d, unsigned frame) {
        drive::EndThePrompt(d, frame);
        if (!g_RaceStanding.Racing() || !approach->Met(d)) return;
        Drive& s = *state;
        const DV& p = g_Player.m_vPosition;
        char line[96];
        if (!s.backed) {
            s.farthest = std::max(s.farthest, static_cast<double>(p.z));
            s.widest = std::max(s.widest, TrailerAngle());
            s.backed = p.z < s.farthest - j.backOff;
            if (!s.backed) return BackStraight(d);
            std::snprintf(line, sizeof line, "jackknife %.1f", s.widest);
            g_Console.Print(line);
            s.onFrom = frame;
            d.Hold(SDL_SCANCODE_DOWN, false);
        }
        if (j.steered) {
            (*throughTheGates)(d, frame);
        } else {
            d.SteerStraight();
            d.Hold(SDL_SCANCODE_UP, true);
        }
        if (s.up || p.z < kUpTheLane) return;
        s.up = true;
        std::snprintf(line, sizeof line, "up the lane %.2f %.2f",
                      static_cast<double>(frame - s.onFrom) / kObstacleFramesPerSecond, TrailerDistance());
        g_Console.Print(line);
        d.StopTheRun();
    };
}

class JackknifedOffThePost : public ::testing::TestWithParam<Jackknife> {};

TEST_P(JackknifedOffThePost, TheMachineComesFreeAndOnUpTheLane) {
    const drive::DriveResult r =
        drive::DriveRoute(kSlalomRoute, {0, 1, kObstacleFramesPerSecond}, IntoThePostBackAndOn(GetParam()), kJackknifeSeconds);
    double widest = -1, after = -1, trailer = -1;
    for (const std::string& line : test::LinesOf(r.log)) {
        std::sscanf(line.c_str(), "jackknife %lf", &widest);
        std::sscanf(line.c_str(), "up the lane %lf %lf", &after, &trailer);
    }
    std::printf("trailer swung to %.0f degrees; up the lane after %.1f s, the trailer %.1f m from the tractor\n", widest,
                after, trailer);
    std::string trail;
    for (const test::Trace& t : test::Traces(r.log)) trail += t.text + "\n";
    EXPECT_GT(widest, kJackknifed) << trail;
    ASSERT_GE(after, 0) << "never up the lane\n" << trail;
    EXPECT_LT(after, kFreeWithin) << trail;
    EXPECT_GE(trailer, 0) << trail;
    EXPECT_LT(trailer, kCoupled) << trail;
}

// The three drives jackknife the trailer through the same game code: the first goes under the
// sanitizers.
INSTANTIATE_TEST_SUITE_P(Slalom, JackknifedOffThePost, ::testing::Values(kJackknives[0]),
                         [](const auto& info) { return Name(info.param); });
INSTANTIATE_TEST_SUITE_P(NormalOnlySlalom, JackknifedOffThePost,
                         ::testing::ValuesIn(std::begin(kJackknives) + 1, std::end(kJackknives)),
                         [](const auto& info) { return Name(info.param); });

}  // namespace
