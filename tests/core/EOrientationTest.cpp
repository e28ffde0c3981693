/*
 * These tests exercise EOrientation, which keeps a quaternion, a matrix and front, side and up
 * axes in step. They cover building it from a direction, from a direction and an up vector, or
 * from yaw, pitch and roll; fixed views; turning by a quaternion or axis; slerp; reading the
 * angles back; and a fixed binary form. HasFrame compares the three axes within tolerance.
 * IsConsistent checks that the matrix and axes agree with the quaternion after each change. In the
 * identity frame front is +z, side +x and up +y.
 */
#include "core/EOrientation.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "support/MathSupport.h"

using test::kHalfPi;
using test::Near;

namespace {

// Expected axes in the order the tests list them: front, side, up.
struct Frame {
    DV front, side, up;
};

::testing::AssertionResult HasFrame(const EOrientation& o, const Frame& f) {
    // Near is called again on failure so the returned result carries its message, tagged with the
    // axis that differed.
    if (!Near(o.m_Front, f.front)) return Near(o.m_Front, f.front) << " (front)";
    if (!Near(o.m_Side, f.side)) return Near(o.m_Side, f.side) << " (side)";
    if (!Near(o.m_Up, f.up)) return Near(o.m_Up, f.up) << " (up)";
    return ::testing::AssertionSuccess();
}

// Matrix and axes agree with the quaternion, and the matrix is a rotation with row and column 3
// of the identity, usable as a transform.
::testing::AssertionResult IsConsistent(const EOrientation& o) {
    const pmath::Matrix fromQuaternion = pmath::MatrixFromQuaternion(o.m_Quaternion);
    if (!Near(o.m_Matrix, fromQuaternion)) return Near(o.m_Matrix, fromQuaternion) << " (matrix vs quaternion)";
    // Side cross up must give front; for the identity, x cross y is z.
    if (!Near(pmath::Cross(o.m_Side, o.m_Up), o.m_Front)) return ::testing::AssertionFailure() << "not right-turning";
    for (const DV* axis : {&o.m_Front, &o.m_Side, &o.m_Up})
        if (std::fabs(pmath::Length(*axis) - 1.0f) > 1e-5f) return ::testing::AssertionFailure() << "axis not unit";
    // The corner element must be exactly 1 for the matrix to act as a transform.
    if (o.m_Matrix.m[3][3] != 1.0f) return ::testing::AssertionFailure() << "corner element is not 1";
    return ::testing::AssertionSuccess();
}

const Frame kIdentity{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}};

}  // namespace

TEST(EOrientationTest, DefaultIsTheIdentity) {
    const EOrientation o;
    EXPECT_TRUE(HasFrame(o, kIdentity));
    // Tolerance 0: the default matrix must equal the identity exactly.
    EXPECT_TRUE(Near(o.m_Matrix, pmath::Identity(), 0));
    EXPECT_EQ(o.m_Quaternion.w, 1.0f);
    // Bit for bit the frame the identity quaternion gives, signs of zeros included.
    EOrientation computed;
    const pmath::Quaternion identity;
    // The matrix and axes are cleared first, so everything compared must come from SetQuaternion
    // alone.
    computed.m_Matrix = pmath::Matrix{};
    computed.m_Front = computed.m_Side = computed.m_Up = DV{};
    computed.SetQuaternion(&identity);
    // Comparing bytes rather than values tells -0.0 from 0.0.
    std::array<uint8_t, kOrientationBytes> made{}, expected{};
    OrientationToBytes(o, made.data());
    OrientationToBytes(computed, expected.data());
    EXPECT_EQ(made, expected);
}

TEST(EOrientationTest, DirectionGivesAFrameWithWorldUp) {
    struct Case {
        DV direction;
        Frame expected;
    };
    // Direction length does not matter. The expected side is world up cross front, normalised, and
    // up is front cross side. For (0,3,3), front is (0,.707,.707), side is (.707,0,0) normalised
    // to (1,0,0), and up is (0,.707,-.707).
    const Case cases[] = {
        {{1, 0, 0}, {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}},
        {{0, 0, 7}, kIdentity},
        {{-2, 0, 0}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}},
        {{0, 3, 3}, {{0, 0.70710678f, 0.70710678f}, {1, 0, 0}, {0, 0.70710678f, -0.70710678f}}},
        // Straight up or down: world up gives no side axis; the frame leans on world -z.
        {{0, 1, 0}, {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}},
        {{0, -4, 0}, {{0, -1, 0}, {-1, 0, 0}, {0, 0, -1}}},
    };
    for (const auto& c : cases) {
        const EOrientation o = EOrientation::EOrientationFromDirection(&c.direction);
        EXPECT_TRUE(HasFrame(o, c.expected)) << c.direction.x << " " << c.direction.y << " " << c.direction.z;
        EXPECT_TRUE(IsConsistent(o));
    }
}

