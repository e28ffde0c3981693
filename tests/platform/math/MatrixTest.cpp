/*
 * Tests the matrix helpers under their conventions: row vectors multiplied on the left,
 * left-handed quarter turns, and a product whose left factor acts first. Each check puts known
 * points through a matrix with TransformPoint or TransformDirection and compares them with the
 * expected results within Near's tolerance. It covers axis-angle and yaw-pitch-roll rotations and
 * their order, LookAtLH view matrices, orthographic and perspective projections that map depth
 * from near to far onto 0..1, and Inverse on regular and singular matrices. The last test needs
 * box-corner transforms to match per-point transforms exactly, not just nearly.
 */
#include "platform/math/Matrix.h"

#include <gtest/gtest.h>

#include "support/MathSupport.h"

using pmath::Matrix;
using pmath::Vec3;
using test::kHalfPi;
using test::Near;

namespace {

// A row vector (x, y, z, 1) times this matrix picks up row 3, so the offset goes in m[3][0..2].
Matrix Translation(float x, float y, float z) {
    Matrix m = pmath::Identity();
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = z;
    return m;
}

// One quarter-turn check: the direction from must come out as to through rotation, and name labels
// a failure.
struct TurnCase {
    const char* name;
    Matrix rotation;
    Vec3 from;
    Vec3 to;
};

}  // namespace

TEST(MatrixTest, RotationsTurnLeftHandedRowVectors) {
    const TurnCase cases[] = {
        {"about y: z to x", pmath::MatrixFromAxisAngle({0, 1, 0}, kHalfPi), {0, 0, 1}, {1, 0, 0}},
        {"about y: x to -z", pmath::MatrixFromAxisAngle({0, 1, 0}, kHalfPi), {1, 0, 0}, {0, 0, -1}},
        {"about x: y to z", pmath::MatrixFromAxisAngle({1, 0, 0}, kHalfPi), {0, 1, 0}, {0, 0, 1}},
        {"about z: x to y", pmath::MatrixFromAxisAngle({0, 0, 1}, kHalfPi), {1, 0, 0}, {0, 1, 0}},
        {"axis of any length", pmath::MatrixFromAxisAngle({0, 5, 0}, kHalfPi), {0, 0, 1}, {1, 0, 0}},
        {"yaw: z to x", pmath::MatrixFromYawPitchRoll(kHalfPi, 0, 0), {0, 0, 1}, {1, 0, 0}},
        {"pitch: z down to -y", pmath::MatrixFromYawPitchRoll(0, kHalfPi, 0), {0, 0, 1}, {0, -1, 0}},
        {"roll: x to y", pmath::MatrixFromYawPitchRoll(0, 0, kHalfPi), {1, 0, 0}, {0, 1, 0}},
        // Pitch before yaw: x stays under the pitch, then yaws to -z (yaw first would give +y).
        {"pitch then yaw", pmath::MatrixFromYawPitchRoll(kHalfPi, kHalfPi, 0), {1, 0, 0}, {0, 0, -1}},
        // Roll before pitch: x rolls to y, then pitches to z (pitch first would give y).
        {"roll then pitch", pmath::MatrixFromYawPitchRoll(0, kHalfPi, kHalfPi), {1, 0, 0}, {0, 0, 1}},
    };
    // Directions are compared within Near's tolerance, since quarter-turn sines and cosines are
    // not exact in float.
    for (const auto& c : cases) EXPECT_TRUE(Near(pmath::TransformDirection(c.from, c.rotation), c.to)) << c.name;
}

TEST(MatrixTest, ProductAppliesTheLeftMatrixFirst) {
    const Matrix turn = pmath::MatrixFromAxisAngle({0, 1, 0}, kHalfPi);
    const Matrix move = Translation(10, 0, 0);
    // Turned (0,0,1) -> (1,0,0), then moved.
    EXPECT_TRUE(Near(pmath::TransformPoint({0, 0, 1}, turn * move), {11, 0, 0}));
    // Moved to (10,0,1), then turned about the origin to (1,0,-10).
    EXPECT_TRUE(Near(pmath::TransformPoint({0, 0, 1}, move * turn), {1, 0, -10}));
}

