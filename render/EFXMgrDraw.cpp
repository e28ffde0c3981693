// Effect drawing: sprites and blood drops gathered into one batch per texture and blend mode and
// filled as camera-facing (or flat, or rotated) quads, sparks and tracers filled as thin ribbons;
// both drawn in the renderer's translucent pass, one draw call per batch.
#include <algorithm>
#include <cmath>

#include "core/EConsole.h"
#include "core/EDebug.h"
#include "core/ESettings.h"
#include "core/NumericHelpers.h"
#include "platform/gfx/VertexDeclaration.h"
#include "render/D3DDevice.h"
#include "render/EFXMgr.h"
#include "render/ERenderStateCache.h"
#include "render/ERenderer.h"
#include "render/RenderHooks.h"
#include "render/VertexBufferLock.h"

namespace {

// Tag for the debug allocation count: each buffer creation that succeeds adds one under it and
// each release removes one, so the pairs in CreateSparkBuffer, FillBatch and OnLostDevice must
// stay matched.
constexpr const char* kFXBufferTag = "FXVB";
// Must agree with SpriteVertex, since the stream stride is sizeof(SpriteVertex): a position, a
// diffuse colour and one set of texture coordinates.
constexpr uint32_t kSpriteFVF = gfx::FVF_XYZ | gfx::FVF_DIFFUSE | (1u << gfx::FVF_TEXCOUNT_SHIFT);
constexpr uint32_t kSparkFVF = gfx::FVF_XYZ | gfx::FVF_DIFFUSE;
// Room for the most sparks FillSparks writes: 32 sparks × 18 vertices × 16 bytes per SparkVertex =
// 9216.
constexpr uint32_t kSparkBufferBytes = 9216;
// Replaceable effects are drawn only this near.
constexpr float kReplaceableDistance = 960.0f;
// An animated sprite texture is an atlas of 8 × 4 = 32 frames, read row by row.
constexpr int kAtlasColumns = 8;
constexpr int kAtlasRows = 4;

// The states the effects change, put back when they are drawn.
constexpr gfx::RenderState kKeptStates[] = {
    gfx::RS_ALPHABLENDENABLE, gfx::RS_SRCBLEND, gfx::RS_DESTBLEND,  gfx::RS_BLENDOP,
    gfx::RS_ALPHAREF,         gfx::RS_ALPHATESTENABLE, gfx::RS_ZWRITEENABLE, gfx::RS_ZENABLE,
    gfx::RS_SHADEMODE,
};
// Saved at the start of Render and put back at its end, like the render states above.
constexpr gfx::TransformState kKeptTransforms[] = {gfx::TS_WORLD, gfx::TS_VIEW, gfx::TS_PROJECTION};

// The mode is a batch's second index and its rank in drawing; additive is tested first, so flags
// 0x3 give FX_BLEND_ADDITIVE.
uint32_t BlendMode(uint32_t blendFlags) {
    if (blendFlags & FX_BLENDFLAG_ADDITIVE) return FX_BLEND_ADDITIVE;
    if (blendFlags & FX_BLENDFLAG_MULTIPLY) return FX_BLEND_MULTIPLY;
    return FX_BLEND_NORMAL;
}

// The camera's right and up vectors in the world: the first two columns of its view matrix.
DV CameraRight() {
    const pmath::Matrix& v = g_DrawCamera.view;
    return DV{v.m[0][0], v.m[1][0], v.m[2][0]};
}
DV CameraUp() {
    const pmath::Matrix& v = g_DrawCamera.view;
    return DV{v.m[0][1], v.m[1][1], v.m[2][1]};
}

// Stage 0 combines colour and alpha alike.
void SetStage0(gfx::Device& d, uint32_t op, uint32_t arg1, uint32_t arg2) {
    d.SetTextureStageState(0, gfx::TSS_COLOROP, op);
    d.SetTextureStageState(0, gfx::TSS_COLORARG1, arg1);
    d.SetTextureStageState(0, gfx::TSS_COLORARG2, arg2);
    d.SetTextureStageState(0, gfx::TSS_ALPHAOP, op);
    d.SetTextureStageState(0, gfx::TSS_ALPHAARG1, arg1);
    d.SetTextureStageState(0, gfx::TSS_ALPHAARG2, arg2);
}

SpriteVertex Corner(const DV& p, uint32_t colour, float u, float v) { return SpriteVertex{p.x, p.y, p.z, colour, u, v}; }
SparkVertex Point(const DV& p, uint32_t colour) { return SparkVertex{p.x, p.y, p.z, colour}; }

// A thin triangle from a base across a point (base ± across) to a tip.
void Sliver(SparkVertex*& out, const DV& base, const DV& across, const DV& tip, uint32_t baseColour, uint32_t tipColour) {
    *out++ = Point(base + across, baseColour);
    *out++ = Point(base - across, baseColour);
    *out++ = Point(tip, tipColour);
}

}  // namespace

