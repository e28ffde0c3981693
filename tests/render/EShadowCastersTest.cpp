// Where the shadow maps' casters fall on a map, what the camera sees of a map, and which texels of
// the sky-shadow map must be drawn again when its casters change.
#include "render/EShadowCasters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

namespace {

// A map of 100 x 100 texels over a square of 100 units, the sun straight overhead: world x runs
// along the texel columns (x + 50), world z up the rows (50 - z).
constexpr uint32_t kSize = 100;
const pmath::Matrix kOverhead = pmath::LookAtLH(DV{0, 300, 0}, DV{0, 0, 0}, DV{0, 0, 1}) * pmath::OrthoLH(100, 100, 1, 600);

const DrawGeometry kGeometry;

// An object with a mesh whose box is a cube of half size 1 about its origin.
struct Caster {
    DrawVisibility object;
    DrawMesh mesh;
    Caster() { Reset(DV{}); }
    // A visible caster of both maps, at the point.
    void Reset(const DV& at) {
        object = DrawVisibility{};
        mesh = DrawMesh{};
        mesh.geometry = &kGeometry;
        mesh.boundsMin = DV{-1, -1, -1};
        mesh.boundsMax = DV{1, 1, 1};
        object.m_pDrawMesh = &mesh;
        object.m_uFlags = FLAG_VISIBLE;
        MoveTo(at);
    }
    void MoveTo(const DV& at) {
        mesh.world = pmath::Identity();
        mesh.world.m[3][0] = at.x;
        mesh.world.m[3][1] = at.y;
        mesh.world.m[3][2] = at.z;
    }
};

// The texels a cube of half size 1 centred at (x, z), half way between texel edges, covers: the
// three under it, and one more all round.
TexelRect CubeTexels(float x, float z) {
    const auto u = static_cast<int32_t>(std::floor(x + 50)), v = static_cast<int32_t>(std::floor(50 - z));
    return TexelRect{u - 2, v - 2, u + 3, v + 3};
}

::testing::AssertionResult SameRect(const TexelRect& actual, const TexelRect& expected) {
    if (actual.left == expected.left && actual.top == expected.top && actual.right == expected.right &&
        actual.bottom == expected.bottom)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "{" << actual.left << ", " << actual.top << ", " << actual.right << ", "
                                         << actual.bottom << "} is not {" << expected.left << ", " << expected.top
                                         << ", " << expected.right << ", " << expected.bottom << "}";
}

bool IsEmpty(const TexelRect& r) { return r.right <= r.left || r.bottom <= r.top; }

TEST(EShadowCastersMeshTexels, AMeshCoversTheTexelsUnderItsBoxCutToTheMap) {
    struct Case {
        const char* what;
        DV at;
        bool boxKnown;
        TexelRect expected;
    } cases[] = {
        {"under the box", {10.5f, 0, 20.5f}, true, CubeTexels(10.5f, 20.5f)},
        {"the height does not move it", {10.5f, 30, 20.5f}, true, CubeTexels(10.5f, 20.5f)},
        {"across the map's edge", {49.5f, 0, 0.5f}, true, {97, 47, kSize, 52}},
        {"beyond the map", {80.5f, 0, 0.5f}, true, {}},
        {"a box not known: all of it", {80.5f, 0, 0.5f}, false, {0, 0, kSize, kSize}},
    };
    for (const Case& c : cases) {
        Caster caster;
        caster.MoveTo(c.at);
        if (!c.boxKnown) caster.mesh.boundsMin = DV{1, 1, 1}, caster.mesh.boundsMax = DV{-1, -1, -1};
        const TexelRect r = EShadowCasters::MeshTexels(caster.mesh, kOverhead, kSize);
        if (IsEmpty(c.expected)) EXPECT_TRUE(IsEmpty(r)) << c.what;
        else EXPECT_TRUE(SameRect(r, c.expected)) << c.what;
    }
}

// Everything the camera sees, at any depth, falls within the texels it names; the map behind the
// camera is left out.
TEST(EShadowCastersViewTexels, EveryPointInViewFallsInsideAndTheMapBehindTheCameraOutside) {
    DrawCamera camera;
    camera.view = pmath::LookAtLH(DV{0, 10, -30}, DV{0, 0, 0}, DV{0, 1, 0});
    camera.projection = pmath::PerspectiveFovLH(1.1f, 4.0f / 3.0f, 0.5f, 1000.0f);
    const TexelRect r = EShadowCasters::ViewTexels(camera, kOverhead, kSize);
    pmath::Matrix unproject;
    ASSERT_TRUE(pmath::Inverse(camera.view * camera.projection, &unproject));
    std::mt19937 random(7);
    std::uniform_real_distribution<float> across(-1.0f, 1.0f), depth(0.0f, 1.0f);
    for (int i = 0; i < 2000; ++i) {
        const DV seen = pmath::TransformPoint(DV{across(random), across(random), depth(random)}, unproject);
        const DV onMap = pmath::TransformPoint(seen, kOverhead);
        if (std::fabs(onMap.x) > 1.0f || std::fabs(onMap.y) > 1.0f) continue;
        const float u = (onMap.x * 0.5f + 0.5f) * kSize, v = (0.5f - onMap.y * 0.5f) * kSize;
        // A filtered read takes the texel under the point and the next ones.
        const int32_t last = kSize - 1;
        EXPECT_LE(r.left, std::max(static_cast<int32_t>(u - 0.5f), 0)) << i;
        EXPECT_GT(r.right, std::min(static_cast<int32_t>(u + 0.5f), last)) << i;
        EXPECT_LE(r.top, std::max(static_cast<int32_t>(v - 0.5f), 0)) << i;
        EXPECT_GT(r.bottom, std::min(static_cast<int32_t>(v + 0.5f), last)) << i;
    }
    // The camera stands at z -30 looking north: the rows south of it (below row 80) are not seen.
    EXPECT_LE(r.bottom, 84);
    EXPECT_GT(r.bottom, r.top);
}

class EShadowCastersChanged : public ::testing::Test {
protected:
    static constexpr uint32_t kCasters = 4;
    void SetUp() override {
        for (uint32_t i = 0; i < kCasters; ++i) casters[i].Reset(DV{-29.5f + 20.0f * i, 0, 0.5f});
    }
    TexelRect Changed(uint32_t count = kCasters) {
        return shadows->ChangedTexels(DrawObjectTable{&casters[0].object, count, sizeof(Caster)}, kOverhead, kSize);
    }
    Caster casters[kCasters];
    std::unique_ptr<EShadowCasters> shadows = std::make_unique<EShadowCasters>();
};

TEST_F(EShadowCastersChanged, TheFirstDrawIsWholeAndAFrameWhereNothingChangedDrawsNothing) {
    EXPECT_TRUE(SameRect(Changed(), TexelRect{0, 0, kSize, kSize}));
    EXPECT_TRUE(IsEmpty(Changed()));
    // Placed again where it stood, a caster has not moved.
    casters[1].MoveTo(DV{-9.5f, 0, 0.5f});
    EXPECT_TRUE(IsEmpty(Changed()));
    shadows->Forget();
    EXPECT_TRUE(SameRect(Changed(), TexelRect{0, 0, kSize, kSize}));
}

// What a caster leaves: the texels it covered, drawn again once.
TEST_F(EShadowCastersChanged, ACasterThatLeavesTheSkyMapRedrawsWhereItWas) {
    struct Case {
        const char* what;
        void (*change)(Caster&);
    } cases[] = {
        {"started to move", [](Caster& c) { c.MoveTo(DV{-3.5f, 0, 6.5f}); }},
        {"gone from the table", [](Caster& c) { c.object.m_pDrawMesh = nullptr; }},
        {"out of every shadow", [](Caster& c) { c.object.m_uFlags |= FLAG_NO_SHADOW; }},
        {"skipped by the shadow walk", [](Caster& c) { c.object.m_bShadowSkip = 1; }},
        {"out of the sky-shadow map", [](Caster& c) { c.object.m_bNoStaticShadow = 1; }},
        {"hidden (its fences cast no more)", [](Caster& c) { c.object.m_uFlags &= ~FLAG_VISIBLE; }},
    };
    for (const Case& c : cases) {
        SetUp();
        shadows = std::make_unique<EShadowCasters>();
        Changed();
        c.change(casters[1]);
        EXPECT_TRUE(SameRect(Changed(), CubeTexels(-9.5f, 0.5f))) << c.what;
        EXPECT_TRUE(IsEmpty(Changed())) << c.what << ": taken as it stands";
    }
}

// A machine that drives casts into the map of moving objects from its first move on: the sky map
// draws its texels again once, and never follows it; re-aimed, the map still leaves it out. Another
// object in its slot stands still until it moves.
TEST_F(EShadowCastersChanged, ACasterThatMovesLeavesTheSkyMapForGood) {
    Changed();
    casters[1].MoveTo(DV{-3.5f, 0, 6.5f});
    EXPECT_TRUE(SameRect(Changed(), CubeTexels(-9.5f, 0.5f)));
    EXPECT_FALSE(shadows->StandsStill(1));
    EXPECT_TRUE(shadows->StandsStill(2));
    for (float x : {0.5f, 6.5f, 6.5f}) {
        casters[1].MoveTo(DV{x, 0, 6.5f});
        EXPECT_TRUE(IsEmpty(Changed())) << x;
    }
    shadows->Forget();
    Changed();
    EXPECT_FALSE(shadows->StandsStill(1));
    Caster other;
    other.MoveTo(DV{20.5f, 0, 20.5f});
    casters[1].object.m_pDrawMesh = &other.mesh;
    EXPECT_TRUE(SameRect(Changed(), CubeTexels(20.5f, 20.5f)));
    EXPECT_TRUE(shadows->StandsStill(1));
    // Found by the object too (as the alpha-tested pass finds its casters); one not in the table
    // stands still.
    const DrawObjectTable table{&casters[0].object, kCasters, sizeof(Caster)};
    casters[2].MoveTo(DV{0.5f, 0, 0.5f});
    Changed();
    EXPECT_FALSE(shadows->StandsStill(table, casters[2].object));
    EXPECT_TRUE(shadows->StandsStill(table, casters[3].object));
    EXPECT_TRUE(shadows->StandsStill(table, other.object));
}

TEST_F(EShadowCastersChanged, CastersThatComeOrLeaveTheTableRedrawTheirTexels) {
    casters[3].object.m_pDrawMesh = nullptr;
    Changed();
    casters[3].object.m_pDrawMesh = &casters[3].mesh;
    EXPECT_TRUE(SameRect(Changed(), CubeTexels(30.5f, 0.5f)));
    // Two started to move: the one rectangle around where both were.
    casters[0].MoveTo(DV{-29.5f, 0, 10.5f});
    casters[2].MoveTo(DV{10.5f, 0, -4.5f});
    EXPECT_TRUE(SameRect(Changed(), TexelRect{18, 47, 63, 52}));
    // A table with fewer slots no longer has the last casters.
    EXPECT_TRUE(SameRect(Changed(kCasters - 1), CubeTexels(30.5f, 0.5f)));
}

}  // namespace
