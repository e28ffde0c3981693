// The engine's accessors: what an object's position, orientation, scaling, flags, blocks, effect,
// sound and animation are, and how they change.
#include "world/EEngine.h"

#include <cstring>

#include "audio/CSoundMgr.h"
#include "collision/ECollisionMgr.h"
#include "collision/EIntersectSegment.h"
#include "core/ESettings.h"
#include "mesh/EMesh.h"
#include "mesh/EMeshSocketsMgr.h"
#include "mesh/ESkinMesh.h"
#include "render/EFXMgr.h"
#include "render/ERenderer.h"
#include "world/EEngineBlocks.h"
#include "world/WorldHooks.h"
#include "world/WorldLine.h"

using namespace engine_blocks;

namespace {

// A skinned mesh that moved (or was turned or scaled) joins and leaves the finders' touch lists
// and refreshes its segment-table entry at once, as a mesh does through its world transform.
void SkinMeshMoved(EObjectSlot* object) {
    // Every caller runs this after the skin mesh's own setter, so the collision finder and the
    // segment table are told only once the skin holds its new place, turn or scale.
    g_CollisionMgr.UpdateObject(object);
    g_IntersectSegment.UpdateEngineObject(object);
}

}  // namespace

// The attached effect follows the object.
void EEngine::MoveEffectWithObject(EObjectSlot* object) {
    // Both the current and the previous position are set to the object's, so after a jump the two
    // are equal rather than spanning the jump. An object without an effect is left as it is.
    if (EFXInstance* effect = object->m_pEffectInstance) {
        effect->m_vPosition = object->m_vPosition;
        effect->m_vPreviousPosition = object->m_vPosition;
    }
}

// What follows a moving mesh or skinned mesh: its sound, and the last place it was seen far from.
void EEngine::UpdateObjectLinks(EObjectSlot* object) {
    // Lights return at once. In the editor nothing here is updated until the level's frame count
    // reaches 150.
    if (object->m_bIsLight) return;
    if (g_Settings.m_bEditor && g_WorldHooks.levelFrame() < 150) return;
    // m_bShadowByte is cleared on every move that gets past the two early returns.
    object->m_bShadowByte = 0;
    // The sound follows only when the object has sound parameters and a live sound record.
    if (object->m_pSoundParams && object->m_pSoundParams->m_pSound)
        g_SoundMgr.SetSoundPosition(object->m_pSoundParams->m_pSound, object->m_vPosition);
    // Only visible objects without FLAG_NO_FAR_TRACKING are tracked, and the mark moves only after
    // 128 units. From a mark at (0,0,0), a move to (100,0,0) is 100 away and keeps the mark, while
    // (100,0,100) is about 141.4 away and moves the mark there.
    if ((object->m_uFlags & FLAG_VISIBLE) && !(object->m_uFlags & FLAG_NO_FAR_TRACKING) &&
        pmath::Length(object->m_vPosition - object->m_vLastFarPosition) >= 128.0f)
        object->m_vLastFarPosition = object->m_vPosition;
}

// A part that its owner places when read first takes that place: a direct placement (or a change
// of flags) starts from it and outlasts it.
void EEngine::SetObjectPosition(EObjectSlot* object, const DV& position, bool keepStart) {
    if (!object) return;
    object->TakePlacement();
    object->m_vPosition = position;
    // With keepStart true only the current position moves; the start position stays where it was
    // last set.
    if (!keepStart) object->m_vStartPosition = position;
    MoveEffectWithObject(object);
    // Meshes, lights and skinned meshes each take their own path. For a mesh, the physics body
    // gets the new position with the unchanged orientation before the mesh recomputes its world
    // transform.
    if (EMesh* mesh = object->Mesh()) {
        UpdateObjectLinks(object);
        if (object->m_pPhysicsBody) g_WorldHooks.setObjectBodyTransform(object, position, object->m_Orientation);
        mesh->SetWorldTransform();
    } else if (object->Type == OT_LIGHT) {
        // For a light, only m_bLightCache is cleared.
        object->m_bLightCache = 0;
    } else if (ESkinMesh* skin = object->SkinMesh()) {
        UpdateObjectLinks(object);
        skin->SetPosition(position);
        SkinMeshMoved(object);
    }
}

