/*
 * Holds the world's sky and lighting environment, made of times of day that each carry a sky
 * texture, bloom, ambient colour, sun colour, power and direction, and fog. SetDefaults fills them
 * from a constant table and loads their textures, and OnStartWorld calls it, so a world must start
 * before the sky means anything. Update moves a fraction through the current time of day, and
 * ApplyTimeOfDay blends it with the next one through the same channel setters the console uses.
 * Colours are kept as packed ARGB per light set, and fog changes set 0 mirror into console
 * variables. RenderSky draws the dome centred on the camera with both sky textures blended, then
 * restores the render and sampler states it changed.
 */
#include "render/ESky.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/EConsole.h"
#include "core/EOrientation.h"
#include "core/ESettings.h"
#include "core/FaultTable.h"
#include "core/FrameFacts.h"
#include "core/NumericHelpers.h"
#include "core/StringHelpers.h"
#include "platform/os/Random.h"
#include "render/CShadowMaps.h"
#include "render/D3DDevice.h"
#include "render/EPostProcess.h"
#include "render/ERenderStateCache.h"
#include "render/ERenderer.h"
#include "render/RenderHooks.h"

ESky g_Sky;

namespace {

// A set outside 0..kSets-1, such as -1, reads and writes set 0 rather than going past the per-set
// arrays.
int ClampSet(int set) { return set >= 0 && set < ESky::kSets ? set : 0; }

// One time of day lasts 90 seconds.
constexpr float kPoraSeconds = 90.0f;
using angles::kDegrees;
// The dome is drawn around the camera at this scale.
constexpr float kDomeScale = 1000.0f;

// Colours as 0..255 values.
struct PoraDefaults {
    const char* sky;
    // Handed to SetBloomParams through ApplyTimeOfDay, cone first.
    float bloomPower, bloomCone;
    float ambient[3], skyLight[3];
    // Pitch and yaw are in degrees; ApplyTimeOfDay scales them by kDegrees before building the
    // sun's direction.
    float power, pitch, yaw;
    float fog[3];
    // Distances for fog set 0 only; UpdateFrame keeps near below far.
    float fogNear, fogFar;
};

// Each entry blends into the next and the last into the first. Entries 5 to 7 repeat 3, 2 and 1 in
// reverse, so the cycle goes back from storm through evening, cloudy and noon to morning.
constexpr PoraDefaults kPory[ESky::kTimesOfDay] = {
    {"sky_morning.tga", 0.6f, 4, {150, 150, 190}, {250, 210, 150}, 1.0f, 40, 0, {240, 235, 230}, 10, 1600},
    {"sky_noon.tga", 1.0f, 5, {150, 170, 220}, {230, 200, 180}, 1.1f, 60, 30, {194, 173, 122}, 100, 1500},
    {"sky_cloudy.tga", 1.0f, 3, {170, 180, 200}, {130, 110, 100}, 0.8f, 60, 50, {130, 170, 150}, 100, 1600},
    {"sky_evening.tga", 0.3f, 3, {100, 100, 130}, {220, 160, 120}, 1.1f, 42, 50, {220, 173, 122}, 20, 1200},
    {"sky_storm.tga", 0.6f, 4, {100, 120, 130}, {235, 180, 120}, 1.1f, 45, 20, {40, 50, 60}, 10, 1000},
    {"sky_evening.tga", 0.3f, 3, {100, 100, 130}, {220, 160, 120}, 1.1f, 42, 50, {220, 173, 122}, 20, 1500},
    {"sky_cloudy.tga", 1.0f, 3, {170, 180, 200}, {130, 110, 100}, 0.8f, 60, 50, {130, 170, 150}, 100, 1500},
    {"sky_noon.tga", 1.0f, 5, {150, 170, 220}, {230, 200, 180}, 1.1f, 60, 30, {194, 173, 122}, 100, 1500},
};

// The starting time of day of the intro.
constexpr uint32_t kIntroPora = 3;

// Byte positions of the colour channels in a 32-bit ARGB colour.
constexpr int kRedShift = 16;
constexpr int kGreenShift = 8;
constexpr int kBlueShift = 0;

// The channel byte of a 0..255 value: held within 0..255, then truncated. Keeping only the low
// byte would turn an over-bright 300 into a dark 44.
uint32_t ChannelByte(float value) {
    if (!(value > 0.0f)) return 0;  // negative or not a number
    return static_cast<uint32_t>(std::min(value, 255.0f));
}

// Clears the byte at shift and puts the held value there, keeping the other channels and alpha.
// For example, 0xFF102030 with shift 8 and value 300.0 gives byte 255 and 0xFF10FF30.
uint32_t WithChannel(uint32_t colour, int shift, float value) {
    uint32_t byte = ChannelByte(value);
    return (colour & ~(0xFFu << shift)) | (byte << shift);
}

// Channel setters of the light colours leave no alpha behind.
uint32_t LightWithChannel(uint32_t colour, int shift, float value) {
    // For example, 0xFF102030 with blue set to 64 gives 0x00102040.
    return WithChannel(colour, shift, value) & 0x00FFFFFF;
}

// Returns the channel as 0..255, not 0..1; callers divide by 255 where a shader wants a fraction.
float Channel(uint32_t colour, int shift) { return static_cast<float>((colour >> shift) & 0xFF); }

}  // namespace

