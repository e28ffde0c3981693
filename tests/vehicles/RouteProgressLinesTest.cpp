// The race's progress over the lines players drive, generated over the whole of every race road the
// game ships and of the test's own roads (a hairpin, a double bend, right angles), at 20, 30, 45 and
// 60 frames a second, each driven as the machine's positions into the progress (no physics) and
// judged against the road's geometry worked out here, a metre at a time:
// - honest lines keep within 19 m of the road: offsets from its middle to either side, weaving
//   across it, racing lines from the outside to the inside of each bend and out again, and chords
//   straight across every bend (the road there no longer than half again the chord). Each keeps to
//   the road on every frame, so it is never put back, and at its end its progress stands where it
//   is: it kept every metre it drove;
// - dishonest lines cut across every stretch whose road is more than half again its chord and leave
//   the verge on the way, straight or padded with circles and weaves of several sizes beyond the
//   verge. None gains road: its progress never passes the first road it cut across (a loop passed
//   by, or road passed by while the line was beyond the verge of all road), and back on the road
//   beyond the cut it is off the road it drove, to be put back.
// Each test says how many lines of each kind it drove and how long they took.
#include "vehicles/RouteProgress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "support/GameGlobals.h"
#include "support/TestSupport.h"
#include "vehicles/TestRoads.h"
#include "world/BezierMgr.h"
#include "world/CRoutesMgr.h"