// Sets position and orientation in one pass. Unlike SetObjectPosition, the physics body is moved
// only when updatePhysics is true; AddObject passes true.
void EEngine::SetObjectTransform(EObjectSlot* object, const DV& position, const EOrientation& orientation,
                                 bool keepStart, bool updatePhysics) {
    if (!object) return;
    object->TakePlacement();
    object->m_vPosition = position;
    if (!keepStart) object->m_vStartPosition = position;
    object->m_Orientation = orientation;
    MoveEffectWithObject(object);
    // The effect takes the orientation as well, which MoveEffectWithObject does not copy.
    if (EFXInstance* effect = object->m_pEffectInstance) effect->m_Orientation = orientation;
    if (EMesh* mesh = object->Mesh()) {
        UpdateObjectLinks(object);
        if (updatePhysics && object->m_pPhysicsBody) g_WorldHooks.setObjectBodyTransform(object, position, orientation);
        mesh->SetOrientation(orientation);
    } else if (object->Type == OT_LIGHT) {
        object->m_bLightCache = 0;
    } else if (ESkinMesh* skin = object->SkinMesh()) {
        // A skinned mesh gets both setters before the tables are refreshed, so SkinMeshMoved runs
        // once for the pair.
        UpdateObjectLinks(object);
        skin->SetPosition(position);
        skin->SetOrientation(orientation);
        SkinMeshMoved(object);
    }
}

// Changes only the turn: no start position, effect or sound update, and no UpdateObjectLinks. The
// skin branch is tried before the light check here, unlike in the two setters above.
void EEngine::SetObjectOrientation(EObjectSlot* object, const EOrientation& orientation) {
    if (!object) return;
    object->TakePlacement();
    object->m_Orientation = orientation;
    if (EMesh* mesh = object->Mesh()) {
        if (object->m_pPhysicsBody) g_WorldHooks.setObjectBodyTransform(object, object->m_vPosition, orientation);
        mesh->SetOrientation(orientation);
    } else if (ESkinMesh* skin = object->SkinMesh()) {
        skin->SetOrientation(orientation);
        SkinMeshMoved(object);
    } else if (object->Type == OT_LIGHT) {
        object->m_bLightCache = 0;
    }
}

// Places a part for showing only. The slot's position is written without TakePlacement, start
// position or table updates, and with a null mesh that write is all that happens.
void EEngine::ShowPartAt(EObjectSlot* part, EMesh* mesh, const DV& position, const pmath::Quaternion& rotation) {
    if (!part) return;
    part->m_vPosition = position;
    if (mesh) mesh->ShowAt(part->MeshPlacement(), rotation);
}

// For a skinned mesh the skin's own position is copied back into the slot first, so the slot and
// the returned value agree. Both pointers must be non-null or nothing happens.
void EEngine::GetObjectPosition(EObjectSlot* object, DV* out) {
    if (!object || !out) return;
    object->TakePlacement();
    if (ESkinMesh* skin = object->SkinMesh()) object->m_vPosition = skin->m_vPosition;
    *out = object->m_vPosition;
}

// Each kind reads the turn from where it lives: the mesh itself, the skin's stored orientation, or
// the slot's own field for lights.
void EEngine::GetObjectOrientation(EObjectSlot* object, EOrientation* out) const {
    if (!object || !out) return;
    object->TakePlacement();
    if (EMesh* mesh = object->Mesh()) mesh->GetOrientation(out);
    else if (ESkinMesh* skin = object->SkinMesh()) *out = skin->m_Orientation;
    else *out = object->m_Orientation;
}

