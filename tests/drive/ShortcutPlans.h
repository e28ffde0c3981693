#pragma once
// How a player might try to get an event's result without doing its work: the plans a DriveRoute
// follows to try it. Each starts as a player would, ending the start prompt.
#include <optional>

#include "core/DV.h"
#include "drive/DrivenRun.h"
#include "support/RoadCuts.h"

namespace drive {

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
// The race: along the road to the cut's start, then straight at its end at full speed (by the
// point first, where there is one), and along the road again, at full speed, from wherever the
// machine is put back or comes to the road.
Plan CutAcross(test::RoadCut cut, std::optional<DV> by = std::nullopt);

}  // namespace drive
