// Writes the demo game's crowd below the given game directory: the fourteen spectators
// ("models\postacie\de\NN\NN.x") with their "stoi" clip and their clothes, the drivers' podium
// celebrations in "models\common", the spawn marker a world places spectators with
// ("prefabs\special\spawn.x") and the cup's three-step podium ("prefabs\obiekty\podium.x").
#include <cstdio>
#include <string>

#include "platform/os/Files.h"
#include "tools/CharacterFiles.h"
#include "tools/ModelBuilder.h"
#include "tools/SpectatorModels.h"

namespace {

using characterfiles::Cloth;
using characterfiles::WriteClip;
using characterfiles::WriteText;

bool Spectators() {
    const std::string textures = "models\\postacie\\de\\textures\\";
    bool ok = Cloth(textures + spectators::kSkinTexture, 0.90, 0.72, 0.58) &&
              Cloth(textures + spectators::kCapTexture, 0.15, 0.30, 0.15);
    for (int n = 1; n <= spectators::kCount && ok; ++n) {
        const std::string name = spectators::Number(n);
        const std::string folder = "models\\postacie\\de\\" + name + "\\";
        const skinned::Model m = spectators::Spectator(n);
        const spectators::Colour& shirt = spectators::kShirts[n - 1];
        const spectators::Colour& trousers = spectators::kTrousers[n - 1];
        ok = WriteText(folder + name + ".x", m.XText()) &&
             WriteClip(folder + "animations\\stoi_DEFAULT.bin", spectators::Stoi(m, n)) &&
             Cloth(textures + spectators::ShirtTexture(n), shirt.r, shirt.g, shirt.b) &&
             Cloth(textures + spectators::TrousersTexture(n), trousers.r, trousers.g, trousers.b);
    }
    return ok;
}

bool PodiumClips() {
    bool ok = true;
    for (const characters::NamedClip& c : spectators::PodiumClips(characters::Driver()))
        ok = ok && WriteClip("models\\common\\" + c.name + ".bin", c.clip);
    return ok;
}

// A flat cross on the ground, the size of a person's footprint: where a spectator will stand.
bool SpawnMarker() {
    demo::Model m({"marker.tga"});
    m.Box({-0.3f, 0, -0.05f}, {0.3f, 0.05f, 0.05f}, 0);
    m.Box({-0.05f, 0, -0.3f}, {0.05f, 0.05f, 0.3f}, 0);
    return m.Save("prefabs\\special\\spawn.x");
}

// The podium, its front to -z: the winner's step in the middle, 1.0 high, the second's on the
// winner's right (-x), 0.7 high, the third's on the winner's left, 0.45 high; each 2 wide and 2
// deep, standing on its origin.
bool Podium() {
    demo::Model m({"wood.tga", "trim.tga"});
    m.Box({-1, 0, -1}, {1, 1.0f, 1}, 0);
    m.Box({-3, 0, -1}, {-1, 0.7f, 1}, 0);
    m.Box({1, 0, -1}, {3, 0.45f, 1}, 0);
    // A white edge along the front of each step.
    m.Box({-1, 0.9f, -1.02f}, {1, 1.0f, -1}, 1);
    m.Box({-3, 0.6f, -1.02f}, {-1, 0.7f, -1}, 1);
    m.Box({1, 0.35f, -1.02f}, {3, 0.45f, -1}, 1);
    return m.Save("prefabs\\obiekty\\podium_nocenter.x");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_spectators GAME_DIR\n");
        return 2;
    }
    plat::SetStartDirectory(argv[1]);
    const bool ok = Spectators() && PodiumClips() && SpawnMarker() && Podium();
    if (!ok) std::fprintf(stderr, "make_spectators: cannot write the crowd into %s\n", argv[1]);
    return ok ? 0 : 1;
}
