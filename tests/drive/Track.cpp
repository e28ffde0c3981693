/*
 * Follows a chain of straight legs by projecting the machine's flat position onto its current leg
 * and carrying the look-ahead over the following legs; the current leg is kept between calls and
 * only ever moves on.
 */
#include "drive/Track.h"

#include <cmath>
#include <utility>

namespace drive {

Track::Track(std::vector<DV> points) : m_Points(std::move(points)) {}

DV Track::Ahead(const DV& at, float ahead) {
    while (m_iLeg + 2 < m_Points.size() && Along(m_iLeg, at) >= Length(m_iLeg)) ++m_iLeg;
    float s = Along(m_iLeg, at) + ahead;
    // On the last leg the leftover distance is not clamped, so the point can lie on that leg's
    // line beyond the track's end.
    size_t leg = m_iLeg;
    while (leg + 2 < m_Points.size() && s > Length(leg)) s -= Length(leg++);
    return m_Points[leg] + Direction(leg) * s;
}

DV Track::Direction(size_t leg) const {
    DV d = m_Points[leg + 1] - m_Points[leg];
    d.y = 0;
    return d * (1.0f / Length(leg));
}

float Track::Length(size_t leg) const {
    const DV d = m_Points[leg + 1] - m_Points[leg];
    return std::sqrt(d.x * d.x + d.z * d.z);
}

float Track::Along(size_t leg, const DV& at) const {
    const DV d = Direction(leg);
    return (at.x - m_Points[leg].x) * d.x + (at.z - m_Points[leg].z) * d.z;
}

}  // namespace drive
