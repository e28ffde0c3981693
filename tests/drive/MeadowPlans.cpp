#include "drive/MeadowPlans.h"

#include <SDL2/SDL_scancode.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "drive/RoutePlans.h"
#include "vehicles/CPlayer.h"
#include "vehicles/Truck.h"
#include "world/EObjectSlot.h"

namespace drive {
namespace {


// A way over the ground as a chain of straight legs, followed by aiming a fixed distance ahead of
// the machine along it: the machine takes each corner as a curve and settles onto each leg.
class Track {
public:
    explicit Track(std::vector<DV> points) : m_Points(std::move(points)) {}

    // The point `ahead` along the track from where the machine is now; the leg the machine is on
    // moves on once the machine has passed its end.
    DV Ahead(const DV& at, float ahead) {
        while (m_iLeg + 2 < m_Points.size() && Along(m_iLeg, at) >= Length(m_iLeg)) ++m_iLeg;
        float s = Along(m_iLeg, at) + ahead;
        size_t leg = m_iLeg;
        while (leg + 2 < m_Points.size() && s > Length(leg)) s -= Length(leg++);
        return m_Points[leg] + Direction(leg) * s;
    }

private:
    DV Direction(size_t leg) const {
        DV d = m_Points[leg + 1] - m_Points[leg];
        d.y = 0;
        return d * (1.0f / Length(leg));
    }
    float Length(size_t leg) const {
        const DV d = m_Points[leg + 1] - m_Points[leg];
        return std::sqrt(d.x * d.x + d.z * d.z);
    }
    float Along(size_t leg, const DV& at) const {
        const DV d = Direction(leg);
        return (at.x - m_Points[leg].x) * d.x + (at.z - m_Points[leg].z) * d.z;
    }

    std::vector<DV> m_Points;
    size_t m_iLeg = 0;
};

// A gear up at a time, each once the last change has gone through, until the gear is reached; the
// key is let up between presses, as a press is what shifts.
constexpr unsigned kShiftPause = 4;

void ShiftTo(MachineDriver& d, unsigned frame, int gear) {
    if (frame % kShiftPause == 0 && g_Player.m_iPendingGear == -2 && g_Player.m_iGear < gear) d.Tap(SDL_SCANCODE_E);
}

// The work done: the machine brakes and Return is held until the finish starts.
void FinishTheTask(MachineDriver& d) {
    d.SteerStraight();
    d.Hold(SDL_SCANCODE_UP, false);
    d.Hold(SDL_SCANCODE_DOWN, true);
    d.Hold(SDL_SCANCODE_RETURN, true);
}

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
