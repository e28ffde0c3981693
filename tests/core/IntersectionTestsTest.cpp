/*
 * Drives the segment, box and triangle queries of the intersection header through small hand-built
 * scenes and checks each answer against geometry worked out by hand. Most tests are tables whose
 * rows carry a name that is streamed into every failing expectation, so one loop covers many
 * placements. Boxes given as eight corners are built by GetBoxCorners, whose corner order one test
 * pins down, and TurnedCube turns such a cube by 45 degrees about y to give boxes whose faces do
 * not line up with the axes. Variants of one query (float and double, with or without a normal
 * worked out beforehand) run on the same input and must give the same result.
 */
#include "core/IntersectionTests.h"

#include <gtest/gtest.h>

#include <array>
#include <numbers>

#include "support/MathSupport.h"

using test::Near;

namespace {

using Box = std::array<DV, 8>;

// Returns the corners by value in a std::array, so tables can hold boxes directly and pass data()
// to the corner-based queries.
Box Corners(const DV& min, const DV& max) {
    Box box;
    GetBoxCorners(&min, &max, box.data());
    return box;
}

// A cube of side `side` centred on `centre`, turned by 45 degrees about y.
Box TurnedCube(const DV& centre, float side) {
    // The cube is built about the origin and the centre is added only after the turn, so it turns
    // about its own centre. With side 2, the corners (±1, y, ±1) land sqrt(2) from the y axis, on
    // the x and z axes.
    const DV half{side / 2, side / 2, side / 2};
    Box box = Corners(-1.0f * half, half);
    const pmath::Matrix turn = pmath::MatrixFromAxisAngle({0, 1, 0}, std::numbers::pi_v<float> / 4);
    for (DV& corner : box) corner = pmath::TransformDirection(corner, turn) + centre;
    return box;
}

// One row of a segment table: the segment from p0 to p1, whether it should count as a hit, and a
// name that identifies the row in failure output.
struct SegmentCase {
    const char* name;
    DV p0, p1;
    bool hit;
};

// The triangle (0,0,0), (1,0,0), (0,0,1) in the plane y = 0.
const DV kA{0, 0, 0}, kB{1, 0, 0}, kC{0, 0, 1};

}  // namespace

// Crossings through an edge or a corner count as hits, while a segment that only reaches the plane
// or lies in it does not. Each row goes to all six segment-triangle entry points, and they must
// agree.
TEST(IntersectionTestsTest, SegmentCrossesTriangleInsideOrOnItsBorder) {
    const SegmentCase cases[] = {
        {"through the inside", {0.25f, 1, 0.25f}, {0.25f, -1, 0.25f}, true},
        {"from the other side", {0.25f, -1, 0.25f}, {0.25f, 3, 0.25f}, true},
        {"through an edge", {0.5f, 1, 0}, {0.5f, -1, 0}, true},
        {"through the long edge", {0.5f, 1, 0.5f}, {0.5f, -1, 0.5f}, true},
        {"through a corner", {1, 1, 0}, {1, -1, 0}, true},
        {"beside the triangle", {0.6f, 1, 0.6f}, {0.6f, -1, 0.6f}, false},
        {"in the plane", {-1, 0, 0.2f}, {2, 0, 0.2f}, false},
        {"ending in the plane", {0.25f, 1, 0.25f}, {0.25f, 0, 0.25f}, false},
        {"short of the plane", {0.25f, 1, 0.25f}, {0.25f, 0.5f, 0.25f}, false},
        {"nearly parallel (|n.d| below 0.0001)", {0.2f, 0.00004f, 0.2f}, {0.3f, -0.00004f, 0.2f}, false},
    };
    // This is the triangle's own cross normal: (kB - kA) x (kC - kA) = (1,0,0) x (0,0,1) =
    // (0,-1,0). The N variants therefore see the same normal the plain ones work out.
    const DV n{0, -1, 0};
    for (const auto& c : cases) {
        EXPECT_EQ(SegmentTriangleIntersect(&c.p0, &c.p1, &kA, &kB, &kC), c.hit) << c.name;
        EXPECT_EQ(SegmentTriangleIntersectN(&c.p0, &c.p1, &kA, &kB, &kC, &n), c.hit) << c.name;
        DV q, qn;
        float t = -1, tn = -1;
        // ASSERT rather than EXPECT, because on a disagreement q and t may be unset and the checks
        // that follow would read them.
        ASSERT_EQ(SegmentTriangleHit(&c.p0, &c.p1, &kA, &kB, &kC, &q, &t), c.hit) << c.name;
        // With its normal worked out beforehand: the same answer to the bit.
        ASSERT_EQ(SegmentTriangleHitN(&c.p0, &c.p1, &kA, &kB, &kC, TriangleCrossNormal(kA, kB, kC), &qn, &tn), c.hit)
            << c.name;
        // On a miss the outputs carry nothing to check.
        if (!c.hit) continue;
        // Exact equality on purpose: giving the normal beforehand must not change a single bit of
        // t or the point.
        EXPECT_EQ(tn, t) << c.name;
        EXPECT_EQ(qn, q) << c.name;
        // The point must be where t puts it on the segment. Through the inside, y goes from 1 to
        // -1, so t = 0.5 and y = 0.
        EXPECT_TRUE(Near(q, c.p0 + (c.p1 - c.p0) * t)) << c.name;
        EXPECT_NEAR(q.y, 0.0f, 1e-6f) << c.name;
        DV q2, q3;
        EXPECT_TRUE(SegmentTrianglePoint(&c.p0, &c.p1, &kA, &kB, &kC, &q2)) << c.name;
        EXPECT_TRUE(SegmentTrianglePointN(&c.p0, &c.p1, &kA, &kB, &kC, &n, &q3)) << c.name;
        EXPECT_TRUE(Near(q2, q, 0)) << c.name;
        EXPECT_TRUE(Near(q3, q, 0)) << c.name;
    }
}

