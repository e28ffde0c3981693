#include "drive/HaulPlans.h"

#include <SDL2/SDL_scancode.h>

#include <cmath>
#include <memory>
#include <vector>

#include "drive/RoutePlans.h"
#include "drive/Track.h"
#include "mesh/EMesh.h"
#include "support/MetreRoad.h"
#include "vehicles/CPlayer.h"
#include "vehicles/Physics.h"
#include "vehicles/RaceStanding.h"
#include "vehicles/RuchMgr.h"
#include "vehicles/Truck.h"
#include "world/EEngine.h"
#include "world/EObjectSlot.h"

namespace drive {
namespace {

constexpr int kHaulingGear = 3;
constexpr float kRoadSpeed = 8.0f;
// The last stretch to the pipe and to the unloading point is taken at walking pace, so that the
// trailer stops where it should.
constexpr float kCreepSpeed = 2.0f;
constexpr float kCreepFrom = 14.0f;

// Up the farm road from the start, and west along the south edge of the wheat to a place beside the
// combine's last lane, where it passes at a distance.
const std::vector<DV> kToTheWheat = {{45, 0, -88}, {45, 0, -27}, {30, 0, -28}, {0, 0, -30}};
// The combine stops at the west end of its last lane, heading west with its pipe out to the south.
// The trailer comes up along the pipe's line from behind the combine: this far back, and the line
// runs on this far beyond the spout.
constexpr float kLineBehind = 24.0f, kLineBeyond = 30.0f;
// From beyond the combine's front round to the east across the cut field, over the farm road, and
// north onto the unloading point on the hay field from its south.
// The last leg runs straight north for long enough that the trailer is in line behind the tractor
// when it reaches the point.
const std::vector<DV> kRoundToTheFarm = {{-52, 0, -21}, {-58, 0, -13}, {-52, 0, -6}, {25, 0, -7},
                                         {45, 0, -10}, {66, 0, -14}, {82.8f, 0, -16}, {82.8f, 0, 20}};

enum class Stage { ToTheWheat, Waiting, ToThePipe, Filling, ToTheFarm, Unloading, Done };

struct Haul {
    Stage stage = Stage::ToTheWheat;
    std::unique_ptr<Track> track;
    DV end;
};

EObjectSlot* Combine() { return g_Engine.FindObject("kombajn", false); }
Truck* Trailer() { return g_Player.m_pImplement ? g_Player.m_pImplement->m_hTruck : nullptr; }

void Follow(Haul& h, const std::vector<DV>& points) {
    h.track = std::make_unique<Track>(points);
    h.end = points.back();
}

// Along the stage's track, slowing to a creep near its end.
void Drive(Haul& h, MachineDriver& d, unsigned frame) {
    const DV& at = g_Player.m_vPosition;
    d.Hold(SDL_SCANCODE_SPACE, false);
    ShiftTo(d, frame, kHaulingGear);
    d.SteerTowards(h.track->Ahead(at, MachineDriver::kPathLookAhead), MachineDriver::kPathSteering);
    d.KeepSpeed(test::FlatDistance(at, h.end) < kCreepFrom ? kCreepSpeed : kRoadSpeed);
}

// The foot brake until the machine is all but still, and the handbrake held, so that the machine
// stays put however long it waits.
void Brake(MachineDriver& d) {
    d.SteerStraight();
    d.KeepSpeed(0, 0.2f);
    d.Hold(SDL_SCANCODE_SPACE, true);
}

// The pipe's line: from behind the stopped combine, past its spout, in the combine's heading.
std::vector<DV> AlongThePipe(const EObjectSlot& combine) {
    const DV& spout = combine.m_hTruck->m_vGrainSpout;
    DV front = combine.m_Orientation.m_Front;
    front.y = 0;
    front = front * (1.0f / std::hypot(front.x, front.z));
    return {g_Player.m_vPosition, spout - front * kLineBehind, spout + front * kLineBeyond};
}

// The point the game tests against the pipe: the trailer's place, or this far ahead of it.
bool TrailerUnderThePipe(const EObjectSlot& combine) {
    const EObjectSlot& trailer = *g_Player.m_pImplement;
    const DV ahead = trailer.m_vPosition + trailer.m_Orientation.m_Front * 1.5f;
    const DV& spout = combine.m_hTruck->m_vGrainSpout;
    return test::FlatDistance(trailer.m_vPosition, spout) < 0.6f || test::FlatDistance(ahead, spout) < 0.6f;
}

bool TrailerOverTheUnloadingPoint() {
    const EObjectSlot* waypoint = g_Engine.FindObject("waypoint", false);
    const EMesh* mesh = g_Player.m_pImplement->Mesh();
    if (!waypoint || !mesh) return false;
    const DV &w = waypoint->m_vPosition, &min = mesh->m_vWorldMin, &max = mesh->m_vWorldMax;
    // The trailer comes onto the point front first: it stops once the point is past the box's
    // middle, well inside the box whichever way the trailer faces.
    const DV centre = (min + max) * 0.5f;
    const DV& front = g_Player.m_pImplement->m_Orientation.m_Front;
    const bool pastTheMiddle = (w.x - centre.x) * front.x + (w.z - centre.z) * front.z < 0;
    return pastTheMiddle && w.x > min.x + 0.5f && w.x < max.x - 0.5f && w.z > min.z + 0.5f && w.z < max.z - 0.5f;
}

void Step(Haul& h, MachineDriver& d, unsigned frame) {
    EObjectSlot* combine = Combine();
    if (!combine || !combine->m_hTruck || !Trailer()) return;
    switch (h.stage) {
        case Stage::ToTheWheat:
            if (!h.track) Follow(h, kToTheWheat);
            Drive(h, d, frame);
            if (test::FlatDistance(g_Player.m_vPosition, h.end) < 2.0f) h.stage = Stage::Waiting;
            return;
        case Stage::Waiting:
            Brake(d);
            if (!g_RuchMgr.m_bCombineAtEnd || g_Physics.GetTruckSpeed(combine) > 0.1f) return;
            Follow(h, AlongThePipe(*combine));
            h.end = combine->m_hTruck->m_vGrainSpout;
            h.stage = Stage::ToThePipe;
            return;
        case Stage::ToThePipe:
            Drive(h, d, frame);
            if (TrailerUnderThePipe(*combine)) h.stage = Stage::Filling;
            return;
        case Stage::Filling:
            Brake(d);
            if (combine->m_hTruck->m_dGrainFill > 0.001) return;
            Follow(h, kRoundToTheFarm);
            h.end = g_Engine.FindObject("waypoint", false)->m_vPosition;
            h.stage = Stage::ToTheFarm;
            return;
        case Stage::ToTheFarm:
            Drive(h, d, frame);
            if (TrailerOverTheUnloadingPoint()) h.stage = Stage::Unloading;
            return;
        case Stage::Unloading:
            Brake(d);
            if (g_Player.m_bFinishPrompt) h.stage = Stage::Done;
            return;
        case Stage::Done:
            FinishTheTask(d);
            return;
    }
}

}  // namespace

Plan HaulTheGrain() {
    auto haul = std::make_shared<Haul>();
    return [haul](MachineDriver& d, unsigned frame) {
        EndThePrompt(d, frame);
        if (g_RaceStanding.Began()) Step(*haul, d, frame);
    };
}

}  // namespace drive
