/*
 * Keeps collision records, finders and the touch table that links them, all in fixed tables that
 * hand out slots and report on the console when full. Records are built from the geometry the
 * hooks give, and a move only marks a bit; GetRecord and GetObjectRecord call FollowOwner before
 * handing a record out. Each touch entry sits on two doubly linked lists, its finder's and its
 * object's, so that either side can be updated alone. Questions narrow step by step: touch list,
 * world boxes, projector polyhedron, record boxes, face bounds, then triangles.
 */
#include "collision/ECollisionMgr.h"

#include <cstddef>

#include "core/EConsole.h"

// Set when the program is loaded, as g_Engine is.
constinit ECollisionMgr g_CollisionMgr;

namespace {

// A full table refuses the request after its message: handing out a slot still in use would
// give two owners one slot and tangle the touch lists.
template <class Slot, size_t N>
int32_t TakeSlot(Slot (&table)[N], int& count, const char* fullMessage) {
    // Reuses the lowest free slot below count before growing: with slots 0 to 2 in use and slot 1
    // freed, the next take returns 1 and count stays 3.
    for (int i = 0; i < count; ++i)
        if (!table[i].m_bUsed) {
            table[i].m_bUsed = 1;
            return i;
        }
    if (count >= static_cast<int>(N)) {
        g_Console.Print(fullMessage);
        return -1;
    }
    table[count].m_bUsed = 1;
    return count++;
}

template <class Slot, size_t N>
void ReleaseSlot(Slot (&table)[N], int& count, int32_t slot) {
    // Resetting to Slot{} clears m_bUsed and every link, so a slot taken later starts as an
    // unlinked head.
    table[slot] = Slot{};
    // Count shrinks only when the last slot is freed, and then past every free slot below it:
    // count 5, slot 3 already free, freeing 4 leaves count 3.
    if (slot + 1 == count)
        while (count > 0 && !table[count - 1].m_bUsed) --count;
}

// A negative amount shrinks the corner, which is how ComputeTouches widens a box by the margin on
// both sides.
DV Grown(const DV& v, float by) { return {v.x + by, v.y + by, v.z + by}; }

// Bounds may touch. A comparison with a value that is not a number fails, so such a box counts as
// not contained.
bool Contains(const DV& outerMin, const DV& outerMax, const DV& min, const DV& max) {
    return outerMin.x <= min.x && outerMin.y <= min.y && outerMin.z <= min.z && outerMax.x >= max.x &&
           outerMax.y >= max.y && outerMax.z >= max.z;
}

}  // namespace

// Records.

void ECollisionMgr::AddObject(EObjectSlot* object) {
    if (!object) return;
    const CollisionObjectFacts facts = g_CollisionHooks.objectFacts(object);
    if (facts.kind != CollisionObjectFacts::MESH || !facts.indices) return;
    // One buffer serves every call and is reset first, so nothing from a previous object's
    // geometry carries over.
    static CollisionGeometry geometry;
    geometry = CollisionGeometry{};
    // The old record is released only after the new geometry is in hand, so a failed request
    // leaves any earlier record as it was.
    if (!g_CollisionHooks.objectGeometry(object, &geometry) || !geometry.faceCount || !geometry.vertexCount) return;
    // A second registration replaces the first record rather than leaving it behind.
    if (ECollisionObject* old = RecordOf(object, facts)) old->Release();
    // The scan starts at 1 because index 0 in an object means it has no record.
    uint32_t index = 1;
    while (index < MAX_OBJECTS_IN_COLLISION_MGR && m_Objects[index].m_bUsed) ++index;
    if (index == MAX_OBJECTS_IN_COLLISION_MGR) {
        g_Console.Print(" ");
        g_Console.Print("ERROR in CollisionMgr: MAX_OBJECTS_IN_COLLISION_MGR exceeded!");
        g_Console.Print(" ");
        return;
    }
    if (!m_Objects[index].Build(object, geometry)) return;
    facts.indices->m_uCollisionIndex = index;
    // Runs only after the index is written: it puts the object on the finders' touch lists and
    // sets its moved bit, so the new record takes its placement when it is first read.
    UpdateObject(object);
}

