// The shadow maps on a real GL device, as a player sees them: a machine's shadow lies under the
// machine in every frame, wherever it drives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ESettings.h"
#include "render/CShadowMaps.h"
#include "render/ERenderer.h"
#include "render/ESky.h"
#include "support/FakeEngine.h"
#include "support/GlRenderTest.h"
#include "support/TextureFiles.h"

namespace {

using test::Brightness;
using test::SceneGeometry;
using test::SceneObject;

class ShadowMapsGl : public test::GlRenderTest {
protected:
    void SetUp() override {
        GlRenderTest::SetUp();
        WriteFile("textures\\test\\grey.tga", test::TgaFile(4, 4, 0xFF808080u));
        WriteFile("textures\\test\\white.tga", test::TgaFile(4, 4, 0xFFFFFFFFu));
        // A fence: its left halves see-through.
        std::vector<uint32_t> holes(16);
        for (int i = 0; i < 16; ++i) holes[i] = (i % 4) < 2 ? 0x00FFFFFFu : 0xFFFFFFFFu;
        WriteFile("textures\\test\\fence.tga", test::TgaFile(4, 4, holes));
        WriteFile("scripts\\textures\\test.txt", "texture fence.tga\ntransparent\n");
        g_Settings.m_bDrawShadows = 1;
        g_Settings.m_iShadowQuality = 1;
        Start();
        // The sun from the west at 45 degrees.
        PlainLight(pmath::Normalize(DV{1, -1, 0}));
        // The engine's visibility pass finds every caster here near enough for the map of moving objects.
        g_Renderer.m_bMeshesInShadowRange = 1;
        ground.AddQuad(DV{0, 0, 60}, DV{150, 0, 0}, DV{0, 0, 150});
        Upload(ground);
    }
    // The objects side by side in one table, as the engine's are; each casts into both maps.
    void Place(SceneObject* objects, int count) {
        for (int i = 0; i < count; ++i) objects[i].object.m_bInShadowRange = 1;
        test::g_FakeEngine.objects = DrawObjectTable{&objects[0].object, static_cast<uint32_t>(count),
                                                     static_cast<uint32_t>(sizeof(SceneObject))};
    }

