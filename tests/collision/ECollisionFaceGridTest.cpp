// A collision record's faces indexed by where they lie: a record that finds a short segment's faces
// through its grid hits what a walk over all its boxes and faces hits, to the bit.
#include "collision/ECollisionFaceGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "CollisionTest.h"
#include "collision/ECollisionObject.h"
#include "core/IntersectionTests.h"

namespace {

using test::FakeCollider;
using test::Triangle;

// The walk over every box in order and every face of a box in order, a later face taking the hit
// only when strictly nearer: what a record answers, grid or not.
bool Walk(const ECollisionObject& r, const DV& a, const DV& b, LocalFaceHit* hit) {
    const DV min = LowerCorner(a, b), max = UpperCorner(a, b);
    bool found = false;
    for (const ECollisionBox& box : r.pBoxes) {
        if (!BoxesMeet(box.m_vLocalMin, box.m_vLocalMax, min, max) ||
            !SegmentAABBIntersect(&a, &b, &box.m_vLocalMin, &box.m_vLocalMax))
            continue;
        for (uint32_t f = box.m_uFirstFace; f < box.m_uFirstFace + box.m_uFaces; ++f) {
            if (!BoxesMeet(r.CM_vFacesDimMin[f], r.CM_vFacesDimMax[f], min, max)) continue;
            const uint16_t* face = &r.CM_dwFaces[f * 3];
            DV point;
            float t = 0;
            if (!SegmentTriangleHit(&a, &b, &r.CM_vVerticesLocal[face[0]], &r.CM_vVerticesLocal[face[1]],
                                    &r.CM_vVerticesLocal[face[2]], &point, &t) ||
                (found && !(t < hit->t)))
                continue;
            found = true;
            *hit = {f, t, point, r.CM_vFaceLocalNormal[f], &box};
        }
    }
    return found;
}

// The two answers agree: both miss, or both hit the same face of the same box at the same point.
::testing::AssertionResult SameAnswer(const ECollisionObject& r, const DV& a, const DV& b) {
    LocalFaceHit gridded, walked;
    const bool hit = r.IntersectLocal(a, b, &gridded);
    if (hit != Walk(r, a, b, &walked)) return ::testing::AssertionFailure() << (hit ? "only the grid hits" : "only the walk hits");
    if (!hit) return ::testing::AssertionSuccess();
    if (gridded.face != walked.face || gridded.box != walked.box)
        return ::testing::AssertionFailure() << "face " << gridded.face << " of box " << gridded.box - r.pBoxes.data()
                                             << " against face " << walked.face << " of box "
                                             << walked.box - r.pBoxes.data();
    if (gridded.t != walked.t || gridded.point != walked.point || gridded.normal != walked.normal)
        return ::testing::AssertionFailure() << "the same face, another crossing";
    return ::testing::AssertionSuccess();
}

// A wall standing in the plane x = 0, its faces along z and y: the grid has a single column.
std::vector<Triangle> Wall(int cells, float size) {
    std::vector<Triangle> out;
    for (int i = 0; i < cells; ++i)
        for (int k = 0; k < 4; ++k) {
            const float z = i * size, y = k * size;
            out.push_back({{0, y, z}, {0, y + size, z}, {0, y + size, z + size}});
            out.push_back({{0, y, z}, {0, y + size, z + size}, {0, y, z + size}});
        }
    return out;
}

class ECollisionFaceGridTest : public test::CollisionTest {};

// Segments down through a hill (on its faces' edges and corners too), slanted, lying along it,
// across the whole of it, beside it and not numbers at all, through records whose subsets run in
// order, out of order, over each other and past faces no subset holds, and through a wall.
TEST_F(ECollisionFaceGridTest, ARecordHitsWhatItsWalkOverEveryBoxHits) {
    const std::vector<Triangle> hill = test::Hill(40, 2.5f);  // 3,200 faces over 100 x 100
    const struct {
        const char* name;
        std::vector<Triangle> triangles;
        std::vector<CollisionSubset> subsets;
    } records[] = {
        {"in order", hill, {{0, 0, 1600, 1, 0}, {1, 1600, 1600, 2, 0}}},
        {"out of order, over each other, with faces in none",
         hill,
         {{0, 2000, 1200, 1, 0}, {1, 0, 900, 2, 0}, {2, 700, 700, 3, 0}, {3, 2100, 50, 4, 0}}},
        {"a wall", Wall(100, 1.0f), {{0, 0, 800, 1, 0}}},
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::mt19937 random(11);
    auto uniform = [&random](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    // On a quarter of the hill's spacing, so that many segments run along faces' edges and corners.
    auto onLines = [&](float lo, float hi) { return std::round(uniform(lo, hi) * 1.6f) / 1.6f; };
    for (const auto& record : records) {
        SCOPED_TRACE(record.name);
        FakeCollider& o = AddMesh(record.triangles, pmath::Identity());
        o.subsets = record.subsets;
        static CollisionGeometry geometry;
        ASSERT_TRUE(g_CollisionHooks.objectGeometry(o.Handle(), &geometry));
        ECollisionObject r;
        ASSERT_TRUE(r.Build(o.Handle(), geometry));
        uint32_t slots[ECollisionFaceGrid::kMaxGathered];
        int count = 0;
        ASSERT_TRUE(r.m_FaceGrid.Gather(DV{50, -9, 50}, DV{50, 9, 50}, slots, &count));

        for (int i = 0; i < 3000; ++i) {
            const DV at{uniform(-5, 105), 0, uniform(-5, 105)};
            const DV lined{onLines(0, 100), 0, onLines(0, 100)};
            const DV from{uniform(-5, 105), uniform(-5, 5), uniform(-5, 105)};
            const struct {
                const char* kind;
                DV a, b;
            } segments[] = {
                {"down", at + DV{0, 4, 0}, at - DV{0, 4, 0}},
                {"down on the lines", lined + DV{0, 4, 0}, lined - DV{0, 4, 0}},
                {"slanted", from + DV{0, 4, 0}, from + DV{uniform(-3, 3), -4, uniform(-3, 3)}},
                {"along", DV{from.x, 0, from.z}, DV{from.x + uniform(-30, 30), 0, from.z}},
                {"across", from, DV{uniform(-5, 105), uniform(-5, 5), uniform(-5, 105)}},
            };
            for (const auto& s : segments) ASSERT_TRUE(SameAnswer(r, s.a, s.b)) << s.kind << " " << i;
        }
        for (const DV& odd : {DV{nan, 4, 50}, DV{50, 4, nan}, DV{-200, 4, -200}, DV{300, 4, 50}})
            EXPECT_TRUE(SameAnswer(r, odd, odd - DV{0, 8, 0}));
        r.Release();
        Remove(o);
    }
}

}  // namespace
