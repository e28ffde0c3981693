#include "drive/RoadShape.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>

#include "support/TestSupport.h"
#include "vehicles/CPlayer.h"
#include "vehicles/RouteProgress.h"
#include "world/CRoutesMgr.h"
#include "world/BezierMgr.h"

namespace drive {
namespace {

// A cut saves at least this much road over its straight line (else it is a bend, not a loop).
constexpr double kCutRatio = 2.0;
// A cut across a loop's middle passes by at least this much road over its straight line: a loop,
// well past a bend's half again.
constexpr double kAcrossRatio = 1.65;
// The cuts start every this many metres along the road and end on any metre of it; the best ends of
// two starts this far apart on the road lie on one stretch of it.
constexpr size_t kCutStartStep = 10;
constexpr double kSameLoop = 4.0 * kCutStartStep;

}  // namespace

DV Flat(DV v) {
    v.y = 0;
    return v;
}

float FlatDistance(const DV& a, const DV& b) { return std::hypot(a.x - b.x, a.z - b.z); }

std::vector<DV> RoadShape::Sampled(const char* road) {
    std::vector<DV> points;
    const double length = g_BezierMgr.GetPathLength(road);
    for (double d = 0; d <= length; d += 1.0) {
        DV point;
        g_BezierMgr.EvaluatePoint(road, d, &point, nullptr);
        points.push_back(Flat(point));
    }
    return points;
}

RoadShape::RoadShape(const std::string& paths, const char* road) {
    g_BezierMgr.Release();
    g_BezierMgr.ReadPaths(paths);
    m_Points = Sampled(road);
    g_BezierMgr.Release();
}

RoadShape RoadShape::OfTheRun() { return RoadShape(Sampled(g_Player.m_Progress.Road())); }

size_t RoadShape::Index(double along) const {
    return static_cast<size_t>(std::clamp(std::lround(along), 0L, static_cast<long>(m_Points.size()) - 1));
}

DV RoadShape::Point(double along) const { return m_Points.empty() ? DV{} : m_Points[Index(along)]; }

DV RoadShape::Left(double along) const {
    const DV a = Point(along - 1), b = Point(along + 1);
    const float length = FlatDistance(a, b);
    if (!(length > 0)) return DV{};
    // Looking down the road's way (dx, dz), its left lies at (-dz, dx): facing the world's z, its x
    // runs to the right.
    return DV{-(b.z - a.z) / length, 0, (b.x - a.x) / length};
}

double RoadShape::Turn(double along, double either) const {
    auto heading = [this](double at) {
        const DV a = Point(at - 1), b = Point(at + 1);
        return std::atan2(b.x - a.x, b.z - a.z);
    };
    double turn = heading(along - either) - heading(along + either);
    while (turn > M_PI) turn -= 2 * M_PI;
    while (turn < -M_PI) turn += 2 * M_PI;
    return turn;
}

double RoadShape::Away(const DV& position) const { return FlatDistance(Point(Along(position)), position); }

double RoadShape::Along(const DV& position) const {
    size_t nearest = 0;
    for (size_t i = 0; i < m_Points.size(); ++i)
        if (FlatDistance(m_Points[i], position) < FlatDistance(m_Points[nearest], position)) nearest = i;
    return static_cast<double>(nearest);
}

double RoadShape::Follow(const DV& position, double last, double reach) const {
    size_t nearest = Index(last);
    for (size_t i = Index(last - reach); i <= Index(last + reach); ++i)
        if (FlatDistance(m_Points[i], position) < FlatDistance(m_Points[nearest], position)) nearest = i;
    return static_cast<double>(nearest);
}

std::vector<RoadCut> RoadShape::Cuts() const {
    // From each start the road comes back nearest at the ends where the straight line is shortest
    // (the last point of the road among them); those that save half the road or more are cuts. As
    // the start moves along a stretch, a cut's end moves along the stretch the road comes back on:
    // the cuts that follow each other so are one loop, cut at different places.
    struct Loop {
        RoadCut best, last;
        double saved = 0;
    };
    std::vector<Loop> loops;
    const size_t n = m_Points.size();
    // Each start's straight lines to every later point, worked out once: each is read up to four times.
    std::vector<float> straightTo(n);
    for (size_t a = 0; a < n; a += kCutStartStep) {
        for (size_t b = a; b < n; ++b) straightTo[b] = FlatDistance(m_Points[a], m_Points[b]);
        auto straight = [&](size_t b) { return straightTo[b]; };
        for (size_t b = a + 1; b < n; ++b) {
            const bool nearest = straight(b) <= straight(b - 1) && (b + 1 == n || straight(b) <= straight(b + 1));
            const double along = static_cast<double>(b - a), saved = along - straight(b);
            if (!nearest || along < kCutRatio * straight(b)) continue;
            const RoadCut cut{static_cast<double>(a), static_cast<double>(b)};
            auto same = std::find_if(loops.begin(), loops.end(), [&](const Loop& l) {
                return l.last.from + kCutStartStep == cut.from && std::fabs(l.last.to - cut.to) <= kSameLoop;
            });
            if (same == loops.end()) same = loops.insert(loops.end(), Loop{cut, cut, saved});
            if (saved > same->saved) {
                same->best = cut;
                same->saved = saved;
            }
            same->last = cut;
        }
    }
    // Of each loop, the cut that saves the most, and from the same start the cut straight across
    // the loop's middle: to its point farthest from there, or on round the loop to where the road
    // it passes by is a loop too (short of that, the road is a bend a line takes across, which
    // counts).
    std::vector<RoadCut> cuts;
    for (const Loop& l : loops) {
        cuts.push_back(l.best);
        RoadCut across{l.best.from, FarthestFrom(l.best)};
        while (across.to < l.best.to && across.to - across.from <= kAcrossRatio * FlatDistance(Point(across.from), Point(across.to)))
            across.to += 1;
        cuts.push_back(across);
    }
    return cuts;
}

double RoadShape::FarthestFrom(const RoadCut& cut) const {
    const DV& start = m_Points[static_cast<size_t>(cut.from)];
    size_t farthest = static_cast<size_t>(cut.from);
    for (size_t b = farthest; b <= static_cast<size_t>(cut.to); ++b)
        if (FlatDistance(m_Points[b], start) > FlatDistance(m_Points[farthest], start)) farthest = b;
    return static_cast<double>(farthest);
}

double RoadShape::Covered(const std::vector<DriveResult::TrackPoint>& track, unsigned frame, double verge) const {
    std::vector<DV> drove;
    for (const DriveResult::TrackPoint& t : track)
        if (t.frame < frame) drove.push_back(t.position);
    auto beside = [&](const DV& point) {
        return [point, verge](const DV& p) { return FlatDistance(p, point) <= verge; };
    };
    std::vector<char> near(m_Points.size());
    for (size_t m = 0; m < m_Points.size(); ++m) near[m] = std::any_of(drove.begin(), drove.end(), beside(m_Points[m]));
    size_t covered = 0;
    while (covered < m_Points.size()) {
        if (near[covered]) {
            ++covered;
            continue;
        }
        // Road passed by: a bend counts, however far the machine went from the road meanwhile; a
        // loop ends what was driven.
        size_t after = covered;
        while (after < m_Points.size() && !near[after]) ++after;
        if (covered == 0 || after == m_Points.size()) break;
        const DV &before = m_Points[covered - 1], &back = m_Points[after];
        if (static_cast<double>(after - covered + 1) > RouteProgress::kBendGain * FlatDistance(before, back)) break;
        covered = after;
    }
    return static_cast<double>(covered);
}

const RoadShape& ShippedRoad(int route) {
    // Every race of the table runs on one road of one world: each road is read and sampled once in
    // a test program, however many routes and cases (every start registers them all) ask for it.
    const std::filesystem::path data = std::filesystem::path(FURROW_SOURCE_DIR) / "data";
    static const std::unique_ptr<CRoutesMgr> table = [&data] {
        auto routes = std::make_unique<CRoutesMgr>();
        routes->ReadRoutes(test::ReadWholeFile(data / "scripts" / "trasy.txt"));
        return routes;
    }();
    static std::map<std::string, RoadShape> roads;
    const RouteRecord& r = table->m_Routes[route];
    std::string world = r.m_szWorld;
    std::replace(world.begin(), world.end(), '\\', '/');
    const auto [road, fresh] = roads.try_emplace(world + " " + r.m_szStartPath);
    if (fresh) {
        const std::string paths = test::ReadWholeFile(data / (world.substr(0, world.rfind('.')) + ".bzr"));
        road->second = RoadShape(paths, r.m_szStartPath);
    }
    return road->second;
}

}  // namespace drive
