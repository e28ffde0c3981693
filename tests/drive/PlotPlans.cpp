#include "drive/PlotPlans.h"

#include <SDL2/SDL_scancode.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <vector>

#include "drive/RoutePlans.h"
#include "mesh/EMesh.h"
#include "support/MetreRoad.h"
#include "vehicles/CPlayer.h"
#include "vehicles/EPlantMgr.h"
#include "vehicles/GrassRecords.h"
#include "vehicles/RaceStanding.h"
#include "vehicles/Truck.h"
#include "world/CRoutesMgr.h"
#include "world/EEngine.h"
#include "world/EObjectSlot.h"

namespace drive {
namespace {

constexpr float kPi = 3.14159265f;

// The implement's worked strip: its width, how far its middle lies right of the implement's middle
// (the plough's shares work to its right), and the supply one cell takes (none for the plough).
struct Implement {
    float width;
    float strip;
    float supplyPerCell;
    // The speed the machine holds with the implement working.
    float workSpeed;
};

Implement ImplementOf(PlotTask task) {
    switch (task) {
        case PlotTask::Ploughing: return {2.63f, 0.565f, 0.0f, 12.0f};
        case PlotTask::Sowing: return {5.2f, 0.0f, 0.001f, 8.0f};
        case PlotTask::Planting: return {6.0f, 0.0f, 0.0014f, 12.0f};
    }
    return {};
}

// Passes overlap by this much, and the outer ones reach this far past the plot's outer cells, so
// that the driver's small wander leaves no cell between them.
constexpr float kOverlap = 1.0f, kEdgeMargin = 0.5f;
// The radius the driver plans its headland turns with: wider than the machine's tightest circle
// at the turning speed.
constexpr float kTurnRadius = 6.0f;
// The speed of the headland turns, a careful driver's: faster, the machine comes out of the tight
// turn between nearby passes far off the next one, and once the implement is lowered its narrowed
// steering brings it back only metres along the plot, leaving strips unworked for further passes.
constexpr float kTurnSpeed = 3.5f;
// Lowered this far before the implement reaches the plot, raised this far past it.
constexpr float kLowerLead = 2.5f, kRaiseAfter = 2.0f;
// The headland lies this far past where the implement is raised.
constexpr float kHeadlandRoom = 2.0f;
// The plot's passes lie close together and end in tight turns: the driver aims nearer along the
// path than on the meadow's.
constexpr float kLookAhead = 5.0f;
// The gear the machine works in.
constexpr int kWorkGear = 3;
// The supply is topped up before a pass that would need more than this share of what is left.
constexpr float kSupplySpare = 1.4f;
constexpr float kFull = 0.995f;
// On its way to the trailer the machine keeps to the approach's pace, from the turn onto the
// trailer's pass on, and stops this far before the implement is level with the trailer.
constexpr float kStopWithin = 3.0f, kRefillApproach = 3.0f;
// The supply trailer fills an implement within 9 of it; the driver stops only well inside that.
constexpr float kRefillReach = 8.0f;

float FlatLength(const DV& v) { return std::sqrt(v.x * v.x + v.z * v.z); }

float FlatDot(const DV& a, const DV& b) { return a.x * b.x + a.z * b.z; }

// The right of a heading on the ground (the driver's left is where HeadingError is positive).
DV RightOf(const DV& front) { return DV{front.z, 0, -front.x}; }

// The points of a turn on the headland from the end of a pass (heading out of the plot along
// front) to the start of the pass at target heading back in: a U round two quarter circles and a
// straight when the passes lie far enough apart, else a bulb that swings away first.
std::vector<DV> HeadlandTurn(const DV& end, const DV& front, const DV& target, float radius) {
    const DV across = test::Flat(target - end);
    const float d = std::fabs(FlatDot(across, RightOf(front)));
    const DV side = FlatDot(across, RightOf(front)) >= 0 ? RightOf(front) : RightOf(front) * -1.0f;
    auto at = [&](float x, float y) { return end + side * x + front * y; };
    std::vector<DV> points;
    auto arc = [&](float cx, float cy, float from, float to) {
        const int steps = std::max(2, static_cast<int>(std::fabs(to - from) * radius));
        for (int i = 1; i <= steps; ++i) {
            const float a = from + (to - from) * static_cast<float>(i) / static_cast<float>(steps);
            points.push_back(at(cx + radius * std::cos(a), cy + radius * std::sin(a)));
        }
    };
    points.push_back(end);
    if (d >= 2 * radius) {
        arc(radius, 0, kPi, kPi / 2);
        arc(d - radius, 0, kPi / 2, 0);
        return points;
    }
    const float h = std::sqrt(4 * radius * radius - (d / 2 + radius) * (d / 2 + radius));
    const float theta = std::atan2(h, d / 2 + radius);
    arc(-radius, 0, 0, theta);
    arc(d / 2, h, theta + kPi, -theta);
    arc(d + radius, 0, kPi - theta, kPi);
    return points;
}

// The order of the passes (listed across the plot in the working direction): in blocks, each pass
// followed by the one a block's half further on and back, so that a turn crosses at least `gap`
// passes and fits the turning circle.
std::vector<float> PassOrder(const std::vector<float>& passes, int gap) {
    std::vector<float> order;
    const int n = static_cast<int>(passes.size());
    for (int block = 0; block < n; block += 2 * gap) {
        const int size = std::min(2 * gap, n - block), half = (size + 1) / 2;
        for (int k = 0; k < half; ++k) {
            order.push_back(passes[block + k]);
            if (k + half < size) order.push_back(passes[block + k + half]);
        }
    }
    return order;
}

// One stretch of the drive: the points the machine follows, and what the implement does on it.
struct Piece {
    std::vector<DV> points;
    // A pass: the implement is lowered while it is over the plot, between these distances along
    // the pass's heading from its first point.
    bool pass = false;
    DV heading{0, 0, 1};
    float lowerFrom = 0, raiseAt = 0;
    // The machine stops where the implement is beside the supply trailer until it is full.
    bool refill = false;
};

class PlotWorker {
public:
    explicit PlotWorker(PlotTask task) : m_Task(task), m_Implement(ImplementOf(task)) {}

