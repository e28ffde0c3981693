/*
 * Finds what lies under a point by rendering the given object from just above it into a small
 * offscreen target and reading the centre pixel back. RenderObject draws every subset of the
 * object's mesh that uses an ordinary surface texture. Given the white and black textures, it
 * paints grass-bearing surfaces white and the rest black, so RenderPlantProbe tests for grass from
 * the blue channel; ReadPlantAmbientColour instead draws the real textures as the technique lights
 * them. The surfaces exist between OnStartWorld and OnEndWorld, and BeginRender and EndRender swap
 * the device's target, depth and viewport and then restore them. LitColour and ShowsGrass answer
 * on the processor without rendering.
 */
#include "render/AmbientProbe.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/EConsole.h"
#include "render/D3DDevice.h"
#include "render/ERenderStateCache.h"
#include "render/ERenderer.h"
#include "render/ESky.h"
#include "render/RenderHooks.h"

AmbientProbe g_AmbientProbe;

namespace {

// ReadColour samples only this one pixel of the target.
constexpr uint32_t kCentre = AmbientProbe::kSize / 2;
// Grass-bearing ground reads with more blue than this.
constexpr uint32_t kGrassBlue = 12;

// What the probe draws: textures with static-mesh subsets that are ordinary surfaces.
bool ProbedTexture(const strtexture* t) {
    // A texture without a meshes list has nothing to draw. ShowsGrass uses the same filter, so it
    // agrees with the render on which surfaces count.
    return !t->m_bDoNotRender && t->m_pMeshes && !t->m_bWater && !t->m_pLava && !t->m_bAdditive;
}

// The technique "RenderPlantProbe0" lights the texel by the ambient light raised by this much.
constexpr float kProbeLightLift = 0.25f;

// The texel of level 0 at the coordinates, repeated beyond 0..1 as the probe samples them, as
// 0x00RRGGBB; a compressed texture gives its block's two end colours mixed half and half. White
// for a texture without a copy on the processor.
uint32_t Texel(const gfx::BaseTexture* texture, float u, float v) {
    const uint8_t* bits = texture ? texture->LevelData(0, 0) : nullptr;
    if (!bits) return 0x00FFFFFFu;
    const uint32_t width = texture->LevelWidth(0), height = texture->LevelHeight(0);
    // For example, u = 1.25 with width 64 gives 0.25 * 64 = 16, and u = -0.25 gives 0.75 * 64 =
    // 48. The min keeps a value rounded up at the top edge inside the level.
    auto wrap = [](float c, uint32_t size) {
        const float scaled = (c - std::floor(c)) * static_cast<float>(size);
        return std::min(static_cast<uint32_t>(scaled), size - 1);
    };
    const uint32_t x = wrap(u, width), y = wrap(v, height);
    const gfx::Format format = texture->GetFormat();
    if (!gfx::IsCompressed(format)) {
        // Only 4-byte formats are read, with the top byte dropped; any other uncompressed format
        // gives white.
        if (gfx::BytesPerTexel(format) != 4) return 0x00FFFFFFu;
        uint32_t argb;
        std::memcpy(&argb, bits + (size_t{y} * width + x) * 4, 4);
        return argb & 0x00FFFFFFu;
    }
    // Blocks cover 4x4 texels. Formats other than DXT1 are taken as 16-byte blocks whose colour
    // part is the last 8 bytes, hence the added offset.
    const size_t blockBytes = format == gfx::FMT_DXT1 ? 8 : 16;
    const uint8_t* block = bits + (size_t{y / 4} * ((width + 3) / 4) + x / 4) * blockBytes + (blockBytes - 8);
    uint32_t mixed = 0;
    for (int end = 0; end < 2; ++end) {
        const uint32_t c = block[2 * end] | block[2 * end + 1] << 8;
        // Each 5-6-5 end colour is widened to 0..255, so 0xF800 gives red 255, green 0 and blue 0.
        const uint32_t r = (c >> 11) * 255 / 31, g = (c >> 5 & 63) * 255 / 63, b = (c & 31) * 255 / 31;
        // Halving each channel before adding keeps every sum at most 254, so no channel carries
        // into the next. Two 0xF800 ends give red 254.
        mixed += (r / 2) << 16 | (g / 2) << 8 | b / 2;
    }
    return mixed;
}

}  // namespace

AmbientProbe::AmbientProbe() {}

AmbientProbe::~AmbientProbe() = default;

