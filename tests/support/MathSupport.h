/*
 * Provides gtest predicates that compare vectors, 4 x 4 matrices and quaternions within an
 * absolute tolerance, 1e-5 by default. On failure they stream the differing values, so an
 * EXPECT_TRUE shows what differed.
 */
#pragma once
// A quarter turn, and comparisons of vectors and matrices within a tolerance, reported with the values involved.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/math/Matrix.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vec3.h"

namespace test {

// A quarter turn, in radians.
inline constexpr float kHalfPi = std::numbers::pi_v<float> / 2;

inline ::testing::AssertionResult Near(const pmath::Vec3& actual, const pmath::Vec3& expected, float tolerance = 1e-5f) {
    // Each component is checked on its own rather than by distance, so (0, 0, 0) against (1e-5,
    // 1e-5, 1e-5) passes. A NaN in any component fails the check.
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance &&
        std::fabs(actual.z - expected.z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z
                                         << ") is not (" << expected.x << ", " << expected.y << ", "
                                         << expected.z << ")";
}

inline ::testing::AssertionResult Near(const pmath::Matrix& actual, const pmath::Matrix& expected,
                                       float tolerance = 1e-5f) {
    // The check stops at the first element out of tolerance and reports only that one.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (!(std::fabs(actual.m[i][j] - expected.m[i][j]) <= tolerance))
                return ::testing::AssertionFailure() << "element [" << i << "][" << j << "] is "
                                                     << actual.m[i][j] << ", not " << expected.m[i][j];
    return ::testing::AssertionSuccess();
}

// q and -q are the same rotation.
inline ::testing::AssertionResult SameRotation(const pmath::Quaternion& a, const pmath::Quaternion& b,
                                               float tolerance = 1e-5f) {
    // For unit quaternions the dot product is +1 or -1 exactly when they are the same rotation.
    // For example, (0, 0, 0, 1) against (0, 0, 0, -1) gives -1, which passes. The tolerance
    // applies to the dot product, not to an angle.
    const float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    if (std::fabs(std::fabs(dot) - 1.0f) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << ") and ("
                                         << b.x << ", " << b.y << ", " << b.z << ", " << b.w
                                         << ") are different rotations";
}

}  // namespace test
