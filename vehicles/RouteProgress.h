#pragma once
// How far the player's machine has come along its route's road: the distance along the road's
// path that it has driven to, and its laps round a road that closes on itself. The distance moves
// only with the machine along the road, a frame's drive at a time, while the machine keeps to the
// road: a machine that leaves the road gains nothing along it, however near a later stretch of the
// road it comes, and the distance waits where it left. Putting the machine down somewhere (at the
// start, or back on the course) goes through SetDownAt, which crosses no start line.
#include <cstdint>

#include "core/DV.h"
#include "world/CRoutesMgr.h"

class RouteProgress {
public:
    // A road shorter than this is none: such a route has only its finish marker.
    static constexpr double kShortestRoad = 1.0;
    // Farther than this from the road the machine is off the route: its progress waits, and the
    // player is put back after a while.
    static constexpr float kOffRoad = 20.0f;
    // A frame's drive moves the progress by at most what the machine moved and half again: the
    // line inside a bend is shorter than the road's middle, never a loop of it shorter.
    static constexpr double kBendGain = 1.5;
    // How far ahead of the progress the road may pass nearer to the machine and still be the bend
    // it drives round: a right-angled corner cut at half the verge inside it.
    static constexpr double kAroundABend = kOffRoad;

    // A new run on the named road (a path of the world; empty for none), the machine at the
    // distance along it: the first lap.
    void Start(const char* road, double distance);
    // The machine at the position, having moved `moved` since the last frame.
    void Follow(const DV& position, double moved);
    // The machine set down on the road at the distance (back at its start, or put back on the
    // course): it crossed no start line, so the lap stays.
    void SetDownAt(double distance);

    const char* Road() const { return m_szRoad; }
    bool HasRoad() const { return m_dLength >= kShortestRoad; }
    double Length() const { return m_dLength; }
    // A road that closes on itself (a circuit): its distance goes on over its start line.
    bool Closed() const { return m_dCircuit > 0; }
    double StartDistance() const { return m_dStartDistance; }
    double Distance() const { return m_dDistance; }
    // 1 from the start; the start line of a closed road crossed forwards adds one, backwards
    // takes one away.
    int32_t Lap() const { return m_iLap; }
    // The road come along since the first lap began: the laps before this one and the distance.
    double Along() const { return (m_iLap - 1) * m_dLength + m_dDistance; }
    // The point of the road and its direction at the distance.
    void At(double distance, DV* point, DV* direction) const;

private:
    // The distance where the road has it: over a closed road's start line it goes on round.
    double OnTheRoad(double distance) const;
    // The machine's foot on the road within the reach of the progress (before it is taken round a
    // closed road's start line).
    double Foot(const DV& position, double reach) const;
    // How far the distance lies ahead of the progress (behind: below 0), the short way round a
    // closed road.
    double Ahead(double distance) const;

    char m_szRoad[RouteRecord::kTextSize] = {};
    double m_dLength = 0;
    double m_dCircuit = 0;
    double m_dStartDistance = 0;
    double m_dDistance = 0;
    int32_t m_iLap = 1;
};
