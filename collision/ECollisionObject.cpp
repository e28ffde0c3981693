/*
 * Turns mesh geometry into a collision record and answers segment queries against it. Build copies
 * the indices and vertex positions, then derives each face's local bounds and unit normal, then
 * groups faces into boxes, then builds the face grid over them; each step reads what the one
 * before it wrote. SetTransform places the object's world box and corners at once but only marks
 * the world faces stale. UpdateWorldFaces first takes any pending owner move through FollowOwner,
 * then recomputes the world data once per change. IntersectLocal tests a segment in local space,
 * through the grid when it can gather and box by box otherwise.
 */
#include "collision/ECollisionObject.h"

#include "collision/ECollisionMgr.h"

#include <algorithm>
#include <cstring>

#include "core/EDebug.h"
#include "core/IntersectionTests.h"

namespace {

// Every heap array of a record is registered under its own name while it exists.
constexpr const char* kArrayTags[] = {"CM_dwFaces",         "CM_vFacesDimMax",   "CM_vFacesDimMin",
                                      "CM_vFaceLocalNormal", "CM_vFacesAABB_Min", "CM_vFacesAABB_Max",
                                      "CM_vFaceNormal",      "CM_vVerticesLocal", "CM_vVerticesWorld",
                                      "pBoxes",              "m_FaceGrid"};


// A face's bounds and unit normal (b - a) x (c - a); a face without area has the zero normal.
void DescribeFace(const std::vector<DV>& vertices, const uint16_t* face, DV* min, DV* max, DV* normal) {
    // Indices must be below vertices.size(), which Build checks through IndicesInRange before any
    // face is described. For a, b, c = (0,0,0), (1,0,0), (0,1,0) the bounds are (0,0,0)..(1,1,0)
    // and the cross product is (0,0,1), already unit.
    const DV& a = vertices[face[0]];
    const DV& b = vertices[face[1]];
    const DV& c = vertices[face[2]];
    *min = LowerCorner(LowerCorner(a, b), c);
    *max = UpperCorner(UpperCorner(a, b), c);
    *normal = pmath::Normalize(pmath::Cross(b - a, c - a));
}

// Reads three floats at offset vertex * stride into the vertex data, so positions may be
// interleaved with other attributes: stride 32 puts vertex 5 at offset 160. memcpy makes no
// alignment demand on that address.
DV PositionOf(const CollisionGeometry& geometry, uint32_t vertex) {
    float p[3];
    std::memcpy(p, geometry.vertices + static_cast<size_t>(vertex) * geometry.stride, sizeof p);
    return {p[0], p[1], p[2]};
}

bool IndicesInRange(const CollisionGeometry& geometry) {
    const uint16_t* end = geometry.indices + static_cast<size_t>(geometry.faceCount) * 3;
    return std::all_of(geometry.indices, end, [&](uint16_t i) { return i < geometry.vertexCount; });
}

}  // namespace

