/*
 * Keeps three tables of segment-query entries in step with the engine's objects, and answers
 * segment queries against them. A mesh object gets an entry in the intersect table unless it is
 * see-through, and in the can-see-through table unless it is solid, and each change to a mesh
 * table is also made in that table's grid; skinned meshes go in their own table, which has no
 * grid. Intersect walks the chosen mesh table (or the entries its grid gathers) through cheap
 * sphere and box tests. It keys the survivors by where the segment enters their oriented boxes and
 * tests their records lowest key first, then tests the skinned meshes and keeps whichever hit is
 * nearer. The query's segment is held in members for one Intersect call, and the candidate and
 * skinned tests read it from there.
 */
#include "collision/EIntersectSegment.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "collision/CollisionHooks.h"
#include "collision/ECollisionMgr.h"
#include "core/EConsole.h"
#include "core/GeometryHelpers.h"
#include "core/IntersectionTests.h"
#include "core/SegmentHit.h"
#include "core/SegmentQuery.h"
#include "core/StringHelpers.h"
#include "mesh/EMesh.h"
#include "mesh/ESkinMesh.h"
#include "mesh/MeshHooks.h"

// Set when the program is loaded, as g_Engine is.
constinit EIntersectSegment g_IntersectSegment;

namespace {

// Two crossings of an oriented box's faces closer than this along the segment are one crossing
// through an edge or a corner.
constexpr float kSameCrossing = 0.001f;

// The first free slot below the count, else the slot at the count; -1 when the table is full.
int FindFreeSlot(const EIntersectObject* table, int count, int capacity, int from = 0) {
    // Scans from 'from' for a slot freed by an earlier removal. With count 5, slots 0 to 4 all
    // used and capacity 4096, the result is 5; with count equal to capacity and no slot free, the
    // result is -1.
    for (int i = from; i < count; ++i)
        if (!table[i].m_bUsed) return i;
    return count < capacity ? count : -1;
}

// The caller has checked that facts.indices is not null, since the record index is read through
// it.
void Fill(EIntersectObject& entry, EObjectSlot* object, const CollisionObjectFacts& facts) {
    entry.m_bUsed = 1;
    entry.m_hObject = object;
    entry.m_vCentre = facts.centre;
    entry.m_fRadiusSq = facts.radiusSq;
    entry.m_fRadius = facts.radius;
    entry.m_vMin = facts.worldMin;
    entry.m_vMax = facts.worldMax;
    entry.m_uFlags = facts.flags;
    entry.m_uFlags2 = facts.flags2;
    entry.m_uRecord = facts.indices->m_uCollisionIndex;
}

// Whether the segment meets the record's world box, and where it enters it: the smallest parameter
// of its crossings of the box's faces, or 0 when it starts inside.
bool OrientedBoxKey(const DV& p0, const DV& p1, const ECollisionObject& record, float* key) {
    // Corners 4, 1 and 3 serve as corner 0's neighbours along the box's three axes. Each pair of
    // opposite faces is then a point on each face and an edge direction pointing away from the
    // other face.
    const DV* P = record.m_vWorldCorners;
    const DV onPlane[6] = {P[0], P[4], P[0], P[1], P[0], P[3]};
    const DV outward[6] = {P[0] - P[4], P[4] - P[0], P[0] - P[1], P[1] - P[0], P[0] - P[3], P[3] - P[0]};
    bool startOutside = false, endOutside = false;
    for (int i = 0; i < 6; ++i) {
        const bool s = pmath::Dot(outward[i], p0 - onPlane[i]) > 0;
        const bool e = pmath::Dot(outward[i], p1 - onPlane[i]) > 0;
        // Both ends lie beyond the same face, so the segment cannot reach the box.
        if (s && e) return false;
        startOutside |= s;
        endOutside |= e;
    }
    // Neither end lies beyond any face, so the whole segment is inside.
    if (!startOutside && !endOutside) {
        *key = 0;
        return true;
    }
    float crossings[12];
    int n = 0;
    for (int i = 0; i < 12; ++i) {
        const int* f = ECollisionObject::kWorldBoxTriangles[i];
        DV point;
        float t = 0;
        if (!SegmentTriangleHitN(&p0, &p1, &P[f[0]], &P[f[1]], &P[f[2]], record.m_vWorldBoxNormals[i], &point, &t))
            continue;
        crossings[n++] = t;
        // Two crossings more than kSameCrossing apart are an entry and an exit, and the smaller
        // one is the entry. Crossings at 0.30 and 0.70 give 0.30; crossings at 0.500 and 0.5005
        // count as one crossing through an edge, and the scan goes on.
        if (n == 2 && std::fabs(crossings[1] - crossings[0]) > kSameCrossing) {
            *key = std::min(crossings[0], crossings[1]);
            return true;
        }
    }
    if (n == 0) return false;
    const bool entersOnly = startOutside && !endOutside;
    *key = entersOnly || (startOutside && endOutside && n > 2) ? *std::min_element(crossings, crossings + n) : 0;
    return true;
}

// A local normal into world space through the inverse-transpose of the world matrix, which keeps
// it perpendicular to the surface under any scale.
DV NormalToWorld(const DV& n, const pmath::Matrix& inverse) {
    const auto& m = inverse.m;
    return {n.x * m[0][0] + n.y * m[0][1] + n.z * m[0][2], n.x * m[1][0] + n.y * m[1][1] + n.z * m[1][2],
            n.x * m[2][0] + n.y * m[2][1] + n.z * m[2][2]};
}

// The kind of body part a hit zone names: "g..." 1; "l" with "r" or "n" as sixth letter 2 or 4;
// "p" with "r" or "n" as seventh letter 3 or 5; anything else 0.
uint32_t HitKind(const char* zone) {
    // The length checks keep each index within the string: a six-letter name "l...r" gives 2, and
    // any five-letter name starting with "l" gives 0.
    const size_t length = std::strlen(zone);
    if (length > 0 && zone[0] == 'g') return 1;
    if (length > 5 && zone[0] == 'l') return zone[5] == 'r' ? 2 : zone[5] == 'n' ? 4 : 0;
    if (length > 6 && zone[0] == 'p') return zone[6] == 'r' ? 3 : zone[6] == 'n' ? 5 : 0;
    return 0;
}

// Whether a mesh object has an entry in the table that ordinary queries search, or in the one that
// see-through queries search.
bool BelongsIn(const CollisionObjectFacts& facts, bool seeThroughQueries) {
    // The same rules AddObject follows: a mesh with indices that is not never-hit, where ordinary
    // queries skip see-through objects and see-through queries skip solid ones.
    if (facts.kind != CollisionObjectFacts::MESH || !facts.indices || (facts.flags2 & EIntersectSegment::kFlag2NeverHit))
        return false;
    return seeThroughQueries ? !(facts.flags2 & EIntersectSegment::kFlag2Solid)
                             : !(facts.flags & EIntersectSegment::kFlagSeeThrough);
}

// No filter (the default, or none at all) tests every candidate.
bool Accepts(const SegmentQuery& query, EObjectSlot* object) {
    return !query.m_pFilter || query.m_pFilter == IntersectFilterAll || query.m_pFilter(object, query.m_pFilterArgument);
}

}  // namespace

