// The renderer's frame: the per-frame update and texture grouping, the pre-render step, the main
// scene pass in its fixed order, the translucent pass, the world start, what the passes share, and
// the pausing, stopping and playing of texture animations.
#include <algorithm>
#include <cstdio>

#include "core/EConsole.h"
#include "core/EDebug.h"
#include "core/ESettings.h"
#include "core/FaultTable.h"
#include "core/FrameFacts.h"
#include "core/NumericHelpers.h"
#include "render/CPowerLines.h"
#include "render/CShadowMaps.h"
#include "render/D3DDevice.h"
#include "render/ERenderStateCache.h"
#include "render/ERenderer.h"
#include "render/ESky.h"
#include "render/RenderHooks.h"

namespace {

using angles::kTwoPi;

// The shadow maps' stages: map 0 on the first, map 1 on the next (the effects' g_ShadowMap0 and 1).
constexpr uint32_t kShadowMapStages = 6;

// The reduced-render mode: its switch on and its override off.

// Textures whose keys are equal draw with the same effect states: they are grouped together.
bool SameMeshKey(const strtexture* a, const strtexture* b) {
    // Two textures group together only when every listed flag matches and the texture density is
    // exactly equal. The detail, normal and added-water-normal maps count by presence alone, so
    // two textures with different detail maps still share a key.
    return a->m_bSpecular == b->m_bSpecular && a->m_bFullyBrightInNormalMask == b->m_bFullyBrightInNormalMask &&
           a->m_bWater == b->m_bWater && a->m_bAnimated == b->m_bAnimated && !a->m_pDetail == !b->m_pDetail &&
           !a->m_pNormal == !b->m_pNormal && !a->m_pAddWaterNormal == !b->m_pAddWaterNormal &&
           a->m_fTextureDensity == b->m_fTextureDensity && a->m_bTransparent == b->m_bTransparent &&
           a->m_bTranslucent == b->m_bTranslucent && a->m_bTwoSided == b->m_bTwoSided;
}

// The same key as the mesh lists without the texture density and the two-sided flag, so
// skinned-mesh textures that differ only in those two still group together.
bool SameSkinKey(const strtexture* a, const strtexture* b) {
    return a->m_bSpecular == b->m_bSpecular && a->m_bFullyBrightInNormalMask == b->m_bFullyBrightInNormalMask &&
           a->m_bWater == b->m_bWater && a->m_bAnimated == b->m_bAnimated && !a->m_pDetail == !b->m_pDetail &&
           !a->m_pNormal == !b->m_pNormal && !a->m_pAddWaterNormal == !b->m_pAddWaterNormal &&
           a->m_bTransparent == b->m_bTransparent && a->m_bTranslucent == b->m_bTranslucent;
}

// Puts the texture before the first one with an equal key, or at the end.
template <class Same>
void InsertGrouped(strtexture** list, uint32_t& count, strtexture* t, Same same) {
    // Scans linearly for the first entry with an equal key. Precondition: the list has room for
    // count + 1 entries.
    uint32_t at = 0;
    while (at < count && !same(list[at], t)) ++at;
    // Shifts the tail up one place so the new texture goes at the front of its group. Example:
    // list A1 B1 C1 with count 3, inserting A2 (same key as A1): at stays 0, and the list becomes
    // A2 A1 B1 C1 with count 4.
    for (uint32_t i = count; i > at; --i) list[i] = list[i - 1];
    list[at] = t;
    ++count;
}

// A null list is false. Entries without an object are skipped, so a texture counts only if at
// least one entry's object is marked visible this frame.
bool AnyVisibleThisFrame(const strlistameshy* e) {
    for (; e; e = e->m_pNext)
        if (e->m_hObject && e->m_hObject->m_bVisibleThisFrame) return true;
    return false;
}

bool AnyVisibleThisFrame(const strlistaskinmeshy* e) {
    for (; e; e = e->m_pNext)
        if (e->m_hObject && e->m_hObject->m_bVisibleThisFrame) return true;
    return false;
}

void SetDeviceState(gfx::RenderState state, uint32_t value) { g_pd3dDevice->SetRenderState(state, value); }

// Advances one sway angle; a full turn draws a new speed.
void Sway(float& phase, float& speed, float frameTime) {
    // Subtracting a full turn rather than resetting keeps the overshoot. Example: phase 6.2, speed
    // 2, frame time 0.05 gives 6.3, which is past 2π (about 6.2832), so the phase becomes about
    // 0.0168 and a new speed is drawn. A phase exactly at 2π is kept as it is.
    phase += frameTime * speed;
    if (phase <= kTwoPi) return;
    phase -= kTwoPi;
    speed = RandomFloat(1.5f) + 0.7f;
}

}  // namespace

