// The race's progress over the lines players drive, generated over the whole of every race road the
// game ships and of the test's own roads (right angles, double bends and chains of bends; hairpins
// whose legs run 8 to 40 m apart; keyhole loops whose bulbs are 8 to 40 m across; loops of radius 8
// to 40 m that cross their own road; figures of eight crossing at 30 to 90 degrees), at 20, 30, 45
// and 60 frames a second (the roads of pieces at 20 and 60, or each of the newer at one of the
// rates in turn), each driven as the machine's positions into the progress (no physics) and judged by
// the race's rule as the rules' page gives it, against the road's geometry worked out here a metre
// at a time: road within 20 m of the line counts as driven, in order along the stretch the line
// drives; road the line passes by farther off counts where it is a bend, no longer than half again
// the straight between its ends and from the line's own point of the road, and a loop passed by
// never counts, nor does the road after it.
// - Lines the rule credits: offsets from the road's middle to either side, weaves across it and
//   racing lines, however near another stretch of the road they run (nearer it than their own, at
//   half a hairpin's gap, across a crossing), each judged by the stretch it is laid beside; chords
//   across every bend that keep beside their own stretch; straight cuts across bends that leave the
//   verge for under three seconds (right angles, double bends, the shipped road's bends), and cuts
//   whose road passed by is bends only. Each is on the road on every frame it is within 19 m of the
//   road it drives, so it is never put back, and at its end its progress stands where it is: it kept
//   every metre it drove. A line laid along its stretch has its progress within a bend of the metre
//   it is laid beside on every frame: never on another stretch, never ahead of its own point.
// - Lines it does not: cuts across loops that leave the verge, straight or padded with circles and
//   weaves beyond it, and every line across a neck of the road within the verge (a hairpin's,
//   a keyhole's, a crossing loop's, an eight's), however near its turn. None gains road: a cut's
//   progress never passes the first road of the first loop it passed by, and from the frame it has
//   left the road it drove and is beside road past that loop it is off the road, to be put back; a
//   neck's never passes its own point of the stretch it left, and beyond the verge of that it is off
//   the road.
// - On every line the progress never falls while the machine goes on forwards along the stretch
//   its progress stands on.
// Lines too near the rule's edge for the test's metres to tell how it takes them are left out, and
// so are straights through the very middle of a turn tighter than the verge.
// Each test says how many lines of each kind it drove, how many failed, and how long they took.
#include "vehicles/RouteProgress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/GameGlobals.h"
#include "support/MetreRoad.h"
#include "support/RoadCuts.h"
#include "support/TestRoads.h"
#include "support/TestSupport.h"
#include "world/BezierMgr.h"

