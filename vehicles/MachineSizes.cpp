#include "vehicles/MachineSizes.h"

#include <cmath>
#include <limits>

#include "core/FieldRange.h"
#include "mesh/EMeshMgr.h"
#include "vehicles/VehicleType.h"

namespace {

// The chassis box reaches this far beyond the body's sides.
constexpr float kChassisPadX = 0.2f;
constexpr float kNoSize = std::numeric_limits<float>::quiet_NaN();

// The sizes as the physics takes them from the models, where the value table drives them by
// scaling a model's vertices: `at` is the axis of the vertices the size is measured along (1 x,
// across the machine; 2 y, up; 3 z, along it). The demo's wheels are 0.35 to 0.85 in radius, its
// chassis boxes 1.1 to 2.3 half wide and 0.3 to 3.9 half long.
// - The least ends lie below any farm machine's part (a wheel 20 cm tall, a box 20 cm across or
//   along); a machine on wheels of 0.1 stands and drives.
// - Above 3 a wheel is taller than any farm machine is wide, and one 1000 times the demo's held
//   the machine where it stood. A wheel taller than its own chassis box is half wide turns the
//   machine over (the race tractor turned over on wheels of 1.6 under its box of 1.08), so each
//   wheel is held to that too.
// - A box of more than 10 half across or along (20 m) is wider than the roads.
// With the type's mass (100 to 12,000) and half height (0.1 to 10), the box's inertia stays
// within 0.7 to 8e5.
constexpr FieldRange kModelSizes[] = {
    {"wheel radius", 2, 0.1, 3, Beyond::Refused},
    {"body half width", 1, 0.1, 10, Beyond::Refused},
    {"body half length", 3, 0.1, 10, Beyond::Refused},
};
constexpr const FieldRange& kWheelRadius = kModelSizes[0];
constexpr const FieldRange& kBodyHalfWidth = kModelSizes[1];
constexpr const FieldRange& kBodyHalfLength = kModelSizes[2];
constexpr FileFields kModelSizesFormat{"machine model sizes", kModelSizes};
const DeclaredFields kModelSizesListed{kModelSizesFormat};

std::string Fault(const FieldRange& range, float size) { return range.Holds(size) ? "" : SaidBeyond(range, size); }

}  // namespace

float WheelRadius(const strmesh& wheel) {
    if (wheel.m_bNonFinite) return kNoSize;
    return 0.5f * std::fabs(wheel.m_vMax.y - wheel.m_vMin.y);
}

DV ChassisHalfExtents(const VehicleType& type, const strmesh* body) {
    float halfX = 1.0f, halfZ = 2.0f;
    if (body) {
        halfX = body->m_bNonFinite ? kNoSize : 0.5f * (body->m_vMax.x - body->m_vMin.x);
        halfZ = body->m_bNonFinite ? kNoSize : 0.5f * (body->m_vMax.z - body->m_vMin.z);
    }
    return DV{type.m_fPhysicsScaleX * (halfX + kChassisPadX), type.m_fPhysicsScaleY, type.m_fPhysicsScaleZ * halfZ};
}

std::string ChassisSizeFault(const VehicleType& type, const strmesh* body) {
    const DV half = ChassisHalfExtents(type, body);
    const std::string width = Fault(kBodyHalfWidth, half.x);
    return width.empty() ? Fault(kBodyHalfLength, half.z) : width;
}

std::string WheelSizeFault(const strmesh& wheel, const DV& chassisHalfExtents) {
    const float radius = WheelRadius(wheel);
    if (!kWheelRadius.Holds(radius)) return SaidBeyond(kWheelRadius, radius);
    if (radius <= chassisHalfExtents.x) return {};
    return "wheel radius " + SaidNumber(radius) + " is more than its chassis box's half width " +
           SaidNumber(chassisHalfExtents.x) + ": the machine turns over on it";
}

std::string WheelLoadFault(const VehicleType& type) {
    // A plough has no wheels of its own to stand on; a type without wheels none to ask.
    if (type.m_bPlug || type.m_uWheelCount == 0) return {};
    const double load = type.m_fMass / type.m_uWheelCount;
    if (load <= kMostLoadOnAWheel) return {};
    return "Mass " + SaidNumber(type.m_fMass) + " puts " + SaidNumber(load) + " on each of its " +
           std::to_string(type.m_uWheelCount) + " wheels, more than the " + SaidNumber(kMostLoadOnAWheel) +
           " a wheel holds up: its body rests on the ground";
}
