#pragma once
// How the test's driver plays the demo's events: the plans a DriveRoute follows.
#include <vector>

#include "core/DV.h"
#include "drive/DrivenRun.h"
#include "support/MetreRoad.h"

class EObjectSlot;

namespace drive {

// Up held all the way: no machine reaches this speed.
inline constexpr float kFullThrottle = 100.0f;

// How far ahead on the road the driver aims, and how hard it turns per radian off that point:
// farther ahead cuts the bends across the verges, nearer weaves along the straights.
constexpr double kRoadLookAhead = 21.0;
constexpr float kRoadSteering = 3.0f;
// The point of the route's road (its start path) the given distance ahead of the point of the road
// nearest to the machine.
DV RoadAhead(double ahead);
// The road of the race the game has loaded: its progress's road.
test::MetreRoad RoadOfTheRun();

// Space at the level frame the tests' scripts press it (test::kPromptFrame), as a player reading the
// start prompt would.
void EndThePrompt(MachineDriver& d, unsigned frame);

// The frames between two presses of a gear key, so that each press is seen apart.
constexpr unsigned kShiftPause = 4;
// A gear up at a time, each once the last change has gone through, until the gear is reached; the
// key is let up between presses, as a press is what shifts.
void ShiftTo(MachineDriver& d, unsigned frame, int gear);
// The work done: the machine brakes and Return is held until the finish starts.
void FinishTheTask(MachineDriver& d);

// Along the route's own road (its start path) at up to the speed, Up held below it: the race as a
// clean player drives it, aiming a little ahead on the road so that bends are taken smoothly
// without leaving it.
Plan FollowTheRoad(float speed);
// The clean drive a race's other lines are judged beside: along the road at full throttle from the
// farmer's start to the finish, driven once for all the cases that ask for it (DrivenRun.h's
// SharedDrive), within the time it is given.
inline constexpr double kCleanDriveSeconds = 90;
DriveResult CleanDrive(int route, const Farmer& farmer);
// The same line as FollowTheRoad, held to a share of the speeds another drive had along the road
// (DriveResult::speedAlongRoad): at each point of the road the driver aims at the share of the
// speed that drive had a metre further on.
Plan FollowTheRoadAt(std::vector<float> speedAlongRoad, float share);
// Through the slalom's gates in their order, at up to the speed, towards each next gate in turn.
Plan ThroughTheGates(float speed);
// The start prompt ended, and the machine left standing while Return, the key that finishes a
// done task, is pressed every half second.
Plan StandPressingReturn();

// What hides the player's machine from a camera: the solid object a player can see (a wall, a
// tree's crown) on the segment from the camera's target to its eye, or null.
EObjectSlot* SolidBetween(const DV& target, const DV& eye);

}  // namespace drive
