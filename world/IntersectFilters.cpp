/*
 * Segment-query filters and two questions about the level's geometry, built on the segment
 * intersection and the collision manager. Each filter is a predicate the query calls for every
 * candidate, with the query's filter object as its second parameter. Most filters combine three
 * shared tests from the unnamed namespace: not the intersection's excluded object, a mesh kind,
 * and an action block that does not fire. LevelSurfaceHit is one segment query through
 * IntersectFilterFlagged. LevelSolidInBox gathers faces inside the box's world bounds, then tests
 * each one in the box's own frame.
 */
#include "world/IntersectFilters.h"

#include <algorithm>
#include <vector>

#include "collision/ECollisionMgr.h"
#include "collision/EIntersectSegment.h"
#include "core/EOrientation.h"
#include "core/IntersectionTests.h"
#include "core/SegmentHit.h"
#include "core/SegmentQuery.h"
#include "world/EObjectSlot.h"

namespace {

// Tested in the flags word (m_uFlags); the two constants after it are bits of the class word
// (m_uFlags3).
constexpr uint32_t kFlagPhysicsPart = 0x2000000;
constexpr uint32_t kClassBit8 = 0x8;
constexpr uint32_t kClassBit2000 = 0x2000;

// Filters that skip this test can still hit the intersection's excluded object.
bool Excluded(const EObjectSlot* c) { return c == g_IntersectSegment.m_pExcluded; }
bool MeshKind(const EObjectSlot* c) { return c->Type == OT_MESH || c->Type == OT_SKINMESH; }
// An object whose action block fires is a trigger, not a surface.
bool ActionMarkerClear(const EObjectSlot* c) { return !c->m_pActionParams || !c->m_pActionParams->m_uEnabled; }

}  // namespace

bool IntersectFilterNotClass128(EObjectSlot* c, EObjectSlot*) {
    // The class is compared for equality, not as a bit: class 136 (128 | 8) passes. The argument
    // is not read.
    return c && !Excluded(c) && c->m_uFlags3 != 128 && ActionMarkerClear(c);
}

bool IntersectFilterOnlyTarget(EObjectSlot* c, EObjectSlot* o) { return c && !Excluded(c) && c == o; }

bool IntersectFilterSolidMeshes(EObjectSlot* c, EObjectSlot* o) {
    // Here the class bits are masked: class 0x2008 is refused because bit 0x8 is set.
    return c && !Excluded(c) && c != o && MeshKind(c) && ActionMarkerClear(c) && !c->m_bExcluded &&
           !(c->m_uFlags & kFlagPhysicsPart) && !(c->m_uFlags3 & kClassBit8) && !(c->m_uFlags3 & kClassBit2000);
}

bool IntersectFilterNotSkinMeshNotClass8(EObjectSlot* c, EObjectSlot* o) {
    return c && !Excluded(c) && c != o && c->Type != OT_SKINMESH && c->m_uFlags3 != 8 && ActionMarkerClear(c);
}

bool IntersectFilterNotIgnoredAlive(EObjectSlot* c, EObjectSlot* o) { return c && c != o && ActionMarkerClear(c); }

bool IntersectFilterNotIgnoredActive(EObjectSlot* c, EObjectSlot* o) {
    const strActionParams* a = c ? c->m_pActionParams : nullptr;
    // Stricter than ActionMarkerClear: a block that is not enabled but fires on touch also refuses
    // the candidate.
    return c && c != o && (!a || (!a->m_uEnabled && !a->m_uOnTouch));
}

bool IntersectFilterMeshOrSkinMeshAlive(EObjectSlot* c, EObjectSlot* o) {
    return c && !Excluded(c) && c != o && MeshKind(c) && ActionMarkerClear(c);
}

bool IntersectFilterStaticMeshes(EObjectSlot* c, EObjectSlot* o) {
    // Classes 2 and 32 are compared exactly, while 0x8 is masked: class 10 is refused, class 34
    // passes.
    return c && !Excluded(c) && c != o && c->Type == OT_MESH && c->m_uFlags3 != 2 && c->m_uFlags3 != 32 &&
           !(c->m_uFlags3 & kClassBit8) && ActionMarkerClear(c);
}