// Time runs from the start (m_bPoryUpdate 1), and the update counter at 0 makes the first Update
// apply a time of day even if time is later stopped.
ESky::ESky()
    : m_uAmbientColour{}, m_uFogColour{}, m_fFogFar{}, m_fFogNear{}, m_bFog(0), m_fSkyLightPower(1.0f),
      m_uSkyLightColour(0), m_vSkyLightDirection{-1.0f, -0.5f, 0.5f}, m_vLensFlareDirection{-1.0f, -0.5f, 0.5f},
      m_fSkyFogCoef(0.6f), m_fSkyFogHeight(50000.0f), m_uPora(0), m_fPoraFraction(0), m_bPoryUpdate(1),
      m_uUpdateCounter(0), m_Pory{}, m_fFogMax(0), m_pSkyDome(nullptr),
      m_bWorldStarted(0) {}

ESky::~ESky() = default;

// SetDefaults runs first, and only then is the world marked started, which lets RenderSky report a
// missing dome.
void ESky::OnStartWorld() {
    SetDefaults();
    m_fFogMax = 0.8f;
    m_bWorldStarted = 1;
}

// The counter goes back to 0, so the next Update applies the new time of day even while time is
// stopped. Each entry is reset before filling, so a texture that fails to load leaves a null
// pointer and a console message.
void ESky::SetDefaults() {
    m_uUpdateCounter = 0;
    for (int i = 0; i < kTimesOfDay; ++i) {
        const PoraDefaults& d = kPory[i];
        strpora& p = m_Pory[i];
        p = strpora{};
        CopyBounded(p.m_szSkyTexture, d.sky);
        p.m_fBloomPower = d.bloomPower;
        p.m_fBloomCone = d.bloomCone;
        for (int c = 0; c < 3; ++c) {
            p.m_fAmbient[c] = d.ambient[c] / 255.0f;
            p.m_fSkyLight[c] = d.skyLight[c] / 255.0f;
            p.m_fFog[c] = d.fog[c] / 255.0f;
        }
        p.m_fSkyLightPower = d.power;
        p.m_fSkyLightPitch = d.pitch;
        p.m_fSkyLightYaw = d.yaw;
        p.m_fFogNear = d.fogNear;
        p.m_fFogFar = d.fogFar;
        const strtexture* t = g_Renderer.LoadRegisteredTexture(p.m_szSkyTexture);
        if (t && t->DeviceTexture()) p.m_pSkyTexture = t->DeviceTexture();
        else g_RunFaults.SayFormatted(SaidIn::Console, "Env NIE stworzyl tekstury %s", p.m_szSkyTexture);
    }
    // Random picks 0..6, so 7 is never a random start. The intro forces 3. A pick of 2 or 6
    // becomes 0, so any start is 0, 1, 3, 4 or 5.
    m_uPora = static_cast<uint32_t>(plat::Random() % 7);
    if (g_RenderHooks.introRunning()) m_uPora = kIntroPora;
    if (m_uPora == 2 || m_uPora == 6) m_uPora = 0;
    m_fPoraFraction = 0;
}

// The previous dome is deleted through the hooks before the new one replaces it, so calling this
// twice keeps only one.
void ESky::CreateSkyDome(const char* meshFile) {
    if (m_pSkyDome) g_RenderHooks.deleteObject(m_pSkyDome);
    m_pSkyDome = g_RenderHooks.createSkyDome(meshFile);
}