// From y = 3 down to y = -1, the plane y = 0 lies 3 of the 4 units along, so t = 3 / 4 = 0.75 and
// the point is (0.25, 0, 0.25).
TEST(IntersectionTestsTest, SegmentTriangleHitReportsParameterAndPoint) {
    const DV p0{0.25f, 3, 0.25f}, p1{0.25f, -1, 0.25f};
    DV q;
    float t = -1;
    ASSERT_TRUE(SegmentTriangleHit(&p0, &p1, &kA, &kB, &kC, &q, &t));
    EXPECT_FLOAT_EQ(t, 0.75f);
    EXPECT_TRUE(Near(q, {0.25f, 0, 0.25f}));
}

// The flat segment has direction (0.1, -0.00008, 0), which against the normal (0,-1,0) gives
// 0.00008. That is below the 0.0001 at which the float rows treat a segment as parallel, yet the
// double test still reports the crossing.
TEST(IntersectionTestsTest, DoublePrecisionTestHasItsOwnParallelBound) {
    const DV64 a{0, 0, 0}, b{1, 0, 0}, c{0, 0, 1};
    DV64 q;
    double t = -1;
    const DV64 p0{0.25, 3, 0.25}, p1{0.25, -1, 0.25};
    ASSERT_TRUE(SegmentTriangleHitD(&p0, &p1, &a, &b, &c, &q, &t));
    EXPECT_DOUBLE_EQ(t, 0.75);
    EXPECT_DOUBLE_EQ(q.x, 0.25);
    EXPECT_DOUBLE_EQ(q.y, 0.0);

    // Too flat for the float test, crossing enough for the double one.
    const DV64 flat0{0.2, 0.00004, 0.2}, flat1{0.3, -0.00004, 0.2};
    EXPECT_TRUE(SegmentTriangleHitD(&flat0, &flat1, &a, &b, &c, &q, &t));
    const DV64 beside0{0.6, 1, 0.6}, beside1{0.6, -1, 0.6};
    EXPECT_FALSE(SegmentTriangleHitD(&beside0, &beside1, &a, &b, &c, &q, &t));
    const DV64 tiny{0.001, 0, 0};
    // The sliver (0,0,0), (0.001,0,0), (0,0,1) does not cover (0.25, 0, 0.25), where the segment
    // crosses, so this is a miss.
    EXPECT_FALSE(SegmentTriangleHitD(&p0, &p1, &a, &tiny, &c, &q, &t));
}