// Returns early without a device or when the buffer already exists, so a second reset neither
// makes a second buffer nor counts it twice; the allocation is counted only when creation
// succeeded.
void EFXMgr::CreateSparkBuffer() {
    if (!g_pd3dDevice || m_pSparkVB) return;
    // A default-pool buffer does not survive a lost device, hence its release in OnLostDevice and
    // its remaking in OnResetDevice.
    g_pd3dDevice->CreateVertexBuffer(kSparkBufferBytes, gfx::USAGE_DYNAMIC | gfx::USAGE_WRITEONLY, kSparkFVF,
                                     gfx::POOL_DEFAULT, m_pSparkVB);
    if (m_pSparkVB) g_Debug.AddAlloc(kFXBufferTag);
}

// Every default-pool buffer is released, each one removing one count of the tag.
void EFXMgr::OnLostDevice() {
    if (m_pSparkVB) {
        m_pSparkVB.reset();
        g_Debug.RemoveAlloc(kFXBufferTag);
    }
    // With the count at 0, Render skips DrawSparks until FillSparks fills the new buffer.
    m_uSparkVertexCount = 0;
    for (auto& perTexture : m_Batches) {
        for (SpriteBatch& b : perTexture) {
            if (!b.m_pVB) continue;
            b.m_pVB.reset();
            g_Debug.RemoveAlloc(kFXBufferTag);
            b.m_uVertexCount = 0;
        }
    }
}

// Only the spark buffer is made again here; a sprite batch's buffer is remade by FillBatch when
// that batch is next filled.
void EFXMgr::OnResetDevice() { CreateSparkBuffer(); }

// ---- Before the scene ----------------------------------------------------------------------------

void EFXMgr::PrepareVertexBuffers() {
    // Gathering runs even without a device, so sprite colours and the live count still change;
    // only the filling needs one.
    GatherSprites();
    if (!g_pd3dDevice) return;
    for (uint32_t i = 0; i < m_uActiveBatchCount; ++i) {
        // A key is blend × kTextures + texture: texture 5 drawn normally gives 2 × 1024 + 5 =
        // 2053, and 2053 % 1024 = 5, 2053 / 1024 = 2.
        uint32_t key = m_uActiveBatches[i];
        FillBatch(m_Batches[key % kTextures][key / kTextures]);
    }
}

