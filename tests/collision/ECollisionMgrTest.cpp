// Collision records and their box levels, finders with their touch lists, and the triangles the
// box finders gather.
#include "collision/ECollisionMgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <set>

#include "CollisionTest.h"
#include "collision/ECollisionObject.h"
#include "collision/EIntersectSegment.h"
#include "core/IntersectionTests.h"
#include "core/SegmentHit.h"
#include "core/SegmentQuery.h"
#include "support/MathSupport.h"

namespace {

using test::FakeCollider;
using test::Triangle;

constexpr float kHalfTurn = 3.14159265f;

// n faces in a row along x, each a unit right triangle.
std::vector<Triangle> Strip(int n) {
    std::vector<Triangle> out;
    for (int i = 0; i < n; ++i) out.push_back({{float(i), 0, 0}, {float(i), 0, 1}, {float(i) + 1, 0, 0}});
    return out;
}

class ECollisionMgrTest : public test::CollisionTest {
protected:
    // The objects on the finder's touch list.
    static std::set<EObjectSlot*> Touching(const ECollisionFinder* finder) {
        std::set<EObjectSlot*> out;
        for (int32_t e = finder->m_iFirstTouch; e >= 0; e = g_CollisionMgr.m_tTouchTable[e].m_iNext)
            out.insert(g_CollisionMgr.m_tTouchTable[e].m_hObject);
        return out;
    }
    static const ECollisionObject* Record(const FakeCollider& o) {
        return g_CollisionMgr.GetRecord(o.indices.m_uCollisionIndex);
    }
};

TEST_F(ECollisionMgrTest, SubsetsAreCutIntoBoxesOfAtMostAHundredConsecutiveFaces) {
    const std::vector<test::SubsetRun> subsets = {{250, 1, 0}, {0, 2, 0}, {200, 3, 0}, {101, 4, 1}};
    const FakeCollider& o = AddMesh(Strip(551), pmath::Identity(), subsets);
    const ECollisionObject* r = Record(o);
    ASSERT_NE(r, nullptr);
    struct Box {
        uint32_t first, faces, attrib, texture;
        uint8_t noIntersect;
    } expected[] = {{0, 100, 0, 1, 0},   {100, 100, 0, 1, 0}, {200, 50, 0, 1, 0},  {250, 100, 2, 3, 0},
                    {350, 100, 2, 3, 0}, {450, 100, 3, 4, 1}, {550, 1, 3, 4, 1}};
    ASSERT_EQ(r->m_uBoxes, std::size(expected));
    for (uint32_t i = 0; i < r->m_uBoxes; ++i) {
        const ECollisionBox& b = r->pBoxes[i];
        EXPECT_EQ(b.m_uFirstFace, expected[i].first) << i;
        EXPECT_EQ(b.m_uFaces, expected[i].faces) << i;
        EXPECT_EQ(b.m_uAttribId, expected[i].attrib) << i;
        EXPECT_EQ(b.m_uTextureId, expected[i].texture) << i;
        EXPECT_EQ(b.m_bNoIntersect, expected[i].noIntersect) << i;
        // The box holds exactly its faces' vertices.
        EXPECT_EQ(b.m_vLocalMin, (DV{float(b.m_uFirstFace), 0, 0})) << i;
        EXPECT_EQ(b.m_vLocalMax, (DV{float(b.m_uFirstFace + b.m_uFaces), 0, 1})) << i;
    }
}

TEST_F(ECollisionMgrTest, FacesKeepTheirBoundsAndUnitNormalsAndADegenerateFaceHasNone) {
    const FakeCollider& o = AddMesh({{{0, 0, 0}, {0, 0, 2}, {2, 0, 0}}, {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}},
                                    test::Translation({5, 0, 0}));
    const ECollisionObject* r = Record(o);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->CM_vFaceLocalNormal[0], (DV{0, 1, 0}));
    EXPECT_EQ(r->CM_vFaceLocalNormal[1], (DV{0, 0, 0}));
    EXPECT_EQ(r->CM_vFacesDimMin[1], (DV{0, 0, 0}));
    EXPECT_EQ(r->CM_vFacesDimMax[1], (DV{2, 2, 2}));
    EXPECT_EQ(r->m_vWorldMin, (DV{5, 0, 0}));
    EXPECT_EQ(r->m_vWorldCorners[6], (DV{7, 2, 2}));
}