    void Frame(MachineDriver& d, unsigned frame) {
        EndThePrompt(d, frame);
        if (!g_RaceStanding.Began() || !g_Player.m_pImplement) return;
        if (!m_bPlanned) Plan();
        if (g_Player.m_bFinishPrompt) {
            d.Hold(SDL_SCANCODE_RETURN, true);
            d.KeepSpeed(0, 0.3f);
            return;
        }
        ShiftUp(d, frame);
        if (m_Piece.points.empty() || Follow(d)) NextPiece();
        if (m_Piece.points.empty()) d.KeepSpeed(0, 0.3f);
        WorkTheLift(d, frame);
    }

private:
    void Plan() {
        m_bPlanned = true;
        const EObjectSlot* field = g_Engine.FindObject(g_RoutesMgr.m_pCurrentRoute->m_szField, false);
        const EMesh* mesh = field ? field->Mesh() : nullptr;
        if (!mesh) return;
        const float cell = EPlantMgr::kCellSize;
        const DV min = mesh->m_vWorldMin, max = mesh->m_vWorldMax;
        // The grid's outer cells, which its points stand on.
        const float west = min.x, east = min.x + cell * std::floor((max.x - min.x) / cell);
        m_fSouth = min.z;
        m_fNorth = min.z + cell * std::floor((max.z - min.z) / cell);
        const float w = m_Implement.width;
        const float span = east - west + 2 * kEdgeMargin - w;
        const int gaps = static_cast<int>(std::ceil(span / (w - kOverlap)));
        std::vector<float> passes;
        for (int i = 0; i <= gaps; ++i) passes.push_back(west - kEdgeMargin + w / 2 + span * static_cast<float>(i) / static_cast<float>(gaps));
        // The trailer's pass is the one nearest it; the passes are worked towards it, so that the
        // supply runs low near it.
        const EObjectSlot* trailer = g_Engine.FindObject("przyczepa_zapas", false);
        m_vTrailer = trailer ? trailer->m_vPosition : DV{west, 0, (m_fSouth + m_fNorth) / 2};
        const bool trailerWest = std::fabs(m_vTrailer.x - west) < std::fabs(m_vTrailer.x - east);
        m_fTrailerPass = trailerWest ? passes.front() : passes.back();
        if (NeedsSupply() && trailerWest) std::reverse(passes.begin(), passes.end());
        m_fTrail = FlatLength(test::Flat(g_Player.m_vPosition - g_Player.m_pImplement->m_vPosition));
        // The first pass is the one the machine stands on at the start, driven straight on.
        const float startX = g_Player.m_vPosition.x;
        auto first = std::min_element(passes.begin(), passes.end(), [startX](float a, float b) {
            return std::fabs(a - startX) < std::fabs(b - startX);
        });
        const float firstPass = *first;
        passes.erase(first);
        const int gap = static_cast<int>(std::ceil(2 * kTurnRadius / (w - kOverlap)));
        const std::vector<float> order = PassOrder(passes, gap);
        m_Passes.assign(order.begin(), order.end());
        m_Passes.push_front(firstPass);
        m_vHeading = DV{0, 0, g_Player.m_vFront.z >= 0 ? 1.0f : -1.0f};
        m_vAt = g_Player.m_vPosition;
    }

