// Engine services the game does not call yet: reactions to a shot, the name setter, box tests of
// meshes, the level-of-detail choice, the light-control list, the camera-setting blend, sliding
// meshes, the light colour of the shaders, the world-time restart and the end of a cutscene's hurry.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "audio/CSoundMgr.h"
#include "core/EConsole.h"
#include "core/ESettings.h"
#include "core/StringHelpers.h"
#include "mesh/EMesh.h"
#include "render/EFXMgr.h"
#include "world/ECamera.h"
#include "world/EEngine.h"
#include "world/EEngineObject.h"
#include "world/GameAI.h"

namespace {

constexpr float kHitSoundDistance = 2000.0f;
// The level-of-detail steps: distance against a multiple of the radius, capped.
constexpr float kLodRadiusFactors[3] = {2.0f, 5.0f, 9.0f};
constexpr float kLodDistanceCaps[3] = {24.0f, 60.0f, 94.0f};

}  // namespace

// Runs an object's reaction to a shot in a fixed order. The hit is registered first, then an
// optional gate can stop the rest, then come the variables, animation, sound, the object's
// actions, the hit-point check and finally the FX. A null object, an unused slot or one without
// death parameters does nothing, and its hit is not even registered.
void EEngine::ActivateObjectOnHit(EObjectSlot* object) {
    if (!object || !object->m_bUsed || !object->m_pDeathParams) return;
    // The reactions may change this object's blocks: they read a copy.
    const strDeathParams d = *object->m_pDeathParams;
    // The level logic's "if_hit" sees every hit, whether or not the object reacts to it.
    g_GameAI.RegisterHit(object->m_szName);
    // An empty gate name lets every hit through. A named one lets the reaction run only while that
    // variable is set, though the hit was already registered above.
    if (HasText(d.m_szHandleDeathIf) && !g_GameAI.IsSet(d.m_szHandleDeathIf)) return;
    g_GameAI.SetVariable(d.m_szSetWhenHit, object);
    g_GameAI.UnsetVariable(d.m_szUnsetWhenHit, object);
    if (HasText(d.m_szHitAnimName)) SetObjectAnimation(object, d.m_szHitAnimName, false, 0);
    if (d.m_bSoundWhenHit && HasText(d.m_szSoundNameWhenHit))
        g_SoundMgr.PlaySound3DAt(d.m_szSoundNameWhenHit, &object->m_vPosition, kHitSoundDistance);
    g_Console.PrintStr2(" ActivateObjectOnHit ", object->m_szName);
    if (HasText(d.m_szActivateObjectOnHit)) g_EngineObject.RunObjectActions(d.m_szActivateObjectOnHit);
    // The hit-point test comes after the actions, so a fatal hit still runs them first.
    KillIfHitPointsBelowThreshold(object);
    if (HasText(d.m_szFXOnHit)) {
        char line[160];
        std::snprintf(line, sizeof line, "%s wlacza FX %s", object->m_szName, d.m_szFXOnHit);
        g_Console.Print(line);
        g_FXMgr.AddFXByName(d.m_szFXOnHit, &object->m_vPosition, &object->m_Orientation);
    }
}

// Returns false for a null object or name, or for a name that does not fit; the old name then
// stays.
bool EEngine::SetObjectName(EObjectSlot* object, const char* name) {
    if (!object || !name) return false;
    // The name field keeps 63 characters: a longer name is refused rather than cut into another.
    if (std::strlen(name) >= sizeof object->m_szName) {
        g_Console.PrintStr2("ERROR: SetObjectName: name too long: ", name);
        return false;
    }
    CopyBounded(object->m_szName, name);
    return true;
}

// Compares the world-space boxes of the two placed meshes axis by axis. Boxes that only touch
// count as overlapping, because every test uses <=. A missing object or placed mesh on either side
// gives false.
bool EEngine::MeshBoxesOverlap(const EObjectSlot* a, const EObjectSlot* b) {
    const EMesh* ma = a ? a->PlacedMesh() : nullptr;
    const EMesh* mb = b ? b->PlacedMesh() : nullptr;
    if (!ma || !mb) return false;
    return ma->m_vWorldMin.x <= mb->m_vWorldMax.x && mb->m_vWorldMin.x <= ma->m_vWorldMax.x &&
           ma->m_vWorldMin.y <= mb->m_vWorldMax.y && mb->m_vWorldMin.y <= ma->m_vWorldMax.y &&
           ma->m_vWorldMin.z <= mb->m_vWorldMax.z && mb->m_vWorldMin.z <= ma->m_vWorldMax.z;
}

// Gives half the scaled size of the mesh's local box on each axis: a box from -1 to 3 on x with x
// scale 2 gives (4 × 2) / 2 = 4. Without an object or mesh the result is DV{}.
DV EEngine::MeshHalfExtents(const EObjectSlot* object) {
    const EMesh* mesh = object ? object->Mesh() : nullptr;
    if (!mesh) return DV{};
    const DV size = mesh->m_vMax - mesh->m_vMin;
    return DV{size.x * mesh->m_vScale.x, size.y * mesh->m_vScale.y, size.z * mesh->m_vScale.z} * 0.5f;
}

