/*
 * Returns the collision and rigid-body globals to their start state. Both hook tables are cleared
 * first, then each simulation and collision manager is reset in turn.
 */
#include "collision/CollisionHooks.h"
#include "collision/ECollisionMgr.h"
#include "collision/ECollisionSweep.h"
#include "collision/EIntersectSegment.h"
#include "collision/ERigidBodyGauss.h"
#include "collision/ERigidBodyJointsMgr.h"
#include "collision/ERigidBodyMeshParamsMgr.h"
#include "collision/ERigidBodyQP.h"
#include "collision/ERigidBodySimulation.h"
#include "collision/RigidBodyHooks.h"
#include "collision/RigidBodyParametersMgr.h"
#include "support/GameGlobals.h"
#include "support/TestSupport.h"

namespace test {

void ResetCollisionGlobals() {
    g_CollisionHooks = CollisionHooks{};
    g_RigidBodyHooks = RigidBodyHooks{};
    ResetGlobal(g_RigidBodySimulation);
    ResetGlobal(g_RigidBodyJointsMgr);
    ResetGlobal(g_RigidBodyParametersMgr);
    ResetGlobal(g_RigidBodyMeshParamsMgr);
    ResetGlobal(g_RigidBodyGauss);
    ResetGlobal(g_RigidBodyQP);
    ResetGlobal(g_CollisionSweep);
    ResetGlobal(g_IntersectSegment);
    ResetGlobal(g_CollisionMgr);
    // Chains to the floor below, so this one call also resets the mesh globals.
    ResetMeshGlobals();
}

}  // namespace test
