/*
 * Brings the core floor's globals back to their start state. The hook table, frame facts and ray
 * filter get fresh values, the input devices are released, and then each global is made again
 * through ResetGlobal.
 */
#include "core/CCommandMgr.h"
#include "core/CoreHooks.h"
#include "core/EConsole.h"
#include "core/EDebug.h"
#include "core/EInput.h"
#include "core/EMouse.h"
#include "core/EProfiler.h"
#include "core/ESettings.h"
#include "core/ETextMgr.h"
#include "core/FaultTable.h"
#include "core/FileCacheManager.h"
#include "core/FrameFacts.h"
#include "core/SegmentQuery.h"
#include "support/GameGlobals.h"
#include "support/TestSupport.h"

namespace test {

void ResetCoreGlobals() {
    g_CoreHooks = CoreHooks{};
    g_FrameFacts = FrameFacts{};
    g_RayFilter = RayFilter{};
    // The mouse and the keyboard are the input system's devices: they go back before it does.
    g_Mouse.Release();
    g_CommandMgr.ReleaseKeyboard();
    g_Input.Release();
    // The globals are made again only after every device has been released, so no global is remade
    // while it still holds one.
    ResetGlobal(g_Mouse);
    ResetGlobal(g_CommandMgr);
    ResetGlobal(g_Input);
    ResetGlobal(g_FileCacheManager);
    ResetGlobal(g_TextMgr);
    ResetGlobal(g_Profiler);
    ResetGlobal(g_Console);
    ResetGlobal(g_RunFaults);
    ResetGlobal(g_WorldFaults);
    ResetGlobal(g_Debug);
    ResetGlobal(g_Settings);
}

}  // namespace test