bool IntersectFilterFlagged(EObjectSlot* c, EObjectSlot* o) {
    // There is no excluded test, so the player's machine is a candidate when it carries the
    // static-level flag and no truck.
    return c && c != o && !c->m_hTruck && (c->m_uFlags & FLAG_STATIC_LEVEL_MESH);
}

bool LevelSurfaceHit(const DV& from, const DV& to, EObjectSlot* skip, DV* point, DV* normal) {
    SegmentQuery query;
    query.m_pStart = &from;
    query.m_pEnd = &to;
    query.m_pFilter = IntersectFilterFlagged;
    query.m_pFilterArgument = skip;
    SegmentHit hit;
    if (!g_IntersectSegment.Intersect(&query, &hit)) return false;
    // On a miss, point and normal are left as the caller gave them.
    if (point) *point = hit.m_vPoint;
    if (normal) *normal = hit.m_vNormal;
    return true;
}

bool LevelSolidInBox(const DV& min, const DV& max, const DV& position, const EOrientation& orientation) {
    // The faces round a machine: the ground's few large ones, a hedge's, a building's. Taken once,
    // so that asking allocates nothing.
    static std::vector<CollisionTriangle> faces(1024);
    // Maps a point of the box's frame to the world; toBox below undoes it with dot products when
    // the three axes are unit and perpendicular.
    const auto toWorld = [&](const DV& p) {
        return position + orientation.m_Side * p.x + orientation.m_Up * p.y + orientation.m_Front * p.z;
    };
    const auto toBox = [&](const DV& p) {
        const DV d = p - position;
        return DV{pmath::Dot(d, orientation.m_Side), pmath::Dot(d, orientation.m_Up), pmath::Dot(d, orientation.m_Front)};
    };
    DV corners[8];
    GetBoxCorners(&min, &max, corners);
    // The world-aligned bounds of the eight turned corners. For example, a box of -1..1 turned 45
    // degrees about up spans about ±1.414 in x.
    DV low = toWorld(corners[0]), high = low;
    for (const DV& corner : corners) {
        const DV p = toWorld(corner);
        low = DV{std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = DV{std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
    uint32_t count = 0;
    const auto capacity = static_cast<uint32_t>(faces.size());
    if (!g_CollisionMgr.QueryBoxObjects(&low, &high, faces.data(), &count, capacity)) return false;
    // A full buffer may have cut the list short, so the place counts as met without testing the
    // faces.
    if (count >= capacity) return true;
    for (uint32_t i = 0; i < count; ++i) {
        // The faces are moved into the box's frame so the overlap test can use the unturned
        // min..max.
        const DV a = toBox(faces[i].m_vCorners[0]), b = toBox(faces[i].m_vCorners[1]), c = toBox(faces[i].m_vCorners[2]);
        if (TriangleBoxOverlap(&a, &b, &c, &min, &max)) return true;
    }
    return false;
}

// Unlike IntersectFilterOnlyTarget, this filter has no excluded test.
bool IntersectFilterOnlyTargetAny(EObjectSlot* c, EObjectSlot* o) { return c && c == o; }

bool IntersectFilterNotClass8192Or16384(EObjectSlot* c, EObjectSlot* o) {
    return c && c != o && !c->m_bVehicleMark && c->m_uFlags3 != 16384 && c->m_uFlags3 != 8192;
}

bool IntersectFilterConfigurable(EObjectSlot* c, EObjectSlot*) {
    const RayFilter& f = g_RayFilter;
    const uint32_t k = c ? c->m_uFlags3 : 0;
    return c && c != f.m_pExcluded1 && c != f.m_pExcluded2 && !(f.m_bSkipClass4 && k == 4) &&
           !(f.m_bSkipClasses2And32 && (k == 2 || k == 32)) && !(f.m_bSkipClass16 && k == 16) && ActionMarkerClear(c) &&
           !c->m_bDead;
}
