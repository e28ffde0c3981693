/*
 * Builds a race road from metre samples and answers where points lie against it. Each sample's
 * distance along the road is kept in m_Along. The walked queries scan those samples directly. The
 * raster queries first ask the distance field or the metre squares, then refine by projecting onto
 * the segments round the metres found. The field, squares, stretches and curvatures are mutable
 * caches filled on first use, so a const road pays for them only once. Shipped roads are read from
 * the source tree's data and kept for the program.
 */
#include "support/MetreRoad.h"

#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include "support/TestSupport.h"
#include "world/BezierMgr.h"
#include "world/CRoutesMgr.h"

namespace test {

// Each point stamps every cell within kFar+1 cells of its own, and the raster's margin of kFar
// plus a cell keeps that square inside it. A cell keeps its nearest metre, and as other the
// nearest metre more than kApart from the one it held. Example: nearest 10 at 5 m; then 11 at 4 m
// takes its place (not apart) and leaves other alone; then 40 at 3 m becomes nearest and pushes 11
// down to other.
DistanceField::DistanceField(const std::vector<DV>& road) : m_Cells(road, 1.0, Nearest{}) {
    const int reach = static_cast<int>(kFar) + 1;
    for (size_t i = 0; i < road.size(); ++i) {
        const int32_t m = static_cast<int32_t>(i);
        const auto [px, pz] = m_Cells.CellOf(road[i]);
        for (int z = pz - reach; z <= pz + reach; ++z)
            for (int x = px - reach; x <= px + reach; ++x) {
                Nearest& cell = *m_Cells.At(x, z);
                const float d = static_cast<float>(FlatDistance(m_Cells.Middle(x, z), road[i]));
                const bool apart = cell.metre < 0 || std::abs(m - cell.metre) > kApart;
                if (d < cell.distance) {
                    if (apart) {
                        cell.otherDistance = cell.distance;
                        cell.other = cell.metre;
                    }
                    cell.distance = d;
                    cell.metre = m;
                } else if (apart && d < cell.otherDistance) {
                    cell.otherDistance = d;
                    cell.other = m;
                }
            }
    }
}

// Metre i lies i along for every point but the last, whose distance adds the flat gap from the one
// before. A road 10.4 long sampled at 0..10 and at its end gives m_Along 0..10, then about 10.4.
// There must be at least two points.
MetreRoad::MetreRoad(std::string name, std::vector<DV> points) : m_Name(std::move(name)), m_Points(std::move(points)) {
    for (size_t i = 0; i + 1 < m_Points.size(); ++i) m_Along.push_back(static_cast<double>(i));
    m_Length = m_Along.back() + FlatDistance(m_Points[m_Points.size() - 2], m_Points.back());
    m_Along.push_back(m_Length);
}

// Samples every metre from 0, the last sample clamped to the end, so the end is always the last
// point: length 10.4 gives s = 0..10, then 11 read at 10.4. Heights are dropped.
MetreRoad MetreRoad::Loaded(const std::string& name) {
    const double length = g_BezierMgr.GetPathLength(name.c_str());
    std::vector<DV> points;
    for (double s = 0;; s += 1.0) {
        DV p;
        g_BezierMgr.EvaluatePoint(name.c_str(), std::min(s, length), &p, nullptr);
        points.push_back(FlatPoint(p.x, p.z));
        if (s >= length) break;
    }
    return MetreRoad(name, std::move(points));
}

// The path manager is released on both sides, so only these paths are loaded while sampling and
// none stay after; whatever it held before is lost.
MetreRoad MetreRoad::OfPaths(const std::string& paths, const std::string& name) {
    g_BezierMgr.Release();
    g_BezierMgr.ReadPaths(paths);
    MetreRoad road = Loaded(name);
    g_BezierMgr.Release();
    return road;
}

// Built on the first call and kept; the mutable optional lets const queries fill it.
const DistanceField& MetreRoad::Field() const {
    if (!m_Field) m_Field.emplace(m_Points);
    return *m_Field;
}

// Squares are kPossiblyNear wide, each listing the metres whose points fall in it. Since a square
// is as wide as the largest reach, ForMetresNear finds every metre within reach in the point's
// square and the eight round it.
const Raster<std::vector<size_t>>& MetreRoad::Squares() const {
    if (!m_Squares) {
        m_Squares.emplace(m_Points, kPossiblyNear, std::vector<size_t>{});
        for (size_t m = 0; m < m_Points.size(); ++m) {
            const auto [x, z] = m_Squares->CellOf(m_Points[m]);
            m_Squares->At(x, z)->push_back(m);
        }
    }
    return *m_Squares;
}

// Fills the curvature of every metre on the first call; the metre is clamped, so -5 reads metre 0.
double MetreRoad::CurvatureAt(long metre) const {
    if (m_Curvatures.empty())
        for (size_t m = 0; m < m_Points.size(); ++m) m_Curvatures.push_back(Curvature(static_cast<double>(m)));
    return m_Curvatures[static_cast<size_t>(std::clamp(metre, 0L, static_cast<long>(m_Points.size()) - 1))];
}

// ---- The road's metres walked --------------------------------------------------------------------

size_t MetreRoad::Index(double along) const {
    // Rounds to the nearest metre and clamps: 3.6 gives 4, -2 gives 0.
    return static_cast<size_t>(std::clamp(std::lround(along), 0L, static_cast<long>(m_Points.size()) - 1));
}

// Walks every metre; only a strictly nearer metre replaces the best, so on a tie the earlier metre
// wins.
double MetreRoad::Along(const DV& position) const {
    size_t nearest = 0;
    for (size_t i = 0; i < m_Points.size(); ++i)
        if (FlatDistance(m_Points[i], position) < FlatDistance(m_Points[nearest], position)) nearest = i;
    return m_Along[nearest];
}

// Starts from last's own metre and scans only metres within reach of it (last 50, reach 10 scan 40
// to 60), so a nearer stretch elsewhere is never chosen. Only a strictly nearer metre replaces
// last's.
double MetreRoad::Follow(const DV& position, double last, double reach) const {
    size_t nearest = Index(last);
    for (size_t i = Index(last - reach); i <= Index(last + reach); ++i)
        if (FlatDistance(m_Points[i], position) < FlatDistance(m_Points[nearest], position)) nearest = i;
    return m_Along[nearest];
}

double MetreRoad::Driven(const std::vector<DV>& positions) const {
    auto beside = [](const DV& point) {
        return [point](const DV& p) { return FlatDistance(p, point) <= kVerge; };
    };
    // near marks each metre that has some position within kVerge; covered ends as the first metre
    // past what was driven.
    std::vector<char> near(m_Points.size());
    for (size_t m = 0; m < m_Points.size(); ++m) near[m] = std::any_of(positions.begin(), positions.end(), beside(m_Points[m]));
    size_t covered = 0;
    while (covered < m_Points.size()) {
        if (near[covered]) {
            ++covered;
            continue;
        }
        // Road passed by: a bend counts, however far the drive went from the road meanwhile; a
        // loop ends what was driven.
        size_t after = covered;
        while (after < m_Points.size() && !near[after]) ++after;
        // A gap from the start, or one running to the end, stops the count. Otherwise the road
        // across the gap is compared with kBendGain times the straight between the near metres on
        // either side. Example: near 0..30, gap to 59, near 60 gives 30 m of road. A 25 m straight
        // allows 37.5, so it is a bend and is skipped; a 15 m straight allows 22.5, so it is a
        // loop and Driven stops at 31.
        if (covered == 0 || after == m_Points.size()) break;
        const double road = m_Along[after] - m_Along[covered - 1];
        if (road > kBendGain * FlatDistance(m_Points[covered - 1], m_Points[after])) break;
        covered = after;
    }
    // Covered past the last metre reads the road's length.
    return covered < m_Points.size() ? m_Along[covered] : m_Length;
}

// ---- The road near a point -----------------------------------------------------------------------

std::optional<double> MetreRoad::Foot(const DV& p) const {
    // There is no answer when the cell has no metre, or when its other stretch is within twice the
    // field's error as near, since the field then cannot tell the stretches apart. Otherwise both
    // metres are refined kApart either side, sharing least and foot so the nearer stretch wins:
    // metre 10 searches the segments from 7 to 13.
    const Nearest cell = Field().At(p);
    if (cell.metre < 0 || (cell.other >= 0 && cell.otherDistance < cell.distance + 2 * kFieldError)) return std::nullopt;
    double foot = 0, nearest = 1e9;
    for (int32_t metre : {cell.metre, cell.other}) {
        if (metre < 0) continue;
        const size_t m0 = static_cast<size_t>(std::max(metre - kApart, 0));
        const size_t m1 = std::min(static_cast<size_t>(metre + kApart), m_Points.size() - 1);
        NearestOnSegments(p, m0, m1, &nearest, &foot);
    }
    return foot;
}

double MetreRoad::DistanceToMetres(const DV& p, size_t from, size_t to) const {
    // Starting at kPossiblyNear, a range with no metre within that reach reads kPossiblyNear;
    // metres outside from..to are ignored.
    double nearest = kPossiblyNear;
    ForMetresNear(p, kPossiblyNear, [&](size_t m, double d) {
        if (m >= from && m <= to) nearest = std::min(nearest, d);
    });
    return nearest;
}

std::optional<std::pair<size_t, size_t>> MetreRoad::MetresWithin(const DV& p, size_t from, double reach) const {
    std::optional<std::pair<size_t, size_t>> within;
    double nearest = reach;
    // The squares are visited in raster order, not metre order. So first is the least metre seen,
    // and second the strictly nearest; metres below from are skipped.
    ForMetresNear(p, reach, [&](size_t m, double d) {
        if (m < from) return;
        if (!within) within = {m, m};
        within->first = std::min(within->first, m);
        if (d < nearest) {
            nearest = d;
            within->second = m;
        }
    });
    return within;
}

std::pair<size_t, size_t> MetreRoad::StretchAround(size_t metre) const {
    // Fills every metre's stretch on the first call. Each side grows a metre at a time and stops
    // at the first metre out of the bend, even if a later one would pass. From 100, metres 95 to
    // 105 always pass (kNearAlong); a hairpin's metre 120 lying 5 m from metre 100 fails, since 20
    // exceeds 1.5 × 5.
    if (m_Stretches.empty()) {
        m_Stretches.resize(m_Points.size());
        for (size_t m = 0; m < m_Points.size(); ++m) {
            size_t lo = m, hi = m;
            while (lo > 0 && WithinABend(static_cast<double>(m), static_cast<double>(lo - 1))) --lo;
            while (hi + 1 < m_Points.size() && WithinABend(static_cast<double>(m), static_cast<double>(hi + 1))) ++hi;
            m_Stretches[m] = {lo, hi};
        }
    }
    // Metres past the end read the last metre's stretch.
    return m_Stretches[std::min(metre, m_Points.size() - 1)];
}

std::optional<double> MetreRoad::FootWithin(const DV& p, size_t from, size_t to) const {
    // The metre the distance field holds as nearest, when it is one of them; else the nearest
    // of them.
    std::optional<size_t> nearest;
    const Nearest cell = Field().At(p);
    if (cell.metre >= 0 && static_cast<size_t>(cell.metre) >= from && static_cast<size_t>(cell.metre) <= to)
        nearest = static_cast<size_t>(cell.metre);
    // Failing the field, take the nearest metre in range within kPossiblyNear, found through the
    // squares.
    double least = kPossiblyNear;
    if (!nearest)
        ForMetresNear(p, kPossiblyNear, [&](size_t m, double d) {
            if (m < from || m > to || d >= least) return;
            least = d;
            nearest = m;
        });
    if (!nearest) return std::nullopt;
    // foot starts at the metre itself, so an empty run of segments (from == to == the metre)
    // returns it unchanged.
    double foot = static_cast<double>(*nearest);
    least = 1e9;
    const size_t around = static_cast<size_t>(kApart) + 1;
    // max(*nearest, from + around) - around keeps the start at or above from and never below zero,
    // where nearest - around would wrap: nearest 2 with from 0 gives 0, nearest 10 gives 6.
    NearestOnSegments(p, std::max(*nearest, from + around) - around, std::min(*nearest + around, to), &least, &foot);
    return foot;
}

void MetreRoad::NearestOnSegments(const DV& p, size_t m0, size_t m1, double* least, double* foot) const {
    for (size_t m = m0; m < m1; ++m) {
        const DV a = m_Points[m], b = m_Points[m + 1];
        // ab is held above zero so two coincident points do not divide by zero.
        const double ab = std::max(FlatDistance(a, b), 1e-9);
        // share is p's projection onto a-b as a fraction, clamped to the segment's ends. a (0,0),
        // b (1,0), p (0.3,2) gives share 0.3, distance 2 and foot m + 0.3. m_Along scales the
        // shorter last segment; only a strictly nearer point replaces least, so earlier segments
        // win ties.
        const double share = std::clamp(((p.x - a.x) * (b.x - a.x) + (p.z - a.z) * (b.z - a.z)) / (ab * ab), 0.0, 1.0);
        const double d = FlatDistance(Lerp(a, b, share), p);
        if (d < *least) {
            *least = d;
            *foot = m_Along[m] + share * (m_Along[m + 1] - m_Along[m]);
        }
    }
}

// ---- The shipped game's roads --------------------------------------------------------------------

namespace {

// Resolved once, under the source directory named at build time.
const std::filesystem::path& ShippedData() {
    static const std::filesystem::path data = std::filesystem::path(FURROW_SOURCE_DIR) / "data";
    return data;
}

// The shipped route table, read once a test program.
const CRoutesMgr& ShippedRoutes() {
    // The function-local static reads the table on first use and keeps it for the program.
    static const std::unique_ptr<CRoutesMgr> table = [] {
        auto routes = std::make_unique<CRoutesMgr>();
        routes->ReadRoutes(ReadWholeFile(ShippedData() / "scripts" / "trasy.txt"));
        return routes;
    }();
    return *table;
}

// The route's world's path file and its start path.
std::pair<std::filesystem::path, std::string> RoadOf(int route) {
    const RouteRecord& r = ShippedRoutes().m_Routes[route];
    std::string world = r.m_szWorld;
    // Backslashes become slashes and the extension is swapped for .bzr: maps\one.wrl gives
    // data/maps/one.bzr.
    std::replace(world.begin(), world.end(), '\\', '/');
    return {ShippedData() / (world.substr(0, world.rfind('.')) + ".bzr"), r.m_szStartPath};
}

}  // namespace

ShippedPaths ShippedRoadPaths(int route) {
    const auto [file, road] = RoadOf(route);
    return {ReadWholeFile(file), road};
}

std::vector<ShippedPaths> ShippedRaceRoads() {
    // The set drops routes sharing a road and its world's text, and orders the result by path
    // text, then road name, not by route.
    std::set<ShippedPaths> roads;
    for (int i = 0; i < ShippedRoutes().m_iRouteCount; ++i)
        if (ShippedRoutes().m_Routes[i].m_bWithOpponents) roads.insert(ShippedRoadPaths(i));
    return {roads.begin(), roads.end()};
}

const MetreRoad& ShippedRoad(int route) {
    // Every race of the table runs on one road of one world: each road is read and sampled once in
    // a test program, however many routes and cases (every start registers them all) ask for it.
    static std::map<std::pair<std::filesystem::path, std::string>, MetreRoad> roads;
    // Keyed by file and start path, so routes on one road share an entry. std::map nodes never
    // move, so references handed out earlier stay valid as roads are added.
    const auto key = RoadOf(route);
    auto road = roads.find(key);
    if (road == roads.end()) {
        const ShippedPaths shipped = ShippedRoadPaths(route);
        // Reading a road releases whatever paths the path manager held.
        road = roads.emplace(key, MetreRoad::OfPaths(shipped.paths, shipped.road)).first;
    }
    return road->second;
}

}  // namespace test