void ECollisionMgr::RemoveObject(EObjectSlot* object) {
    if (!object) return;
    const CollisionObjectFacts facts = g_CollisionHooks.objectFacts(object);
    if (!facts.indices) return;
    while (facts.indices->m_iFirstTouch >= 0) FreeTouch(facts.indices->m_iFirstTouch);
    if (ECollisionObject* record = RecordOf(object, facts)) {
        // Clears the moved bit, so a record built later at this index does not start out marked as
        // moved.
        TakeOwnerMove(record);
        record->Release();
    }
}

void ECollisionMgr::UpdateObject(EObjectSlot* object) {
    if (object) UpdateObject(object, g_CollisionHooks.objectFacts(object));
}

void ECollisionMgr::UpdateObject(EObjectSlot* object, const CollisionObjectFacts& facts) {
    if (!object || facts.kind == CollisionObjectFacts::NONE || !facts.indices) return;
    // AddTouch skips a pair already linked, so an object that stays in range keeps its one entry.
    for (ECollisionFinder* f = m_pFirstFinder; f; f = f->m_pNext) {
        if (BoxesMeet(facts.worldMin, facts.worldMax, f->m_vTouchMin, f->m_vTouchMax)) AddTouch(f, object, facts.indices);
        else RemoveTouch(f, facts.indices);
    }
    // An object without a record has index 0 and sets bit 0, which belongs to no record ever
    // handed out.
    const uint32_t index = facts.indices->m_uCollisionIndex;
    if (facts.kind == CollisionObjectFacts::MESH && index < MAX_OBJECTS_IN_COLLISION_MGR)
        m_uOwnerMoved[index / 64] |= uint64_t{1} << (index % 64);
}

bool ECollisionMgr::TakeOwnerMove(const ECollisionObject* record) {
    if (record < m_Objects || record >= m_Objects + MAX_OBJECTS_IN_COLLISION_MGR) return false;
    const auto index = static_cast<size_t>(record - m_Objects);
    // Record 130, for example, is bit 2 of word 2.
    uint64_t& word = m_uOwnerMoved[index / 64];
    const uint64_t bit = uint64_t{1} << (index % 64);
    if (!(word & bit)) return false;
    word &= ~bit;
    return true;
}

const ECollisionObject* ECollisionMgr::GetRecord(uint32_t index) {
    ECollisionObject* record = UsedRecord(index);
    if (record) record->FollowOwner();
    return record;
}

ECollisionObject* ECollisionMgr::UsedRecord(uint32_t index) {
    return index > 0 && index < MAX_OBJECTS_IN_COLLISION_MGR && m_Objects[index].m_bUsed ? &m_Objects[index]
                                                                                          : nullptr;
}

// The owner check makes an index left behind after its slot went to another object yield null.
ECollisionObject* ECollisionMgr::RecordOf(EObjectSlot* object, const CollisionObjectFacts& facts) {
    if (!facts.indices) return nullptr;
    ECollisionObject* record = UsedRecord(facts.indices->m_uCollisionIndex);
    return record && record->m_hOwner == object ? record : nullptr;
}

ECollisionObject* ECollisionMgr::GetObjectRecord(EObjectSlot* object) {
    ECollisionObject* record = object ? RecordOf(object, g_CollisionHooks.objectFacts(object)) : nullptr;
    if (record) record->FollowOwner();
    return record;
}

// Finders.

ECollisionFinder* ECollisionMgr::TakeFinder(uint32_t type) {
    const int32_t slot = TakeSlot(m_Finders, m_iFinderCount, "CRITICAL ERROR in ECollisionMgr:: Finder Table Size Exceeded!");
    if (slot < 0) return nullptr;
    ECollisionFinder* finder = &m_Finders[slot];
    finder->m_uType = type;
    // New finders go at the head, so taking one costs nothing beyond the slot search.
    finder->m_pNext = m_pFirstFinder;
    m_pFirstFinder = finder;
    return finder;
}

ECollisionFinder* ECollisionMgr::AddSphereFinder(const DV* position, float radius) {
    if (!position) return nullptr;
    ECollisionFinder* finder = TakeFinder(ECollisionFinder::SPHERE);
    if (!finder) return nullptr;
    // The finder's world box has to be set before ComputeTouches, which grows its touch box from
    // it.
    finder->SetSphere(*position, radius);
    ComputeTouches(finder);
    return finder;
}

