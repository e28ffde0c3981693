#include "vehicles/RouteProgress.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "core/GeometryHelpers.h"
#include "core/StringHelpers.h"
#include "world/BezierMgr.h"

namespace {

// Distances compared leave this much for rounding.
constexpr double kRounding = 1e-3;
// The end of the road within the verge inside a step of the road is found by halving the step.
constexpr int kHalvings = 16;
// A way within this of the road's way (its cosine) goes along the road.
constexpr float kAlongTheRoad = 0.5f;
// The covered end walks on at most this far past where the road in order is reached from in a
// frame: road within a bend of there that lies within the verge of a machine beside the road there
// is no farther on (half again the straight across twice the verge), whatever the frame's way.
constexpr double kFarthestInOrder = (1 + RouteProgress::kBendGain) * 2 * RouteProgress::kVerge;

float FlatLength(const DV& v) { return std::sqrt(v.x * v.x + v.z * v.z); }

// The point of the segment nearest to the position, as the share of the way from a to b.
double ShareNearest(const DV& position, const DV& a, const DV& b) {
    const DV ab = WithoutHeight(b - a), ap = WithoutHeight(position - a);
    const double squared = static_cast<double>(ab.x) * ab.x + static_cast<double>(ab.z) * ab.z;
    if (!(squared > 0)) return 0;
    return std::clamp((static_cast<double>(ap.x) * ab.x + static_cast<double>(ap.z) * ab.z) / squared, 0.0, 1.0);
}

DV Between(const DV& a, const DV& b, double share) { return a + (b - a) * static_cast<float>(share); }

// The flat distance from the point to the segment from a to b.
double ToSegment(const DV& point, const DV& a, const DV& b) {
    return FlatLength(WithoutHeight(point) - WithoutHeight(Between(a, b, ShareNearest(point, a, b))));
}

}  // namespace

void RouteProgress::Start(const char* road, double distance) {
    CopyBounded(m_szRoad, road);
    m_dLength = m_szRoad[0] ? g_BezierMgr.GetPathLength(m_szRoad) : 0.0;
    m_dCircuit = m_szRoad[0] ? g_BezierMgr.GetCircuitLength(m_szRoad) : 0.0;
    m_dStartDistance = distance;
    m_Points.clear();
    // The road's points, so many as its length takes and no more than the longest road's (a longer
    // road is none: its level is refused before it starts), in one walk of the road.
    if (m_dLength > kLongestRoad) m_dLength = m_dCircuit = 0;
    const size_t points = HasRoad() ? static_cast<size_t>(std::ceil(m_dLength / kPointStep)) + 1 : 0;
    g_BezierMgr.PointsAlong(m_szRoad, kPointStep, points, m_Points);
    for (DV& point : m_Points) point = WithoutHeight(point);
    SetDownAt(distance);
}

void RouteProgress::At(double distance, DV* point, DV* direction) const {
    g_BezierMgr.EvaluatePoint(m_szRoad, distance, point, direction);
}

void RouteProgress::Beside(double along, float right, DV* point, DV* direction) const {
    DV way{0, 0, 1};
    At(RoadDistance(along), point, &way);
    // Facing the world's z, its x runs to the right.
    const float length = FlatLength(way);
    if (length > 0) *point = *point + DV{way.z, 0, -way.x} * (right / length);
    if (direction) *direction = way;
}

int32_t RouteProgress::Lap() const { return LapOf(m_dAlong, m_dCircuit); }

int32_t RouteProgress::LapOf(double along, double circuit) {
    return circuit > 0 ? static_cast<int32_t>(std::floor(along / circuit)) + 1 : 1;
}

double RouteProgress::AlongAfter(double along, double distance, double circuit) {
    if (!(circuit > 0)) return distance;
    double step = distance - (along - std::floor(along / circuit) * circuit);
    if (step > circuit / 2) step -= circuit;
    if (step < -circuit / 2) step += circuit;
    return along + step;
}

double RouteProgress::RoadDistance(double along) const {
    if (Closed()) return along - std::floor(along / m_dCircuit) * m_dCircuit;
    return HasRoad() ? std::clamp(along, 0.0, m_dLength) : along;
}

double RouteProgress::LastAlong() const { return Closed() ? std::numeric_limits<double>::max() : m_dLength; }

