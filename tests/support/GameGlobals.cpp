/*
 * Resets the game floor. The engine's objects are deleted first and the hooks emptied, then each
 * game global is made again. The HUD panel and the auto map let go of what they hold before they
 * are remade. The gear tables are filled with default tables, and the vehicles floor's reset runs
 * last.
 */
#include <algorithm>
#include <iterator>

#include "game/CHens.h"
#include "game/CHudPanel.h"
#include "game/CLoadingScreen.h"
#include "game/CMainGame.h"
#include "game/CMenu.h"
#include "game/CProfileMgr.h"
#include "game/CSeagullMgr.h"
#include "game/CSpectators.h"
#include "game/GameHooks.h"
#include "game/PAutoMap.h"
#include "support/GameGlobals.h"
#include "support/TestSupport.h"

namespace test {

void ResetGameGlobals() {
    // Runs while the hooks the test installed are still in place, before g_GameHooks is emptied.
    DeleteEngineObjects();
    g_GameHooks = GameHooks{};
    ResetGlobal(g_Hens);
    ResetGlobal(g_SeagullMgr);
    ResetGlobal(g_Spectators);
    // The HUD's quads, the map's target and the pictures go before the device.
    g_HudPanel.Release();
    ResetGlobal(g_HudPanel);
    g_AutoMap.Release();
    ResetGlobal(g_AutoMap);
    ResetGlobal(g_LoadingScreen);
    ResetGlobal(g_Menu);
    ResetGlobal(g_MainGame);
    ResetGlobal(g_ProfileMgr);
    std::fill(std::begin(g_GearTables), std::end(g_GearTables), GearTable{});
    ResetVehiclesGlobals();
}

}  // namespace test