TEST_F(ECollisionMgrTest, WorldFacesFollowTheTransformWhenAskedFor) {
    FakeCollider& o = AddMesh({{{0, 0, 0}, {0, 0, 2}, {2, 0, 0}}}, pmath::Identity());
    o.Place(pmath::MatrixFromYawPitchRoll(0, 0, kHalfTurn / 2) * test::Translation({10, 0, 0}));
    ECollisionObject* r = &g_CollisionMgr.m_Objects[o.indices.m_uCollisionIndex];
    EXPECT_EQ(r->m_bWorldFacesCurrent, 0);
    r->UpdateWorldFaces();
    const std::vector<Triangle> world = o.WorldTriangles();
    for (int k = 0; k < 3; ++k) {
        const DV& v = r->CM_vVerticesWorld[r->CM_dwFaces[k]];
        const DV& expected = k == 0 ? world[0].a : k == 1 ? world[0].b : world[0].c;
        EXPECT_NEAR(pmath::Length(v - expected), 0.0f, 1e-5f) << k;
    }
    // Rolled a quarter turn, the face stands upright.
    EXPECT_NEAR(std::fabs(r->CM_vFaceNormal[0].x), 1.0f, 1e-5f);
    EXPECT_NEAR(r->CM_vFacesAABB_Max[0].x - r->CM_vFacesAABB_Min[0].x, 0.0f, 1e-5f);
}

TEST_F(ECollisionMgrTest, TheLastRecordIsRefusedAndAFreedOneIsTakenAgainFromTheStart) {
    // Out of the segment tables (flags2 0x10000), whose limits are lower.
    const std::vector<Triangle> one = Strip(1);
    auto add = [&] { return std::ref(AddMesh(one, pmath::Identity(), {}, 0x5, 0x10000)); };
    for (uint32_t i = 1; i < ECollisionMgr::MAX_OBJECTS_IN_COLLISION_MGR; ++i) add();
    EXPECT_EQ(m_objects.back().indices.m_uCollisionIndex, ECollisionMgr::MAX_OBJECTS_IN_COLLISION_MGR - 1);
    const FakeCollider& refused = add();
    EXPECT_EQ(refused.indices.m_uCollisionIndex, 0u);
    const std::vector<std::string> lines = ConsoleLines();
    EXPECT_EQ(lines, (std::vector<std::string>{" ", "ERROR in CollisionMgr: MAX_OBJECTS_IN_COLLISION_MGR exceeded!", " "}));
    Remove(m_objects[9]);
    EXPECT_EQ(g_CollisionMgr.GetRecord(10), nullptr);
    EXPECT_EQ(m_objects[9].indices.m_uCollisionIndex, 10u);  // kept, though free
    const FakeCollider& again = add();
    EXPECT_EQ(again.indices.m_uCollisionIndex, 10u);
}

TEST_F(ECollisionMgrTest, TouchListsFollowObjectsMovingInAndOut) {
    FakeCollider& inside = AddMesh(test::Cube(1), test::Translation({0, 0, 0}));
    FakeCollider& beyond = AddMesh(test::Cube(1), test::Translation({100, 0, 0}));
    FakeCollider& figure = AddSkinMesh({0, 0, -200}, 1.0f);
    const DV min{-10, -10, -10}, max{10, 10, 10};
    ECollisionFinder* finder = g_CollisionMgr.AddBoxFinder(&min, &max);
    ASSERT_NE(finder, nullptr);
    EXPECT_EQ(Touching(finder), (std::set<EObjectSlot*>{inside.Handle()}));
    // Within the 65-unit margin an object joins by its own move; beyond it, it leaves.
    beyond.Place(test::Translation({70, 0, 0}));
    EXPECT_EQ(Touching(finder), (std::set<EObjectSlot*>{inside.Handle(), beyond.Handle()}));
    inside.Place(test::Translation({0, 80, 0}));
    EXPECT_EQ(Touching(finder), (std::set<EObjectSlot*>{beyond.Handle()}));
    // A skinned mesh joins and leaves as it walks.
    figure.Place(test::Translation({0, 0, -50}));
    EXPECT_EQ(Touching(finder).count(figure.Handle()), 1u);
    figure.Place(test::Translation({0, 0, -300}));
    EXPECT_EQ(Touching(finder).count(figure.Handle()), 0u);
    // A deleted object leaves every list.
    Remove(beyond);
    EXPECT_TRUE(Touching(finder).empty());
    EXPECT_EQ(beyond.indices.m_iFirstTouch, -1);
}

