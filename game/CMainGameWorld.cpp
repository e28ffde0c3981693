// The main game's hand on the world's objects: the wipe-out of everything far from the level's
// area, the cows' idle moves and the resources loaded ahead of the level.
#include <strings.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "collision/ERigidBodySimulation.h"
#include "core/EConsole.h"
#include "core/FolderWalk.h"
#include "game/CMainGame.h"
#include "platform/os/Files.h"
#include "platform/os/Random.h"
#include "render/DrawRecord.h"
#include "world/EEngine.h"
#include "world/EObjectSlot.h"

namespace {

constexpr float kWipeOutTreeSize = 2.0f;
constexpr const char* kCowPrefix = "krowa";
constexpr const char* kCowIdles[] = {"stoi1", "stoi2", "stoi3", "stoi4", "stoi5"};
constexpr float kCowBlend = 0.2f;
constexpr int kPreloadMesh = 4;
constexpr int kPreloadSound = 8;
constexpr const char* kPreloadSounds[] = {"sounds\\weapons\\*.wav", "sounds\\weapons\\reload\\*.wav"};
constexpr const char* kPreloadMeshes[] = {
    "prefabs\\special\\rigidbody_box.x",
    "prefabs\\special\\rigidbody_sphere.x",
    "prefabs\\special\\rigidbody_cylinder.x",
};

// What the wipe-out may take: machines, loose bodies and the small trees.
bool Wipeable(EObjectSlot* o) {
    return o->m_bVehicleMarker || g_RigidBodySimulation.GetObjectBody(o) ||
           (o->m_bTree && o->m_fRadius < kWipeOutTreeSize);
}

}  // namespace

void CMainGame::WipeOutAroundMarker() {
    EObjectSlot* marker = g_Engine.FindObject("wipeout", false);
    if (!marker) return;
    WipeOut(marker->m_vPosition, (marker->m_vScale.x + marker->m_vScale.z) / 2);
}

// Every slot of the table is visited: objects of a world with freed slots between them lie
// beyond the count of objects in use.
void CMainGame::WipeOut(const DV& centre, float radius) {
    g_Console.PrintFloat("WipeOut ", radius);
    int wiped = 0;
    for (EObjectSlot& o : g_Engine.m_Objects) {
        if (!o.m_bUsed || pmath::Length(o.m_vPosition - centre) < radius || !Wipeable(&o)) continue;
        g_Engine.DeleteObject(&o);
        ++wiped;
    }
    g_Console.PrintInt("Wiped out objects: ", wiped);
}

void CMainGame::UpdateCows() {
    for (int i = EEngine::kFirstSkinMeshSlot; i < g_Engine.m_iSkinMeshMark && i < EEngine::kObjectSlots; ++i) {
        EObjectSlot* o = &g_Engine.m_Objects[i];
        if (!o->m_bUsed || o->Type != OT_SKINMESH || !(o->m_uFlags & FLAG_VISIBLE)) continue;
        if (!g_Engine.IsObjectAnimationFinished(o) || strncasecmp(o->m_szName, kCowPrefix, 5) != 0) continue;
        g_Engine.SetObjectAnimation(o, kCowIdles[plat::Random() % 5], false, kCowBlend);
    }
}

void CMainGame::PreloadResources() {
    for (const char* pattern : kPreloadSounds) PreloadDirectory(pattern);
    // A game without one of the prefabs has nothing to load ahead.
    for (const char* mesh : kPreloadMeshes)
        if (plat::FileExists(mesh)) g_Engine.PreloadResource(mesh, kPreloadMesh);
}

// The files of the pattern's folder, and of its sub-folders with the same pattern, as sounds.
void CMainGame::PreloadDirectory(const char* pattern) {
    const std::string_view text(pattern);
    const size_t slash = text.rfind('\\');
    const std::string folder(slash == std::string_view::npos ? "" : text.substr(0, slash));
    const std::string_view wildcard = slash == std::string_view::npos ? text : text.substr(slash + 1);
    WalkGameFolders(folder, wildcard, [](const std::string& path, bool subFolder) {
        if (!subFolder) g_Engine.PreloadResource(path.c_str(), kPreloadSound);
        return true;
    });
}