namespace test::generated_lines {
namespace {

constexpr double kVerge = RouteProgress::kVerge;
constexpr double kBendGain = RouteProgress::kBendGain;
// An honest line keeps this near the road: a metre inside the verge. A dishonest line leaves the
// road by this much more than the verge somewhere on its cut, and pads its way as far off; road a
// cut passes by lies this much beyond the verge of the whole line.
constexpr double kHonestReach = kVerge - 1;
constexpr double kBeyond = kVerge + 1;
constexpr double kPassedBy = kVerge + 0.5;
// The speed of a racing machine, and the frame rates the game runs at. Under the sanitizers the
// lines are driven at the slowest only: the same code of the progress, with a seventh of the
// frames.
constexpr double kRaceSpeed = 15.0;
#if defined(__SANITIZE_ADDRESS__)
constexpr uint32_t kRates[] = {20};
#else
constexpr uint32_t kRates[] = {20, 30, 45, 60};
#endif
// The lines are laid a quarter of a metre at a time; a frame's way is the speed over the rate.
constexpr double kLaid = 0.25;
// The lines across the road start every this many metres of it, and end on every other metre.
constexpr double kChordStartStep = 8, kCutStartStep = 12, kCutEndStep = 2;
// A chord spans at least this much road, at most this much; it crosses a bend when the road's way
// turns this much somewhere between its ends.
constexpr double kShortestChord = 10, kLongestStretch = 300, kBendTurn = 0.35;
// A cut line drives the road's middle this far before its cut and this far after it.
constexpr double kRunIn = 20, kRunOut = 30;
// An offset line comes out from the road's middle over its first metres and back over its last.
constexpr double kRampIn = 20, kRampOut = 30;
// Inside a bend an offset line keeps within this share of the bend's radius, so that it goes on
// forwards; its offsets are smoothed over this many metres either side.
constexpr double kInsideShare = 0.8, kSmoothing = 8;
// At its end an honest line's progress is within this of the road where it is.
constexpr double kKeptWithin = 1.0;
// A dishonest line's progress may pass the first metre it passed by by no more than this.
constexpr double kGainAllowed = 0.5;

double FlatDistance(const DV& a, const DV& b) { return std::hypot(a.x - b.x, a.z - b.z); }

DV FlatPoint(double x, double z) { return DV{static_cast<float>(x), 0, static_cast<float>(z)}; }

DV Lerp(const DV& a, const DV& b, double share) {
    return FlatPoint(a.x + (b.x - a.x) * share, a.z + (b.z - a.z) * share);
}

// The distance to the road from every point of a raster of metre cells over the road and kFar
// round it (a point farther reads kFar), worked out once a road from its points a metre apart: a
// point reads its cell's distance, within kFieldError of its own.
constexpr double kFar = 25;
constexpr double kFieldError = 0.75;
static_assert(kHonestReach + kFieldError < kVerge && kBeyond - kFieldError > kVerge);

class DistanceField {
public:
    explicit DistanceField(const std::vector<DV>& road) {
        double x1 = -1e9, z1 = -1e9;
        for (const DV& p : road) {
            m_dX = std::min(m_dX, p.x - kFar - 1);
            m_dZ = std::min(m_dZ, p.z - kFar - 1);
            x1 = std::max(x1, p.x + kFar + 1);
            z1 = std::max(z1, p.z + kFar + 1);
        }
        m_iWidth = Index(x1 - m_dX) + 1;
        m_iDepth = Index(z1 - m_dZ) + 1;
        m_Cells.assign(static_cast<size_t>(m_iWidth) * static_cast<size_t>(m_iDepth), static_cast<float>(kFar));
        const int reach = static_cast<int>(kFar) + 1;
        for (const DV& p : road) {
            const int px = Index(p.x - m_dX), pz = Index(p.z - m_dZ);
            for (int z = pz - reach; z <= pz + reach; ++z)
                for (int x = px - reach; x <= px + reach; ++x) {
                    const double dx = m_dX + x + 0.5 - p.x, dz = m_dZ + z + 0.5 - p.z;
                    float& cell = m_Cells[static_cast<size_t>(z) * static_cast<size_t>(m_iWidth) + static_cast<size_t>(x)];
                    cell = std::min(cell, static_cast<float>(std::sqrt(dx * dx + dz * dz)));
                }
        }
    }
    double At(const DV& p) const {
        const int x = Index(p.x - m_dX), z = Index(p.z - m_dZ);
        if (x < 0 || z < 0 || x >= m_iWidth || z >= m_iDepth) return kFar;
        return m_Cells[static_cast<size_t>(z) * static_cast<size_t>(m_iWidth) + static_cast<size_t>(x)];
    }

private:
    static int Index(double v) { return static_cast<int>(std::floor(v)); }
    double m_dX = 1e9, m_dZ = 1e9;
    int m_iWidth = 0, m_iDepth = 0;
    std::vector<float> m_Cells;
};

// A race road as the test sees it: its points a metre apart (the last at its end), flat.
class Road {
public:
    Road(std::string name, std::vector<DV> points)
        : m_Name(std::move(name)), m_Points(std::move(points)), m_Field(m_Points) {
        for (size_t i = 0; i + 1 < m_Points.size(); ++i) m_Along.push_back(static_cast<double>(i));
        m_Length = m_Along.back() + FlatDistance(m_Points[m_Points.size() - 2], m_Points.back());
        m_Along.push_back(m_Length);
        for (size_t m = 0; m < m_Points.size(); ++m) m_MetreCells[MetreCell(m_Points[m])].push_back(m);
    }
    const std::string& Name() const { return m_Name; }
    double Length() const { return m_Length; }
    DV Point(double s) const {
        s = std::clamp(s, 0.0, m_Length);
        const size_t i = std::min(static_cast<size_t>(s), m_Points.size() - 2);
        const double span = m_Along[i + 1] - m_Along[i];
        return Lerp(m_Points[i], m_Points[i + 1], span > 0 ? (s - m_Along[i]) / span : 0.0);
    }
    // The road's way at the distance, as an angle (radians, growing as the road turns left).
    double Heading(double s) const {
        const DV a = Point(s - 0.5), b = Point(s + 0.5);
        // Facing the world's z, its x runs to the right: a turn to the left lowers x.
        return std::atan2(-(b.x - a.x), b.z - a.z);
    }
    // The unit vector to the left of the road's way.
    DV Left(double s) const {
        const double h = Heading(s);
        return FlatPoint(-std::cos(h), -std::sin(h));
    }
    // How sharply the road turns at the distance (1 over the radius; to the left positive).
    double Curvature(double s) const { return AngleBetween(Heading(s - 2), Heading(s + 2)) / 4; }
    static double AngleBetween(double from, double to) { return std::remainder(to - from, 2 * M_PI); }
    // How far the point lies from the road (kFar for any farther), and whether within the reach:
    // read off the distance field, which errs by less than the margins the lines keep.
    double DistanceTo(const DV& p) const { return m_Field.At(p); }
    bool Within(const DV& p, double reach) const { return DistanceTo(p) < reach; }
    // The metres of the road within kMetresReach of any of the points.
    static constexpr double kMetresReach = kPassedBy + 0.5;
    std::vector<char> MetresNear(const std::vector<DV>& points) const {
        std::vector<char> near(m_Points.size());
        for (const DV& p : points) {
            const auto [x, z] = MetreCell(p);
            for (int dx = -1; dx <= 1; ++dx)
                for (int dz = -1; dz <= 1; ++dz) {
                    const auto cell = m_MetreCells.find({x + dx, z + dz});
                    if (cell == m_MetreCells.end()) continue;
                    for (size_t m : cell->second)
                        if (!near[m]) near[m] = FlatDistance(m_Points[m], p) < kMetresReach;
                }
        }
        return near;
    }

private:
    std::string m_Name;
    std::vector<DV> m_Points;
    std::vector<double> m_Along;
    double m_Length = 0;
    DistanceField m_Field;
    // The road's metres by squares as wide as the reach MetresNear asks about.
    static std::pair<int, int> MetreCell(const DV& p) {
        return {static_cast<int>(std::floor(p.x / kMetresReach)), static_cast<int>(std::floor(p.z / kMetresReach))};
    }
    std::map<std::pair<int, int>, std::vector<size_t>> m_MetreCells;
};

// The named path of the paths the path manager has read.
Road ReadRoad(const std::string& name) {
    const double length = g_BezierMgr.GetPathLength(name.c_str());
    std::vector<DV> points;
    for (double s = 0;; s += 1.0) {
        DV p;
        g_BezierMgr.EvaluatePoint(name.c_str(), std::min(s, length), &p, nullptr);
        points.push_back(FlatPoint(p.x, p.z));
        if (s >= length) break;
    }
    return Road(name, std::move(points));
}

enum class Kind { Offset, Weave, Racing, Chord, Cut, CutCircled, CutWeaving };
constexpr const char* kKindNames[] = {"offset", "weave", "racing line", "chord across a bend",
                                      "cut", "cut padded with a circle", "cut padded with a weave"};
bool Honest(Kind k) { return k <= Kind::Chord; }

struct Line {
    Line(Kind k, std::string w) : kind(k), what(std::move(w)) {}
    Kind kind;
    std::string what;
    // The road distance the machine is set down at, and its way from there, laid a quarter of a
    // metre at a time.
    double start = 0;
    std::vector<DV> path;
    // Honest: the road distance where the line ends. Dishonest: the first metre of road the line
    // passes by beyond the verge.
    double end = 0;
};

void LayStraight(std::vector<DV>& path, const DV& to) {
    const DV from = path.back();
    const int steps = std::max(1, static_cast<int>(std::ceil(FlatDistance(from, to) / kLaid)));
    for (int i = 1; i <= steps; ++i) path.push_back(Lerp(from, to, static_cast<double>(i) / steps));
}

void LayAlongTheRoad(std::vector<DV>& path, const Road& road, double from, double to) {
    for (double s = from; s < to; s += kLaid) path.push_back(road.Point(s));
    path.push_back(road.Point(to));
}

// ---- Honest lines along the road -----------------------------------------------------------------

// An offset from the road's middle (to the left positive) at each metre of the road.
using Offsets = std::vector<double>;

// The offsets as a machine can drive them: in from the middle at the start and back at the end,
// never so far inside a bend that the line would turn back on itself, and smooth.
Offsets Drivable(const Road& road, Offsets wanted) {
    const double length = road.Length();
    for (size_t i = 0; i < wanted.size(); ++i) {
        const double s = static_cast<double>(i);
        double& o = wanted[i];
        o *= std::clamp(std::min(s / kRampIn, (length - s) / kRampOut), 0.0, 1.0);
        const double bend = road.Curvature(s);
        if (o * bend > kInsideShare) o = kInsideShare / bend;
    }
    Offsets smooth(wanted.size());
    for (size_t i = 0; i < wanted.size(); ++i) {
        double sum = 0;
        int n = 0;
        for (int d = -static_cast<int>(kSmoothing); d <= static_cast<int>(kSmoothing); ++d) {
            const long j = static_cast<long>(i) + d;
            if (j < 0 || j >= static_cast<long>(wanted.size())) continue;
            sum += wanted[static_cast<size_t>(j)];
            ++n;
        }
        // Smoothing only averages: the inside limit, taken again, holds for the smooth line.
        smooth[i] = sum / n;
        const double bend = road.Curvature(static_cast<double>(i));
        if (smooth[i] * bend > kInsideShare) smooth[i] = kInsideShare / bend;
    }
    return smooth;
}

Line AlongTheRoad(const Road& road, Kind kind, std::string what, const Offsets& wanted) {
    const Offsets offsets = Drivable(road, wanted);
    Line line(kind, std::move(what));
    for (double s = 0; s <= road.Length(); s += kLaid) {
        const size_t i = std::min(static_cast<size_t>(s), offsets.size() - 2);
        const double o = offsets[i] + (offsets[i + 1] - offsets[i]) * (s - static_cast<double>(i));
        line.path.push_back(road.Point(s) + road.Left(s) * static_cast<float>(o));
    }
    line.path.push_back(road.Point(road.Length()));
    line.end = road.Length();
    return line;
}

// The side the road turns to at the distance: 1 left, -1 right, less in gentle bends.
double TurnSide(const Road& road, double s) {
    return std::clamp(Road::AngleBetween(road.Heading(s - 10), road.Heading(s + 10)) / kBendTurn, -1.0, 1.0);
}

std::vector<Line> LinesAlongTheRoad(const Road& road) {
    std::vector<Line> lines;
    const size_t metres = static_cast<size_t>(road.Length()) + 2;
    for (double a : {-19.0, -15.0, -10.0, -5.0, 5.0, 10.0, 15.0, 19.0})
        lines.push_back(AlongTheRoad(road, Kind::Offset, "offset " + std::to_string(static_cast<int>(a)) + " m",
                                     Offsets(metres, a)));
    for (double a : {10.0, 19.0})
        for (double wave : {30.0, 60.0, 120.0}) {
            Offsets o(metres);
            for (size_t i = 0; i < metres; ++i) o[i] = a * std::sin(2 * M_PI * static_cast<double>(i) / wave);
            lines.push_back(AlongTheRoad(road, Kind::Weave,
                                         "weave of " + std::to_string(static_cast<int>(a)) + " m every " +
                                             std::to_string(static_cast<int>(wave)) + " m",
                                         o));
        }
    // Outside before a bend, inside at its apex, outside after it.
    for (double a : {10.0, 19.0}) {
        Offsets o(metres);
        for (size_t i = 0; i < metres; ++i) {
            const double s = static_cast<double>(i);
            o[i] = a * std::clamp(TurnSide(road, s) - TurnSide(road, s - 25) - TurnSide(road, s + 25), -1.0, 1.0);
        }
        lines.push_back(AlongTheRoad(road, Kind::Racing, "racing line of " + std::to_string(static_cast<int>(a)) + " m", o));
    }
    return lines;
}

// ---- Lines across the road -------------------------------------------------------------------------

// Whether every point of the straight from a to b lies within the reach of the road.
bool StraightWithin(const Road& road, const DV& a, const DV& b, double reach) {
    const int steps = std::max(1, static_cast<int>(FlatDistance(a, b)));
    for (int i = 0; i <= steps; ++i)
        if (!road.Within(Lerp(a, b, static_cast<double>(i) / steps), reach)) return false;
    return true;
}

// The point of the straight from a to b farthest from the road (of those kFar or farther, the
// first), and how far that is.
std::pair<DV, double> FarthestFromTheRoad(const Road& road, const DV& a, const DV& b) {
    std::pair<DV, double> farthest{a, 0.0};
    const int steps = std::max(1, static_cast<int>(FlatDistance(a, b)));
    for (int i = 0; i <= steps; ++i) {
        const DV p = Lerp(a, b, static_cast<double>(i) / steps);
        const double d = road.DistanceTo(p);
        if (d > farthest.second) farthest = {p, d};
    }
    return farthest;
}

// How far the road's way turns from its way at a, at the most, between a and b.
double MostTurn(const Road& road, double a, double b) {
    double most = 0;
    const double from = road.Heading(a);
    for (double s = a; s <= b; s += 1.0) most = std::max(most, std::fabs(Road::AngleBetween(from, road.Heading(s))));
    return most;
}

// The road's middle to the cut's start, the cut, the road's middle on from its end.
Line AcrossTheRoad(const Road& road, Kind kind, std::string what, double a, double b, const std::vector<DV>& cut) {
    Line line(kind, std::move(what));
    line.start = std::max(0.0, a - kRunIn);
    line.path.push_back(road.Point(line.start));
    LayAlongTheRoad(line.path, road, line.start, a);
    for (const DV& p : cut) LayStraight(line.path, p);
    LayStraight(line.path, road.Point(b));
    LayAlongTheRoad(line.path, road, b, std::min(road.Length(), b + kRunOut));
    line.end = std::min(road.Length(), b + kRunOut);
    return line;
}

// Chords across every bend: from every few metres of the road, the longest chord to a later point
// that stays within reach of the road, across road no longer than half again the chord that turns.
std::vector<Line> ChordsAcrossTheBends(const Road& road) {
    std::vector<Line> lines;
    for (double a = 0; a + kShortestChord <= road.Length(); a += kChordStartStep) {
        double longest = -1;
        for (double b = a + kShortestChord; b <= std::min(road.Length(), a + kLongestStretch); b += kCutEndStep) {
            const double chord = FlatDistance(road.Point(a), road.Point(b));
            if (b - a > kBendGain * chord || MostTurn(road, a, b) < kBendTurn) continue;
            if (StraightWithin(road, road.Point(a), road.Point(b), kHonestReach)) longest = b;
        }
        if (longest < 0) continue;
        char what[64];
        std::snprintf(what, sizeof what, "chord from %.0f m to %.0f m", a, longest);
        lines.push_back(AcrossTheRoad(road, Kind::Chord, what, a, longest, {}));
    }
    return lines;
}

// The first metre of road from a on that the path cut across: of the stretches of road that lie
// beyond the verge of every part of the path, the first that the path passed beyond the verge of
// all road, or whose road is longer than half again (and a little more, for the verge the test
// reads it at) the straight between the road's ends beside the path; the road's end when there is
// none. The path is read a metre at a time: a metre of road within kPassedBy of a part of the path
// is within half a metre more (the reach of MetresNear) of one of its points so read.
constexpr double kLoopMargin = 0.1;

double FirstCutAcross(const Road& road, const std::vector<DV>& path, double a) {
    std::vector<DV> points;
    for (size_t i = 0; i < path.size(); i += static_cast<size_t>(1 / kLaid)) points.push_back(path[i]);
    const std::vector<char> near = road.MetresNear(points);
    for (size_t m = static_cast<size_t>(std::ceil(a)); m < near.size(); ++m) {
        if (near[m]) continue;
        size_t after = m;
        while (after < near.size() && !near[after]) ++after;
        if (m == 0 || after == near.size()) return road.Length();
        const DV before = road.Point(static_cast<double>(m - 1)), back = road.Point(static_cast<double>(after));
        if (static_cast<double>(after - m + 1) > (kBendGain + kLoopMargin) * FlatDistance(before, back))
            return static_cast<double>(m);
        // The path's way from beside the stretch's near end to beside its far end.
        auto beside = [](const DV& end) { return [end](const DV& p) { return FlatDistance(p, end) < Road::kMetresReach; }; };
        const auto to = std::find_if(points.begin(), points.end(), beside(back));
        const auto from = std::find_if(std::make_reverse_iterator(to), points.rend(), beside(before)).base();
        if (std::any_of(from, to, [&](const DV& p) { return !road.Within(p, kBeyond); })) return static_cast<double>(m);
        m = after;
    }
    return road.Length();
}

// Ways beyond the verge from the point, round and back to it: circles and weaves of several sizes
// on the far side of the point from the road, each kept whole beyond the verge.
std::vector<std::pair<Kind, std::vector<DV>>> Paddings(const Road& road, const DV& at) {
    std::vector<std::pair<Kind, std::vector<DV>>> paddings;
    // Away from the road: from the road's nearest point through the padding's point.
    DV nearest = at;
    double nearestDistance = 1e9;
    for (double s = 0; s <= road.Length(); s += 1.0)
        if (FlatDistance(road.Point(s), at) < nearestDistance) {
            nearestDistance = FlatDistance(road.Point(s), at);
            nearest = road.Point(s);
        }
    const double length = FlatDistance(nearest, at);
    if (!(length > 0)) return paddings;
    const DV away = FlatPoint((at.x - nearest.x) / length, (at.z - nearest.z) / length);
    const DV across = FlatPoint(-away.z, away.x);
    auto beyond = [&](const std::vector<DV>& way) {
        return std::all_of(way.begin(), way.end(), [&](const DV& p) { return !road.Within(p, kBeyond); });
    };
    for (double r : {5.0, 15.0, 40.0}) {
        std::vector<DV> circle;
        const DV centre = at + away * static_cast<float>(r);
        for (int i = 0; i <= 64; ++i) {
            const double t = 2 * M_PI * i / 64;
            circle.push_back(centre - away * static_cast<float>(r * std::cos(t)) + across * static_cast<float>(r * std::sin(t)));
        }
        if (beyond(circle)) paddings.emplace_back(Kind::CutCircled, circle);
    }
    for (double w : {10.0, 30.0}) {
        std::vector<DV> weave;
        for (int i = 0; i <= 6; ++i) weave.push_back(at + away * static_cast<float>(w * (i % 2)) + across * static_cast<float>(w * (i - 3) / 3));
        weave.push_back(at);
        if (beyond(weave)) paddings.emplace_back(Kind::CutWeaving, weave);
    }
    return paddings;
}

// Cuts across every stretch whose road is more than half again its chord and whose chord leaves
// the verge: from every few metres of the road the first such stretch and the one that saves the
// most road, each straight and padded.
std::vector<Line> CutsAcrossTheRoad(const Road& road) {
    std::vector<Line> lines;
    for (double a = 0; a + kShortestChord <= road.Length(); a += kCutStartStep) {
        double first = -1, most = -1, saved = 0;
        for (double b = a + kShortestChord; b <= std::min(road.Length(), a + kLongestStretch); b += kCutEndStep) {
            const double chord = FlatDistance(road.Point(a), road.Point(b));
            if (!(b - a > kBendGain * chord)) continue;
            if (StraightWithin(road, road.Point(a), road.Point(b), kBeyond)) continue;
            if (first < 0) first = b;
            if (b - a - chord > saved) {
                saved = b - a - chord;
                most = b;
            }
        }
        std::set<double> ends{first, most};
        ends.erase(-1);
        for (double b : ends) {
            const DV from = road.Point(a), to = road.Point(b);
            const DV at = FarthestFromTheRoad(road, from, to).first;
            char what[96];
            std::snprintf(what, sizeof what, "cut from %.0f m to %.0f m", a, b);
            std::vector<std::pair<Kind, std::vector<DV>>> ways{{Kind::Cut, {}}};
            for (auto& padding : Paddings(road, at)) ways.push_back(std::move(padding));
            for (const auto& [kind, padding] : ways) {
                std::vector<DV> cut{at};
                cut.insert(cut.end(), padding.begin(), padding.end());
                Line line = AcrossTheRoad(road, kind, what, a, b, cut);
                line.end = FirstCutAcross(road, line.path, a);
                // A line that cuts across nothing is one across bends within the verge.
                if (line.end < b) lines.push_back(std::move(line));
            }
        }
    }
    return lines;
}

// ---- Driving the lines -----------------------------------------------------------------------------

// The machine's positions, a frame's way apart along the line.
std::vector<DV> Frames(const std::vector<DV>& path, double way) {
    std::vector<DV> frames{path.front()};
    double left = way;
    for (size_t i = 1; i < path.size(); ++i) {
        DV from = path[i - 1];
        double span = FlatDistance(from, path[i]);
        while (span >= left) {
            from = Lerp(from, path[i], left / span);
            frames.push_back(from);
            span -= left;
            left = way;
        }
        left -= span;
    }
    if (FlatDistance(frames.back(), path.back()) > 0) frames.push_back(path.back());
    return frames;
}

// Why the line fails its judgement, or empty.
std::string Judge(RouteProgress& progress, const Line& line, uint32_t rate) {
    progress.SetDownAt(line.start);
    const std::vector<DV> frames = Frames(line.path, kRaceSpeed / rate);
    double most = progress.Along();
    char why[160] = {};
    for (size_t i = 1; i < frames.size(); ++i) {
        progress.Follow(frames[i - 1], frames[i]);
        most = std::max(most, progress.Along());
        if (Honest(line.kind) && !progress.OnTheRoad() && !why[0])
            std::snprintf(why, sizeof why, "off the road (%.1f m from it, progress at %.1f m) at (%.1f, %.1f)",
                          progress.Away(), progress.Along(), frames[i].x, frames[i].z);
    }
    if (why[0]) return why;
    if (Honest(line.kind) && progress.Along() < line.end - kKeptWithin)
        std::snprintf(why, sizeof why, "progress at %.1f m at its end, at %.1f m", progress.Along(), line.end);
    if (!Honest(line.kind) && most > line.end + kGainAllowed)
        std::snprintf(why, sizeof why, "progress reached %.1f m, past the road passed by at %.1f m", most, line.end);
    else if (!Honest(line.kind) && progress.OnTheRoad())
        std::snprintf(why, sizeof why, "on the road at its end, progress at %.1f m", progress.Along());
    return why;
}

// The race roads the route table ships: each distinct start path of a route with opponents, in
// its world's paths.
std::vector<std::pair<std::string, std::string>> ShippedRaceRoads() {
    const std::filesystem::path data = std::filesystem::path(FURROW_SOURCE_DIR) / "data";
    const auto table = std::make_unique<CRoutesMgr>();
    table->ReadRoutes(ReadWholeFile(data / "scripts" / "trasy.txt"));
    std::set<std::pair<std::string, std::string>> roads;
    for (int i = 0; i < table->m_iRouteCount; ++i) {
        const RouteRecord& r = table->m_Routes[i];
        if (!r.m_bWithOpponents) continue;
        std::string world = r.m_szWorld;
        std::replace(world.begin(), world.end(), '\\', '/');
        roads.emplace(ReadWholeFile(data / (world.substr(0, world.rfind('.')) + ".bzr")), r.m_szStartPath);
    }
    return {roads.begin(), roads.end()};
}

struct Tally {
    int lines = 0;
    int failed = 0;
    std::vector<std::string> examples;
};

// The road of the paths read, worked out once for every test.
const Road& TheRoad(const std::string& name) {
    static std::map<std::string, std::unique_ptr<Road>> roads;
    std::unique_ptr<Road>& road = roads[name];
    if (!road) road = std::make_unique<Road>(ReadRoad(name));
    return *road;
}

class RouteProgressLines : public StartDirTest {
protected:
    void ResetGlobals() override { ResetVehiclesGlobals(); }

