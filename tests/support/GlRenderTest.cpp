/*
 * Runs the renderer on GlDeviceTest's device inside a temporary start directory. That directory
 * holds copies of the game's fx folder, its system textures and scripts/textures.txt. SetUp
 * installs the fake engine and moves the device into the global g_pd3dDevice, so m_device is empty
 * afterwards and every read goes through the global. A test writes its own files, calls Start,
 * sets the light and camera with PlainLight and LookAt, calls DrawFrame, and then reads pixels.
 * ScreenOf projects world points with the same view and projection matrices that LookAt hands to
 * the renderer.
 */
#include "support/GlRenderTest.h"

#include <stb_image_write.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "core/ESettings.h"
#include "platform/os/Files.h"
#include "render/D3DDevice.h"
#include "render/EEffectMgr.h"
#include "render/ERenderer.h"
#include "render/ESky.h"
#include "support/FakeEngine.h"
#include "support/GameGlobals.h"

namespace test {

void GlRenderTest::SetUp() {
    GlDeviceTest::SetUp();
    namespace fs = std::filesystem;
    const fs::path game = FURROW_GAME_DIR;
    fs::copy(game / "fx", m_game.path() / "fx");
    fs::create_directories(m_game.path() / "textures");
    fs::copy(game / "textures" / "system", m_game.path() / "textures" / "system");
    fs::create_directories(m_game.path() / "scripts");
    fs::copy(game / "scripts" / "textures.txt", m_game.path() / "scripts" / "textures.txt");
    plat::SetStartDirectory(m_game.path());
    InstallFakeEngine();
    g_Settings.SetScreenSize(kWidth, kHeight);
    // After this move, the base's PixelAt would read an empty m_device, which is why Pixel reads
    // g_pd3dDevice.
    g_pd3dDevice = std::move(m_device);
    g_d3dpp = g_pd3dDevice->Parameters();
    g_pd3dDevice->CreateVertexDeclaration(kMeshVertexElements, g_pVertexDeclaration);
    g_pd3dDevice->CreateVertexDeclaration(kSkinVertexElements, g_pSkinVertexDeclaration);
}

void GlRenderTest::TearDown() {
    // The start directory is pointed away from m_game before the base tear-down resets the render
    // globals.
    plat::SetStartDirectory(std::filesystem::current_path());
    GlDeviceTest::TearDown();
}

void GlRenderTest::ResetGlobals() { ResetRenderGlobals(); }

void GlRenderTest::WriteFile(const std::string& gamePath, const std::string& content) const {
    std::string path = gamePath;
    // Game paths use backslashes, so "effects\ff\a.ffe" is written to effects/ff/a.ffe below the
    // start directory.
    for (char& c : path)
        if (c == '\\') c = '/';
    std::filesystem::path full = m_game.path() / path;
    std::filesystem::create_directories(full.parent_path());
    WriteWholeFile(full, content);
}

void GlRenderTest::Start() {
    g_Renderer.InitTextures();
    g_EffectMgr.Init();
    g_Renderer.OnStartWorld();
}

void GlRenderTest::PlainLight(const DV& direction) {
    // The ambient light is a quarter-strength grey, 0x40 in each channel.
    g_Sky.SetAmbientLight(0x00404040u, 0);
    g_Sky.SetSkyLightColour(0x00FFFFFFu);
    g_Sky.m_fSkyLightPower = 1.0f;
    g_Sky.SetSkyLightDirection(direction.x, direction.y, direction.z);
    g_Sky.SetFogNear(0.0f, 0);
    g_Sky.SetFogFar(100000.0f, 0);
    // With m_fFogMax at 0 and the far fog distance at 100000, fog never tints a pixel.
    g_Sky.m_fFogMax = 0.0f;
    g_Renderer.m_bSkyLitMeshes = 1;
}

void GlRenderTest::LookAt(const DV& eye, const DV& target, float farZ) {
    g_DrawCamera.view = pmath::LookAtLH(eye, target, DV{0, 1, 0});
    // 1.0471976 radians is 60 degrees, the aspect is 64 / 48 (about 1.33), and the near plane is
    // at 0.5.
    g_DrawCamera.projection = pmath::PerspectiveFovLH(1.0471976f, static_cast<float>(kWidth) / kHeight, 0.5f, farZ);
    g_DrawCamera.position = eye;
    g_DrawCamera.farZ = farZ;
    // The fake engine's camera is kept at the same eye as the draw camera.
    g_FakeEngine.cameraPosition = eye;
}

void GlRenderTest::DrawFrame(uint32_t clearColour) {
    g_Renderer.Update();
    g_Renderer.PreRender();
    // The clear colour defaults to opaque black, and depth is cleared to 1, the far plane.
    g_pd3dDevice->Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER | gfx::CLEAR_STENCIL, clearColour, 1.0f, 0);
    g_pd3dDevice->BeginScene();
    g_Renderer.Render();
    g_Renderer.RenderTranslucent();
    g_pd3dDevice->EndScene();
}