void ECollisionMgr::UpdateSphereFinder(ECollisionFinder* finder, const DV* position, float radius) {
    // A finder of another kind is left alone.
    if (!finder || !position || finder->m_uType != ECollisionFinder::SPHERE) return;
    finder->SetSphere(*position, radius);
    ComputeTouches(finder);
}

ECollisionFinder* ECollisionMgr::AddProjectorFinder(const DV* position, const EOrientation* orientation,
                                                    float farDistance, float angle) {
    if (!position || !orientation) return nullptr;
    ECollisionFinder* finder = TakeFinder(ECollisionFinder::PROJECTOR);
    if (!finder) return nullptr;
    finder->SetProjector(*position, *orientation, farDistance, angle);
    ComputeTouches(finder);
    return finder;
}

void ECollisionMgr::UpdateProjectorFinder(ECollisionFinder* finder, const DV* position,
                                          const EOrientation* orientation, float farDistance, float angle) {
    if (!finder || !position || !orientation || finder->m_uType != ECollisionFinder::PROJECTOR) return;
    finder->SetProjector(*position, *orientation, farDistance, angle);
    ComputeTouches(finder);
}

ECollisionFinder* ECollisionMgr::AddBoxFinder(const DV* min, const DV* max) {
    if (!min || !max) return nullptr;
    ECollisionFinder* finder = TakeFinder(ECollisionFinder::BOX);
    if (!finder) return nullptr;
    finder->SetBox(*min, *max);
    ComputeTouches(finder);
    return finder;
}

void ECollisionMgr::UpdateBoxFinder(ECollisionFinder* finder, const DV* min, const DV* max) {
    if (!finder || !min || !max || finder->m_uType != ECollisionFinder::BOX) return;
    finder->SetBox(*min, *max);
    ComputeTouches(finder);
}

void ECollisionMgr::RemoveFinder(ECollisionFinder* finder) {
    // The m_bUsed check makes a second removal of the same finder do nothing.
    if (!finder || !finder->m_bUsed) return;
    for (ECollisionFinder** link = &m_pFirstFinder; *link; link = &(*link)->m_pNext)
        if (*link == finder) {
            *link = finder->m_pNext;
            break;
        }
    ReleaseTouches(finder);
    ReleaseSlot(m_Finders, m_iFinderCount, static_cast<int32_t>(finder - m_Finders));
}

// Touch lists.

void ECollisionMgr::ComputeTouches(ECollisionFinder* finder) {
    // While the touch box still holds the world box, the list is kept. With the margin of 65, a
    // box at x 0..10 gets touches over -65..75; moving to 50..60 keeps the list, while moving to
    // 70..80 rebuilds it.
    if (Contains(finder->m_vTouchMin, finder->m_vTouchMax, finder->m_vWorldMin, finder->m_vWorldMax)) return;
    ReleaseTouches(finder);
    finder->m_vTouchMin = Grown(finder->m_vWorldMin, -kTouchMargin);
    finder->m_vTouchMax = Grown(finder->m_vWorldMax, kTouchMargin);
    // The hook takes a plain function pointer, so the captureless lambda gets the manager and
    // finder through the context pointer.
    struct Walk {
        ECollisionMgr* mgr;
        ECollisionFinder* finder;
    } walk{this, finder};
    g_CollisionHooks.forEachObject(
        [](EObjectSlot* object, void* context) {
            const Walk& w = *static_cast<Walk*>(context);
            const CollisionObjectFacts facts = g_CollisionHooks.objectFacts(object);
            // Skinned meshes join touch lists too, though they have no record.
            if (facts.kind == CollisionObjectFacts::NONE || !facts.indices) return;
            if (BoxesMeet(facts.worldMin, facts.worldMax, w.finder->m_vTouchMin, w.finder->m_vTouchMax))
                w.mgr->AddTouch(w.finder, object, facts.indices);
        },
        &walk);
}

bool ECollisionMgr::IsTouching(const ECollisionFinder* finder, const CollisionIndices* indices) const {
    // Walks the object's own list, which holds one entry for each finder touching it.
    for (int32_t e = indices->m_iFirstTouch; e >= 0; e = m_tTouchTable[e].m_iNextOfObject)
        if (m_tTouchTable[e].m_pFinder == finder) return true;
    return false;
}