TEST_F(ECollisionMgrTest, AFinderKeepsItsListWithinItsMarginAndRebuildsItBeyond) {
    FakeCollider& near = AddMesh(test::Cube(1), test::Translation({0, 0, 0}));
    FakeCollider& far = AddMesh(test::Cube(1), test::Translation({150, 0, 0}));
    const DV min{-10, -10, -10}, max{10, 10, 10};
    ECollisionFinder* finder = g_CollisionMgr.AddBoxFinder(&min, &max);
    const DV movedMin{50, -10, -10}, movedMax{70, 10, 10};
    g_CollisionMgr.UpdateBoxFinder(finder, &movedMin, &movedMax);
    EXPECT_EQ(Touching(finder), (std::set<EObjectSlot*>{near.Handle()}));
    const DV farMin{90, -10, -10}, farMax{110, 10, 10};
    g_CollisionMgr.UpdateBoxFinder(finder, &farMin, &farMax);
    EXPECT_EQ(Touching(finder), (std::set<EObjectSlot*>{far.Handle()}));
    EXPECT_EQ(finder->m_vTouchMin, (DV{25, -75, -75}));
    // A new finder of exactly the zero box at the origin lies in its zero touch box: no list.
    const DV zero{};
    ECollisionFinder* idle = g_CollisionMgr.AddBoxFinder(&zero, &zero);
    EXPECT_TRUE(Touching(idle).empty());
}

TEST_F(ECollisionMgrTest, FreeingTheHighestFinderLowersTheCountPastFreeSlots) {
    const DV at{};
    ECollisionFinder* f[3];
    for (ECollisionFinder*& finder : f) finder = g_CollisionMgr.AddSphereFinder(&at, 1);
    EXPECT_EQ(g_CollisionMgr.m_iFinderCount, 3);
    g_CollisionMgr.RemoveFinder(f[1]);
    EXPECT_EQ(g_CollisionMgr.m_iFinderCount, 3);
    g_CollisionMgr.RemoveFinder(f[2]);
    EXPECT_EQ(g_CollisionMgr.m_iFinderCount, 1);
    EXPECT_EQ(g_CollisionMgr.m_pFirstFinder, f[0]);
    EXPECT_EQ(g_CollisionMgr.AddBoxFinder(&at, &at), &g_CollisionMgr.m_Finders[1]);
}

TEST_F(ECollisionMgrTest, FullTablesRefuseInsteadOfHandingOutASlotInUse) {
    for (int i = 0; i < 4; ++i) AddMesh(test::Cube(1), test::Translation({float(i), 0, 0}));
    const DV min{-5, -5, -5}, max{5, 5, 5};
    std::vector<ECollisionFinder*> finders;
    for (int i = 0; i < ECollisionMgr::kFinders; ++i) finders.push_back(g_CollisionMgr.AddBoxFinder(&min, &max));
    // 3750 finders of four objects fill the touch table; the later finders' lists stay empty.
    EXPECT_EQ(g_CollisionMgr.m_iMaxTouch, ECollisionMgr::kTouches);
    EXPECT_TRUE(Logged("CRITICAL ERROR in ECollisionMgr:: Touch Table Size Exceeded!"));
    EXPECT_EQ(Touching(finders[0]).size(), 4u);
    EXPECT_EQ(Touching(finders[ECollisionMgr::kTouches / 4 - 1]).size(), 4u);
    EXPECT_TRUE(Touching(finders.back()).empty());
    EXPECT_EQ(g_CollisionMgr.m_tTouchTable[0].m_pFinder, finders[0]);

    EXPECT_EQ(g_CollisionMgr.AddBoxFinder(&min, &max), nullptr);
    EXPECT_TRUE(Logged("CRITICAL ERROR in ECollisionMgr:: Finder Table Size Exceeded!"));
    EXPECT_EQ(g_CollisionMgr.m_Finders[0].m_uType, ECollisionFinder::BOX);
    EXPECT_EQ(g_CollisionMgr.m_iFinderCount, ECollisionMgr::kFinders);
}

