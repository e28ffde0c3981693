// A skinned model's own files: the input's parts are its clip descriptions, sockets, collision
// elements and physics elements, read as the demo hen's model is made for an instance; then the
// descriptions are asked for and the model goes again. The files name the hen's bones and never
// its faces, so the model is the hen's bare skeleton: a body would cost every input the mesh
// building of the .x reader and the skinned mesh's set-up, which have targets of their own.
#include <algorithm>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "core/FileCacheManager.h"
#include "mesh/ESkinMesh.h"
#include "mesh/ESkinMeshMgr.h"
#include "platform/gfx/NullSystem.h"
#include "render/D3DDevice.h"
#include "tools/CharacterModels.h"

namespace {

constexpr const char* kHenModel = "models\\hen\\hen.x";

std::string HenSkeletonText() {
    skinned::Model hen = characters::Hen();
    hen.parts.clear();
    return hen.XText();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string model = [] {
        fuzz::StartDirectory();
        g_pd3dDevice = std::make_unique<gfx::NullDevice>(gfx::PresentParameters{}, 0);
        return HenSkeletonText();
    }();
    {
        fuzz::InputFiles input({"models\\hen\\animations\\animations_desc.txt", "models\\hen\\sockets.txt",
                                "models\\hen\\collisions.txt", "models\\hen\\physics.txt"},
                               data, size);
        plat::SetMemoryFile(kHenModel, model.data(), model.size());
        ESkinMesh skin;
        if (skin.Create(kHenModel) && skin.m_pSkinMeshBase) {
            strSkinMeshAnimation clip;
            for (const strAnimationDesc& d : skin.m_pSkinMeshBase->m_tDescriptions) {
                std::snprintf(clip.szName, sizeof clip.szName, "%s", d.szName);
                skin.m_pSkinMeshBase->ApplyDescription(&clip);
            }
        }
    }
    test::ResetGlobal(g_SkinMeshMgr);
    // The model's files left the cache with the model; should any stay, the next input must not
    // read them in place of its own.
    const auto& cache = g_FileCacheManager.m_Cache;
    if (std::any_of(std::begin(cache), std::end(cache), [](const auto& file) { return file.m_bUsed; }))
        test::ResetGlobal(g_FileCacheManager);
    return 0;
}
