// The engine's objects reach the renderer's passes: a model created through the engine, seen by
// the engine's visibility pass from the engine's camera, is drawn by the renderer's frame, and the
// demo's models are lit by the sun and shadow the ground.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/ESettings.h"
#include "mesh/EMeshMgr.h"
#include "mesh/MeshHooks.h"
#include "render/ERenderer.h"
#include "render/ESky.h"
#include "render/RenderHooks.h"
#include "support/GameGlobals.h"
#include "support/GlRenderTest.h"
#include "world/ECamera.h"
#include "world/EEngine.h"
#include "world/EEngineObject.h"

namespace {

class EngineSceneGl : public test::GlRenderTest {
protected:
    void SetUp() override {
        GlRenderTest::SetUp();
        namespace fs = std::filesystem;
        const fs::path game = FURROW_GAME_DIR;
        fs::copy(game / "prefabs", m_game.path() / "prefabs", fs::copy_options::recursive);
        fs::copy(game / "textures" / "models", m_game.path() / "textures" / "models", fs::copy_options::recursive);
        g_MeshHooks.ownerVisibility = [](const EObjectSlot* o) -> const DrawVisibility* { return o; };
        g_RenderHooks.objectTable = [] {
            return DrawObjectTable{&g_Engine.m_Objects[0], EEngine::kObjectSlots, sizeof(EObjectSlot)};
        };
        Start();
        // Noon, as a world would start it.
        g_Sky.OnStartWorld();
        g_Sky.m_uPora = 1;
        g_Sky.UpdateFrame();
    }
    void ResetGlobals() override { test::ResetWorldGlobals(); }

    // A model placed as a world places it, seen from anywhere.
    static EObjectSlot* Place(const char* model, const DV& at, const DV& scale) {
        EObjectSlot* o = g_Engine.CreateObject(OT_MESH, model, FLAG_VISIBLE, FLAG2_SEEN_FAR, &at, nullptr);
        EXPECT_NE(o, nullptr) << model;
        if (o) g_Engine.SetObjectScaling(o, scale);
        return o;
    }

