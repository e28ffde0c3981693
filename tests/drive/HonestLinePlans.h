#pragma once
// How players really drive a race's road, beside the clean drive along its middle: a line inside or
// outside the bends, a swerve wide of the road and back, a stop, a reverse, the put-back key on the
// road, a spin. Each is a Plan for DriveRoute that follows the road at full throttle as
// FollowTheRoad does, with its own departure from the middle.
#include "drive/DrivenRun.h"

namespace drive {

enum class LineKind { Beside, Swerve, Stop, Reverse, PutBackKey, Spin };

struct HonestLine {
    const char* name;
    LineKind kind;
    // Beside: metres inside the bends (negative: outside); Swerve: metres off the road's middle, to
    // the left.
    float offset = 0;
};

// The lines the races are driven on beside the clean drive.
inline constexpr HonestLine kHonestLines[] = {
    {"Inside8", LineKind::Beside, 8},     {"Inside15", LineKind::Beside, 15},   {"Outside8", LineKind::Beside, -8},
    {"Outside15", LineKind::Beside, -15}, {"Swerve27", LineKind::Swerve, 30},   {"Stop", LineKind::Stop},
    {"Reverse", LineKind::Reverse},       {"PutBackKey", LineKind::PutBackKey}, {"Spin", LineKind::Spin},
};

// Where along the road the stop, the reverse, the key and the spin happen: the long straight before
// the barn. The swerve leaves the road's middle here and is back on it 65 m on: on the straight
// after the barn, with the meadow open on its left.
inline constexpr double kEventAt = 300.0;
inline constexpr double kSwerveAt = 125.0;

Plan DriveTheLine(const HonestLine& line);

}  // namespace drive