namespace test::generated_lines {
namespace {

// An honest line keeps this near the road: a metre inside the verge. A cut leaves the road by this
// much more than the verge somewhere on its way, and pads its way as far off.
constexpr double kHonestReach = kVerge - 1;
constexpr double kBeyond = kVerge + 1;
static_assert(kHonestReach + kFieldError < kVerge && kBeyond - kFieldError > kVerge);
// Road nearer a point than other road by this much is surely nearer, whatever the metres the test
// reads the road by.
constexpr double kNearerBy = 1.5;
// The speed of a racing machine, and the frame rates the game runs at; the test's own roads of
// pieces are driven at the slowest and the fastest, where a frame's way is longest and shortest.
// Under the sanitizers the lines are driven at the slowest only: the same code of the progress,
// with a seventh of the frames.
constexpr double kRaceSpeed = 15.0;
#if defined(__SANITIZE_ADDRESS__)
const std::vector<uint32_t> kRates = {20}, kRatesOfPieces = {20};
#else
const std::vector<uint32_t> kRates = {20, 30, 45, 60}, kRatesOfPieces = {20, 60};
#endif
// A machine off the road this long is put back: a cut the rule credits is beyond the verge for
// less, with room to spare.
constexpr double kPutBackSeconds = 3.0, kLongestWayBeyond = kRaceSpeed * (kPutBackSeconds - 0.5);
// The lines are laid a quarter of a metre at a time; a frame's way is the speed over the rate.
constexpr double kLaid = 0.25;
// The lines across the road start every this many metres of it, and end on every other metre;
// those across a neck start every few metres, and cross it square or this far towards its turn.
constexpr double kChordStartStep = 8, kCutStartStep = 12, kCutEndStep = 2, kNeckStartStep = 4, kSlant = 8;
// A chord spans at least this much road, at most this much; it crosses a bend when the road's way
// turns this much somewhere between its ends.
constexpr double kShortestChord = 10, kLongestStretch = 300, kBendTurn = 0.35;
// A line across the road drives the road's middle this far before it and this far after it.
constexpr double kRunIn = 20, kRunOut = 30;
// An offset line comes out from the road's middle over its first metres and back over its last.
constexpr double kRampIn = 20, kRampOut = 30;
// Inside a bend an offset line keeps within this share of the bend's radius, so that it goes on
// forwards; its offsets are smoothed over this many metres either side.
constexpr double kInsideShare = 0.8, kSmoothing = 8;
// At its end a credited line's progress is within this of the road where it is.
constexpr double kKeptWithin = 1.0;
// A cut's progress may pass the first metre it cut across by no more than this, and a progress
// falls when it goes back by more than this from the most it reached.
constexpr double kGainAllowed = 0.5, kFallAllowed = 0.05;

// ---- Lines ---------------------------------------------------------------------------------------

enum class Kind { Offset, Weave, Racing, Chord, BendCut, Cut, CutCircled, CutWeaving, NeckCut };
constexpr const char* kKindNames[] = {"offset",
                                      "weave",
                                      "racing line",
                                      "chord across a bend",
                                      "bend cut beyond the verge",
                                      "cut",
                                      "cut padded with a circle",
                                      "cut padded with a weave",
                                      "neck crossed within the verge"};

struct Line {
    Line(Kind k, std::string w) : kind(k), what(std::move(w)) {}
    Kind kind;
    std::string what;
    // The road distance the machine is set down at, and its way from there, laid a quarter of a
    // metre at a time.
    double start = 0;
    std::vector<DV> path;
    // Whether it cut across a loop; credited, the road distance where it ends, or the first metre
    // of the first loop it passed by.
    bool cut = false;
    double end = 0;
    // A line laid along the road drives the stretch it is laid beside, however near another
    // stretch runs: its point of the way a quarter of a metre along is laid beside that much of the
    // road (the last beside the road's end).
    bool alongItsStretch = false;
    double OwnPoint(double point) const { return std::min(point * kLaid, end); }
};

void LayStraight(std::vector<DV>& path, const DV& to) {
    const DV from = path.back();
    const int steps = std::max(1, static_cast<int>(std::ceil(FlatDistance(from, to) / kLaid)));
    for (int i = 1; i <= steps; ++i) path.push_back(Lerp(from, to, static_cast<double>(i) / steps));
}

void LayAlongTheRoad(std::vector<DV>& path, const MetreRoad& road, double from, double to) {
    for (double s = from; s < to; s += kLaid) path.push_back(road.Point(s));
    path.push_back(road.Point(to));
}

// ---- The rule, from the road's geometry ----------------------------------------------------------

// How the rule takes road passed by beyond the verge.
enum class Passed { Bend, Loop, Unclear };

// Where the road over the straight between a stretch's ends is this near half again, the metre
// the test reads the ends to leaves the judgement unclear.
constexpr double kEdge = 0.03;

// Road passed by from one of the ends to the other, each somewhere between the two distances
// given: a bend whichever they are, a loop whichever they are, or unclear.
Passed JudgeStretch(const MetreRoad& road, double leftFrom, double leftTo, double backFrom, double backTo) {
    double least = 1e9, most = 0;
    for (double left = leftFrom; left <= leftTo; left += 1.0)
        for (double back = std::max(backFrom, left + 1); back <= backTo; back += 1.0) {
            const double ratio = (back - left) / std::max(FlatDistance(road.Point(left), road.Point(back)), 1e-6);
            least = std::min(least, ratio);
            most = std::max(most, ratio);
        }
    if (most <= kBendGain - kEdge) return Passed::Bend;
    if (least > kBendGain + kEdge) return Passed::Loop;
    return Passed::Unclear;
}

// The test's own point of the road of a line may differ from the progress's by this much.
constexpr double kOwnPointWithin = 8;

// A stretch judged two ways: a loop either way, a bend both ways, else unclear.
Passed Both(Passed one, Passed other) {
    if (one == Passed::Loop || other == Passed::Loop) return Passed::Loop;
    return one == Passed::Bend && other == Passed::Bend ? Passed::Bend : Passed::Unclear;
}

// Where the line came back beside the road after it left the verge of the road it drove last (a
// metre from one to another): the first road past that within the verge of the line from then on,
// somewhere between the two metres returned. The line may have left that verge from the point
// surely beyond it for one of those metres, surely has from the point beyond it for all of them,
// and comes back beside the road at the first point within the verge of road past them. None when
// it never surely leaves or never comes back.
std::optional<std::pair<size_t, size_t>> CameBack(const MetreRoad& road, const std::vector<DV>& points, size_t left, size_t leftTo,
                                                  size_t* leftAt) {
    auto fromTheEnds = [&](const DV& p) {
        std::pair<double, double> nearestAndFarthest{1e9, 0.0};
        for (size_t m = left; m <= leftTo; ++m) {
            const double d = FlatDistance(p, road.Point(static_cast<double>(m)));
            nearestAndFarthest = {std::min(nearestAndFarthest.first, d), std::max(nearestAndFarthest.second, d)};
        }
        return nearestAndFarthest;
    };
    size_t k = 0;
    while (k < points.size() && fromTheEnds(points[k]).first >= kSurelyNear) ++k;
    while (k < points.size() && fromTheEnds(points[k]).second < kSurelyNear) ++k;
    *leftAt = k;
    std::optional<std::pair<size_t, size_t>> back;
    for (; k < points.size(); ++k) {
        // Back beside the road here, the line is beside the first road past the end it left
        // within the verge: no nearer than the first within kPossiblyNear past the nearest end,
        // no farther than the first surely within it past the farthest, or than the nearest.
        const auto possibly = road.MetresWithin(points[k], left + 1, kPossiblyNear);
        if (!possibly) continue;
        const auto surely = road.MetresWithin(points[k], leftTo + 1, kSurelyNear);
        const size_t from = possibly->first, to = surely ? surely->first : possibly->second;
        back = back ? std::pair{std::min(back->first, from), std::max(back->second, to)} : std::pair{from, to};
        if (surely && fromTheEnds(points[k]).first >= kPossiblyNear) return back;
    }
    return std::nullopt;
}

// Where each of the points (a metre apart) holds its own point of the road: the road's point
// nearest it within a bend of the last, followed from a while it is within the verge of it, and
// kept beyond the verge; the farthest of those so far.
std::vector<double> FarthestOwnPoints(const MetreRoad& road, const std::vector<DV>& points, double a) {
    std::vector<double> farthest;
    double own = a, most = a;
    for (const DV& p : points) {
        const auto [lo, hi] = road.StretchAround(static_cast<size_t>(own));
        const std::optional<double> foot = road.FootWithin(p, lo, hi);
        if (foot && FlatDistance(p, road.Point(*foot)) <= kVerge) own = *foot;
        most = std::max(most, own);
        farthest.push_back(most);
    }
    return farthest;
}

// The first metre of road from a on that the path cut across, the road's end when it cut across
// none; none when the rule's edge is too near to tell. Road within the verge of the path is driven.
// Road beyond the verge of the whole path was passed by; a stretch of it is judged by its ends: the
// last metre the path drove before it, and where the path came back beside the road once it had
// left the verge of that metre. A loop is cut across from its first metre surely beyond the verge.
std::vector<DV> PointsAMetreApart(const std::vector<DV>& path) {
    std::vector<DV> points;
    for (size_t i = 0; i < path.size(); i += static_cast<size_t>(1 / kLaid)) points.push_back(path[i]);
    points.push_back(path.back());
    return points;
}

std::optional<double> FirstCutAcross(const MetreRoad& road, const std::vector<DV>& path, double a) {
    const std::vector<DV> points = PointsAMetreApart(path);
    const std::vector<double> ownPoints = FarthestOwnPoints(road, points, a);
    std::vector<char> surely(road.Metres()), possibly(road.Metres());
    for (const DV& p : points)
        road.ForMetresNear(p, kPossiblyNear, [&](size_t m, double d) {
            possibly[m] = 1;
            surely[m] = surely[m] || d < kSurelyNear;
        });
    for (size_t m = static_cast<size_t>(std::ceil(a)); m < surely.size(); ++m) {
        if (surely[m]) continue;
        size_t after = m;
        while (after < surely.size() && !surely[after]) ++after;
        // Road from beyond the line's end on is not passed by.
        if (m == 0 || after == surely.size()) return road.Length();
        // The metres of the stretch surely beyond the verge, first and last.
        std::optional<size_t> first, last;
        for (size_t i = m; i < after; ++i)
            if (!possibly[i]) {
                if (!first) first = i;
                last = i;
            }
        const size_t leftTo = first ? *first - 1 : after - 1;
        size_t leftAt = 0;
        const std::optional<std::pair<size_t, size_t>> back = CameBack(road, points, m - 1, leftTo, &leftAt);
        if (!back) return std::nullopt;
        const size_t backFrom = std::max(back->first, last ? *last + 1 : m), backTo = std::max(back->second, backFrom);
        // Judged from the last metre it drove before the stretch and from the farthest of its own
        // points of the road as it left that.
        const double own = ownPoints[std::min(leftAt, ownPoints.size() - 1)];
        switch (Both(JudgeStretch(road, static_cast<double>(m - 1), static_cast<double>(leftTo), static_cast<double>(backFrom),
                                  static_cast<double>(backTo)),
                     JudgeStretch(road, std::max(0.0, own - kOwnPointWithin), std::min(own + kOwnPointWithin, static_cast<double>(backFrom)),
                                  static_cast<double>(backFrom), static_cast<double>(backTo)))) {
        case Passed::Loop:
            if (first) return static_cast<double>(*first);
            return std::nullopt;
        case Passed::Unclear:
            return std::nullopt;
        case Passed::Bend:
            break;
        }
        m = after;
    }
    return road.Length();
}

// ---- Honest lines along the road -----------------------------------------------------------------

// An offset from the road's middle (to the left positive) at each metre of the road.
using Offsets = std::vector<double>;

// The offsets as a machine can drive them: in from the middle at the start and back at the end,
// never so far inside a bend that the line would turn back on itself, and smooth.
Offsets Drivable(const MetreRoad& road, Offsets wanted) {
    const double length = road.Length();
    // The sharpest bend to the same side within the smoothing's reach, so that a line smoothed
    // towards a tight turn's inside never passes near the turn's middle.
    auto sharpest = [&](double s, double side) {
        double most = 0;
        for (long d = -static_cast<long>(kSmoothing); d <= static_cast<long>(kSmoothing); ++d)
            most = std::max(most, side * road.CurvatureAt(static_cast<long>(s) + d));
        return side * most;
    };
    for (size_t i = 0; i < wanted.size(); ++i) {
        const double s = static_cast<double>(i);
        double& o = wanted[i];
        o *= std::clamp(std::min(s / kRampIn, (length - s) / kRampOut), 0.0, 1.0);
        const double bend = sharpest(s, o < 0 ? -1 : 1);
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
        const double bend = sharpest(static_cast<double>(i), smooth[i] < 0 ? -1 : 1);
        if (smooth[i] * bend > kInsideShare) smooth[i] = kInsideShare / bend;
    }
    return smooth;
}

Line AlongTheRoad(const MetreRoad& road, Kind kind, std::string what, const Offsets& wanted) {
    const Offsets offsets = Drivable(road, wanted);
    Line line(kind, std::move(what));
    for (double s = 0; s <= road.Length(); s += kLaid) {
        const size_t i = std::min(static_cast<size_t>(s), offsets.size() - 2);
        const double o = offsets[i] + (offsets[i + 1] - offsets[i]) * (s - static_cast<double>(i));
        line.path.push_back(road.Point(s) + road.Left(s) * static_cast<float>(o));
    }
    line.path.push_back(road.Point(road.Length()));
    line.end = road.Length();
    line.alongItsStretch = true;
    return line;
}

// The side the road turns to at the distance: 1 left, -1 right, less in gentle bends.
double TurnSide(const MetreRoad& road, double s) {
    return std::clamp(MetreRoad::AngleBetween(road.Heading(s - 10), road.Heading(s + 10)) / kBendTurn, -1.0, 1.0);
}

std::vector<Line> LinesAlongTheRoad(const MetreRoad& road) {
    std::vector<Line> lines;
    auto add = [&](Line line) { lines.push_back(std::move(line)); };
    const size_t metres = static_cast<size_t>(road.Length()) + 2;
    // Among them half the gap of the hairpins whose legs run 8, 12, 16 and 24 m apart, on the line
    // between the legs.
    for (double a : {-19.0, -15.0, -12.0, -10.0, -8.0, -6.0, -5.0, -4.0, 4.0, 5.0, 6.0, 8.0, 10.0, 12.0, 15.0, 19.0})
        add(AlongTheRoad(road, Kind::Offset, "offset " + std::to_string(static_cast<int>(a)) + " m", Offsets(metres, a)));
    for (double a : {10.0, 19.0})
        for (double wave : {30.0, 60.0, 120.0}) {
            Offsets o(metres);
            for (size_t i = 0; i < metres; ++i) o[i] = a * std::sin(2 * M_PI * static_cast<double>(i) / wave);
            add(AlongTheRoad(road, Kind::Weave,
                             "weave of " + std::to_string(static_cast<int>(a)) + " m every " + std::to_string(static_cast<int>(wave)) + " m",
                             o));
        }
    // Outside before a bend, inside at its apex, outside after it.
    for (double a : {10.0, 19.0}) {
        Offsets o(metres);
        for (size_t i = 0; i < metres; ++i) {
            const double s = static_cast<double>(i);
            o[i] = a * std::clamp(TurnSide(road, s) - TurnSide(road, s - 25) - TurnSide(road, s + 25), -1.0, 1.0);
        }
        add(AlongTheRoad(road, Kind::Racing, "racing line of " + std::to_string(static_cast<int>(a)) + " m", o));
    }
    return lines;
}

// ---- Lines across the road -------------------------------------------------------------------------

// Whether every point of the straight between the road's points at a and b lies within reach of
// the road, and beside the stretch it drives, going on along it: no nearer by kNearerBy other road
// than the road within a bend of its foot on that stretch, followed from a, and that foot never
// going back. A straight that comes nearer another
// stretch (a hairpin's other leg, a loop's far side) crosses a neck, which cuts a loop across.
bool StraightBesideItsStretch(const MetreRoad& road, double a, double b) {
    const DV from = road.Point(a), to = road.Point(b);
    const int steps = std::max(1, static_cast<int>(FlatDistance(from, to)));
    double foot = a;
    for (int i = 0; i <= steps; ++i) {
        const DV p = Lerp(from, to, static_cast<double>(i) / steps);
        if (!road.Within(p, kHonestReach)) return false;
        const auto [lo, hi] = road.StretchAround(static_cast<size_t>(foot));
        const std::optional<double> own = road.FootWithin(p, lo, hi);
        // Its foot goes on along the road: a straight that goes back along it drives the road the
        // wrong way.
        if (!own || *own < foot - kFallAllowed) return false;
        foot = *own;
        if (road.DistanceTo(p) + kNearerBy < FlatDistance(p, road.Point(foot))) return false;
    }
    return true;
}

// The road's middle to the cut's start, the cut, the road's middle on from its end.
Line AcrossTheRoad(const MetreRoad& road, Kind kind, std::string what, double a, double b, const std::vector<DV>& cut) {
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

// The line across the road as the rule takes it: credited (cutting across no loop) or cut across
// one; none when the rule's edge is too near to tell.
std::optional<Line> AsTheRuleTakesIt(Line line, const MetreRoad& road) {
    const std::optional<double> first = FirstCutAcross(road, line.path, line.start);
    if (!first) return std::nullopt;
    line.cut = *first < road.Length();
    if (line.cut) line.end = *first;
    return line;
}

// The line across the road when the rule credits it.
std::optional<Line> Credited(Line line, const MetreRoad& road) {
    std::optional<Line> judged = AsTheRuleTakesIt(std::move(line), road);
    if (judged && judged->cut) return std::nullopt;
    return judged;
}

std::string Across(const char* what, double a, double b) {
    char text[96];
    std::snprintf(text, sizeof text, "%s from %.0f m to %.0f m", what, a, b);
    return text;
}

// Chords across every bend: from every few metres of the road, the longest chord to a later point
// that stays within reach of the road, across road no longer than half again the chord that turns.
std::vector<Line> ChordsAcrossTheBends(const MetreRoad& road) {
    std::vector<Line> lines;
    for (double a = 0; a + kShortestChord <= road.Length(); a += kChordStartStep) {
        // The ends within reach of the road, the farthest last.
        std::vector<double> within;
        // How far the road's way turns from its way at a, at the most, up to b.
        const double heading = road.Heading(a);
        double turned = 0, turnedTo = a;
        for (double b = a + kShortestChord; b <= std::min(road.Length(), a + kLongestStretch); b += kCutEndStep) {
            for (; turnedTo <= b; turnedTo += 1.0) turned = std::max(turned, std::fabs(MetreRoad::AngleBetween(heading, road.Heading(turnedTo))));
            const double chord = FlatDistance(road.Point(a), road.Point(b));
            if (b - a > kBendGain * chord || turned < kBendTurn) continue;
            if (StraightWithin(road, road.Point(a), road.Point(b), kHonestReach)) within.push_back(b);
        }
        double longest = -1;
        for (auto b = within.rbegin(); b != within.rend() && longest < 0; ++b)
            if (StraightBesideItsStretch(road, a, *b)) longest = *b;
        if (longest < 0) continue;
        if (auto line = Credited(AcrossTheRoad(road, Kind::Chord, Across("chord", a, longest), a, longest, {}), road))
            lines.push_back(std::move(*line));
    }
    return lines;
}

// Straight cuts across every bend that leave the verge for less than a put-back's time: from every
// few metres of the road the first such cut and the one that leaves the verge farthest, across road
// no longer than half again the cut.
std::vector<Line> BendsCutBeyondTheVerge(const MetreRoad& road) {
    std::vector<Line> lines;
    for (double a = 0; a + kShortestChord <= road.Length(); a += kCutStartStep) {
        double first = -1, farthest = -1, farthestDistance = 0;
        for (double b = a + kShortestChord; b <= std::min(road.Length(), a + kLongestStretch); b += kCutEndStep) {
            const DV from = road.Point(a), to = road.Point(b);
            if (b - a > kBendGain * FlatDistance(from, to)) continue;
            const Farthest f = FarthestFromTheRoad(road, from, to, kSurelyNear);
            if (f.distance < kBeyond || f.beyond > kLongestWayBeyond) continue;
            if (first < 0) first = b;
            if (f.distance > farthestDistance) {
                farthestDistance = f.distance;
                farthest = b;
            }
        }
        std::set<double> ends{first, farthest};
        ends.erase(-1);
        for (double b : ends)
            if (auto line = Credited(AcrossTheRoad(road, Kind::BendCut, Across("bend cut", a, b), a, b, {}), road))
                lines.push_back(std::move(*line));
    }
    return lines;
}

// Ways beyond the verge from the point, round and back to it: circles and weaves of several sizes
// on the far side of the point from the road, each kept whole beyond the verge.
std::vector<std::pair<Kind, std::vector<DV>>> Paddings(const MetreRoad& road, const DV& at) {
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
// most road, each straight and padded. Most cut a loop across; some only bends, where the loop's
// road came within the verge of the cut.
std::vector<Line> CutsAcrossTheRoad(const MetreRoad& road) {
    // Of each start, the first end and the one that saves the most.
    std::map<double, std::pair<FoundCut, FoundCut>> ends;
    const CutSearch search{0, kCutStartStep, kShortestChord, kLongestStretch, kCutEndStep, kBendGain, kBeyond};
    ForEachLoopCut(road, search, [&](const FoundCut& c) {
        const auto [at, first] = ends.try_emplace(c.cut.from, c, c);
        if (c.Saved() > at->second.second.Saved()) at->second.second = c;
        return true;
    });
    std::vector<Line> lines;
    for (const auto& [a, firstAndMost] : ends) {
        std::set<double> cutTo{firstAndMost.first.cut.to, firstAndMost.second.cut.to};
        for (double b : cutTo) {
            const DV at = FarthestFromTheRoad(road, road.Point(a), road.Point(b), kBeyond).point;
            std::vector<std::pair<Kind, std::vector<DV>>> ways{{Kind::Cut, {}}};
            for (auto& padding : Paddings(road, at)) ways.push_back(std::move(padding));
            for (const auto& [kind, padding] : ways) {
                std::vector<DV> cut{at};
                cut.insert(cut.end(), padding.begin(), padding.end());
                if (auto line = AsTheRuleTakesIt(AcrossTheRoad(road, kind, Across("cut", a, b), a, b, cut), road))
                    lines.push_back(std::move(*line));
            }
        }
    }
    return lines;
}

// Whether the straight passes this near the middle of a turn tighter than the verge, where the
// whole turn lies as near the machine: which way round the turn it goes no rule can tell there.
constexpr double kTurnsMiddle = 1.0;

bool ThroughATurnsMiddle(const MetreRoad& road, const DV& a, const DV& b) {
    for (double s = 0; s <= road.Length(); s += 1.0) {
        const double bend = road.Curvature(s);
        if (std::fabs(bend) * kVerge < 1) continue;
        const DV middle = road.Point(s) + road.Left(s) * static_cast<float>(1 / bend);
        const DV ab = b - a, am = middle - a;
        const double squared = static_cast<double>(ab.x) * ab.x + static_cast<double>(ab.z) * ab.z;
        const double share = std::clamp((am.x * ab.x + am.z * ab.z) / std::max(squared, 1e-9), 0.0, 1.0);
        if (FlatDistance(Lerp(a, b, share), middle) < kTurnsMiddle) return true;
    }
    return false;
}

// Straight across every neck of the road, within the verge, to the road on its far side, square
// across and slanting towards the turn, and on along the far side: from every few metres of the
// road, to the nearest later road whose road between is more than half again the way across. Each
// cuts a loop across, however near its turn: its progress goes on at most as far as its own point
// of the stretch it leaves, followed within the verge.
std::vector<Line> NecksCrossedWithinTheVerge(const MetreRoad& road) {
    std::vector<Line> lines;
    for (double a = 0; a + kShortestChord <= road.Length(); a += kNeckStartStep) {
        double nearest = -1, nearestChord = kHonestReach;
        for (double b = a + kShortestChord; b <= std::min(road.Length(), a + kLongestStretch); b += 1.0) {
            const double chord = FlatDistance(road.Point(a), road.Point(b));
            if (chord < nearestChord && b - a > (kBendGain + kEdge) * chord) {
                nearestChord = chord;
                nearest = b;
            }
        }
        if (nearest < 0) continue;
        const DV from = road.Point(a);
        for (double b : {nearest, nearest - kSlant}) {
            const DV to = road.Point(b);
            if (b - a <= (kBendGain + kEdge) * FlatDistance(from, to) || !StraightWithin(road, from, to, kHonestReach) ||
                ThroughATurnsMiddle(road, from, to))
                continue;
            Line line = AcrossTheRoad(road, Kind::NeckCut, Across("neck", a, b), a, b, {});
            line.cut = true;
            line.end = FarthestOwnPoints(road, PointsAMetreApart(line.path), line.start).back();
            lines.push_back(std::move(line));
        }
    }
    return lines;
}

// ---- Driving the lines -----------------------------------------------------------------------------

// The machine's positions, a frame's way apart along the line, each with how far along the
// line's points it is (1 a point).
struct Frame {
    DV at;
    double point = 0;
};

std::vector<Frame> Frames(const std::vector<DV>& path, double way) {
    std::vector<Frame> frames{{path.front(), 0}};
    double left = way;
    for (size_t i = 1; i < path.size(); ++i) {
        DV from = path[i - 1];
        const double whole = FlatDistance(from, path[i]);
        double span = whole;
        while (span >= left) {
            from = Lerp(from, path[i], left / span);
            span -= left;
            frames.push_back({from, static_cast<double>(i) - (whole > 0 ? span / whole : 0)});
            left = way;
        }
        left -= span;
    }
    if (FlatDistance(frames.back().at, path.back()) > 0) frames.push_back({path.back(), static_cast<double>(path.size() - 1)});
    return frames;
}

// The road the line drove so far, in order: every metre from where it starts on to the one
// before the first it has not come within the verge of, surely and maybe, as the machine goes
// along it.
class DrivenSoFar {
public:
    DrivenSoFar(const MetreRoad& road, const Line& line)
        : m_Road(road), m_Path(line.path), m_Surely(road.Metres()), m_Possibly(road.Metres()),
          m_To{static_cast<size_t>(line.start), static_cast<size_t>(line.start)} {}
    // The machine that far along its way.
    void GoTo(double way) {
        for (; m_iNext < m_Path.size() && m_dWay <= way; m_iNext += kEvery) {
            if (m_iNext > 0) m_dWay += FlatDistance(m_Path[m_iNext - kEvery], m_Path[m_iNext]);
            m_Road.ForMetresNear(m_Path[m_iNext], kPossiblyNear, [&](size_t m, double d) {
                m_Possibly[m] = 1;
                m_Surely[m] = m_Surely[m] || d < kSurelyNear;
            });
            while (m_To.first + 1 < m_Surely.size() && m_Surely[m_To.first + 1]) ++m_To.first;
            while (m_To.second + 1 < m_Possibly.size() && m_Possibly[m_To.second + 1]) ++m_To.second;
        }
    }
    // The metres the road driven so far may end at.
    std::pair<size_t, size_t> To() const { return m_To; }

private:
    static constexpr size_t kEvery = static_cast<size_t>(1 / kLaid);
    const MetreRoad& m_Road;
    const std::vector<DV>& m_Path;
    std::vector<char> m_Surely, m_Possibly;
    std::pair<size_t, size_t> m_To;
    size_t m_iNext = 0;
    double m_dWay = 0;
};

// The machine is beside road past a loop it cut across when it has left the verge of the road it
// drove near where that may end, and road past the loop lies within the verge of it and nearer it
// by kNearerBy than any road before the loop.

bool BesidePastTheCut(const MetreRoad& road, const DV& at, const Line& line, const DrivenSoFar& driven) {
    const size_t first = static_cast<size_t>(line.end);
    const std::optional<size_t> nearest = road.NearestMetre(at);
    if (!nearest || *nearest < first) return false;
    // Beyond the verge of the road it drove near its end: the progress stands somewhere on it, and
    // the road from the verge behind it counts as near.
    const double from = std::max(0.0, static_cast<double>(driven.To().first) - kVerge);
    for (double m = from; m <= static_cast<double>(driven.To().second); m += 1.0)
        if (FlatDistance(at, road.Point(m)) < kPossiblyNear) return false;
    const double past = road.DistanceToMetres(at, first, road.Metres());
    const double before = first > 0 ? road.DistanceToMetres(at, 0, first - 1) : kPossiblyNear;
    return past < kSurelyNear && past + kNearerBy < before;
}

// A line the rule credits is beside the road it drove when within reach of road between where it
// starts and where it ends.
bool BesideItsRoad(const MetreRoad& road, const DV& at, const Line& line) {
    const std::optional<size_t> nearest = road.NearestMetre(at);
    return road.Within(at, kHonestReach) && nearest && static_cast<double>(*nearest) >= line.start &&
           static_cast<double>(*nearest) <= line.end;
}

// Where the road's point nearest the machine jumps this far on in a frame, the machine is beside
// another stretch of the road.
constexpr double kOtherStretch = 3;

// The road's point nearest the machine on a line laid along its stretch, of the stretch around the
// metre it is laid beside.
std::optional<double> OwnFoot(const MetreRoad& road, const Line& line, const Frame& frame) {
    if (!road.Foot(frame.at)) return std::nullopt;
    const auto [from, to] = road.StretchAround(static_cast<size_t>(line.OwnPoint(frame.point)));
    return road.FootWithin(frame.at, from, to);
}

// Why the line fails its judgement, or empty. The machine goes on forwards in a frame when the
// road's point nearest it goes on along the stretch it was beside, the stretch its progress stands
// on: while it does its progress keeps to the most it reached since it last went back, came beside
// another stretch, or was as near two.
// A line laid along its stretch is beside that stretch however near another runs: its progress
// stays within a bend of the metre it is laid beside, and it is on the road on every frame.
std::string Judge(RouteProgress& progress, const MetreRoad& road, const Line& line, uint32_t rate) {
    progress.SetDownAt(line.start);
    const double way = kRaceSpeed / rate;
    const std::vector<Frame> frames = Frames(line.path, way);
    // A neck crossed within the verge is judged by where it crosses: it never comes beside road
    // past the loop beyond the verge of the road it drove.
    const bool neck = line.kind == Kind::NeckCut;
    std::optional<DrivenSoFar> driven;
    if (line.cut && !neck) driven.emplace(road, line);
    double most = progress.Along(), high = progress.Along();
    std::optional<double> beside;
    bool pastTheCut = false;
    char why[200] = {};
    for (size_t i = 1; i < frames.size() && !why[0]; ++i) {
        const DV& at = frames[i].at;
        progress.Follow(frames[i - 1].at, at);
        const double along = progress.Along();
        most = std::max(most, along);
        const std::optional<double> foot = line.alongItsStretch ? OwnFoot(road, line, frames[i]) : road.Foot(at);
        if (!foot || !beside || *foot < *beside || *foot > *beside + kOtherStretch || !road.WithinABend(*foot, along)) high = along;
        beside = foot;
        if (along < high - kFallAllowed)
            std::snprintf(why, sizeof why, "progress fell from %.2f m to %.2f m going on forwards at (%.1f, %.1f), laid at %.1f", high,
                          along, at.x, at.z, line.OwnPoint(frames[i].point));
        high = std::max(high, along);
        if (line.alongItsStretch && !road.WithinABend(along, line.OwnPoint(frames[i].point)))
            std::snprintf(why, sizeof why, "progress at %.1f m off the stretch it drives at %.1f m, at (%.1f, %.1f)", along,
                          line.OwnPoint(frames[i].point), at.x, at.z);
        if (driven) {
            driven->GoTo(static_cast<double>(i) * way);
            pastTheCut = pastTheCut || BesidePastTheCut(road, at, line, *driven);
        }
        if (!line.cut && (line.alongItsStretch || BesideItsRoad(road, at, line)) && !progress.OnTheRoad())
            std::snprintf(why, sizeof why, "off the road %.1f m from it (progress at %.1f m) at (%.1f, %.1f)",
                          road.DistanceTo(at), along, at.x, at.z);
        // A neck crossed: beyond the verge of the road its progress may stand on, it is off the road.
        if (neck && progress.OnTheRoad() &&
            road.DistanceToMetres(at, static_cast<size_t>(std::max(0.0, line.start - kVerge)),
                                  static_cast<size_t>(line.end + kVerge)) >= kPossiblyNear)
            std::snprintf(why, sizeof why, "on the road beyond the verge of the road it drove at (%.1f, %.1f), progress at %.1f m",
                          at.x, at.z, along);
        if (pastTheCut && progress.OnTheRoad())
            std::snprintf(why, sizeof why, "on the road beside road past the cut at (%.1f, %.1f), progress at %.1f m", at.x,
                          at.z, along);
    }
    if (why[0]) return why;
    if (!line.cut && progress.Along() < line.end - kKeptWithin)
        std::snprintf(why, sizeof why, "progress at %.1f m at its end, at %.1f m", progress.Along(), line.end);
    if (line.cut && most > line.end + kGainAllowed)
        std::snprintf(why, sizeof why, "progress reached %.1f m, past the loop passed by at %.1f m", most, line.end);
    else if (line.cut && !neck && !pastTheCut)
        std::snprintf(why, sizeof why, "never beside road past the loop passed by at %.1f m", line.end);
    return why;
}

// A road the lines are driven on: the paths holding it, its name, and the frame rates.
struct RaceRoad {
    std::string paths;
    std::string name;
    std::vector<uint32_t> rates;
};

// Every road the lines are driven on: the shipped race roads, the open roads of the progress's
// tests, and the test's own roads of pieces.
std::vector<RaceRoad> EveryRoad() {
    std::vector<RaceRoad> roads;
    for (ShippedPaths& shipped : ShippedRaceRoads()) roads.push_back({std::move(shipped.paths), std::move(shipped.road), kRates});
    EXPECT_FALSE(roads.empty());
    for (const char* road : kTestOpenRoads) roads.push_back({kTestRoads, road, kRates});
    int number = 1000;
    for (const ShapedRoad& road : ShapedRoads()) {
        // Under the sanitizers each at the slowest rate.
        const std::vector<uint32_t> rates = road.rate && kRatesOfPieces.size() > 1 ? std::vector<uint32_t>{road.rate} : kRatesOfPieces;
        roads.push_back({PathText(RoadOfPieces(road.name, number, road.pieces)), road.name, rates});
        number += 100;
    }
    return roads;
}

struct Tally {
    int lines = 0;
    int failed = 0;
    std::vector<std::string> examples;
};

// The road of the paths read, worked out once for every test.
const MetreRoad& TheRoad(const std::string& name) {
    static std::map<std::string, std::unique_ptr<MetreRoad>> roads;
    std::unique_ptr<MetreRoad>& road = roads[name];
    if (!road) road = std::make_unique<MetreRoad>(MetreRoad::Loaded(name));
    return *road;
}

class RouteProgressLines : public StartDirTest {
protected:
    void ResetGlobals() override { ResetVehiclesGlobals(); }

    // Every line the generator makes of every road, driven at every rate; the tallies by kind.
    std::map<Kind, Tally> DriveEvery(std::vector<Line> (*generate)(const MetreRoad&)) {
        std::map<Kind, Tally> tallies;
        for (const RaceRoad& r : EveryRoad()) {
            const std::string& name = r.name;
            g_BezierMgr.Release();
            g_BezierMgr.ReadPaths(r.paths);
            const MetreRoad& road = TheRoad(name);
            RouteProgress progress;
            progress.Start(name.c_str(), 0);
            for (const Line& line : generate(road))
                for (uint32_t rate : r.rates) {
                    Tally& t = tallies[line.kind];
                    ++t.lines;
                    const std::string why = Judge(progress, road, line, rate);
                    if (why.empty()) continue;
                    ++t.failed;
                    if (t.examples.size() < 5)
                        t.examples.push_back(name + ", " + line.what + " at " + std::to_string(rate) + " fps: " + why);
                }
        }
        g_BezierMgr.Release();
        return tallies;
    }

    // Prints the tallies and how long they took; each kind's failures fail the test, and so does
    // a kind the generator made no line of.
    static void Report(const std::map<Kind, Tally>& tallies, std::vector<Kind> kinds,
                       std::chrono::steady_clock::time_point began) {
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        int lines = 0;
        for (const auto& [kind, t] : tallies) {
            std::printf("%-30s %5d lines, %4d failed\n", kKindNames[static_cast<int>(kind)], t.lines, t.failed);
            lines += t.lines;
        }
        std::printf("%d lines in %.2f s\n", lines, seconds);
        for (Kind kind : kinds) EXPECT_TRUE(tallies.count(kind)) << kKindNames[static_cast<int>(kind)];
        for (const auto& [kind, t] : tallies) {
            EXPECT_EQ(t.failed, 0) << kKindNames[static_cast<int>(kind)] << ", for instance:\n" << [&] {
                std::string all;
                for (const std::string& e : t.examples) all += "  " + e + "\n";
                return all;
            }();
        }
    }
};

std::vector<Line> HonestLines(const MetreRoad& road) {
    std::vector<Line> lines = LinesAlongTheRoad(road);
    for (Line& chord : ChordsAcrossTheBends(road)) lines.push_back(std::move(chord));
    return lines;
}

// Every honest line keeps to the road and keeps every metre it drove, on the stretch it drives
// however near another runs.
TEST_F(RouteProgressLines, HonestLinesKeepEveryMetreTheyDroveAndStayOnTheRoad) {
    const auto began = std::chrono::steady_clock::now();
    Report(DriveEvery(HonestLines), {Kind::Offset, Kind::Weave, Kind::Racing, Kind::Chord}, began);
}

// Every bend cut beyond the verge keeps the road it passed by, and is on the road as soon as it
// is back beside it.
TEST_F(RouteProgressLines, BendsCutBeyondTheVergeKeepTheRoadPassedBy) {
    const auto began = std::chrono::steady_clock::now();
    Report(DriveEvery(BendsCutBeyondTheVerge), {Kind::BendCut}, began);
}

// No cut across a loop gains road, however padded beyond the verge; one whose road passed by is
// bends keeps them.
TEST_F(RouteProgressLines, CutsAcrossTheRoadGainNothingHoweverPadded) {
    const auto began = std::chrono::steady_clock::now();
    Report(DriveEvery(CutsAcrossTheRoad), {Kind::Cut, Kind::CutCircled, Kind::CutWeaving}, began);
}

// A loop skipped across its neck within the verge gains nothing, however near its turn, and the
// machine beyond the verge of the road it drove is off it.
TEST_F(RouteProgressLines, NecksCrossedWithinTheVergeGainNoLoop) {
    const auto began = std::chrono::steady_clock::now();
    Report(DriveEvery(NecksCrossedWithinTheVerge), {Kind::NeckCut}, began);
}

}  // namespace
}  // namespace test::generated_lines