// Stops at the first failure of the texture or depth surface, which leaves the target surface
// null. BeginRender then keeps the device's own target, and ReadColour returns 0. The
// system-memory surface is where GetRenderTargetData copies the image so the pixel can be locked
// and read.
void AmbientProbe::CreateSurfaces() {
    if (!g_pd3dDevice) return;
    gfx::Device& device = *g_pd3dDevice;
    if (gfx::Failed(device.CreateTexture(kSize, kSize, 1, gfx::USAGE_RENDERTARGET, gfx::FMT_A8R8G8B8,
                                         gfx::POOL_DEFAULT, m_pTexture))) {
        g_Console.Print("Unable to create render target for ambient probe");
        return;
    }
    if (gfx::Failed(device.CreateDepthStencilSurface(kSize, kSize, g_d3dpp.autoDepthStencilFormat, true, m_pDepth))) {
        g_Console.Print("Unable to create depth/stencil surface for ambient probe");
        return;
    }
    m_pTexture->GetSurfaceLevel(0, m_pTargetSurf);
    if (gfx::Failed(device.CreateOffscreenPlainSurface(kSize, kSize, gfx::FMT_A8R8G8B8, gfx::POOL_SYSTEMMEM,
                                                       m_pCalculateSurface)))
        g_Console.Print("Unable to create m_pCalculateSurface for render occluder");
}

void AmbientProbe::ReleaseSurfaces() {
    m_pTargetSurf.reset();
    m_pDepth.reset();
    m_pTexture.reset();
    m_pCalculateSurface.reset();
}

// m_bActive is cleared here and in OnEndWorld, so the next RenderObject opens its own pass.
void AmbientProbe::OnStartWorld() {
    CreateSurfaces();
    m_bActive = 0;
}

void AmbientProbe::OnEndWorld() {
    ReleaseSurfaces();
    m_bActive = 0;
}

// Saves the viewport, target and depth before replacing them, and EndRender restores them, so the
// two calls must pair. m_bActive tells RenderObject that a pass is already open.
void AmbientProbe::BeginRender() {
    if (!g_pd3dDevice) return;
    gfx::Device& device = *g_pd3dDevice;
    device.GetViewport(m_SavedViewport);
    device.GetRenderTarget(0, m_pSavedTarget);
    device.GetDepthStencilSurface(m_pSavedDepth);
    if (m_pTargetSurf) device.SetRenderTarget(0, m_pTargetSurf.get());
    if (m_pDepth) device.SetDepthStencilSurface(m_pDepth.get());
    device.SetViewport(gfx::Viewport{0, 0, kSize, kSize, 0.0f, 1.0f});
    m_bActive = 1;
}

void AmbientProbe::EndRender() {
    if (!g_pd3dDevice) return;
    gfx::Device& device = *g_pd3dDevice;
    // Only saved surfaces that exist are restored. The saved references are then released, so the
    // probe does not hold the device's surfaces between passes.
    if (m_pSavedDepth) device.SetDepthStencilSurface(m_pSavedDepth.get());
    if (m_pSavedTarget) device.SetRenderTarget(0, m_pSavedTarget.get());
    m_pSavedDepth.reset();
    m_pSavedTarget.reset();
    device.SetViewport(m_SavedViewport);
    g_RenderHooks.rebuildCameraProjection();
    m_bActive = 0;
}

// Copies the render target into the system-memory surface, locks it read-only and returns the
// centre pixel as 0x00RRGGBB. Every failure returns 0, the same value as a black pixel.
uint32_t AmbientProbe::ReadColour() {
    if (!m_pTargetSurf || !m_pCalculateSurface || !g_pd3dDevice ||
        gfx::Failed(g_pd3dDevice->GetRenderTargetData(*m_pTargetSurf, *m_pCalculateSurface))) {
        if (!m_pTargetSurf) g_Console.Print("!m_pTargetSurf");
        if (!m_pCalculateSurface) g_Console.Print("!m_pCalculateSurface");
        g_Console.Print("GetRenderTargetData failed!");
        return 0;
    }
    // A failed lock has no pixels to read; the pixel is found through the surface's own pitch.
    gfx::LockedRect rect;
    if (gfx::Failed(m_pCalculateSurface->LockRect(rect, gfx::LOCK_READONLY)) || !rect.bits) {
        g_Console.Print("LockRect FAILED!");
        return 0;
    }
    uint32_t pixel = 0;
    // Rows are stepped by the surface's pitch, which can exceed kSize * 4, and each pixel takes 4
    // bytes.
    std::memcpy(&pixel, static_cast<const uint8_t*>(rect.bits) + rect.pitch * kCentre + kCentre * 4, sizeof pixel);
    m_pCalculateSurface->UnlockRect();
    return pixel & 0x00FFFFFF;
}