    bool NeedsSupply() const { return m_Implement.supplyPerCell > 0; }

    float Supply() const {
        const Truck* t = g_Player.m_pImplement->m_hTruck;
        if (!t) return 1.0f;
        return m_Task == PlotTask::Sowing ? t->m_fSeederFactor : m_Task == PlotTask::Planting ? t->m_fPlanterFactor : 1.0f;
    }

    // What a whole pass takes from the supply: the new strip it works.
    float PassNeed() const {
        const float cell = EPlantMgr::kCellSize;
        return (m_Implement.width - kOverlap) * (m_fNorth - m_fSouth) / (cell * cell) * m_Implement.supplyPerCell;
    }

    // Where the headland line lies past the plot's edge at the side the heading leaves it.
    float HeadlandZ(float heading) const {
        const float room = m_fTrail + kRaiseAfter + kHeadlandRoom + EPlantMgr::kCellSize;
        return heading > 0 ? m_fNorth + room : m_fSouth - room;
    }

    void NextPiece() {
        m_Piece = Piece{};
        m_iPoint = 0;
        if (m_Passes.empty()) m_Passes = PassesOverMissedCells();
        if (m_Passes.empty()) return;
        float x;
        const bool refill = NeedsSupply() && Supply() < PassNeed() * kSupplySpare;
        if (refill) {
            x = m_fTrailerPass;
            auto done = std::find(m_Passes.begin(), m_Passes.end(), x);
            m_Piece.pass = done != m_Passes.end();
            if (m_Piece.pass) m_Passes.erase(done);
        } else {
            x = m_Passes.front();
            m_Passes.pop_front();
            m_Piece.pass = true;
        }
        m_Piece.refill = refill;
        const float into = -m_vHeading.z;
        const DV inward{0, 0, m_bFirst ? m_vHeading.z : into};
        const DV drive = DV{x, 0, 0} - RightOf(inward) * m_Implement.strip;
        const float fromZ = m_bFirst ? g_Player.m_vPosition.z : HeadlandZ(-inward.z);
        const DV start{drive.x, m_vAt.y, fromZ};
        if (!m_bFirst) m_Piece.points = HeadlandTurn(m_vAt, m_vHeading, start, kTurnRadius);
        m_Piece.points.push_back(start);
        const DV end{drive.x, m_vAt.y, HeadlandZ(inward.z)};
        m_Piece.points.push_back(end);
        m_Piece.heading = inward;
        const float nearEdge = inward.z > 0 ? m_fSouth : m_fNorth, farEdge = inward.z > 0 ? m_fNorth : m_fSouth;
        m_Piece.lowerFrom = (nearEdge - start.z) * inward.z - kLowerLead;
        m_Piece.raiseAt = (farEdge - start.z) * inward.z + kRaiseAfter;
        m_vStart = start;
        m_vAt = end;
        m_vHeading = inward;
        m_bFirst = false;
    }

    // The passes over the cells the planned ones left unworked (the implement's sway opens gaps
    // between its strips, and its edge may fall short of the plot's outer cells): one for each
    // group of such cells that a strip spans across the plot, from the side nearest the machine.
    std::deque<float> PassesOverMissedCells() const {
        std::vector<float> missed;
        for (uint32_t i = 0; i < g_PlantMgr.m_dwGroundCells; ++i) {
            const GroundCell& cell = g_PlantMgr.m_pGround[i];
            if (cell.m_bValid && !cell.m_bWorked) missed.push_back(cell.m_vPoint.x);
        }
        std::sort(missed.begin(), missed.end());
        std::deque<float> passes;
        const float span = m_Implement.width - kOverlap;
        for (size_t first = 0; first < missed.size();) {
            size_t last = first;
            while (last + 1 < missed.size() && missed[last + 1] - missed[first] <= span) ++last;
            passes.push_back((missed[first] + missed[last]) / 2);
            first = last + 1;
        }
        if (!passes.empty() && std::fabs(passes.back() - m_vAt.x) < std::fabs(passes.front() - m_vAt.x))
            std::reverse(passes.begin(), passes.end());
        return passes;
    }