// Registration.

EIntersectGrid* EIntersectSegment::GridOf(const EIntersectObject* table) {
    // Tables are told apart by address, so any other pointer, the skinned-mesh table included, has
    // no grid.
    if (table == m_IntersectObjects) return &m_IntersectGrid;
    if (table == m_CanSeeThruObjects) return &m_CanSeeThruGrid;
    return nullptr;
}

// Serves both a new entry and an in-place refresh; placing the entry again replaces its grid cells
// with those of its new box.
void EIntersectSegment::Store(EIntersectObject* table, int index, EObjectSlot* object,
                              const CollisionObjectFacts& facts) {
    Fill(table[index], object, facts);
    if (EIntersectGrid* grid = GridOf(table)) grid->Place(index, table[index].m_vMin, table[index].m_vMax);
}

// Resets the entry and unlinks it from the grid. When the freed slot was the last one, the count
// drops past every trailing free slot: with count 6 and slots 3 and 4 already free, freeing slot 5
// leaves count 3.
void EIntersectSegment::Free(EIntersectObject* table, int& count, int index) {
    table[index] = EIntersectObject{};
    if (EIntersectGrid* grid = GridOf(table)) grid->Remove(index);
    if (index + 1 == count)
        while (count > 0 && !table[count - 1].m_bUsed) --count;
}