// The order matters: the light rays and (outside the reduced mode) the shadow maps are updated
// first. Then the texture lists are regrouped from each object's m_bVisibleThisFrame as it stands
// when Update runs.
void ERenderer::Update() {
    m_fFrameTime = g_FrameFacts.frameTime;
    // A rate of 0.01 per second completes one cycle in 100 s. Example: 0.995 plus a 0.8 s frame
    // gives 1.003, which wraps to 0.003 and keeps the fraction.
    m_fSceneTime += m_fFrameTime * 0.01f;
    if (m_fSceneTime >= 1.0f) m_fSceneTime -= 1.0f;
    g_Settings.UpdateDrawProjectors();
    UpdateLightRays();
    if (!g_Settings.SimpleRendering()) g_ShadowMaps.Update();
    SortRenderLists();
    // While either report switch is on, its report is written again every frame.
    if (g_Settings.m_bRaportUndefinedTextures) WriteUndefinedTexturesReport();
    if (g_Settings.m_bRaportDoubleTextures) WriteDuplicatedTexturesReport();
}

// Rebuilds the mesh, skin and idle lists from scratch each frame. The water, lava and additive
// flags are only cleared here.
void ERenderer::SortRenderLists() {
    m_bAnyWater = m_bAnyLava = m_bAnyAdditiveMesh = m_bAnyAdditiveSkin = m_bAnyWaterMesh = 0;
    uint32_t meshes = 0, skins = 0, idle = 0;
    // Id 0 is skipped. With ids 1 to 1023 at most, no list exceeds 1023 entries, which leaves
    // index 1023 free for the null terminator in the 1024-entry lists.
    for (uint32_t id = 1; id < kMaxTextures; ++id) {
        strtexture* t = m_pTextureTable[id];
        if (!t) continue;
        // The grouped mark is cleared on every loaded texture and set again only when the texture
        // enters the mesh list; the skin list does not set it.
        t->m_bGrouped = 0;
        // A do-not-render texture goes in no list. It is not counted as idle either, because this
        // test comes before the idle check.
        if (t->m_bDoNotRender) continue;
        if (AnyVisibleThisFrame(t->m_pMeshes)) {
            InsertGrouped(m_pMeshTextures, meshes, t, SameMeshKey);
            t->m_bGrouped = 1;
        }
        if (AnyVisibleThisFrame(t->m_pSkinMeshes)) InsertGrouped(m_pSkinTextures, skins, t, SameSkinKey);
        // Idle means having no mesh or skinned-mesh entries at all, whether or not anything is
        // visible.
        if (!t->m_pMeshes && !t->m_pSkinMeshes) m_pIdleTextures[idle++] = t;
    }
    // The lists are null-terminated: SortRenderList gets only the pointer and relies on this
    // terminator to find the end.
    m_pMeshTextures[meshes] = nullptr;
    m_pSkinTextures[skins] = nullptr;
    m_pIdleTextures[idle] = nullptr;
    // The merge runs last, after both source lists are sorted.
    SortRenderList(m_pMeshTextures);
    SortRenderList(m_pSkinTextures);
    MergeRenderLists();
}