// From z = -5 looking at the origin, view space is world space moved 5 along z, so the origin is
// at depth 5 and (1,2,0) at (1,2,5).
TEST(MatrixTest, LookAtPutsTheTargetOnThePositiveZAxis) {
    const Matrix behind = pmath::LookAtLH({0, 0, -5}, {0, 0, 0}, {0, 1, 0});
    EXPECT_TRUE(Near(pmath::TransformPoint({0, 0, 0}, behind), {0, 0, 5}));
    EXPECT_TRUE(Near(pmath::TransformPoint({1, 2, 0}, behind), {1, 2, 5}));

    // Looking along +x from the origin: world -z is on the right (+x in view space).
    const Matrix alongX = pmath::LookAtLH({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    // The target lies along +x from the eye, so (5,0,0) is at depth 5 on the view z axis.
    EXPECT_TRUE(Near(pmath::TransformPoint({5, 0, 0}, alongX), {0, 0, 5}));
    EXPECT_TRUE(Near(pmath::TransformPoint({0, 0, -1}, alongX), {1, 0, 0}));
    EXPECT_TRUE(Near(pmath::TransformPoint({0, 3, 0}, alongX), {0, 3, 0}));
}

TEST(MatrixTest, ProjectionsMapDepthToZeroOne) {
    // Width 4, height 2, near 1 and far 11: x is halved, y is kept, and z becomes (z - 1) / 10, so
    // (2,1,1) goes to (1,1,0) and (-2,-1,11) to (-1,-1,1).
    const Matrix ortho = pmath::OrthoLH(4, 2, 1, 11);
    EXPECT_TRUE(Near(pmath::TransformPoint({2, 1, 1}, ortho), {1, 1, 0}));
    EXPECT_TRUE(Near(pmath::TransformPoint({-2, -1, 11}, ortho), {-1, -1, 1}));

    // 90 degrees vertically, twice as wide as high.
    const Matrix persp = pmath::PerspectiveFovLH(kHalfPi, 2, 1, 101);
    EXPECT_TRUE(Near(pmath::TransformPoint({2, 1, 1}, persp), {1, 1, 0}));
    EXPECT_TRUE(Near(pmath::TransformPoint({-202, 101, 101}, persp), {-1, 1, 1}));
    const pmath::Vec4 clip = pmath::Transform({0, 0, 51}, persp);
    // Before the divide, the perspective w is the view-space depth, here 51.
    EXPECT_FLOAT_EQ(clip.w, 51.0f);
}

TEST(MatrixTest, InverseUndoesTheMatrix) {
    Matrix scaled = pmath::Identity();
    scaled.m[0][0] = 2;
    scaled.m[1][1] = 3;
    scaled.m[2][2] = 4;
    float det = 0;
    Matrix inv;
    ASSERT_TRUE(pmath::Inverse(scaled, &inv, &det));
    // The diagonal 2, 3, 4 and 1 gives a determinant of 2 * 3 * 4 = 24.
    EXPECT_FLOAT_EQ(det, 24.0f);

    ASSERT_TRUE(pmath::Inverse(Translation(1, 2, 3), &inv));
    EXPECT_TRUE(Near(inv, Translation(-1, -2, -3)));

    // Scale, rotation, translation and projection together; the inverse must undo the product on
    // both sides within 1e-4.
    const Matrix any = scaled * pmath::MatrixFromYawPitchRoll(0.3f, -1.1f, 2.0f) * Translation(5, -7, 9) *
                       pmath::PerspectiveFovLH(1.0f, 1.5f, 0.5f, 100.0f);
    ASSERT_TRUE(pmath::Inverse(any, &inv));
    EXPECT_TRUE(Near(any * inv, pmath::Identity(), 1e-4f));
    EXPECT_TRUE(Near(inv * any, pmath::Identity(), 1e-4f));
}

TEST(MatrixTest, SingularMatrixHasNoInverse) {
    Matrix flat = pmath::Identity();
    flat.m[1][1] = 0;
    // out is set to a known value so the test can see that a failed Inverse does not change it.
    Matrix out = Translation(1, 1, 1);
    float det = 5;
    EXPECT_FALSE(pmath::Inverse(flat, &out, &det));
    EXPECT_EQ(det, 0.0f);
    // Tolerance 0: out must be exactly unchanged after the failed Inverse, while det is set to 0.
    EXPECT_TRUE(Near(out, Translation(1, 1, 1), 0));
}

// A box's corners through a placement (scaled, turned and moved), in any numbering of the corners,
// are each corner put through the matrix on its own, to the last bit.
TEST(MatrixTest, BoxCornersThroughAPlacementAreEachCornerThroughIt) {
    // Uneven scale, then rotation, then translation: an affine matrix whose last column is 0, 0,
    // 0, 1.
    const Matrix placement =
        Matrix{{{1.7f, 0, 0, 0}, {0, 0.3f, 0, 0}, {0, 0, 2.9f, 0}, {0, 0, 0, 1}}} * pmath::MatrixFromYawPitchRoll(0.7f, -1.1f, 2.3f) *
        Translation(-13.1f, 4.6f, 101.3f);
    const Vec3 min{-0.93f, -0.5f, -1.7f}, max{0.31f, 1.5f, 2.21f};
    // Each entry picks min (0) or max (1) on x, y and z; the second list orders the same eight
    // corners differently.
    const pmath::BoxCornerBounds numberings[] = {
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}},
        {{1, 1, 1}, {0, 1, 1}, {0, 0, 1}, {1, 0, 1}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}, {1, 0, 0}},
    };
    for (const pmath::BoxCornerBounds& bounds : numberings) {
        Vec3 corners[8];
        pmath::TransformAffineBoxCorners(min, max, placement, bounds, corners);
        for (int i = 0; i < 8; ++i) {
            const Vec3 corner{bounds[i][0] ? max.x : min.x, bounds[i][1] ? max.y : min.y, bounds[i][2] ? max.z : min.z};
            // EXPECT_EQ rather than Near: the box routine, TransformPoint and TransformAffinePoint
            // must agree bit for bit.
            EXPECT_EQ(corners[i], pmath::TransformPoint(corner, placement)) << i;
            EXPECT_EQ(corners[i], pmath::TransformAffinePoint(corner, placement)) << i;
        }
    }
}
