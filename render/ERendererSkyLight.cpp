// The sky-light passes of skinned meshes, grass-textured meshes and trees.
#include <cmath>
#include <cstdio>

#include "core/EConsole.h"
#include "core/EOrientation.h"
#include "core/ESettings.h"
#include "core/StringHelpers.h"
#include "render/CShadowMaps.h"
#include "render/D3DDevice.h"
#include "render/ERenderStateCache.h"
#include "render/ERenderer.h"
#include "render/ESky.h"
#include "render/RenderHooks.h"

namespace {

// Used as the angle of the rotation about the forward orientation's side axis.
constexpr float kAmbientTilt = 0.6283185f;   // pi / 5
// The tilted direction is turned by this angle, once each way, about the world vertical.
constexpr float kAmbientTurn = 1.727876f;    // 0.55 pi
// The skinned pass binds m_pAmbientTexture on this stage.
constexpr uint32_t kAmbientStage = 5;

// The camera's viewing direction: the view's z axis.
DV ViewDirection() {
    // The third column of the view matrix is taken, normalised so any scale in the view does not
    // matter.
    const pmath::Matrix& v = g_DrawCamera.view;
    return pmath::Normalize(DV{v.m[0][2], v.m[1][2], v.m[2][2]});
}

// Three directions the skinned meshes take ambient light from: ahead of the camera tilted down
// by a fifth of a turn, and that turned both ways about the vertical.
void SetAmbientDirections(HEFFECT e) {
    DV direction = ViewDirection();
    EOrientation ahead = EOrientation::EOrientationFromDirection(&direction);
    DV side = ahead.m_Side;
    ahead.RotateAxis(&side, kAmbientTilt);
    const DV up{0.0f, 1.0f, 0.0f};
    // Left and right are copied after the tilt, so they keep it and differ from ahead only by the
    // turn about world up.
    EOrientation left = ahead, right = ahead;
    left.RotateAxis(&up, kAmbientTurn);
    right.RotateAxis(&up, -kAmbientTurn);
    // The array is zeroed, so the fourth float of each of the three packed directions stays 0.
    float directions[12] = {};
    const DV* fronts[3] = {&ahead.m_Front, &left.m_Front, &right.m_Front};
    for (int i = 0; i < 3; ++i) {
        directions[4 * i + 0] = fronts[i]->x;
        directions[4 * i + 1] = fronts[i]->y;
        directions[4 * i + 2] = fronts[i]->z;
    }
    e->m_pEffect->SetFloatArray(Param(e, "g_AmbientLightDirection"), directions, 12);
}

bool Drawn(const DrawVisibility* object) {
    // Both the visible flag bit and the per-frame visibility must be set; a null object counts as
    // not drawn.
    return object && (object->m_uFlags & FLAG_VISIBLE) && object->m_bVisibleThisFrame;
}

}  // namespace