    // The engine's camera at eye, looking along +z.
    static void PlaceCamera(const DV& eye) {
        g_Camera.SetFarZ(5000.0f);
        g_Camera.SetOrientation(EOrientation{});
        g_Camera.SetPosition(eye);
    }
};

TEST_F(EngineSceneGl, AHouseMadeByTheEngineIsDrawnFromTheEnginesCamera) {
    const DV at{0, 0, 0};
    // Seen from afar: no world has started, so there is no camera finder to find it by.
    EObjectSlot* house =
        g_Engine.CreateObject(OT_MESH, "prefabs\\buildings\\house.x", FLAG_VISIBLE, FLAG2_SEEN_FAR, &at, nullptr);
    ASSERT_NE(house, nullptr);
    ASSERT_NE(house->m_pDrawMesh, nullptr);
    PlaceCamera(DV{0, 200, -900});
    g_Settings.m_bRecalculateCamera = 1;
    g_EngineObject.Update();
    ASSERT_EQ(house->m_bVisibleThisFrame, 1);

    DrawFrame(0xFF000000u);
    SavePicture("engine_house");
    // The walls fill the middle of the view; the sky fills the top corners.
    EXPECT_GT(test::Brightness(Pixel(kWidth / 2, kHeight / 2)), 60);
    EXPECT_GT(g_Renderer.m_uDrawnSubsets, 0u);

    // Deleted, the house leaves the lists: nothing is drawn in its place.
    g_Engine.DeleteObject(house);
    EXPECT_EQ(house->m_pDrawMesh, nullptr);
    DrawFrame(0xFF000000u);
    EXPECT_EQ(g_Renderer.m_uDrawnSubsets, 0u);
}

// The demo's ground, farmhouse and tractor under a high sun that shines towards +x: every surface
// that faces the sun is brighter than the ambient light alone makes it, and the house's shadow
// falls on the ground beside it, as dark as the ambient light leaves it.
TEST_F(EngineSceneGl, TheSunLightsTheDemoModelsAndTheHouseShadowsTheGround) {
    Place("prefabs\\ground\\field.x", {0, 0, 0}, {0.1f, 1, 0.1f});
    // The house is centred on its box, 5.3 high; the tractor keeps its origin on the ground.
    Place("prefabs\\buildings\\house.x", {0, 2.65f, 0}, {0.01f, 0.01f, 0.01f});
    Place("prefabs\\tractor\\tractor001_nocenter.x", {-6, 0, -8}, {1, 1, 1});
    g_Sky.SetAmbientLight(0x00505050u, 0);
    g_Sky.SetSkyLightColour(0x00FFFFFFu);
    g_Sky.SetSkyLightDirection(1.0f, -1.2f, 0.0f);
    g_Sky.SetFogFar(100000.0f, 0);
    g_Sky.m_fFogMax = 0.0f;
    g_Renderer.m_bSkyLitMeshes = 1;
    g_Settings.m_bDrawShadows = 1;
    g_Settings.m_iShadowQuality = 1;
    const DV eye{12, 14, -16}, target{0, 1, -3};
    PlaceCamera(eye);
    g_Settings.m_bRecalculateCamera = 1;
    g_EngineObject.Update();

    // The house's roof, the tractor's roof, the open ground before the house and the ground in
    // the house's shadow, in sunlight and in ambient light alone.
    const DV points[] = {{-1, 3.7f, -1.2f}, {-6, 2.83f, -8.7f}, {4.3f, 0, -4.5f}, {4.3f, 0, 0}};
    enum { HOUSE, TRACTOR, GROUND, SHADOW };
    int sunlit[4], ambient[4];
    for (float power : {1.2f, 0.0f}) {
        g_Sky.m_fSkyLightPower = power;
        LookAt(eye, target);
        DrawFrame(0xFF000000u);
        SavePicture(power > 0 ? "demo_sunlit" : "demo_ambient");
        for (int i = 0; i < 4; ++i) (power > 0 ? sunlit : ambient)[i] = test::Brightness(PixelOf(points[i]));
    }
    for (int i : {HOUSE, TRACTOR, GROUND}) EXPECT_GT(sunlit[i], ambient[i] + 90) << "point " << i;
    EXPECT_LT(sunlit[SHADOW] + 90, sunlit[GROUND]);
    EXPECT_NEAR(sunlit[SHADOW], ambient[SHADOW], 30);
}

// Two tractors of one model, one of them wearing the red paint in place of the model's own: its
// painted panels are red where the other's are blue-green, everything else of the two looks alike
// and every subset is drawn once, and with the swap cleared both wear the model's paint again.
TEST_F(EngineSceneGl, AnObjectWithATextureSwapWearsTheReplacementWhereItsModelUsesTheTexture) {
    const char* model = "prefabs\\tractor\\tractor001_nocenter.x";
    g_MeshHooks.ownerPlacement = [](const EObjectSlot* o) {
        MeshOwnerPlacement placement;
        if (o) placement.position = o->m_vPosition;
        return placement;
    };
    EObjectSlot* plain = Place(model, {-2, 0, 0}, {1, 1, 1});
    EObjectSlot* painted = Place(model, {2, 0, 0}, {1, 1, 1});
    ASSERT_TRUE(plain && painted);
    g_Sky.SetAmbientLight(0x00808080u, 0);
    g_Sky.SetSkyLightColour(0x00FFFFFFu);
    g_Sky.SetSkyLightDirection(0.0f, -1.0f, 0.3f);
    g_Sky.SetFogFar(100000.0f, 0);
    g_Sky.m_fFogMax = 0.0f;
    g_Renderer.m_bSkyLitMeshes = 1;
    const DV eye{0, 9, 9}, target{0, 1, 0};
    PlaceCamera(eye);
    g_Settings.m_bRecalculateCamera = 1;
    g_EngineObject.Update();

    // The top of each bonnet (paint) and of each cab roof (trim).
    auto bonnet = [](const EObjectSlot* o) { return o->m_vPosition + DV{0, 1.5f, 1.0f}; };
    auto roof = [](const EObjectSlot* o) { return o->m_vPosition + DV{0, 2.83f, -0.7f}; };
    struct Seen {
        uint32_t plainBonnet, paintedBonnet, plainRoof, paintedRoof, subsets;
    };
    auto look = [&](const char* picture) {
        LookAt(eye, target);
        DrawFrame(0xFF000000u);
        SavePicture(picture);
        return Seen{PixelOf(bonnet(plain)), PixelOf(bonnet(painted)), PixelOf(roof(plain)), PixelOf(roof(painted)),
                    g_Renderer.m_uSkyLitSubsets + g_Renderer.m_uDrawnSubsets};
    };

    const Seen before = look("swap_none");
    g_Engine.SetObjectTextureSwap(painted, 0, "tractor001.tga", "tractor001a.tga");
    ASSERT_NE(painted->m_uTextureSwap[0][1], 0u);
    const Seen swapped = look("swap_red");
    g_Engine.SetObjectTextureSwap(painted, 0, nullptr, nullptr);
    const Seen cleared = look("swap_cleared");

    for (const Seen* s : {&before, &cleared}) {
        EXPECT_LT(test::Red(s->paintedBonnet), test::Green(s->paintedBonnet));
        EXPECT_NEAR(test::Red(s->paintedBonnet), test::Red(s->plainBonnet), 12);
    }
    EXPECT_GT(test::Red(swapped.paintedBonnet), test::Green(swapped.paintedBonnet) + 60);
    EXPECT_LT(test::Red(swapped.plainBonnet), test::Green(swapped.plainBonnet));
    EXPECT_NEAR(test::Brightness(swapped.paintedRoof), test::Brightness(swapped.plainRoof), 12);
    // Every subset is drawn once either way: the swapped paint is not drawn twice nor lost.
    EXPECT_EQ(swapped.subsets, before.subsets);
    EXPECT_EQ(cleared.subsets, before.subsets);
}

}  // namespace