void ESky::OnEndWorld() {
    if (m_pSkyDome) g_RenderHooks.deleteObject(m_pSkyDome);
    m_pSkyDome = nullptr;
    // Only the pointers are cleared, so no time of day refers to the ended world's textures before
    // SetDefaults loads them again.
    for (strpora& p : m_Pory) p.m_pSkyTexture = nullptr;
    m_bWorldStarted = 0;
}

void ESky::UpdateFrame() {
    // Console-set distances may arrive reversed: near 1600 and far 10 become 10 and 1600. This
    // matters when time is stopped, as Update then leaves them as set.
    if (m_fFogNear[0] > m_fFogFar[0]) std::swap(m_fFogNear[0], m_fFogFar[0]);
    Update();
}

void ESky::Update() {
    // At 60 frames a second a frameTime of 1/60 adds 1/5400, so the fraction reaches 1 after 90
    // seconds.
    if (m_bPoryUpdate) m_fPoraFraction += g_FrameFacts.frameTime / kPoraSeconds;
    if (m_fPoraFraction >= 1.0f) {
        // After the last time of day the index goes back to 0. The fraction restarts at 0 rather
        // than carrying over what went past 1.
        m_uPora = m_uPora + 1 > 7 ? 0 : m_uPora + 1;
        m_fPoraFraction = 0;
    }
    // With time stopped the environment stays as the first update (or the console) left it.
    if (m_bPoryUpdate || m_uUpdateCounter == 0) ApplyTimeOfDay();
    if (!g_RenderHooks.menuActive()) g_RenderHooks.setCameraFarZ(1000.0f);
    ++m_uUpdateCounter;
}

// The environment between the current time of day and the next, at the fraction.
void ESky::ApplyTimeOfDay() {
    // The modulo keeps both indices in the table even for the last time of day, whose next is the
    // first.
    const strpora& a = m_Pory[m_uPora % kTimesOfDay];
    const strpora& b = m_Pory[(m_uPora + 1) % kTimesOfDay];
    // t is clamped, so a fraction that overshot before Update reset it still blends no further
    // than the next time of day.
    float t = std::clamp(m_fPoraFraction, 0.0f, 1.0f);
    SetBloomParams(Lerp(a.m_fBloomCone, b.m_fBloomCone, t), Lerp(a.m_fBloomPower, b.m_fBloomPower, t));
    SetAmbientLightR(Lerp(a.m_fAmbient[0], b.m_fAmbient[0], t) * 255.0f, 0);
    SetAmbientLightG(Lerp(a.m_fAmbient[1], b.m_fAmbient[1], t) * 255.0f, 0);
    SetAmbientLightB(Lerp(a.m_fAmbient[2], b.m_fAmbient[2], t) * 255.0f, 0);
    SetSkyLightColourR(Lerp(a.m_fSkyLight[0], b.m_fSkyLight[0], t) * 255.0f);
    SetSkyLightColourG(Lerp(a.m_fSkyLight[1], b.m_fSkyLight[1], t) * 255.0f);
    SetSkyLightColourB(Lerp(a.m_fSkyLight[2], b.m_fSkyLight[2], t) * 255.0f);
    m_fSkyLightPower = Lerp(a.m_fSkyLightPower, b.m_fSkyLightPower, t);
    // The angles are blended, not the vectors: a yaw halfway between 30 and 50 gives 40, and the
    // direction is the front of that orientation with no roll.
    float yaw = Lerp(a.m_fSkyLightYaw, b.m_fSkyLightYaw, t) * kDegrees;
    float pitch = Lerp(a.m_fSkyLightPitch, b.m_fSkyLightPitch, t) * kDegrees;
    m_vSkyLightDirection = EOrientation::EOrientationFromYawPitchRoll(yaw, pitch, 0.0f).m_Front;
    // Each fog setter also sets the clear colour and the console's FogR/FogG/FogB, since these
    // write set 0.
    SetFogColourR(Lerp(a.m_fFog[0], b.m_fFog[0], t) * 255.0f, 0);
    SetFogColourG(Lerp(a.m_fFog[1], b.m_fFog[1], t) * 255.0f, 0);
    SetFogColourB(Lerp(a.m_fFog[2], b.m_fFog[2], t) * 255.0f, 0);
    // Only set 0's distances follow the time of day; other sets keep what was last set.
    m_fFogNear[0] = Lerp(a.m_fFogNear, b.m_fFogNear, t);
    m_fFogFar[0] = Lerp(a.m_fFogFar, b.m_fFogFar, t);
}