void EFXMgr::GatherSprites() {
    // Only the batches used last frame are emptied, not all 1024 × 3.
    for (uint32_t i = 0; i < m_uActiveBatchCount; ++i) {
        uint32_t key = m_uActiveBatches[i];
        SpriteBatch& b = m_Batches[key % kTextures][key / kTextures];
        b.m_uCount = b.m_uVertexCount = 0;
    }
    m_uActiveBatchCount = 0;
    // Slot 0 is the dummy instance and is never drawn.
    for (int s = 1; s < kMaxInstances; ++s) {
        EFXInstance& fx = m_Instances[s];
        if (!fx.m_bInUse) continue;
        // Every live sprite gets its colour whether it is drawn or not; the key time is one minus
        // its life fraction.
        if (fx.m_uType == FX_SPRITE) fx.m_uColor = InterpolateKeys(fx, 1.0f - fx.m_fLifeFraction);
        if (fx.m_uType != FX_SPRITE && fx.m_uType != FX_BLOODDROP) continue;
        // Replaceable effects use the fixed 960 instead of their own visibility distance.
        float visible = fx.m_bReplaceable ? kReplaceableDistance : fx.m_fVisibilityDistance;
        // Texture 0 and textures past the table are not drawn.
        bool drawn = fx.m_bStarted && !fx.m_bSwitchedOff && (!fx.m_bLightSprite || fx.m_bLightVisible) && fx.m_fCameraDistance <= visible &&
                     fx.m_uTexture && fx.m_uTexture < kTextures;
        // Batches are keyed by texture and blend mode, so each sprite keeps its own blending.
        uint32_t blend = BlendMode(fx.m_uBlendFlags);
        // The batch is picked before the drawn test, so the % keeps even an out-of-range texture
        // inside the table.
        SpriteBatch& b = m_Batches[fx.m_uTexture % kTextures][blend];
        // A sprite not drawn, or the 128th or later of one texture and blend, leaves the live
        // count; 127 sprites × 6 vertices = 762 fit the 768 of a batch buffer.
        if (!drawn || b.m_uCount >= SpriteBatch::kMaxInstances) {
            --m_iLiveCount;
            continue;
        }
        // The first sprite of a batch enters its key in the active list, so each key is listed
        // once per frame.
        if (b.m_uCount == 0) m_uActiveBatches[m_uActiveBatchCount++] = static_cast<uint16_t>(blend * kTextures + fx.m_uTexture);
        b.m_uInstances[b.m_uCount++] = static_cast<uint16_t>(s);
    }
    // By blend mode, then texture: the order the passes draw them in.
    std::sort(m_uActiveBatches, m_uActiveBatches + m_uActiveBatchCount);
}

// The vertex count is zeroed first, so a batch whose buffer cannot be made or locked is skipped by
// DrawSprites.
void EFXMgr::FillBatch(SpriteBatch& b) {
    b.m_uVertexCount = 0;
    if (!b.m_pVB) {
        // Made on the batch's first fill, sized for kVertices sprite vertices.
        g_pd3dDevice->CreateVertexBuffer(SpriteBatch::kVertices * sizeof(SpriteVertex), gfx::USAGE_WRITEONLY, kSpriteFVF,
                                         gfx::POOL_DEFAULT, b.m_pVB);
        if (!b.m_pVB) {
            g_Console.Print("FATAL - created spr->VB results 0!");
            return;
        }
        g_Debug.AddAlloc(kFXBufferTag);
    }
    // The lock is held for this scope; a failed lock leaves the batch empty.
    VertexBufferLock lock(*b.m_pVB, "Failed to lock spr->pVB", "FAILED to unlock sprite VB");
    if (!lock) return;
    auto* out = lock.As<SpriteVertex>();
    // The camera axes are read once per batch, for every camera-facing sprite in it.
    const DV right = CameraRight(), up = CameraUp();
    const float cameraHeight = g_DrawCamera.position.y;
    for (uint32_t i = 0; i < b.m_uCount; ++i) {
        EFXInstance& fx = m_Instances[b.m_uInstances[i]];
        float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
        if (fx.m_bAnimatedSpriteTexture) {
            // Animation time advances only when the sprite's batch is filled, wrapping at the
            // animation length; frame 11 sits at column 11 % 8 = 3, row 11 / 8 = 1, so u runs from
            // 0.375 to 0.5 and v from 0.25 to 0.5.
            fx.m_fAnimationTime = std::fmod(fx.m_fAnimationTime + m_fFrameStep, fx.m_fAnimationLength);
            int frame = static_cast<int>(fx.m_fAnimationTime / fx.m_fFrameTime) % (kAtlasColumns * kAtlasRows);
            u0 = static_cast<float>(frame % kAtlasColumns) / kAtlasColumns;
            v0 = static_cast<float>(frame / kAtlasColumns) / kAtlasRows;
            u1 = u0 + 1.0f / kAtlasColumns;
            v1 = v0 + 1.0f / kAtlasRows;
        }
        // The factor makes half extents: at 0.5 the quad spans the scale. A light sprite 100 away
        // adds sqrt(100) × 0.1 = 1, and if it is also below the eye another 0.5, giving 2.
        float factor = 0.5f;
        if (fx.m_bLightSprite && fx.m_fCameraDistance > 3.0f) factor += std::sqrt(fx.m_fCameraDistance) * 0.1f;
        // Seen from above, flat-lying effects shrink to slivers; those below the eye grow a little.
        if (fx.m_vDrawPosition.y < cameraHeight && fx.m_fCameraDistance > 4.0f)
            factor += std::sqrt(fx.m_fCameraDistance) * 0.05f;
        // The y scale spans the A axis (right or side) and the x scale the B axis (up), each as a
        // half extent.
        const float a = fx.m_vDrawScale.y * factor, c = fx.m_vDrawScale.x * factor;
        DV A, B;
        // Rotated sprites lie along their own side and up vectors, flat ones in the world's X-Z
        // plane, and the rest face the camera.
        if (fx.m_uSpriteFlags & FX_SPRITE_ROTATED) {
            A = fx.m_vSide * a;
            B = fx.m_vUp * c;
        } else if (fx.m_bFlatRotation) {
            A = DV{a, 0.0f, 0.0f};
            B = DV{0.0f, 0.0f, c};
        } else {
            A = right * a;
            B = up * c;
        }
        // Two triangles: p+A-B, p+A+B, p-A+B, then p-A+B, p-A-B, p+A-B; the +A side takes u1 and
        // the +B side v0.
        const DV& p = fx.m_vDrawPosition;
        const uint32_t colour = fx.m_uColor;
        *out++ = Corner(p + A - B, colour, u1, v1);
        *out++ = Corner(p + A + B, colour, u1, v0);
        *out++ = Corner(p + B - A, colour, u0, v0);
        *out++ = Corner(p + B - A, colour, u0, v0);
        *out++ = Corner(p - A - B, colour, u0, v1);
        *out++ = Corner(p + A - B, colour, u1, v1);
        // Six vertices per sprite; DrawSprites draws vertices / 3 triangles.
        b.m_uVertexCount += 6;
    }
}