void ECollisionMgr::AddTouch(ECollisionFinder* finder, EObjectSlot* object, CollisionIndices* indices) {
    if (IsTouching(finder, indices)) return;
    const int32_t e = TakeSlot(m_tTouchTable, m_iMaxTouch, "CRITICAL ERROR in ECollisionMgr:: Touch Table Size Exceeded!");
    if (e < 0) return;
    ECollisionTouch& touch = m_tTouchTable[e];
    touch.m_hObject = object;
    touch.m_pIndices = indices;
    touch.m_pFinder = finder;
    // The entry becomes the head of both lists; its previous links stay -1 from the reset slot,
    // and that marks it as a head.
    touch.m_iNext = finder->m_iFirstTouch;
    if (touch.m_iNext >= 0) m_tTouchTable[touch.m_iNext].m_iPrev = e;
    finder->m_iFirstTouch = e;
    touch.m_iNextOfObject = indices->m_iFirstTouch;
    if (touch.m_iNextOfObject >= 0) m_tTouchTable[touch.m_iNextOfObject].m_iPrevOfObject = e;
    indices->m_iFirstTouch = e;
}

void ECollisionMgr::RemoveTouch(const ECollisionFinder* finder, CollisionIndices* indices) {
    for (int32_t e = indices->m_iFirstTouch; e >= 0; e = m_tTouchTable[e].m_iNextOfObject)
        if (m_tTouchTable[e].m_pFinder == finder) return FreeTouch(e);
}

void ECollisionMgr::FreeTouch(int32_t e) {
    ECollisionTouch& touch = m_tTouchTable[e];
    // A head entry has no previous entry, so the head pointer of its finder or object moves on
    // instead.
    if (touch.m_iPrev >= 0) m_tTouchTable[touch.m_iPrev].m_iNext = touch.m_iNext;
    else touch.m_pFinder->m_iFirstTouch = touch.m_iNext;
    if (touch.m_iNext >= 0) m_tTouchTable[touch.m_iNext].m_iPrev = touch.m_iPrev;
    if (touch.m_iPrevOfObject >= 0) m_tTouchTable[touch.m_iPrevOfObject].m_iNextOfObject = touch.m_iNextOfObject;
    else touch.m_pIndices->m_iFirstTouch = touch.m_iNextOfObject;
    if (touch.m_iNextOfObject >= 0) m_tTouchTable[touch.m_iNextOfObject].m_iPrevOfObject = touch.m_iPrevOfObject;
    ReleaseSlot(m_tTouchTable, m_iMaxTouch, e);
}

void ECollisionMgr::ReleaseTouches(ECollisionFinder* finder) {
    while (finder->m_iFirstTouch >= 0) FreeTouch(finder->m_iFirstTouch);
}

// Questions.

bool ECollisionMgr::IsObjectInFinder(const ECollisionFinder* finder, EObjectSlot* object, int level) {
    if (!finder || !object) return false;
    const CollisionObjectFacts facts = g_CollisionHooks.objectFacts(object);
    // An object missing from the touch list fails without any geometry test: the touch box holds
    // the world box, so any object that may meet it is on the list.
    if (facts.kind == CollisionObjectFacts::NONE || !facts.indices || !IsTouching(finder, facts.indices)) return false;
    if (finder->m_uType == ECollisionFinder::BOX) return false;
    if (!BoxesMeet(facts.worldMin, facts.worldMax, finder->m_vWorldMin, finder->m_vWorldMax)) return false;
    if (finder->m_uType == ECollisionFinder::PROJECTOR && !finder->PolyhedronMeetsBox(facts.worldMin, facts.worldMax))
        return false;
    // Level 0 and skinned meshes are answered by the world boxes alone.
    if (level == 0 || facts.kind != CollisionObjectFacts::MESH) return true;
    ECollisionObject* record = RecordOf(object, facts);
    return record && PreciseTest(finder, record, level);
}