void ESky::GetFogColour(uint32_t& colour, int set) const { colour = m_uFogColour[ClampSet(set)]; }
void ESky::GetFogColourR(float& value, int set) const { value = Channel(m_uFogColour[ClampSet(set)], kRedShift); }
void ESky::GetFogColourG(float& value, int set) const { value = Channel(m_uFogColour[ClampSet(set)], kGreenShift); }
void ESky::GetFogColourB(float& value, int set) const { value = Channel(m_uFogColour[ClampSet(set)], kBlueShift); }

// The clear colour follows the fog colour of any set, but only set 0 is mirrored to the console.
void ESky::SetFogColour(uint32_t colour, int set) {
    set = ClampSet(set);
    m_uFogColour[set] = colour;
    g_RenderHooks.setClearColour(colour);
    if (set != 0) return;
    g_Console.SetVariable("FogR", Channel(colour, kRedShift), 0);
    g_Console.SetVariable("FogG", Channel(colour, kGreenShift), 0);
    g_Console.SetVariable("FogB", Channel(colour, kBlueShift), 0);
}

void ESky::SetFogColourR(float value, int set) {
    SetFogColour(WithChannel(m_uFogColour[ClampSet(set)], kRedShift, value), set);
}
void ESky::SetFogColourG(float value, int set) {
    SetFogColour(WithChannel(m_uFogColour[ClampSet(set)], kGreenShift, value), set);
}
void ESky::SetFogColourB(float value, int set) {
    SetFogColour(WithChannel(m_uFogColour[ClampSet(set)], kBlueShift, value), set);
}

float ESky::GetFogFar(int set) const { return m_fFogFar[ClampSet(set)]; }
void ESky::SetFogFar(float distance, int set) { m_fFogFar[ClampSet(set)] = distance; }
float ESky::GetFogNear(int set) const { return m_fFogNear[ClampSet(set)]; }

// Returns the set actually written after clamping, so a caller can tell when its set was replaced
// by 0.
int ESky::SetFogNear(float distance, int set) {
    set = ClampSet(set);
    m_fFogNear[set] = distance;
    return set;
}

void ESky::EnableFog() { m_bFog = 1; }
void ESky::DisableFog() { m_bFog = 0; }

void ESky::SetAmbientLight(uint32_t colour, int set) { m_uAmbientColour[ClampSet(set)] = colour; }

void ESky::GetAmbientLightR(float& value, int set) const { value = Channel(m_uAmbientColour[ClampSet(set)], kRedShift); }
void ESky::GetAmbientLightG(float& value, int set) const {
    value = Channel(m_uAmbientColour[ClampSet(set)], kGreenShift);
}
void ESky::GetAmbientLightB(float& value, int set) const { value = Channel(m_uAmbientColour[ClampSet(set)], kBlueShift); }

// Always reads set 0, as 0..1 fractions with a zero fourth component.
void ESky::GetAmbientLightVector(float* vector) const {
    vector[0] = Channel(m_uAmbientColour[0], kRedShift) / 255.0f;
    vector[1] = Channel(m_uAmbientColour[0], kGreenShift) / 255.0f;
    vector[2] = Channel(m_uAmbientColour[0], kBlueShift) / 255.0f;
    vector[3] = 0.0f;
}

// A null object uses set 0, and alpha is masked off as in the light setters.
uint32_t ESky::GetObjectAmbientColour(const DrawVisibility* object) const {
    const int set = object ? g_RenderHooks.objectLightSet(object) : 0;
    return m_uAmbientColour[ClampSet(set)] & 0x00FFFFFFu;
}

void ESky::SetAmbientLightR(float value, int set) {
    uint32_t& colour = m_uAmbientColour[ClampSet(set)];
    colour = LightWithChannel(colour, kRedShift, value);
}
void ESky::SetAmbientLightG(float value, int set) {
    uint32_t& colour = m_uAmbientColour[ClampSet(set)];
    colour = LightWithChannel(colour, kGreenShift, value);
}
void ESky::SetAmbientLightB(float value, int set) {
    uint32_t& colour = m_uAmbientColour[ClampSet(set)];
    colour = LightWithChannel(colour, kBlueShift, value);
}

