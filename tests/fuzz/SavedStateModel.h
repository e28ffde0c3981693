#pragma once
// The skinned instance whose saved state the state fuzz targets read and make_fuzz_seeds writes:
// the demo driver's skeleton with a ragdoll of a few of its particles, made once on the null device
// from files held in memory. The state records every node and every particle and constraint by
// name, so a few of each read as the whole driver would, where the whole body and ragdoll would
// make each input a hundred times longer and each instance made from it far slower.
#include <cstdlib>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "mesh/ESkinMesh.h"
#include "mesh/ESkinMeshMgr.h"
#include "platform/gfx/NullSystem.h"
#include "render/D3DDevice.h"
#include "tools/CharacterModels.h"
#include "tools/RagDollModel.h"

namespace fuzz {

// The lines of a ragdoll file whose particle names, the words at these places, are all kept.
inline std::string KeptRagDollLines(const std::string& text, std::initializer_list<size_t> nameWords) {
    static const std::set<std::string> kept = {"glowa1", "glowa2", "glowa3", "L_poldupek3", "L_udo5"};
    std::istringstream lines(text);
    std::string out;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        const std::vector<std::string> w{std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()};
        bool keep = true;
        for (size_t i : nameWords) keep = keep && i < w.size() && kept.count(w[i]);
        if (keep) out += line + "\n";
    }
    return out;
}

inline ESkinMesh& SavedStateModel() {
    static ESkinMesh* skin = nullptr;
    static const bool made = [] {
        StartDirectory();
        g_pd3dDevice = std::make_unique<gfx::NullDevice>(gfx::PresentParameters{}, 0);
        skinned::Model man = characters::Driver();
        man.unit = 1.0f;  // centimetres, as the ragdoll's constants are made for
        man.parts.clear();
        const std::string files[] = {man.XText(), KeptRagDollLines(ragdoll::Particles(), {0}),
                                     KeptRagDollLines(ragdoll::DistanceConstraints(), {0, 1}),
                                     KeptRagDollLines(ragdoll::SelfCollisionConstraints(), {0, 1, 4, 5})};
        const char* paths[] = {"models\\man\\man.x", "models\\man\\death\\particles.txt",
                               "models\\man\\death\\distance_constraints.txt",
                               "models\\man\\death\\selfcollision_constraints.txt"};
        for (size_t i = 0; i < std::size(files); ++i) plat::SetMemoryFile(paths[i], files[i].data(), files[i].size());
        skin = new ESkinMesh;
        skin->Create(paths[0]);
        plat::ClearMemoryFiles();
        // Gone before the globals are destroyed: the model's files are freed into a file cache
        // that is still there.
        std::atexit([] {
            delete skin;
            test::ResetGlobal(g_SkinMeshMgr);
        });
        return true;
    }();
    (void)made;
    return *skin;
}

}  // namespace fuzz
