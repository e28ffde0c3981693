#include "drive/HonestLinePlans.h"

#include <SDL2/SDL_scancode.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "drive/RoutePlans.h"
#include "support/MetreRoad.h"
#include "vehicles/CPlayer.h"
#include "vehicles/RaceStanding.h"

namespace drive {
namespace {

// A bend is the road turning this much from 20 m before a point to 20 m after it: the line keeps
// its whole offset there, and part of it in gentler bends.
constexpr double kBendTurn = 0.25, kBendEither = 20.0;
// The swerve's way out, along it and back, in metres of the road.
constexpr double kSwerveOut = 20.0, kSwerveHeld = 30.0;
// The stop and the reverse last this long; the spin is taken below this speed.
constexpr float kEventSeconds = 3.0f;
constexpr float kStopped = 0.3f;
constexpr float kSpinSpeed = 5.0f;
// The eye of the driver's look for things in the way.
constexpr float kEyeHeight = 1.0f;
// Half the machine's width and a little room.
constexpr float kHalfWidth = 2.5f;
// The line is looked along in steps of this many metres, its offset taken back a quarter at a time.
constexpr double kClearStep = 3.0, kShareStep = 0.25;
// How much of the machine's distance from its line the driver adds to the offset it aims at.
constexpr double kCorrection = 0.7;
// Slower than this for so long, the machine is stuck; it backs off for a while, then keeps to the
// road's middle for some metres.
constexpr float kStuckSpeed = 0.5f, kStuckSeconds = 1.5f, kBackingSeconds = 1.5f;
constexpr double kMiddleMetres = 30.0;
// The driver's idea of where it is moves by at most this much a frame, but for a put-back.
constexpr double kFollowReach = 25.0;

struct LineState {
    // The road, read at the race's start.
    std::optional<test::MetreRoad> road;
    double along = 0;
    int32_t putBacks = 0;
    // The departure's phase: 0 before it, then its own steps, 9 done.
    int phase = 0;
    float since = 0;
    float lastHeading = 0;
    float turned = 0;
    bool swerveDone = false;
    // Stuck: for how long; backing off until the run's time; on the road's middle until the metre.
    float stuck = 0;
    float backingUntil = 0;
    double middleUntil = 0;
    // The share of the line's offset clear of things in the way, at each metre of the road.
    std::vector<double> clearShare;
};

double SwerveOffset(double at, float offset) {
    const double into = at - kSwerveAt;
    if (into < 0 || into > 2 * kSwerveOut + kSwerveHeld) return 0;
    const double share = std::min({into / kSwerveOut, 1.0, (2 * kSwerveOut + kSwerveHeld - into) / kSwerveOut});
    return offset * share;
}

// The line's offset from the road's middle at the distance along it (positive: to the left).
double WantedOffset(const test::MetreRoad& road, const HonestLine& line, double at) {
    if (line.kind == LineKind::Beside) return line.offset * std::clamp(road.Turn(at, kBendEither) / kBendTurn, -1.0, 1.0);
    if (line.kind == LineKind::Swerve) return SwerveOffset(at, line.offset);
    return 0;
}

// The point beside the road at the distance, at the machine's height and a metre above.
DV Beside(const test::MetreRoad& road, double at, double offset) {
    DV point = road.Point(at) + road.Left(at) * static_cast<float>(offset);
    point.y = g_Player.m_vPosition.y + kEyeHeight;
    return point;
}

// Nothing solid on the way from the point to the other as wide as the machine.
bool WayClear(const DV& from, const DV& to) {
    const DV way = to - from;
    const float length = std::hypot(way.x, way.z);
    if (!(length > 0)) return true;
    const DV across{-way.z / length * kHalfWidth, 0, way.x / length * kHalfWidth};
    return !SolidBetween(from, to) && !SolidBetween(from + across, to + across) && !SolidBetween(from - across, to - across);
}

// For each metre of the road, the largest share of the line's offset whose way on to the next few
// metres is clear of solid things (a tree, a hedge, the gate's posts): a player steers round them,
// back towards the road.
std::vector<double> ClearShares(const test::MetreRoad& road, const HonestLine& line) {
    std::vector<double> shares(static_cast<size_t>(road.Length()) + 1, 1.0);
    for (size_t a = 0; a < shares.size(); ++a) {
        const double from = static_cast<double>(a), to = from + kClearStep;
        double& share = shares[a];
        while (share > 0 && !WayClear(Beside(road, from, WantedOffset(road, line, from) * share),
                                      Beside(road, to, WantedOffset(road, line, to) * share)))
            share -= kShareStep;
        share = std::max(share, 0.0);
    }
    return shares;
}

// The least clear share from the metre on over the look-ahead: the driver steers round a thing in
// the way before it comes to it.
double ClearShareAhead(const std::vector<double>& shares, double along) {
    double share = 1.0;
    for (double a = along; a <= along + kRoadLookAhead; a += 1.0)
        share = std::min(share, shares[std::min(static_cast<size_t>(std::max(a, 0.0)), shares.size() - 1)]);
    return share;
}

// The point the driver steers at: on the road ahead, moved to the line's side, and further when the
// machine lies nearer the middle than its line (a point ahead cuts the bends' corners).
DV LineTarget(const LineState& s, const HonestLine& line) {
    const double at = s.along + kRoadLookAhead;
    // Put back during its swerve, the driver takes to the road and swerves no more.
    if (s.swerveDone) return RoadAhead(kRoadLookAhead);
    const double here = WantedOffset(*s.road, line, s.along);
    const double actual = pmath::Dot(g_Player.m_vPosition - s.road->Point(s.along), s.road->Left(s.along));
    double offset = WantedOffset(*s.road, line, at) + kCorrection * (here - actual);
    if (offset * WantedOffset(*s.road, line, at) <= 0) offset = WantedOffset(*s.road, line, at);
    // Nor is anything in the way from where the machine is to the point.
    DV from = g_Player.m_vPosition;
    from.y += kEyeHeight;
    double share = ClearShareAhead(s.clearShare, s.along);
    while (share > 0 && !WayClear(from, Beside(*s.road, at, offset * share))) share -= kShareStep;
    return Beside(*s.road, at, offset * std::max(share, 0.0));
}

float Heading() { return std::atan2(g_Player.m_vFront.x, g_Player.m_vFront.z); }

// The departure at the event's place; true while it holds the keys.
bool Depart(LineState& s, const HonestLine& line, MachineDriver& d) {
    const CPlayer& p = g_Player;
    if (s.phase == 0 && s.along >= kEventAt) {
        s.phase = 1;
        s.since = p.m_fRunTime;
    }
    if (s.phase != 1 && s.phase != 2) return false;
    switch (line.kind) {
        case LineKind::PutBackKey:
            d.Tap(SDL_SCANCODE_T);
            s.phase = 9;
            return false;
        case LineKind::Stop:
        case LineKind::Reverse:
            if (s.phase == 1) {
                d.SteerTowards(LineTarget(s, line), kRoadSteering);
                d.KeepSpeed(0.0f, 0.0f);
                if (std::fabs(p.m_fSpeed) < kStopped) {
                    s.phase = 2;
                    s.since = p.m_fRunTime;
                }
                return true;
            }
            d.SteerStraight();
            d.Hold(SDL_SCANCODE_UP, false);
            d.Hold(SDL_SCANCODE_DOWN, line.kind == LineKind::Reverse);
            if (p.m_fRunTime - s.since >= kEventSeconds) s.phase = 9;
            return true;
        case LineKind::Spin: {
            const float heading = Heading();
            if (s.phase == 1) {
                d.SteerTowards(LineTarget(s, line), kRoadSteering);
                d.KeepSpeed(kSpinSpeed, 0.0f);
                if (p.m_fSpeed <= kSpinSpeed) {
                    s.phase = 2;
                    s.lastHeading = heading;
                }
                return true;
            }
            float step = heading - s.lastHeading;
            if (step > M_PI) step -= 2 * M_PI;
            if (step < -M_PI) step += 2 * M_PI;
            s.turned += step;
            s.lastHeading = heading;
            d.Hold(SDL_SCANCODE_LEFT, true);
            d.Hold(SDL_SCANCODE_RIGHT, false);
            d.KeepSpeed(kSpinSpeed);
            if (std::fabs(s.turned) >= 2 * M_PI) s.phase = 9;
            return s.phase != 9;
        }
        default:
            return false;
    }
}

// Stuck against something in the way, the driver backs off and keeps to the road's middle past it.
bool BackOff(LineState& s, MachineDriver& d) {
    const CPlayer& p = g_Player;
    s.stuck = g_RaceStanding.Racing() && std::fabs(p.m_fSpeed) < kStuckSpeed ? s.stuck + p.m_fFrameTime : 0.0f;
    if (s.stuck >= kStuckSeconds) {
        s.stuck = 0;
        s.backingUntil = p.m_fRunTime + kBackingSeconds;
        s.middleUntil = s.along + kMiddleMetres;
    }
    if (p.m_fRunTime >= s.backingUntil) return false;
    d.SteerStraight();
    d.Hold(SDL_SCANCODE_UP, false);
    d.Hold(SDL_SCANCODE_DOWN, true);
    return true;
}

void LineStep(LineState& s, const HonestLine& line, MachineDriver& d) {
    const CPlayer& p = g_Player;
    if (!s.road) {
        s.road = RoadOfTheRun();
        s.clearShare = ClearShares(*s.road, line);
    }
    // Put back, the driver looks again where it is.
    const bool putBack = p.m_iPutBacks > s.putBacks;
    s.putBacks = p.m_iPutBacks;
    s.along = putBack ? s.road->Along(p.m_vPosition) : s.road->Follow(p.m_vPosition, s.along, kFollowReach);
    s.swerveDone = s.swerveDone || (putBack && s.along + kRoadLookAhead > kSwerveAt);
    if (Depart(s, line, d) || BackOff(s, d)) return;
    d.SteerTowards(s.along < s.middleUntil ? RoadAhead(kRoadLookAhead) : LineTarget(s, line), kRoadSteering);
    d.KeepSpeed(kFullThrottle);
}

}  // namespace

Plan DriveTheLine(const HonestLine& line) {
    auto state = std::make_shared<LineState>();
    return [state, line](MachineDriver& d, unsigned frame) {
        EndThePrompt(d, frame);
        if (g_RaceStanding.Began()) LineStep(*state, line, d);
    };
}

}  // namespace drive