void ESky::SetSkyLightColour(uint32_t colour) { m_uSkyLightColour = colour; }
void ESky::GetSkyLightColour(uint32_t& colour) const { colour = m_uSkyLightColour; }
void ESky::SetSkyLightColourR(float value) { m_uSkyLightColour = LightWithChannel(m_uSkyLightColour, kRedShift, value); }
void ESky::SetSkyLightColourG(float value) {
    m_uSkyLightColour = LightWithChannel(m_uSkyLightColour, kGreenShift, value);
}
void ESky::SetSkyLightColourB(float value) {
    m_uSkyLightColour = LightWithChannel(m_uSkyLightColour, kBlueShift, value);
}

void ESky::SetSkyLightDirection(float x, float y, float z) { m_vSkyLightDirection = DV{x, y, z}; }
void ESky::SetLensFlareDirection(float x, float y, float z) { m_vLensFlareDirection = DV{x, y, z}; }

// Writes straight into the post-process, so the last call in a frame wins, whether from
// ApplyTimeOfDay or elsewhere.
void ESky::SetBloomParams(float cone, float power) {
    g_PostProcess.m_fBloomCone = cone;
    g_PostProcess.m_fBloomPower = power;
}

// The sun's projector is map 0 of the shadow maps.
void ESky::GetSkyLightProjector(uint32_t& size, uint32_t& extent, uint32_t& depthRange, float& bias) const {
    g_ShadowMaps.GetMap(0, &size, &extent, &depthRange, &bias);
}

// An index outside the table gives 0. The counter reset makes the next Update apply it even while
// time is stopped.
void ESky::SetPora(int index) {
    m_uPora = index >= 0 && index < kTimesOfDay ? static_cast<uint32_t>(index) : 0;
    m_fPoraFraction = 0;
    m_uUpdateCounter = 0;
}

void ESky::OnResetDevice() {}

