/*
 * Keeps fixed-function render state and the running effect pass in step with a cached copy, so
 * callers can switch culling, alpha modes and effects without tracking device state themselves.
 * Every device call is skipped when g_pd3dDevice is null, but the cached flags still change, so
 * the cache records what was asked for. The transparent and translucent modes exclude each other:
 * beginning one ends the other first. BeginEffect and EndEffect bracket a single pass, and
 * BeginEffect with reset clears the cached textures and the transparent flag.
 */
#include "render/ERenderStateCache.h"

#include <algorithm>

#include "core/ESettings.h"
#include "render/D3DDevice.h"

// The shared instance through which render code changes state, so its flags stay the one record of
// what was requested.
ERenderStateCache g_RenderStateCache;

namespace {

// Lets state changes run with no device: the call is dropped, and callers still update their
// cached flag.
void SetStateIfDevice(gfx::RenderState state, uint32_t value) {
    if (g_pd3dDevice) g_pd3dDevice->SetRenderState(state, value);
}

// Writes one boolean of an effect record through a pointer-to-member handle, so one helper serves
// both g_bDrawTransparent and g_bDrawTranslucent; it does nothing when the record or its effect is
// null.
void SetEffectBool(HEFFECT record, gfx::FxHandle EffectRecord::*handle, bool value) {
    if (record && record->m_pEffect) record->m_pEffect->SetBool(record->*handle, value);
}

// The blending both modes share: source alpha over the target.
void SetAlphaBlending(uint32_t alphaRef, bool alphaTest, gfx::Cmp alphaFunc) {
    // The factor pair gives out = src*a + dst*(1-a); with a = 0.25 a pixel keeps three quarters of
    // what lay beneath it.
    SetStateIfDevice(gfx::RS_ALPHABLENDENABLE, 1);
    SetStateIfDevice(gfx::RS_SRCBLEND, gfx::BLEND_SRCALPHA);
    SetStateIfDevice(gfx::RS_DESTBLEND, gfx::BLEND_INVSRCALPHA);
    SetStateIfDevice(gfx::RS_BLENDOP, gfx::BLENDOP_ADD);
    // Transparent mode passes 128 with CMP_GREATER, so a pixel is kept only when its alpha exceeds
    // 128; translucent mode disables the test and passes CMP_ALWAYS.
    SetStateIfDevice(gfx::RS_ALPHAREF, alphaRef);
    SetStateIfDevice(gfx::RS_ALPHATESTENABLE, alphaTest ? 1 : 0);
    SetStateIfDevice(gfx::RS_ALPHAFUNC, alphaFunc);
}

}  // namespace

// Binds the texture and records it per stage; a stage at or beyond kStages is ignored by both the
// device and the cache, which keeps the array index in range.
void ERenderStateCache::SetTexture(uint32_t stage, const gfx::BaseTexture* texture) {
    if (stage >= kStages) return;
    if (g_pd3dDevice) g_pd3dDevice->SetTexture(stage, texture);
    m_pTextures[stage] = texture;
}

// Same binding as SetTexture, but recorded in m_pStageTextures so the two callers' records don't
// overwrite each other; BeginEffect with reset clears both arrays.
void ERenderStateCache::SetStageTexture(uint32_t stage, const gfx::BaseTexture* texture) {
    if (stage >= kStages) return;
    if (g_pd3dDevice) g_pd3dDevice->SetTexture(stage, texture);
    m_pStageTextures[stage] = texture;
}

// Writes the cull mode whatever the cached flag says, for when the device state may no longer
// match the cache.
void ERenderStateCache::ForceCulling() {
    SetStateIfDevice(gfx::RS_CULLMODE, gfx::CULL_CCW);
    m_bCullingOn = 1;
}

// Touches the device only when the request differs from the cached flag, so repeated calls with
// the same value cost nothing.
void ERenderStateCache::SetCulling(bool on) {
    if (on && !m_bCullingOn) {
        SetStateIfDevice(gfx::RS_CULLMODE, gfx::CULL_CCW);
        m_bCullingOn = 1;
    } else if (!on && m_bCullingOn) {
        SetStateIfDevice(gfx::RS_CULLMODE, gfx::CULL_NONE);
        m_bCullingOn = 0;
    }
}

void ERenderStateCache::BeginTransparent(HEFFECT effect) {
    // Translucent mode leaves depth writes off; ending it first turns them back on before the
    // transparent blend is applied.
    if (m_bTranslucentOn) EndTranslucent(effect);
    SetAlphaBlending(128, true, gfx::CMP_GREATER);
    SetEffectBool(effect, &EffectRecord::g_bDrawTransparent, true);
    m_bTransparentOn = 1;
}

void ERenderStateCache::EndTransparent(HEFFECT effect) {
    // Turns blending and the alpha test off and puts the alpha function back to CMP_ALWAYS; depth
    // writes are untouched because this mode never changed them.
    SetStateIfDevice(gfx::RS_ALPHABLENDENABLE, 0);
    SetStateIfDevice(gfx::RS_ALPHATESTENABLE, 0);
    SetEffectBool(effect, &EffectRecord::g_bDrawTransparent, false);
    SetStateIfDevice(gfx::RS_ALPHAFUNC, gfx::CMP_ALWAYS);
    m_bTransparentOn = 0;
}

