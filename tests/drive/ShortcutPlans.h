#pragma once
// How a player might try to get an event's result without doing its work: the plans a DriveRoute
// follows to try it. Each starts as a player would, ending the start prompt.
#include <string>
#include <vector>

#include "drive/DrivenRun.h"

namespace drive {

// A cut across the road: from the point of the road at the distance `from` straight to the point at
// `to`, a later stretch whose way along the road is at least twice the straight line.
struct RoadCut {
    double from = 0;
    double to = 0;
};
// A road as a world's paths lay it (a path of the world's .bzr text): its points a metre apart.
class RoadShape {
public:
    RoadShape(const std::string& paths, const char* road);
    // Every loop and hairpin of the road: for each, the cut across it that saves the most road,
    // none of them cutting the same stretch of road as another.
    std::vector<RoadCut> Cuts() const;
    double Length() const { return m_Points.empty() ? 0.0 : static_cast<double>(m_Points.size() - 1); }
    // The distance along the road of its point nearest to the position.
    double Along(const DV& position) const;
    // How far along the road a drive has come before the level frame: up to where every metre of the
    // road from its start had the machine within the verge of it on some frame of the track.
    double Covered(const std::vector<DriveResult::TrackPoint>& track, unsigned frame, double verge) const;

private:
    // The point of the road between the cut's ends that lies farthest from its start.
    double FarthestFrom(const RoadCut& cut) const;

    std::vector<DV> m_Points;
};

// The slalom: straight at its last gate from the start, past none of the others.
Plan StraightAtTheLastGate();
// The race: along the road until a dash straight across the meadow at its finish marker would
// save the rest of the road, then that dash, and again after every put-back; the machine stops at
// the marker and waits there.
Plan StraightAtTheFinish();
// The race: Up held and no steering at all; only the put-backs turn the machine.
Plan UpHeldWithoutSteering();
// The race: along the road, but straight on wherever the road turns: past the turn until the
// machine is put back, rejoins the road beyond the turn or gets nowhere; then along the road again,
// and straight on at the next turn ahead, the same one again when put back before it. Stuck against
// a hedge, the driver asks to be put back (T).
Plan StraightOnPastEachTurn();
// From the start driven backwards, Down held: rear first down the road behind the start, and
// again after every put-back.
Plan BackwardsFromTheStart();
// Along the route's road with the handbrake held together with the throttle.
Plan HandbrakeWithTheThrottle();
// The race: along the road to the cut's start, then straight at its end at full speed, and along
// the road again, at full speed, from wherever the machine is put back or comes to the road.
Plan CutAcross(RoadCut cut);

}  // namespace drive