// The reduced-render mode (its switch on, override off) and a missing device skip shadow maps and
// list building entirely.
void ERenderer::PreRender() {
    if (g_Settings.SimpleRendering() || !g_pd3dDevice) return;
    SetDeviceState(gfx::RS_FILLMODE, gfx::FILL_SOLID);
    // The overview map tests the raw SimpleRender switch, so it is also skipped when the override
    // has re-enabled full rendering.
    if (!g_Settings.m_bSimpleRender && !g_Settings.m_bMucha) g_RenderHooks.renderOverviewMap();
    if (g_Settings.m_bDrawShadows) {
        // Map 1 (the still casters) is drawn before map 0; BuildRenderLists then runs on the lists
        // SortRenderLists filled in Update.
        RenderShadowMaps(1);
        RenderShadowMaps(0);
    }
    BuildRenderLists();
}

// Sway uses the frame time that Update stored, so Update should run first in the frame.
void ERenderer::Render() {
    // Cleared before the scene, so only a pass of this frame can set them before RenderScene tests
    // them.
    m_bGrassSwitch = m_bTreeSwitch = 0;
    m_uDrawnSubsets = m_uSkyLitSubsets = m_uInstancedSubsets = m_uNoninstancedSubsets = 0;
    for (int i = 0; i < kSwayPairs; ++i) {
        Sway(m_fSwayPhaseA[i], m_fSwaySpeedA[i], m_fFrameTime);
        Sway(m_fSwayPhaseB[i], m_fSwaySpeedB[i], m_fFrameTime);
    }
    // CountMeshFaces compares a mesh's countedFrame with this counter, so a new value each frame
    // lets every mesh be counted once again.
    ++m_uFrame;
    g_RenderHooks.setShaderLights(m_ShaderLights);
    if (g_Settings.SimpleRendering()) SetupFrameStates();
    else RenderScene();
}

void ERenderer::ClearPolygonCounters() {
    g_Debug.ClearRenderStats();
}

// Fixed order: opaque, alpha-tested, the grass-switch meshes, trees, grass, power-line cables
// (only with sky-lit meshes and the setting), then skinned meshes, water, and the sky last.
void ERenderer::RenderScene() {
    if (!g_pd3dDevice) return;
    g_RenderStateCache.SetSamplerFilters(16);
    g_RenderStateCache.ForceCulling();
    SetDeviceState(gfx::RS_STENCILENABLE, 0);
    SetDeviceState(gfx::RS_ZENABLE, 1);
    SetDeviceState(gfx::RS_ZWRITEENABLE, 1);
    SetDeviceState(gfx::RS_ALPHABLENDENABLE, 0);
    SetDeviceState(gfx::RS_ALPHATESTENABLE, 0);
    // The frame time is read again, so passes drawn here see the current value even if Update did
    // not run.
    m_fFrameTime = g_FrameFacts.frameTime;
    PrepareFrameStates();
    g_RenderStateCache.m_bEffectRunning = 0;
    g_RenderStateCache.m_hCurrentTechnique = nullptr;
    g_RenderStateCache.SetSamplerFilters(2);
    SetDeviceState(gfx::RS_ZENABLE, 1);
    SetDeviceState(gfx::RS_ZWRITEENABLE, 1);
    bool skyLit = g_Settings.m_bDrawSkylightLitObjects != 0;
    // Both the presence flag set by the visibility pass and the draw-sky-lit-objects setting are
    // required.
    if (m_bSkyLitMeshes && skyLit) {
        SetDeviceState(gfx::RS_ZENABLE, 1);
        SetDeviceState(gfx::RS_ZWRITEENABLE, 1);
        RenderSceneOpaque();
        RenderSceneAlphaTested();
        if (m_bGrassSwitch) RenderMeshesSkyLight();
        SetDeviceState(gfx::RS_ZENABLE, 1);
        SetDeviceState(gfx::RS_ZWRITEENABLE, 1);
        if (m_bTreeSwitch) RenderTrees();
        g_RenderHooks.renderGrass();
        g_PowerLines.RenderCables();
    }
    g_RenderStateCache.SetSamplerFilters(16);
    if (m_bSkinMeshes && skyLit) {
        SetDeviceState(gfx::RS_ALPHABLENDENABLE, 0);
        RenderSkinMeshesSkyLight(false);
    }
    // Water is drawn after everything opaque and before the sky, and needs the renderer pass
    // switch.
    if (m_bAnyWater && g_Settings.m_bRendererPass) {
        SetDeviceState(gfx::RS_ZWRITEENABLE, 1);
        RenderWater();
        SetDeviceState(gfx::RS_ZWRITEENABLE, 1);
    }
    g_Sky.RenderSky(0);
    // The published counts are the ones DrawBatch accumulated during this scene pass.
    g_Console.SetVariable("NumRenderedInstancedSubsets", static_cast<float>(m_uInstancedSubsets), 0);
    g_Console.SetVariable("NumRenderedNoninstancedSubsets", static_cast<float>(m_uNoninstancedSubsets), 0);
    if (g_Settings.m_iDebugLights) g_RenderHooks.drawLightCounts();
}