void EIntersectSegment::Remove(EIntersectObject* table, int& count, uint32_t index, EObjectSlot* object) {
    // The index comes from the object's own indices. The ownership check turns a stale or reused
    // index into a no-op instead of freeing another object's entry.
    if (count > 0 && index < static_cast<uint32_t>(count) && table[index].m_bUsed && table[index].m_hObject == object)
        Free(table, count, static_cast<int>(index));
}

// Checks every slot, not only the stored index, so an object with more than one entry, or whose
// index has drifted, ends with no entry left.
void EIntersectSegment::RemoveEverywhere(EIntersectObject* table, int& count, EObjectSlot* object) {
    EIntersectGrid* grid = GridOf(table);
    for (int i = 0; i < count; ++i)
        if (table[i].m_bUsed && table[i].m_hObject == object) {
            table[i] = EIntersectObject{};
            if (grid) grid->Remove(i);
        }
    while (count > 0 && !table[count - 1].m_bUsed) --count;
}

void EIntersectSegment::Clear(EIntersectObject* table, int& count) {
    EIntersectGrid* grid = GridOf(table);
    // Each used entry is unlinked from the grid before the count is zeroed, so the grid keeps no
    // links to entries that are gone.
    for (int i = 0; i < count; ++i)
        if (table[i].m_bUsed) {
            table[i] = EIntersectObject{};
            if (grid) grid->Remove(i);
        }
    count = 0;
}

void EIntersectSegment::RebuildFromEngine() {
    // All three tables are emptied before the engine is walked, so objects refill free slots from
    // 0 upward in the engine's order. The lambda captures nothing and receives this through the
    // context pointer.
    Clear(m_IntersectObjects, m_Max_Intersect);
    Clear(m_CanSeeThruObjects, m_Max_CanSeeThru);
    Clear(m_SkinMeshes, m_Max_SkinMeshes);
    g_CollisionHooks.forEachObject(
        [](EObjectSlot* object, void* self) { static_cast<EIntersectSegment*>(self)->AddEngineObject(object); }, this);
}

int EIntersectSegment::CheckIntersectTable() {
    return CheckTable(m_IntersectObjects, m_Max_Intersect, false,
                      "ERROR: void EIntersectSegment::CheckIntersectTable(): POPRAWNEGO OBIEKTU Z SILNIKA NIE MA W "
                      "m_IntersectObjects");
}

int EIntersectSegment::CheckCanSeeThruTable() {
    return CheckTable(m_CanSeeThruObjects, m_Max_CanSeeThru, true,
                      "ERROR: void EIntersectSegment::CheckCanSeeThruTable(): POPRAWNEGO OBIEKTU Z SILNIKA NIE MA W "
                      "m_CanSeeThruObjects");
}

// The walk's state goes through the callback's context pointer. An object counts as present only
// when its own stored index points at a used entry holding it; an entry elsewhere in the table
// does not count.
int EIntersectSegment::CheckTable(const EIntersectObject* table, int count, bool seeThroughQueries,
                                  const char* message) {
    struct Check {
        const EIntersectObject* table;
        int count;
        bool seeThroughQueries;
        const char* message;
        int missing;
    } check{table, count, seeThroughQueries, message, 0};
    g_CollisionHooks.forEachObject(
        [](EObjectSlot* object, void* context) {
            Check& c = *static_cast<Check*>(context);
            const CollisionObjectFacts facts = g_CollisionHooks.objectFacts(object);
            if (!BelongsIn(facts, c.seeThroughQueries)) return;
            const uint32_t index =
                c.seeThroughQueries ? facts.indices->m_uCanSeeThruIndex : facts.indices->m_uIntersectIndex;
            if (index < static_cast<uint32_t>(c.count) && c.table[index].m_bUsed && c.table[index].m_hObject == object)
                return;
            ++c.missing;
            g_Console.Print(c.message);
            const EMesh* mesh = g_MeshHooks.objectMesh(object);
            g_Console.Print(mesh ? mesh->m_szFileName : "");
        },
        &check);
    return check.missing;
}