// The opaque call draws every skinned texture but the translucent ones, which it notes for the
// translucent pass; the translucent call draws those, blended.
void ERenderer::RenderSkinMeshesSkyLight(bool translucent) {
    if (!g_pd3dDevice) return;
    gfx::Device& device = *g_pd3dDevice;
    device.SetFVF(0);
    // The skinned vertex layout is set before the model and texture checks, so it stays set even
    // when nothing is drawn.
    device.SetVertexDeclaration(g_pSkinVertexDeclaration.get());
    if (!g_Settings.m_bDrawModels || !m_pSkinTextures[0]) return;
    HEFFECT e = PassEffect("SkyLightSkinmesh", "SkyLightSkinmesh");
    if (!e) return;
    gfx::Effect& fx = *e->m_pEffect;
    SetShadowConstants(e, true, g_Sky.m_fSkyLightPower);
    SetFogAndAmbient(e);
    g_RenderStateCache.EndTranslucent(e);
    g_RenderStateCache.EndTransparent(e);
    fx.SetBool(e->g_bUseSkyLight, g_Settings.m_bUseSkyLight != 0);
    fx.SetBool(e->g_bFullyBrightINM, false);
    SetCameraParameters(e, g_DrawCamera.view);
    SetAmbientDirections(e);
    char technique[32];
    // The technique name is RenderScene1 with shadows and RenderScene0 without; the shadow
    // constants are set again only when that begin returns true.
    std::snprintf(technique, sizeof technique, "RenderScene%i", g_Settings.m_bDrawShadows ? 1 : 0);
    if (g_RenderStateCache.BeginEffectTechnique(&fx, technique, true)) SetShadowConstants(e, true, g_Sky.m_fSkyLightPower);
    g_RenderStateCache.SetSamplerFilters(16);
    device.SetRenderState(gfx::RS_ZWRITEENABLE, 1);
    device.SetTexture(kAmbientStage, m_pAmbientTexture);
    for (uint32_t i = 0; i < kListSize && m_pSkinTextures[i]; ++i) {
        strtexture* t = m_pSkinTextures[i];
        if (t->m_bDoNotRender || t->m_bAdditive || t->m_bStain) continue;
        // The opaque call notes translucent textures before the skip and before looking at any
        // entry, so the flag does not depend on visibility.
        if (!translucent && t->m_bTranslucent) m_bTranslucentSkinned = 1;
        // A texture is taken only when its translucency matches the call: the opaque call takes
        // the others, the translucent call takes the translucent ones.
        if ((t->m_bTranslucent != 0) != translucent) continue;
        bool first = true;
        const strtexture* bound = t;
        for (strlistaskinmeshy* entry = t->m_pSkinMeshes; entry; entry = entry->m_pNext) {
            if (!entry->m_pDrawSkin || !Drawn(entry->m_hObject)) continue;
            const strtexture* worn = WornTexture(*entry->m_hObject, t);
            // The texture an object wears can differ from t; bound tracks the last one bound, so
            // stage 0 changes only when the first entry comes or the worn texture changes between
            // entries.
            if (first || worn != bound) {
                device.SetTexture(0, g_Settings.m_bDrawCharacterTextures ? worn->DeviceTexture() : m_pWhiteTexture);
                bound = worn;
            }
            if (first) {
                g_RenderStateCache.SetCulling(!t->m_bTwoSided);
                // The mode is chosen once per texture: blending in the translucent call, alpha
                // testing for transparent textures, otherwise both ended with depth writes on.
                if (translucent) {
                    g_RenderStateCache.BeginTranslucent(e);
                } else if (t->m_bTransparent) {
                    g_RenderStateCache.BeginTransparent(e);
                } else {
                    g_RenderStateCache.EndTransparent(e);
                    device.SetRenderState(gfx::RS_ZWRITEENABLE, 1);
                    g_RenderStateCache.EndTranslucent(e);
                }
                fx.CommitChanges();
            }
            first = false;
            // Pending effect parameter changes are committed before each skinned draw.
            fx.CommitChanges();
            entry->m_pDrawSkin->Render(t->m_uId, entry->m_uContainer, e);
        }
    }
    g_RenderStateCache.EndTransparent(e);
    g_RenderStateCache.EndTranslucent(e);
    // Stages 3 to 7 end on linear filtering whatever the loop left on them.
    for (uint32_t stage = 3; stage <= 7; ++stage) {
        device.SetSamplerState(stage, gfx::SAMP_MAGFILTER, gfx::TEXF_LINEAR);
        device.SetSamplerState(stage, gfx::SAMP_MINFILTER, gfx::TEXF_LINEAR);
        device.SetSamplerState(stage, gfx::SAMP_MIPFILTER, gfx::TEXF_LINEAR);
    }
    g_RenderStateCache.EndEffect(&fx);
}