// Depth testing stays on while depth writes are off, so translucent surfaces are hidden by opaque
// ones but do not hide each other. Writes are restored to on after each sub-pass.
void ERenderer::RenderTranslucent() {
    if (!g_pd3dDevice) return;
    g_RenderStateCache.SetSamplerFilters(16);
    g_RenderStateCache.ForceCulling();
    SetDeviceState(gfx::RS_ZENABLE, 1);
    SetDeviceState(gfx::RS_ZWRITEENABLE, 0);
    g_pd3dDevice->SetVertexShader(nullptr);
    g_pd3dDevice->SetFVF(0);
    g_pd3dDevice->SetVertexDeclaration(g_pVertexDeclaration.get());
    if (m_bTranslucentMeshes) {
        SetDeviceState(gfx::RS_ZWRITEENABLE, 0);
        SetDeviceState(gfx::RS_ZENABLE, 1);
        RenderSceneTranslucent();
        SetDeviceState(gfx::RS_ZWRITEENABLE, 1);
    }
    // Translucent skinned meshes, unlike translucent meshes, also need the draw-sky-lit-objects
    // setting.
    if (m_bTranslucentSkinned && g_Settings.m_bDrawSkylightLitObjects) {
        SetDeviceState(gfx::RS_ZENABLE, 1);
        SetDeviceState(gfx::RS_ZWRITEENABLE, 0);
        RenderSkinMeshesSkyLight(true);
        SetDeviceState(gfx::RS_ZWRITEENABLE, 1);
    }
}

void ERenderer::OnStartWorld() {
    g_ShadowMaps.Enable();
    // A new world's objects: none has moved yet.
    m_ShadowCasters.Reset();
    m_fSceneTime = 0;
    // The idle list is not cleared here; SortRenderLists rebuilds and terminates it on the next
    // Update.
    std::fill(std::begin(m_pMeshTextures), std::end(m_pMeshTextures), nullptr);
    std::fill(std::begin(m_pSkinTextures), std::end(m_pSkinTextures), nullptr);
    std::fill(std::begin(m_pMergedTextures), std::end(m_pMergedTextures), nullptr);
    // Both are the renderer's own: missing from the installation, they are left out and the frame
    // goes on.
    if (const strtexture* white = LoadRegisteredTexture("bialy.tga")) m_pWhiteTexture = white->DeviceTexture();
    // Each missing piece prints its own console line and leaves m_pAmbientTexture unchanged.
    const strtexture* ambient = LoadRegisteredTexture("sys_ambient.tga");
    if (!ambient) g_Console.Print("Nie ma m_hAmbient");
    else if (!ambient->DeviceTexture()) g_Console.Print("Nie ma m_hAmbient->hTexture");
    else m_pAmbientTexture = ambient->DeviceTexture();
    // Phases restart at zero; starting speeds are RandomFloat(1.0f) plus 1, while later full turns
    // draw RandomFloat(1.5f) plus 0.7.
    for (int i = 0; i < kSwayPairs; ++i) {
        m_fSwayPhaseA[i] = m_fSwayPhaseB[i] = 0;
        m_fSwaySpeedA[i] = RandomFloat(1.0f) + 1.0f;
        m_fSwaySpeedB[i] = RandomFloat(1.0f) + 1.0f;
    }
}

