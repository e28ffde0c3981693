// A skinned model's .x file made into a model for an instance: its skins' bones matched to the
// frames of the hierarchy, then each material's texture chosen among its variants (the driver's
// shirt has three). The model's own files (clips, sockets, collision and physics elements) are
// absent here: the skinned model's own-files target reads those against a bare skeleton, which has
// no skin to match and no material.
#include <algorithm>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "core/FileCacheManager.h"
#include "mesh/ESkinMesh.h"
#include "mesh/ESkinMeshMgr.h"
#include "platform/gfx/NullSystem.h"
#include "render/D3DDevice.h"
#include "render/ERenderer.h"
#include "tools/CharacterModels.h"

namespace {

constexpr const char* kDriverModel = "models\\driver\\driver.x";

// The renderer learns the shirt's variants once.
void LoadShirtVariants() {
    std::string substitutes = "texture driver_shirt.tga\n";
    for (const std::string& variant : characters::kShirtVariants) substitutes += "substitute " + variant + "\n";
    fuzz::InputFile file("scripts\\texture_substitutes.txt", reinterpret_cast<const uint8_t*>(substitutes.data()),
                         substitutes.size());
    g_Renderer.LoadTextureSubstitutes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = [] {
        fuzz::StartDirectory();
        g_pd3dDevice = std::make_unique<gfx::NullDevice>(gfx::PresentParameters{}, 0);
        LoadShirtVariants();
        return true;
    }();
    (void)started;
    {
        fuzz::InputFile input(kDriverModel, data, size);
        ESkinMesh skin;
        skin.Create(kDriverModel);
    }
    test::ResetGlobal(g_SkinMeshMgr);
    // The textures an input named stay with the renderer: the next input starts without them.
    g_Renderer.ClearTextures();
    // The model's files left the cache with the model; should any stay, the next input must not
    // read them in place of its own.
    const auto& cache = g_FileCacheManager.m_Cache;
    if (std::any_of(std::begin(cache), std::end(cache), [](const auto& file) { return file.m_bUsed; }))
        test::ResetGlobal(g_FileCacheManager);
    return 0;
}
