/*
 * Keeps the one global camera: the eye, its orientation, the view and projection matrices, zoom,
 * the gamma ramp, scripted flights to an object, views from an object's socket, and the sound
 * listener. Setters rebuild at once. SetPosition and SetOrientation go through UpdateViewMatrix,
 * which adds the running shakes and writes view and eye into g_DrawCamera. Update and SetFarZ go
 * through SetupProjection, which writes projection and far plane there. Update stores the engine's
 * frame time, and every timed step here reads that stored value. Starting a flight or a socket
 * view clears both, so at most one runs.
 */
#include "world/ECamera.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "audio/CSoundMgr.h"
#include "core/EConsole.h"
#include "core/EMouse.h"
#include "core/ESettings.h"
#include "core/StringHelpers.h"
#include "render/D3DDevice.h"
#include "render/DrawRecord.h"
#include "world/EEngine.h"
#include "world/GameAI.h"

ECamera g_Camera;

namespace {

constexpr float kMinGamma = 0.5f;
constexpr float kMaxGamma = 3.0f;
constexpr float kDefaultFarZ = 1000.0f;
constexpr float kNearZ = 0.1f;
constexpr float kNearFarZ = 40.0f;
constexpr float kQuarterTurn = std::numbers::pi_v<float> / 4;
constexpr float kZoomWidening = 0.25f;
constexpr float kSniperFovFactor = 0.35f;
constexpr DV kStartPosition{1, 1600, -128};
constexpr float kStartYaw = -std::numbers::pi_v<float>;
// The mouse takes over a pitch only within this much either way of level (54 degrees).
constexpr float kMaxMousePitch = 0.9424778f;

// Each of the 256 entries is 65535 times (i/255) to the power 1/gamma. Gamma is floored at 0.01 so
// the exponent stays finite. With gamma 2, entry 64 gets sqrt(0.251) times 65535, about 32830, so
// mid-tones brighten.
void FillChannel(uint16_t (&channel)[256], float gamma) {
    double exponent = 1.0 / std::max(gamma, 0.01f);
    for (int i = 0; i < 256; ++i)
        channel[i] = static_cast<uint16_t>(std::min(65535.0, 65535.0 * std::pow(i / 255.0, exponent)));
}

// Width over height, or 1 while the height is not positive; 1920 by 1080 gives about 1.778.
float ScreenAspect() {
    return g_Settings.m_iScreenHeight > 0
               ? static_cast<float>(g_Settings.m_iScreenWidth) / static_cast<float>(g_Settings.m_iScreenHeight)
               : 1.0f;
}

// A projection with the far plane at infinity: depth tends to 1 far away. The horizontal scale is
// the vertical one over the aspect, as in the finite projections, so that all three agree on
// where a point lands across the screen.
pmath::Matrix InfiniteProjection(float fov, float aspect) {
    pmath::Matrix m;
    m.m[1][1] = 1.0f / std::tan(fov / 2);
    m.m[0][0] = m.m[1][1] / aspect;
    // With the other entries zero, w is z and depth is (z - 0.1) / z. That gives 0 at the near
    // plane, 0.9 at z = 1, and nears 1 without reaching it.
    m.m[2][2] = 1.0f;
    m.m[2][3] = 1.0f;
    m.m[3][2] = -kNearZ;
    return m;
}

}  // namespace

ECamera::ECamera()
    : m_fGamma(1.0f), m_fGammaR(1.0f), m_fGammaG(1.0f), m_fGammaB(1.0f), m_bOverride(0), m_fFarZ(kDefaultFarZ),
      m_fFrameTime(0), m_bZoomRequested(0), m_fZoomAmount(0), m_fFovFactor(1.0f), m_fFrustumHeight(0),
      m_fFrustumWidth(0), m_fListenerTimer(0), m_bMoveActive(0), m_fMoveDuration(0), m_fMoveElapsed(0),
      m_pMoveTarget(nullptr), m_bLookFromActive(0), m_pLookFromObject(nullptr), m_szLookFromSocket{},
      m_fLookFromTime(0), m_ShortShake{}, m_ConstantShake{}, m_bPositioning(0), m_szPositioningObject{},
      m_fPositioningAngle(0) {
    // Until a world places it, the eye stands high above the origin; the base orientation faces
    // back along z while the view and its axes still say +z, as nothing has turned the camera yet.
    m_vPosition = kStartPosition;
    m_vLookAt = m_vPosition + m_vDirection;
    m_Orientation = EOrientation::EOrientationFromYawPitchRoll(kStartYaw, 0, 0);
}