// The cross normals are (0.2,0,0) x (0,0,0.2) = (0,-0.04,0) and (0.1,0,0) x (0,0,0.05) =
// (0,-0.005,0). The test that works the normal out itself takes only the larger one as a triangle,
// while a given unit normal lets both be hit. The segment crosses at (0.01, 0, 0.01), inside both
// triangles.
TEST(IntersectionTestsTest, TinyTrianglesAreHitOnlyWithAGivenNormal) {
    struct Case {
        DV b, c;
        bool hit;
    };
    const Case cases[] = {
        {{0.2f, 0, 0}, {0, 0, 0.2f}, true},    // normal component 0.04
        {{0.1f, 0, 0}, {0, 0, 0.05f}, false},  // 0.005: degenerate
    };
    // This normal points up, against the direction of the cross normal (0,-1,0), and the hit is
    // still expected.
    const DV p0{0.01f, 1, 0.01f}, p1{0.01f, -1, 0.01f}, n{0, 1, 0};
    for (const auto& c : cases) {
        EXPECT_EQ(SegmentTriangleIntersect(&p0, &p1, &kA, &c.b, &c.c), c.hit);
        EXPECT_TRUE(SegmentTriangleIntersectN(&p0, &p1, &kA, &c.b, &c.c, &n));
        // The cross normal worked out beforehand keeps the size test.
        DV q;
        float t = 0;
        EXPECT_EQ(SegmentTriangleHitN(&p0, &p1, &kA, &c.b, &c.c, TriangleCrossNormal(kA, c.b, c.c), &q, &t), c.hit);
    }
}

TEST(IntersectionTestsTest, TrianglesWithoutAreaAreNeverHitEvenWithAGivenNormal) {
    // Coincident or collinear corners leave the in-triangle test no area: it must not report a hit
    // anywhere on the plane.
    const DV n{0, 1, 0};
    // Two coincident corners, all three corners at one point, and three corners on the z axis.
    const DV corners[][3] = {
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 1}},
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}},
    };
    // The first segment crosses the plane at (0, 0, 0.5), on the very line the corners lie on; the
    // second crosses far from them at (5, 0, 5). Neither may count.
    const DV segments[][2] = {{{0, 1, 0.5f}, {0, -1, 0.5f}}, {{5, 1, 5}, {5, -1, 5}}};
    for (const auto& tri : corners)
        for (const auto& seg : segments) {
            DV q;
            EXPECT_FALSE(SegmentTriangleIntersectN(&seg[0], &seg[1], &tri[0], &tri[1], &tri[2], &n));
            EXPECT_FALSE(SegmentTrianglePointN(&seg[0], &seg[1], &tri[0], &tri[1], &tri[2], &n, &q));
        }
}

// Lying on a face and touching a corner both count as hits. The touching segment runs along x + y
// = 4, which passes the box's edge at (2, 2, 1); the one past the corner runs along x + y = 5 and
// misses.
TEST(IntersectionTestsTest, SegmentAgainstAxisAlignedBox) {
    const DV min{0, 0, 0}, max{2, 2, 2};
    const SegmentCase cases[] = {
        {"wholly inside", {0.5f, 0.5f, 0.5f}, {1.5f, 1.5f, 1.5f}, true},
        {"lying on a face", {0.5f, 0, 0.5f}, {1.5f, 0, 1.5f}, true},
        {"one end inside", {1, 1, 1}, {5, 1, 1}, true},
        {"through two faces", {-1, 1, 1}, {3, 1, 1}, true},
        {"through an edge", {-1, -1, 1}, {1, 1, 1}, true},
        {"parallel beside the box", {-1, 3, 1}, {3, 3, 1}, false},
        {"short of the box", {-3, 1, 1}, {-1, 1, 1}, false},
        {"past a corner", {5, 0, 1}, {0, 5, 1}, false},
        {"touching a corner", {4, 0, 1}, {0, 4, 1}, true},
    };
    for (const auto& c : cases) EXPECT_EQ(SegmentAABBIntersect(&c.p0, &c.p1, &min, &max), c.hit) << c.name;
}

// A start inside the box still gives the face where the segment leaves, here z = 2. A segment
// wholly inside crosses no face and returns false.
TEST(IntersectionTestsTest, SegmentAABBHitGivesTheFaceCrossingNearestTheStart) {
    const DV min{0, 0, 0}, max{2, 2, 2};
    struct Case {
        const char* name;
        DV p0, p1;
        bool hit;
        DV point;
    };
    const Case cases[] = {
        {"entering", {-1, 1, 1}, {3, 1, 1}, true, {0, 1, 1}},
        {"entering from the other side", {3, 1, 1}, {-1, 1, 1}, true, {2, 1, 1}},
        {"leaving", {1, 1, 1}, {1, 1, 5}, true, {1, 1, 2}},
        {"wholly inside", {0.5f, 0.5f, 0.5f}, {1.5f, 1.5f, 1.5f}, false, {7, 7, 7}},
        {"missing", {-1, 3, 1}, {3, 3, 1}, false, {7, 7, 7}},
    };
    for (const auto& c : cases) {
        // Seeded with the value the rows without a hit expect, so those rows also check that the
        // output is left alone.
        DV point{7, 7, 7};
        EXPECT_EQ(SegmentAABBHit(&c.p0, &c.p1, &min, &max, &point), c.hit) << c.name;
        EXPECT_TRUE(Near(point, c.point)) << c.name;
    }
}

