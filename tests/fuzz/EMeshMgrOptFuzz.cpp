// Optimised mesh copies ("!opt\"): the input read as the copy of a model whose own file is there
// too, with the copies switched on. The version probe decides which is read; a copy that passes
// it goes through the steps after parsing (the engine's vertex layout, the materials, the bounds,
// its attribute table and the draw ranges), and a refused one gives way to the model file. What
// loads draws only inside its mesh.
#include <cstdint>

#include "FuzzSupport.h"
#include "NullDeviceModel.h"
#include "core/ESettings.h"
#include "mesh/EMeshMgr.h"

namespace {

constexpr const char* kOptimisedModel = "m.x";

// Every material's draw range lies inside the mesh's faces and vertices.
bool RangesInside(const strmesh& r) {
    if (!r.m_pMesh) return true;
    const uint64_t faces = r.m_pMesh->GetNumFaces(), vertices = r.m_pMesh->GetNumVertices();
    for (uint32_t s = 0; s < r.m_uMaterialCount; ++s)
        if (r.m_uFirstIndex[s] / 3 + uint64_t{r.m_uFaceCount[s]} > faces ||
            r.m_uFirstVertex[s] + uint64_t{r.m_uVertexCount[s]} > vertices)
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::PrepareNullDeviceModel();
    g_Settings.m_bUseOPT = 1;
    fuzz::InputFile input(EMeshMgr::OptPath(kOptimisedModel), data, size);
    if (const strmesh* record = g_MeshMgr.GetRecord(g_MeshMgr.GetMesh(kOptimisedModel)); record && !RangesInside(*record))
        __builtin_trap();
    g_MeshMgr.ReleaseAll();
    return 0;
}