// Sparks and tracers: three slivers from the head back to the tail and three pointing forward,
// brightest while young.
void EFXMgr::FillSparks() {
    // Zeroed first, so without a buffer or a lock Render draws no sparks this frame.
    m_uSparkVertexCount = 0;
    if (!m_pSparkVB) return;
    VertexBufferLock lock(*m_pSparkVB, "FAILED to lock sparks VB", "FAILED to unlock sparks VB");
    if (!lock) return;
    auto* out = lock.As<SparkVertex>();
    uint32_t sparks = 0;
    // At most 32 sparks are written, the number the buffer holds; later ones are dropped for the
    // frame.
    for (int s = 1; s < kMaxInstances && sparks < kMaxSparks; ++s) {
        const EFXInstance& fx = m_Instances[s];
        bool tracer = fx.m_uType == FX_TRACER;
        // Only live sparks and tracers within their visibility distance are filled.
        if (!fx.m_bInUse || (!tracer && fx.m_uType != FX_SPARK) || fx.m_fCameraDistance > fx.m_fVisibilityDistance)
            continue;
        // A tracer's tail is the point its own step draws after the head.
        const DV& head = fx.m_vPosition;
        // An instance with a target reaches to it; otherwise a tracer ends at its previous
        // position and a spark at its third trail point.
        const DV& tail = fx.m_bHasTarget ? fx.m_vTarget : (tracer ? fx.m_vPreviousPosition : fx.m_vTrail[2]);
        float t = std::min(1.0f, 1.5f * fx.m_fLifeFraction);
        // One of two fixed base colours, chosen by the instance's flag.
        uint32_t base = fx.m_bAlternateSparkColour ? 0xFF0042BAu : 0xFFBA4200u;
        uint32_t headColour = tracer ? LerpColor(0, fx.m_bNoCollision ? 0x40A07060u : 0x40404040u, t)
                                     : LerpColor(base, 0xFFA07060u, t);
        uint32_t other = LerpColor(base, headColour, t);
        // Tracers are drawn a little wider than sparks.
        float width = tracer ? 0.01f : 0.008f;
        // 0.7071 is 1/√2, so the diagonal has unit length when side and up are perpendicular unit
        // vectors.
        const DV diagonal = (fx.m_vSide + fx.m_vUp) * 0.7071f;
        // The three slivers lie in three planes through the head, so the ribbon keeps some width
        // from most directions.
        Sliver(out, head, fx.m_vSide * width, tail, headColour, other);
        Sliver(out, head, fx.m_vUp * width, tail, headColour, other);
        Sliver(out, head, diagonal * width, tail, headColour, other);
        // The forward slivers end 0.035 ahead of the head along the front vector.
        const DV tip = head + fx.m_vFront * 0.035f;
        Sliver(out, head, fx.m_vSide * 0.01f, tip, headColour, other);
        Sliver(out, head, fx.m_vUp * 0.01f, tip, headColour, other);
        Sliver(out, head, diagonal * 0.01f, tip, headColour, other);
        // Six slivers × 3 vertices = 18 = kSparkVertices.
        m_uSparkVertexCount += kSparkVertices;
        ++sparks;
    }
}