// Each half goes round x then y at one z: (min x, min y), (max x, min y), (max x, max y), (min x,
// max y), first at minimum z, then at maximum z.
TEST(IntersectionTestsTest, BoxCornersGoRoundMinimumZThenMaximumZ) {
    const Box box = Corners({1, 2, 3}, {4, 5, 6});
    const Box expected = {DV{1, 2, 3}, DV{4, 2, 3}, DV{4, 5, 3}, DV{1, 5, 3},
                          DV{1, 2, 6}, DV{4, 2, 6}, DV{4, 5, 6}, DV{1, 5, 6}};
    EXPECT_EQ(box, expected);
}

// Each row goes to both forms, one given the box by its bounds and one also given its eight
// corners built beforehand, and both must give the same answer.
TEST(IntersectionTestsTest, TriangleBoxOverlap) {
    const DV min{0, 0, 0}, max{1, 1, 1};
    const Box corners = Corners(min, max);
    struct Case {
        const char* name;
        DV a, b, c;
        bool overlap;
    };
    const Case cases[] = {
        // Corners and edges far outside; only the box's edges meet the triangle.
        {"large triangle through a small box", {-10, 0.5f, -10}, {10, 0.5f, -10}, {0, 0.5f, 20}, true},
        {"corner inside", {0.5f, 0.5f, 0.5f}, {5, 5, 5}, {5, 0, 5}, true},
        {"edge through the box", {-1, 0.5f, 0.5f}, {2, 0.5f, 0.5f}, {0.5f, 5, 5}, true},
        {"apart", {2, 2, 2}, {3, 2, 2}, {2, 3, 2}, false},
        {"plane misses the box", {-10, 1.5f, -10}, {10, 1.5f, -10}, {0, 1.5f, 20}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TriangleBoxOverlap(&c.a, &c.b, &c.c, &min, &max), c.overlap) << c.name;
        EXPECT_EQ(TriangleBoxOverlapCorners(&c.a, &c.b, &c.c, &min, &max, corners.data()), c.overlap) << c.name;
    }
}

TEST(IntersectionTestsTest, TriangleBoxEdgeHitsAppendsContactPoints) {
    const DV min{0, 0, 0}, max{1, 1, 1};
    const Box corners = Corners(min, max);
    // Eight more than kMaxTriangleBoxEdgeHits, so points appended after a starting count of 2
    // still fit.
    DV points[8 + kMaxTriangleBoxEdgeHits];
    const DV marker{9, 9, 9};
    // The marker shows which entries a call left untouched.
    for (DV& p : points) p = marker;

    // A triangle inside the box: its three corners and nothing else, after the given count.
    const DV a{0.2f, 0.5f, 0.2f}, b{0.8f, 0.5f, 0.2f}, c{0.2f, 0.5f, 0.8f};
    // count is both read and written: new points go from points[count] on, and count grows by how
    // many were added, here 2 + 3 = 5, with points[1] still the marker.
    int count = 2;
    EXPECT_TRUE(TriangleBoxEdgeHits(&a, &b, &c, &min, &max, corners.data(), &count, points));
    ASSERT_EQ(count, 5);
    EXPECT_TRUE(Near(points[1], marker, 0));
    EXPECT_TRUE(Near(points[2], a, 0));
    EXPECT_TRUE(Near(points[3], b, 0));
    EXPECT_TRUE(Near(points[4], c, 0));

    // Apart: nothing appended, the count unchanged.
    const DV far0{5, 5, 5}, far1{6, 5, 5}, far2{5, 6, 5};
    EXPECT_FALSE(TriangleBoxEdgeHits(&far0, &far1, &far2, &min, &max, corners.data(), &count, points));
    EXPECT_EQ(count, 5);

    // A large triangle through the box at y = 0.5 meets the four box edges along y, in edge order.
    const DV big0{-10, 0.5f, -10}, big1{10, 0.5f, -10}, big2{0, 0.5f, 20};
    count = 0;
    EXPECT_TRUE(TriangleBoxEdgeHits(&big0, &big1, &big2, &min, &max, corners.data(), &count, points));
    ASSERT_EQ(count, 4);
    // The large triangle meets the four box edges along y at (x, 0.5, z) for x and z each 0 or 1,
    // listed in the order the call appends them.
    const DV expected[] = {{1, 0.5f, 0}, {0, 0.5f, 0}, {1, 0.5f, 1}, {0, 0.5f, 1}};
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(Near(points[i], expected[i])) << i;

    // A triangle edge crossing the box through the faces x = 0 and x = 1.
    const DV e0{-1, 0.5f, 0.5f}, e1{2, 0.5f, 0.5f}, e2{0.5f, 5, 5};
    count = 0;
    EXPECT_TRUE(TriangleBoxEdgeHits(&e0, &e1, &e2, &min, &max, corners.data(), &count, points));
    // Other contacts may come first, so only the last two points are checked.
    ASSERT_GE(count, 2);
    EXPECT_TRUE(Near(points[count - 2], {0, 0.5f, 0.5f}));
    EXPECT_TRUE(Near(points[count - 1], {1, 0.5f, 0.5f}));
}

