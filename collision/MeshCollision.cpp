/*
 * Fills the collision hooks' records from mesh objects: a static mesh's world box, probe sphere
 * and, optionally, its world matrices; a skinned mesh's bounding sphere with a cube around it; and
 * a static mesh's raw geometry with its subset table. Each function only reads the mesh and writes
 * the caller's record.
 */
#include "collision/MeshCollision.h"

#include <algorithm>
#include <cmath>

#include "mesh/EMesh.h"
#include "mesh/EMeshMgr.h"
#include "mesh/ESkinMesh.h"

void MeshCollisionFacts(const EMesh& mesh, CollisionObjectFacts* facts, bool withMatrices) {
    facts->kind = CollisionObjectFacts::MESH;
    facts->worldMin = mesh.m_vWorldMin;
    facts->worldMax = mesh.m_vWorldMax;
    facts->centre = mesh.m_vPosition;
    facts->radiusSq = mesh.m_fScaledProbeRadiusSq;
    // The radius comes from the stored square, so the two fields agree.
    facts->radius = std::sqrt(mesh.m_fScaledProbeRadiusSq);
    // Without matrices, the three matrix fields keep whatever the caller had in them.
    if (!withMatrices) return;
    facts->world = mesh.m_WorldMatrix;
    facts->inverseWorld = mesh.InverseWorldMatrix();
    facts->worldInvertible = mesh.m_bWorldInvertible;
}

void SkinMeshCollisionFacts(const ESkinMesh& skin, CollisionObjectFacts* facts) {
    facts->kind = CollisionObjectFacts::SKINMESH;
    const auto r = static_cast<float>(skin.m_dRadius);
    facts->centre = skin.m_vPosition;
    facts->radius = r;
    facts->radiusSq = r * r;
    // The box is the cube around the sphere. Radius 2 at (1,1,1) gives (-1,-1,-1) to (3,3,3).
    facts->worldMin = skin.m_vPosition - DV{r, r, r};
    facts->worldMax = skin.m_vPosition + DV{r, r, r};
}

bool MeshCollisionGeometry(const EMesh& mesh, CollisionGeometry* out) {
    const xfile::Mesh* geometry = mesh.m_pMesh;
    // With no geometry, the function returns false and leaves out unwritten.
    if (!geometry) return false;
    out->vertices = geometry->VertexData();
    out->vertexCount = geometry->GetNumVertices();
    out->stride = geometry->GetNumBytesPerVertex();
    out->indices = geometry->IndexData();
    out->faceCount = geometry->GetNumFaces();
    out->localMin = mesh.m_vMin;
    out->localMax = mesh.m_vMax;
    const strmesh* record = mesh.m_pRecord;
    out->hasSubsetTable = record ? 1 : 0;
    // Subsets are capped at kMaxSubsets, and a mesh with no record has none.
    out->subsetCount = record ? std::min(record->m_uAttribTableSize, CollisionGeometry::kMaxSubsets) : 0;
    for (uint32_t i = 0; i < out->subsetCount; ++i) {
        const xfile::AttributeRange& range = record->m_AttribTable[i];
        CollisionSubset& subset = out->subsets[i];
        subset.attribId = range.AttribId;
        subset.faceStart = range.FaceStart;
        subset.faceCount = range.FaceCount;
        // Attribute ids at or past EMesh::kMaxSubsets have no per-subset entry, so they get
        // texture 0 and stay intersectable.
        const bool known = range.AttribId < static_cast<uint32_t>(EMesh::kMaxSubsets);
        subset.textureId = known ? mesh.m_uTextureIds[range.AttribId] : 0;
        subset.noIntersect = known ? mesh.m_bNoIntersectSubset[range.AttribId] : 0;
    }
    return true;
}