void ESky::RenderSky(int pass) {
    if (!g_Settings.m_bDrawSky) return;
    // A world that has started but has no dome is reported on each call, then nothing is drawn.
    if (!m_pSkyDome) {
        // The frame drawn at start-up, before any world, has no sky to miss.
        if (m_bWorldStarted) g_RunFaults.Say("Nie ma mesha sky");
        return;
    }
    const DrawMesh* dome = m_pSkyDome->m_pDrawMesh;
    if (!dome) return;
    if (!dome->geometry) {
        g_RunFaults.Say("Nie ma mesha nieba");
        return;
    }
    if (!g_pd3dDevice) return;
    gfx::Device& device = *g_pd3dDevice;
    device.SetVertexShader(nullptr);
    device.SetPixelShader(nullptr);
    // The largest mip level always: the dome's texels are far larger than its pixels suggest.
    for (uint32_t stage = 0; stage < 8; ++stage) {
        device.SetSamplerState(stage, gfx::SAMP_MIPMAPLODBIAS, FloatState(-2000.0f));
        device.SetSamplerState(stage, gfx::SAMP_MAGFILTER, gfx::TEXF_LINEAR);
        device.SetSamplerState(stage, gfx::SAMP_MINFILTER, gfx::TEXF_LINEAR);
        device.SetSamplerState(stage, gfx::SAMP_MIPFILTER, gfx::TEXF_LINEAR);
        // Sampler states are set on all eight stages here, and only the mip bias is set back after
        // drawing.
        device.SetSamplerState(stage, gfx::SAMP_MAXANISOTROPY, 0);
    }
    g_RenderStateCache.SetCulling(false);
    // The camera at the origin: the dome follows it.
    pmath::Matrix view = g_DrawCamera.view;
    view.m[3][0] = view.m[3][1] = view.m[3][2] = 0.0f;
    device.SetRenderState(gfx::RS_ZENABLE, 1);
    device.SetRenderState(gfx::RS_ZWRITEENABLE, 0);
    device.SetRenderState(gfx::RS_ALPHABLENDENABLE, 0);
    HEFFECT e = g_Renderer.PassEffect("skylight", "skylight");
    if (!e) return;
    gfx::Effect& fx = *e->m_pEffect;
    g_Renderer.BeginPass(e, "RenderSky");
    g_ShadowMaps.m_fTime = 0.0f;
    g_RenderStateCache.EndTransparent(e);
    g_RenderStateCache.EndTranslucent(e);
    g_RenderStateCache.ForceCulling();
    g_Renderer.SetCameraParameters(e, view);
    fx.SetBool(Param(e, "g_bWire"), false);
    fx.SetBool(Param(e, "g_bDrzewo"), false);
    fx.SetBool(Param(e, "g_bDrzewoLiscie"), false);
    // The haze at the horizon is the fog's colour.
    uint32_t fog = m_uFogColour[0];
    const float fogColour[4] = {Channel(fog, kRedShift) / 255.0f, Channel(fog, kGreenShift) / 255.0f,
                                Channel(fog, kBlueShift) / 255.0f, 0.0f};
    fx.SetVector(e->g_FogColor, fogColour);
    pmath::Matrix world = pmath::Identity();
    // Scales the dome by kDomeScale on every axis around the camera-centred view.
    world.m[0][0] = world.m[1][1] = world.m[2][2] = kDomeScale;
    // In wireframe mode no subset is drawn, but states are still restored below.
    for (uint32_t i = 0; i < dome->subsetCount && !g_Settings.m_bWireFrame; ++i) {
        const DrawSubset& subset = dome->subsets[i];
        const strtexture* t = g_Renderer.GetTexture(subset.textureId);
        if (!subset.enabled || !t) continue;
        g_RenderStateCache.BeginEffectTechnique(&fx, "RenderSky", false);
        fx.SetBool(e->g_bDrawTransparent, t->m_bTransparent != 0);
        fx.SetBool(e->g_bDrawTranslucent, t->m_bTranslucent != 0 && !t->m_bTransparent);
        // Pass 0 draws the current and next times of day's skies blended by the fraction; any
        // other pass draws the subset's own texture with fraction 0.
        if (pass == 0) {
            g_RenderStateCache.SetTexture(0, m_Pory[m_uPora % kTimesOfDay].m_pSkyTexture);
            g_RenderStateCache.SetTexture(1, m_Pory[(m_uPora + 1) % kTimesOfDay].m_pSkyTexture);
            fx.SetFloat(Param(e, "g_fPora"), m_fPoraFraction);
        } else {
            g_RenderStateCache.SetTexture(0, t->DeviceTexture());
            fx.SetFloat(Param(e, "g_fPora"), 0.0f);
        }
        // Translucent wins over transparent, matching the g_bDrawTranslucent flag set above, which
        // is false for a texture that is also transparent.
        if (t->m_bTranslucent) g_RenderStateCache.BeginTranslucent(e);
        else if (t->m_bTransparent) g_RenderStateCache.BeginTransparent(e);
        else {
            g_RenderStateCache.EndTransparent(e);
            g_RenderStateCache.EndTranslucent(e);
        }
        fx.SetFloat(Param(e, "g_fSkyFogHeight"), m_fSkyFogHeight);
        fx.SetFloat(Param(e, "g_fSkyFogCoef"), m_fSkyFogCoef);
        // Set again for each subset, after the blend calls, so every subset draws without depth
        // writes or culling.
        device.SetRenderState(gfx::RS_ZWRITEENABLE, 0);
        device.SetRenderState(gfx::RS_CULLMODE, gfx::CULL_NONE);
        g_Renderer.SetCameraParameters(e, view);
        g_Renderer.m_Batch.Add(*dome, i, world);
        g_Renderer.m_Batch.Draw(e);
    }
    // Puts back depth test and writes, counter-clockwise culling and the cache's mip bias, which
    // later passes expect.
    device.SetRenderState(gfx::RS_ALPHABLENDENABLE, 0);
    device.SetRenderState(gfx::RS_ALPHATESTENABLE, 0);
    device.SetRenderState(gfx::RS_ZENABLE, 1);
    device.SetRenderState(gfx::RS_CULLMODE, gfx::CULL_CCW);
    device.SetRenderState(gfx::RS_ZWRITEENABLE, 1);
    for (uint32_t stage = 0; stage < 8; ++stage)
        device.SetSamplerState(stage, gfx::SAMP_MIPMAPLODBIAS, FloatState(g_RenderStateCache.m_fLodBias));
    g_RenderStateCache.EndTransparent(e);
    g_RenderStateCache.EndTranslucent(e);
    g_RenderStateCache.EndEffect(&fx);
    g_RenderStateCache.ForceCulling();
}