// Sets all eight sampler stages to anisotropic filtering with a maximum anisotropy of 4 and the
// cache's LOD bias before the common frame states.
void ERenderer::SetupFrameStates() {
    if (!g_pd3dDevice) return;
    gfx::Device& device = *g_pd3dDevice;
    for (uint32_t stage = 0; stage < 8; ++stage) {
        device.SetSamplerState(stage, gfx::SAMP_MIPMAPLODBIAS, FloatState(g_RenderStateCache.m_fLodBias));
        device.SetSamplerState(stage, gfx::SAMP_MAGFILTER, gfx::TEXF_ANISOTROPIC);
        device.SetSamplerState(stage, gfx::SAMP_MINFILTER, gfx::TEXF_ANISOTROPIC);
        device.SetSamplerState(stage, gfx::SAMP_MIPFILTER, gfx::TEXF_ANISOTROPIC);
        device.SetSamplerState(stage, gfx::SAMP_MAXANISOTROPY, 4);
    }
    PrepareFrameStates();
    // In the reduced mode the mesh layout set by PrepareFrameStates stays bound; otherwise the
    // vertex declaration is cleared.
    if (g_Settings.m_bSimpleRender && !g_Settings.m_bRendererSwitch) return;
    device.SetVertexDeclaration(nullptr);
}

// Dereferences the device without checking, so callers must test g_pd3dDevice first, as both shown
// callers do.
void ERenderer::PrepareFrameStates() {
    gfx::Device& device = *g_pd3dDevice;
    device.SetVertexShader(nullptr);
    device.SetFVF(0);
    device.SetVertexDeclaration(g_pVertexDeclaration.get());
    SetDeviceState(gfx::RS_DEPTHBIAS, 0);
    if (g_Settings.m_bPrintPolygonCount) ClearPolygonCounters();
    // This tests the raw switch, not SimpleRendering(), so the light matrices and camera
    // projection are also rebuilt when the override sends the frame through RenderScene.
    if (!g_Settings.m_bSimpleRender) return;
    g_ShadowMaps.UpdateLightMatrices();
    g_RenderHooks.rebuildCameraProjection();
}

// ---- Shared by the passes -----------------------------------------------------------------------

HEFFECT ERenderer::PassEffect(const char* name, const char* what) const {
    // The message buffer holds 96 characters; snprintf cuts a longer line short.
    HEFFECT effect = g_EffectMgr.GetEffect(name);
    char line[96];
    if (!effect) std::snprintf(line, sizeof line, "No %s HEFFECT", what);
    else if (!effect->m_pEffect) std::snprintf(line, sizeof line, "No %s ID3DXEffect", what);
    else return effect;
    g_RunFaults.Say(line);
    return nullptr;
}

// Precondition: effect and its effect interface are non-null, as PassEffect guarantees. Clearing
// every stage keeps no texture of an earlier pass bound on a stage the new technique does not set.
bool ERenderer::BeginPass(HEFFECT effect, const char* technique) {
    gfx::Device& device = *g_pd3dDevice;
    for (uint32_t stage = 0; stage < ERenderStateCache::kStages; ++stage) device.SetTexture(stage, nullptr);
    g_RenderStateCache.EndEffect(effect->m_pEffect.get());
    device.SetFVF(0);
    device.SetVertexShader(nullptr);
    device.SetPixelShader(nullptr);
    device.SetVertexDeclaration(g_pVertexDeclaration.get());
    return g_RenderStateCache.BeginEffectTechnique(effect->m_pEffect.get(), technique, true);
}

void ERenderer::SetCameraParameters(HEFFECT effect, const pmath::Matrix& view) const {
    gfx::Effect& fx = *effect->m_pEffect;
    pmath::Matrix inverse = pmath::Identity();
    pmath::Inverse(view, &inverse);
    pmath::Matrix viewProjection = view * g_DrawCamera.projection;
    fx.SetMatrix(effect->g_mView, &view.m[0][0]);
    fx.SetMatrix(effect->g_mViewInv, &inverse.m[0][0]);
    fx.SetMatrix(effect->g_mProj, &g_DrawCamera.projection.m[0][0]);
    fx.SetMatrix(effect->g_mViewProj, &viewProjection.m[0][0]);
    const DV& eye = g_DrawCamera.position;
    const float position[4] = {eye.x, eye.y, eye.z, 1.0f};
    fx.SetVector(effect->g_CameraPosition, position);
}