void EIntersectSegment::AddEngineObject(EObjectSlot* object) {
    if (!object) return;
    const CollisionObjectFacts facts = g_CollisionHooks.objectFacts(object);
    // Objects of any other kind get no entry.
    if (facts.kind == CollisionObjectFacts::MESH) AddObject(object);
    else if (facts.kind == CollisionObjectFacts::SKINMESH) AddSkinMesh(object);
}

void EIntersectSegment::AddObject(EObjectSlot* object) {
    if (!object) return;
    // Any entry the object already has is dropped first. This way adding it again never leaves two
    // entries, and a change of flags moves it between tables.
    RemoveEverywhere(m_IntersectObjects, m_Max_Intersect, object);
    RemoveEverywhere(m_CanSeeThruObjects, m_Max_CanSeeThru, object);
    const CollisionObjectFacts facts = g_CollisionHooks.objectFacts(object);
    if (facts.kind != CollisionObjectFacts::MESH || !facts.indices) return;
    const bool seeThrough = facts.flags & kFlagSeeThrough, solid = facts.flags2 & kFlag2Solid;
    // Never-hit objects, and see-through objects that are also solid, belong in neither table.
    if ((facts.flags2 & kFlag2NeverHit) || (seeThrough && solid)) return;
    const int intersect = FindFreeSlot(m_IntersectObjects, m_Max_Intersect, MAX_INTERSECT_SEGMENT_OBJECTS);
    const int canSeeThru = FindFreeSlot(m_CanSeeThruObjects, m_Max_CanSeeThru, MAX_INTERSECT_SEGMENT_OBJECTS);
    // Both slots are found before either is written, so when a needed table is full the object is
    // stored in neither, and its indices keep their old values.
    if (!seeThrough && intersect < 0)
        return g_Console.Print("ERROR: EIntersectSegment::AddObject() ---> m_Max_Intersect>=MAX_INTERSECT_SEGMENT_OBJECTS");
    if (!solid && canSeeThru < 0)
        return g_Console.Print("ERROR: EIntersectSegment::AddObject() ---> m_Max_CanSeeThru>=MAX_INTERSECT_SEGMENT_OBJECTS");
    // An object that is neither see-through nor solid is stored in both tables and both grids; its
    // two stored indices let later updates and removals find each entry directly.
    if (!seeThrough) {
        Store(m_IntersectObjects, intersect, object, facts);
        m_Max_Intersect = std::max(m_Max_Intersect, intersect + 1);
        facts.indices->m_uIntersectIndex = static_cast<uint32_t>(intersect);
    }
    if (!solid) {
        Store(m_CanSeeThruObjects, canSeeThru, object, facts);
        m_Max_CanSeeThru = std::max(m_Max_CanSeeThru, canSeeThru + 1);
        facts.indices->m_uCanSeeThruIndex = static_cast<uint32_t>(canSeeThru);
    }
}

void EIntersectSegment::AddSkinMesh(EObjectSlot* object) {
    if (!object) return;
    const CollisionObjectFacts facts = g_CollisionHooks.objectFacts(object);
    if (facts.kind != CollisionObjectFacts::SKINMESH || !facts.indices || (facts.flags2 & kFlag2NeverHit)) return;
    // Slot 0 is taken only while the table is empty. The table's room is checked before a slot is
    // taken, so that its count never runs past its end.
    const int slot =
        FindFreeSlot(m_SkinMeshes, m_Max_SkinMeshes, MAX_INTERSECT_SEGMENT_SKIN_MESHES, m_Max_SkinMeshes ? 1 : 0);
    if (slot < 0)
        return g_Console.Print(
            "ERROR: EIntersectSegment::AddSkinMesh() ---> m_Max_SkinMeshes>=MAX_INTERSECT_SEGMENT_SKIN_MESHES");
    Fill(m_SkinMeshes[slot], object, facts);
    m_Max_SkinMeshes = std::max(m_Max_SkinMeshes, slot + 1);
    // A skinned mesh's slot is kept in the same field that meshes use for their intersect index;
    // RemoveEngineObject tells the two apart by checking which table's entry holds the object.
    facts.indices->m_uIntersectIndex = static_cast<uint32_t>(slot);
}

