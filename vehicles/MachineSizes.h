#pragma once
// The sizes a machine's physics takes from its models, with the ranges it can step them in: each
// wheel's radius (half its model's height) and the chassis box's half width and half length (the
// body model's, times the type's factors; its half height is the type's own number); and what its
// wheels hold up. A machine whose model gives a size outside its range, or none at all (a
// coordinate of its vertices no number), is not made.
#include <string>

#include "core/DV.h"

struct strmesh;
struct VehicleType;

// The most a wheel holds up: its suspension pushes with at most 6000 N (the vehicle tuning's
// greatest suspension force) against 10 m/s2 of gravity; a machine of a little more than 600 kg
// a wheel settles deeper on them (the demo's heaviest, the combine, puts 650 on each), and from
// 750 on the race tractor, the combine and the tests' tractor all rested on their bodies, the
// race tractor standing still.
constexpr double kMostLoadOnAWheel = 750;

// Half the height of the wheel's model; a NaN when a coordinate of its vertices is no number.
float WheelRadius(const strmesh& wheel);
// The chassis box's half extents: (mnoznik_fizyki_x x (half the body's width + 0.2),
// mnoznik_fizyki_y, mnoznik_fizyki_z x half the body's length); without a body model the body is
// taken as 2 wide and 4 long.
DV ChassisHalfExtents(const VehicleType& type, const strmesh* body);
// Why the model makes no chassis of the type, or no wheel of it ("wheel radius 0 is outside the
// 0.1 to 3 the game can play"); empty when it makes one.
std::string ChassisSizeFault(const VehicleType& type, const strmesh* body);
std::string WheelSizeFault(const strmesh& wheel, const DV& chassisHalfExtents);
// Why the type's own wheels do not hold it up; empty when they do, or it stands on none.
std::string WheelLoadFault(const VehicleType& type);
