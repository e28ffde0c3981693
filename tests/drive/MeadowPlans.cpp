#include "drive/MeadowPlans.h"

#include <SDL2/SDL_scancode.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "drive/RoutePlans.h"
#include "drive/Track.h"
#include "vehicles/CPlayer.h"
#include "vehicles/Truck.h"
#include "world/EObjectSlot.h"

namespace drive {
namespace {

Truck* Implement() { return g_Player.m_pImplement ? g_Player.m_pImplement->m_hTruck : nullptr; }

// How far ahead the driver aims: far enough that the machine settles onto a line without weaving.
constexpr float kLookAhead = 8.0f;
constexpr float kSteering = 2.5f;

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
    d.SteerTowards(m.pass->Ahead(at, kLookAhead), kSteering);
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
constexpr float kRowSpeed = 10.0f, kTurnSpeed = 3.0f, kTurning = 0.35f;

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
    Truck* baler = Implement();
    if (!b.rows) b.rows = std::make_unique<Track>(HayRows(at));
    if (g_Player.m_bFinishPrompt) return FinishTheTask(d);
    if (!b.working) {
        d.Tap(SDL_SCANCODE_R);
        b.working = true;
    }
    ShiftTo(d, frame, kBalingGear);
    const DV target = b.rows->Ahead(at, kLookAhead);
    d.SteerTowards(target, kSteering);
    const bool idle = baler && baler->m_iBaleState == -1 && !baler->m_pBaleInFlight;
    if (idle && baler->m_dBaleProgress > kThrowFrom) {
        d.KeepSpeed(kThrowSpeed - 0.5f, 0.2f);
        if (g_Player.m_fSpeed <= kThrowSpeed && frame % 2 == 0) d.Tap(SDL_SCANCODE_F);
        return;
    }
    d.KeepSpeed(std::fabs(MachineDriver::HeadingError(target)) > kTurning ? kTurnSpeed : kRowSpeed);
}

}  // namespace

Plan MowTheStrip() {
    auto m = std::make_shared<Mowing>();
    return [m](MachineDriver& d, unsigned frame) {
        EndThePrompt(d, frame);
        if (g_Player.m_bDrivingEnabled) MowStep(*m, d, frame);
    };
}

Plan BaleTheRows() {
    auto b = std::make_shared<Baling>();
    return [b](MachineDriver& d, unsigned frame) {
        EndThePrompt(d, frame);
        if (g_Player.m_bDrivingEnabled) BaleStep(*b, d, frame);
    };
}

}  // namespace drive