TEST(EOrientationTest, NullOrZeroDirectionKeepsTheOrientation) {
    const DV zero{0, 0, 0};
    const DV up{0, 1, 0};
    // A null or zero direction leaves the default identity frame.
    EXPECT_TRUE(HasFrame(EOrientation::EOrientationFromDirection(nullptr), kIdentity));
    EXPECT_TRUE(HasFrame(EOrientation::EOrientationFromDirection(&zero), kIdentity));
    EOrientation o = EOrientation::EOrientationFromYawPitchRoll(kHalfPi, 0, 0);
    const Frame turned{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}};
    // A zero direction keeps the earlier yawed frame rather than resetting it.
    o.SetDirectionUp(&zero, &up);
    EXPECT_TRUE(HasFrame(o, turned));
    // A null direction or null up each leave the frame as it was.
    o.SetDirectionUp(nullptr, &up);
    o.SetDirectionUp(&up, nullptr);
    EXPECT_TRUE(HasFrame(o, turned));
}

TEST(EOrientationTest, DirectionUpOrthonormalisesTheUpVector) {
    struct Case {
        DV direction, up;
        Frame expected;
    };
    // Up is made square to the direction: (0,1,1) against +z leaves (0,1,0). In the second case
    // side is up cross front, (1,0,0) cross (0,0,1) = (0,-1,0).
    const Case cases[] = {
        {{0, 0, 1}, {0, 1, 1}, kIdentity},
        {{0, 0, 2}, {1, 0, 0}, {{0, 0, 1}, {0, -1, 0}, {1, 0, 0}}},
        // An up vector along the direction, or zero, gives no side: the world-up frame is taken.
        {{1, 0, 0}, {3, 0, 0}, {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}},
        {{1, 0, 0}, {0, 0, 0}, {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}},
    };
    for (const auto& c : cases) {
        EOrientation o;
        o.SetDirectionUp(&c.direction, &c.up);
        EXPECT_TRUE(HasFrame(o, c.expected)) << c.up.x << " " << c.up.y << " " << c.up.z;
        EXPECT_TRUE(IsConsistent(o));
    }
}

TEST(EOrientationTest, YawPitchRollTurnsTheFrame) {
    // A quarter-turn yaw swings front from +z to +x and side from +x to -z.
    const EOrientation yawed = EOrientation::EOrientationFromYawPitchRoll(kHalfPi, 0, 0);
    EXPECT_TRUE(HasFrame(yawed, {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}));
    // Pitch then yaw: front dips to -y and stays there under the yaw.
    const EOrientation pitched = EOrientation::EOrientationFromYawPitchRoll(kHalfPi, kHalfPi, 0);
    EXPECT_TRUE(HasFrame(pitched, {{0, -1, 0}, {0, 0, -1}, {1, 0, 0}}));
    EXPECT_TRUE(IsConsistent(pitched));
}

// The fixed views replace whatever the orientation was; their matrices' rows are side, up and front.
TEST(EOrientationTest, FixedViewsSetTheirFrameWhateverCameBefore) {
    struct Case {
        const char* what;
        void (EOrientation::*set)();
        Frame expected;
    };
    const Case cases[] = {
        {"down", &EOrientation::SetLookDown, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}},
        {"minus x", &EOrientation::SetLookMinusX, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}},
    };
    for (const Case& c : cases) {
        // Starts from arbitrary angles, so a fixed view must overwrite all earlier state.
        EOrientation o = EOrientation::EOrientationFromYawPitchRoll(0.7f, -0.4f, 1.1f);
        (o.*c.set)();
        EXPECT_TRUE(HasFrame(o, c.expected)) << c.what;
        EXPECT_TRUE(IsConsistent(o)) << c.what;
    }
}

