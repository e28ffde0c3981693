#pragma once
// How the test's driver plays the grain events: the harvest with the player's combine.
#include "drive/DrivenRun.h"

namespace drive {

// The harvest route's field work in the combine the route's page offers: the wheat is cut lane by lane
// with its tank emptied through the pipe whenever it holds grain, unless the tank is left to
// fill, and the task is finished with Return once the game offers it.
Plan CutTheWheat(bool emptyTheTank = true);

}  // namespace drive
