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
// The covered road goes on over road within the verge by at most this much in a frame: the verge
// either side of the machine and the road round a hairpin within it.
constexpr double kMostCoveredInAFrame = 200.0;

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
    // Near where the progress stands: from the verge behind it to the road covered ahead.
    const double back = Closed() ? m_dAlong - kVerge : std::max(m_dAlong - kVerge, 0.0);
    const double foot = Nearest(to, back, m_dCovered, &m_vNearest);
    m_fAway = FlatLength(WithoutHeight(to) - m_vNearest);
    // Nearer road past the covered end than the road it drove, the machine is beside road it came
    // to past road it passed by: off the road it drove once that was a loop cut across, and until
    // that is judged its progress waits where it stands.
    const bool besideRoadAhead = m_fAway <= kVerge && NearerAhead(to);
    m_bOnTheRoad = m_fAway <= kVerge && !(besideRoadAhead && m_bCut);
    if (!m_bOnTheRoad || besideRoadAhead) return;
    m_dAlong = foot;
    m_bCut = false;
}

bool RouteProgress::NearerAhead(const DV& at) const {
    DV nearest;
    Nearest(at, m_dCovered, AheadEnd(), &nearest, m_fAway);
    return FlatLength(WithoutHeight(at) - nearest) < m_fAway;
}

double RouteProgress::AheadEnd() const {
    return Closed() ? std::max(m_dAlong - kVerge + m_dCircuit, m_dCovered) : m_dLength;
}

void RouteProgress::Cover(const DV& from, const DV& to) {
    auto within = [&](double along) { return ToSegment(RoadPoint(along), from, to) <= kVerge + kRounding; };
    double covered = m_dCovered;
    if (!within(covered)) {
        if (m_bCut) return;
        const std::optional<double> ahead = FirstBeside(from, to, AheadEnd());
        if (!ahead) return;
        // Back beside the road ahead of road the way passed by: a loop cut across counts no more,
        // however long the machine then drives beside the road beyond it.
        if (!PassedABend(*ahead)) {
            m_bCut = true;
            return;
        }
        covered = *ahead;
    }
    const double most = std::min(covered + kMostCoveredInAFrame, LastAlong());
    // On over the road within the verge, a step of the road at a time. Along a step the distance
    // to the way only falls and then rises: with the step's end within the verge the whole step is,
    // and otherwise its part within the verge ends between, where halving finds it.
    while (covered < most) {
        const double next = std::min(NextPoint(covered), most);
        if (!(next > covered)) break;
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
}

std::optional<double> RouteProgress::FirstBeside(const DV& from, const DV& to, double most) const {
    for (double ahead = m_dCovered;;) {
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
    return ahead - m_dCovered <= kBendGain * FlatLength(RoadPoint(ahead) - RoadPoint(m_dCovered));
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
    m_dAlong = m_dCovered = along;
    m_bCut = false;
    m_bOnTheRoad = true;
    m_fAway = 0;
    m_vNearest = HasRoad() ? RoadPoint(along) : DV{};
}

void RouteProgress::SetDownAtStart() {
    SetDownAt(Closed() ? (Lap() - 1) * m_dCircuit + m_dStartDistance : m_dStartDistance);
}
