// The engine's screenshots and the shader constants of the camera, the light sets and each drawn
// object.
#include "world/EEngine.h"

#include <cstdio>

#include "core/EConsole.h"
#include "core/ESettings.h"
#include "core/StringHelpers.h"
#include "mesh/EMesh.h"
#include "platform/gfx/ImageWriter.h"
#include "platform/os/Files.h"
#include "render/D3DDevice.h"
#include "render/ESky.h"
#include "render/RenderHooks.h"
#include "world/ECamera.h"

namespace {

constexpr int kScreenshots = 1000;

}  // namespace

gfx::Result EEngine::SaveScreenshot() {
    m_bScreenshot = 0;
    if (!g_pd3dDevice) return gfx::ERR_INVALIDCALL;
    char name[32];
    int n = 0;
    for (; n < kScreenshots; ++n) {
        std::snprintf(name, sizeof name, "qv_screen%04d.bmp", n);
        // A name taken by what is not a file (a folder, a pipe) is taken too: no picture goes there.
        if (!FileExists(name) && !plat::NotAFile(name)) break;
    }
    // Every number is taken: the last picture is kept rather than overwritten.
    if (n == kScreenshots) {
        g_Console.Print("Screenshot not saved: qv_screen0000.bmp to qv_screen0999.bmp all exist");
        return gfx::ERR_FAIL;
    }
    return gfx::SaveBackBufferToBmp(*g_pd3dDevice, name);
}

void EEngine::SetShaderLights(ShaderLights& constants) {
    constants.m_View = g_Camera.m_View;
    constants.m_Projection = g_Camera.m_Projection;
    if (!pmath::Inverse(g_Camera.m_View, &constants.m_ViewInverse)) constants.m_ViewInverse = pmath::Identity();
    const DV& eye = g_Camera.m_vPosition;
    constants.m_vCameraPosition = pmath::Vec4{eye.x, eye.y, eye.z, 1.0f};
    for (int set = 0; set < ESky::kSets; ++set) {
        uint32_t c = g_Sky.m_uAmbientColour[set];
        constants.m_vLightSets[set] = pmath::Vec4{((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f,
                                                  (c & 0xFF) / 255.0f, ((c >> 24) & 0xFF) / 255.0f};
    }
    for (int i = 0; i < m_iMeshMark; ++i) {
        EObjectSlot& o = m_Objects[i];
        EMesh* mesh = o.Mesh();
        if (!o.m_bUsed || !mesh || o.m_bExcluded || !(o.m_bVisibleThisFrame || g_Settings.m_bEditor)) continue;
        // The matrix the passes draw the mesh with: a machine's wheel is drawn where its machine
        // put it before its mesh is placed there.
        const pmath::Matrix& world = mesh->m_Draw.world;
        o.m_WorldView = world * constants.m_View;
        o.m_WorldViewProjection = o.m_WorldView * constants.m_Projection;
        pmath::Matrix inverseWorld;
        if (!pmath::Inverse(world, &inverseWorld)) continue;
        DV local = pmath::TransformPoint(eye, inverseWorld);
        o.m_fCameraInObject[0] = local.x;
        o.m_fCameraInObject[1] = local.y;
        o.m_fCameraInObject[2] = local.z;
        o.m_fCameraInObject[3] = 1.0f;
    }
}
