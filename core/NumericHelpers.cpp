/*
 * Interpolates floats and colours with t clamped and points without it, packs colours, draws
 * scaled random numbers from the shared generator, the rules' generator or a caller's sequence,
 * tests view cones and projects points to pixels. The jitter forms take two draws per call, the
 * first only for the sign.
 */
#include "core/NumericHelpers.h"

#include <cmath>

#include "core/ESettings.h"
#include "platform/os/Random.h"

namespace {
float Clamp01(float t) { return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t); }
// Masking keeps the draw in 0..32767, so for positive x the result stays below x: 32767 with x =
// 10 gives about 9.9997.
float ScaledDraw(int draw, float x) { return static_cast<float>(draw & 0x7FFF) * x / 32768.0f; }
template <typename Draw>
float SignedDraw(Draw&& draw, float amplitude) {
    // The sign draw comes first; amplitude 4 gives a magnitude of at most 32767 * 4 / 65536, just
    // under 2.
    const float sign = (draw() & 1) ? 1.0f : -1.0f;
    return sign * static_cast<float>(draw() & 0x7FFF) * amplitude / 65536.0f;
}
}  // namespace

uint32_t ChannelByte(float component) {
    // The negated test also sends NaN to 0, since every comparison with NaN is false.
    if (!(component > 0.0f)) return 0;
    if (component >= 255.0f) return 255;
    return static_cast<uint32_t>(component);
}

float RandomFloat(float x) { return ScaledDraw(plat::Random(), x); }

float RulesRandomFloat(float x) { return ScaledDraw(plat::RulesRandom(), x); }

float RandomJitter(float amplitude) { return SignedDraw(plat::Random, amplitude); }

float RulesRandomJitter(float amplitude) { return SignedDraw(plat::RulesRandom, amplitude); }

float RandomJitter(plat::RandomSequence& sequence, float amplitude) {
    return SignedDraw([&sequence] { return sequence.Next(); }, amplitude);
}

float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }

uint32_t LerpColor(uint32_t colour1, uint32_t colour2, float t) {
    t = Clamp01(t);
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        float c1 = static_cast<float>((colour1 >> shift) & 0xFF);
        float c2 = static_cast<float>((colour2 >> shift) & 0xFF);
        // Truncated toward zero: channels 0 and 255 at t = 0.5 give 127.
        uint32_t channel = static_cast<uint32_t>(c1 + (c2 - c1) * t);
        result |= (channel & 0xFF) << shift;
    }
    return result;
}

bool NearlyEqual(float a, float b, float tolerance) { return std::fabs(a - b) <= tolerance; }

DV LerpDV(const DV* a, const DV* b, float t) {
    if (!a || !b) return {};
    DV along = *b - *a;
    float distance = pmath::Length(along);
    // Coincident points give no direction to normalize, so a is returned for any t.
    if (distance == 0.0f) return *a;
    return *a + pmath::Normalize(along) * (distance * t);
}

uint32_t VectorToRGB(const DV* v, bool scale) {
    if (!v) return 0;
    float factor = scale ? 255.0f : 1.0f;
    return ChannelByte(v->x * factor) << 16 | ChannelByte(v->y * factor) << 8 | ChannelByte(v->z * factor);
}

bool IsInViewCone(const DV* position, const DV* direction, const DV* point, float halfAngle) {
    if (!position || !direction || !point || halfAngle < 0.0001f) return false;
    float cosine = pmath::Dot(pmath::Normalize(*direction), pmath::Normalize(*point - *position));
    // Points a right angle or more away are refused before acos, so larger half-angles act as a
    // quarter turn.
    if (cosine <= 0.0f) return false;
    // Rounding can put the cosine of two equal directions just above 1, where acos has no value.
    if (cosine > 1.0f) cosine = 1.0f;
    return std::acos(cosine) <= halfAngle;
}

bool ProjectToScreen(const DV& point, const pmath::Matrix& view, const pmath::Matrix& projection, float* x,
                     float* y) {
    constexpr float kMinW = 1e-6f;
    pmath::Vec4 clip = pmath::Transform(point, view * projection);
    // A w at or below kMinW means the point is behind or on the eye's plane, where dividing would
    // flip or blow up the coordinates.
    if (clip.w <= kMinW) return false;
    const float halfWidth = static_cast<float>(g_Settings.m_iScreenWidth) / 2;
    const float halfHeight = static_cast<float>(g_Settings.m_iScreenHeight) / 2;
    if (x) *x = halfWidth + halfWidth * clip.x / clip.w;
    if (y) *y = halfHeight - halfHeight * clip.y / clip.w;
    return true;
}
