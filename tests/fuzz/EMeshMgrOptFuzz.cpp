// Optimised mesh copies ("!opt\"): the input read as the copy of a model whose own file is there
// too, with the copies switched on. The version probe decides which is read; a copy that passes
// it goes through the steps after parsing (the engine's vertex layout, the materials, the bounds,
// its attribute table and the draw ranges), and a refused one gives way to the model file. What
// loads draws only inside its mesh.
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "NullDeviceModel.h"
#include "core/ESettings.h"
#include "mesh/EMeshMgr.h"

namespace {

constexpr const char* kOptimisedModel = "m.x";

// A copy is read only as the copy of the model file it was made from: an input with a copy's
// header is taken as made from the model there (its header's source, after the file header, the
// "Header" token, its brace, the list token with its count and the version, made the model's), so
// that the inputs reach the copy's reader and not only the model file.
std::string AsCopyOfTheModel(const uint8_t* data, size_t size) {
    constexpr char kHeader[] = "xof 0303bin 0032\x01\0\x06\0\0\0Header\x0a\0\x06\0\x03\0\0\0";
    constexpr size_t kSourceAt = sizeof kHeader - 1 + 4;
    std::string copy(reinterpret_cast<const char*>(data), size);
    if (copy.size() >= kSourceAt + 8 && copy.compare(0, sizeof kHeader - 1, kHeader, sizeof kHeader - 1) == 0) {
        const uint64_t source = plat::FileFingerprint(kOptimisedModel);
        std::memcpy(copy.data() + kSourceAt, &source, sizeof source);
    }
    return copy;
}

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
    const std::string copy = AsCopyOfTheModel(data, size);
    fuzz::InputFile input(EMeshMgr::OptPath(kOptimisedModel), reinterpret_cast<const uint8_t*>(copy.data()), copy.size());
    if (const strmesh* record = g_MeshMgr.GetRecord(g_MeshMgr.GetMesh(kOptimisedModel)); record && !RangesInside(*record))
        __builtin_trap();
    g_MeshMgr.ReleaseAll();
    return 0;
}