TEST(IntersectionTestsTest, SegmentAgainstBoxOfEightCorners) {
    const Box cube = Corners({0, 0, 0}, {1, 1, 1});
    const Box turned = TurnedCube({0, 0, 0}, 2);  // reaches sqrt(2) along x and z
    // The tiny cube rows expect an end inside to count as a hit, but a segment passing through its
    // faces not to.
    const Box tiny = Corners({0, 0, 0}, {0.09f, 0.09f, 0.09f});
    struct Case {
        const char* name;
        const Box* box;
        DV p0, p1;
        bool hit;
    };
    const Case cases[] = {
        {"both ends beyond one face", &cube, {2, 0.5f, 0}, {2, 0.5f, 1}, false},
        {"one end inside", &cube, {0.5f, 0.5f, 0.5f}, {5, 0.5f, 0.5f}, true},
        {"end on a face", &cube, {1, 0.5f, 0.5f}, {5, 0.5f, 0.5f}, true},
        {"through", &cube, {-1, 0.5f, 0.5f}, {2, 0.5f, 0.5f}, true},
        {"past an edge", &cube, {3.5f, 0.5f, -1}, {-1, 0.5f, 3.5f}, false},
        {"turned: through the corner region", &turned, {1.3f, 0, -1}, {1.3f, 0, 1}, true},
        {"turned: beyond its corner", &turned, {1.5f, 0, -1}, {1.5f, 0, 1}, false},
        {"turned: in the unturned box's corner", &turned, {0.9f, 0, 0.8f}, {0.8f, 0, 0.9f}, false},
        {"tiny cube: end inside", &tiny, {0.05f, 0.05f, 0.05f}, {1, 0.05f, 0.05f}, true},
        {"tiny cube: through (faces too small)", &tiny, {-1, 0.05f, 0.05f}, {1, 0.05f, 0.05f}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(SegmentBoxIntersect(&c.p0, &c.p1, c.box->data()), c.hit) << c.name;
}

// The turned cube centred at x = 11 reaches 11 - 1.414 = 9.586, inside the large box's x <= 10,
// while centred at 11.5 it reaches only 10.086 and stays out. Sharing a face counts as overlap,
// and the pair lying one inside the other overlaps whichever is passed first.
TEST(IntersectionTestsTest, BoxesOverlap) {
    const Box large = Corners({0, 0, 0}, {10, 10, 10});
    const Box inside = Corners({4, 4, 4}, {5, 5, 5});
    const Box touching = Corners({10, 2, 2}, {12, 4, 4});
    const Box apart = Corners({11, 0, 0}, {12, 1, 1});
    const Box turned = TurnedCube({11, 5, 5}, 2);  // reaches x = 11 - sqrt(2) < 10
    const Box turnedApart = TurnedCube({11.5f, 5, 5}, 2);
    struct Case {
        const char* name;
        const Box* a;
        const Box* b;
        bool overlap;
    };
    const Case cases[] = {
        {"small inside large", &large, &inside, true},
        {"large around small", &inside, &large, true},
        {"touching along a face", &large, &touching, true},
        {"apart", &large, &apart, false},
        {"turned box poking in", &large, &turned, true},
        {"turned box apart", &large, &turnedApart, false},
    };
    for (const auto& c : cases) EXPECT_EQ(BoxesOverlap(c.a->data(), c.b->data()), c.overlap) << c.name;
}