void ERenderStateCache::BeginTranslucent(HEFFECT effect) {
    // Ending transparent mode first also resets the alpha function, which SetAlphaBlending then
    // sets to CMP_ALWAYS again.
    if (m_bTransparentOn) EndTransparent(effect);
    SetAlphaBlending(0, false, gfx::CMP_ALWAYS);
    SetEffectBool(effect, &EffectRecord::g_bDrawTranslucent, true);
    // Depth is still tested, not written.
    SetStateIfDevice(gfx::RS_ZWRITEENABLE, 0);
    m_bTranslucentOn = 1;
}

void ERenderStateCache::EndTranslucent(HEFFECT effect) {
    // Unlike EndTransparent, this also turns depth writes back on after BeginTranslucent switched
    // them off.
    SetStateIfDevice(gfx::RS_ALPHABLENDENABLE, 0);
    SetStateIfDevice(gfx::RS_ALPHATESTENABLE, 0);
    SetEffectBool(effect, &EffectRecord::g_bDrawTranslucent, false);
    SetStateIfDevice(gfx::RS_ZWRITEENABLE, 1);
    m_bTranslucentOn = 0;
}

// Programs filtering and wrap addressing on the first stageCount stages, clamped to kStages,
// without touching the cache; nothing happens without a device.
void ERenderStateCache::SetSamplerFilters(uint32_t stageCount) {
    if (!g_pd3dDevice) return;
    uint32_t n = std::min(stageCount, kStages);
    // Anisotropic when the texture filter setting is on or animated-model texture quality is 0;
    // for example, setting off and quality 1 gives TEXF_LINEAR.
    bool anisotropic = g_Settings.m_bTextureFilter || g_Settings.m_iAnimatedModelsTextureQuality == 0;
    uint32_t filter = anisotropic ? gfx::TEXF_ANISOTROPIC : gfx::TEXF_LINEAR;
    for (uint32_t stage = 0; stage < n; ++stage) {
        g_pd3dDevice->SetSamplerState(stage, gfx::SAMP_MIPMAPLODBIAS, 0);  // the bits of 0.0f
        g_pd3dDevice->SetSamplerState(stage, gfx::SAMP_MAGFILTER, filter);
        g_pd3dDevice->SetSamplerState(stage, gfx::SAMP_MINFILTER, filter);
        g_pd3dDevice->SetSamplerState(stage, gfx::SAMP_MIPFILTER, filter);
        g_pd3dDevice->SetSamplerState(stage, gfx::SAMP_MAXANISOTROPY, 4);
        g_pd3dDevice->SetSamplerState(stage, gfx::SAMP_ADDRESSU, gfx::TADDRESS_WRAP);
        g_pd3dDevice->SetSamplerState(stage, gfx::SAMP_ADDRESSV, gfx::TADDRESS_WRAP);
    }
}

// Returns false on a null effect or when SetTechnique, Begin or BeginPass fails; m_bEffectRunning
// is set only after BeginPass succeeds.
bool ERenderStateCache::BeginEffect(gfx::Effect* effect, gfx::FxHandle technique, bool reset) {
    if (!effect) return false;
    // Closes the running pass first, calling EndEffect on the effect passed in here.
    if (m_bEffectRunning) EndEffect(effect);
    if (g_pd3dDevice) {
        // Clears any bound shaders and vertex format so only the effect's own state applies to the
        // pass.
        g_pd3dDevice->SetVertexShader(nullptr);
        g_pd3dDevice->SetPixelShader(nullptr);
        g_pd3dDevice->SetFVF(0);
    }
    if (gfx::Failed(effect->SetTechnique(technique))) return false;
    // The technique is recorded before Begin, so it stays recorded even when Begin or BeginPass
    // then fails.
    m_hCurrentTechnique = technique;
    uint32_t passes = 0;
    if (gfx::Failed(effect->Begin(&passes, 0))) return false;
    // Only pass 0 is ever drawn.
    if (gfx::Failed(effect->BeginPass(0))) return false;
    m_bEffectRunning = 1;
    // Reset only forgets the cached textures and the transparent flag; no device state changes and
    // the translucent flag is kept.
    if (reset) {
        std::fill(std::begin(m_pTextures), std::end(m_pTextures), nullptr);
        std::fill(std::begin(m_pStageTextures), std::end(m_pStageTextures), nullptr);
        m_bTransparentOn = 0;
    }
    return true;
}

bool ERenderStateCache::BeginEffectTechnique(gfx::Effect* effect, const char* techniqueName, bool reset) {
    if (!effect) return false;
    // Looks the technique up by name and starts it through BeginEffect, with the same failure
    // cases.
    return BeginEffect(effect, effect->GetTechniqueByName(techniqueName), reset);
}

void ERenderStateCache::EndEffect(gfx::Effect* effect) {
    // Does nothing when no pass is running, so a second EndEffect has no effect.
    if (!effect || !m_bEffectRunning) return;
    effect->EndPass();
    effect->End();
    m_hCurrentTechnique = nullptr;
    m_bEffectRunning = 0;
}