// ---- In the translucent pass -------------------------------------------------------------------

void EFXMgr::Render() {
    // Zeroed even when drawing is switched off, so the count then reads 0.
    m_uDrawCalls = 0;
    if (!g_Settings.m_bDrawFX || !g_pd3dDevice) return;
    gfx::Device& d = *g_pd3dDevice;
    uint32_t states[std::size(kKeptStates)];
    // States and transforms are saved so the rest of the translucent pass finds them as it left
    // them.
    for (size_t i = 0; i < std::size(kKeptStates); ++i) d.GetRenderState(kKeptStates[i], states[i]);
    pmath::Matrix transforms[std::size(kKeptTransforms)];
    for (size_t i = 0; i < std::size(kKeptTransforms); ++i) d.GetTransform(kKeptTransforms[i], transforms[i]);
    // Fixed-function drawing: the shaders and the declaration are cleared so the FVF set later
    // takes effect.
    d.SetVertexShader(nullptr);
    d.SetPixelShader(nullptr);
    d.SetVertexDeclaration(nullptr);
    // The vertices are already in world space, so the world transform is the identity.
    d.SetTransform(gfx::TS_WORLD, pmath::Identity());
    d.SetTransform(gfx::TS_VIEW, g_DrawCamera.view);
    d.SetTransform(gfx::TS_PROJECTION, g_DrawCamera.projection);
    if (m_uSparkVertexCount) DrawSparks();
    DrawSprites();
    for (size_t i = 0; i < std::size(kKeptStates); ++i) d.SetRenderState(kKeptStates[i], states[i]);
    for (size_t i = 0; i < std::size(kKeptTransforms); ++i) d.SetTransform(kKeptTransforms[i], transforms[i]);
}

void EFXMgr::DrawSparks() {
    gfx::Device& d = *g_pd3dDevice;
    d.SetTexture(0, nullptr);
    // Untextured: colour and alpha come from the vertex colour alone.
    SetStage0(d, gfx::TOP_SELECTARG1, gfx::TA_DIFFUSE, gfx::TA_DIFFUSE);
    g_pd3dDevice->SetRenderState(gfx::RS_ALPHABLENDENABLE, 1);
    // Source alpha onto one: sparks add to what lies behind them, weighted by their alpha.
    g_pd3dDevice->SetRenderState(gfx::RS_SRCBLEND, gfx::BLEND_SRCALPHA);
    g_pd3dDevice->SetRenderState(gfx::RS_DESTBLEND, gfx::BLEND_ONE);
    g_pd3dDevice->SetRenderState(gfx::RS_SHADEMODE, gfx::SHADE_GOURAUD);
    g_pd3dDevice->SetRenderState(gfx::RS_ZENABLE, 1);
    d.SetFVF(kSparkFVF);
    d.SetStreamSource(0, m_pSparkVB.get(), 0, sizeof(SparkVertex));
    // Two sparks make 36 vertices and so 12 triangles.
    d.DrawPrimitive(gfx::PT_TRIANGLELIST, 0, m_uSparkVertexCount / 3);
    ++m_uDrawCalls;
}

