#pragma once
// 4 x 4 float matrices for row vectors in a left-handed frame: a point p becomes p * M, row 3
// holds the translation, A * B applies A first, and projections map depth to 0..1.
#include "platform/math/Vec3.h"

namespace pmath {

struct Matrix {
    float m[4][4] = {};
};

// A copy of a constant: sixteen floats moved, not stored one by one.
inline constexpr Matrix kIdentityMatrix = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
constexpr Matrix Identity() { return kIdentityMatrix; }
// The translation of an affine matrix: its row 3.
inline Vec3 TranslationOf(const Matrix& m) { return {m.m[3][0], m.m[3][1], m.m[3][2]}; }
// The product a * b: the transformation of a followed by that of b.
Matrix operator*(const Matrix& a, const Matrix& b);

// Rotation by angle (radians) about axis (any length), clockwise when looking along the axis
// towards the origin, as a left-handed frame turns.
Matrix MatrixFromAxisAngle(const Vec3& axis, float angle);
// Roll about z first, then pitch about x, then yaw about y.
Matrix MatrixFromYawPitchRoll(float yaw, float pitch, float roll);

// View matrix of an eye at eye looking at at, with up giving the upward direction.
Matrix LookAtLH(const Vec3& eye, const Vec3& at, const Vec3& up);
// Orthographic projection of a width x height view volume, depth zNear..zFar to 0..1.
Matrix OrthoLH(float width, float height, float zNear, float zFar);
// Perspective projection with vertical field of view fovY (radians), aspect = width / height.
Matrix PerspectiveFovLH(float fovY, float aspect, float zNear, float zFar);

// Writes the inverse of m to out and its determinant to determinant (optional). A singular m
// (determinant 0) gives false and leaves out as it was.
bool Inverse(const Matrix& m, Matrix* out, float* determinant = nullptr);
// The determinant Inverse works out, to the bit: 0 exactly when Inverse gives false.
float Determinant(const Matrix& m);

// Whether m leaves w at 1: column 3 is (0, 0, 0, 1), as in every placement of an object (scale,
// rotation, translation).
inline bool IsAffine(const Matrix& m) {
    return m.m[0][3] == 0.0f && m.m[1][3] == 0.0f && m.m[2][3] == 0.0f && m.m[3][3] == 1.0f;
}

// (v, 1) * m for an affine m: the point TransformPoint gives, to the last bit, without its
// division by a w that is exactly 1. Inline, as objects' boxes are moved by it every frame.
inline Vec3 TransformAffinePoint(const Vec3& v, const Matrix& m) {
    const auto& r = m.m;
    return {v.x * r[0][0] + v.y * r[1][0] + v.z * r[2][0] + r[3][0],
            v.x * r[0][1] + v.y * r[1][1] + v.z * r[2][1] + r[3][1],
            v.x * r[0][2] + v.y * r[1][2] + v.z * r[2][2] + r[3][2]};
}

// Which bound (0 the lower, 1 the upper) of x, y and z each of a box's eight corners takes, in a
// caller's numbering of the corners.
using BoxCornerBounds = unsigned char[8][3];

// The eight corners of the box min..max through an affine m, numbered as `bounds` says. Each corner
// is the sum TransformAffinePoint forms, term by term in its order, so the same to the last bit;
// the products of the two x, y and z bounds with their rows are taken once for all eight.
inline void TransformAffineBoxCorners(const Vec3& min, const Vec3& max, const Matrix& m, const BoxCornerBounds& bounds,
                                      Vec3* corners) {
    const auto& r = m.m;
    auto row = [&r](float value, int i) { return Vec3{value * r[i][0], value * r[i][1], value * r[i][2]}; };
    const Vec3 x[2] = {row(min.x, 0), row(max.x, 0)};
    const Vec3 y[2] = {row(min.y, 1), row(max.y, 1)};
    const Vec3 z[2] = {row(min.z, 2), row(max.z, 2)};
    const Vec3 t{r[3][0], r[3][1], r[3][2]};
    for (int i = 0; i < 8; ++i) corners[i] = x[bounds[i][0]] + y[bounds[i][1]] + z[bounds[i][2]] + t;
}

}  // namespace pmath
