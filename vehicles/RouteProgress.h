#pragma once
// How far the player's machine has come along its route's road: the road it drove. Every metre of
// the road that the machine came within the verge of, in order, counts, whatever line it took
// (inside a bend, outside it, a swerve within the verge, a racing line across a bend). In order
// means by continuity along the road: the road driven goes on from where the progress stands (the
// machine's own point of the road) only as far as the road from there is a bend, so road that comes
// near the machine round a loop or a hairpin's turn, or past a crossing, is another stretch however
// near it runs, and counts only once the machine has driven round to it. Road the line passed by
// beyond the verge counts only when the road there is a bend a line takes across: no longer than
// half again the straight between its ends (the last road in order the machine came within the
// verge of before it, and the first it came back beside), judged from where the progress stood too,
// however far the machine went from the road meanwhile. A loop cut across never counts, and nor does
// the road after it: a machine beside road past one is off the road it drove, however near that
// is. The progress stands at the machine's foot on the road it drove, and waits there while the
// machine is off the road, beside nearer road past it where it would fall, or where its foot lies
// past the road in order. Distances along the race (laps included) are held as one number, so
// putting the machine down behind a closed road's start line puts it on the lap before.
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "core/DV.h"
#include "world/CRoutesMgr.h"

class RouteProgress {
public:
    // A road shorter than this is none: such a route has only its finish marker.
    static constexpr double kShortestRoad = 1.0;
    // Nor is a road longer than a race runs (the demo's are under 2 km): its level is refused.
    static constexpr double kLongestRoad = 100000.0;
    // Within this of the road the machine keeps to it: the road this near counts as driven, and
    // farther from the road near its progress the machine is off it.
    static constexpr float kVerge = 20.0f;
    // Road passed by counts when it is at most this many times the straight line across it: a
    // bend, never a loop.
    static constexpr double kBendGain = 1.5;
    // Road this near along the road is a bend whatever its shape: the way round a sharp corner where
    // two straights meet.
    static constexpr double kNearAlong = 5.0;
    // Whether road that long along it between two points that far apart is a bend a line takes
    // across: a few metres, or no longer than half again the straight between. Another stretch
    // the road brings near (a hairpin's other leg, a loop's far side, the road past a crossing)
    // lies round a loop from a point, never a bend.
    static bool ABend(double along, double straight) { return along <= kNearAlong || along <= kBendGain * straight; }

    // A new run on the named road (a path of the world; empty for none), the machine at the
    // distance along it: the first lap.
    void Start(const char* road, double distance);
    // The machine's way in the frame, from one point to the other.
    void Follow(const DV& from, const DV& to);
    // The machine set down on the road that far along the race (laps included): put back on the
    // course. The road behind it stays driven, the road ahead is to drive again.
    void SetDownAt(double along);
    // The machine back at the road's start distance on the lap it is on: it crossed no start line.
    void SetDownAtStart();

