// Small numeric helpers: random float, step towards a target, interpolation.
#include <gtest/gtest.h>

#include <cmath>

#include "core/NumericHelpers.h"
#include "core/ESettings.h"
#include "platform/os/Random.h"

namespace {

// A hundred thousand draws after a fixed seed must all lie in [0, 1), and a range of 0 gives 0.
TEST(RandomFloatTest, StaysBelowItsArgument) {
    plat::SeedRandom(1234);
    for (int i = 0; i < 100000; ++i) {
        float r = RandomFloat(1.0f);
        ASSERT_GE(r, 0.0f);
        ASSERT_LT(r, 1.0f);
    }
    EXPECT_EQ(RandomFloat(0.0f), 0.0f);
}

// Reseeding with the same number replays the generator, so r is the number RandomFloat draws next,
// and the result must be r * 10 / 32768.
TEST(RandomFloatTest, IsTheGeneratorsNumberScaled) {
    plat::SeedRandom(7);
    int r = plat::Random();
    plat::SeedRandom(7);
    EXPECT_FLOAT_EQ(RandomFloat(10.0f), static_cast<float>(r) * 10.0f / 32768.0f);
}

// Each call moves v by at most the step: 0.3, 0.6, 0.9, then 1.0 rather than 1.2, after which it
// stays there. Going down, 1.0 goes to 0.7 and stops at 0.5 rather than 0.4. A null value pointer
// must not crash.
TEST(MoveTowardsTest, StepsWithoutPassingTheTarget) {
    float v = 0.0f;
    float expected[] = {0.3f, 0.6f, 0.9f, 1.0f, 1.0f};
    for (float e : expected) {
        MoveTowards(&v, 1.0f, 0.3f);
        EXPECT_FLOAT_EQ(v, e);
    }
    v = 1.0f;
    MoveTowards(&v, 0.5f, 0.3f);
    EXPECT_FLOAT_EQ(v, 0.7f);
    MoveTowards(&v, 0.5f, 0.3f);
    EXPECT_FLOAT_EQ(v, 0.5f);
    MoveTowards(nullptr, 1.0f, 1.0f);
}

TEST(LerpTest, ClampsT) {
    EXPECT_FLOAT_EQ(Lerp(2.0f, 4.0f, 0.5f), 3.0f);
    EXPECT_FLOAT_EQ(Lerp(2.0f, 4.0f, -1.0f), 2.0f);
    EXPECT_FLOAT_EQ(Lerp(2.0f, 4.0f, 3.0f), 4.0f);
}

// Each byte is mixed on its own and truncated: 0xFF * 0.5 = 127.5 gives 0x7F. A t outside [0, 1]
// gives the end colour.
TEST(LerpColorTest, PerChannelTruncated) {
    EXPECT_EQ(LerpColor(0xFF000000u, 0x00FF00FFu, 0.5f), 0x7F7F007Fu);
    EXPECT_EQ(LerpColor(0x10203040u, 0xA0B0C0D0u, 2.0f), 0xA0B0C0D0u);
    EXPECT_EQ(LerpColor(0x10203040u, 0xA0B0C0D0u, -1.0f), 0x10203040u);
}

TEST(NearlyEqualTest, WithinTheTolerance) {
    EXPECT_TRUE(NearlyEqual(1.0f, 1.05f, 0.1f));
    EXPECT_TRUE(NearlyEqual(1.0f, 1.0f, 0.0f));
    EXPECT_FALSE(NearlyEqual(1.0f, 1.2f, 0.1f));
}

// t is not clamped: at t = 2 the point is a + 2 (b - a) = (1,2,3) + 2 (4,0,-3) = (9,2,-3). A null
// end gives the zero vector.
TEST(LerpDVTest, AlongTheSegmentWithoutClampingT) {
    const DV a{1.0f, 2.0f, 3.0f};
    const DV b{5.0f, 2.0f, 0.0f};  // 5 away from a
    struct Case {
        float t;
        DV expected;
    } cases[] = {
        {0.0f, a}, {1.0f, b}, {0.5f, {3.0f, 2.0f, 1.5f}}, {2.0f, {9.0f, 2.0f, -3.0f}}, {-1.0f, {-3.0f, 2.0f, 6.0f}},
    };
    for (const Case& c : cases) {
        DV p = LerpDV(&a, &b, c.t);
        EXPECT_NEAR(p.x, c.expected.x, 1e-5f) << c.t;
        EXPECT_NEAR(p.y, c.expected.y, 1e-5f) << c.t;
        EXPECT_NEAR(p.z, c.expected.z, 1e-5f) << c.t;
    }
    EXPECT_EQ(LerpDV(&a, &a, 0.7f), a);
    EXPECT_EQ(LerpDV(nullptr, &b, 0.5f), DV{});
    EXPECT_EQ(LerpDV(&a, nullptr, 0.5f), DV{});
}

// With scaling, components from 0 to 1 map to 0 to 255, so 0.5 gives 127.5, truncated to 0x7F.
// Without scaling, each component is the channel itself, truncated and held to 0 to 255.
TEST(VectorToRGBTest, ChannelsFromTheComponents) {
    struct Case {
        DV v;
        bool scale;
        uint32_t expected;
    } cases[] = {
        {{0x12, 0x34, 0x56}, false, 0x123456u},
        {{18.9f, 52.2f, 86.99f}, false, 0x123456u},  // truncated
        {{1.0f, 0.5f, 0.0f}, true, 0xFF7F00u},
        // Out of range components stay within their own byte.
        {{300.0f, -4.0f, 256.0f}, false, 0xFF00FFu},
        {{0.0f, 2.0f, 0.0f}, true, 0x00FF00u},
    };
    for (const Case& c : cases) EXPECT_EQ(VectorToRGB(&c.v, c.scale), c.expected) << c.v.x << " " << c.v.y;
    EXPECT_EQ(VectorToRGB(nullptr, true), 0u);
}

// The angle is taken between the view direction and the line from the eye to the point. A point
// square to the view is out even in a cone of half angle 3 radians (about 172 degrees), so being
// in front is tested apart from the angle. The eye's own position and null pointers also give
// false.
TEST(IsInViewConeTest, WithinTheHalfAngleAndInFront) {
    const DV eye{10.0f, 0.0f, 0.0f};
    const DV ahead{0.0f, 0.0f, 2.0f};  // any length
    const float quarter = 3.14159265f / 4.0f;
    struct Case {
        DV point;
        float halfAngle;
        bool expected;
    } cases[] = {
        {{10.0f, 0.0f, 5.0f}, 0.001f, true},    // on the axis
        {{13.0f, 0.0f, 4.0f}, quarter, true},   // about 37 degrees off
        {{15.0f, 0.0f, 4.0f}, quarter, false},  // about 51 degrees off
        {{10.0f, 0.0f, -5.0f}, 3.0f, false},    // behind, whatever the angle
        {{11.0f, 0.0f, 0.0f}, 3.0f, false},     // square to the view
        {eye, 3.0f, false},                     // the position itself
        {{10.0f, 0.0f, 5.0f}, 0.00009f, false}, // too narrow a cone
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsInViewCone(&eye, &ahead, &c.point, c.halfAngle), c.expected) << c.point.x << " " << c.point.z;
    const DV p{10.0f, 0.0f, 5.0f};
    EXPECT_FALSE(IsInViewCone(nullptr, &ahead, &p, 1.0f));
    EXPECT_FALSE(IsInViewCone(&eye, nullptr, &p, 1.0f));
    EXPECT_FALSE(IsInViewCone(&eye, &ahead, nullptr, 1.0f));
}

// Every point lies exactly on its axis, three direction lengths out, so it must fall inside even a
// cone of half angle 0.001.
TEST(IsInViewConeTest, APointOnASlantedAxisIsInsideTheNarrowestCone) {
    // The two normalised vectors' dot product can round to just above 1 for these directions.
    const DV eye{1.0f, 2.0f, 3.0f};
    for (int i = 1; i < 50; ++i) {
        const DV direction{0.1f * i, 0.37f * i - 3.0f, 0.05f * i + 0.3f};
        const DV point = eye + direction * 3.0f;
        EXPECT_TRUE(IsInViewCone(&eye, &direction, &point, 0.001f)) << i;
    }
}

}  // namespace

