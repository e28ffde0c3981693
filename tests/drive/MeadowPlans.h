#pragma once
// How the test's driver works the grass and hay tasks: the plans a DriveRoute follows on the
// meadow strip by the farm track and on the hay field by the power line.
#include "drive/DrivenRun.h"

namespace drive {

// The strip mown in one pass: the mower lowered, second gear, straight on along the farm track
// from the route's start with the bar over the strip; once the strip is mown the machine brakes and
// Return finishes the task.
Plan MowTheStrip();
// The hay field's swath rows baled: the baler set working, out of the lane and round the field's
// rows in an order that leaves room for each turn, a bale thrown out whenever the baler is nearly
// full; once the field is baled, Return finishes the task.
Plan BaleTheRows();
// The hay field's bales brought in with the front loader, nearest first: the grab lowered and
// driven up to a bale, lifted with it, carried round the marked place to its next free spot and
// come to from the south, set down there; the machine backs away and fetches the next one. Once
// the bales are in, Return finishes the task.
Plan CollectTheBales();

}  // namespace drive
