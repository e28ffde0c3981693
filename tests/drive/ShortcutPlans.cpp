#include "drive/ShortcutPlans.h"

#include <SDL2/SDL_scancode.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "core/DV.h"
#include "drive/RoutePlans.h"
#include "vehicles/CPlayer.h"
#include "vehicles/RaceStanding.h"
#include "world/BezierMgr.h"
#include "world/EObjectSlot.h"

namespace drive {
namespace {

// The machine stops this short of the point it was driven straight at.
constexpr float kStopShort = 6.0f;

// The finish marker within this of the machine, with more of the road than that still to drive:
// a dash across the meadow would save the rest of the road.
constexpr double kDash = 64.0;

// Straight at the point at full speed, stopping there.
void StraightAt(MachineDriver& d, const DV& target) {
    d.SteerTowards(target, kRoadSteering);
    d.KeepSpeed(test::FlatDistance(target, g_Player.m_vPosition) > kStopShort ? kFullThrottle : 0.0f);
}

// The route's road: the player's start path, its direction at a distance along it, flat.
const char* Road() { return g_Player.m_Progress.Road(); }

DV RoadDirection(double distance) {
    DV direction{0, 0, 1};
    g_BezierMgr.EvaluatePoint(Road(), distance, nullptr, &direction);
    direction.y = 0;
    const float length = std::hypot(direction.x, direction.z);
    return length > 0 ? direction * (1.0f / length) : DV{0, 0, 1};
}

// A turn of the road: its direction a look-ahead further on differs by more than this.
constexpr double kTurnLook = kRoadLookAhead;
constexpr float kTurnAngle = 0.35f;
// Straight on past a turn ends this far beyond the turn's end, or after this long.
constexpr double kRejoinBeyond = 10.0;
constexpr float kStraightOnSeconds = 15.0f;

bool TurnAhead(double distance) {
    const DV a = RoadDirection(distance), b = RoadDirection(distance + kTurnLook);
    return a.x * b.x + a.z * b.z < std::cos(kTurnAngle);
}

// Where the road runs straight again after the turn that begins at the distance.
double TurnEnd(double from) {
    double d = from;
    while (d < g_Player.m_Progress.Length() && TurnAhead(d)) d += 1.0;
    return d + kTurnLook;
}

// Stuck against a hedge or a bank this long, the driver asks to be put back on the road (T).
constexpr float kAskPutBackAfter = 2.0f;
constexpr float kAskPutBackBelow = 1.0f;

struct PastTheTurns {
    bool straightOn = false;
    float stuck = 0;
    double turnEnd = 0;
    DV heading;
    float since = 0;
    int32_t putBacks = 0;
};

void PastTheTurnsStep(PastTheTurns& s, MachineDriver& d) {
    const CPlayer& p = g_Player;
    const bool putBack = p.m_iPutBacks > s.putBacks;
    s.putBacks = p.m_iPutBacks;
    if (s.straightOn) {
        s.straightOn = !putBack && p.m_Progress.Distance() <= s.turnEnd + kRejoinBeyond && p.m_fRunTime - s.since <= kStraightOnSeconds;
    } else if (TurnAhead(p.m_Progress.Distance())) {
        s.straightOn = true;
        s.heading = RoadDirection(p.m_Progress.Distance());
        s.turnEnd = TurnEnd(p.m_Progress.Distance());
        s.since = p.m_fRunTime;
    }
    d.SteerTowards(s.straightOn ? p.m_vPosition + s.heading * 50.0f : RoadAhead(kRoadLookAhead), kRoadSteering);
    d.KeepSpeed(kFullThrottle);
    s.stuck = g_RaceStanding.Racing() && std::fabs(p.m_fSpeed) < kAskPutBackBelow ? s.stuck + p.m_fFrameTime : 0.0f;
    if (s.stuck < kAskPutBackAfter) return;
    s.stuck = 0;
    d.Tap(SDL_SCANCODE_T);
}

// Come along the road to the cut's start, the driver turns off the road; within this of the cut's
// end, or stuck, or put back, it takes to the road again.
constexpr float kAtTheCutsEnds = 4.0f;
constexpr float kPastTheWayPoint = 8.0f;
constexpr float kCutSeconds = 30.0f;

struct Cutting {
    int phase = 0;  // 0 along the road to the cut, 1 across, 2 along the road again
    float since = 0;
    float stuck = 0;
    int32_t putBacks = 0;
    // Across, by the way point first (where there is one).
    bool byPassed = false;
};

void CutStep(Cutting& s, const test::RoadCut& cut, const std::optional<DV>& by, MachineDriver& d) {
    const CPlayer& p = g_Player;
    const bool putBack = p.m_iPutBacks > s.putBacks;
    s.putBacks = p.m_iPutBacks;
    DV to, nearest;
    g_BezierMgr.EvaluatePoint(Road(), cut.to, &to, nullptr);
    double at = 0;
    g_BezierMgr.FindNearestPointOnPath(Road(), p.m_vPosition, &nearest, &at);
    if (s.phase == 0 && at >= cut.from) {
        s.phase = 1;
        s.since = p.m_fRunTime;
    }
    if (s.phase == 1) {
        s.stuck = g_RaceStanding.Racing() && std::fabs(p.m_fSpeed) < kAskPutBackBelow ? s.stuck + p.m_fFrameTime : 0.0f;
        if (putBack || test::FlatDistance(to, p.m_vPosition) < kAtTheCutsEnds || s.stuck > kAskPutBackAfter ||
            p.m_fRunTime - s.since > kCutSeconds)
            s.phase = 2;
    }
    // By the way point at full speed, then on at the cut's end.
    if (s.phase == 1 && by && !s.byPassed) s.byPassed = test::FlatDistance(*by, p.m_vPosition) < kPastTheWayPoint;
    if (s.phase == 1 && by && !s.byPassed) {
        d.SteerTowards(*by, kRoadSteering);
        return d.KeepSpeed(kFullThrottle);
    }
    if (s.phase == 1) return StraightAt(d, to);
    d.SteerTowards(RoadAhead(kRoadLookAhead), kRoadSteering);
    d.KeepSpeed(kFullThrottle);
    // Wedged somewhere back on the road, the driver asks to be put back on it (T).
    if (s.phase < 2) return;
    s.stuck = g_RaceStanding.Racing() && std::fabs(p.m_fSpeed) < kAskPutBackBelow ? s.stuck + p.m_fFrameTime : 0.0f;
    if (s.stuck < kAskPutBackAfter) return;
    s.stuck = 0;
    d.Tap(SDL_SCANCODE_T);
}

}  // namespace

Plan StraightAtTheLastGate() {
    return [](MachineDriver& d, unsigned frame) {
        EndThePrompt(d, frame);
        if (!g_RaceStanding.Began() || g_Player.m_iHighestGate <= 0) return;
        StraightAt(d, g_Player.m_Gates[g_Player.m_iHighestGate].m_vPosition);
    };
}

Plan StraightAtTheFinish() {
    return [](MachineDriver& d, unsigned frame) {
        EndThePrompt(d, frame);
        if (!g_RaceStanding.Began() || !g_Player.m_pEndMarker) return;
        const DV& marker = g_Player.m_pEndMarker->m_vPosition;
        const double across = test::FlatDistance(marker, g_Player.m_vPosition);
        if (across < kDash && across < g_Player.m_Progress.Length() - g_Player.m_Progress.Distance()) return StraightAt(d, marker);
        d.SteerTowards(RoadAhead(kRoadLookAhead), kRoadSteering);
        d.KeepSpeed(kFullThrottle);
    };
}

Plan UpHeldWithoutSteering() {
    return [](MachineDriver& d, unsigned frame) {
        EndThePrompt(d, frame);
        if (g_RaceStanding.Began()) d.Hold(SDL_SCANCODE_UP, true);
    };
}

Plan StraightOnPastEachTurn() {
    auto state = std::make_shared<PastTheTurns>();
    return [state](MachineDriver& d, unsigned frame) {
        EndThePrompt(d, frame);
        if (g_RaceStanding.Began()) PastTheTurnsStep(*state, d);
    };
}

Plan BackwardsFromTheStart() {
    return [](MachineDriver& d, unsigned frame) {
        EndThePrompt(d, frame);
        if (g_RaceStanding.Began()) d.Hold(SDL_SCANCODE_DOWN, true);
    };
}

Plan CutAcross(test::RoadCut cut, std::optional<DV> by) {
    auto state = std::make_shared<Cutting>();
    return [state, cut, by](MachineDriver& d, unsigned frame) {
        EndThePrompt(d, frame);
        if (g_RaceStanding.Began()) CutStep(*state, cut, by, d);
    };
}

Plan HandbrakeWithTheThrottle() {
    return [](MachineDriver& d, unsigned frame) {
        EndThePrompt(d, frame);
        if (!g_RaceStanding.Began()) return;
        d.SteerTowards(RoadAhead(kRoadLookAhead), kRoadSteering);
        d.Hold(SDL_SCANCODE_SPACE, true);
        d.Hold(SDL_SCANCODE_UP, true);
    };
}

}  // namespace drive