    SceneGeometry ground;
};

// A machine drives between two frames, less far than the sky-shadow map's re-aim: the ground where
// its shadow lay in the first frame is lit again in the second, and near the camera its shadow lies
// beyond it, away from the sun. Beyond the reach of the map of moving objects a moving machine
// casts no shadow, and leaves none behind.
TEST_F(ShadowMapsGl, AMachinesShadowLiesWhereItStandsThisFrameNotWhereItStood) {
    struct Case {
        const char* name;
        DV eye, target;
        float half;  // the machine is a cube of twice this size
        DV from, to;
        bool inRange;  // as the engine finds it: nearer the camera than 60 units
    } cases[] = {
        {"near", {0, 15, -15}, {0, 0, 0}, 2.0f, {-10, 0, 0}, {2, 0, 0}, true},
        {"far", {0, 25, -20}, {0, 0, 70}, 6.0f, {-20, 0, 70}, {4, 0, 70}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_Renderer.OnStartWorld();
        SceneGeometry box;
        box.AddBox(DV{-c.half, 0, -c.half}, DV{c.half, 2 * c.half, c.half});
        Upload(box);
        SceneObject objects[2];
        objects[0].Place(ground, pmath::Identity(), "grey.tga");
        objects[1].Place(box, test::Translation(c.from), "white.tga");
        Place(objects, 2);
        objects[1].object.m_bInShadowRange = c.inRange;
        LookAt(c.eye, c.target);
        DrawFrame();
        // The sun from the west at 45 degrees: the shadow lies east of the machine, as long as it is
        // high; its middle twice the half size from the machine's.
        auto shadowOf = [&](const DV& at) { return at + DV{2 * c.half, 0, 0}; };
        const uint32_t before = PixelOf(shadowOf(c.from));
        objects[1].mesh.world = test::Translation(c.to);
        DrawFrame();
        SavePicture(std::string("moving_shadow_") + c.name);
        const uint32_t now = PixelOf(shadowOf(c.to)), left = PixelOf(shadowOf(c.from));
        // In front of the machine, out of its shadow.
        const uint32_t lit = PixelOf(c.to - DV{0, 0, 3 * c.half});
        EXPECT_LT(Brightness(before) + 60, Brightness(lit)) << "the first frame's shadow";
        if (c.inRange) {
            EXPECT_LT(Brightness(now) + 60, Brightness(lit)) << "the shadow beyond the machine";
        }
        EXPECT_GT(Brightness(left) + 20, Brightness(lit)) << "the place the machine left";
        for (SceneObject& o : objects) g_Renderer.RemoveMeshFromLists(&o);
    }
}


// A drive of a few frames past still and moving casters, with the camera following: drawn with the
// maps' culling (map 1 drawn again only where its casters changed, map 0 only under what the
// camera sees, each with only the casters that reach there) and drawn with both maps whole with
// every caster in every frame, the pictures are the same to the last bit, while the culled drive
// hands the device fewer primitives. The casters: a ground, still boxes near and far, a tall mast
// behind the camera whose shadow reaches into the view, a fence of alpha-tested texels, a machine
// that drives and one that comes into the world half way.
TEST_F(ShadowMapsGl, CullingTheMapsKeepsThePictureTheSame) {
    // The sun from behind the camera, on its left: shadows fall to the right and ahead, 1.3 times
    // as long as their casters are high.
    const DV sun = pmath::Normalize(DV{0.77f, -0.78f, 0.64f});
    g_Sky.SetSkyLightDirection(sun.x, sun.y, sun.z);
    SceneGeometry box, mast, fence;
    box.AddBox(DV{-1.5f, 0, -1.5f}, DV{1.5f, 3, 1.5f});
    mast.AddBox(DV{-1.5f, 0, -1.5f}, DV{1.5f, 40, 1.5f});
    fence.AddQuad(DV{0, 2, 0}, DV{4, 0, 0}, DV{0, 2, 0}, 3.0f);
    for (SceneGeometry* g : {&box, &mast, &fence}) Upload(*g);
    struct Placed {
        SceneGeometry* geometry;
        const char* texture;
        DV at;
    } placed[] = {
        {&ground, "grey.tga", {0, 0, 0}},  {&box, "white.tga", {-8, 0, 5}},    {&box, "white.tga", {6, 0, 14}},
        {&box, "white.tga", {-14, 0, 30}}, {&box, "white.tga", {10, 0, 95}},   {&mast, "white.tga", {-34, 0, -24}},
        {&fence, "fence.tga", {-3, 0, 20}}, {&box, "white.tga", {-12, 0, 8}}, {&box, "white.tga", {9, 0, 24}},
    };
    constexpr int kObjects = 9, kMover = 7, kLate = 8;
    auto drive = [&](bool whole, std::vector<std::vector<uint32_t>>& pictures) {
        g_Renderer.m_ShadowCasters.m_bDrawWhole = whole;
        g_Renderer.OnStartWorld();
        SceneObject objects[kObjects];
        for (int i = 0; i < kObjects; ++i)
            objects[i].Place(*placed[i].geometry, test::Translation(placed[i].at), placed[i].texture);
        Place(objects, kObjects);
        objects[kLate].object.m_pDrawMesh = nullptr;
        const uint64_t primitives = g_pd3dDevice->Stats().primitives;
        for (int frame = 0; frame < 6; ++frame) {
            const float f = static_cast<float>(frame);
            objects[kMover].mesh.world = test::Translation(placed[kMover].at + DV{5.0f * f, 0, 1.0f * f});
            if (frame == 3) objects[kLate].object.m_pDrawMesh = &objects[kLate].mesh;
            LookAt(DV{1.0f * f, 12, -20 + 1.5f * f}, DV{0.5f * f, 0, 10 + 1.5f * f});
            DrawFrame();
            pictures.emplace_back(size_t{kWidth} * kHeight);
            g_pd3dDevice->ReadBackBuffer(0, 0, kWidth, kHeight, pictures.back().data());
        }
        SavePicture(whole ? "shadows_whole" : "shadows_culled");
        for (SceneObject& o : objects) g_Renderer.RemoveMeshFromLists(&o);
        return g_pd3dDevice->Stats().primitives - primitives;
    };
    std::vector<std::vector<uint32_t>> culled, whole;
    const uint64_t culledPrimitives = drive(false, culled);
    const uint64_t wholePrimitives = drive(true, whole);
    g_Renderer.m_ShadowCasters.m_bDrawWhole = false;
    for (size_t frame = 0; frame < culled.size(); ++frame) {
        size_t differing = 0, first = 0;
        for (size_t i = 0; i < culled[frame].size(); ++i)
            if (culled[frame][i] != whole[frame][i] && differing++ == 0) first = i;
        EXPECT_EQ(differing, 0u) << "frame " << frame << ", first at x " << first % kWidth << " y " << first / kWidth;
    }
    EXPECT_LT(culledPrimitives, wholePrimitives);
    // The mast behind the camera throws its shadow into the view, across the ground ahead.
    auto last = [&](const DV& point) {
        uint32_t x = 0, y = 0;
        ScreenOf(point, x, y);
        return culled.back()[size_t{y} * kWidth + x];
    };
    const DV mastShadow = placed[5].at + DV{sun.x, 0, sun.z} * (35.0f / -sun.y);
    EXPECT_LT(Brightness(last(mastShadow)) + 60, Brightness(last(mastShadow + DV{-4, 0, 3})));
}

}  // namespace