TEST_F(ECollisionMgrTest, TheCameraFinderSeesWhatLiesInItsVolume) {
    // As the engine makes it: at the origin looking along +x, 1000 far, a quarter turn wide.
    const DV at{};
    const DV along{1, 0, 0};
    const EOrientation looking = EOrientation::EOrientationFromDirection(&along);
    FakeCollider& ahead = AddMesh(test::Cube(5), test::Translation({500, 0, 0}));
    FakeCollider& behind = AddMesh(test::Cube(5), test::Translation({-30, 0, 0}));
    FakeCollider& aside = AddMesh(test::Cube(5), test::Translation({100, 0, 600}));
    FakeCollider& beyond = AddMesh(test::Cube(5), test::Translation({1300, 0, 0}));
    ECollisionFinder* camera = g_CollisionMgr.AddProjectorFinder(&at, &looking, 1000, kHalfTurn / 2);
    ASSERT_NE(camera, nullptr);
    EXPECT_TRUE(ConsoleLines().empty());  // every face's normal points out of the volume
    EXPECT_TRUE(g_CollisionMgr.IsObjectInFinder(camera, ahead.Handle(), 0));
    EXPECT_FALSE(g_CollisionMgr.IsObjectInFinder(camera, behind.Handle(), 0));
    EXPECT_FALSE(g_CollisionMgr.IsObjectInFinder(camera, aside.Handle(), 0));
    EXPECT_FALSE(g_CollisionMgr.IsObjectInFinder(camera, beyond.Handle(), 0));
    EXPECT_TRUE(Touching(camera).count(behind.Handle()));  // on the list, but outside the volume
    // Turned towards it, the camera sees the object aside.
    const DV towards{100, 0, 600};
    const EOrientation turned = EOrientation::EOrientationFromDirection(&towards);
    g_CollisionMgr.UpdateProjectorFinder(camera, &at, &turned, 1000, kHalfTurn / 2);
    EXPECT_TRUE(g_CollisionMgr.IsObjectInFinder(camera, aside.Handle(), 0));
    EXPECT_FALSE(g_CollisionMgr.IsObjectInFinder(camera, ahead.Handle(), 0));
    for (int level : {1, 2, 3}) EXPECT_TRUE(g_CollisionMgr.IsObjectInFinder(camera, aside.Handle(), level)) << level;
}

TEST_F(ECollisionMgrTest, PreciseLevelsStopAtFaceBoxesFaceBoundsOrTheFacesThemselves) {
    // A face whose bounds reach into the sphere's box while the face stays out of the sphere.
    FakeCollider& corner = AddMesh({{{9, 9, -5}, {9, 9, 5}, {20, 20, 0}}}, pmath::Identity());
    FakeCollider& crossing = AddMesh({{{-20, 0, -20}, {-20, 0, 20}, {20, 0, 0}}}, pmath::Identity());
    const DV at{};
    ECollisionFinder* sphere = g_CollisionMgr.AddSphereFinder(&at, 10);
    const bool expectedCorner[] = {true, true, true, false};
    for (int level = 0; level < 4; ++level) {
        EXPECT_EQ(g_CollisionMgr.IsObjectInFinder(sphere, corner.Handle(), level), expectedCorner[level]) << level;
        EXPECT_TRUE(g_CollisionMgr.IsObjectInFinder(sphere, crossing.Handle(), level)) << level;
    }
    // Box finders gather; they do not answer this question.
    const DV min{-1, -1, -1}, max{1, 1, 1};
    EXPECT_FALSE(g_CollisionMgr.IsObjectInFinder(g_CollisionMgr.AddBoxFinder(&min, &max), crossing.Handle(), 0));
}

