// Drawing the plants: alpha-tested, swaying with the renderer's sway angles, lit as the ground
// under them; a field only within 260 of the camera, a sector of tufts only within 140, and
// beyond 100 only when it is not behind the camera.
#include <cmath>
#include <cstdio>

#include "core/ESettings.h"
#include "core/StringHelpers.h"
#include "render/D3DDevice.h"
#include "render/ERenderStateCache.h"
#include "render/ERenderer.h"
#include "render/ESky.h"
#include "vehicles/EPlantMgr.h"
#include "vehicles/FieldVertex.h"
#include "world/CRoutesMgr.h"

namespace {

// Field kinds are drawn only when their position lies within this distance of the camera (see
// InView).
constexpr float kFieldRange = 260.0f;
constexpr float kSectorRange = 140.0f;
constexpr float kNearRange = 100.0f;
// This is the least dot product between the camera's front and the unit direction to a place
// beyond the near range. At -0.2, places up to about 101.5 degrees off the view axis still pass.
constexpr float kBehind = -0.2f;
// The auto map draws a crop field only within this distance of the camera.
constexpr float kMapRange = 360.0f;
// Scales the sines of the sway angles, so each sway value sent to the effect lies between -0.2 and
// 0.2.
constexpr float kSwayAmplitude = 0.2f;
// With the greater-than alpha test, only texels whose alpha is above 0x60 (96 of 255) are drawn.
constexpr uint32_t kAlphaReference = 0x60;

// The camera's viewing direction: the view's z axis.
DV CameraFront() {
    // Takes the third column of the view matrix and normalises it.
    const pmath::Matrix& v = g_DrawCamera.view;
    return pmath::Normalize(DV{v.m[0][2], v.m[1][2], v.m[2][2]});
}

// Near enough, and near or not behind the camera.
bool InView(const DV& place, float range) {
    // Example with a range of 260: a field 80 away is drawn whatever its direction. A field 150
    // away is past the near 100, so it needs a dot of at least -0.2; one straight behind the
    // camera (dot -1) is skipped.
    const DV to = place - g_DrawCamera.position;
    const float d = pmath::Length(to);
    if (d > range) return false;
    return d <= kNearRange || pmath::Dot(to * (1.0f / (d == 0.0f ? 1.0f : d)), CameraFront()) >= kBehind;
}

// Binds the buffer as stream 0 with the FieldVertex stride, then draws its triangles as a list
// starting at vertex 0.
void Draw(const gfx::VertexBuffer& buffer, uint32_t triangles) {
    g_pd3dDevice->SetStreamSource(0, &buffer, 0, sizeof(FieldVertex));
    g_pd3dDevice->DrawPrimitive(gfx::PT_TRIANGLELIST, 0, triangles);
}

}  // namespace

// Sets up the skylight effect's grass pass. On false (no effect or no device) nothing has been set
// and the caller draws nothing.
bool EPlantMgr::BeginGrassPass() {
    HEFFECT e = g_Renderer.PassEffect("skylight", "skylight");
    if (!e || !g_pd3dDevice) return false;
    gfx::Effect& fx = *e->m_pEffect;
    gfx::Device& device = *g_pd3dDevice;
    char technique[16];
    // The technique is RenderGrass1 with shadows on and RenderGrass0 without; the 16-byte buffer
    // holds either name.
    std::snprintf(technique, sizeof technique, "RenderGrass%i", g_Settings.m_bDrawShadows ? 1 : 0);
    g_RenderStateCache.EndTranslucent(e);
    g_RenderStateCache.EndTransparent(e);
    g_Renderer.BeginPass(e, technique);
    g_Renderer.SetShadowConstants(e, true, g_Sky.m_fSkyLightPower);
    g_Renderer.SetFogAndAmbient(e);
    // The world matrix is the identity, so buffer positions are used directly as world
    // coordinates.
    const pmath::Matrix world = pmath::Identity(), view = g_DrawCamera.view;
    const pmath::Matrix viewProjection = view * g_DrawCamera.projection;
    fx.SetMatrix(e->g_mWorld, &world.m[0][0]);
    fx.SetMatrix(e->g_mWorldView, &view.m[0][0]);
    fx.SetMatrix(e->g_mWorldViewProjection, &viewProjection.m[0][0]);
    g_Renderer.SetCameraParameters(e, view);
    fx.SetBool(e->g_bUseSkyLight, g_Settings.m_bUseSkyLight != 0);
    // The two pairs of sway angles: first with third, second with fourth.
    fx.SetFloat(Param(e, "g_fGrassX0"), kSwayAmplitude * std::sin(g_Renderer.m_fSwayPhaseA[0]));
    fx.SetFloat(Param(e, "g_fGrassZ0"), kSwayAmplitude * std::sin(g_Renderer.m_fSwayPhaseB[0]));
    fx.SetFloat(Param(e, "g_fGrassX1"), kSwayAmplitude * std::sin(g_Renderer.m_fSwayPhaseA[1]));
    fx.SetFloat(Param(e, "g_fGrassZ1"), kSwayAmplitude * std::sin(g_Renderer.m_fSwayPhaseB[1]));
    // When the cloud texture is not loaded, the cloud stage keeps whatever texture it held before.
    if (const strtexture* clouds = g_Renderer.LoadRegisteredTexture("tc_clouds.tga"))
        device.SetTexture(kFieldCloudStage, clouds->DeviceTexture());
    fx.SetFloat(Param(e, "g_fCzas01"), g_Renderer.m_fSceneTime);
    device.SetRenderState(gfx::RS_ALPHAREF, kAlphaReference);
    device.SetRenderState(gfx::RS_ALPHATESTENABLE, 1);
    device.SetRenderState(gfx::RS_ALPHAFUNC, gfx::CMP_GREATER);
    // Blending is off and depth writes are on, so plants hide what lies behind them like solid
    // geometry; their edges are cut by the alpha test.
    device.SetRenderState(gfx::RS_ALPHABLENDENABLE, 0);
    device.SetRenderState(gfx::RS_ZENABLE, 1);
    device.SetRenderState(gfx::RS_ZWRITEENABLE, 1);
    // No culling, so each quad is seen from both sides.
    device.SetRenderState(gfx::RS_CULLMODE, gfx::CULL_NONE);
    return true;
}

