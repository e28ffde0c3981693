#pragma once
// A collision record: a copy of a static mesh's triangles in its local space with each face's
// bounds and unit normal, and two levels of boxes over them: the object's box, then boxes of at
// most 100 consecutive faces of one subset. Segment queries walk the boxes and faces in local
// space; the world-space copies (vertices, face bounds, face normals, the boxes' bounds) follow the
// transform and are computed only when a world-space reader asks for them.
#include <cstdint>
#include <vector>

#include "collision/CollisionHooks.h"
#include "collision/ECollisionFaceGrid.h"
#include "core/DV.h"
#include "core/IntersectionTests.h"
#include "platform/math/Matrix.h"

class EObjectSlot;

// The box min..max through the matrix: its eight corners (numbered as GetBoxCorners numbers them)
// and their bounds.
void TransformBox(const DV& min, const DV& max, const pmath::Matrix& m, DV* corners, DV* outMin, DV* outMax);
// The component-wise least and greatest of two points.
DV LowerCorner(const DV& a, const DV& b);
DV UpperCorner(const DV& a, const DV& b);

struct ECollisionBox {
    DV m_vLocalMin;
    DV m_vLocalMax;
    DV m_vWorldMin;
    DV m_vWorldMax;
    uint32_t m_uFirstFace = 0;
    uint32_t m_uFaces = 0;
    // Carried from the subset's texture; the tests do not consult it (the surface is still hit).
    uint8_t m_bNoIntersect = 0;
    uint32_t m_uAttribId = 0;
    // The texture id of the subset, which a hit on one of the box's faces reports.
    uint32_t m_uTextureId = 0;
};

// The nearest face a segment crosses, in the record's local space.
struct LocalFaceHit {
    uint32_t face = 0;
    // The parameter along the segment (0 at its start, 1 at its end).
    float t = 0.0f;
    DV point;
    DV normal;
    const ECollisionBox* box = nullptr;
};

class ECollisionObject {
public:
    static constexpr uint32_t kFacesPerBox = 100;

    // Copies the geometry into a fresh record owned by owner; false (and the record stays free)
    // when it has no faces or vertices or a face names a vertex it does not have.
    bool Build(EObjectSlot* owner, const CollisionGeometry& geometry);
    // Frees the arrays; the record is free again.
    void Release();
    // Takes the world matrix and its inverse (null when it has none, which leaves nothing to hit):
    // the world box and its corners follow at once, the world faces and the boxes' world bounds
    // when next asked for.
    void SetTransform(const pmath::Matrix& world, const pmath::Matrix* inverse);
    // Takes the owner's placement if it has moved since the last one was taken (the collision
    // manager keeps which owners moved): the same transform the move would have given at once.
    // Most moving objects are moved again before anything asks about their records, so a record
    // takes its owner's placement only when it is read rather than at every move.
    void FollowOwner();
    // Brings the world vertices, face bounds, face normals and boxes' world bounds up to the
    // owner's placement.
    void UpdateWorldFaces();
    // The nearest face the local segment a..b crosses; a later face replaces an earlier one only
    // when strictly nearer. False when none is crossed.
    bool IntersectLocal(const DV& a, const DV& b, LocalFaceHit* hit) const;

    uint8_t m_bUsed = 0;
    EObjectSlot* m_hOwner = nullptr;
    DV m_vLocalMin;
    DV m_vLocalMax;
    DV m_vWorldMin;
    DV m_vWorldMax;
    // The local box's corners in world space, numbered as GetBoxCorners numbers them.
    DV m_vWorldCorners[8];
    // The box's faces as two triangles each, in the order segment queries cross them, and their
    // normals (TriangleCrossNormal) for the world corners: a static level mesh is met by many
    // queries and its box does not move.
    static constexpr int kWorldBoxTriangles[12][3] = {{0, 1, 2}, {0, 2, 3}, {4, 5, 6}, {4, 6, 7},
                                                      {0, 7, 4}, {0, 3, 7}, {1, 5, 6}, {1, 2, 6},
                                                      {0, 1, 5}, {0, 5, 4}, {3, 2, 6}, {3, 6, 7}};
    DV m_vWorldBoxNormals[12];
    uint32_t m_uVertices = 0;
    std::vector<DV> CM_vVerticesLocal;
    std::vector<DV> CM_vVerticesWorld;
    uint32_t m_uFaces = 0;
    std::vector<uint16_t> CM_dwFaces;
    std::vector<DV> CM_vFacesDimMin;
    std::vector<DV> CM_vFacesDimMax;
    std::vector<DV> CM_vFaceLocalNormal;
    std::vector<DV> CM_vFacesAABB_Min;
    std::vector<DV> CM_vFacesAABB_Max;
    std::vector<DV> CM_vFaceNormal;
    uint32_t m_uBoxes = 0;
    std::vector<ECollisionBox> pBoxes;
    // The boxes' faces by where they lie, for short segments.
    ECollisionFaceGrid m_FaceGrid;
    // Made from a mesh with a subset table (a hit can then name its subset's texture).
    uint8_t m_bHasSubsets = 0;
    pmath::Matrix m_World = pmath::Identity();
    pmath::Matrix m_InverseWorld = pmath::Identity();
    // A singular transform (a zero scale) flattens the object: nothing can be hit in it.
    uint8_t m_bInvertible = 1;
    uint8_t m_bWorldFacesCurrent = 0;

private:
    void BuildBoxes(const CollisionGeometry& geometry);
    // Whether the local segment a..b (bounded by min..max) may cross a face of the box.
    bool SegmentMeetsBox(const ECollisionBox& box, const DV& a, const DV& b, const DV& min, const DV& max) const;
    // Face f of the box crossed by the segment replaces the hit so far when it is the first one
    // or strictly nearer.
    void TestFace(uint32_t f, const ECollisionBox& box, const DV& a, const DV& b, const DV& min, const DV& max,
                  bool* found, LocalFaceHit* hit) const;
    void AddBox(uint32_t firstFace, uint32_t faces, const CollisionSubset* subset);
};
