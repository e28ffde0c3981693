#pragma once
// How the test's driver plays the grain events: the harvest with the player's combine.
#include "drive/DrivenRun.h"

namespace drive {

// The harvest route's field work: the combine the route's page offers is taken (the run is
// started again with it when the farmer came in another machine), the wheat is cut lane by lane
// with its tank emptied through the pipe whenever it holds grain, unless the tank is left to
// fill, and the task is finished with Return once the game offers it.
Plan CutTheWheat(bool emptyTheTank = true);

}  // namespace drive