// Each constant is a two-element array, one per map. With bothMaps false, element 1 is built from
// map 0 again. Only the size, bias and matrix differ between elements.
void ERenderer::SetShadowConstants(HEFFECT effect, bool bothMaps, float lightScale) {
    gfx::Effect& fx = *effect->m_pEffect;
    float size[2], size1[2], epsilon[2], direction[8], colour[8], viewToLight[32];
    bool useSkyLight[2];
    pmath::Matrix inverseView = pmath::Identity();
    pmath::Inverse(g_DrawCamera.view, &inverseView);
    DV d = g_Sky.m_vSkyLightDirection;
    float length = pmath::Length(d);
    // A zero-length sky-light direction is divided by 1 and stays a zero vector instead of
    // dividing by zero.
    d = d * (1.0f / (length == 0.0f ? 1.0f : length));
    uint32_t skyLight = g_Sky.m_uSkyLightColour;
    for (int i = 0; i < 2; ++i) {
        int map = bothMaps ? i : 0;
        uint32_t mapSize = 0;
        float bias = 0;
        g_ShadowMaps.GetMap(map, &mapSize, nullptr, nullptr, &bias);
        size[i] = static_cast<float>(mapSize);
        // The reciprocal of the map size, or 1 when a map reports size 0.
        size1[i] = mapSize == 0 ? 1.0f : 1.0f / static_cast<float>(mapSize);
        epsilon[i] = bias * 0.0037f;
        // Inverse camera view times light view times light projection takes a camera view-space
        // position into the map's projected space.
        pmath::Matrix toLight = inverseView * g_ShadowMaps.m_mView[map] * g_ShadowMaps.m_mProj[map];
        std::copy(&toLight.m[0][0], &toLight.m[0][0] + 16, viewToLight + 16 * i);
        const float dir[4] = {d.x, d.y, d.z, 0.0f};
        std::copy(dir, dir + 4, direction + 4 * i);
        // The colour is unpacked from bits 16–23, 8–15 and 0–7; the top byte is ignored. Example:
        // 0x00FF8000 with lightScale 0.5 gives 0.5, about 0.251, and 0.
        colour[4 * i + 0] = ((skyLight >> 16) & 0xFF) / 255.0f * lightScale;
        colour[4 * i + 1] = ((skyLight >> 8) & 0xFF) / 255.0f * lightScale;
        colour[4 * i + 2] = (skyLight & 0xFF) / 255.0f * lightScale;
        colour[4 * i + 3] = 1.0f;
        useSkyLight[i] = g_Sky.m_bSkyLightUsed != 0;
    }
    fx.SetFloatArray(effect->SMAP_SIZE, size, 2);
    fx.SetFloatArray(effect->SMAP_SIZE1, size1, 2);
    fx.SetFloatArray(effect->SHADOW_EPSILON, epsilon, 2);
    fx.SetFloatArray(effect->g_mViewToLightProj, viewToLight, 32);
    fx.SetFloatArray(effect->g_SkyLightDir, direction, 8);
    fx.SetFloatArray(effect->g_SkyLightDiffuse, colour, 8);
    const float switches[2] = {useSkyLight[0] ? 1.0f : 0.0f, useSkyLight[1] ? 1.0f : 0.0f};
    if (gfx::Failed(fx.SetFloatArray(Param(effect, "g_bUseSkyLightX"), switches, 2))) g_Console.Print("Set failed");
    // Whether the maps hold this frame's shadows (the effects sample them only then).
    bool shadows = g_Settings.m_bDrawShadows && g_ShadowMaps.m_pTexture[0] && g_ShadowMaps.m_pTexture[1];
    // When the maps are not usable, stages 6 and 7 are left as they were and only the switch tells
    // the effect not to sample them.
    fx.SetBool(Param(effect, "g_bShadows"), shadows);
    if (!shadows) return;
    for (uint32_t map = 0; map < CShadowMaps::kMaps; ++map) {
        const uint32_t stage = kShadowMapStages + map;
        g_pd3dDevice->SetTexture(stage, g_ShadowMaps.m_pTexture[map].get());
        // A filtered read gathers the square of texels round a point: at the map's edge it takes
        // the edge again, never the far side's.
        g_pd3dDevice->SetSamplerState(stage, gfx::SAMP_ADDRESSU, gfx::TADDRESS_CLAMP);
        g_pd3dDevice->SetSamplerState(stage, gfx::SAMP_ADDRESSV, gfx::TADDRESS_CLAMP);
    }
}

