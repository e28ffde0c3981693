#include "mesh/EMeshMgr.h"
#include "mesh/EMeshSocketsMgr.h"
#include "mesh/ESkinMeshMgr.h"
#include "mesh/MeshHooks.h"
#include "support/GameGlobals.h"
#include "support/TestSupport.h"

namespace test {

void ResetMeshGlobals() {
    g_MeshHooks = MeshHooks{};
    // Models cached by one test must not stand in for files the next test lacks; their buffers go
    // before the device.
    ResetGlobal(g_SkinMeshMgr);
    g_MeshMgr.ReleaseAll();
    ResetGlobal(g_MeshMgr);
    ResetGlobal(g_MeshSocketsMgr);
    ResetRenderGlobals();
}

}  // namespace test
