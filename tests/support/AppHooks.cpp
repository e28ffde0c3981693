/*
 * Builds one row per lower floor's hook table. Each row pairs the program-wide instance with a
 * default-constructed copy of its type and a reset that assigns a fresh default. ResetFloorHooks
 * walks every row, then clears the console's installed commands.
 */
#include "support/AppHooks.h"

#include "audio/AudioHooks.h"
#include "collision/CollisionHooks.h"
#include "collision/RigidBodyHooks.h"
#include "core/CoreHooks.h"
#include "core/EConsole.h"
#include "game/GameHooks.h"
#include "mesh/MeshHooks.h"
#include "render/RenderHooks.h"
#include "vehicles/VehiclesHooks.h"
#include "world/CutsceneMgrHooks.h"
#include "world/WorldHooks.h"

namespace test {

namespace {

// The global is a template argument, so the captureless reset lambda can still reach it and
// convert to the row's plain function pointer.
template <class Hooks, Hooks& installed>
FloorHookTable HookTableRow(const char* header) {
    // Function-local static: one default table per Hooks type, so the row's pointer stays valid
    // after the call returns.
    static const Hooks declared{};
    return {header, &installed, &declared, sizeof(Hooks), [] { installed = Hooks{}; }};
}

}  // namespace

std::span<const FloorHookTable> FloorHookTables() {
    static const FloorHookTable tables[] = {
        HookTableRow<CoreHooks, g_CoreHooks>("core/CoreHooks.h"),
        HookTableRow<AudioHooks, g_AudioHooks>("audio/AudioHooks.h"),
        HookTableRow<RenderHooks, g_RenderHooks>("render/RenderHooks.h"),
        HookTableRow<MeshHooks, g_MeshHooks>("mesh/MeshHooks.h"),
        HookTableRow<CollisionHooks, g_CollisionHooks>("collision/CollisionHooks.h"),
        HookTableRow<RigidBodyHooks, g_RigidBodyHooks>("collision/RigidBodyHooks.h"),
        HookTableRow<WorldHooks, g_WorldHooks>("world/WorldHooks.h"),
        HookTableRow<CutsceneMgrHooks, g_CutsceneMgrHooks>("world/CutsceneMgrHooks.h"),
        HookTableRow<VehiclesHooks, g_VehiclesHooks>("vehicles/VehiclesHooks.h"),
        HookTableRow<GameHooks, g_GameHooks>("game/GameHooks.h"),
    };
    return tables;
}

void ResetFloorHooks() {
    for (const FloorHookTable& table : FloorHookTables()) table.reset();
    g_Console.InstallCommands({});
}

}  // namespace test