void EIntersectSegment::UpdateEngineObject(EObjectSlot* object) {
    if (object) UpdateEngineObject(object, g_CollisionHooks.objectFacts(object));
}

void EIntersectSegment::UpdateEngineObject(EObjectSlot* object, const CollisionObjectFacts& facts) {
    if (!object) return;
    // A mesh goes through UpdateMesh. A skinned mesh is refilled in place only when its stored
    // slot still holds it; it is never added here, so an unregistered one stays out.
    if (facts.kind == CollisionObjectFacts::MESH) return UpdateMesh(object, facts);
    if (facts.kind != CollisionObjectFacts::SKINMESH || !facts.indices) return;
    const uint32_t index = facts.indices->m_uIntersectIndex;
    // The bound is the table's capacity; the used and owner checks keep a slot that is free or
    // held by another object from being overwritten.
    if (index < MAX_INTERSECT_SEGMENT_SKIN_MESHES && m_SkinMeshes[index].m_bUsed && m_SkinMeshes[index].m_hObject == object)
        Fill(m_SkinMeshes[index], object, facts);
}

bool EIntersectSegment::RefreshEntry(EIntersectObject* table, int count, uint32_t index, EObjectSlot* object,
                                     const CollisionObjectFacts& facts) {
    // Refuses when the stored index is past the count, points at a free slot, or points at another
    // object's entry; otherwise Store refreshes the entry and its grid cells.
    if (index >= static_cast<uint32_t>(count) || !table[index].m_bUsed || table[index].m_hObject != object) return false;
    Store(table, static_cast<int>(index), object, facts);
    return true;
}

void EIntersectSegment::UpdateObject(EObjectSlot* object) {
    if (object) UpdateMesh(object, g_CollisionHooks.objectFacts(object));
}

void EIntersectSegment::UpdateMesh(EObjectSlot* object, const CollisionObjectFacts& facts) {
    if (facts.kind != CollisionObjectFacts::MESH || !facts.indices) return;
    CollisionIndices& at = *facts.indices;
    const bool seeThrough = facts.flags & kFlagSeeThrough, solid = facts.flags2 & kFlag2Solid;
    // An object that now belongs in neither table loses both entries.
    if ((facts.flags2 & kFlag2NeverHit) || (seeThrough && solid)) {
        Remove(m_IntersectObjects, m_Max_Intersect, at.m_uIntersectIndex, object);
        Remove(m_CanSeeThruObjects, m_Max_CanSeeThru, at.m_uCanSeeThruIndex, object);
        return;
    }
    // An object that gained a flag leaves the table it no longer belongs in before its remaining
    // entries are refreshed.
    if (seeThrough) Remove(m_IntersectObjects, m_Max_Intersect, at.m_uIntersectIndex, object);
    if (solid) Remove(m_CanSeeThruObjects, m_Max_CanSeeThru, at.m_uCanSeeThruIndex, object);
    // The count and index are taken by reference. After AddEngineObject registers the object
    // again, the second try reads the count and index that AddObject has just written, not the
    // stale ones.
    auto refresh = [&](EIntersectObject* table, const int& count, const uint32_t& index) {
        if (RefreshEntry(table, count, index, object, facts)) return true;
        AddEngineObject(object);
        if (RefreshEntry(table, count, index, object, facts)) return true;
        g_Console.Print("ERROR: EIntersectSegment::UpdateObject() BLAD W TABLICY OBIEKTOW!");
        return false;
    };
    // A failed refresh of the intersect entry returns before the see-through entry is touched; a
    // re-add that succeeded has already written that entry as well.
    if (!seeThrough && !refresh(m_IntersectObjects, m_Max_Intersect, at.m_uIntersectIndex)) return;
    if (!solid) refresh(m_CanSeeThruObjects, m_Max_CanSeeThru, at.m_uCanSeeThruIndex);
}