DV LowerCorner(const DV& a, const DV& b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
DV UpperCorner(const DV& a, const DV& b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }

namespace {

// The bounds each corner takes as GetBoxCorners numbers the corners.
constexpr pmath::BoxCornerBounds kGetBoxCornersBounds = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                                         {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};

}  // namespace

void TransformBox(const DV& min, const DV& max, const pmath::Matrix& m, DV* corners, DV* outMin, DV* outMax) {
    if (pmath::IsAffine(m)) {
        pmath::TransformAffineBoxCorners(min, max, m, kGetBoxCornersBounds, corners);
    } else {
        GetBoxCorners(&min, &max, corners);
        for (int i = 0; i < 8; ++i) corners[i] = pmath::TransformPoint(corners[i], m);
    }
    *outMin = *outMax = corners[0];
    for (int i = 1; i < 8; ++i) {
        *outMin = LowerCorner(*outMin, corners[i]);
        *outMax = UpperCorner(*outMax, corners[i]);
    }
}

bool ECollisionObject::Build(EObjectSlot* owner, const CollisionGeometry& geometry) {
    // A rejected build returns before any field changes, so the record keeps its previous state
    // and no debug tags are added.
    if (geometry.faceCount == 0 || geometry.vertexCount == 0 || !geometry.vertices || !geometry.indices ||
        geometry.stride < 12 || !IndicesInRange(geometry))
        return false;
    // m_bUsed is set first so that Release, which returns early on an unused record, removes the
    // tags registered just below.
    m_bUsed = 1;
    m_hOwner = owner;
    m_uFaces = geometry.faceCount;
    m_uVertices = geometry.vertexCount;
    for (const char* tag : kArrayTags) g_Debug.AddAlloc(tag);
    CM_dwFaces.assign(geometry.indices, geometry.indices + static_cast<size_t>(m_uFaces) * 3);
    CM_vVerticesLocal.resize(m_uVertices);
    for (uint32_t v = 0; v < m_uVertices; ++v) CM_vVerticesLocal[v] = PositionOf(geometry, v);
    CM_vVerticesWorld = CM_vVerticesLocal;
    m_vLocalMin = geometry.localMin;
    m_vLocalMax = geometry.localMax;

    CM_vFacesDimMin.resize(m_uFaces);
    CM_vFacesDimMax.resize(m_uFaces);
    CM_vFaceLocalNormal.resize(m_uFaces);
    for (uint32_t f = 0; f < m_uFaces; ++f)
        DescribeFace(CM_vVerticesLocal, &CM_dwFaces[f * 3], &CM_vFacesDimMin[f], &CM_vFacesDimMax[f],
                     &CM_vFaceLocalNormal[f]);
    CM_vFacesAABB_Min = CM_vFacesDimMin;
    CM_vFacesAABB_Max = CM_vFacesDimMax;
    CM_vFaceNormal = CM_vFaceLocalNormal;
    // BuildBoxes must follow the face bounds, since AddBox unions them. The grid must follow the
    // boxes, since it is built from pBoxes.
    BuildBoxes(geometry);
    m_FaceGrid.Build(pBoxes, CM_vFacesDimMin, CM_vFacesDimMax);
    m_bWorldFacesCurrent = 0;
    return true;
}

// With a subset, the box is the union of its faces' local bounds, and firstFace must be a real
// face; BuildBoxes only adds non-empty ranges. Without one, the box takes the object's declared
// bounds and keeps zero attribute, texture and no-intersect values. World bounds start equal to
// local ones until UpdateWorldFaces transforms them.
void ECollisionObject::AddBox(uint32_t firstFace, uint32_t faces, const CollisionSubset* subset) {
    ECollisionBox box;
    box.m_uFirstFace = firstFace;
    box.m_uFaces = faces;
    if (subset) {
        box.m_bNoIntersect = subset->noIntersect;
        box.m_uAttribId = subset->attribId;
        box.m_uTextureId = subset->textureId;
        box.m_vLocalMin = CM_vFacesDimMin[firstFace];
        box.m_vLocalMax = CM_vFacesDimMax[firstFace];
        for (uint32_t f = firstFace + 1; f < firstFace + faces; ++f) {
            box.m_vLocalMin = LowerCorner(box.m_vLocalMin, CM_vFacesDimMin[f]);
            box.m_vLocalMax = UpperCorner(box.m_vLocalMax, CM_vFacesDimMax[f]);
        }
    } else {
        box.m_vLocalMin = m_vLocalMin;
        box.m_vLocalMax = m_vLocalMax;
    }
    box.m_vWorldMin = box.m_vLocalMin;
    box.m_vWorldMax = box.m_vLocalMax;
    pBoxes.push_back(box);
}

void ECollisionObject::BuildBoxes(const CollisionGeometry& geometry) {
    pBoxes.clear();
    m_bHasSubsets = geometry.hasSubsetTable;
    if (!geometry.hasSubsetTable) {
        AddBox(0, m_uFaces, nullptr);
    } else {
        for (uint32_t s = 0; s < std::min(geometry.subsetCount, CollisionGeometry::kMaxSubsets); ++s) {
            const CollisionSubset& subset = geometry.subsets[s];
            // A range that runs past the faces (a damaged table) keeps only the faces that exist.
            if (subset.faceStart >= m_uFaces) continue;
            // Clamped to the faces that exist. With 250 faces, a subset at 200 with 80 faces ends
            // at 200 + min(80, 50) = 250, giving one box of 50 faces. A subset of 230 faces from 0
            // gives boxes 0-99, 100-199 and 200-229, and faceCount 0 gives none.
            const uint32_t end = subset.faceStart + std::min(subset.faceCount, m_uFaces - subset.faceStart);
            for (uint32_t first = subset.faceStart; first < end; first += kFacesPerBox)
                AddBox(first, std::min(kFacesPerBox, end - first), &subset);
        }
    }
    m_uBoxes = static_cast<uint32_t>(pBoxes.size());
}

void ECollisionObject::Release() {
    // Only a built record has tags to remove, so a second Release does nothing. The assignment
    // returns every field to its default: the vectors empty, m_bUsed 0 and both matrices identity.
    if (!m_bUsed) return;
    for (const char* tag : kArrayTags) g_Debug.RemoveAlloc(tag);
    *this = ECollisionObject{};
}

void ECollisionObject::SetTransform(const pmath::Matrix& world, const pmath::Matrix* inverse) {
    m_World = world;
    // Without an inverse, m_bInvertible drops to 0 while m_InverseWorld keeps its previous value,
    // so readers must check the flag first.
    m_bInvertible = inverse ? 1 : 0;
    if (inverse) m_InverseWorld = *inverse;
    TransformBox(m_vLocalMin, m_vLocalMax, world, m_vWorldCorners, &m_vWorldMin, &m_vWorldMax);
    for (int i = 0; i < 12; ++i) {
        const int* t = kWorldBoxTriangles[i];
        m_vWorldBoxNormals[i] = TriangleCrossNormal(m_vWorldCorners[t[0]], m_vWorldCorners[t[1]], m_vWorldCorners[t[2]]);
    }
    m_bWorldFacesCurrent = 0;
}

void ECollisionObject::FollowOwner() {
    // Does nothing unless the collision manager hands over a pending move for this record. Only a
    // MESH owner's placement is applied; other kinds leave the transform as it was.
    if (!g_CollisionMgr.TakeOwnerMove(this)) return;
    const CollisionObjectFacts facts = g_CollisionHooks.objectFacts(m_hOwner);
    if (facts.kind == CollisionObjectFacts::MESH)
        SetTransform(facts.world, facts.worldInvertible ? &facts.inverseWorld : nullptr);
}

void ECollisionObject::UpdateWorldFaces() {
    // FollowOwner runs before the flag check because a pending move calls SetTransform, which
    // clears m_bWorldFacesCurrent; checking first would keep stale world data. An unused record
    // returns here.
    FollowOwner();
    if (m_bWorldFacesCurrent || !m_bUsed) return;
    for (uint32_t v = 0; v < m_uVertices; ++v) CM_vVerticesWorld[v] = pmath::TransformPoint(CM_vVerticesLocal[v], m_World);
    for (uint32_t f = 0; f < m_uFaces; ++f)
        DescribeFace(CM_vVerticesWorld, &CM_dwFaces[f * 3], &CM_vFacesAABB_Min[f], &CM_vFacesAABB_Max[f],
                     &CM_vFaceNormal[f]);
    DV corners[8];
    for (ECollisionBox& box : pBoxes)
        TransformBox(box.m_vLocalMin, box.m_vLocalMax, m_World, corners, &box.m_vWorldMin, &box.m_vWorldMax);
    m_bWorldFacesCurrent = 1;
}

bool ECollisionObject::SegmentMeetsBox(const ECollisionBox& box, const DV& a, const DV& b, const DV& min,
                                       const DV& max) const {
    return BoxesMeet(box.m_vLocalMin, box.m_vLocalMax, min, max) &&
           SegmentAABBIntersect(&a, &b, &box.m_vLocalMin, &box.m_vLocalMax);
}

void ECollisionObject::TestFace(uint32_t f, const ECollisionBox& box, const DV& a, const DV& b, const DV& min,
                                const DV& max, bool* found, LocalFaceHit* hit) const {
    // Face bounds against the segment's bounds reject most faces before the triangle test. A hit
    // with t equal to the current one does not replace it, so among equally near faces the first
    // tested wins.
    if (!BoxesMeet(CM_vFacesDimMin[f], CM_vFacesDimMax[f], min, max)) return;
    DV point;
    float t = 0.0f;
    const uint16_t* face = &CM_dwFaces[f * 3];
    if (!SegmentTriangleHit(&a, &b, &CM_vVerticesLocal[face[0]], &CM_vVerticesLocal[face[1]],
                            &CM_vVerticesLocal[face[2]], &point, &t))
        return;
    if (*found && !(t < hit->t)) return;
    *found = true;
    *hit = {f, t, point, CM_vFaceLocalNormal[f], &box};
}

bool ECollisionObject::IntersectLocal(const DV& a, const DV& b, LocalFaceHit* hit) const {
    const DV segmentMin = LowerCorner(a, b);
    const DV segmentMax = UpperCorner(a, b);
    bool found = false;
    uint32_t slots[ECollisionFaceGrid::kMaxGathered];
    int count = 0;
    if (!m_FaceGrid.Gather(segmentMin, segmentMax, slots, &count)) {
        for (const ECollisionBox& box : pBoxes) {
            if (!SegmentMeetsBox(box, a, b, segmentMin, segmentMax)) continue;
            for (uint32_t f = box.m_uFirstFace; f < box.m_uFirstFace + box.m_uFaces; ++f)
                TestFace(f, box, a, b, segmentMin, segmentMax, &found, hit);
        }
        return found;
    }
    // The faces the grid names, in the walk's order: the same faces pass the same tests as in
    // the walk above, and the others could not have passed them.
    uint32_t k = count > 0 ? m_FaceGrid.BoxOf(slots[0]) : 0;
    // k only moves forward, so slots must arrive ascending; box k owns slots SlotStart(k) up to
    // SlotEnd(k) - 1. With count 0 nothing is tested and the result is false.
    bool met = false, tested = false;
    for (int i = 0; i < count; ++i) {
        // Each step past a box clears tested, so SegmentMeetsBox runs once per box, at its first
        // gathered slot, and met is reused for its other slots.
        for (; slots[i] >= m_FaceGrid.SlotEnd(k); ++k) tested = false;
        const ECollisionBox& box = pBoxes[k];
        if (!tested) met = SegmentMeetsBox(box, a, b, segmentMin, segmentMax);
        tested = true;
        // A slot's offset within its box gives the face: if box k starts at face 200 and slot 140,
        // slot 145 is face 205.
        if (met) TestFace(box.m_uFirstFace + (slots[i] - m_FaceGrid.SlotStart(k)), box, a, b, segmentMin, segmentMax, &found, hit);
    }
    return found;
}
