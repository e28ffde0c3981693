// The renderer's frame on the recording device: the texture grouping, the timers, the passes'
// choice of what to draw, batching into instanced draws, and the shadow constants.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "core/EConsole.h"
#include "core/ESettings.h"
#include "core/FrameFacts.h"
#include "platform/gfx/NullSystem.h"
#include "render/CShadowMaps.h"
#include "render/D3DDevice.h"
#include "render/ERenderer.h"
#include "render/ESky.h"
#include "support/FakeEngine.h"
#include "support/RenderPassTest.h"

namespace {

using test::SceneGeometry;
using test::SceneObject;

// A skinned mesh that notes what it was asked to draw and how blending stood.
class RecordingSkin final : public DrawSkin {
public:
    // Reads the alpha-blend render state at the moment of each draw, so a test can tell whether
    // the pass that drew the mesh had blending on; the container and effect record are not looked
    // at.
    void Render(uint32_t textureId, uint32_t container, EffectRecord*) override {
        uint32_t blend = 0;
        g_pd3dDevice->GetRenderState(gfx::RS_ALPHABLENDENABLE, blend);
        draws.push_back({textureId, blend != 0});
    }
    // One entry per Render call, in call order: the texture id passed in and whether blending was
    // enabled at that moment.
    struct Draw {
        uint32_t texture;
        bool blended;
    };
    std::vector<Draw> draws;
};

class RendererFrameTest : public test::RenderPassTest {
protected:
    // Turns on sky-lit meshes and aims the draw camera from (0, 5, -20) at the origin, so the
    // objects the tests place around the origin fall inside the view; the projection uses a near
    // plane of 0.5 and a far plane of 1000.
    void SetUp() override {
        RenderPassTest::SetUp();
        g_Renderer.m_bSkyLitMeshes = 1;
        g_DrawCamera.projection = pmath::PerspectiveFovLH(1.0f, 1.333f, 0.5f, 1000.0f);
        g_DrawCamera.view = pmath::LookAtLH(DV{0, 5, -20}, DV{0, 0, 0}, DV{0, 1, 0});
    }
    // Runs one whole frame in the order the renderer needs: Update before PreRender, then the
    // opaque Render, and the translucent pass last.
    void Frame() {
        g_Renderer.Update();
        g_Renderer.PreRender();
        g_Renderer.Render();
        g_Renderer.RenderTranslucent();
    }
    // Collects the texture names of the mesh list up to its first null entry, so an empty list
    // gives an empty vector.
    static std::vector<std::string> MeshList() {
        std::vector<std::string> names;
        for (uint32_t i = 0; g_Renderer.m_pMeshTextures[i]; ++i) names.push_back(g_Renderer.m_pMeshTextures[i]->m_szName);
        return names;
    }
};

// The two-sided texture has different states and stays in a group of its own, and the
// do_not_render texture is never put in the list or marked as grouped.
TEST_F(RendererFrameTest, TexturesWithEqualStatesAreGroupedTogether) {
    Texture("first.tga");
    Texture("other.tga", "2sided");
    Texture("second.tga");
    Texture("hidden.tga", "do_not_render");
    Start();
    SceneGeometry quad;
    quad.AddQuad(DV{}, DV{1, 0, 0}, DV{0, 0, 1});
    Upload(quad);
    SceneObject a, b, c, d;
    a.Place(quad, pmath::Identity(), "first.tga");
    b.Place(quad, pmath::Identity(), "other.tga");
    c.Place(quad, pmath::Identity(), "second.tga");
    d.Place(quad, pmath::Identity(), "hidden.tga");
    g_Renderer.SortRenderLists();
    // Met in the order first, other, second: second joins first's group at its place.
    EXPECT_EQ(MeshList(), (std::vector<std::string>{"second.tga", "first.tga", "other.tga"}));
    EXPECT_EQ(g_Renderer.GetTexture(d.subset.textureId)->m_bGrouped, 0);
    // Nothing visible: no list.
    for (SceneObject* o : {&a, &b, &c, &d}) o->object.m_bVisibleThisFrame = 0;
    g_Renderer.SortRenderLists();
    EXPECT_TRUE(MeshList().empty());
}

TEST_F(RendererFrameTest, TheUpdateWrapsTheSceneTimeAndSetsProjectorsByShadowQuality) {
    Start();
    g_Renderer.m_fSceneTime = 0.999f;
    g_FrameFacts.frameTime = 0.5f;
    struct Case {
        uint8_t shadows;
        int quality;
        uint8_t projectors;
    } cases[] = {{1, 2, 1}, {1, 3, 0}, {0, 0, 0}};
    for (const Case& c : cases) {
        g_Settings.m_bDrawShadows = c.shadows;
        g_Settings.m_iShadowQuality = c.quality;
        g_Renderer.Update();
        EXPECT_EQ(g_Settings.m_bDrawProjectors, c.projectors) << c.quality;
    }
    EXPECT_NEAR(g_Renderer.m_fSceneTime, 0.999f + 3 * 0.005f - 1.0f, 1e-5f);
}

// Both models are uploaded before any object is placed, and each post gets its own texture-sharing
// subset of the one box model.
TEST_F(RendererFrameTest, SubsetsOfOneModelAndTextureAreDrawnAsInstancesOfOneDraw) {
    Texture("post.tga");
    Texture("barn.tga");
    Start();
    SceneGeometry post, barn;
    post.AddBox(DV{-0.1f, 0, -0.1f}, DV{0.1f, 1, 0.1f});
    barn.AddBox(DV{-3, 0, -3}, DV{3, 4, 3});
    Upload(post);
    Upload(barn);
    // Keeps each post at a fixed address while the vector grows.
    std::vector<std::unique_ptr<SceneObject>> posts;
    for (int i = 0; i < 300; ++i) {
        posts.push_back(std::make_unique<SceneObject>());
        posts.back()->Place(post, test::Translation(DV{static_cast<float>(i), 0, 5}), "post.tga");
    }
    SceneObject barnA, barnB;
    barnA.Place(barn, test::Translation(DV{-10, 0, 0}), "barn.tga");
    barnB.Place(barn, test::Translation(DV{10, 0, 0}), "barn.tga");
    TakeDraws();
    // Clearing the backend's instance record leaves only this frame's draws in it.
    gfx::NullBackend().drawnInstances.clear();
    Frame();
    // 300 posts in draws of as many instances as the effect holds (256), two barns in one.
    std::vector<uint32_t> instances = gfx::NullBackend().drawnInstances;
    std::sort(instances.begin(), instances.end());
    EXPECT_EQ(instances, (std::vector<uint32_t>{2, 44, 256}));
    // All 302 subsets count as drawn and as instanced, and the console variable reports the same
    // total as a float.
    EXPECT_EQ(g_Renderer.m_uDrawnSubsets, 302u);
    EXPECT_EQ(g_Renderer.m_uInstancedSubsets, 302u);
    float instanced = 0;
    g_Console.GetVariable("NumRenderedInstancedSubsets", instanced);
    EXPECT_EQ(instanced, 302.0f);
}

// Only Update, PreRender and Render run at first, so the count below covers the opaque pass alone,
// before the translucent pass is called.
TEST_F(RendererFrameTest, EachPassTakesItsOwnTextures) {
    Texture("wall.tga");
    Texture("fence.tga", "transparent");
    Texture("glass.tga", "translucent");
    Texture("both.tga", "transparent\ntranslucent");
    Texture("lake.tga", "water");
    Start();
    SceneGeometry quad;
    quad.AddQuad(DV{}, DV{1, 0, 0}, DV{0, 1, 0});
    Upload(quad);
    SceneObject wall, fence, glass, both, lake;
    wall.Place(quad, pmath::Identity(), "wall.tga");
    fence.Place(quad, pmath::Identity(), "fence.tga");
    glass.Place(quad, pmath::Identity(), "glass.tga");
    both.Place(quad, pmath::Identity(), "both.tga");
    lake.Place(quad, pmath::Identity(), "lake.tga");
    TakeDraws();
    g_Renderer.Update();
    g_Renderer.PreRender();
    g_Renderer.Render();
    // The wall (opaque), the fence (alpha-tested) and the lake (water); the sky has no dome.
    EXPECT_EQ(TakeDraws(), 3);
    // The opaque pass sets both presence flags even though it drew neither the glass nor the
    // texture that is both.
    EXPECT_EQ(g_Renderer.m_bTransparentPresent, 1);
    EXPECT_EQ(g_Renderer.m_bTranslucentMeshes, 1);
    g_Renderer.RenderTranslucent();
    // The glass; a texture both transparent and translucent is drawn by neither pass.
    EXPECT_EQ(TakeDraws(), 1);
    // Without sky-lit objects only the water is drawn.
    g_Settings.m_bDrawSkylightLitObjects = 0;
    // Render runs again without Update or PreRender, so it reuses the lists built above.
    g_Renderer.Render();
    EXPECT_EQ(TakeDraws(), 1);
}

// Two subsets of one skinned mesh on one visible object: the opaque texture must be drawn in
// Render with blending off, and the translucent one held back and drawn in RenderTranslucent with
// blending on.
TEST_F(RendererFrameTest, TranslucentSkinnedMeshesAreDrawnBlendedInTheTranslucentPass) {
    Texture("coat.tga");
    Texture("veil.tga", "translucent");
    Start();
    RecordingSkin skin;
    DrawVisibility person;
    person.m_bVisibleThisFrame = 1;
    person.m_uFlags = FLAG_VISIBLE;
    // The returned texture id is what the skin must later record; the two records differ only in
    // the subset, 0 and 1.
    uint32_t coat = g_Renderer.AddSkinMeshToTextureLists("coat.tga", DrawRecord{&skin, "", 0, &person, nullptr, &skin});
    uint32_t veil = g_Renderer.AddSkinMeshToTextureLists("veil.tga", DrawRecord{&skin, "", 1, &person, nullptr, &skin});
    g_Renderer.m_bSkinMeshes = 1;
    g_Renderer.Update();
    g_Renderer.PreRender();
    g_Renderer.Render();
    ASSERT_EQ(skin.draws.size(), 1u);
    EXPECT_EQ(skin.draws[0].texture, coat);
    EXPECT_FALSE(skin.draws[0].blended);
    EXPECT_EQ(g_Renderer.m_bTranslucentSkinned, 1);
    g_Renderer.RenderTranslucent();
    ASSERT_EQ(skin.draws.size(), 2u);
    EXPECT_EQ(skin.draws[1].texture, veil);
    EXPECT_TRUE(skin.draws[1].blended);
}

// The grass pass reads map 0 only; the second element of every shadow array repeats it, so no
// effect reads what an earlier pass left there.
TEST_F(RendererFrameTest, TheGrassPassFillsBothShadowElementsFromMapZero) {
    // Shadow quality 1 with a grass texture that is also transparent; only the sky-light mesh pass
    // runs, after Update and PreRender.
    Texture("grass.tga", "grass_texture\ntransparent");
    Start();
    g_Settings.m_bDrawShadows = 1;
    g_Settings.m_iShadowQuality = 1;
    g_ShadowMaps.CreateRenderTextures();
    g_ShadowMaps.UpdateLightMatrices();
    SceneGeometry quad;
    quad.AddQuad(DV{}, DV{1, 0, 0}, DV{0, 1, 0});
    Upload(quad);
    SceneObject tuft;
    tuft.Place(quad, pmath::Identity(), "grass.tga");
    HEFFECT skylight = g_EffectMgr.GetEffect("skylight");
    ASSERT_NE(skylight, nullptr);
    // A stale second element, as an earlier pass would leave it.
    const float stale[2] = {7, 7};
    skylight->m_pEffect->SetFloatArray(skylight->SMAP_SIZE, stale, 2);
    g_Renderer.Update();
    g_Renderer.PreRender();
    g_Renderer.RenderMeshesSkyLight();
    // Quality 1 gives maps of size 1024, so the stale 7 in element 1 has to be overwritten with
    // the same 1024.
    EXPECT_EQ(ParameterAt(skylight, "SMAP_SIZE", 0), 1024.0f);
    EXPECT_EQ(ParameterAt(skylight, "SMAP_SIZE", 1), 1024.0f);
    // Each of the 16 floats of the first matrix must equal the float at the same place in the
    // second, which starts 16 floats in.
    for (uint32_t i = 0; i < 16; ++i)
        EXPECT_EQ(ParameterAt(skylight, "g_mViewToLightProj", i), ParameterAt(skylight, "g_mViewToLightProj", 16 + i));
}

// Quality 2 gives maps of size 512; the sky-light direction (0, -3, 4) has length 5, so the effect
// must read it normalised as (0, -0.6, 0.8).
TEST_F(RendererFrameTest, ShadowConstantsCarryTheMapsAndTheSunAsTheEffectsReadThem) {
    Texture("wall.tga");
    Start();
    g_Settings.m_bDrawShadows = 1;
    g_Settings.m_iShadowQuality = 2;
    g_ShadowMaps.CreateRenderTextures();
    g_ShadowMaps.Enable();
    g_Sky.SetSkyLightColour(0x00FF8000u);
    g_Sky.m_fSkyLightPower = 2.0f;
    g_Sky.SetSkyLightDirection(0, -3, 4);
    SceneGeometry quad;
    quad.AddQuad(DV{}, DV{1, 0, 0}, DV{0, 1, 0});
    Upload(quad);
    SceneObject wall;
    wall.Place(quad, pmath::Identity(), "wall.tga");
    Frame();
    HEFFECT e = g_EffectMgr.GetEffect("skylight");
    EXPECT_EQ(ParameterAt(e, "SMAP_SIZE", 0), 512.0f);
    EXPECT_EQ(ParameterAt(e, "SMAP_SIZE1", 1), 1.0f / 256.0f);
    EXPECT_FLOAT_EQ(ParameterAt(e, "SHADOW_EPSILON", 0), 0.8f * 0.0037f);
    EXPECT_FLOAT_EQ(ParameterAt(e, "SHADOW_EPSILON", 1), 2.7f * 0.0037f);
    EXPECT_FLOAT_EQ(ParameterAt(e, "g_SkyLightDir", 1), -0.6f);
    EXPECT_FLOAT_EQ(ParameterAt(e, "g_SkyLightDir", 2), 0.8f);
    // The diffuse is colour times power: red 0xFF gives 1.0 times 2, and green 0x80 gives 2 times
    // 128/255, about 1.004.
    EXPECT_FLOAT_EQ(ParameterAt(e, "g_SkyLightDiffuse", 0), 2.0f);
    EXPECT_FLOAT_EQ(ParameterAt(e, "g_SkyLightDiffuse", 1), 2.0f * 0x80 / 255.0f);
    // View space to light space: a point in front of the camera lands where the light sees it.
    pmath::Matrix toLight;
    // The 16 floats are read row by row, element i going to row i/4 and column i%4.
    for (int i = 0; i < 16; ++i) toLight.m[i / 4][i % 4] = ParameterAt(e, "g_mViewToLightProj", static_cast<uint32_t>(i));
    DV world{3, 1, 2};
    // The point is taken into the camera's view space and then through the read matrix; it must
    // land where map 0's light view and projection put it, so the constant carries camera view
    // space over to map 0's light space.
    DV viaView = pmath::TransformPoint(pmath::TransformPoint(world, g_DrawCamera.view), toLight);
    DV direct = pmath::TransformPoint(world, g_ShadowMaps.m_mView[0] * g_ShadowMaps.m_mProj[0]);
    EXPECT_NEAR(viaView.x, direct.x, 1e-4f);
    EXPECT_NEAR(viaView.y, direct.y, 1e-4f);
    EXPECT_NEAR(viaView.z, direct.z, 1e-4f);
}

// Of five boxes, the one flagged FLAG_NO_SHADOW and the ghost textured do_not_cast_shadow must
// cast nothing; the leaves go through the alpha-tested sub-pass, and the fifth, in shadow range
// without a static shadow, goes only into map 0.
TEST_F(RendererFrameTest, ShadowMapsDrawOnlyTheObjectsThatCastShadows) {
    Texture("wall.tga");
    Texture("leaves.tga", "transparent");
    Texture("ghost.tga", "do_not_cast_shadow");
    Start();
    g_Settings.m_bDrawShadows = 1;
    g_Settings.m_iShadowQuality = 2;
    SceneGeometry box;
    box.AddBox(DV{-1, 0, -1}, DV{1, 2, 1});
    Upload(box);
    SceneObject objects[5];
    objects[0].Place(box, test::Translation(DV{0, 0, 0}), "wall.tga");
    objects[1].Place(box, test::Translation(DV{3, 0, 0}), "wall.tga");
    objects[1].object.m_uFlags |= FLAG_NO_SHADOW;
    objects[2].Place(box, test::Translation(DV{6, 0, 0}), "leaves.tga");
    objects[3].Place(box, test::Translation(DV{9, 0, 0}), "ghost.tga");
    objects[4].Place(box, test::Translation(DV{12, 0, 0}), "wall.tga");
    objects[4].object.m_bInShadowRange = 1;
    objects[4].object.m_bNoStaticShadow = 1;
    // The table points at the first object member and steps by sizeof(SceneObject), so it visits
    // the object member of each array element in turn.
    test::g_FakeEngine.objects = DrawObjectTable{&objects[0].object, 5, sizeof(SceneObject)};
    g_Renderer.m_bMeshesInShadowRange = 1;
    TakeDraws();
    gfx::NullBackend().drawnInstances.clear();
    g_ShadowMaps.CreateRenderTextures();
    g_ShadowMaps.Enable();
    g_Renderer.Update();
    g_Renderer.PreRender();
    // Map 1: the wall (the one without shadow and the mover left out), then the leaves in the
    // alpha-tested sub-pass; map 0: the mover.
    EXPECT_EQ(gfx::NullBackend().drawnInstances, (std::vector<uint32_t>{1, 1, 1}));
    // After the first frame, both maps report a draw since they were last aimed.
    EXPECT_TRUE(g_ShadowMaps.DrawnSinceAimed(0));
    EXPECT_TRUE(g_ShadowMaps.DrawnSinceAimed(1));
    // Map 1 stays as it is until it is re-aimed; map 0 is drawn every frame.
    gfx::NullBackend().drawnInstances.clear();
    g_Renderer.Update();
    g_Renderer.PreRender();
    EXPECT_EQ(gfx::NullBackend().drawnInstances, (std::vector<uint32_t>{1}));
}

// With m_bSimpleRender the frame draws nothing, yet it still sets up the device's sampler states;
// this is checked on sampler 7's minifying filter being anisotropic.
TEST_F(RendererFrameTest, TheReducedModeOnlySetsTheDeviceUp) {
    Texture("wall.tga");
    Start();
    SceneGeometry quad;
    quad.AddQuad(DV{}, DV{1, 0, 0}, DV{0, 1, 0});
    Upload(quad);
    SceneObject wall;
    wall.Place(quad, pmath::Identity(), "wall.tga");
    g_Settings.m_bSimpleRender = 1;
    TakeDraws();
    Frame();
    EXPECT_EQ(TakeDraws(), 0);
    uint32_t filter = 0;
    g_pd3dDevice->GetSamplerState(7, gfx::SAMP_MINFILTER, filter);
    EXPECT_EQ(filter, static_cast<uint32_t>(gfx::TEXF_ANISOTROPIC));
    // Its override lets the scene be drawn.
    g_Settings.m_bRendererSwitch = 1;
    Frame();
    // The wall is then drawn exactly once.
    EXPECT_EQ(TakeDraws(), 1);
}

}  // namespace
