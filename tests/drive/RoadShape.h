#pragma once
// A race's road as the test's drivers and judges read it: the points of the route's start path a
// metre apart, flat, from a world's path text (in the test) or from the paths the game has loaded
// (in the run).
#include <string>
#include <utility>
#include <vector>

#include "core/DV.h"
#include "drive/DrivenRun.h"

namespace drive {

// The point seen from above: at height 0.
DV Flat(DV v);
// The distance between the points seen from above.
float FlatDistance(const DV& a, const DV& b);

// A cut across the road: from the point of the road at the distance `from` straight to the point at
// `to`, a later stretch whose way along the road is at least twice the straight line.
struct RoadCut {
    double from = 0;
    double to = 0;
};

class RoadShape {
public:
    RoadShape() = default;
    // The named road of a world's path text.
    RoadShape(const std::string& paths, const char* road);
    // The route's road of the world the game has loaded.
    static RoadShape OfTheRun();

    bool Empty() const { return m_Points.empty(); }
    double Length() const { return m_Points.empty() ? 0.0 : static_cast<double>(m_Points.size() - 1); }
    DV Point(double along) const;
    // The unit vector to the left of the road's way at the distance, flat.
    DV Left(double along) const;
    // How far the road turns left (radians; negative: right) from the metres before the distance
    // to the metres after it.
    double Turn(double along, double either) const;
    // The flat distance from the position to the nearest point of the road.
    double Away(const DV& position) const;
    // The distance along the road of its point nearest to the position.
    double Along(const DV& position) const;
    // The same within the reach of the last distance: a driver's own idea of where it is, which a
    // nearer later stretch of the road does not change.
    double Follow(const DV& position, double last, double reach) const;
    // Every loop and hairpin of the road: for each, the cut across it that saves the most road,
    // none of them cutting the same stretch of road as another, and a cut across its middle.
    std::vector<RoadCut> Cuts() const;
    // How far along the road a drive has come before the level frame: up to where every metre of the
    // road from its start had the machine within the verge of it on some frame of the track, or lies
    // in a bend passed by (no longer than half again the straight between the metres beside the
    // track at its ends), however far from the road the machine went.
    double Covered(const std::vector<DriveResult::TrackPoint>& track, unsigned frame, double verge) const;

private:
    explicit RoadShape(std::vector<DV> points) : m_Points(std::move(points)) {}
    static std::vector<DV> Sampled(const char* road);
    // The point of the road between the cut's ends that lies farthest from its start.
    double FarthestFrom(const RoadCut& cut) const;
    size_t Index(double along) const;

    std::vector<DV> m_Points;
};

// The road of the route as the shipped world's paths lay it: the route table names the world and
// the road (its start path). Routes that share a world's road share its shape.
const RoadShape& ShippedRoad(int route);

}  // namespace drive
