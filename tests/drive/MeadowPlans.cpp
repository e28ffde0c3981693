#include "drive/MeadowPlans.h"

#include <SDL2/SDL_scancode.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "drive/RoutePlans.h"
#include "drive/Track.h"
#include "mesh/EMesh.h"
#include "support/MetreRoad.h"
#include "vehicles/CPlayer.h"
#include "vehicles/RaceStanding.h"
#include "vehicles/Truck.h"
#include "world/EEngine.h"
#include "world/EObjectSlot.h"

namespace drive {
namespace {

Truck* ImplementTruck() { return g_Player.m_pImplement ? g_Player.m_pImplement->m_hTruck : nullptr; }

// ---- The meadow strip --------------------------------------------------------------------------

// The strip runs along the farm track ahead of the route's start; the pass goes on this far.
constexpr float kStripPass = 80.0f;
constexpr int kMowingGear = 2;

struct Mowing {
    std::unique_ptr<Track> pass;
    bool lowered = false;
};

void MowStep(Mowing& m, MachineDriver& d, unsigned frame) {
    const DV& at = g_Player.m_vPosition;
    if (!m.pass) m.pass = std::make_unique<Track>(std::vector<DV>{at, at + g_Player.m_vFront * kStripPass});
    if (g_Player.m_bFinishPrompt) return FinishTheTask(d);
    if (!m.lowered) {
        d.Tap(SDL_SCANCODE_R);
        m.lowered = true;
    }
    ShiftTo(d, frame, kMowingGear);
    d.SteerTowards(m.pass->Ahead(at, MachineDriver::kPathLookAhead), MachineDriver::kPathSteering);
    d.Hold(SDL_SCANCODE_UP, true);
}

// ---- The hay field -----------------------------------------------------------------------------

constexpr int kBalingGear = 3;
// Once the bale is this full the machine slows down and F throws it out, as the game allows at
// walking pace: well before the over-full baler (1.2) loses the run, though it takes in more swaths
// while slowing down.
constexpr double kThrowFrom = 0.8;
constexpr float kThrowSpeed = 2.0f;
// Along a row at up to the first speed; a turn is taken slower, where the aim is this far off.
constexpr float kRowSpeed = 10.0f, kRowTurnSpeed = 3.0f, kTurning = 0.35f;

struct Baling {
    std::unique_ptr<Track> rows;
    bool working = false;
};

// From the lane's start: on up the lane past the spectators, out of it before the barrel and past
// the power line's pole to the field's corner, then the six swath rows (6 apart across the field,
// which runs from -31 to 41 along z). Each row is followed by the one three over, so that the
// machine turns with room on the headlands: 64 up, 82 down, 70 up, 88 down, 76 up, 94 down.
std::vector<DV> HayRows(const DV& start) {
    return {start,        {46, 0, -52}, {64, 0, -46}, {64, 0, 46},  {82, 0, 48},  {82, 0, -42}, {70, 0, -42},
            {70, 0, 48},  {88, 0, 48},  {88, 0, -42}, {76, 0, -42}, {76, 0, 48},  {94, 0, 48},  {94, 0, -42}};
}

void BaleStep(Baling& b, MachineDriver& d, unsigned frame) {
    const DV& at = g_Player.m_vPosition;
    Truck* baler = ImplementTruck();
    if (!b.rows) b.rows = std::make_unique<Track>(HayRows(at));
    if (g_Player.m_bFinishPrompt) return FinishTheTask(d);
    if (!b.working) {
        d.Tap(SDL_SCANCODE_R);
        b.working = true;
    }
    ShiftTo(d, frame, kBalingGear);
    const DV target = b.rows->Ahead(at, MachineDriver::kPathLookAhead);
    d.SteerTowards(target, MachineDriver::kPathSteering);
    const bool idle = baler && baler->m_iBaleState == -1 && !baler->m_pBaleInFlight;
    if (idle && baler->m_dBaleProgress > kThrowFrom) {
        d.KeepSpeed(kThrowSpeed - 0.5f, 0.2f);
        if (g_Player.m_fSpeed <= kThrowSpeed && frame % 2 == 0) d.Tap(SDL_SCANCODE_F);
        return;
    }
    d.KeepSpeed(std::fabs(MachineDriver::HeadingError(target)) > kTurning ? kRowTurnSpeed : kRowSpeed);
}


// ---- The bales ---------------------------------------------------------------------------------

// The loader's arm at rest down and up (the truck's front-loader states).
constexpr int32_t kArmDown = 1, kArmUp = 4;
constexpr int kCarryingGear = 2;
// Towards a bale at up to this speed, slowing as the grab comes near it; the grab lifts a bale
// within 1.05 of it, so the machine stops with the grab this near the bale's middle.
constexpr float kFetchSpeed = 6.0f, kGrabStop = 0.3f;
// Nearer than that the speed falls by this much per unit of distance left, down to a creep.
constexpr float kSlowing = 0.4f, kCreep = 0.5f;
// The marked place's six spots, from its middle: two rows of three, each come to from the south
// along a straight run-in this long, past the box's east or west side. The far row is filled
// first, so that the machine never drives over a bale it has set down; the rows lie south of the
// middle, as the arm coming down shoves the bales near it on away from the machine.
constexpr float kSpots[6][2] = {{-1.6f, 0.6f}, {0, 0.6f}, {1.6f, 0.6f}, {-1.6f, -2.0f}, {0, -2.0f}, {1.6f, -2.0f}};
constexpr float kRunIn = 14.0f, kSideway = 9.0f, kWaypointReach = 2.5f;
// A way to a bale passing this near the box's middle goes round it.
constexpr float kBoxClearance = 6.0f;
// Once a bale is set down, the machine backs away this far before it turns, or for this long when
// something stops it.
constexpr float kBackAway = 5.0f, kBackAwaySeconds = 4.0f;
// The grab is driven on until it is this near the bale.
constexpr float kGrabReach = 0.8f;
// A bale this far off the heading (radians) is turned to by backing until it is this near ahead.
constexpr float kTurnAroundFrom = 1.3f, kFacing = 0.5f;
// Slower than this the machine counts as stopped for the arm to move.
constexpr float kStoppedSpeed = 0.3f;

enum class Hauling { Fetch, Lift, Carry, Drop, BackAway };

struct Collecting {
    bool started = false;
    Hauling step = Hauling::Fetch;
    int spot = 0;
    std::vector<DV> waypoints;
    EObjectSlot* bale = nullptr;
    DV backingFrom;
    float backingSince = 0;
    bool turning = false;
    unsigned nextKey = 0;
};

Truck* Machine() { return g_Player.m_pVehicle ? g_Player.m_pVehicle->m_hTruck : nullptr; }

DV Grab() {
    DV at = g_Player.m_vPosition;
    if (Truck* t = Machine(); t && t->m_pSkinAttachments[0])
        g_Engine.GetObjectSocket(t->m_pSkinAttachments[0], "bela", &at, nullptr);
    return at;
}

const EMesh* Box() {
    const EObjectSlot* box = g_Engine.FindObject("bele", false);
    return box ? box->Mesh() : nullptr;
}

DV BoxMiddle() {
    const EMesh* box = Box();
    return box ? (box->m_vWorldMin + box->m_vWorldMax) * 0.5f : DV{};
}

bool InTheBox(const EObjectSlot& bale) {
    const EMesh* box = Box();
    const DV& p = bale.m_vPosition;
    return box && p.x > box->m_vWorldMin.x && p.x < box->m_vWorldMax.x && p.z > box->m_vWorldMin.z &&
           p.z < box->m_vWorldMax.z;
}

// The nearest bale still out on the field.
EObjectSlot* NearestBale() {
    EObjectSlot* nearest = nullptr;
    for (EObjectSlot& o : g_Engine.m_Objects) {
        if (!o.m_bUsed || !o.m_bCollectableBale || InTheBox(o)) continue;
        const DV& at = g_Player.m_vPosition;
        if (!nearest || test::FlatDistance(o.m_vPosition, at) < test::FlatDistance(nearest->m_vPosition, at)) nearest = &o;
    }
    return nearest;
}

// The speed the grab comes up to a bale or a spot at from this far: the machine rolls on some way
// once Up is let go.
float SpeedFor(float distance) { return std::min(kFetchSpeed, kCreep + distance * kSlowing); }

// A key pressed once, with a pause after it so that the game sees each press apart; false while
// the last press's pause lasts.
bool PressOnce(Collecting& c, MachineDriver& d, unsigned frame, int key) {
    if (frame < c.nextKey) return false;
    d.Tap(key);
    c.nextKey = frame + kShiftPause;
    return true;
}

// Forward gears, or reverse.
void ShiftFor(Collecting& c, MachineDriver& d, unsigned frame, bool reverse) {
    if (g_Player.m_iPendingGear != -2) return;
    if (reverse && g_Player.m_iGear > -1) PressOnce(c, d, frame, SDL_SCANCODE_Q);
    if (!reverse && g_Player.m_iGear < kCarryingGear) PressOnce(c, d, frame, SDL_SCANCODE_E);
}

// Backwards at the first speed: reverse engaged, Up held.
void Reverse(Collecting& c, MachineDriver& d, unsigned frame) {
    ShiftFor(c, d, frame, true);
    d.Hold(SDL_SCANCODE_DOWN, false);
    d.Hold(SDL_SCANCODE_UP, g_Player.m_iGear == -1);
}

// A bale far round to the side or behind is turned to by backing with the wheel the other way, as
// driving round to it could circle it for ever; true while backing.
bool TurnAround(Collecting& c, MachineDriver& d, unsigned frame, const DV& bale) {
    const float error = MachineDriver::HeadingError(bale);
    c.turning = std::fabs(error) > (c.turning ? kFacing : kTurnAroundFrom);
    if (!c.turning) return false;
    Reverse(c, d, frame);
    d.Hold(SDL_SCANCODE_LEFT, error < 0);
    d.Hold(SDL_SCANCODE_RIGHT, error > 0);
    return true;
}

// Drives to the waypoints in turn; true at the last one.
bool Drive(Collecting& c, MachineDriver& d, float speed) {
    while (!c.waypoints.empty() && test::FlatDistance(g_Player.m_vPosition, c.waypoints.front()) < kWaypointReach)
        c.waypoints.erase(c.waypoints.begin());
    if (c.waypoints.empty()) return true;
    d.SteerTowards(c.waypoints.front(), MachineDriver::kPathSteering);
    d.KeepSpeed(speed);
    return false;
}

// A field with more bales than spots sets the later ones down on the first spots again.
DV SpotOf(int spot) {
    const DV middle = BoxMiddle();
    const auto& offset = kSpots[spot % std::size(kSpots)];
    return DV{middle.x + offset[0], 0, middle.z + offset[1]};
}

// The way to a bale: past the box's nearer side when the straight way would cross the bales set
// down in it.
std::vector<DV> WayRoundTheBox(const DV& bale) {
    const DV from = g_Player.m_vPosition, middle = BoxMiddle();
    const float dx = bale.x - from.x, dz = bale.z - from.z, length = std::hypot(dx, dz);
    const float along = std::clamp(((middle.x - from.x) * dx + (middle.z - from.z) * dz) / length, 0.0f, length);
    const DV nearest{from.x + dx * along / length, 0, from.z + dz * along / length};
    if (test::FlatDistance(nearest, middle) > kBoxClearance) return {};
    const float side = (from.x + bale.x) / 2 > middle.x ? kSideway : -kSideway;
    return {DV{middle.x + side, 0, middle.z}};
}

// The way to a spot: past the box's nearer side when the machine is north of its run-in, then along
// the run-in.
std::vector<DV> WayToSpot(int spot) {
    const DV middle = BoxMiddle(), at = SpotOf(spot), runIn{at.x, 0, at.z - kRunIn};
    std::vector<DV> way;
    if (g_Player.m_vPosition.z > runIn.z + kWaypointReach) {
        const float side = middle.x + (g_Player.m_vPosition.x > middle.x ? kSideway : -kSideway);
        way.push_back(DV{side, 0, middle.z});
        way.push_back(DV{side, 0, runIn.z});
    }
    way.push_back(runIn);
    way.push_back(DV{at.x, 0, at.z - kRunIn / 2});
    return way;
}

// Stopped, Up let go.
void Stop(MachineDriver& d) {
    d.KeepSpeed(0, 0.2f);
    d.Hold(SDL_SCANCODE_UP, false);
}

bool Stopped() { return std::fabs(g_Player.m_fSpeed) < kStoppedSpeed; }

// The grab lowered and driven up to the nearest bale on the field, the arm raised there.
void Fetch(Collecting& c, MachineDriver& d, unsigned frame, const Truck& t) {
    if (t.m_iFrontLoaderState == kArmUp && !t.m_pHeldBale) PressOnce(c, d, frame, SDL_SCANCODE_R);
    if (!c.bale || InTheBox(*c.bale)) {
        c.bale = NearestBale();
        // The way out of the lane comes first.
        if (c.bale && c.waypoints.empty()) c.waypoints = WayRoundTheBox(c.bale->m_vPosition);
    }
    if (!c.bale) return d.KeepSpeed(0, 0.3f);
    if (!c.waypoints.empty()) {
        ShiftFor(c, d, frame, false);
        Drive(c, d, kFetchSpeed);
        return;
    }
    const DV grab = Grab(), bale = c.bale->m_vPosition;
    if (TurnAround(c, d, frame, bale)) return;
    ShiftFor(c, d, frame, false);
    d.SteerTowards(bale, MachineDriver::kPathSteering);
    const DV& f = g_Player.m_vFront;
    const float ahead = (bale.x - grab.x) * f.x + (bale.z - grab.z) * f.z, away = test::FlatDistance(grab, bale);
    if (ahead > kGrabStop || away > kGrabReach) return d.KeepSpeed(SpeedFor(away), 0.3f);
    Stop(d);
    if (t.m_iFrontLoaderState == kArmDown && Stopped() && PressOnce(c, d, frame, SDL_SCANCODE_R))
        c.step = Hauling::Lift;
}

// Backing away from here next.
void BackAwayFromHere(Collecting& c) {
    c.backingFrom = g_Player.m_vPosition;
    c.backingSince = g_Player.m_fRunTime;
    c.step = Hauling::BackAway;
}

// Once the arm is up, with the bale on to its spot, or without it back for another try.
void Lift(Collecting& c, MachineDriver& d, const Truck& t) {
    Stop(d);
    if (t.m_iFrontLoaderState != kArmUp) return;
    if (!t.m_pHeldBale) return BackAwayFromHere(c);
    c.waypoints = WayToSpot(c.spot);
    c.step = Hauling::Carry;
}

// To the spot, slowing down along its run-in, and the arm lowered once the bale is over it.
void Carry(Collecting& c, MachineDriver& d, unsigned frame) {
    ShiftFor(c, d, frame, false);
    const DV at = SpotOf(c.spot);
    // Full speed while the machine is still north of the spot, on its way round.
    const float ahead = at.z - Grab().z, speed = ahead < 0 ? kFetchSpeed : SpeedFor(ahead);
    if (!Drive(c, d, speed)) return;
    d.SteerTowards(DV{at.x, 0, g_Player.m_vPosition.z + MachineDriver::kPathLookAhead}, MachineDriver::kPathSteering);
    if (ahead > kGrabStop) return d.KeepSpeed(speed, 0.3f);
    Stop(d);
    if (Stopped() && PressOnce(c, d, frame, SDL_SCANCODE_R)) c.step = Hauling::Drop;
}

// The bale falls off the arm as it comes down.
void Drop(Collecting& c, MachineDriver& d, const Truck& t) {
    Stop(d);
    if (t.m_iFrontLoaderState != kArmDown || t.m_pHeldBale) return;
    ++c.spot;
    c.bale = nullptr;
    BackAwayFromHere(c);
}

void BackAway(Collecting& c, MachineDriver& d, unsigned frame) {
    d.SteerStraight();
    Reverse(c, d, frame);
    const bool away = test::FlatDistance(g_Player.m_vPosition, c.backingFrom) >= kBackAway;
    if (!away && g_Player.m_fRunTime < c.backingSince + kBackAwaySeconds) return;
    d.Hold(SDL_SCANCODE_UP, false);
    c.step = Hauling::Fetch;
}

void CollectStep(Collecting& c, MachineDriver& d, unsigned frame) {
    const Truck* t = Machine();
    if (!t) return;
    if (g_Player.m_bFinishPrompt) return FinishTheTask(d);
    switch (c.step) {
        case Hauling::Fetch: return Fetch(c, d, frame, *t);
        case Hauling::Lift: return Lift(c, d, *t);
        case Hauling::Carry: return Carry(c, d, frame);
        case Hauling::Drop: return Drop(c, d, *t);
        case Hauling::BackAway: return BackAway(c, d, frame);
    }
}

}  // namespace

Plan MowTheStrip() {
    auto m = std::make_shared<Mowing>();
    return [m](MachineDriver& d, unsigned frame) {
        EndThePrompt(d, frame);
        if (g_RaceStanding.Racing()) MowStep(*m, d, frame);
    };
}

Plan CollectTheBales() {
    auto c = std::make_shared<Collecting>();
    return [c](MachineDriver& d, unsigned frame) {
        EndThePrompt(d, frame);
        if (!g_RaceStanding.Racing()) return;
        // Out of the lane by the baling's way, to the hay field's south-west corner.
        if (!c->started) c->waypoints = {DV{46, 0, -52}, DV{64, 0, -46}};
        c->started = true;
        CollectStep(*c, d, frame);
    };
}

Plan BaleTheRows() {
    auto b = std::make_shared<Baling>();
    return [b](MachineDriver& d, unsigned frame) {
        EndThePrompt(d, frame);
        if (g_RaceStanding.Racing()) BaleStep(*b, d, frame);
    };
}

}  // namespace drive