    const char* Road() const { return m_szRoad; }
    bool HasRoad() const { return m_dLength >= kShortestRoad; }
    double Length() const { return m_dLength; }
    // A road that closes on itself (a circuit): its distance goes on over its start line.
    bool Closed() const { return m_dCircuit > 0; }
    double StartDistance() const { return m_dStartDistance; }
    // The distance on the road (0 to its length).
    double Distance() const { return RoadDistance(m_dAlong); }
    // 1 from the start; the start line of a closed road crossed forwards adds one, backwards
    // takes one away.
    int32_t Lap() const;
    // The road come along since the first lap began: the laps before this one and the distance.
    double Along() const { return m_dAlong; }
    // The distance along the race as a distance on the road.
    double RoadDistance(double along) const;
    // The one lap rule of every machine on a road of the circuit's length (0: a road that does not
    // close): the lap a distance along the race lies on, 1 from the start; and how far along the
    // race a machine has come when its distance on the road becomes the distance, the short way
    // round from where it was, over the start line onto the next lap forwards and back onto the
    // last backwards.
    static int32_t LapOf(double along, double circuit);
    // How far along the race the distance on the road of that lap lies.
    static double AlongOf(int32_t lap, double distance, double circuit) { return (lap - 1) * circuit + distance; }
    static double AlongAfter(double along, double distance, double circuit);
    // How far the machine was from the road near where its progress stands (from a verge behind
    // it to the road it has covered ahead), and that road's nearest point, at the last frame.
    float Away() const { return m_fAway; }
    // Whether the machine keeps to the road it drove: within the verge of it, and not beside road
    // past a loop it cut across.
    bool OnTheRoad() const { return m_bOnTheRoad; }
    const DV& NearestPoint() const { return m_vNearest; }
    // The point of the road and its direction at the distance.
    void At(double distance, DV* point, DV* direction) const;
    // The point that far to the right of the road's middle (negative: to its left), that far along
    // the race, and the road's direction there.
    void Beside(double along, float right, DV* point, DV* direction) const;

private:
    // The road's points a metre apart (the last at its end), flat, read at the start of the run.
    static constexpr double kPointStep = 1.0;
    // The flat point of the road that far along the race.
    DV RoadPoint(double along) const;
    // The next of the road's points after the distance along the race.
    double NextPoint(double along) const;
    // The covered end goes on over the road the way passes within the verge of, in order.
    void Cover(const DV& from, const DV& to);
    // Whether the road from one distance along the race (its point given) to the other is a bend.
    // Road within a bend of where the progress stands (or where the machine came back beside the
    // road after a bend passed by) is in order: a machine beside the road can drive on to it; another
    // stretch the road brings near is not, however near it runs.
    bool WithinABend(double a, const DV& at, double b) const;
    // The machine's own point of the road it drove: the road's nearest point to it from the verge
    // behind the progress (as far back as the road is in order) to the covered end; how far it is
    // and that point are kept.
    double FootNear(const DV& at);
    double Back() const;
    // Whether the road passed by up to the distance ahead, where the machine is back beside the
    // road, is a bend a line takes across, from the end of the road covered in order and from where
    // that is reached from.
    bool PassedABend(double ahead) const;
    // Whether the machine's own point lies past the road in order: its foot stands at the end of the
    // road in order, where the road stops being in order, and the road on past it comes nearer.
    bool PastTheRoadInOrder(const DV& at, double foot) const;
    // Whether the way from one point to the other goes along the road at the distance.
    bool DrivingAlong(const DV& from, const DV& to, double along) const;
    // The road past the covered end nearer the point than the road it drove, where the machine is
    // within the verge of that; none otherwise.
    std::optional<double> NearerAhead(const DV& at) const;
    // The end of the road ahead of the covered end: the road's end, or on a circuit where the road
    // near the progress begins a lap on.
    double AheadEnd() const;
    // The first distance from the covered end on, up to the most, at which the road lies within
    // the verge of the way from one point to the other; none when the road there lies beyond it.
    std::optional<double> FirstBeside(const DV& from, const DV& to, double most) const;
    // The road's nearest point to the position between the two distances along the race, of those
    // nearer than within (the first distance when none is).
    double Nearest(const DV& position, double from, double to, DV* nearest,
                   double within = std::numeric_limits<double>::infinity()) const;
    // The last distance along the race the road is driven to (the road's end, a lap on a circuit).
    double LastAlong() const;

    char m_szRoad[RouteRecord::kTextSize] = {};
    double m_dLength = 0;
    double m_dCircuit = 0;
    double m_dStartDistance = 0;
    std::vector<DV> m_Points;
    // Along the race: where the machine's progress stands, and how far the road is covered.
    double m_dAlong = 0;
    double m_dCovered = 0;
    // Where the road in order is reached from, how far the road covered is in order from there,
    // and whether that is where the road stops being in order.
    double m_dReachFrom = 0;
    double m_dInOrder = 0;
    bool m_bAtReach = false;
    // Whether it came back beside the road ahead of a loop (cut across), and whether it keeps to
    // the road it drove.
    bool m_bCut = false;
    bool m_bOnTheRoad = true;
    float m_fAway = 0;
    DV m_vNearest;
};
