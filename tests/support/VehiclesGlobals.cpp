/*
 * Puts the vehicles floor's globals back to their start state, then calls ResetWorldGlobals for
 * the world floor beneath. Engine objects are deleted first and the hooks replaced with defaults.
 * Managers holding buffers or world state are released, shut down or told the world ended before
 * ResetGlobal destroys and rebuilds them in place.
 */
#include <algorithm>
#include <iterator>

#include "support/GameGlobals.h"
#include "support/TestSupport.h"
#include "vehicles/CPlayer.h"
#include "vehicles/EPlantMgr.h"
#include "vehicles/PGroundMgr.h"
#include "vehicles/Physics.h"
#include "vehicles/RaceStanding.h"
#include "vehicles/RuchMgr.h"
#include "vehicles/VehiclesHooks.h"

namespace test {

void ResetVehiclesGlobals() {
    DeleteEngineObjects();
    g_VehiclesHooks = VehiclesHooks{};
    ResetGlobal(g_RuchMgr);
    ResetGlobal(g_RaceStanding);
    ResetGlobal(g_Player);
    // The plants' and the ground marks' buffers go before the device.
    g_PlantMgr.Release();
    ResetGlobal(g_PlantMgr);
    // The grass script path is a plain character array, so it is cleared by hand.
    std::fill(std::begin(g_szGrassScriptPath), std::end(g_szGrassScriptPath), '\0');
    g_GroundMgr.Shutdown();
    ResetGlobal(g_GroundMgr);
    g_Physics.OnExitWorld();
    ResetGlobal(g_Physics);
    ResetWorldGlobals();
}

}  // namespace test
