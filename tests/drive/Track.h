#pragma once
#include <cstddef>
#include <vector>

#include "core/DV.h"

namespace drive {

// A way over the ground as a chain of straight legs, followed by aiming a fixed distance ahead of
// the machine along it: the machine takes each corner as a curve and settles onto each leg.
class Track {
public:
    explicit Track(std::vector<DV> points);

    // The point `ahead` along the track from where the machine is now; the leg the machine is on
    // moves on once the machine has passed its end.
    DV Ahead(const DV& at, float ahead);

private:
    DV Direction(size_t leg) const;
    float Length(size_t leg) const;
    // How far along the leg the point lies, projected onto it.
    float Along(size_t leg, const DV& at) const;

    std::vector<DV> m_Points;
    size_t m_iLeg = 0;
};

}  // namespace drive