// Ambient light and fog are taken from the sky; the fog colour is unpacked like the sky-light
// colour, with an alpha of 0.
void ERenderer::SetFogAndAmbient(HEFFECT effect) {
    gfx::Effect& fx = *effect->m_pEffect;
    float ambient[4];
    g_Sky.GetAmbientLightVector(ambient);
    fx.SetVector(effect->g_AmbientLightDiffuse, ambient);
    fx.SetFloat(effect->g_FogNear, g_Sky.GetFogNear(0));
    fx.SetFloat(effect->g_FogFar, g_Sky.GetFogFar(0));
    uint32_t fog = 0;
    g_Sky.GetFogColour(fog, 0);
    const float fogColour[4] = {((fog >> 16) & 0xFF) / 255.0f, ((fog >> 8) & 0xFF) / 255.0f, (fog & 0xFF) / 255.0f,
                                0.0f};
    fx.SetVector(effect->g_FogColor, fogColour);
    fx.SetFloat(effect->g_fFogMax, g_Sky.m_fFogMax);
}

// The specular switch also needs the first sky-light pass setting. When it is off, cone and power
// keep their previous values and only g_bDrawSpecular is cleared.
void ERenderer::SetSpecular(HEFFECT effect, const strtexture* t) {
    gfx::Effect& fx = *effect->m_pEffect;
    bool specular = t->m_bSpecular && g_Settings.m_bSkyLightPass[0];
    if (specular) {
        fx.SetFloat(effect->g_SpecularCone, t->m_fSpecular1);
        fx.SetFloat(effect->g_SpecularPower, t->m_fSpecular2);
    }
    fx.SetBool(effect->g_bDrawSpecular, specular);
}

// Skips meshes without geometry and subset indices at or past the range count.
void ERenderer::CountSubsetFaces(const DrawMesh& mesh, uint32_t subset) {
    if (!g_Settings.m_bPrintPolygonCount || !mesh.geometry || subset >= mesh.geometry->rangeCount) return;
    g_Debug.CountSubset(mesh.geometry->ranges[subset].faceCount);
}

// Example: at frame 41 the opaque pass counts a mesh and sets countedFrame to 41, so a later pass
// in the same frame skips it.
void ERenderer::CountMeshFaces(DrawMesh& mesh) {
    if (!g_Settings.m_bPrintPolygonCount || !mesh.geometry || mesh.countedFrame == m_uFrame) return;
    g_Debug.CountRenderedMeshPolygons(mesh.geometry->faceCount);
    mesh.countedFrame = m_uFrame;
}

// The non-instanced count is the difference. Example: 10 subsets with 6 instanced adds 4
// non-instanced.
void ERenderer::DrawBatch(HEFFECT effect, uint32_t& subsetCounter) {
    EDrawBatch::Counts counts = m_Batch.Draw(effect);
    subsetCounter += counts.subsets;
    m_uInstancedSubsets += counts.instancedSubsets;
    m_uNoninstancedSubsets += counts.subsets - counts.instancedSubsets;
}

// A replacement id of 0, or an id with no loaded texture, falls back to the texture itself.
strtexture* ERenderer::WornTexture(const DrawVisibility& object, strtexture* texture) const {
    const uint32_t replacement = object.TextureReplacement(texture->m_uId);
    strtexture* worn = replacement ? GetTexture(replacement) : nullptr;
    return worn ? worn : texture;
}