uint32_t GlRenderTest::Pixel(uint32_t x, uint32_t y) {
    uint32_t argb = 0;
    EXPECT_EQ(g_pd3dDevice->ReadBackBuffer(x, y, 1, 1, &argb), gfx::OK);
    return argb;
}

void GlRenderTest::ScreenOf(const DV& point, uint32_t& x, uint32_t& y) {
    // The point is projected to normalised device coordinates and mapped to pixels with y flipped.
    // For example, (0, 0) lands on (32, 24) and p.y = 1 lands on row 0.
    DV p = pmath::TransformPoint(point, g_DrawCamera.view * g_DrawCamera.projection);
    x = static_cast<uint32_t>((p.x * 0.5f + 0.5f) * kWidth);
    y = static_cast<uint32_t>((0.5f - p.y * 0.5f) * kHeight);
}

uint32_t GlRenderTest::PixelOf(const DV& point) {
    uint32_t x = 0, y = 0;
    ScreenOf(point, x, y);
    return Pixel(x, y);
}

void GlRenderTest::SavePicture(const std::string& name) {
    const char* directory = std::getenv("FURROW_TEST_PICTURES");
    // Without the variable, nothing is read back and no file is written.
    if (!directory) return;
    std::vector<uint32_t> argb(size_t{kWidth} * kHeight);
    g_pd3dDevice->ReadBackBuffer(0, 0, kWidth, kHeight, argb.data());
    // Four times the size, each pixel a block, so the small target can be looked at.
    constexpr uint32_t kScale = 4;
    std::vector<uint8_t> rgb;
    for (uint32_t y = 0; y < kHeight * kScale; ++y) {
        for (uint32_t x = 0; x < kWidth * kScale; ++x) {
            // Each output pixel reads the source pixel at a quarter of its coordinates: (5, 9)
            // reads (1, 2). Alpha is dropped, leaving three bytes per pixel.
            uint32_t p = argb[size_t{y / kScale} * kWidth + x / kScale];
            rgb.insert(rgb.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
        }
    }
    std::string path = std::string(directory) + "/" + name + ".png";
    // The row stride is 64 * 4 * 3 = 768 bytes.
    stbi_write_png(path.c_str(), kWidth * kScale, kHeight * kScale, 3, rgb.data(), kWidth * kScale * 3);
}

SceneGeometry& GlRenderTest::Upload(SceneGeometry& geometry) {
    // The geometry is returned so the upload can be written inline where it is used.
    EXPECT_TRUE(geometry.Upload(*g_pd3dDevice));
    return geometry;
}

int Red(uint32_t argb) { return static_cast<int>((argb >> 16) & 0xFF); }

int Green(uint32_t argb) { return static_cast<int>((argb >> 8) & 0xFF); }

// The result ranges from 0 for black to 765 for white.
int Brightness(uint32_t argb) {
    return static_cast<int>(((argb >> 16) & 0xFF) + ((argb >> 8) & 0xFF) + (argb & 0xFF));
}

}  // namespace test