TEST(EOrientationTest, MultiplyAndRotateAxisTurnAfterTheCurrentRotation) {
    // Facing +x, then a turn about the world z axis lifts front to +y. (About the local z axis,
    // which is world x, front would not move.)
    EOrientation o = EOrientation::EOrientationFromYawPitchRoll(kHalfPi, 0, 0);
    const DV worldZ{0, 0, 3};
    // The axis has length 3 and is normalised before use.
    o.RotateAxis(&worldZ, kHalfPi);
    EXPECT_TRUE(Near(o.m_Front, {0, 1, 0}));
    EXPECT_TRUE(IsConsistent(o));

    EOrientation m = EOrientation::EOrientationFromYawPitchRoll(kHalfPi, 0, 0);
    const pmath::Quaternion turn = pmath::QuaternionFromAxisAngle({0, 0, 1}, kHalfPi);
    // Multiplying by the same world-z quarter turn gives the same front as RotateAxis.
    m.Multiply(&turn);
    EXPECT_TRUE(Near(m.m_Front, {0, 1, 0}));

    // A null quaternion or null axis leaves the orientation unchanged.
    m.Multiply(nullptr);
    m.RotateAxis(nullptr, 1.0f);
    EXPECT_TRUE(Near(m.m_Front, {0, 1, 0}));
}

TEST(EOrientationTest, SlerpRunsFromThisToTheOther) {
    const EOrientation start;
    const EOrientation target = EOrientation::EOrientationFromYawPitchRoll(kHalfPi, 0, 0);
    EOrientation o = start;
    // t=0 keeps this orientation; t=1 gives the target's frame.
    o.Slerp(&target, 0);
    EXPECT_TRUE(HasFrame(o, kIdentity));
    o.Slerp(&target, 1);
    EXPECT_TRUE(HasFrame(o, {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}));
    EOrientation half = start;
    half.Slerp(&target, 0.5f);
    // Halfway between front +z and +x is the 45-degree direction.
    EXPECT_TRUE(Near(half.m_Front, {0.70710678f, 0, 0.70710678f}));
    half.Slerp(nullptr, 0.5f);
    EXPECT_TRUE(Near(half.m_Front, {0.70710678f, 0, 0.70710678f}));
}

TEST(EOrientationTest, GetYawPitchRollWritesPitchYawRollInThatOrder) {
    const EOrientation o = EOrientation::EOrientationFromYawPitchRoll(0.5f, 0.3f, 0.2f);
    float first = -1, second = -1, third = -1;
    // Written pitch, yaw, roll, in that order, whatever the parameter order suggests.
    o.GetYawPitchRoll(&first, &second, &third);
    EXPECT_NEAR(first, 0.3f, 1e-5);
    EXPECT_NEAR(second, 0.5f, 1e-5);
    EXPECT_NEAR(third, 0.2f, 1e-5);

    float a = -1, b = -1;
    // A null anywhere makes the call write nothing at all: a and b keep -1 in both calls.
    o.GetYawPitchRoll(&a, &b, nullptr);
    o.GetYawPitchRoll(nullptr, &a, &b);
    EXPECT_EQ(a, -1);
    EXPECT_EQ(b, -1);
}

TEST(EOrientationTest, BinaryFormIsTheFiveFieldsLittleEndian) {
    std::array<uint8_t, kOrientationBytes> bytes{};
    OrientationToBytes(EOrientation(), bytes.data());
    // Little-endian bytes of 1.0f.
    const uint8_t one[4] = {0x00, 0x00, 0x80, 0x3F};
    // Offsets of the 1.0 values of the identity: w, matrix diagonal, front.z, side.x, up.y.
    std::array<uint8_t, kOrientationBytes> expected{};
    // Layout: quaternion x, y, z, w at 0-15, so w at 12. The 4x4 matrix at 16-79 has its diagonal
    // at 16, 36, 56 and 76. Front at 80 puts z at 88, side at 92 puts x at 92, and up at 104 puts
    // y at 108, ending at 116.
    for (size_t offset : {12, 16, 36, 56, 76, 88, 92, 108}) std::memcpy(&expected[offset], one, 4);
    EXPECT_EQ(bytes, expected);
}

TEST(EOrientationTest, BinaryFormRoundTripsExactly) {
    const DV direction{0.3f, -0.8f, 0.52f};
    const EOrientation o = EOrientation::EOrientationFromDirection(&direction);
    std::array<uint8_t, kOrientationBytes> bytes{};
    OrientationToBytes(o, bytes.data());
    const EOrientation back = OrientationFromBytes(bytes.data());
    // memcmp demands a bit-exact round trip, not a near one.
    EXPECT_EQ(std::memcmp(&back, &o, sizeof(EOrientation)), 0);
    // The object has no padding beyond the serialised fields, so memcmp above covers exactly the
    // bytes written.
    static_assert(sizeof(EOrientation) == kOrientationBytes);
}