// Lights are left unscaled. A mesh's radius is copied back after SetScale, so the slot's radius
// follows the scaled mesh; the skin branch leaves the slot's radius as it was.
void EEngine::SetObjectScaling(EObjectSlot* object, const DV& scale) {
    if (!object) return;
    object->TakePlacement();
    if (EMesh* mesh = object->Mesh()) {
        mesh->SetScale(scale);
        object->m_fRadius = mesh->m_fRadius;
        object->m_vScale = scale;
    } else if (ESkinMesh* skin = object->SkinMesh()) {
        skin->SetScale(scale);
        object->m_vScale = scale;
        SkinMeshMoved(object);
    }
}

// Nothing is written for a light or a null object, so out keeps whatever the caller put there.
void EEngine::GetObjectScaling(EObjectSlot* object, DV* out) const {
    if (!object || !out) return;
    if (EMesh* mesh = object->Mesh()) mesh->GetScale(out);
    else if (ESkinMesh* skin = object->SkinMesh()) *out = skin->m_vScale;
}

// Only the bits in mask change. With flags 1010, mask 0011 and value 0001, the result is 1000 |
// 0001 = 1001.
void EEngine::SetObjectFlags(EObjectSlot* object, uint32_t value, uint32_t mask) {
    if (!object) return;
    object->TakePlacement();
    // This is read before the merge, so the mesh's world transform is set only when this call
    // newly adds FLAG_IN_RENDER_LISTS, not when the flag was already set.
    bool wasListed = (object->m_uFlags & FLAG_IN_RENDER_LISTS) != 0;
    object->m_uFlags = (object->m_uFlags & ~mask) | (value & mask);
    object->m_bVisibleThisFrame = static_cast<uint8_t>(object->m_uFlags & FLAG_VISIBLE);
    if (EMesh* mesh = object->Mesh(); mesh && !wasListed && (object->m_uFlags & FLAG_IN_RENDER_LISTS))
        mesh->SetWorldTransform();
    // The segment table is refreshed for every object kind, whichever bits changed.
    g_IntersectSegment.UpdateEngineObject(object);
}

void EEngine::GetObjectFlags(EObjectSlot* object, uint32_t* out) const {
    if (object && out) *out = object->m_uFlags;
}

// The same masked merge as SetObjectFlags, on the second word, with no visibility or render-list
// handling.
void EEngine::SetObjectFlags2(EObjectSlot* object, uint32_t value, uint32_t mask) {
    if (!object) return;
    object->TakePlacement();
    object->m_uFlags2 = (object->m_uFlags2 & ~mask) | (value & mask);
    g_IntersectSegment.UpdateEngineObject(object);
}

void EEngine::GetObjectFlags2(EObjectSlot* object, uint32_t* out) const {
    if (object && out) *out = object->m_uFlags2;
}

void EEngine::SetObjectFlags3(EObjectSlot* object, uint32_t value, uint32_t mask) {
    // The third word is merged without TakePlacement and without a segment-table refresh.
    if (object) object->m_uFlags3 = (object->m_uFlags3 & ~mask) | (value & mask);
}

// A null object reads as distance 0.
int32_t EEngine::GetViewDistance(EObjectSlot* object) const { return object ? object->m_iViewDistance : 0; }

void EEngine::SetViewDistance(EObjectSlot* object, int32_t distance) {
    if (object) object->m_iViewDistance = distance;
}

void EEngine::SetLightRange(EObjectSlot* light, float range) {
    // Only lights accept a range. It is kept in m_fRadius, and the light cache is cleared
    // alongside it.
    if (!light || !light->m_bIsLight) return;
    light->m_fRadius = range;
    light->m_bLightCache = 0;
}

void EEngine::SetObjectTextureSwap(EObjectSlot* object, int slot, const char* name, const char* replacement) {
    // Only slots 0 and 1 exist. Each holds a pair of texture handles: the texture looked up by
    // name and its replacement.
    if (!object || slot < 0 || slot > 1) return;
    // A missing name or replacement clears the pair instead of looking anything up.
    if (!name || !replacement) {
        object->m_uTextureSwap[slot][0] = object->m_uTextureSwap[slot][1] = 0;
        return;
    }
    object->m_uTextureSwap[slot][0] = g_Renderer.GetTextureByName(name, false, false);
    object->m_uTextureSwap[slot][1] = g_Renderer.GetTextureByName(replacement, false, false);
}

