#include "drive/ShortcutPlans.h"

#include <SDL2/SDL_scancode.h>

#include <cmath>
#include <memory>

#include "core/DV.h"
#include "drive/RoutePlans.h"
#include "vehicles/CPlayer.h"
#include "world/BezierMgr.h"
#include "world/EObjectSlot.h"

namespace drive {
namespace {

// Up held below this: as fast as the machine goes.
constexpr float kFullSpeed = 100.0f;
// The machine stops this short of the point it was driven straight at.
constexpr float kStopShort = 6.0f;

// The finish marker within this of the machine, with more of the road than that still to drive:
// a dash across the meadow would save the rest of the road.
constexpr double kDash = 64.0;

float FlatDistance(const DV& a, const DV& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Straight at the point at full speed, stopping there.
void StraightAt(MachineDriver& d, const DV& target) {
    d.SteerTowards(target, kRoadSteering);
    d.KeepSpeed(FlatDistance(target, g_Player.m_vPosition) > kStopShort ? kFullSpeed : 0.0f);
}

// The route's road: the player's start path, its direction at a distance along it, flat.
const char* Road() { return g_Player.m_szStartPath; }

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
    while (d < g_Player.m_dPathLength && TurnAhead(d)) d += 1.0;
    return d + kTurnLook;
}

// Stuck against a hedge or a bank this long, the driver asks to be put back on the road (T).
constexpr float kStuckSeconds = 2.0f;
constexpr float kStuckSpeed = 1.0f;

struct PastTheTurns {
    bool straightOn = false;
    float stuck = 0;
    double turnEnd = 0;
    DV heading;
    float since = 0;
    float cooldown = 0;
};

void PastTheTurnsStep(PastTheTurns& s, MachineDriver& d) {
    const CPlayer& p = g_Player;
    const bool putBack = p.m_fRespawnCooldown > s.cooldown;
    s.cooldown = p.m_fRespawnCooldown;
    if (s.straightOn) {
        s.straightOn = !putBack && p.m_dDistance <= s.turnEnd + kRejoinBeyond && p.m_fRunTime - s.since <= kStraightOnSeconds;
    } else if (TurnAhead(p.m_dDistance)) {
        s.straightOn = true;
        s.heading = RoadDirection(p.m_dDistance);
        s.turnEnd = TurnEnd(p.m_dDistance);
        s.since = p.m_fRunTime;
    }
    d.SteerTowards(s.straightOn ? p.m_vPosition + s.heading * 50.0f : RoadAhead(kRoadLookAhead), kRoadSteering);
    d.KeepSpeed(kFullSpeed);
    s.stuck = p.m_bDrivingEnabled && std::fabs(p.m_fSpeed) < kStuckSpeed ? s.stuck + p.m_fFrameTime : 0.0f;
    if (s.stuck < kStuckSeconds) return;
    s.stuck = 0;
    d.Tap(SDL_SCANCODE_T);
}

}  // namespace

Plan StraightAtTheLastGate() {
    return [](MachineDriver& d, unsigned frame) {
        EndThePrompt(d, frame);
        if (!g_Player.m_bRaceStarted || g_Player.m_iHighestGate <= 0) return;
        StraightAt(d, g_Player.m_Gates[g_Player.m_iHighestGate].m_vPosition);
    };
}

Plan StraightAtTheFinish() {
    return [](MachineDriver& d, unsigned frame) {
        EndThePrompt(d, frame);
        if (!g_Player.m_bRaceStarted || !g_Player.m_pEndMarker) return;
        const DV& marker = g_Player.m_pEndMarker->m_vPosition;
        const double across = FlatDistance(marker, g_Player.m_vPosition);
        if (across < kDash && across < g_Player.m_dPathLength - g_Player.m_dDistance) return StraightAt(d, marker);
        d.SteerTowards(RoadAhead(kRoadLookAhead), kRoadSteering);
        d.KeepSpeed(kFullSpeed);
    };
}

Plan UpHeldWithoutSteering() {
    return [](MachineDriver& d, unsigned frame) {
        EndThePrompt(d, frame);
        if (g_Player.m_bRaceStarted) d.Hold(SDL_SCANCODE_UP, true);
    };
}

Plan StraightOnPastEachTurn() {
    auto state = std::make_shared<PastTheTurns>();
    return [state](MachineDriver& d, unsigned frame) {
        EndThePrompt(d, frame);
        if (g_Player.m_bRaceStarted) PastTheTurnsStep(*state, d);
    };
}

Plan BackwardsFromTheStart() {
    return [](MachineDriver& d, unsigned frame) {
        EndThePrompt(d, frame);
        if (g_Player.m_bRaceStarted) d.Hold(SDL_SCANCODE_DOWN, true);
    };
}

Plan HandbrakeWithTheThrottle() {
    return [](MachineDriver& d, unsigned frame) {
        EndThePrompt(d, frame);
        if (!g_Player.m_bRaceStarted) return;
        d.SteerTowards(RoadAhead(kRoadLookAhead), kRoadSteering);
        d.Hold(SDL_SCANCODE_SPACE, true);
        d.Hold(SDL_SCANCODE_UP, true);
    };
}

}  // namespace drive
