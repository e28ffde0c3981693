// Writes the demo game's characters below the given game directory: the five driver models
// ("models\postacie\kierowcy\<nation>\<nation>.x") with their idle clip, sockets, collision
// elements and ragdoll definition ("death" folder), the clips all drivers share in "models\common", the
// hen ("models\postacie\kura\kura.x") with its clips and collision spheres, the seagull
// ("models\postacie\mewa\mewa.x") with its flapping and gliding clips, and their textures.
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/os/Files.h"
#include "tools/CharacterFiles.h"
#include "tools/CharacterModels.h"
#include "tools/RagDollModel.h"
#include "tools/SeagullModel.h"

namespace {

using characterfiles::Cloth;
using characterfiles::WriteClip;
using characterfiles::WriteText;

// Each nation gets its own folder, and the entry names both that folder and the .x file inside it;
// every nation receives the same model, clip and text files.
const char* const kNations[] = {"english", "french", "german", "usa", "laska_usa"};

// Sockets and collision elements in metres.
constexpr const char* kDriverSockets =
    "reka_lewa Bip01_L_Hand 0 -0.06 0 0 0 0\n"
    "reka_prawa Bip01_R_Hand 0 -0.06 0 0 0 0\n"
    "glowa Bip01_Head 0 0.12 0 0 0 0\n";

// One sphere for the head and ten cylinders, each running from its start node to its finish node;
// the upper and lower cylinder of each limb share one hit zone name, so both report the same limb.
constexpr const char* kDriverCollisions =
    "sphere head\nnode_name Bip01_Head\nhit_zone_name glowa\nradius 0.12\n\n"
    "cylinder torso\nstart_node_name Bip01_Spine\nfinish_node_name Bip01_Neck\nhit_zone_name tulow\nthickness 0.15\n\n"
    "cylinder left_upper_arm\nstart_node_name Bip01_L_UpperArm\nfinish_node_name Bip01_L_Forearm\nhit_zone_name lewa_reka\nthickness 0.05\n\n"
    "cylinder left_forearm\nstart_node_name Bip01_L_Forearm\nfinish_node_name Bip01_L_Hand\nhit_zone_name lewa_reka\nthickness 0.05\n\n"
    "cylinder right_upper_arm\nstart_node_name Bip01_R_UpperArm\nfinish_node_name Bip01_R_Forearm\nhit_zone_name prawa_reka\nthickness 0.05\n\n"
    "cylinder right_forearm\nstart_node_name Bip01_R_Forearm\nfinish_node_name Bip01_R_Hand\nhit_zone_name prawa_reka\nthickness 0.05\n\n"
    "cylinder left_thigh\nstart_node_name Bip01_L_Thigh\nfinish_node_name Bip01_L_Calf\nhit_zone_name lewa_noga\nthickness 0.08\n\n"
    "cylinder left_calf\nstart_node_name Bip01_L_Calf\nfinish_node_name Bip01_L_Foot\nhit_zone_name lewa_noga\nthickness 0.06\n\n"
    "cylinder right_thigh\nstart_node_name Bip01_R_Thigh\nfinish_node_name Bip01_R_Calf\nhit_zone_name prawa_noga\nthickness 0.08\n\n"
    "cylinder right_calf\nstart_node_name Bip01_R_Calf\nfinish_node_name Bip01_R_Foot\nhit_zone_name prawa_noga\nthickness 0.06\n\n";

// The hen uses the short form: one sphere per line.
constexpr const char* kHenPhysics =
    "Bone_body 1 4.2 tulow\n"
    "Bone_head 1 1.8 glowa\n";

// The model text and idle clip are built once, before the loop, and written unchanged into every
// nation's folder. Because each write is chained with ok &&, no further file is written after the
// first failure, though the loop still runs to its end.
bool Drivers() {
    const characters::Model driver = characters::Driver();
    const std::string model = driver.XText();
    const strSkinMeshAnimation idle = characters::DriverIdle(driver);
    bool ok = true;
    for (const char* nation : kNations) {
        const std::string folder = std::string("models\\postacie\\kierowcy\\") + nation + "\\";
        ok = ok && WriteText(folder + nation + ".x", model) && WriteText(folder + "sockets.txt", kDriverSockets) &&
             WriteText(folder + "collisions.txt", kDriverCollisions) &&
             WriteClip(folder + "animations\\idle_DEFAULT.bin", idle) &&
             WriteText(folder + "death\\particles.txt", ragdoll::Particles()) &&
             WriteText(folder + "death\\distance_constraints.txt", ragdoll::DistanceConstraints()) &&
             WriteText(folder + "death\\selfcollision_constraints.txt", ragdoll::SelfCollisionConstraints());
    }
    // The shared clips go to models\common once, outside the nation loop, named after each clip
    // with a .bin extension.
    for (const characters::NamedClip& c : characters::DriverCommonClips(driver))
        ok = ok && WriteClip("models\\common\\" + c.name + ".bin", c.clip);
    // The textures sit in one folder shared by all nations, not in each nation's folder.
    const std::string textures = "models\\postacie\\kierowcy\\textures\\";
    // Cloth is called only when every model, clip and text write above succeeded; one failed
    // texture makes the whole result false.
    return ok && Cloth(textures + "driver_skin.tga", 0.93, 0.74, 0.60) &&
           Cloth(textures + "driver_shirt.tga", 0.85, 0.85, 0.80) &&
           Cloth(textures + "driver_shirt_red.tga", 0.80, 0.15, 0.12) &&
           Cloth(textures + "driver_shirt_blue.tga", 0.15, 0.30, 0.80) &&
           Cloth(textures + "driver_shirt_green.tga", 0.20, 0.60, 0.20) &&
           Cloth(textures + "driver_trousers.tga", 0.22, 0.25, 0.35);
}

// The hen's clips are written like the drivers', but only the clip named "kura_drapie" gets the
// _DEFAULT suffix that the drivers' idle clip carries; every other clip is written as plain
// name.bin.
bool HenModel() {
    const characters::Model hen = characters::Hen();
    const std::string folder = "models\\postacie\\kura\\";
    bool ok = WriteText(folder + "kura.x", hen.XText()) && WriteText(folder + "physics.txt", kHenPhysics);
    for (const characters::NamedClip& c : characters::HenClips(hen))
        ok = ok && WriteClip(folder + "animations\\" + c.name + (c.name == "kura_drapie" ? "_DEFAULT.bin" : ".bin"), c.clip);
    return ok && Cloth(folder + "kura_feathers.tga", 0.95, 0.92, 0.85) && Cloth(folder + "kura_skin.tga", 0.95, 0.65, 0.10);
}

// The three Cloth calls must follow the order of kSeagullTextures (plumage, wings, beak), since
// the colours are matched to the names by index. Among the clips only "leci" gets the _DEFAULT
// suffix.
bool SeagullModel() {
    const characters::Model gull = birds::Seagull();
    const std::string folder = "models\\postacie\\mewa\\";
    bool ok = WriteText(folder + "mewa.x", gull.XText());
    for (const characters::NamedClip& c : birds::SeagullClips(gull))
        ok = ok && WriteClip(folder + "animations\\" + c.name + (c.name == "leci" ? "_DEFAULT.bin" : ".bin"), c.clip);
    return ok && Cloth(folder + birds::kSeagullTextures[0], 0.96, 0.96, 0.94) &&
           Cloth(folder + birds::kSeagullTextures[1], 0.62, 0.66, 0.70) &&
           Cloth(folder + birds::kSeagullTextures[2], 0.95, 0.80, 0.15);
}

}  // namespace

// Exits with 2 on a wrong argument count, 1 when any write fails and 0 when every file was
// written.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_characters GAME_DIR\n");
        return 2;
    }
    // All paths below are relative, so the start directory must be set before the first write.
    plat::SetStartDirectory(argv[1]);
    // The three writers run in order and stop at the first one that fails.
    const bool ok = Drivers() && HenModel() && SeagullModel();
    if (!ok) std::fprintf(stderr, "make_characters: cannot write the characters into %s\n", argv[1]);
    return ok ? 0 : 1;
}