void EEngine::SetRigidBodyPhysicsParams(EObjectSlot* object, const RigidBodyPhysicsParams* params) {
    // These four calls forward to the mesh. Other kinds are ignored, and a get then leaves out
    // unchanged.
    if (object && object->Mesh()) object->Mesh()->SetRigidBodyPhysicsParams(params);
}

void EEngine::GetRigidBodyPhysicsParams(EObjectSlot* object, RigidBodyPhysicsParams* out) const {
    if (object && object->Mesh()) object->Mesh()->GetRigidBodyPhysicsParams(out);
}

void EEngine::SetPathGenerationParams(EObjectSlot* object, const PathGenerationParams* params) {
    if (object && object->Mesh()) object->Mesh()->SetPathGenerationParams(params);
}

void EEngine::GetPathGenerationParams(EObjectSlot* object, PathGenerationParams* out) const {
    if (object && object->Mesh()) object->Mesh()->GetPathGenerationParams(out);
}

void EEngine::SetBushSound(EObjectSlot* object, const char* name, float volume) {
    if (!object || !object->Mesh()) return;
    // The timer restarts even when the name is refused. An empty or oversized name clears the
    // stored name and keeps the old volume.
    object->m_fBushSoundTimer = 0;
    if (!name || !*name || !CopyName(object->m_szBushSound, name)) {
        object->m_szBushSound[0] = 0;
        return;
    }
    // Only the top is capped: 8 becomes 6, and 3 stays 3.
    object->m_fBushSoundVolume = volume > 6.0f ? 6.0f : volume;
}

void EEngine::SetBezierMovingParameters(EObjectSlot* object, const strBezierMovingParameters* params) {
    // Nothing is copied unless the object already has a Bezier block; AddObject gives every object
    // one.
    if (!object || !params || !object->m_pBezierParams) return;
    *object->m_pBezierParams = *params;
    // When m_hTruck is set and the linked object has its own block, that object gets the same
    // parameters too.
    if (EObjectSlot* marker = object->m_pLinkedObject; object->m_hTruck && marker && marker->m_pBezierParams)
        *marker->m_pBezierParams = *params;
}

void EEngine::GetBezierMovingParameters(EObjectSlot* object, strBezierMovingParameters* out) const {
    if (object && out && object->m_pBezierParams) *out = *object->m_pBezierParams;
}

void EEngine::SetTexturePaint(EObjectSlot* object, const strTexturePaint* params) {
    if (!object) return;
    // Null params frees the block. Otherwise the block is allocated only the first time and
    // overwritten after that.
    if (!params) {
        FreeBlock(object->m_pTexturePaint, "strTexturePaint");
        return;
    }
    if (!object->m_pTexturePaint) object->m_pTexturePaint = NewBlock<strTexturePaint>("strTexturePaint");
    *object->m_pTexturePaint = *params;
}

bool EEngine::GetTexturePaint(EObjectSlot* object, strTexturePaint* out) const {
    // False means there is no paint block, and out is not written.
    if (!object || !out || !object->m_pTexturePaint) return false;
    *out = *object->m_pTexturePaint;
    return true;
}

void EEngine::SetLightBlinking(EObjectSlot* object, const strLightBlinking* params) {
    if (!object) return;
    // Unlike the paint block, this one is freed and allocated anew on every call, so a call with
    // null params only removes it.
    FreeBlock(object->m_pLightBlinking, "strLightBlinking");
    if (!params) return;
    object->m_pLightBlinking = NewBlock<strLightBlinking>("strLightBlinking");
    *object->m_pLightBlinking = *params;
}

void EEngine::SetLightControlParams(EObjectSlot* object, const strLightControlParams* params) {
    // Light objects are refused. For other objects, a null or disabled params frees the block.
    if (!object || object->m_bIsLight) return;
    if (!params || !params->m_bEnabled) {
        FreeBlock(object->m_pLightControlParams, "strLightControlParams");
        return;
    }
    if (!object->m_pLightControlParams)
        object->m_pLightControlParams = NewBlock<strLightControlParams>("strLightControlParams");
    *object->m_pLightControlParams = *params;
}