TEST_F(ECollisionMgrTest, BoxFindersDeliverTheWorldTrianglesAroundThem) {
    FakeCollider& ground = AddMesh(test::Hill(10, 10.0f), test::Translation({-50, 0, -50}));
    FakeCollider& hidden = AddMesh(test::Cube(2), test::Translation({0, 0, 0}), {}, /*flags=*/0x1);
    AddMesh(test::Cube(2), test::Translation({500, 0, 0}));
    const DV min{-12, -12, -12}, max{12, 12, 12};
    CollisionTriangle out[64];
    uint32_t count = 0;
    ASSERT_TRUE(g_CollisionMgr.QueryBoxObjects(&min, &max, out, &count, 64));
    // The hill's faces whose bounds meet the box: brute force over every face.
    uint32_t expected = 0;
    for (const Triangle& t : ground.WorldTriangles()) {
        const DV lo{std::min({t.a.x, t.b.x, t.c.x}), std::min({t.a.y, t.b.y, t.c.y}), std::min({t.a.z, t.b.z, t.c.z})};
        const DV hi{std::max({t.a.x, t.b.x, t.c.x}), std::max({t.a.y, t.b.y, t.c.y}), std::max({t.a.z, t.b.z, t.c.z})};
        expected += BoxesMeet(lo, hi, min, max);
    }
    ASSERT_EQ(count, expected);
    for (uint32_t i = 0; i < count; ++i) {
        EXPECT_EQ(out[i].m_hObject, ground.Handle());  // the object without the level bit is left out
        EXPECT_TRUE(BoxesMeet(out[i].m_vMin, out[i].m_vMax, min, max));
        EXPECT_NEAR(pmath::Length(out[i].m_vNormal), 1.0f, 1e-5f);
    }
    // Moved, the hill delivers its faces where they now are.
    ground.Place(test::Translation({-50, 100, -50}));
    EXPECT_FALSE(g_CollisionMgr.QueryBoxObjects(&min, &max, out, &count, 64));
    EXPECT_EQ(count, 0u);
    hidden.facts.flags = 0x5;
    EXPECT_TRUE(g_CollisionMgr.QueryBoxObjects(&min, &max, out, &count, 5));
    EXPECT_EQ(count, 5u);
    EXPECT_EQ(g_CollisionMgr.m_iFinderCount, 0);
}

}  // namespace

namespace {

// A box's world corners and bounds are those of its eight corners each through the matrix, to
// the last bit: a placement (scaled, turned and moved) as well as a projective matrix, whose w
// divides.
TEST(TransformBoxTest, CornersAreTheCornersThroughTheMatrixExactly) {
    pmath::Matrix projective = pmath::Identity();
    projective.m[0][3] = 0.25f;
    projective.m[3][3] = 2.0f;
    const struct {
        const char* name;
        pmath::Matrix m;
    } cases[] = {
        {"identity", pmath::Identity()},
        {"placement", test::Scaling({1.7f, 0.3f, 2.9f}) * pmath::MatrixFromYawPitchRoll(0.7f, -1.1f, 2.3f) *
                          test::Translation({-13.1f, 4.6f, 101.3f})},
        {"projective", projective},
    };
    const DV min{-0.93f, -0.5f, -1.7f}, max{0.31f, 1.5f, 2.21f};
    for (const auto& c : cases) {
        DV corners[8], boxMin, boxMax, expected[8];
        TransformBox(min, max, c.m, corners, &boxMin, &boxMax);
        GetBoxCorners(&min, &max, expected);
        DV expectedMin = pmath::TransformPoint(expected[0], c.m), expectedMax = expectedMin;
        for (int i = 0; i < 8; ++i) {
            expected[i] = pmath::TransformPoint(expected[i], c.m);
            EXPECT_EQ(corners[i], expected[i]) << c.name << " corner " << i;
            expectedMin = LowerCorner(expectedMin, expected[i]);
            expectedMax = UpperCorner(expectedMax, expected[i]);
        }
        EXPECT_EQ(boxMin, expectedMin) << c.name;
        EXPECT_EQ(boxMax, expectedMax) << c.name;
    }
}

// A record flattened by a zero scale can be hit nowhere; scaled back, it takes the new inverse.
TEST_F(ECollisionMgrTest, AFlattenedRecordHasNoInverseUntilItIsScaledBack) {
    FakeCollider& o = AddMesh(Strip(1), test::Translation({5, 0, 0}));
    o.Place(test::Scaling({1, 0, 1}) * test::Translation({5, 0, 0}));
    EXPECT_EQ(Record(o)->m_bInvertible, 0);
    o.Place(test::Scaling({2, 2, 2}) * test::Translation({5, 1, 0}));
    ASSERT_EQ(Record(o)->m_bInvertible, 1);
    const DV local = pmath::TransformPoint(DV{9, 3, 4}, Record(o)->m_InverseWorld);
    EXPECT_NEAR(pmath::Length(local - DV{2, 1, 2}), 0.0f, 1e-5f);
}

}  // namespace