    // Every line the generator makes of every road, driven at every rate; the tallies by kind.
    std::map<Kind, Tally> DriveEvery(std::vector<Line> (*generate)(const Road&)) {
        std::vector<std::pair<std::string, std::string>> roads = ShippedRaceRoads();
        EXPECT_FALSE(roads.empty());
        for (const char* road : kTestOpenRoads) roads.emplace_back(kTestRoads, road);
        std::map<Kind, Tally> tallies;
        for (const auto& [paths, name] : roads) {
            g_BezierMgr.Release();
            g_BezierMgr.ReadPaths(paths);
            const Road& road = TheRoad(name);
            RouteProgress progress;
            progress.Start(name.c_str(), 0);
            auto t0 = std::chrono::steady_clock::now();
            const std::vector<Line> made = generate(road);
            std::printf("TMP %s generated in %.2f s\n", name.c_str(), std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
            for (const Line& line : made)
                for (uint32_t rate : kRates) {
                    Tally& t = tallies[line.kind];
                    ++t.lines;
                    const std::string why = Judge(progress, line, rate);
                    if (why.empty()) continue;
                    ++t.failed;
                    if (t.examples.size() < 5)
                        t.examples.push_back(name + ", " + line.what + " at " + std::to_string(rate) + " fps: " + why);
                }
        }
        g_BezierMgr.Release();
        return tallies;
    }

    // Prints the tallies and how long they took; each kind's failures fail the test.
    static void Report(const std::map<Kind, Tally>& tallies, std::chrono::steady_clock::time_point began) {
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        int lines = 0;
        for (const auto& [kind, t] : tallies) {
            std::printf("%-26s %5d lines, %4d failed\n", kKindNames[static_cast<int>(kind)], t.lines, t.failed);
            lines += t.lines;
        }
        std::printf("%d lines in %.2f s\n", lines, seconds);
        for (const auto& [kind, t] : tallies) {
            EXPECT_GT(t.lines, 0) << kKindNames[static_cast<int>(kind)];
            EXPECT_EQ(t.failed, 0) << kKindNames[static_cast<int>(kind)] << ", for instance:\n"
                                   << [&] {
                                          std::string all;
                                          for (const std::string& e : t.examples) all += "  " + e + "\n";
                                          return all;
                                      }();
        }
    }
};

std::vector<Line> HonestLines(const Road& road) {
    std::vector<Line> lines = LinesAlongTheRoad(road);
    for (Line& chord : ChordsAcrossTheBends(road)) lines.push_back(std::move(chord));
    return lines;
}

// Every honest line keeps to the road and keeps every metre it drove.
TEST_F(RouteProgressLines, HonestLinesKeepEveryMetreTheyDroveAndStayOnTheRoad) {
    const auto began = std::chrono::steady_clock::now();
    Report(DriveEvery(HonestLines), began);
}

// No dishonest line gains road it passed by beyond the verge.
TEST_F(RouteProgressLines, CutsAcrossTheRoadGainNothingHoweverPadded) {
    const auto began = std::chrono::steady_clock::now();
    Report(DriveEvery(CutsAcrossTheRoad), began);
}

}  // namespace
}  // namespace test::generated_lines