void EEngine::GetLightControlParams(EObjectSlot* object, strLightControlParams* out) const {
    if (!out) return;
    *out = object && object->m_pLightControlParams ? *object->m_pLightControlParams : strLightControlParams{};
}

void EEngine::SetFX(EObjectSlot* object, const char* name) {
    if (!object) return;
    // A null or empty name frees the stored name. Either way the running effect is removed below,
    // so setting the same name again restarts it.
    if (!name || !*name) {
        FreeName(object->FX, "h->FX");
    } else {
        // The name block holds 63 characters; a longer name is refused, never cut into another.
        if (std::strlen(name) >= static_cast<size_t>(kFXNameSize)) {
            ReportStringTooLong("FX");
            return;
        }
        StoreName(object->FX, "h->FX", name);
    }
    if (object->m_pEffectInstance) {
        g_FXMgr.RemoveFX(object->m_pEffectInstance->m_iIndex);
        object->m_pEffectInstance = nullptr;
    }
    // A new instance is made only once the level frame count reaches 150; before that only the
    // name is kept. The instance is given the addresses of the slot's position and orientation
    // fields.
    if (object->FX && g_WorldHooks.levelFrame() >= 150)
        object->m_pEffectInstance = g_FXMgr.AddFXByName(object->FX, &object->m_vPosition, &object->m_Orientation);
    // The object loop looks at an object with an effect every frame.
    object->m_bNeedsUpdateComputed = 0;
}

void EEngine::GetFX(EObjectSlot* object, char* out, int size) const {
    // A missing object or name gives an empty string.
    CopyBounded(out, size, object && object->FX ? object->FX : "");
}

void EEngine::ReleaseSoundParams(EObjectSlot* object) {
    if (!object || !object->m_pSoundParams) return;
    if (SoundRecord* sound = object->m_pSoundParams->m_pSound) {
        // The sound is stopped before it is released, and then the block holding it is freed.
        g_SoundMgr.StopSound(sound);
        g_SoundMgr.ReleaseSound(sound);
    }
    FreeBlock(object->m_pSoundParams, "strSoundParams");
}

void EEngine::GetSoundParams(EObjectSlot* object, char* outFile, int fileSize, float* outDistance,
                             char* outVariable, int variableSize) const {
    const strSoundParams* p = object ? object->m_pSoundParams : nullptr;
    // Every output is written even with no object or parameters: empty strings and a distance of
    // 0.
    CopyBounded(outFile, fileSize, p ? p->m_szFile : "");
    CopyBounded(outVariable, variableSize, p ? p->m_szVariable : "");
    if (outDistance) *outDistance = p ? p->m_fDistance : 0.0f;
}

void EEngine::SetSoundParams(EObjectSlot* object, const char* file, float distance, const char* variable) {
    if (!object) return;
    // The old parameters and their sound go first, so a null, empty or oversized file name leaves
    // the object with no sound parameters at all.
    ReleaseSoundParams(object);
    if (!file || !*file) return;
    strSoundParams sound;
    // The parameters are built on the stack and stored only when both names fit. A null variable
    // leaves that field as strSoundParams starts it.
    if (!CopyName(sound.m_szFile, file) || (variable && !CopyName(sound.m_szVariable, variable))) return;
    sound.m_fDistance = distance;
    object->m_pSoundParams = NewBlock<strSoundParams>("strSoundParams");
    *object->m_pSoundParams = sound;
    // Cleared, as in SetFX, so the object loop works the object's update out again.
    object->m_bNeedsUpdateComputed = 0;
}

void EEngine::SetActionParams(EObjectSlot* object, const strActionParams* params) {
    if (!object) return;
    // A disabled block is kept only in the editor; in a game, m_uEnabled of 0 frees it just as
    // null does.
    if (!params || (!params->m_uEnabled && !g_Settings.m_bEditor)) {
        FreeBlock(object->m_pActionParams, "strActionParams");
        return;
    }
    if (!object->m_pActionParams) object->m_pActionParams = NewBlock<strActionParams>("strActionParams");
    *object->m_pActionParams = *params;
    object->m_bNeedsUpdateComputed = 0;
}