ECamera::~ECamera() = default;

void ECamera::SetGamma(float gamma) {
    // Only this setter clamps, and it overwrites all three channels. The per-channel setters store
    // any value, and GetGamma reports only this shared one.
    gamma = std::clamp(gamma, kMinGamma, kMaxGamma);
    m_fGamma = m_fGammaR = m_fGammaG = m_fGammaB = gamma;
    ApplyGammaRamp();
}

void ECamera::SetGammaR(float gamma) {
    m_fGammaR = gamma;
    ApplyGammaRamp();
}

void ECamera::SetGammaG(float gamma) {
    m_fGammaG = gamma;
    ApplyGammaRamp();
}

void ECamera::SetGammaB(float gamma) {
    m_fGammaB = gamma;
    ApplyGammaRamp();
}

void ECamera::GetGamma(float& gamma) const { gamma = m_fGamma; }

void ECamera::ApplyGammaRamp() {
    // Without a device the values stay stored and are applied by the next call that reaches the
    // device.
    if (!g_pd3dDevice) return;
    gfx::GammaRamp ramp;
    FillChannel(ramp.red, m_fGammaR);
    FillChannel(ramp.green, m_fGammaG);
    FillChannel(ramp.blue, m_fGammaB);
    g_pd3dDevice->SetGammaRamp(gfx::SGR_CALIBRATE, ramp);
}

void ECamera::Update(bool skipZoom) {
    m_fFrameTime = g_Engine.m_fFrameTime;
    if (!skipZoom) UpdateZoom();
    SetupProjection();
}

void ECamera::UpdateZoom() {
    m_fFovFactor = g_Settings.m_fFOV;
    // The amount rises at 1 per second while requested and falls twice as fast. Held for 0.5 s it
    // reaches 0.5, widening the factor by 0.125; released, it is back to 0 in 0.25 s.
    m_fZoomAmount += m_bZoomRequested ? m_fFrameTime : -2 * m_fFrameTime;
    m_fZoomAmount = std::clamp(m_fZoomAmount, 0.0f, 1.0f);
    m_fFovFactor += m_fZoomAmount * kZoomWidening;
    // The sniper view replaces the setting and the zoom entirely.
    if (g_GameAI.IsSet("sniper_view")) m_fFovFactor = kSniperFovFactor;
    // Cleared every step, so a caller must set the request again each frame to keep zooming.
    m_bZoomRequested = 0;
}

// The renderer's passes read the projection from the camera's draw record.
void ECamera::SetupProjection() {
    // A factor of 1 gives 45 degrees, full zoom from a setting of 1 gives 56.25, and the sniper
    // view gives 15.75.
    float fov = m_fFovFactor * kQuarterTurn;
    float aspect = ScreenAspect();
    m_Projection = pmath::PerspectiveFovLH(fov, aspect, kNearZ, m_fFarZ);
    m_ProjectionNear = pmath::PerspectiveFovLH(fov, aspect, kNearZ, kNearFarZ);
    m_ProjectionInfinite = InfiniteProjection(fov, aspect);
    // Far-plane size: with a factor of 1 and far 1000 the height is 2 times tan(22.5 degrees)
    // times 1000, about 828.4. At 16:9 the width is about 1472.8.
    m_fFrustumHeight = 2 * std::tan(fov / 2) * m_fFarZ;
    m_fFrustumWidth = m_fFrustumHeight * aspect;
    // Only the main projection is published; the near and infinite ones stay on the camera.
    g_DrawCamera.projection = m_Projection;
    g_DrawCamera.farZ = m_fFarZ;
}

