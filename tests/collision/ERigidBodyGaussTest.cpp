/*
 * Checks two dense solvers used for rigid bodies against small hand-worked systems. The first is a
 * Gaussian elimination that fills a solution from a row-major matrix and a right-hand side. The
 * second is a contact-force solver whose forces must leave every acceleration non-negative, and
 * zero wherever a force acts. Both solvers are global instances, so each case writes its input
 * into the same object and reads the answer back from it. Console lines show which refusals were
 * logged.
 */
#include <gtest/gtest.h>

#include <vector>

#include "collision/ERigidBodyGauss.h"
#include "collision/ERigidBodyQP.h"
#include "support/ConsoleLogTest.h"
#include "support/GameGlobals.h"

namespace test {
namespace {

class RigidBodySolverTest : public ConsoleLogTest {
protected:
    void ResetGlobals() override { ResetCollisionGlobals(); }
    // Only whole console lines match, so an expected message must be given in full, spacing
    // included.
    bool Logged(const std::string& line) const {
        for (const std::string& l : ConsoleLines())
            if (l == line) return true;
        return false;
    }
};

TEST_F(RigidBodySolverTest, GaussSolvesSystemsWhosePivotsNeedTheirMagnitude) {
    const struct {
        const char* what;
        std::vector<double> A, b, x;
    } cases[] = {
        {"diagonal", {2, 0, 0, 4}, {2, 8}, {1, 2}},
        {"zero above a negative pivot", {0, 1, -5, 2}, {3, 1}, {1, 3}},
        {"only negative values in the column", {-1, 2, 0, -4, 1, 1, -2, 0, 3}, {3, -1, 1}, {1, 2, 1}},
        {"tiny pivot above a large one", {1e-12, 1, 1, 1}, {1, 2}, {1, 1}},
        {"general 3 x 3", {4, -2, 1, -2, 4, -2, 1, -2, 4}, {11, -16, 17}, {1, -2, 3}},
    };
    // Each matrix is copied row by row, and n is taken from the length of b. In "zero above a
    // negative pivot" the rows [0 1; -5 2] with b = (3, 1) give y = 3, then -5x + 6 = 1, so x = 1.
    for (const auto& c : cases) {
        const uint32_t n = static_cast<uint32_t>(c.b.size());
        std::copy(c.A.begin(), c.A.end(), g_RigidBodyGauss.A);
        std::copy(c.b.begin(), c.b.end(), g_RigidBodyGauss.b);
        ASSERT_TRUE(g_RigidBodyGauss.Elimination(n)) << c.what;
        for (uint32_t i = 0; i < n; ++i) EXPECT_NEAR(g_RigidBodyGauss.solution[i], c.x[i], 1e-9) << c.what << i;
    }
}

TEST_F(RigidBodySolverTest, GaussRefusesEmptySingularAndOversizedSystems) {
    EXPECT_FALSE(g_RigidBodyGauss.Elimination(0));
    const double singular[4] = {1, 2, 2, 4};
    std::copy(singular, singular + 4, g_RigidBodyGauss.A);
    EXPECT_FALSE(g_RigidBodyGauss.Elimination(2));
    // A size of 100 is refused by the solver's bound and logged rather than solved.
    EXPECT_FALSE(g_RigidBodyGauss.Elimination(100));
    EXPECT_TRUE(Logged("ERROR in ERigidBodyGauss::Elimination(): n>=MAX_RIGIDBODYGAUSS_N"));
}

TEST_F(RigidBodySolverTest, ContactForcesMakeAccelerationsNonNegativeAndComplementary) {
    const struct {
        const char* what;
        std::vector<double> A, b, f;
    } cases[] = {
        {"one contact", {2}, {-4}, {2}},
        {"all separating", {1, 0, 0, 1}, {1, 0}, {0, 0}},
        {"two coupled, both pushed", {2, 1, 1, 2}, {-3, -3}, {1, 1}},
        {"two coupled, one lifts off", {2, 1, 1, 2}, {-4, 1}, {2, 0}},
    };
    for (const auto& c : cases) {
        const uint32_t n = static_cast<uint32_t>(c.b.size());
        ASSERT_TRUE(g_RigidBodyQP.ComputeForces(n, c.A.data(), c.b.data(), true)) << c.what;
        for (uint32_t i = 0; i < n; ++i) {
            EXPECT_NEAR(g_RigidBodyQP.f[i], c.f[i], 1e-9) << c.what << i;
            // a is the acceleration b + A f. In "one lifts off", f = (2, 0) gives a = (-4 + 4, 1 +
            // 2) = (0, 3), so each product a f is zero.
            double a = c.b[i];
            for (uint32_t k = 0; k < n; ++k) a += c.A[i * n + k] * g_RigidBodyQP.f[k];
            EXPECT_GE(a, -1e-9) << c.what << i;
            EXPECT_NEAR(a * g_RigidBodyQP.f[i], 0.0, 1e-9) << c.what << i;
        }
    }
    // An empty system counts as solved.
    EXPECT_TRUE(g_RigidBodyQP.ComputeForces(0, cases[0].A.data(), cases[0].b.data(), true));
}

TEST_F(RigidBodySolverTest, TheMatrixCheckRefusesNegativeDiagonalsAndAsymmetry) {
    const struct {
        const char* what;
        std::vector<double> A;
        bool passes;
    } cases[] = {
        {"negative diagonal", {-1, 0, 0, 1}, false},
        {"zero diagonal", {0, 0, 0, 1}, true},
        {"asymmetric by 0.02", {1, 0.02, 0, 1}, false},
        {"asymmetric by 0.01", {1, 0.01, 0, 1}, true},
    };
    const double b[2] = {1, 1};
    for (const auto& c : cases) EXPECT_EQ(g_RigidBodyQP.ComputeForces(2, c.A.data(), b, true), c.passes) << c.what;
    EXPECT_TRUE(Logged("ERROR in ERigidBodyQP::ComputeForces()    Matrix A is NOT PSD"));
    EXPECT_FALSE(g_RigidBodyQP.ComputeForces(2, nullptr, b, true));
    EXPECT_FALSE(g_RigidBodyQP.ComputeForces(100, cases[0].A.data(), b, false));
}

}  // namespace
}  // namespace test