// Overwrites the shared draw camera's view and position with the probe's and does not put them
// back. A pass the caller already opened is reused; otherwise this call opens and closes its own.
// The colour is read after EndRender, because the probe's target keeps its image once the device's
// target is restored.
uint32_t AmbientProbe::RenderObject(const DV& point, const DrawVisibility* object, const gfx::BaseTexture* white,
                                    const gfx::BaseTexture* black) {
    if (!g_pd3dDevice) return 0;
    gfx::Device& device = *g_pd3dDevice;
    bool wasActive = m_bActive != 0;
    float ambient[4];
    g_Sky.GetAmbientLightVector(ambient);
    // The camera one unit above the point, looking almost straight down.
    DV eye = point + DV{0.0f, 1.0f, 0.0f};
    // The slight tilt keeps the view direction off the up vector, since a direction parallel to
    // (0, 1, 0) would make LookAtLH degenerate.
    DV direction = pmath::Normalize(DV{0.02f, -0.98f, 0.02f});
    g_DrawCamera.view = pmath::LookAtLH(eye, eye + direction, DV{0.0f, 1.0f, 0.0f});
    g_DrawCamera.position = eye;
    HEFFECT e = g_EffectMgr.GetEffect("SkyLight");
    // Without the effect this returns before BeginRender, so the device state is left as it was.
    if (!e || !e->m_pEffect) return 0;
    gfx::Effect& fx = *e->m_pEffect;
    if (!wasActive) BeginRender();
    // The target is cleared to opaque black, so wherever nothing is drawn the result is 0, which
    // RenderPlantProbe reads as no grass.
    device.Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER | gfx::CLEAR_STENCIL, 0xFF000000u, 1.0f, 0);
    g_RenderStateCache.EndTranslucent(e);
    g_RenderStateCache.EndTransparent(e);
    device.SetPixelShader(nullptr);
    device.SetVertexShader(nullptr);
    device.SetFVF(0);
    g_Renderer.SetCameraParameters(e, g_DrawCamera.view);
    fx.SetVector(e->g_AmbientLightDiffuse, ambient);
    g_RenderStateCache.BeginEffectTechnique(&fx, "RenderPlantProbe0", true);
    device.SetVertexDeclaration(g_pVertexDeclaration.get());
    fx.SetBool(Param(e, "g_bWire"), false);
    fx.SetBool(Param(e, "g_bTree"), false);
    const strtexture* clouds = g_Renderer.LoadRegisteredTexture("tc_clouds.tga");
    if (clouds) device.SetTexture(15, clouds->DeviceTexture());
    const DrawMesh* mesh = object ? object->m_pDrawMesh : nullptr;
    // Ids start at 1. For each probed texture, the subsets belonging to this object's mesh are
    // batched and drawn with that texture bound once, on the first match.
    for (uint32_t id = 1; mesh && mesh->geometry && id < ERenderer::kMaxTextures; ++id) {
        const strtexture* t = g_Renderer.GetTexture(id);
        if (!t || !ProbedTexture(t)) continue;
        bool first = true;
        for (const strlistameshy* entry = t->m_pMeshes; entry; entry = entry->m_pNext) {
            if (entry->m_pDrawMesh != mesh) continue;
            if (first) {
                const gfx::BaseTexture* texture = t->DeviceTexture();
                // When white is given it replaces the real texture: white for grass-bearing
                // surfaces and black for all others, so the pixel shows which kind lies under the
                // point.
                if (white) texture = t->m_bGrassBearing ? white : black;
                device.SetTexture(0, texture);
            }
            first = false;
            g_Renderer.m_Batch.Add(*mesh, entry->m_uSubset);
        }
        g_Renderer.m_Batch.Draw(e);
    }
    g_RenderStateCache.EndEffect(&fx);
    g_RenderStateCache.ForceCulling();
    if (!wasActive) EndRender();
    return ReadColour();
}

// Both textures are needed, and without either the answer is no grass. For example, a centre pixel
// of 0x00101010 has blue 16 > 12, which counts as grass.
bool AmbientProbe::RenderPlantProbe(const DV& point, const DrawVisibility* object) {
    const strtexture* white = g_Renderer.LoadRegisteredTexture("bialy.tga");
    const strtexture* black = g_Renderer.LoadRegisteredTexture("czarne.tga");
    if (!white) g_Console.Print("bialy.tga NOT found");
    if (!black) g_Console.Print("czarne.tga NOT found");
    if (!white || !black) return false;
    uint32_t colour = RenderObject(point, object, white->DeviceTexture(), black->DeviceTexture());
    return (colour & 0xFF) > kGrassBlue;
}

uint32_t AmbientProbe::ReadPlantAmbientColour(const DV& point, const DrawVisibility* object) {
    return RenderObject(point, object, nullptr, nullptr);
}

// The processor-side counterpart of the probe's grass test: the same surface filter plus the grass
// flag, with no rendering.
bool AmbientProbe::ShowsGrass(const strtexture* texture) const {
    return texture && ProbedTexture(texture) && texture->m_bGrassBearing;
}

// Each of red, green and blue is multiplied by that channel's ambient plus kProbeLightLift,
// clamped to 0..1, and then rounded. For example, texel red 200 with ambient red 0.5 gives 200 *
// 0.75 = 150.
uint32_t AmbientProbe::LitColour(const strtexture& texture, float u, float v) const {
    float ambient[4];
    g_Sky.GetAmbientLightVector(ambient);
    const uint32_t texel = Texel(texture.DeviceTexture(), u, v);
    uint32_t colour = 0;
    for (int channel = 0; channel < 3; ++channel) {
        const int shift = 16 - 8 * channel;
        const float light = std::clamp(ambient[channel] + kProbeLightLift, 0.0f, 1.0f);
        colour |= static_cast<uint32_t>(std::lround((texel >> shift & 0xFF) * light)) << shift;
    }
    return colour;
}