// The draw-call count covers this call only. Field kinds are drawn first, each with its own
// texture, then the tuft sectors, which share one texture.
void EPlantMgr::RenderGrass() {
    m_dwDrawCalls = 0;
    // With no kinds the pass is never begun, so tuft sectors are not drawn either and nothing
    // needs ending.
    if (m_dwGrass == 0 || !BeginGrassPass()) return;
    HEFFECT e = g_EffectMgr.GetEffect("skylight");
    gfx::Effect& fx = *e->m_pEffect;
    for (uint32_t i = 0; i < m_dwGrass; ++i) {
        const GrassKind& k = m_Grass[i];
        if (k.m_dwTriangles == 0 || !k.pVB) continue;
        const strtexture* texture = g_Renderer.GetTexture(k.m_uTexture);
        g_pd3dDevice->SetTexture(0, texture ? texture->DeviceTexture() : nullptr);
        if (!InView(k.m_vPosition, kFieldRange)) continue;
        // Commits the texture and parameter changes to the effect before drawing.
        fx.CommitChanges();
        Draw(*k.pVB, k.m_dwTriangles);
        ++m_dwDrawCalls;
    }
    // Tufts are drawn only when sectors exist and the grass setting is on.
    if (m_dwTSectors && g_Settings.m_bDrawGrass) {
        const strtexture* tuft = g_Renderer.LoadRegisteredTexture("spr_trawa00.tga");
        g_pd3dDevice->SetTexture(0, tuft ? tuft->DeviceTexture() : nullptr);
        for (uint32_t i = 0; i < m_dwTSectors; ++i) {
            strTSector& s = m_pTSectors[i];
            if (s.m_dwTriangles == 0 || !s.pTPlants || !s.pVB) continue;
            // Sectors are judged at the camera's height.
            s.m_vCentre.y = g_DrawCamera.position.y;
            // The centre's height was just set to the camera's, so the range and the behind test
            // are both horizontal. The changed height stays in the sector.
            if (!InView(s.m_vCentre, kSectorRange)) continue;
            fx.SetBool(e->g_bDrawSpecular, false);
            fx.CommitChanges();
            Draw(*s.pVB, s.m_dwTriangles);
            ++m_dwDrawCalls;
        }
    }
    // Restores what the pass changed: ends transparency, forces culling back on after CULL_NONE,
    // and ends the effect.
    g_RenderStateCache.EndTransparent(e);
    g_RenderStateCache.ForceCulling();
    g_RenderStateCache.EndEffect(&fx);
}

// Draws, with whatever effect and states are current, the crop kinds whose first mesh names the
// current route's field (case ignored) and which lie within 360 of the camera. Without a route or
// a device it draws nothing.
void EPlantMgr::RenderFieldOnAutoMap() {
    const RouteRecord* route = g_RoutesMgr.m_pCurrentRoute;
    if (!route || !g_pd3dDevice) return;
    for (uint32_t i = 0; i < m_dwGrass; ++i) {
        const GrassKind& k = m_Grass[i];
        if (k.m_dwTriangles == 0 || !k.m_bCrop || !k.pVB || StrICmp(k.m_szMeshes[0], route->m_szField) != 0) continue;
        if (pmath::Length(k.m_vPosition - g_DrawCamera.position) <= kMapRange) Draw(*k.pVB, k.m_dwTriangles);
    }
}