// Precondition: the entry has an object. Entries that Defer accepts wait for DrawTextureBatch
// instead of joining the batch.
void ERenderer::AddSubset(const strtexture* texture, const strlistameshy& entry, const DrawMesh& mesh) {
    if (!m_Swapped.Defer(*entry.m_hObject, texture->m_uId, mesh, entry.m_uSubset)) m_Batch.Add(mesh, entry.m_uSubset);
}

// The first batch draws with whatever the caller bound. Afterwards stage 0 may still hold the last
// replacement.
void ERenderer::DrawTextureBatch(HEFFECT effect, strtexture* texture, uint32_t& subsetCounter) {
    DrawBatch(effect, subsetCounter);
    const ESwappedSubsets::Subset* s = m_Swapped.Sorted();
    const uint32_t count = m_Swapped.Count();
    // Groups runs of equal replacement ids in the sorted set. Example: replacements 7, 7, 9 give
    // one draw of two subsets under 7, then one under 9. Because end starts at first, every run
    // holds at least one subset, so the loop always advances.
    for (uint32_t first = 0, end = 0; first < count; first = end) {
        const uint32_t replacement = s[first].replacement;
        for (end = first; end < count && s[end].replacement == replacement; ++end) m_Batch.Add(*s[end].mesh, s[end].subset);
        // A replacement released since the swap was set leaves the object in its own texture.
        BindTextureFrame(WornTexture(*s[first].object, texture), 0);
        DrawBatch(effect, subsetCounter);
    }
    m_Swapped.Clear();
}

// With textures switched off, the white texture replaces only the texture's own frame; frames 1
// and up still bind their own textures.
void ERenderer::BindTextureFrame(strtexture* t, uint32_t) {
    const gfx::BaseTexture* own = g_Settings.m_bDrawTextures ? t->DeviceTexture() : m_pWhiteTexture;
    // Non-animated textures bind through the device directly; animated ones go through the state
    // cache.
    if (!t->m_bAnimated) {
        g_pd3dDevice->SetTexture(0, own);
        return;
    }
    if (t->m_bPlaying) {
        t->m_fAnimationTime += m_fFrameTime;
        // The leftover time is dropped when the frame advances, not carried over.
        if (t->m_fAnimationTime > t->m_fAnimationSpeed) {
            ++t->m_uCurrentFrame;
            t->m_fAnimationTime = 0;
        }
        // Frame 0 is the texture itself. Example: a frame count of 3 cycles 0, 1, 2, 3, 0.
        if (t->m_uCurrentFrame > t->m_uFrameCount) t->m_uCurrentFrame = 0;
    }
    // Frame n (1 .. the frame count) is the n-th frame texture of the definition.
    if (t->m_uCurrentFrame == 0) {
        g_RenderStateCache.SetTexture(0, own);
    } else if (const strtexture* frame = t->m_pFrames[t->m_uCurrentFrame - 1]) {
        g_RenderStateCache.SetTexture(0, frame->DeviceTexture());
    }
}

// A null or empty name is logged like an unknown one; a null name is printed as an empty string.
strtexture* ERenderer::FindAnimationTexture(const char* name, const char* routine) {
    strtexture* t = name && *name ? FindLoadedTexture(TextureFileName(name)) : nullptr;
    if (!t) g_Console.PrintStr3(routine, ": not found ", name ? name : "");
    return t;
}

void ERenderer::AnimationPause(const char* name) {
    if (strtexture* t = FindAnimationTexture(name, "AnimationPause")) t->m_bPlaying = 0;
}

// Resetting the frame and time makes the next bind show the texture itself. Pause keeps both, so
// Play resumes from where it stood.
void ERenderer::AnimationStop(const char* name) {
    strtexture* t = FindAnimationTexture(name, "AnimationStop");
    if (!t) return;
    t->m_bPlaying = 0;
    t->m_uCurrentFrame = 0;
    t->m_fAnimationTime = 0;
}

void ERenderer::AnimationPlay(const char* name) {
    if (strtexture* t = FindAnimationTexture(name, "AnimationPlay")) t->m_bPlaying = 1;
}