DV RouteProgress::RoadPoint(double along) const {
    const double s = RoadDistance(along);
    const size_t i = std::min(static_cast<size_t>(s / kPointStep), m_Points.size() - 2);
    const double from = static_cast<double>(i) * kPointStep, to = std::min(from + kPointStep, m_dLength);
    return Between(m_Points[i], m_Points[i + 1], to > from ? (s - from) / (to - from) : 0.0);
}

double RouteProgress::NextPoint(double along) const {
    const double s = RoadDistance(along);
    const double next = std::min((std::floor(s / kPointStep + kRounding) + 1) * kPointStep, m_dLength);
    return along + std::max(next - s, 0.0);
}

void RouteProgress::Follow(const DV& from, const DV& to) {
    if (!HasRoad()) return;
    Cover(from, to);
    double foot = FootNear(to);
    std::optional<double> ahead = NearerAhead(to);
    // The machine leaves the road it drove: off it, or driving along nearer road past it while its
    // own point of the road it drove falls behind. The road it passed by to get there counts when it
    // is a bend; a loop cut across never counts, and beside road past one the machine is off the
    // road it drove.
    const bool off = m_fAway > kVerge;
    const bool leaving = off || (ahead && foot < m_dAlong - kPointStep && DrivingAlong(from, to, *ahead));
    if (!m_bCut && leaving) {
        const std::optional<double> back = off ? FirstBeside(from, to, AheadEnd()) : ahead;
        if (back && PassedABend(*back)) {
            m_dCovered = m_dInOrder = m_dReachFrom = *back;
            Cover(from, to);
            foot = FootNear(to);
            ahead = NearerAhead(to);
        } else if (back) {
            m_bCut = true;
        }
    }
    m_bOnTheRoad = m_fAway <= kVerge && !(ahead && m_bCut);
    if (!m_bOnTheRoad) return;
    // The machine's own point lies past the road in order, or would fall behind while the machine
    // is beside road past the road it drove: the progress waits.
    if (PastTheRoadInOrder(to, foot)) return;
    if (ahead && foot < m_dAlong) return;
    m_dAlong = foot;
    m_dReachFrom = std::max(m_dReachFrom, foot);
    m_bCut = false;
}

double RouteProgress::FootNear(const DV& at) {
    const double foot = Nearest(at, Back(), m_dInOrder, &m_vNearest);
    m_fAway = FlatLength(WithoutHeight(at) - m_vNearest);
    return foot;
}

double RouteProgress::Back() const {
    const double least = Closed() ? m_dAlong - kVerge : std::max(m_dAlong - kVerge, 0.0);
    const DV at = RoadPoint(m_dAlong);
    double back = m_dAlong;
    while (back > least) {
        const double previous = std::max(back - kPointStep, least);
        if (!WithinABend(m_dAlong, at, previous)) break;
        back = previous;
    }
    return back;
}

std::optional<double> RouteProgress::NearerAhead(const DV& at) const {
    if (m_fAway > kVerge) return std::nullopt;
    DV nearest;
    const double ahead = Nearest(at, m_dInOrder, AheadEnd(), &nearest, m_fAway);
    if (!(FlatLength(WithoutHeight(at) - nearest) < m_fAway)) return std::nullopt;
    return ahead;
}

double RouteProgress::AheadEnd() const {
    return Closed() ? std::max(m_dAlong - kVerge + m_dCircuit, m_dCovered) : m_dLength;
}

void RouteProgress::Cover(const DV& from, const DV& to) {
    auto within = [&](double along) { return ToSegment(RoadPoint(along), from, to) <= kVerge + kRounding; };
    const DV reached = RoadPoint(m_dReachFrom);
    const bool besideTheCovered = within(m_dCovered);
    double covered = m_dCovered;
    const double most = std::min(m_dReachFrom + kFarthestInOrder, LastAlong());
    // On over the road within the verge, a step of the road at a time, while it is in order. Along a
    // step the distance to the way only falls and then rises: with the step's end within the verge
    // the whole step is, and otherwise its part within the verge ends between, where halving finds
    // it.
    while (besideTheCovered && covered < most) {
        const double next = std::min(NextPoint(covered), most);
        if (!(next > covered) || !WithinABend(m_dReachFrom, reached, next)) break;
        if (within(next)) {
            covered = next;
            continue;
        }
        double in = covered, out = next;
        for (int i = 0; i < kHalvings; ++i) {
            const double middle = (in + out) / 2;
            (within(middle) ? in : out) = middle;
        }
        covered = in;
        break;
    }
    m_dCovered = covered;
    // The road covered is in order as far as the road from where it is reached from is a bend:
    // road covered from farther back (round a hairpin's turn, seen from a long straight before it)
    // may no longer be.
    double inOrder = std::min(m_dReachFrom, covered);
    while (inOrder < covered) {
        const double next = std::min(NextPoint(inOrder), covered);
        if (!(next > inOrder) || !WithinABend(m_dReachFrom, reached, next)) break;
        inOrder = next;
    }
    m_dInOrder = inOrder;
    m_bAtReach = inOrder < LastAlong() && !WithinABend(m_dReachFrom, reached, std::min(NextPoint(inOrder), LastAlong()));
}