// The grass and tree passes share these settings: sky light, camera, detail off, far plane and the
// grass window.
void ERenderer::SetSkyLitPassParameters(HEFFECT e) {
    gfx::Effect& fx = *e->m_pEffect;
    fx.SetBool(e->g_bUseSkyLight, g_Settings.m_bUseSkyLight != 0);
    SetCameraParameters(e, g_DrawCamera.view);
    fx.SetBool(e->g_bDrawDetail, false);
    fx.SetBool(e->g_bDetailAsNormal, false);
    fx.SetBool(e->g_bFullyBrightINM, false);
    float farZ = g_DrawCamera.farZ;
    fx.SetFloat(Param(e, "g_fFarZ"), farZ);
    // A far plane of zero gives a reciprocal of 0 instead of dividing by zero.
    fx.SetFloat(Param(e, "g_fFarZ1"), farZ != 0.0f ? 1.0f / farZ : 0.0f);
    // The grass window: the sway phases, times 7.
    fx.SetFloat(Param(e, "g_fGrassX0"), std::floor(m_fSwayPhaseA[0]) * 7.0f);
    // The floor makes each value step in whole multiples of 7: a phase of 2.6 gives 14, and -0.4
    // gives -7.
    fx.SetFloat(Param(e, "g_fGrassZ0"), std::floor(m_fSwayPhaseB[0]) * 7.0f);
    fx.SetFloat(Param(e, "g_fGrassX1"), std::floor(m_fSwayPhaseA[1]) * 7.0f);
    fx.SetFloat(Param(e, "g_fGrassZ1"), std::floor(m_fSwayPhaseB[1]) * 7.0f);
}

// Each mesh texture the pass takes gathers the entries whose objects it draws into one batch;
// before each entry is added the pass sets what it needs (told whether it is the texture's first).
template <class TakesTexture, class DrawsObject, class BeforeEntry>
void ERenderer::DrawSkyLitTextures(HEFFECT e, TakesTexture takes, DrawsObject draws, BeforeEntry before) {
    // Visibility here comes only from the draws predicate, not DrawnMesh. before runs for every
    // added entry with first true only on the first, so per-texture states can key on first while
    // the rest runs each time.
    for (uint32_t i = 0; i < kListSize && m_pMeshTextures[i]; ++i) {
        strtexture* t = m_pMeshTextures[i];
        if (!takes(*t)) continue;
        bool first = true;
        for (strlistameshy* entry = t->m_pMeshes; entry; entry = entry->m_pNext) {
            DrawMesh* mesh = entry->m_pDrawMesh;
            if (!mesh || !mesh->geometry || !entry->m_hObject || !draws(*entry->m_hObject)) continue;
            before(t, first);
            first = false;
            CountSubsetFaces(*mesh, entry->m_uSubset);
            AddSubset(t, *entry, *mesh);
        }
        // The counts go to m_uSkyLitSubsets, and each texture's batch is drawn once, after its
        // entries.
        DrawTextureBatch(e, t, m_uSkyLitSubsets);
    }
}