namespace {

::testing::AssertionResult Differs(const char* what) { return ::testing::AssertionFailure() << what << " differs"; }

// Whether two records stand in the same place, to the bit: the matrices, the world box, its corners
// and its faces' normals, which a record takes whenever it is read.
::testing::AssertionResult SamePlacement(const ECollisionObject& a, const ECollisionObject& b) {
    if (std::memcmp(&a.m_World, &b.m_World, sizeof a.m_World) != 0) return Differs("world matrix");
    if (std::memcmp(&a.m_InverseWorld, &b.m_InverseWorld, sizeof a.m_InverseWorld) != 0) return Differs("inverse");
    if (a.m_bInvertible != b.m_bInvertible) return Differs("invertible");
    if (a.m_vWorldMin != b.m_vWorldMin || a.m_vWorldMax != b.m_vWorldMax) return Differs("world box");
    if (!std::equal(std::begin(a.m_vWorldCorners), std::end(a.m_vWorldCorners), b.m_vWorldCorners))
        return Differs("corners");
    if (!std::equal(std::begin(a.m_vWorldBoxNormals), std::end(a.m_vWorldBoxNormals), b.m_vWorldBoxNormals))
        return Differs("box normals");
    return ::testing::AssertionSuccess();
}

// The same for the world faces and the boxes' bounds, which a record works out when asked for them.
::testing::AssertionResult SameWorldFaces(const ECollisionObject& a, const ECollisionObject& b) {
    if (a.CM_vVerticesWorld != b.CM_vVerticesWorld) return Differs("world vertices");
    if (a.CM_vFacesAABB_Min != b.CM_vFacesAABB_Min || a.CM_vFacesAABB_Max != b.CM_vFacesAABB_Max)
        return Differs("face bounds");
    if (a.CM_vFaceNormal != b.CM_vFaceNormal) return Differs("face normals");
    if (a.pBoxes.size() != b.pBoxes.size()) return Differs("box count");
    for (size_t i = 0; i < a.pBoxes.size(); ++i)
        if (a.pBoxes[i].m_vWorldMin != b.pBoxes[i].m_vWorldMin || a.pBoxes[i].m_vWorldMax != b.pBoxes[i].m_vWorldMax)
            return Differs("box bounds");
    return ::testing::AssertionSuccess();
}

// The nearest face under the point of the object as it stands, found face by face.
DV GroundUnder(const FakeCollider& o, const DV& at) {
    const DV start = at + DV{0, 50, 0}, end = at - DV{0, 50, 0};
    DV ground{0, -1e9f, 0};
    for (const Triangle& t : o.WorldTriangles()) {
        DV p;
        float s = 0;
        if (SegmentTriangleHit(&start, &end, &t.a, &t.b, &t.c, &p, &s) && p.y > ground.y) ground = p;
    }
    return ground;
}

// A record moved twice after it was last read is read where its owner stands last, whichever way
// it is read: a segment query hits it there, a box finder gathers its faces there, a sphere finder
// meets its faces there, and a record handed out holds, to the bit, what a record given the last
// transform at once holds.
TEST_F(ECollisionMgrTest, EveryReaderFindsARecordWhereItsOwnerLastMoved) {
    // Far apart, so that what stood at an earlier place is nowhere near the last.
    const pmath::Matrix first = test::Translation({-500, 0, -500});
    const pmath::Matrix between = test::Translation({-300, 7, 200});
    const pmath::Matrix last =
        test::Scaling({1.5f, 0.5f, 2.0f}) * pmath::MatrixFromYawPitchRoll(0.4f, 0.2f, -0.3f) * test::Translation({40, 3, -25});
    const DV middle = pmath::TransformPoint(DV{50, 0, 50}, last);
    const std::vector<test::SubsetRun> subsets = {{120, 1, 0}, {80, 2, 0}};
    using Reader = std::function<void(FakeCollider&, const ECollisionObject& expected)>;
    const struct {
        const char* name;
        Reader read;
    } readers[] = {
        {"segment query",
         [&](FakeCollider& o, const ECollisionObject&) {
             const DV start = middle + DV{0, 50, 0}, end = middle - DV{0, 50, 0};
             SegmentQuery query;
             query.m_pStart = &start;
             query.m_pEnd = &end;
             SegmentHit hit;
             ASSERT_TRUE(g_IntersectSegment.Intersect(&query, &hit));
             EXPECT_EQ(hit.m_pObject, o.Handle());
             EXPECT_TRUE(test::Near(hit.m_vPoint, GroundUnder(o, middle), 1e-3f));
         }},
        {"box finder",
         [&](FakeCollider& o, const ECollisionObject&) {
             const DV min = middle - DV{3, 30, 3}, max = middle + DV{3, 30, 3};
             CollisionTriangle out[64];
             uint32_t count = 0;
             ASSERT_TRUE(g_CollisionMgr.QueryBoxObjects(&min, &max, out, &count, 64));
             const std::vector<Triangle> world = o.WorldTriangles();
             for (uint32_t i = 0; i < count; ++i) {
                 const bool known = std::any_of(world.begin(), world.end(), [&](const Triangle& t) {
                     return test::Near(t.a, out[i].m_vCorners[0], 1e-4f) && test::Near(t.b, out[i].m_vCorners[1], 1e-4f);
                 });
                 EXPECT_TRUE(known) << "triangle " << i;
             }
         }},
        {"sphere finder",
         [&](FakeCollider& o, const ECollisionObject&) {
             const DV at = GroundUnder(o, middle);
             ECollisionFinder* sphere = g_CollisionMgr.AddSphereFinder(&at, 1.0f);
             for (int level : {1, 2, 3}) EXPECT_TRUE(g_CollisionMgr.IsObjectInFinder(sphere, o.Handle(), level)) << level;
         }},
        {"record by object",
         [](FakeCollider& o, const ECollisionObject& expected) {
             EXPECT_TRUE(SamePlacement(*g_CollisionMgr.GetObjectRecord(o.Handle()), expected));
         }},
        {"record by index",
         [](FakeCollider& o, const ECollisionObject& expected) {
             EXPECT_TRUE(SamePlacement(*g_CollisionMgr.GetRecord(o.indices.m_uCollisionIndex), expected));
         }},
        {"faces of the table's record",
         [](FakeCollider& o, const ECollisionObject& expected) {
             ECollisionObject& record = g_CollisionMgr.m_Objects[o.indices.m_uCollisionIndex];
             record.UpdateWorldFaces();
             EXPECT_TRUE(SameWorldFaces(record, expected));
         }},
    };
    for (const auto& reader : readers) {
        SCOPED_TRACE(reader.name);
        FakeCollider& o = AddMesh(test::Hill(10, 10.0f), first, subsets);
        g_CollisionMgr.GetObjectRecord(o.Handle())->UpdateWorldFaces();
        o.Place(between);
        o.Place(last);

        static CollisionGeometry geometry;
        ASSERT_TRUE(g_CollisionHooks.objectGeometry(o.Handle(), &geometry));
        ECollisionObject expected;
        ASSERT_TRUE(expected.Build(o.Handle(), geometry));
        expected.SetTransform(last, &o.facts.inverseWorld);
        expected.UpdateWorldFaces();
        reader.read(o, expected);
        ECollisionObject& record = g_CollisionMgr.m_Objects[o.indices.m_uCollisionIndex];
        record.UpdateWorldFaces();
        EXPECT_TRUE(SamePlacement(record, expected));
        EXPECT_TRUE(SameWorldFaces(record, expected));
        expected.Release();
        Remove(o);
    }
}

}  // namespace
