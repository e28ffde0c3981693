#pragma once
// How the test's driver plays the grain hauling: the combine cuts the wheat on its own, and the
// tractor's trailer takes its grain to the farm.
#include "drive/DrivenRun.h"

namespace drive {

// The tractor waits by the wheat, out of the combine's way, until the combine has cut the field
// and stopped; then it draws up alongside so that the trailer stands under the pipe, takes the
// whole tank, drives round to the unloading point on the hay field, stands the trailer over it
// until it is empty, and finishes with Return once the game offers it.
Plan HaulTheGrain();

}  // namespace drive
