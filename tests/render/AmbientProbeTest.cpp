// The ambient probe on the recording device: its surfaces and what a read does without them, and
// its two answers found on the processor from the ground's texture.
#include "render/AmbientProbe.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "render/D3DDevice.h"
#include "render/ERenderer.h"
#include "render/ESky.h"
#include "support/RenderPassTest.h"
#include "support/TextureFiles.h"

namespace {

class AmbientProbeTest : public test::RenderPassTest {};

TEST_F(AmbientProbeTest, ReadsTheCentreOfItsTargetWithoutAlpha) {
    Start();
    g_AmbientProbe.OnStartWorld();
    g_AmbientProbe.BeginRender();
    gfx::Viewport viewport;
    g_pd3dDevice->GetViewport(viewport);
    EXPECT_EQ(viewport.width, 16u);
    g_pd3dDevice->Clear(gfx::CLEAR_TARGET, 0xFF123456u, 1.0f, 0);
    EXPECT_EQ(g_AmbientProbe.ReadColour(), 0x00123456u);
    g_AmbientProbe.EndRender();
    std::unique_ptr<gfx::Surface> target;
    g_pd3dDevice->GetRenderTarget(0, target);
    EXPECT_EQ(target->GetKind(), gfx::Surface::Kind::BackBuffer);
}

TEST_F(AmbientProbeTest, AReadWithoutItsSurfacesReportsAndGivesBlack) {
    Start();
    g_AmbientProbe.OnStartWorld();
    g_AmbientProbe.m_pCalculateSurface.reset();
    EXPECT_EQ(g_AmbientProbe.ReadColour(), 0u);
    EXPECT_TRUE(Logged("!m_pCalculateSurface"));
    EXPECT_TRUE(Logged("GetRenderTargetData failed!"));
    EXPECT_FALSE(Logged("!m_pTargetSurf"));
    // After a device reset it reads again without a new world.
    g_AmbientProbe.OnLostDevice();
    g_AmbientProbe.OnResetDevice();
    g_AmbientProbe.BeginRender();
    g_pd3dDevice->Clear(gfx::CLEAR_TARGET, 0xFF00FF00u, 1.0f, 0);
    EXPECT_EQ(g_AmbientProbe.ReadColour(), 0x0000FF00u);
    g_AmbientProbe.EndRender();
}

TEST_F(AmbientProbeTest, WithoutItsWhiteAndBlackTexturesThePlantProbeAnswersNo) {
    std::filesystem::remove(Path("textures\\bialy.tga"));
    std::filesystem::remove(Path("textures\\czarne.tga"));
    Start();
    g_AmbientProbe.OnStartWorld();
    DrawVisibility ground;
    EXPECT_FALSE(g_AmbientProbe.RenderPlantProbe(DV{}, &ground));
    EXPECT_TRUE(Logged("bialy.tga NOT found"));
    EXPECT_TRUE(Logged("czarne.tga NOT found"));
}

// Only a texture the probe draws (here one with a mesh's subsets) and marks white shows grass.
TEST_F(AmbientProbeTest, OnTheProcessorGroundShowsGrassWhereItsTextureIsDrawnAndBearsGrass) {
    Texture("meadow.tga");
    Texture("pond.tga", "water");
    Texture("road.tga");
    Texture("unused.tga");
    Start();
    test::SceneGeometry quad;
    quad.AddQuad(DV{0, 0, 0}, DV{1, 0, 0}, DV{0, 0, 1});
    Upload(quad);
    test::SceneObject meadow, pond, road;
    meadow.Place(quad, pmath::Identity(), "meadow.tga");
    pond.Place(quad, pmath::Identity(), "pond.tga");
    road.Place(quad, pmath::Identity(), "road.tga");
    for (const char* grassy : {"meadow.tga", "pond.tga", "unused.tga"})
        g_Renderer.LoadRegisteredTexture(grassy)->m_bGrassBearing = 1;
    const struct {
        const char* texture;
        bool grass;
    } cases[] = {{"meadow.tga", true}, {"pond.tga", false}, {"road.tga", false}, {"unused.tga", false}};
    for (const auto& c : cases) EXPECT_EQ(g_AmbientProbe.ShowsGrass(g_Renderer.LoadRegisteredTexture(c.texture)), c.grass) << c.texture;
    EXPECT_FALSE(g_AmbientProbe.ShowsGrass(nullptr));
}

// The texel at the coordinates, repeated beyond 0..1, in the ambient light raised by a quarter
// (at most full light), as the probe's technique draws it.
TEST_F(AmbientProbeTest, OnTheProcessorTheGroundsColourIsItsTexelInTheProbesLight) {
    WriteFile("textures\\check.tga", test::TgaFile(2, 2, {0xFF204080u, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu}));
    Start();
    const strtexture* check = g_Renderer.LoadRegisteredTexture("check.tga");
    ASSERT_NE(check, nullptr);
    const struct {
        uint32_t ambient;
        float u, v;
        uint32_t colour;
    } cases[] = {
        {0x00FFFFFFu, 0.25f, 0.25f, 0x00204080u},  // full light: the texel itself
        {0x00404040u, 0.25f, 0.25f, 0x00102040u},  // 0x40 / 255 + 0.25: about half
        {0x00000000u, 0.75f, 0.25f, 0x00400000u},  // no ambient light: a quarter
        {0x00FF0000u, 0.75f, 0.25f, 0x00FF0000u},  // red in full light, red texel
        {0x00FFFFFFu, 1.25f, 0.75f, 0x0000FF00u},  // u beyond 1 repeats the texture
        {0x00FFFFFFu, -0.25f, -0.25f, 0x000000FFu},  // below 0 as well
    };
    for (const auto& c : cases) {
        g_Sky.SetAmbientLight(c.ambient, 0);
        EXPECT_EQ(g_AmbientProbe.LitColour(*check, c.u, c.v), c.colour) << std::hex << c.ambient << " " << c.u << " " << c.v;
    }
}

}  // namespace