void ECamera::SetFarZ(float distance) {
    m_fFarZ = distance;
    SetupProjection();
}

void ECamera::GetFarZ(float& distance) const { distance = m_fFarZ; }

void ECamera::SetPosition(const DV& position) {
    m_vPosition = position;
    UpdateViewMatrix();
}

void ECamera::SetOrientation(const EOrientation& orientation) {
    m_Orientation = orientation;
    m_EffectiveOrientation = orientation;
    m_vDirection = orientation.m_Front;
    m_vSide = orientation.m_Side;
    m_vUp = orientation.m_Up;
    UpdateViewMatrix();
}

// The renderer's passes read the camera from its draw record.
void ECamera::UpdateViewMatrix() {
    EOrientation shaken;
    // The shake goes into a copy, so its angles never build up in m_EffectiveOrientation from
    // frame to frame.
    ApplyShake(shaken, m_EffectiveOrientation);
    m_vLookAt = m_vPosition + shaken.m_Front;
    m_View = pmath::LookAtLH(m_vPosition, m_vLookAt, shaken.m_Up);
    g_DrawCamera.view = m_View;
    g_DrawCamera.position = m_vPosition;
}

void ECamera::SaveOrientation() {
    m_SavedOrientation = m_Orientation;
    m_SavedEffectiveOrientation = m_EffectiveOrientation;
}

// Neither the axes nor the view are rebuilt here; the view changes only at the next SetPosition,
// SetOrientation or UpdateViewMatrix.
void ECamera::RestoreOrientation() {
    m_Orientation = m_SavedOrientation;
    m_EffectiveOrientation = m_SavedEffectiveOrientation;
}

void ECamera::MoveToObject(const char* objectName, float time) {
    // Any running flight or socket view ends, even when the new flight then fails to start.
    m_bMoveActive = 0;
    m_bLookFromActive = 0;
    EObjectSlot* target = objectName ? g_Engine.FindObject(objectName, false) : nullptr;
    if (!target || !target->m_bUsed || time <= 0) return;
    m_fMoveElapsed = 0;
    m_fMoveDuration = time;
    m_vMoveStart = m_vPosition;
    m_MoveStartOrientation = m_Orientation;
    m_pMoveTarget = target;
    m_bMoveActive = 1;
}

void ECamera::UpdateMoveToObject() {
    if (!m_bMoveActive) return;
    if (!m_pMoveTarget || !m_pMoveTarget->m_bUsed) {
        m_bMoveActive = 0;
        return;
    }
    // Elapsed is clamped to the duration, so the last step lands exactly on the target and then
    // ends the flight.
    m_fMoveElapsed += m_fFrameTime;
    if (m_fMoveElapsed >= m_fMoveDuration) {
        m_fMoveElapsed = m_fMoveDuration;
        m_bMoveActive = 0;
    }
    DV d = m_pMoveTarget->m_vPosition - m_vMoveStart;
    float length = pmath::Length(d);
    // The guard keeps the division finite when the start already sits on the target.
    if (length == 0) length = 1;
    float t = m_fMoveElapsed / m_fMoveDuration;
    EOrientation orientation = m_MoveStartOrientation;
    // The target's position and orientation are read every step, so a moving target is followed.
    orientation.Slerp(&m_pMoveTarget->m_Orientation, t);
    // This equals start plus d times t. From (0,0,0) to (10,0,0) over 2 s, at 0.5 s t is 0.25 and
    // the eye is at (2.5,0,0).
    SetPosition(m_vMoveStart + d * (1.0f / length) * (t * length));
    SetOrientation(orientation);
}