void EIntersectSegment::RemoveEngineObject(EObjectSlot* object) {
    if (!object) return;
    const CollisionObjectFacts facts = g_CollisionHooks.objectFacts(object);
    if (!facts.indices) return;
    CollisionIndices& at = *facts.indices;
    // Each Remove checks ownership, so an index that points at another object's entry does
    // nothing.
    Remove(m_IntersectObjects, m_Max_Intersect, at.m_uIntersectIndex, object);
    Remove(m_CanSeeThruObjects, m_Max_CanSeeThru, at.m_uCanSeeThruIndex, object);
    // A skinned mesh keeps its slot in the intersect index. That slot must lie below the skinned
    // count and hold this object before it is freed, and both indices are then zeroed.
    if (at.m_uIntersectIndex < static_cast<uint32_t>(m_Max_SkinMeshes) &&
        m_SkinMeshes[at.m_uIntersectIndex].m_hObject == object) {
        Remove(m_SkinMeshes, m_Max_SkinMeshes, at.m_uIntersectIndex, object);
        at.m_uIntersectIndex = at.m_uCanSeeThruIndex = 0;
    }
}

// Queries.

bool EIntersectSegment::Intersect(const SegmentQuery* query, SegmentHit* hit) {
    // Without a query or a hit nothing is cleared; without endpoints the hit is cleared and false
    // is returned.
    if (!query || !hit) return false;
    hit->Clear();
    hit->m_SkinMeshHit.Clear();
    if (!query->m_pStart || !query->m_pEnd) return false;
    // The segment is kept in members so that ConsiderEntry, TestMesh and the skinned tests all
    // read one copy; m_fLength turns a face parameter into a distance.
    m_vStart = *query->m_pStart;
    m_vEnd = *query->m_pEnd;
    m_vDirection = m_vEnd - m_vStart;
    m_fLength = pmath::Length(m_vDirection);
    hit->m_vStart = m_vStart;
    hit->m_vEnd = m_vEnd;
    m_vSegmentMin = LowerCorner(m_vStart, m_vEnd);
    m_vSegmentMax = UpperCorner(m_vStart, m_vEnd);

    // The marker table has nothing to fill it: a query of markers alone finds nothing.
    m_iCandidates = 0;
    if (!query->m_bMarkers) {
        // A see-through query searches only the can-see-through table, and an ordinary query only
        // the intersect table.
        if (query->m_bCanSeeThru) SelectCandidates(m_CanSeeThruObjects, m_Max_CanSeeThru, m_CanSeeThruGrid, *query);
        else SelectCandidates(m_IntersectObjects, m_Max_Intersect, m_IntersectGrid, *query);
    }
    TestCandidates(hit);
    if (hit->m_bHit) hit->m_bSkinMesh = 0;

    if (!query->m_bMarkers) {
        FollowSkinMeshPoses();
        SkinMeshHit& skin = hit->m_SkinMeshHit;
        TestSkinMeshes(*query, &skin);
        // The mesh hit is kept when it is no farther than the skinned hit, and the skinned hit is
        // then marked as not hit. Otherwise the skinned hit replaces the mesh hit and the call
        // returns at once, skipping the normal and record checks below.
        if (skin.m_bHit && hit->m_bHit && hit->m_fDistance <= skin.m_fDistance) {
            skin.m_bHit = 0;
        } else if (skin.m_bHit) {
            hit->m_bHit = 1;
            hit->m_fDistance = skin.m_fDistance;
            hit->m_vPoint = skin.m_vPoint;
            hit->m_vNormal = skin.m_vNormal;
            hit->m_pObject = skin.m_pObject;
            CopyBounded(hit->m_szNodeName, skin.m_szNodeName);
            hit->m_bSkinMesh = 1;
            hit->m_uTextureId = 0;
            hit->m_uHitKind = HitKind(skin.m_szHitZoneName);
            return true;
        }
    }

    if (!hit->m_bHit) return false;
    // A mesh normal that normalizes to zero is replaced by straight up.
    hit->m_vNormal = pmath::Normalize(hit->m_vNormal);
    if (hit->m_vNormal == DV{}) hit->m_vNormal = {0, 1, 0};
    // The hit mesh's record must have subsets; without them the call returns false, though the
    // hit's fields stay filled.
    const ECollisionObject* record = g_CollisionMgr.GetRecord(m_uHitRecord);
    if (!record || !record->m_bHasSubsets) {
        g_Console.Print(" *** Fizyka *** EMeshMgr::strmesh nie posiada tablicy subsetow!");
        return false;
    }
    return true;
}