namespace {

// An eye at the origin looking along +z with a square 90-degree view on an 800 x 600 screen.
struct ProjectToScreenTest : ::testing::Test {
    // The screen size lives in the shared g_Settings, so it is saved here and put back in TearDown
    // for the tests that follow.
    void SetUp() override {
        m_width = g_Settings.m_iScreenWidth;
        m_height = g_Settings.m_iScreenHeight;
        g_Settings.SetScreenSize(800, 600);
        view = pmath::LookAtLH(DV{0, 0, 0}, DV{0, 0, 1}, DV{0, 1, 0});
        projection = pmath::PerspectiveFovLH(3.14159265f / 2, 1.0f, 0.1f, 100.0f);
    }
    void TearDown() override { g_Settings.SetScreenSize(m_width, m_height); }
    pmath::Matrix view, projection;
    int32_t m_width = 0, m_height = 0;
};

// At z = 10 the 90 degree view spans -10 to 10 each way, with x mapping to 0..800 and y to 600..0.
// So (10,0,10) lands at x = 800, (0,5,10) at y = 300 - 150 = 150, and (-5,-10,10) at (200, 600).
TEST_F(ProjectToScreenTest, PointsInFrontLandAroundTheScaledCentre) {
    struct Case {
        DV point;
        float x, y;
    } cases[] = {{{0, 0, 10}, 400, 300}, {{10, 0, 10}, 800, 300}, {{0, 5, 10}, 400, 150}, {{-5, -10, 10}, 200, 600}};
    for (const Case& c : cases) {
        float x = -1, y = -1;
        ASSERT_TRUE(ProjectToScreen(c.point, view, projection, &x, &y));
        EXPECT_NEAR(x, c.x, 1e-3);
        EXPECT_NEAR(y, c.y, 1e-3);
    }
}

// Behind the eye or on its plane there is no screen place: nothing mirrored, nothing infinite.
TEST_F(ProjectToScreenTest, PointsBehindOrBesideTheEyeHaveNoPlace) {
    // The outputs start at -1 and must stay so when the point has no place.
    for (DV point : {DV{0, 0, -10}, DV{3, 1, 0}, DV{0, 0, 0}}) {
        float x = -1, y = -1;
        EXPECT_FALSE(ProjectToScreen(point, view, projection, &x, &y));
        EXPECT_EQ(x, -1);
        EXPECT_EQ(y, -1);
    }
}

}  // namespace
