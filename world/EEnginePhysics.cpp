// The engine's physics helpers for its objects.
#include "world/EEngine.h"

#include <cstdio>
#include <cstring>

#include "collision/EIntersectSegment.h"
#include "core/EConsole.h"
#include "core/ESettings.h"
#include "core/SegmentHit.h"
#include "core/SegmentQuery.h"
#include "mesh/EMesh.h"
#include "world/EEngineBlocks.h"
#include "world/EEngineObject.h"
#include "world/WorldHooks.h"

using namespace engine_blocks;

namespace {

// Copies the fields of one object into another.
template <auto... Fields>
void CopyFields(EObjectSlot* to, const EObjectSlot* from) {
    ((to->*Fields = from->*Fields), ...);
}

}  // namespace

// Removes the body through the world hook and resets the mesh's params to defaults, so a later
// CreateObjectPhysics starts from them. Objects without a mesh or a body are left alone.
void EEngine::RemoveObjectPhysics(EObjectSlot* object) {
    EMesh* mesh = object ? object->Mesh() : nullptr;
    if (!mesh || !object->m_pPhysicsBody) return;
    g_WorldHooks.removeObjectBody(object);
    object->m_pPhysicsBody = nullptr;
    RigidBodyPhysicsParams defaults;
    mesh->SetRigidBodyPhysicsParams(&defaults);
}

// Does nothing when a body already exists. m_pPhysicsBody is not set here; PutForceToObject reads
// it again after the call to learn whether createObjectBody made one.
void EEngine::CreateObjectPhysics(EObjectSlot* object, bool force) {
    EMesh* mesh = object ? object->Mesh() : nullptr;
    if (!mesh || object->m_pPhysicsBody) return;
    // A non-spawned object created without force first has its mesh params overwritten with body
    // kind 1 and m_bGeneral 0.
    if (!object->m_bSpawned && !force) {
        RigidBodyPhysicsParams params;
        params.m_uBodyKind = 1;
        params.m_bGeneral = 0;
        mesh->SetRigidBodyPhysicsParams(&params);
    }
    g_WorldHooks.createObjectBody(object, &mesh->m_RigidBodyPhysics);
}

void EEngine::PutForceToObject(EObjectSlot* object, const DV& force) {
    if (!object || !object->m_bUsed || !object->Mesh()) return;
    if (!object->m_pPhysicsBody) CreateObjectPhysics(object, false);
    if (!object->m_pPhysicsBody) {
        if (g_Settings.m_iDebug > 0) g_Console.PrintStr3("PutForceToObject: ", object->m_szName, " nie ma fizyki!");
        return;
    }
    if (g_Settings.m_iDebug > 0) g_Console.PrintStr2("PutForceToObject ", object->m_szName);
    g_WorldHooks.applyImpulseToObject(object, force);
}

// Pushes and hurts used objects among the first m_iLightMark slots. Up to 16 objects within 256
// units that have a non-static body and no one-hit setting are pushed by strength*4000 along the
// line away from the blast. Objects within 320 units whose enabled block has explosion damage lose
// hit points.
void EEngine::ApplyExplosion(const DV& position, float strength) {
    constexpr float kPushDistance = 256.0f, kDamageDistance = 320.0f;
    constexpr int kMaxPushed = 16;
    int pushed = 0;
    for (int i = 0; i < m_iLightMark; ++i) {
        EObjectSlot& o = m_Objects[i];
        if (!o.m_bUsed) continue;
        DV away = o.m_vPosition - position;
        float distance = pmath::Length(away);
        if (distance > kDamageDistance) continue;
        const strDeathParams* d = o.m_pDeathParams;
        const bool hurt = d && d->m_bEnabled && d->m_bExplosionDamage;
        const bool oneHit = hurt && d->m_OneHit.m_iOneHit != 0;
        if (!oneHit && pushed < kMaxPushed && distance < kPushDistance && o.Mesh() && o.m_pPhysicsBody &&
            !o.m_bStaticMeshBody) {
            g_WorldHooks.applyImpulseToObject(&o, pmath::Normalize(away) * (strength * 4000.0f));
            ++pushed;
        }
        if (!hurt || o.m_bDead) continue;
        // A one-hit object drops to -1 hit points with no line-of-sight test.
        if (oneHit) {
            o.m_fHitPoints = -1.0f;
        } else {
            // Only what the blast reaches is hurt: the object itself does not stand in its own way.
            SegmentQuery query;
            query.m_pStart = &position;
            query.m_pEnd = &o.m_vPosition;
            query.m_pFilter = [](EObjectSlot* candidate, EObjectSlot* target) { return candidate && candidate != target; };
            query.m_pFilterArgument = &o;
            SegmentHit hit;
            // Any hit skips both the damage and the kill checks below, so a shielded object keeps
            // its hit points and its dying state.
            if (g_IntersectSegment.Intersect(&query, &hit)) continue;
            // Example: strength 1 at distance 160 takes (1 - 160/320) * 600 = 300 hit points, and
            // at 320 it takes none.
            o.m_fHitPoints -= (1.0f - distance / kDamageDistance) * strength * 600.0f;
        }
        KillIfHitPointsBelowThreshold(&o);
        if (o.m_fHitPoints > 0 || o.m_bDying) continue;
        o.m_bDying = 1;
        // Death is delayed by distance: 160 units gives 0.6 and the edge at 320 gives 1.1, so
        // nearer objects die first.
        o.m_fDyingDelay = distance / kDamageDistance + 0.1f;
    }
}

