#include <algorithm>
#include <iterator>

#include "app/D3DMain.h"
#include "app/EFocusMgr.h"
#include "app/Launcher.h"
#include "app/WinMain.h"
#include "support/GameGlobals.h"
#include "support/TestSupport.h"

namespace test {

void ResetAppGlobals() {
    DeleteEngineObjects();
    ResetGlobal(g_D3DMain);
    ResetGlobal(g_FocusMgr);
    ResetGlobal(g_DisplayModes);
    g_hInstance = nullptr;
    g_hWnd = nullptr;
    g_bQuitOnce = 0;
    std::fill(std::begin(g_szTitle), std::end(g_szTitle), '\0');
    // The launcher's choices of an earlier test would decide which dialog comes first.
    g_bExitChosen = g_bShowLauncherNext = g_bShowVideoOptionsNext = 0;
    ResetGameGlobals();
}

}  // namespace test
