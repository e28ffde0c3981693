// The developer's free-fly camera: while the console variable "mucha" is set the player's keys fly
// the camera instead of the machine, the mouse turns it, and the fire key throws markers into the
// world with the machines' physics.
#include <algorithm>
#include <cstdio>

#include "core/CCommandMgr.h"
#include "core/EConsole.h"
#include "core/EMouse.h"
#include "core/ESettings.h"
#include "core/NumericHelpers.h"
#include "vehicles/CPlayer.h"
#include "vehicles/Physics.h"
#include "world/ECamera.h"
#include "world/EEngine.h"

namespace {

constexpr uint32_t kForward = 3;
constexpr uint32_t kBackward = 4;
constexpr uint32_t kFire = 19;
constexpr uint32_t kLeft = 20;
constexpr uint32_t kRight = 21;
constexpr uint32_t kScatter = 39;
constexpr float kMouseTurn = 0.005f;
// Just short of straight up or down, where the turn would flip over.
constexpr float kMaxPitch = 1.55f;
constexpr const char* kMarkerModel = "prefabs\\special\\marker.x";
constexpr float kThrowAhead = 2.0f;
constexpr float kThrowImpulse = 100.0f;
constexpr float kScatterMax = 4.0f;

bool Held(uint32_t command) { return g_CommandMgr.IsCommandActive(command); }

}  // namespace

void CPlayer::UpdateFreeFly() {
    const float sensitivity = g_Settings.m_fMouseOptionValue;
    m_fFlyYaw += static_cast<float>(g_Mouse.m_State.m_dDeltaX) * kMouseTurn * sensitivity;
    m_fFlyPitch = std::clamp(m_fFlyPitch + static_cast<float>(g_Mouse.m_State.m_dDeltaY) * kMouseTurn * sensitivity,
                             -kMaxPitch, kMaxPitch);
    const EOrientation look = EOrientation::EOrientationFromYawPitchRoll(m_fFlyYaw, m_fFlyPitch, 0);
    const float step = m_fFrameTime * g_Settings.m_fMuchaSpeed;
    DV eye = g_Camera.m_vPosition;
    if (Held(kForward)) eye = eye + look.m_Front * step;
    if (Held(kBackward)) eye = eye - look.m_Front * step;
    if (Held(kLeft)) eye = eye - look.m_Side * step;
    if (Held(kRight)) eye = eye + look.m_Side * step;
    g_Camera.SetPosition(eye);
    g_Camera.SetOrientation(look);
    if (Pressed(kFire)) ThrowMarker(look);
}

void CPlayer::ThrowMarker(const EOrientation& look) {
    g_Console.Print("FIRE!");
    const DV at = g_Camera.m_vPosition + look.m_Front * kThrowAhead;
    EObjectSlot* marker = g_Engine.CreateObject(OT_MESH, kMarkerModel, kDefaultObjectFlags, 0, &at, nullptr);
    if (!marker) return;
    std::snprintf(marker->m_szName, sizeof marker->m_szName, "FIRE %i", m_iFireCount++);
    g_Physics.CreateObjectBody(marker, nullptr);
    DV impulse = look.m_Front * kThrowImpulse;
    if (Held(kScatter)) {
        impulse.x *= 1.0f + RandomFloat(kScatterMax);
        impulse.y *= 1.0f + RandomFloat(kScatterMax);
        impulse.z *= 1.0f + RandomFloat(kScatterMax);
    }
    g_Physics.ApplyImpulseToObject(marker, &impulse);
}
