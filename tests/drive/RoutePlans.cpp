/*
 * The driver's plans for the demo's races, each a lambda run once per level frame with the
 * MachineDriver: it ends the start prompt, then acts only once the race standing reports the race
 * began. Steering aims at RoadAhead, a point a fixed distance on along the current route's start
 * path from the point nearest the player. ThroughTheGates instead aims at the next gate, moved
 * aside of a post in the way. SolidBetween runs the engine's segment intersection with SeenSolid
 * as filter and the player's vehicle as its argument.
 */
#include "drive/RoutePlans.h"

#include <SDL2/SDL_scancode.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>

#include "collision/EIntersectSegment.h"
#include "core/SegmentHit.h"
#include "core/SegmentQuery.h"
#include "e2e/DemoRun.h"
#include "vehicles/CPlayer.h"
#include "vehicles/RaceStanding.h"
#include "world/EEngine.h"
#include "world/EObjectSlot.h"
#include "world/BezierMgr.h"
#include "world/CRoutesMgr.h"
#include "world/IntersectFilters.h"

namespace drive {
namespace {

// Hits count only if the engine's filter passes them against the player's machine and they are not
// flagged invisible in game.
bool SeenSolid(EObjectSlot* candidate, EObjectSlot* machine) {
    return IntersectFilterNotClass8192Or16384(candidate, machine) && !(candidate->m_uFlags3 & FLAG3_INVISIBLE_IN_GAME);
}

// The slalom's posts stand along the road between its gates: a post within reach of the line to the
// gate is passed on the gate's side, at a safe distance.
constexpr float kPostReach = 2.5f, kPostClearance = 3.5f, kPostLookAhead = 20.0f;

// How often an impatient player left standing presses Return.
constexpr float kReturnEvery = 0.5f;

DV AroundThePosts(const DV& gate) {
    const DV& from = g_Player.m_vPosition;
    const float dx = gate.x - from.x, dz = gate.z - from.z;
    const float length = std::sqrt(dx * dx + dz * dz);
    if (length < 1.0f) return gate;
    const float ux = dx / length, uz = dz / length;
    for (const EObjectSlot& o : g_Engine.m_Objects) {
        if (!o.m_bUsed || (!o.m_bPointObject && std::strncmp(o.m_szName, "slupek", 6) != 0)) continue;
        const float px = o.m_vPosition.x - from.x, pz = o.m_vPosition.z - from.z;
        const float along = px * ux + pz * uz, across = px * -uz + pz * ux;
        if (along <= 0 || along > std::min(kPostLookAhead, length) || std::fabs(across) > kPostReach) continue;
        // The side away from the post, seen along the line.
        const float side = across > 0 ? -1.0f : 1.0f;
        return DV{o.m_vPosition.x + side * -uz * kPostClearance, gate.y, o.m_vPosition.z + side * ux * kPostClearance};
    }
    return gate;
}

// Along the route's road, aiming a little ahead on it, at up to the speed.
void AlongTheRoad(MachineDriver& d, float speed) {
    d.SteerTowards(RoadAhead(kRoadLookAhead), kRoadSteering);
    d.KeepSpeed(speed);
}

}  // namespace

// FindNearestPointOnPath yields the nearest point's distance along the path in `at`; the target is
// evaluated `ahead` beyond it.
DV RoadAhead(double ahead) {
    const char* path = g_RoutesMgr.m_Routes[g_RoutesMgr.m_iCurrentRoute].m_szStartPath;
    DV nearest, target;
    double at = 0;
    g_BezierMgr.FindNearestPointOnPath(path, g_Player.m_vPosition, &nearest, &at);
    g_BezierMgr.EvaluatePoint(path, at + ahead, &target, nullptr);
    return target;
}

test::MetreRoad RoadOfTheRun() { return test::MetreRoad::Loaded(g_Player.m_Progress.Road()); }

void EndThePrompt(MachineDriver& d, unsigned frame) {
    if (frame == test::kPromptFrame) d.Tap(SDL_SCANCODE_SPACE);
}

// Only every fourth frame may tap, and only while m_iPendingGear is -2 and the gear is below the
// target. The frames between taps let the key come up.
void ShiftTo(MachineDriver& d, unsigned frame, int gear) {
    if (frame % kShiftPause == 0 && g_Player.m_iPendingGear == -2 && g_Player.m_iGear < gear) d.Tap(SDL_SCANCODE_E);
}

void FinishTheTask(MachineDriver& d) {
    d.SteerStraight();
    d.Hold(SDL_SCANCODE_UP, false);
    d.Hold(SDL_SCANCODE_DOWN, true);
    d.Hold(SDL_SCANCODE_RETURN, true);
}

Plan FollowTheRoad(float speed) {
    return [speed](MachineDriver& d, unsigned frame) {
        EndThePrompt(d, frame);
        if (g_RaceStanding.Began()) AlongTheRoad(d, speed);
    };
}

DriveResult CleanDrive(int route, const Farmer& farmer) {
    return SharedDrive("FollowTheRoad", route, farmer, FollowTheRoad(kFullThrottle), kCleanDriveSeconds, RunEnd::Finish);
}

Plan FollowTheRoadAt(std::vector<float> speedAlongRoad, float share) {
    return [speeds = std::move(speedAlongRoad), share](MachineDriver& d, unsigned frame) {
        EndThePrompt(d, frame);
        if (!g_RaceStanding.Began() || speeds.empty()) return;
        // A metre on: at the start, where the other drive stood, it had already moved off.
        const double ahead = std::max(g_Player.m_Progress.Distance() + 1.0, 0.0);
        AlongTheRoad(d, share * speeds[std::min(static_cast<size_t>(ahead), speeds.size() - 1)]);
    };
}

Plan ThroughTheGates(float speed) {
    return [speed](MachineDriver& d, unsigned frame) {
        EndThePrompt(d, frame);
        if (!g_RaceStanding.Began()) return;
        const int next = g_Player.m_iNextGate;
        const bool gate = next > 0 && next < CPlayer::kGates && g_Player.m_Gates[next].m_bUsed;
        d.SteerTowards(gate ? AroundThePosts(g_Player.m_Gates[next].m_vPosition) : RoadAhead(kRoadLookAhead),
                       kRoadSteering);
        d.KeepSpeed(speed);
    };
}

Plan StandPressingReturn() {
    // Held through a shared_ptr so every copy of the plan adds to the one wait.
    auto waited = std::make_shared<float>(0.0f);
    return [waited](MachineDriver& d, unsigned frame) {
        EndThePrompt(d, frame);
        if (frame <= test::kPromptFrame) return;
        *waited += g_Engine.m_fFrameTime;
        if (*waited < kReturnEvery) return;
        *waited -= kReturnEvery;
        d.Tap(SDL_SCANCODE_RETURN);
    };
}

EObjectSlot* SolidBetween(const DV& target, const DV& eye) {
    // The query stores the arguments' addresses, which stay valid only for this call.
    SegmentQuery query;
    query.m_pStart = &target;
    query.m_pEnd = &eye;
    query.m_pFilter = SeenSolid;
    query.m_pFilterArgument = g_Player.m_pVehicle;
    SegmentHit hit;
    return g_IntersectSegment.Intersect(&query, &hit) ? hit.m_pObject : nullptr;
}

}  // namespace drive
