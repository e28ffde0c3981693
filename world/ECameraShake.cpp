// The camera's two screen shakes. Each turns the view about its side, up and front axes by angles
// that swing like a sine; at every full swing a new width and length are drawn between half and
// the whole of the block's values, so the motion never repeats exactly. The short shake dies away
// over its duration and starts either way at random; the constant one runs until it is stopped.
// Both fade with the eye's distance from their source.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/EConsole.h"
#include "core/ESettings.h"
#include "core/NumericHelpers.h"
#include "platform/os/Random.h"
#include "world/ECamera.h"
#include "world/EObjectSlot.h"

namespace {

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;
constexpr float kRadiansPerDegree = 0.017453292f;
// How fast a constant shake that swings wider than its new block settles (radians per second).
constexpr float kSettleSpeed = 0.2f;

using Axes = ECamera::ShakeAxis[3];

// Each axis at the end of a full swing with no width and a one-second length: the first frame
// draws a new swing.
void RestartAxes(Axes& axes) {
    for (ECamera::ShakeAxis& axis : axes) {
        axis.m_fPhase = kTwoPi;
        axis.m_fAmplitude = 0;
        axis.m_fPeriod = 1.0f;
    }
}

bool HasAmplitude(const ShakeAxisParams (&axes)[3]) {
    return std::any_of(std::begin(axes), std::end(axes), [](const ShakeAxisParams& a) { return a.m_fAmplitude != 0; });
}

// The share of a shake left at this distance from its source: all of it without a range, none at
// or beyond the range. The constant shake tells its share only within the range.
float DistanceFade(float distance, float range, bool tellBeyondRange) {
    if (range <= 0) return 1.0f;
    const bool beyond = distance >= range;
    const float share = beyond ? 0.0f : 1.0f - distance / range;
    if (g_Settings.m_bPrintShakeScreenDistance && (!beyond || tellBeyondRange))
        g_Console.PrintFloat("ConstantShakeScreen distance coefficient == ", share);
    return share;
}

// The phase runs on while the axis has a width to swing by or an angle to come back from; at each
// full turn the next swing is drawn.
void Swing(ECamera::ShakeAxis& axis, const ShakeAxisParams& params, float dt) {
    if (params.m_fAmplitude == 0 && axis.m_fOutput == 0) return;
    axis.m_fPhase += dt * kTwoPi / axis.m_fPeriod;
    if (axis.m_fPhase <= kTwoPi) return;
    axis.m_fPhase -= kTwoPi;
    const float a = params.m_fAmplitude, p = params.m_fPeriod;
    axis.m_fAmplitude = (RandomFloat(a / 2) + a / 2) * kRadiansPerDegree;
    axis.m_fPeriod = RandomFloat(p / 2) + p / 2;
}

// One axis for one frame, its angle scaled by the fade. A constant shake whose angle lies beyond
// its block's width (the block was narrowed while it ran) first settles back towards level.
void StepAxis(ECamera::ShakeAxis& axis, const ShakeAxisParams& params, float dt, float scale, bool settles) {
    if (axis.m_fPeriod == 0) {
        axis.m_fOutput = 0;
        return;
    }
    const float widest = params.m_fAmplitude * kRadiansPerDegree;
    if (settles && axis.m_fOutput > widest) {
        axis.m_fOutput = std::max(axis.m_fOutput - dt * kSettleSpeed, 0.0f);
        return;
    }
    if (settles && axis.m_fOutput < -widest) {
        axis.m_fOutput = std::min(axis.m_fOutput + dt * kSettleSpeed, 0.0f);
        return;
    }
    Swing(axis, params, dt);
    axis.m_fOutput = std::sin(axis.m_fPhase) * axis.m_fAmplitude * scale;
}

}  // namespace

void ECamera::StartShortShake(const ShortShakeParams* params, const DV* source) {
    if (!params || !source) return;
    ShortShake& s = m_ShortShake;
    s.m_Params = *params;
    if (!HasAmplitude(params->m_Axes) || params->m_fDuration <= 0) {
        s.m_bActive = 0;
        return;
    }
    s.m_bActive = 1;
    s.m_vSource = *source;
    RestartAxes(s.m_Axes);
    s.m_fRemaining = params->m_fDuration;
    s.m_fDirection = params->m_bNegative || (plat::Random() & 1) ? -1.0f : 1.0f;
}

void ECamera::SetConstantShakeParams(const ConstantShakeParams* params, EObjectSlot* source) {
    if (!params || !source) return;
    ConstantShake& c = m_ConstantShake;
    c.m_Params = *params;
    if (!HasAmplitude(params->m_Axes)) return;
    c.m_bActive = 1;
    c.m_pSource = source;
    RestartAxes(c.m_Axes);
}

// The source is forgotten even when its shake was stopped before, as its slot may be reused.
void ECamera::StopConstantShakeFrom(const EObjectSlot* object) {
    if (!object || m_ConstantShake.m_pSource != object) return;
    m_ConstantShake.m_bActive = 0;
    m_ConstantShake.m_pSource = nullptr;
}

void ECamera::StopShakes() {
    m_ShortShake.m_bActive = 0;
    m_ConstantShake.m_bActive = 0;
}

void ECamera::ResetShakes() {
    StopShakes();
    m_ShortShake.m_Params = ShortShakeParams{};
    m_ConstantShake.m_Params = ConstantShakeParams{};
    m_ConstantShake.m_pSource = nullptr;
}

void ECamera::UpdateShakeScreen() {
    const float dt = m_fFrameTime;
    if (ConstantShake& c = m_ConstantShake; c.m_bActive) {
        if (g_Settings.m_iDebug)
            g_Console.PrintStr2("ConstantShakeScreen set by ", c.m_pSource ? c.m_pSource->m_szName : "***UNKNOWN***");
        const DV source = c.m_pSource ? c.m_pSource->m_vPosition : DV{};
        const float fade = DistanceFade(pmath::Length(m_vPosition - source), c.m_Params.m_fRange, false);
        for (int k = 0; k < 3; ++k) StepAxis(c.m_Axes[k], c.m_Params.m_Axes[k], dt, fade, true);
    }
    if (ShortShake& s = m_ShortShake; s.m_bActive) {
        const float fade = DistanceFade(pmath::Length(m_vPosition - s.m_vSource), s.m_Params.m_fRange, true);
        const float scale = fade * (s.m_fRemaining / s.m_Params.m_fDuration) * s.m_fDirection;
        for (int k = 0; k < 3; ++k) StepAxis(s.m_Axes[k], s.m_Params.m_Axes[k], dt, scale, false);
        s.m_fRemaining -= dt;
        if (s.m_fRemaining < 0) {
            s.m_fRemaining = 0;
            s.m_bActive = 0;
        }
    }
}

// Only running shakes turn the view: a stopped or finished shake keeps its last angles, which
// must not tilt the view of the other.
void ECamera::ApplyShake(EOrientation& out, const EOrientation& in) const {
    out = in;
    if (!m_ShortShake.m_bActive && !m_ConstantShake.m_bActive) return;
    float angles[3] = {};
    for (int k = 0; k < 3; ++k) {
        if (m_ShortShake.m_bActive) angles[k] += m_ShortShake.m_Axes[k].m_fOutput;
        if (m_ConstantShake.m_bActive) angles[k] += m_ConstantShake.m_Axes[k].m_fOutput;
    }
    const DV* axes[3] = {&in.m_Side, &in.m_Up, &in.m_Front};
    for (int k = 0; k < 3; ++k) out.RotateAxis(axes[k], angles[k]);
}
