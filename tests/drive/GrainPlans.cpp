#include "drive/GrainPlans.h"

#include <SDL2/SDL_scancode.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "mesh/EMesh.h"
#include "drive/RoutePlans.h"
#include "vehicles/CPlayer.h"
#include "vehicles/RaceStanding.h"
#include "vehicles/Truck.h"
#include "world/CRoutesMgr.h"
#include "world/EEngine.h"
#include "world/EObjectSlot.h"

namespace drive {
namespace {

// The frames between two presses of the combine's work keys, so that each press is seen apart.
constexpr unsigned kKeyPause = 4;

// The field is cut in lanes along its length, the header's swath (some 8 wide) overlapping the
// next lane's; each lane runs on past the crop so that its ends are cut whole.
constexpr int kLanes = 12;
constexpr float kLaneOverrun = 4.0f;
// The lanes are taken half a field apart (east half up, west half down), so that every turn is a
// wide half ellipse the combine drives without stopping; it reaches no farther beyond the field
// than this, which keeps the combine's header clear of the farmhouse south of the wheat.
constexpr int kArcPoints = 10;
constexpr float kTurnDepth = 8.0f;
// The combine's cutting caps its speed below the lane speed; the turns are driven slower so that
// the next lane is met straight.
constexpr float kLaneSpeed = 8.0f, kLaneTurnSpeed = 5.0f;
constexpr int kWorkingGear = 3;
// The tank is emptied as soon as it holds this much.
constexpr double kGrainToEmpty = 0.05;

struct Waypoint {
    float x, z;
    bool turn;
};

float FlatLength(float dx, float dz) { return std::sqrt(dx * dx + dz * dz); }

// The half ellipse from one lane's end to the next one's, round the centre between them, bulging
// away from the field (dir +1 beyond its north edge, -1 beyond its south edge).
void AddTurn(std::vector<Waypoint>& path, float fromX, float toX, float edgeZ, float dir) {
    const float cx = (fromX + toX) / 2, r = (toX - fromX) / 2, depth = std::min(std::fabs(r), kTurnDepth);
    for (int i = 1; i < kArcPoints; ++i) {
        const float a = std::numbers::pi_v<float> * i / kArcPoints;
        path.push_back({cx - r * std::cos(a), edgeZ + dir * depth * std::sin(a), true});
    }
}

// The lanes over the field's box: up the east half's lanes from east to west, each followed by
// the west half's lane as far over, down.
std::vector<Waypoint> LanesOver(const DV& min, const DV& max) {
    const float width = (max.x - min.x) / kLanes;
    const float south = min.z - kLaneOverrun, north = max.z + kLaneOverrun;
    const int half = kLanes / 2;
    std::vector<Waypoint> path;
    for (int j = 0; j < half; ++j) {
        const float up = max.x - width * (j + 0.5f), down = up - width * half;
        path.push_back({up, south, false});
        path.push_back({up, north, false});
        AddTurn(path, up, down, north, 1.0f);
        path.push_back({down, north, false});
        path.push_back({down, south, false});
        if (j + 1 < half) AddTurn(path, down, up - width, south, -1.0f);
    }
    return path;
}

// Follows a path of waypoints, aiming a look-ahead distance beyond the machine's place on it.
class PathFollower {
public:
    explicit PathFollower(std::vector<Waypoint> path) : m_Path(std::move(path)) {}

    bool Done() const { return m_iSegment + 1 >= m_Path.size(); }
    bool InTurn() const { return !Done() && m_Path[m_iSegment + 1].turn; }

    // The point to aim at from the machine's place.
    DV Target(const DV& at) {
        while (!Done() && Along(m_iSegment, at) >= Length(m_iSegment)) ++m_iSegment;
        if (Done()) return DV{m_Path.back().x, at.y, m_Path.back().z};
        float ahead = std::max(Along(m_iSegment, at), 0.0f) + MachineDriver::kPathLookAhead;
        size_t s = m_iSegment;
        while (s + 2 < m_Path.size() && ahead > Length(s)) ahead -= Length(s++);
        const Waypoint &a = m_Path[s], &b = m_Path[s + 1];
        const float f = std::min(ahead / Length(s), 1.0f);
        return DV{a.x + (b.x - a.x) * f, at.y, a.z + (b.z - a.z) * f};
    }

private:
    float Length(size_t s) const { return FlatLength(m_Path[s + 1].x - m_Path[s].x, m_Path[s + 1].z - m_Path[s].z); }
    // How far along segment s the point lies, projected onto it.
    float Along(size_t s, const DV& at) const {
        const Waypoint &a = m_Path[s], &b = m_Path[s + 1];
        return ((at.x - a.x) * (b.x - a.x) + (at.z - a.z) * (b.z - a.z)) / Length(s);
    }

    std::vector<Waypoint> m_Path;
    size_t m_iSegment = 0;
};

Truck* PlayersMachine() { return g_Player.m_pVehicle ? g_Player.m_pVehicle->m_hTruck : nullptr; }

std::vector<Waypoint> LanesOverTheRoutesField() {
    const EObjectSlot* field = g_Engine.FindObject(g_RoutesMgr.m_pCurrentRoute->m_szField, false);
    const EMesh* mesh = field ? field->Mesh() : nullptr;
    return mesh ? LanesOver(mesh->m_vWorldMin, mesh->m_vWorldMax) : std::vector<Waypoint>{};
}

// The combine's work keys: the gear, the header lowered, the pipe out, unloading on when the tank
// holds grain. One press at a time.
void WorkTheCombine(MachineDriver& d, unsigned frame, unsigned& lastPress, bool emptyTheTank) {
    const Truck& t = *PlayersMachine();
    if (frame < lastPress + kKeyPause) return;
    int key = 0;
    if (g_Player.m_iGear < kWorkingGear && g_Player.m_iPendingGear == -2) key = SDL_SCANCODE_E;
    else if (!t.m_bMowingOn) key = SDL_SCANCODE_R;
    else if (emptyTheTank && !t.m_bPipeOut) key = SDL_SCANCODE_F;
    else if (emptyTheTank && !t.m_bUnloading && t.m_dGrainFill > kGrainToEmpty) key = SDL_SCANCODE_V;
    if (!key) return;
    d.Tap(key);
    lastPress = frame;
}

}  // namespace

Plan CutTheWheat(bool emptyTheTank) {
    struct State {
        unsigned lastPress = 0;
        std::unique_ptr<PathFollower> lanes;
    };
    auto state = std::make_shared<State>();
    return [state, emptyTheTank](MachineDriver& d, unsigned frame) {
        EndThePrompt(d, frame);
        if (!g_RaceStanding.Began()) return;
        if (!state->lanes) state->lanes = std::make_unique<PathFollower>(LanesOverTheRoutesField());
        WorkTheCombine(d, frame, state->lastPress, emptyTheTank);
        PathFollower& lanes = *state->lanes;
        d.SteerTowards(lanes.Target(g_Player.m_vPosition), MachineDriver::kPathSteering);
        const bool stop = lanes.Done() || g_Player.m_bFinishPrompt;
        d.KeepSpeed(stop ? 0.0f : lanes.InTurn() ? kLaneTurnSpeed : kLaneSpeed);
        d.Hold(SDL_SCANCODE_RETURN, g_Player.m_bFinishPrompt);
    };
}

}  // namespace drive
