// Writes the menu's 3-D scene below the given game directory (prefabs\menu\): the farmyard's
// ground, its buildings (a farmhouse with a smoking chimney, a barn, a fence and six windmill
// towers on the hill behind), its trees and the windmills' rotors; and the scene's sky dome, a copy
// of the worlds' own. The menu places them all at one origin; the showcase spot, the camera, the
// hens, the chimney's smoke and the rotors stand on the ground's sockets
// (scripts\mesh_sockets\menu.txt). Everything is in metres: the spot is the origin, the camera
// looks from the front left towards +x and -z, where the yard's buildings and the windmills stand.
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "ModelBuilder.h"
#include "platform/os/Files.h"

namespace {

using demo::Corners;
using demo::Model;
using demo::P;

constexpr float kPi = 3.14159265f;

// A prism roof along x over a house of half width halfZ: eaves at `eave`, the ridge at `ridge`.
void Roof(Model& m, P centre, float halfX, float halfZ, float eave, float ridge, uint32_t material) {
    for (float side : {-1.0f, 1.0f}) {
        Corners k;
        for (int c = 0; c < 8; ++c) {
            const bool top = c & 4;
            const float x = centre.x + (c & 1 ? halfX : -halfX);
            const float y = centre.y + (top ? ridge : eave) + (c & 2 ? 0.15f : 0.0f);
            k[c] = {x, y, centre.z + (top ? 0.0f : side * (halfZ + 0.3f))};
        }
        m.Block(k, material, 4.0f, 2.0f);
    }
    // The gable ends.
    for (float end : {-1.0f, 1.0f}) {
        const float x = centre.x + end * (halfX - 0.3f);
        const P a{x, centre.y + eave, centre.z - halfZ}, b{x, centre.y + ridge, centre.z};
        const P c{x, centre.y + eave, centre.z + halfZ};
        if (end > 0) m.Triangle(c, b, a, 0);
        else m.Triangle(a, b, c, 0);
    }
}

// Ground 240 m square in 10 m cells: grass, a gravel yard round the spot and a ploughed field
// behind the barn.
bool Ground() {
    Model m({"grass.tga", "gravel.tga", "field.tga"});
    constexpr float kHalf = 120.0f, kCell = 10.0f;
    for (float x0 = -kHalf; x0 < kHalf; x0 += kCell)
        for (float z0 = -kHalf; z0 < kHalf; z0 += kCell) {
            const float cx = x0 + kCell / 2, cz = z0 + kCell / 2;
            uint32_t material = 0;
            if (std::fabs(cx) < 15 && cz > -25 && cz < 15) material = 1;
            else if (cx > 30 && cx < 90 && cz < -10 && cz > -60) material = 2;
            m.Quad({x0, 0, z0}, {x0, 0, z0 + kCell}, {x0 + kCell, 0, z0 + kCell}, {x0 + kCell, 0, z0}, material, 2.0f);
        }
    return m.Save("prefabs\\menu\\teren_de_nocenter.x");
}

// The farmhouse beyond the yard on the left, its chimney smoking; the red barn on the right; a
// fence along the yard's back; six windmill towers on the meadow beyond the house.
bool Buildings() {
    enum { WALL, ROOF, BRICK, DOOR, WINDOW, PLANKS, TRIM, WOOD, STEEL };
    Model m({"wall.tga", "roof.tga", "brick.tga", "door.tga", "window.tga", "planks.tga", "trim.tga", "wood.tga",
             "steel.tga"});
    // Farmhouse, 10 x 7, on the yard's far side, its door and windows facing +z.
    const P house{24, 0, 4};
    m.Box(house + P{-5, 0, -3.5f}, house + P{5, 0.5f, 3.5f}, BRICK, 6.0f, 1.0f);
    m.Box(house + P{-4.9f, 0.5f, -3.4f}, house + P{4.9f, 4.5f, 3.4f}, WALL, 3.0f, 1.5f);
    Roof(m, house, 5.3f, 3.4f, 4.4f, 7.2f, ROOF);
    m.Box(house + P{-0.6f, 0.5f, 3.4f}, house + P{0.6f, 2.7f, 3.5f}, DOOR);
    for (float x : {-3.2f, -1.8f, 1.8f, 3.2f})
        m.Box(house + P{x - 0.5f, 1.6f, 3.4f}, house + P{x + 0.5f, 3.0f, 3.5f}, WINDOW);
    m.Box(house + P{2.5f, 4.5f, -1.0f}, house + P{3.3f, 8.6f, -0.2f}, BRICK, 1.0f, 3.0f);
    // Barn, 12 x 8, its wide door towards the yard, braced with white boards.
    const P barn{12, 0, -14};
    m.Box(barn + P{-6, 0, -4}, barn + P{6, 5.5f, 4}, PLANKS, 6.0f, 2.0f);
    Roof(m, barn, 6.3f, 4.0f, 5.3f, 9.0f, ROOF);
    m.Box(barn + P{-2, 0, 4}, barn + P{2, 4.2f, 4.1f}, PLANKS);
    m.Box(barn + P{-2.1f, 4.1f, 4.1f}, barn + P{2.1f, 4.3f, 4.2f}, TRIM);
    for (float x : {-2.1f, 1.9f}) m.Box(barn + P{x, 0, 4.1f}, barn + P{x + 0.2f, 4.3f, 4.2f}, TRIM);
    // The fence: posts every 2.5 m and two rails, from the house to the barn and along the side.
    for (float x = -18; x <= 22; x += 2.5f) m.Box({x - 0.08f, 0, -27.1f}, {x + 0.08f, 1.2f, -26.9f}, WOOD);
    for (float y : {0.45f, 0.95f}) m.Box({-18, y, -27.05f}, {22, y + 0.12f, -26.95f}, WOOD, 8.0f);
    for (float z = -25; z <= 12; z += 2.5f) m.Box({-18.1f, 0, z - 0.08f}, {-17.9f, 1.2f, z + 0.08f}, WOOD);
    for (float y : {0.45f, 0.95f}) m.Box({-18.05f, y, -25}, {-17.95f, y + 0.12f, 12}, WOOD, 8.0f);
    // Windmill towers: a tapering mast with a nacelle on top, the rotors stand on its front.
    const P towers[] = {{49.5f, 0, -9}, {57.3f, 0, -17.4f}, {41.3f, 0, -16.7f}, {62.1f, 0, -31.1f}, {77.1f, 0, -21.3f},
                        {64.9f, 0, -9.1f}};
    for (const P& t : towers) {
        m.Round(t, 14.0f, 0.6f, 0.3f, 10, TRIM);
        m.Box(t + P{-0.5f, 13.6f, -1.2f}, t + P{0.5f, 14.6f, 0.8f}, STEEL);
    }
    return m.Save("prefabs\\menu\\obiekty_de_nocenter.x");
}

// Oaks and pines round the yard and along the hill.
bool Trees() {
    Model m({"bark.tga", "leaves.tga", "needles.tga"});
    const P oaks[] = {{-16, 0, -12}, {20, 0, -26}, {4, 0, -30}, {-20, 0, -30}, {26, 0, 2}, {-24, 0, 6}};
    for (const P& o : oaks) {
        m.Round(o, 3.6f, 0.35f, 0.22f, 8, 0);
        m.Lump(o + P{0, 4.8f, 0}, {2.6f, 2.1f, 2.6f}, 6, 10, 1);
        m.Lump(o + P{1.2f, 4.2f, 0.6f}, {1.6f, 1.4f, 1.6f}, 5, 8, 1);
        m.Lump(o + P{-1.1f, 5.6f, -0.5f}, {1.7f, 1.4f, 1.7f}, 5, 8, 1);
    }
    const P pines[] = {{-12, 0, -34}, {-4, 0, -38}, {12, 0, -36}, {30, 0, -24}, {-28, 0, -16}, {34, 0, -8}};
    for (const P& p : pines) {
        m.Round(p, 3.0f, 0.25f, 0.12f, 8, 0);
        for (int tier = 0; tier < 4; ++tier)
            m.Round(p + P{0, 2.4f + tier * 1.5f, 0}, 2.8f - tier * 0.25f, 2.3f - tier * 0.45f, 0, 12, 2);
    }
    return m.Save("prefabs\\menu\\drzewa_de_nocenter.x");
}

// A four-bladed rotor round its hub, its blades in the x-y plane, the axle along z.
bool Rotor() {
    Model m({"trim.tga", "steel.tga"});
    for (int b = 0; b < 4; ++b) {
        const float a = b * kPi / 2;
        const P along{std::cos(a), std::sin(a), 0}, across{-std::sin(a), std::cos(a), 0};
        Corners k;
        for (int c = 0; c < 8; ++c) {
            const float r = c & 4 ? 4.5f : 0.3f, w = (c & 4 ? 0.25f : 0.45f) * (c & 1 ? 1.0f : -1.0f);
            k[c] = along * r + across * w + P{0, 0, c & 2 ? 0.06f : -0.06f};
        }
        m.Block(k, 0);
    }
    m.Lump({0, 0, 0}, {0.4f, 0.4f, 0.5f}, 4, 8, 1);
    return m.Save("prefabs\\menu\\wiatrak_smiglo.x");
}

// The scene's sky is the worlds' dome under the scene's own name.
bool SkyDome() {
    const std::filesystem::path dome = plat::ResolvePath("prefabs\\sky\\dome.x");
    const std::filesystem::path copy = plat::ResolvePath("prefabs\\nieba\\sky_cloudy_horizonov.X");
    std::filesystem::create_directories(copy.parent_path());
    std::error_code error;
    std::filesystem::copy_file(dome, copy, std::filesystem::copy_options::overwrite_existing, error);
    return !error;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_menu_scene GAME_DIR\n");
        return 2;
    }
    plat::SetStartDirectory(argv[1]);
    const bool ok = Ground() && Buildings() && Trees() && Rotor() && SkyDome();
    if (!ok) std::fprintf(stderr, "make_menu_scene: cannot write the menu's scene into %s\n", argv[1]);
    return ok ? 0 : 1;
}