void EEngine::GetActionParams(EObjectSlot* object, strActionParams* out) const {
    if (out) *out = object && object->m_pActionParams ? *object->m_pActionParams : strActionParams{};
}

void EEngine::SetDeathParams(EObjectSlot* object, const strDeathParams* params) {
    if (!object) return;
    // The same rule as for action parameters, using m_bEnabled.
    if (!params || (!params->m_bEnabled && !g_Settings.m_bEditor)) {
        FreeBlock(object->m_pDeathParams, "strDeathParams");
        return;
    }
    if (!object->m_pDeathParams) object->m_pDeathParams = NewBlock<strDeathParams>("strDeathParams");
    *object->m_pDeathParams = *params;
    // Each set restores hit points to the block's initial value, even on an object that is already
    // damaged.
    object->m_fHitPoints = params->m_fInitialHitPoints;
    object->m_bNeedsUpdateComputed = 0;
}

void EEngine::GetDeathParams(EObjectSlot* object, strDeathParams* out) const {
    if (out) *out = object && object->m_pDeathParams ? *object->m_pDeathParams : strDeathParams{};
}

void EEngine::SetPlotek(EObjectSlot* object, const strPlotek* params) {
    if (!object) return;
    // Null frees the block; otherwise it is allocated once and overwritten.
    if (!params) {
        FreeBlock(object->m_pPlotek, "strPlotek");
        return;
    }
    if (!object->m_pPlotek) object->m_pPlotek = NewBlock<strPlotek>("strPlotek");
    *object->m_pPlotek = *params;
}

// The pointer returned is the object's own block, which SetPlotek with null or DeleteObject frees.
strPlotek* EEngine::GetPlotek(EObjectSlot* object) const { return object ? object->m_pPlotek : nullptr; }

bool EEngine::SetObjectAnimation(EObjectSlot* object, const char* name, bool loop, float blendTime) {
    ESkinMesh* skin = object ? object->SkinMesh() : nullptr;
    if (!skin || !name) return false;
    // The stored name is cut to the field, while the full name goes to the skin. Loop is stored as
    // 0 or 1.
    CopyBounded(object->m_szAnimation, sizeof object->m_szAnimation, name);
    object->m_bAnimationLoop = loop ? 1 : 0;
    // External time restarts at 0 before the blend begins.
    skin->m_dExternalTime = 0;
    skin->BlendToAnimation(name, loop, blendTime);
    return false;
}

bool EEngine::IsObjectAnimationFinished(EObjectSlot* object) const {
    ESkinMesh* skin = object ? object->SkinMesh() : nullptr;
    // A null or non-skinned object counts as finished, so waiting on it ends at once.
    return !skin || skin->IsAnimationFinished();
}

void EEngine::SetObjectAnimationRunning(EObjectSlot* object, bool running, float heldTime) {
    if (ESkinMesh* skin = object ? object->SkinMesh() : nullptr) {
        // heldTime is written whether the animation is set running or stopped.
        skin->m_bAdvanceTime = running ? 1 : 0;
        skin->m_dExternalTime = heldTime;
    }
}

bool EEngine::GetObjectSocket(EObjectSlot* object, const char* socketName, DV* outPosition,
                              EOrientation* outOrientation) const {
    if (!object || !socketName) return false;
    object->TakePlacement();
    // A mesh's socket takes its position from the sockets manager and its orientation from the
    // object. On a failed lookup, no output is written.
    if (object->Mesh()) {
        DV position;
        if (!g_MeshSocketsMgr.GetSocketWorldPos(object, socketName, &position)) return false;
        if (outPosition) *outPosition = position;
        if (outOrientation) *outOrientation = object->m_Orientation;
        return true;
    }
    // A skinned mesh answers for itself; lights give false.
    if (ESkinMesh* skin = object->SkinMesh()) return skin->GetSocket(socketName, outPosition, outOrientation);
    return false;
}