// The entries the grid gathers are walked in the table's order, as a walk over the whole table
// would meet them: at equal distance the later candidate is reported.
void EIntersectSegment::SelectCandidates(const EIntersectObject* table, int count, EIntersectGrid& grid,
                                         const SegmentQuery& query) {
    // Computed once and shared by every entry's closest-point test.
    const float lengthSq = pmath::Dot(m_vDirection, m_vDirection);
    const int32_t* nearby = nullptr;
    int nearbyCount = 0;
    // Gather fails when the segment's box covers more cells than the grid allows, and the whole
    // table is then walked instead.
    if (grid.Gather(m_vSegmentMin, m_vSegmentMax, &nearby, &nearbyCount)) {
        for (int n = 0; n < nearbyCount; ++n)
            if (nearby[n] < count) ConsiderEntry(table[nearby[n]], lengthSq, query);
        return;
    }
    for (int i = 0; i < count; ++i) ConsiderEntry(table[i], lengthSq, query);
}

void EIntersectSegment::ConsiderEntry(const EIntersectObject& entry, float lengthSq, const SegmentQuery& query) {
    if (!entry.m_bUsed) return;
    // t is the segment parameter nearest the entry's centre, clamped to the ends. For a segment
    // from (0,0,0) to (10,0,0) and a centre at (4,3,0), t is 0.4 and the closest point is (4,0,0),
    // so the entry passes only if its squared radius is at least 9. A zero-length segment uses its
    // start.
    const float t = lengthSq == 0 ? 0 : pmath::Dot(m_vDirection, entry.m_vCentre - m_vStart) / lengthSq;
    const DV closest = t <= 0 ? m_vStart : t >= 1 ? m_vEnd : m_vStart + m_vDirection * t;
    const DV apart = entry.m_vCentre - closest;
    if (pmath::Dot(apart, apart) > entry.m_fRadiusSq) return;
    // The cheaper tests run first: box overlap, then the exact segment-box test, then the query's
    // filter.
    if (!BoxesMeet(m_vSegmentMin, m_vSegmentMax, entry.m_vMin, entry.m_vMax)) return;
    if (!SegmentAABBIntersect(&m_vStart, &m_vEnd, &entry.m_vMin, &entry.m_vMax)) return;
    if (!Accepts(query, entry.m_hObject)) return;
    // An object without a record has no faces to hit.
    const ECollisionObject* record = g_CollisionMgr.GetRecord(entry.m_uRecord);
    // The record must still belong to this object, so a record index left over from another object
    // is not tested.
    if (!record || record->m_hOwner != entry.m_hObject) return;
    float key = 0;
    if (!OrientedBoxKey(m_vStart, m_vEnd, *record, &key)) return;
    // Each entry adds at most one candidate, and a table holds no more entries than m_Candidates
    // has room for.
    m_Candidates[m_iCandidates++] = {key, entry.m_hObject, entry.m_uRecord, 0};
}

void EIntersectSegment::TestCandidates(SegmentHit* hit) {
    // Picks the smallest untested key one step at a time, so candidates past the cut-off are never
    // ordered. Among equal keys, the one earlier in the table is picked first.
    for (int n = 0; n < m_iCandidates; ++n) {
        EIntersectCandidate* next = nullptr;
        for (int i = 0; i < m_iCandidates; ++i)
            if (!m_Candidates[i].m_bTested && (!next || m_Candidates[i].m_fKey < next->m_fKey)) next = &m_Candidates[i];
        // No candidate entered later than the held hit can be nearer.
        if (hit->m_bHit && next->m_fKey > hit->m_fDistance / m_fLength) break;
        next->m_bTested = 1;
        TestMesh(*next, hit);
    }
}

