#pragma once
// Straight cuts across a race road's loops, as the tests drive them to judge that none gains road:
// by the race's rule (RaceRule.h) road passed by is a loop where it is more than half again the
// straight between its ends, and the straight leaves the road where it goes beyond the verge.
#include <functional>
#include <vector>

#include "core/DV.h"
#include "support/MetreRoad.h"

namespace test {

// A cut across the road: from its point at the distance `from` straight to its point at `to`.
struct RoadCut {
    double from = 0;
    double to = 0;
};

// Whether every point of the straight from a to b lies within the reach of the road (as the road's
// distance field reads it).
bool StraightWithin(const MetreRoad& road, const DV& a, const DV& b, double reach);

// The point of the straight from a to b farthest from the road (of those kFar or farther, the
// first), how far that is, and how much of the straight lies beyond the reach.
struct Farthest {
    DV point;
    double distance = 0;
    double beyond = 0;
};
Farthest FarthestFromTheRoad(const MetreRoad& road, const DV& a, const DV& b, double reach);

// Where cuts are looked for: from the first start on every so many metres of the road, each start's
// ends from the shortest way along the road past it to the longest (0: to the road's end), every so
// many metres; a cut's road is more than `gain` times its straight (the rule's loop, or a margin
// past it), and its straight goes at least `leaves` from the road somewhere (0: anywhere).
struct CutSearch {
    double firstStart = 0;
    double startStep = 1;
    double shortest = 1;
    double longest = 0;
    double endStep = 1;
    double gain = kBendGain;
    double leaves = 0;
};

// A cut found, with the length of its straight: it saves the road between its ends less that.
struct FoundCut {
    RoadCut cut;
    double straight = 0;
    double Saved() const { return cut.to - cut.from - straight; }
};

// Visits the cuts across the road's loops, start by start and each start's in order along the road,
// while the visit returns true.
void ForEachLoopCut(const MetreRoad& road, const CutSearch& search, const std::function<bool(const FoundCut&)>& visit);

// Every loop and hairpin of the road whose road is at least twice its straight (well past the
// rule's half again, so that a machine driven across, which never keeps to the straight, still
// cuts a loop): for each, the cut across it that saves the most road, none of them cutting the same
// stretch of road as another, and from the same start a cut across its middle.
std::vector<RoadCut> CutsAcrossEachLoop(const MetreRoad& road);

}  // namespace test
