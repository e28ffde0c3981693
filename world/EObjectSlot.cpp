/*
 * Gathers the collision facts of an object slot: its flags and index list, then mesh or skin-mesh
 * details, empty for an unused slot.
 */
#include "world/EObjectSlot.h"

#include "collision/MeshCollision.h"

CollisionObjectFacts EObjectSlot::CollisionFacts(bool withMatrices) {
    CollisionObjectFacts facts;
    if (!m_bUsed) return facts;
    TakePlacement();
    facts.flags = m_uFlags;
    facts.flags2 = m_uFlags2;
    facts.indices = &m_CollisionIndices;
    if (const EMesh* mesh = Mesh()) MeshCollisionFacts(*mesh, &facts, withMatrices);
    else if (const ESkinMesh* skin = SkinMesh()) SkinMeshCollisionFacts(*skin, &facts);
    return facts;
}