void ERenderer::RenderMeshesSkyLight() {
    HEFFECT e = PassEffect("skylight", "skylight");
    if (!e || !g_pd3dDevice) return;
    gfx::Effect& fx = *e->m_pEffect;
    BeginPass(e, "RenderScene");
    const char* running = "RenderScene";
    DV d = g_Sky.m_vSkyLightDirection;
    float length = pmath::Length(d);
    // The height is the downward share of the light direction: (0,-1,0) gives 1, a level light 0,
    // a light from below a negative value; a zero vector divides by 1 and gives 0.
    float height = -d.y / (length == 0.0f ? 1.0f : length);
    // Grass lies flat: the higher the sun, the more light it gets. Both elements of the shadow
    // arrays are filled (the second repeats map 0), so no effect reads stale values.
    SetShadowConstants(e, false, g_Sky.m_fSkyLightPower * height * 0.3f);
    g_RenderStateCache.EndTransparent(e);
    g_RenderStateCache.BeginTranslucent(e);
    g_RenderStateCache.ForceCulling();
    SetSkyLitPassParameters(e);
    fx.SetFloat(Param(e, "g_fGrassDist0"), 10000.0f);
    fx.SetFloat(Param(e, "g_fGrassDist1"), 10000.0f);
    auto takes = [](const strtexture& t) {
        // Transparent grass is dropped when transparency drawing is off; other grass textures are
        // still drawn.
        if (!t.m_bGrassTexture || (t.m_bTransparent && !g_Settings.m_bDrawTransparent)) return false;
        return !t.m_bAdditive && !t.m_bStain && !t.m_bRayOfLight;
    };
    // Grass takes every visible object, trees included.
    auto draws = [](const DrawVisibility& object) { return object.m_bVisibleThisFrame != 0; };
    DrawSkyLitTextures(e, takes, draws, [&](strtexture* t, bool first) {
        // RenderGrass begins on the first entry that is added; after that running matches and
        // nothing is done. If the begin fails, each entry tries again, and with no grass entries
        // the pass stays on RenderScene.
        if (StrICmp(running, "RenderGrass") != 0 && g_RenderStateCache.BeginEffectTechnique(&fx, "RenderGrass", false))
            running = "RenderGrass";
        if (!first) return;
        BindTextureFrame(t, 0);
        fx.SetFloat(e->g_fNormalDensity, t->m_fNormalDensity);
        g_RenderStateCache.SetCulling(!t->m_bTwoSided);
        // Both blend modes are set from the texture's own flags, on or off, so the previous
        // texture's modes do not carry over.
        if (t->m_bTranslucent) g_RenderStateCache.BeginTranslucent(e);
        else g_RenderStateCache.EndTranslucent(e);
        if (t->m_bTransparent) g_RenderStateCache.BeginTransparent(e);
        else g_RenderStateCache.EndTransparent(e);
        SetSpecular(e, t);
        // A texture density of 0 is sent as 1.
        fx.SetFloat(e->g_fTextureDensity, t->m_fTextureDensity == 0.0f ? 1.0f : t->m_fTextureDensity);
    });
    g_RenderStateCache.EndTransparent(e);
    g_RenderStateCache.EndTranslucent(e);
    g_RenderStateCache.EndEffect(&fx);
}

void ERenderer::RenderTrees() {
    // With transparency drawing off no tree is drawn, and culling is left as it was.
    if (!g_Settings.m_bDrawTransparent) return;
    HEFFECT e = PassEffect("skylight", "skylight");
    if (!e || !g_pd3dDevice) return;
    gfx::Effect& fx = *e->m_pEffect;
    BeginPass(e, "RenderTrees");
    SetShadowConstants(e, true, g_Sky.m_fSkyLightPower);
    SetFogAndAmbient(e);
    g_RenderStateCache.EndTranslucent(e);
    g_RenderStateCache.BeginTransparent(e);
    g_RenderStateCache.ForceCulling();
    // Leaves are seen from both sides.
    g_pd3dDevice->SetRenderState(gfx::RS_CULLMODE, gfx::CULL_NONE);
    SetSkyLitPassParameters(e);
    fx.SetFloat(Param(e, "g_fGrassDist0"), 1000.0f);
    fx.SetFloat(Param(e, "g_fCzas01"), m_fSceneTime);
    // Every transparent texture is taken that is not additive, a stain or a ray of light, but only
    // entries whose object is a visible tree are drawn.
    auto takes = [](const strtexture& t) { return t.m_bTransparent && !t.m_bAdditive && !t.m_bStain && !t.m_bRayOfLight; };
    auto draws = [](const DrawVisibility& object) { return object.m_bTree && object.m_bVisibleThisFrame; };
    DrawSkyLitTextures(e, takes, draws, [&](strtexture* t, bool first) {
        if (!first) return;
        BindTextureFrame(t, 0);
        // The leaves move in steps.
        fx.SetFloat(e->g_fDrzewoLiscie, std::floor(g_RenderHooks.engineClock() * 0.7f) * 0.05f);
    });
    g_RenderStateCache.EndTransparent(e);
    g_RenderStateCache.EndTranslucent(e);
    g_RenderStateCache.EndEffect(&fx);
    // Culling is put back on the device to counter-clockwise after the pass that turned it off.
    g_pd3dDevice->SetRenderState(gfx::RS_CULLMODE, gfx::CULL_CCW);
}