void ECamera::LookFromObject(const char* objectName, const char* socketName, float time) {
    m_bMoveActive = 0;
    m_bLookFromActive = 0;
    EObjectSlot* object = objectName ? g_Engine.FindObject(objectName, false) : nullptr;
    if (!object) {
        g_Console.PrintStr2("No object to look from: ", objectName ? objectName : "");
        return;
    }
    if (!object->m_bUsed) {
        g_Console.PrintStr2(objectName, " not used!");
        return;
    }
    DV position;
    EOrientation orientation;
    // The socket is read once here so a bad object or socket is reported now; each failure leaves
    // both modes off.
    if (!socketName || !g_Engine.GetObjectSocket(object, socketName, &position, &orientation)) {
        g_Console.PrintStr2("Socket to look from read failed: ", socketName ? socketName : "");
        return;
    }
    if (time <= 0) return;
    m_bLookFromActive = 1;
    m_pLookFromObject = object;
    // The per-frame lookup uses this bounded copy of the name.
    CopyBounded(m_szLookFromSocket, socketName);
    m_fLookFromTime = time;
}

void ECamera::UpdateLookFrom() {
    if (!m_bLookFromActive) return;
    if (!m_pLookFromObject) {
        m_bLookFromActive = 0;
        return;
    }
    m_fLookFromTime -= m_fFrameTime;
    // The step that crosses zero still applies the view once. With 1 s and 0.3 s frames, four
    // frames show the socket view.
    if (m_fLookFromTime < 0) {
        m_fLookFromTime = 0;
        m_bLookFromActive = 0;
    }
    DV position;
    EOrientation orientation;
    // The socket is read every frame, so the view follows the object as it moves.
    if (!g_Engine.GetObjectSocket(m_pLookFromObject, m_szLookFromSocket, &position, &orientation)) {
        g_Console.PrintStr2("No socket ", m_szLookFromSocket);
        m_bLookFromActive = 0;
        return;
    }
    SetPosition(position);
    SetOrientation(orientation);
}

void ECamera::SetCameraPositioning(const char* objectName, float angle) {
    MouseState& mouse = g_Mouse.m_State;
    if (objectName && objectName[0] && g_Engine.FindObject(objectName, false)) {
        m_bPositioning = 1;
        CopyBounded(m_szPositioningObject, objectName);
        // Any larger angle is cut to 88 degrees, and the mouse look restarts from 0 so it does not
        // jump.
        m_fPositioningAngle = std::min(angle, kMaxPositioningAngle);
        mouse.m_dLookX = mouse.m_dLookY = 0;
        return;
    }
    m_bPositioning = 0;
    // The angles come in 0 .. 2 pi; a view tilted up has its pitch just under 2 pi, which the
    // mouse keeps as the small negative angle it is.
    float pitch = 0, yaw = 0, roll = 0;
    m_EffectiveOrientation.GetYawPitchRoll(&pitch, &yaw, &roll);
    // This wraps into -pi .. pi; a pitch of 6.0 becomes about -0.283.
    pitch = std::remainder(pitch, 2 * std::numbers::pi_v<float>);
    // Beyond 54 degrees either way the mouse starts from level.
    if (std::fabs(pitch) > kMaxMousePitch) pitch = 0;
    mouse.m_dLookX = yaw;
    mouse.m_dLookY = pitch;
}

void ECamera::UpdateSoundListener() {
    m_fListenerTimer -= m_fFrameTime;
    if (m_fListenerTimer > 0) return;
    // The timer restarts at 0.25 s, so at 60 frames a second the listener moves every 15th frame.
    m_fListenerTimer = kListenerPeriod;
    g_SoundMgr.SetListenerPosition(m_vPosition);
    // The listener's up is the fixed m_vListenerUp, not the camera's up axis, so a tilted view
    // does not tilt the sound.
    g_SoundMgr.SetListenerOrientation(m_vDirection, m_vListenerUp);
    g_SoundMgr.CommitListener();
}

// A world's objects go with it: a flight or a view from one of them ends.
void ECamera::OnStartWorld() {}
void ECamera::OnEndWorld() {
    m_bMoveActive = 0;
    m_bLookFromActive = 0;
    m_pMoveTarget = nullptr;
    m_pLookFromObject = nullptr;
}
