#include "support/RoadCuts.h"

#include <algorithm>
#include <cmath>

namespace test {
namespace {

// The loops cut for the driven runs: a cut's road is at least this many times its straight. A cut
// across a loop's middle passes by at least this much road over its straight: a loop, well past a
// bend's half again.
constexpr double kDrivenLoopGain = 2.0, kAcrossGain = 1.65;
// The driven runs' cuts start every this many metres along the road and end on any metre of it; the
// best ends of two starts this far apart on the road lie on one stretch of it.
constexpr double kDrivenStartStep = 10;
constexpr double kSameLoop = 4.0 * kDrivenStartStep;

// The road's metre between the cut's ends that lies farthest from its start.
double FarthestFromTheStart(const MetreRoad& road, const RoadCut& cut) {
    const DV start = road.Point(cut.from);
    double farthest = cut.from;
    for (double b = cut.from; b <= cut.to; b += 1)
        if (FlatDistance(road.Point(b), start) > FlatDistance(road.Point(farthest), start)) farthest = b;
    return farthest;
}

}  // namespace

bool StraightWithin(const MetreRoad& road, const DV& a, const DV& b, double reach) {
    const int steps = std::max(1, static_cast<int>(FlatDistance(a, b)));
    for (int i = 0; i <= steps; ++i)
        if (!road.Within(Lerp(a, b, static_cast<double>(i) / steps), reach)) return false;
    return true;
}

Farthest FarthestFromTheRoad(const MetreRoad& road, const DV& a, const DV& b, double reach) {
    Farthest farthest{a};
    const int steps = std::max(1, static_cast<int>(FlatDistance(a, b)));
    for (int i = 0; i <= steps; ++i) {
        const DV p = Lerp(a, b, static_cast<double>(i) / steps);
        const double d = road.DistanceTo(p);
        if (d > farthest.distance) farthest = {p, d, farthest.beyond};
        if (d >= reach) farthest.beyond += FlatDistance(a, b) / steps;
    }
    return farthest;
}

void ForEachLoopCut(const MetreRoad& road, const CutSearch& search, const std::function<bool(const FoundCut&)>& visit) {
    for (double a = search.firstStart; a + search.shortest <= road.Length(); a += search.startStep) {
        const double last = search.longest > 0 ? std::min(road.Length(), a + search.longest) : road.Length();
        const DV from = road.Point(a);
        for (double b = a + search.shortest; b <= last; b += search.endStep) {
            const DV to = road.Point(b);
            const double straight = FlatDistance(from, to);
            if (!(b - a > search.gain * straight)) continue;
            if (search.leaves > 0 && StraightWithin(road, from, to, search.leaves)) continue;
            if (!visit({{a, b}, straight})) return;
        }
    }
}

std::vector<RoadCut> CutsAcrossEachLoop(const MetreRoad& road) {
    // From each start the road comes back nearest at the ends where the straight is shortest (the
    // last metre of the road among them). As the start moves along a stretch, a cut's end moves
    // along the stretch the road comes back on: the cuts that follow each other so are one loop,
    // cut at different places.
    struct Loop {
        FoundCut best, last;
    };
    std::vector<Loop> loops;
    auto straightTo = [&road](double a, double b) { return FlatDistance(road.Point(a), road.Point(b)); };
    ForEachLoopCut(road, {0, kDrivenStartStep, 1, 0, 1, kDrivenLoopGain, 0}, [&](const FoundCut& c) {
        const double a = c.cut.from, b = c.cut.to;
        const bool last = b + 1 > road.Length();
        if (c.straight > straightTo(a, b - 1) || (!last && c.straight > straightTo(a, b + 1))) return true;
        auto same = std::find_if(loops.begin(), loops.end(), [&](const Loop& l) {
            return l.last.cut.from + kDrivenStartStep == a && std::fabs(l.last.cut.to - b) <= kSameLoop;
        });
        if (same == loops.end()) same = loops.insert(loops.end(), Loop{c, c});
        if (c.Saved() > same->best.Saved()) same->best = c;
        same->last = c;
        return true;
    });
    // Of each loop, the cut that saves the most, and from the same start the cut straight across
    // the loop's middle: to its metre farthest from there, or on round the loop to where the road
    // it passes by is a loop too (short of that, the road is a bend a line takes across, which
    // counts).
    std::vector<RoadCut> cuts;
    for (const Loop& l : loops) {
        const RoadCut best = l.best.cut;
        cuts.push_back(best);
        RoadCut across{best.from, FarthestFromTheStart(road, best)};
        while (across.to < best.to && across.to - across.from <= kAcrossGain * straightTo(across.from, across.to))
            across.to += 1;
        cuts.push_back(across);
    }
    return cuts;
}

}  // namespace test