bool RouteProgress::WithinABend(double a, const DV& at, double b) const {
    return ABend(std::fabs(b - a), FlatLength(RoadPoint(b) - at));
}

std::optional<double> RouteProgress::FirstBeside(const DV& from, const DV& to, double most) const {
    for (double ahead = m_dInOrder;;) {
        const double beyond = ToSegment(RoadPoint(ahead), from, to) - kVerge;
        if (beyond <= kRounding) return ahead;
        // A metre further along, the road comes at most a metre nearer: none of it within the
        // verge lies less than that much further on.
        const double next = std::max(NextPoint(ahead), ahead + beyond);
        if (!(next > ahead) || next > most) return std::nullopt;
        ahead = next;
    }
}

bool RouteProgress::PassedABend(double ahead) const {
    auto bend = [&](double from) { return ahead - from <= kBendGain * FlatLength(RoadPoint(ahead) - RoadPoint(from)); };
    // Judged from the road covered in order, and from where that is reached from: the road covered
    // within the verge round a bend from there and a bend passed by after it may together make a
    // loop (a small loop cut through its middle).
    return bend(m_dInOrder) && bend(m_dReachFrom);
}

bool RouteProgress::PastTheRoadInOrder(const DV& at, double foot) const {
    if (!m_bAtReach || foot < m_dInOrder - kPointStep) return false;
    const DV flat = WithoutHeight(at);
    return FlatLength(flat - RoadPoint(m_dInOrder + kPointStep)) < FlatLength(flat - RoadPoint(m_dInOrder));
}

bool RouteProgress::DrivingAlong(const DV& from, const DV& to, double along) const {
    const DV way = WithoutHeight(to - from), road = RoadPoint(along + kPointStep) - RoadPoint(along);
    const float length = FlatLength(way) * FlatLength(road);
    return length > 0 && (way.x * road.x + way.z * road.z) >= kAlongTheRoad * length;
}

double RouteProgress::Nearest(const DV& position, double from, double to, DV* nearest, double within) const {
    const DV flat = WithoutHeight(position);
    double best = from, bestSquared = within * within;
    DV pa = RoadPoint(from);
    *nearest = pa;
    for (double a = from; a < to;) {
        // A metre further along, the road comes at most a metre nearer: the road up to where it
        // could come nearer than the nearest point found yet is passed over.
        const double beyond = FlatLength(flat - pa) - std::sqrt(bestSquared);
        if (beyond > kPointStep) {
            a = std::min(a + beyond, to);
            pa = RoadPoint(a);
            continue;
        }
        const double b = std::min(NextPoint(a), to);
        if (!(b > a)) break;
        const DV pb = RoadPoint(b);
        const double share = ShareNearest(position, pa, pb);
        const DV point = Between(pa, pb, share);
        const DV offset = flat - point;
        const double squared = static_cast<double>(offset.x) * offset.x + static_cast<double>(offset.z) * offset.z;
        if (squared < bestSquared) {
            bestSquared = squared;
            best = a + (b - a) * share;
            *nearest = point;
        }
        a = b;
        pa = pb;
    }
    return best;
}

void RouteProgress::SetDownAt(double along) {
    m_dAlong = m_dCovered = m_dInOrder = m_dReachFrom = along;
    m_bAtReach = false;
    m_bCut = false;
    m_bOnTheRoad = true;
    m_fAway = 0;
    m_vNearest = HasRoad() ? RoadPoint(along) : DV{};
}

void RouteProgress::SetDownAtStart() {
    SetDownAt(Closed() ? (Lap() - 1) * m_dCircuit + m_dStartDistance : m_dStartDistance);
}