// Kills the object named in the block, not this one, once hit points reach the threshold or fall
// below it. HandleDeath ignores a null result from FindObject.
void EEngine::KillIfHitPointsBelowThreshold(EObjectSlot* object) {
    const strDeathParams* d = object ? object->m_pDeathParams : nullptr;
    if (!d || !d->m_szKillIfHPLessThanObject[0] || object->m_fHitPoints > d->m_fKillIfHPLessThanHP) return;
    if (g_Settings.m_iDebug > 0) {
        char line[192];
        std::snprintf(line, sizeof line, "%s zabija %s bo HP ponizej progu %f", object->m_szName,
                      d->m_szKillIfHPLessThanObject, d->m_fKillIfHPLessThanHP);
        g_Console.Print(line);
    }
    g_EngineObject.HandleDeath(FindObject(d->m_szKillIfHPLessThanObject, true));
}

// Copies only used meshes and skinned meshes. It creates a new object from the same file, flags,
// position and scale, then takes the original's state, Bézier data, effect, blocks, hit points,
// light and sound settings.
EObjectSlot* EEngine::CopyObject(EObjectSlot* object) {
    if (!object || !object->m_bUsed || (object->Type != OT_MESH && object->Type != OT_SKINMESH)) return nullptr;
    EObjectSlot* copy = CreateObject(object->Type, object->m_szFileName, object->m_uFlags, object->m_uFlags2,
                                     &object->m_vPosition, &object->m_vScale);
    if (!copy) return nullptr;
    SetObjectOrientation(copy, object->m_Orientation);
    // The name is copied whole, so the copy carries the same name as the original.
    std::memcpy(copy->m_szName, object->m_szName, sizeof copy->m_szName);
    std::memcpy(copy->m_szAnimation, object->m_szAnimation, sizeof copy->m_szAnimation);
    CopyFields<&EObjectSlot::m_vStartPosition, &EObjectSlot::m_StartOrientation, &EObjectSlot::m_bSpawned,
               &EObjectSlot::m_iSector, &EObjectSlot::m_bHidden, &EObjectSlot::m_bSectorDisabled,
               &EObjectSlot::m_iViewDistance, &EObjectSlot::m_bAmbientLightIdx, &EObjectSlot::m_bFogIdx,
               &EObjectSlot::m_bEnvTextureIdx, &EObjectSlot::m_bAnimationLoop, &EObjectSlot::m_bActionsRan,
               &EObjectSlot::m_bHasRun, &EObjectSlot::m_bSwitched, &EObjectSlot::m_fTimeSinceActions,
               &EObjectSlot::m_fMotionTime, &EObjectSlot::m_fDyingDelay, &EObjectSlot::m_bDying>(copy, object);
    *copy->m_pBezierParams = *object->m_pBezierParams;
    *copy->m_pBezierState = *object->m_pBezierState;
    // Tie names are stored only when the original has them cached.
    if (object->CacheObjectToTieTo) StoreName(copy->CacheObjectToTieTo, "CacheObjectToTieTo", object->CacheObjectToTieTo);
    if (object->CacheSocketToTieTo) StoreName(copy->CacheSocketToTieTo, "CacheSocketToTieTo", object->CacheSocketToTieTo);

    SetFX(copy, object->FX);
    SetActionParams(copy, object->m_pActionParams);
    SetDeathParams(copy, object->m_pDeathParams);
    copy->m_fHitPoints = object->m_fHitPoints;
    if (object->m_pLightBlinking) SetLightBlinking(copy, object->m_pLightBlinking);
    if (object->m_pLightControlParams) SetLightControlParams(copy, object->m_pLightControlParams);
    if (const strSoundParams* sound = object->m_pSoundParams)
        SetSoundParams(copy, sound->m_szFile, sound->m_fDistance, sound->m_szVariable);
    return copy;
}