    // Steers along the piece; true once the machine has come to its end.
    bool Follow(MachineDriver& d) {
        const std::vector<DV>& pts = m_Piece.points;
        const DV pos = test::Flat(g_Player.m_vPosition);
        // The segment the machine is along: the next one once it is past this one's end.
        while (m_iPoint + 1 < pts.size()) {
            const DV a = test::Flat(pts[m_iPoint]), b = test::Flat(pts[m_iPoint + 1]);
            const DV ab = b - a;
            const float len = FlatLength(ab);
            if (len > 1e-3f && FlatDot(pos - a, ab) / len < len) break;
            ++m_iPoint;
        }
        if (m_iPoint + 1 >= pts.size()) return true;
        // The point the look-ahead reaches along the path from the machine's place on it.
        const DV a = test::Flat(pts[m_iPoint]), b = test::Flat(pts[m_iPoint + 1]);
        const DV ab = b - a;
        const float len = FlatLength(ab);
        float along = std::clamp(FlatDot(pos - a, ab) / len, 0.0f, len) + kLookAhead;
        size_t i = m_iPoint;
        DV target = b;
        while (true) {
            const DV p = test::Flat(pts[i]), q = test::Flat(pts[i + 1]);
            const float l = FlatLength(q - p);
            if (along <= l || i + 2 >= pts.size()) {
                target = p + (q - p) * (std::min(along, l) / std::max(l, 1e-3f));
                break;
            }
            along -= l;
            ++i;
        }
        d.SteerTowards(target, MachineDriver::kPathSteering);
        const bool onPass = m_iPoint + 2 >= pts.size();
        // The trailer is only come to along the pass beside it: the turn onto that pass may swing
        // the implement past the trailer's line, far from it.
        const float toTrailer = m_Piece.refill && onPass ? TrailerAhead() : kStopWithin + 1;
        // Once full it drives on and works the rest of the pass; so does a machine that comes level
        // with the trailer out of its reach (a lowered implement lets the wheel turn only a little,
        // and the turn onto the pass may leave the machine off its line): the next pass tries again.
        if (m_Piece.refill && toTrailer < kStopWithin && (Supply() >= kFull || !InRefillReach()))
            m_Piece.refill = false;
        if (m_Piece.refill && toTrailer < kStopWithin) {
            d.KeepSpeed(0, 0.3f);
            d.Hold(SDL_SCANCODE_UP, false);
            return false;
        }
        // The brakes bring a machine down from its working speed only over tens of metres.
        if (m_Piece.refill && toTrailer > 0) {
            d.KeepSpeed(kRefillApproach, 0.3f);
            return false;
        }
        d.KeepSpeed(onPass ? m_Implement.workSpeed : kTurnSpeed);
        return false;
    }

    bool InRefillReach() const {
        return FlatLength(test::Flat(m_vTrailer - g_Player.m_pImplement->m_vPosition)) < kRefillReach;
    }

    // How far the implement has still to go along the pass to come level with the supply trailer.
    float TrailerAhead() const {
        return FlatDot(test::Flat(m_vTrailer - g_Player.m_pImplement->m_vPosition), m_Piece.heading);
    }

    // The implement's distance along the current pass from its start.
    float ImplementAlong() const { return FlatDot(test::Flat(g_Player.m_pImplement->m_vPosition - m_vStart), m_Piece.heading); }

    int32_t LiftState() const {
        const Truck* t = g_Player.m_pImplement->m_hTruck;
        if (!t) return 0;
        return m_Task == PlotTask::Ploughing ? t->m_iPloughLiftState
               : m_Task == PlotTask::Sowing  ? t->m_iSeederLiftState
                                             : t->m_iPlanterLiftState;
    }

    void WorkTheLift(MachineDriver& d, unsigned frame) {
        const bool onPass = m_Piece.pass && m_iPoint + 2 >= m_Piece.points.size();
        const float along = ImplementAlong();
        const bool wanted = onPass && along >= m_Piece.lowerFrom && along <= m_Piece.raiseAt;
        const int32_t state = LiftState();
        // R toggles a lift that has come to rest; a tap is held for one frame.
        if (frame < m_uNextLiftTap) return;
        if ((wanted && state == 4) || (!wanted && state == 1)) {
            d.Tap(SDL_SCANCODE_R);
            m_uNextLiftTap = frame + 3;
        }
    }

    void ShiftUp(MachineDriver& d, unsigned frame) {
        if (g_Player.m_iGear >= kWorkGear || g_Player.m_iPendingGear != -2 || frame < m_uNextGearTap) return;
        d.Tap(SDL_SCANCODE_E);
        m_uNextGearTap = frame + 3;
    }

    PlotTask m_Task;
    Implement m_Implement;
    bool m_bPlanned = false, m_bFirst = true;
    float m_fSouth = 0, m_fNorth = 0, m_fTrail = 0, m_fTrailerPass = 0;
    DV m_vTrailer, m_vAt, m_vStart, m_vHeading{0, 0, 1};
    std::deque<float> m_Passes;
    Piece m_Piece;
    size_t m_iPoint = 0;
    unsigned m_uNextLiftTap = 0, m_uNextGearTap = 0;
};

}  // namespace

Plan WorkThePlot(PlotTask task) {
    auto worker = std::make_shared<PlotWorker>(task);
    return [worker](MachineDriver& d, unsigned frame) { worker->Frame(d, frame); };
}

}  // namespace drive