// Counts how many of the three thresholds the camera distance reaches, so the level runs from 0
// (nearest) to 3. Each threshold is the smaller of a radius multiple and its cap, so a radius-20
// mesh gets 24, 60 and 94. A mesh of radius 10 gets 20, 50 and 90, so at 55 units it passes 20 and
// 50 but not 90, giving level 2.
int EEngine::ChooseLevelOfDetail(EObjectSlot* object) const {
    EMesh* mesh = object ? object->Mesh() : nullptr;
    if (!mesh) return 0;
    const float distance = pmath::Length(object->m_vPosition - g_Camera.m_vPosition);
    int level = 0;
    while (level < 3 && distance >= std::min(kLodRadiusFactors[level] * mesh->m_fRadius, kLodDistanceCaps[level]))
        ++level;
    mesh->m_iLodSet = level;
    return level;
}

// Fills the object's list with the lights whose radius reaches its position, in slot order, until
// the list is full. A light object gets no list and returns 0. The list is applied even when
// empty, with control switched off.
int EEngine::BuildLightControlList(EObjectSlot* object) {
    if (!object || !object->m_bUsed || object->m_bIsLight) return 0;
    strLightControlParams params;
    int count = 0;
    for (int i = kFirstLightSlot; i < m_iLightMark && count < strLightControlParams::kLights; ++i) {
        const EObjectSlot& light = m_Objects[i];
        if (!light.m_bUsed || !light.m_szName[0]) continue;
        if (pmath::Length(light.m_vPosition - object->m_vPosition) > light.m_fRadius) continue;
        // A name the list cannot hold whole would switch another light, or none.
        if (std::strlen(light.m_szName) >= static_cast<size_t>(strLightControlParams::kNameLength)) {
            g_Console.PrintStr2("Light name too long for a light-control list: ", light.m_szName);
            continue;
        }
        CopyBounded(params.m_szLights[count++], strLightControlParams::kNameLength, light.m_szName);
    }
    params.m_bEnabled = count > 0;
    SetLightControlParams(object, &params);
    return count;
}

EEngine::CameraSettingValues EEngine::BlendCameraSettings(const CameraSettingValues& from,
                                                          const CameraSettingValues& to, float t) {
    // t is clamped first, so the blend never overshoots either end. From 10 to 20, t 0.25 gives
    // 12.5 and t 1.5 gives 20.
    const float k = std::clamp(t, 0.0f, 1.0f);
    CameraSettingValues out{};
    for (size_t i = 0; i < out.size(); ++i) out[i] = from[i] + (to[i] - from[i]) * k;
    return out;
}

// Resets the distance slid on every call. Sliding starts only with a non-zero direction and a
// positive limit; otherwise the new settings are stored and the object stays stopped.
void EEngine::StartSliding(EObjectSlot* object, const DV& direction, float limit, bool repeat) {
    if (!object || !object->Mesh()) return;
    object->m_vSlideDirection = direction;
    object->m_fSlideLimit = limit;
    object->m_bSlideRepeat = repeat;
    object->m_fSlid = 0;
    object->m_bSliding = pmath::Length(direction) > 0 && limit > 0;
}

// The direction's length is the speed per second, and m_fSlid is the distance covered. The
// position is the start plus direction × (slid / speed), i.e. slid units along it. With a
// direction of length 2, a limit of 10 and 0.5 s frames, slid grows by 1 per frame and reaches the
// limit on the tenth.
void EEngine::UpdateSlidingObjects() {
    for (int i = kFirstMeshSlot; i < m_iMeshMark; ++i) {
        EObjectSlot& o = m_Objects[i];
        if (!o.m_bUsed || !o.m_bSliding) continue;
        const float speed = pmath::Length(o.m_vSlideDirection);
        o.m_fSlid += speed * m_fFrameTime;
        if (o.m_fSlid >= o.m_fSlideLimit) {
            // A repeating slide jumps back to its start point; a single one stops exactly at the
            // limit.
            if (o.m_bSlideRepeat) {
                o.m_fSlid = 0;
            } else {
                o.m_fSlid = o.m_fSlideLimit;
                o.m_bSliding = 0;
            }
        }
        SetObjectPosition(&o, o.m_vStartPosition + o.m_vSlideDirection * (o.m_fSlid / speed), true);
    }
}

void EEngine::GetLightColour(const EObjectSlot*, float out[4]) const {
    if (out) std::fill(out, out + 4, 0.0f);
}

// Zeroes the level time and marks it started. UpdateTimer then adds frame time from now on, and
// Update does not restart it at the next frame.
void EEngine::RestartLevelTime() {
    m_fLevelTime = 0;
    m_bLevelTimeStarted = 1;
}

// Clearing the flag stops UpdateTimer multiplying each step by its fast-forward factor.
void EEngine::StopCutscene() {
    g_Console.Print("*** Stop cutscene!");
    m_bFastForward = 0;
}
