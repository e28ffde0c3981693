/*
 * Resets the world floor's globals: engine objects are deleted, hooks are replaced with
 * default-built ones, and each manager is destroyed and constructed again in place. The audio and
 * collision resets run last.
 */
#include "support/GameGlobals.h"
#include "support/TestSupport.h"
#include "world/BezierMgr.h"
#include "world/CRoutesMgr.h"
#include "world/CVisibilityBlockers.h"
#include "world/CutsceneMgr.h"
#include "world/CutsceneMgrHooks.h"
#include "world/ECamera.h"
#include "world/EEngine.h"
#include "world/EEngineObject.h"
#include "world/EFenceGenerator.h"
#include "world/EWorldMgr.h"
#include "world/GameAI.h"
#include "world/WorldHooks.h"

namespace test {

void DeleteEngineObjects() {
    // Every slot of m_Objects is passed to DeleteObject; after that, g_EngineObject is told the
    // world ended.
    for (EObjectSlot& o : g_Engine.m_Objects) g_Engine.DeleteObject(&o);
    g_EngineObject.OnEndWorld();
}

void ResetWorldGlobals() {
    DeleteEngineObjects();
    g_WorldHooks = WorldHooks{};
    g_CutsceneMgrHooks = CutsceneMgrHooks{};
    ResetGlobal(g_CutsceneMgr);
    ResetGlobal(g_GameAI);
    ResetGlobal(g_FenceGenerator);
    ResetGlobal(g_WorldMgr);
    ResetGlobal(g_VisibilityBlockers);
    ResetGlobal(g_BezierMgr);
    ResetGlobal(g_Camera);
    ResetGlobal(g_RoutesMgr);
    ResetGlobal(g_EngineObject);
    ResetGlobal(g_Engine);
    // The audio and collision globals are reset only after the world managers have been rebuilt.
    ResetAudioGlobals();
    ResetCollisionGlobals();
}

}  // namespace test
