#include "vehicles/RouteProgress.h"

#include <algorithm>
#include <cmath>

#include "core/StringHelpers.h"
#include "world/BezierMgr.h"

namespace {

// The machine's foot on the road is found by stepping along the road's direction at the last
// guess: a few steps settle it inside a bend.
constexpr int kFootSteps = 3;

DV Flat(DV v) {
    v.y = 0;
    return v;
}

}  // namespace

void RouteProgress::Start(const char* road, double distance) {
    CopyBounded(m_szRoad, road);
    m_dLength = m_szRoad[0] ? g_BezierMgr.GetPathLength(m_szRoad) : 0.0;
    m_dCircuit = m_szRoad[0] ? g_BezierMgr.GetCircuitLength(m_szRoad) : 0.0;
    m_dStartDistance = m_dDistance = distance;
    m_iLap = 1;
}

void RouteProgress::At(double distance, DV* point, DV* direction) const {
    g_BezierMgr.EvaluatePoint(m_szRoad, distance, point, direction);
}

double RouteProgress::OnTheRoad(double distance) const {
    if (Closed()) return distance - std::floor(distance / m_dCircuit) * m_dCircuit;
    return std::clamp(distance, 0.0, m_dLength);
}

void RouteProgress::Follow(const DV& position, double moved) {
    if (!HasRoad()) return;
    // What the machine can have driven along the road this frame.
    const double reach = moved * kBendGain;
    double distance = Foot(position, reach);
    // Off the road's verge the foot is no stretch the machine drives: the progress waits.
    DV point;
    At(OnTheRoad(distance), &point, nullptr);
    if (pmath::Length(Flat(position - point)) > kOffRoad) distance = m_dDistance;
    // Inside a sharp bend the machine comes nearer to the stretch after it than its foot on the
    // stretch before, a short way on along the road: the progress goes there, a frame's drive at
    // a time. A stretch farther on is another part of the road, which only driving reaches.
    DV nearest;
    double there = m_dDistance;
    g_BezierMgr.FindNearestPointOnPath(m_szRoad, position, &nearest, &there);
    const double ahead = Ahead(there);
    if (pmath::Length(Flat(position - nearest)) <= kOffRoad && ahead > 0 && ahead <= kAroundABend)
        distance = std::max(distance, m_dDistance + std::min(ahead, reach));
    if (!Closed()) distance = OnTheRoad(distance);
    // Over the start line: a lap more forwards, one less backwards.
    if (distance >= m_dCircuit && Closed()) ++m_iLap;
    if (distance < 0 && Closed()) --m_iLap;
    m_dDistance = OnTheRoad(distance);
}

double RouteProgress::Foot(const DV& position, double reach) const {
    // Stepping along the road's direction from the last guess, each step within the reach of the
    // progress; the distance runs on over a closed road's start line, either way.
    double distance = m_dDistance;
    for (int step = 0; step < kFootSteps; ++step) {
        DV point, direction;
        At(OnTheRoad(distance), &point, &direction);
        const double along = pmath::Dot(Flat(position - point), Flat(direction));
        distance = std::clamp(distance + along, m_dDistance - reach, m_dDistance + reach);
        if (!Closed()) distance = OnTheRoad(distance);
    }
    return distance;
}

double RouteProgress::Ahead(double distance) const {
    double ahead = distance - m_dDistance;
    if (Closed() && ahead > m_dCircuit / 2) ahead -= m_dCircuit;
    if (Closed() && ahead < -m_dCircuit / 2) ahead += m_dCircuit;
    return ahead;
}

void RouteProgress::SetDownAt(double distance) { m_dDistance = distance; }