void EFXMgr::DrawSprites() {
    gfx::Device& d = *g_pd3dDevice;
    // The quads are wound the way culling removes: it goes off, sent even when the cache thinks it is
    // off already (passes that set it on the device themselves leave the cache behind).
    g_RenderStateCache.ForceCulling();
    g_RenderStateCache.SetCulling(false);
    // Stages 1 to 4 are switched off so only stage 0, texture times vertex colour, shapes a
    // sprite.
    for (uint32_t stage = 1; stage <= 4; ++stage) {
        d.SetTextureStageState(stage, gfx::TSS_COLOROP, gfx::TOP_DISABLE);
        d.SetTextureStageState(stage, gfx::TSS_ALPHAOP, gfx::TOP_DISABLE);
    }
    g_pd3dDevice->SetRenderState(gfx::RS_ALPHABLENDENABLE, 1);
    g_pd3dDevice->SetRenderState(gfx::RS_ALPHAREF, 0);
    // Alpha test and depth writes go off: sprites are still depth-tested as each batch sets, but
    // hide nothing drawn after them.
    g_pd3dDevice->SetRenderState(gfx::RS_ALPHATESTENABLE, 0);
    g_pd3dDevice->SetRenderState(gfx::RS_ZWRITEENABLE, 0);
    g_pd3dDevice->SetRenderState(gfx::RS_BLENDOP, gfx::BLENDOP_ADD);
    d.SetFVF(kSpriteFVF);
    SetStage0(d, gfx::TOP_MODULATE, gfx::TA_TEXTURE, gfx::TA_DIFFUSE);
    // Source and destination factors per blend mode: additive adds the source weighted by its
    // colour, multiply scales the destination by the source colour, normal blends by alpha.
    constexpr uint32_t kBlends[FX_BLEND_MODES][2] = {
        {gfx::BLEND_SRCCOLOR, gfx::BLEND_ONE}, {gfx::BLEND_ZERO, gfx::BLEND_SRCCOLOR},
        {gfx::BLEND_SRCALPHA, gfx::BLEND_INVSRCALPHA}};
    // ~0u matches no mode and no depth flag, so the first batch sets both.
    uint32_t depth = ~0u, mode = ~0u;
    // The active batches are sorted by blend mode: each mode's blending is set once.
    for (uint32_t i = 0; i < m_uActiveBatchCount; ++i) {
        uint32_t key = m_uActiveBatches[i];
        const SpriteBatch& b = m_Batches[key % kTextures][key / kTextures];
        if (!b.m_pVB || !b.m_uVertexCount) continue;
        if (key / kTextures != mode) {
            mode = key / kTextures;
            g_pd3dDevice->SetRenderState(gfx::RS_SRCBLEND, kBlends[mode][0]);
            g_pd3dDevice->SetRenderState(gfx::RS_DESTBLEND, kBlends[mode][1]);
        }
        // Light sprites shine through what stands before them: their own test hides them instead.
        uint32_t z = m_Instances[b.m_uInstances[0]].m_bLightSprite ? 0 : 1;
        // The whole batch takes the depth setting of its first sprite, since batches are split by
        // texture and blend, not by the light flag.
        if (z != depth) g_pd3dDevice->SetRenderState(gfx::RS_ZENABLE, depth = z);
        g_Renderer.SetTexture(0, key % kTextures);
        d.SetStreamSource(0, b.m_pVB.get(), 0, sizeof(SpriteVertex));
        d.DrawPrimitive(gfx::PT_TRIANGLELIST, 0, b.m_uVertexCount / 3);
        ++m_uDrawCalls;
    }
    // Culling goes back on for whatever draws next.
    g_RenderStateCache.SetCulling(true);
}