void EIntersectSegment::TestMesh(const EIntersectCandidate& candidate, SegmentHit* hit) {
    const ECollisionObject* record = g_CollisionMgr.GetRecord(candidate.m_uRecord);
    if (!record || !record->m_bInvertible) return;
    // The segment is carried into the record's local space. An affine map keeps parameters along a
    // segment, so face.t times the world length is the world distance.
    const DV localStart = pmath::TransformPoint(m_vStart, record->m_InverseWorld);
    const DV localEnd = pmath::TransformPoint(m_vEnd, record->m_InverseWorld);
    LocalFaceHit face;
    if (!record->IntersectLocal(localStart, localEnd, &face)) return;
    const float distance = m_fLength * face.t;
    // At equal distance the object tested later is reported.
    if (hit->m_bHit && hit->m_fDistance < distance) return;
    hit->m_bHit = 1;
    hit->m_vPoint = pmath::TransformPoint(face.point, record->m_World);
    hit->m_fDistance = distance;
    // Left unnormalized here; Intersect normalizes the normal of the reported hit once.
    hit->m_vNormal = NormalToWorld(face.normal, record->m_InverseWorld);
    hit->m_pObject = candidate.m_hObject;
    hit->m_uFace = face.face;
    hit->m_uTextureId = face.box->m_uTextureId;
    // Kept so that Intersect can look up the hit's record after all candidates are tested.
    m_uHitRecord = candidate.m_uRecord;
}

// Characters animate whether drawn or not: their elements catch up with the pose before they are
// tested (each at most once per evaluated pose), and their table entries with them.
void EIntersectSegment::FollowSkinMeshPoses() {
    // The global count of evaluated poses acts as a stamp: while it stays the same, any number of
    // queries make the skinned meshes catch up only once.
    if (m_uPosesFollowed == ESkinMesh::s_uPosesEvaluated) return;
    m_uPosesFollowed = ESkinMesh::s_uPosesEvaluated;
    for (int i = 0; i < m_Max_SkinMeshes; ++i)
        if (m_SkinMeshes[i].m_bUsed)
            if (ESkinMesh* skin = g_MeshHooks.objectSkinMesh(m_SkinMeshes[i].m_hObject)) skin->FollowPose();
}

void EIntersectSegment::TestSkinMeshes(const SegmentQuery& query, SkinMeshHit* hit) const {
    for (int i = 0; i < m_Max_SkinMeshes; ++i) {
        const EIntersectObject& entry = m_SkinMeshes[i];
        // Skinned entries are tested in slot order through a chain like the meshes' own. It checks
        // box overlap, then the query's table rule (solid skipped by see-through queries,
        // see-through skipped by ordinary ones), never-hit, sphere, exact box and filter.
        if (!entry.m_bUsed || !BoxesMeet(m_vSegmentMin, m_vSegmentMax, entry.m_vMin, entry.m_vMax)) continue;
        if (query.m_bCanSeeThru ? (entry.m_uFlags2 & kFlag2Solid) : (entry.m_uFlags & kFlagSeeThrough)) continue;
        if (entry.m_uFlags2 & kFlag2NeverHit) continue;
        if (!SegmentSphereIntersect(&m_vStart, &m_vEnd, &entry.m_vCentre, entry.m_fRadius)) continue;
        if (!SegmentAABBIntersect(&m_vStart, &m_vEnd, &entry.m_vMin, &entry.m_vMax)) continue;
        if (!Accepts(query, entry.m_hObject)) continue;
        // Far skinned meshes are hit by their bounding sphere alone, at their centre; nearer ones
        // by their collision elements.
        const float distance = pmath::Length(entry.m_vCentre - m_vStart);
        if (query.m_bCoarse && distance > query.m_fCoarseDistance) {
            // A coarse hit replaces the held one only when strictly nearer, and its normal points
            // back along the segment.
            if (hit->m_bHit && distance >= hit->m_fDistance) continue;
            hit->m_bHit = 1;
            hit->m_pObject = entry.m_hObject;
            hit->m_vPoint = entry.m_vCentre;
            hit->m_vNormal = pmath::Normalize(-m_vDirection);
            CopyBounded(hit->m_szNodeName, "Bip01");
            hit->m_fDistance = distance;
            CopyBounded(hit->m_szHitZoneName, "tulow");
            continue;
        }
        // A nearer skinned mesh passes the shared hit to its collision elements' segment test.
        if (const ESkinMesh* skin = g_MeshHooks.objectSkinMesh(entry.m_hObject))
            skin->m_Collisions.TestSegment(SkinMeshSegment::Between(m_vStart, m_vEnd), *hit);
    }
}