bool ECollisionMgr::PreciseTest(const ECollisionFinder* finder, ECollisionObject* record, int level) {
    // Brings the record's world vertices, face bounds and normals up to date before they are read.
    record->UpdateWorldFaces();
    const bool sphere = finder->m_uType == ECollisionFinder::SPHERE;
    for (const ECollisionBox& box : record->pBoxes) {
        if (!BoxesMeet(box.m_vWorldMin, box.m_vWorldMax, finder->m_vWorldMin, finder->m_vWorldMax)) continue;
        // A sphere is tested against boxes only by the world boxes; projectors also test their
        // polyhedron.
        if (!sphere && !finder->PolyhedronMeetsBox(box.m_vWorldMin, box.m_vWorldMax)) continue;
        if (level == 1) return true;
        for (uint32_t f = box.m_uFirstFace; f < box.m_uFirstFace + box.m_uFaces; ++f) {
            if (!BoxesMeet(record->CM_vFacesAABB_Min[f], record->CM_vFacesAABB_Max[f], finder->m_vWorldMin,
                           finder->m_vWorldMax))
                continue;
            if (level == 2) return true;
            // Each face is three consecutive indices into the world vertices.
            const uint16_t* face = &record->CM_dwFaces[f * 3];
            const DV& a = record->CM_vVerticesWorld[face[0]];
            const DV& b = record->CM_vVerticesWorld[face[1]];
            const DV& c = record->CM_vVerticesWorld[face[2]];
            if (sphere ? finder->SphereMeetsTriangle(a, b, c) : finder->PolyhedronMeetsTriangle(a, b, c)) return true;
        }
    }
    return false;
}

bool ECollisionMgr::GetBoxFinderObjects(const ECollisionFinder* finder, CollisionTriangle* out, uint32_t* count,
                                        uint32_t capacity) {
    if (!finder || !out || !count) return false;
    *count = 0;
    // Once capacity is reached, both loops stop and further triangles are dropped; the call still
    // returns true.
    for (int32_t e = finder->m_iFirstTouch; e >= 0 && *count < capacity; e = m_tTouchTable[e].m_iNext) {
        EObjectSlot* object = m_tTouchTable[e].m_hObject;
        const CollisionObjectFacts facts = g_CollisionHooks.objectFacts(object);
        // Only objects carrying the gathered flag give triangles; the others stay on the list but
        // are skipped.
        if (!(facts.flags & kGatheredFlag)) continue;
        ECollisionObject* record = RecordOf(object, facts);
        // Places the record where its owner is before its world box is read.
        if (record) record->FollowOwner();
        if (!record || !BoxesMeet(record->m_vWorldMin, record->m_vWorldMax, finder->m_vWorldMin, finder->m_vWorldMax))
            continue;
        record->UpdateWorldFaces();
        for (const ECollisionBox& box : record->pBoxes) {
            if (!BoxesMeet(box.m_vWorldMin, box.m_vWorldMax, finder->m_vWorldMin, finder->m_vWorldMax)) continue;
            for (uint32_t f = box.m_uFirstFace; f < box.m_uFirstFace + box.m_uFaces && *count < capacity; ++f) {
                const DV& min = record->CM_vFacesAABB_Min[f];
                const DV& max = record->CM_vFacesAABB_Max[f];
                if (!BoxesMeet(min, max, finder->m_vWorldMin, finder->m_vWorldMax)) continue;
                CollisionTriangle& t = out[(*count)++];
                // Corners are copied out, so the triangles stay valid after later moves of the
                // record.
                for (int k = 0; k < 3; ++k) t.m_vCorners[k] = record->CM_vVerticesWorld[record->CM_dwFaces[f * 3 + k]];
                t.m_vMin = min;
                t.m_vMax = max;
                t.m_vNormal = record->CM_vFaceNormal[f];
                t.m_hObject = object;
            }
        }
    }
    return *count > 0;
}

bool ECollisionMgr::QueryBoxObjects(const DV* min, const DV* max, CollisionTriangle* out, uint32_t* count,
                                    uint32_t capacity) {
    // Each question builds a fresh touch list by walking every object through forEachObject, then
    // frees the finder whether or not anything was found.
    ECollisionFinder* finder = AddBoxFinder(min, max);
    if (!finder) return false;
    const bool found = GetBoxFinderObjects(finder, out, count, capacity);
    RemoveFinder(finder);
    return found;
}
