// The overview map's target on the null device: made and released with the world and around a
// device reset, its failures said, and no drawing without a target, a world or the player's
// machine.
#include "game/PAutoMap.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/gfx/NullSystem.h"
#include "render/D3DDevice.h"
#include "support/DeviceTest.h"
#include "support/GameGlobals.h"
#include "vehicles/CPlayer.h"
#include "world/EEngine.h"
#include "world/EObjectSlot.h"

namespace {

// Fixture on the null device; each test starts with a device already created.
class AutoMapTest : public test::DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        // ASSERT_TRUE ends the test at once if the device cannot be made, so no test runs without
        // one.
        ASSERT_TRUE(CreateDevice());
    }
    void ResetGlobals() override { test::ResetGameGlobals(); }
    // Counts "Clear" entries in the null backend's call log; the tests empty the log just before
    // RenderToTarget, so 1 means the pass cleared its target once and 0 means it drew nothing.
    static long Clears() {
        const std::vector<std::string>& calls = gfx::NullBackend().calls;
        return std::count(calls.begin(), calls.end(), "Clear");
    }
};

TEST_F(AutoMapTest, TheTargetGoesAroundADeviceResetAndComesBack) {
    // Baseline of default-pool resources before the target exists; the target must add to it and a
    // release must bring it back exactly.
    const int before = g_pd3dDevice->LiveDefaultPoolResources();
    g_AutoMap.CreateTarget();
    ASSERT_TRUE(g_AutoMap.m_pTexture && g_AutoMap.m_pSurface && g_AutoMap.m_pDepth);
    const int withTarget = g_pd3dDevice->LiveDefaultPoolResources();
    EXPECT_GT(withTarget, before);
    // A second OnLostDevice, with nothing held, must leave the count and the null pointers as they
    // are.
    for (int twice = 0; twice < 2; ++twice) {
        g_AutoMap.OnLostDevice();
        EXPECT_EQ(g_pd3dDevice->LiveDefaultPoolResources(), before);
        EXPECT_FALSE(g_AutoMap.m_pTexture || g_AutoMap.m_pSurface || g_AutoMap.m_pDepth);
    }
    g_AutoMap.OnResetDevice();
    EXPECT_EQ(g_pd3dDevice->LiveDefaultPoolResources(), withTarget);
}

TEST_F(AutoMapTest, AFailedTargetIsSaidAndTheMapDrawsNothing) {
    gfx::NullBackend().textureFailures = 1;
    g_AutoMap.CreateTarget();
    EXPECT_TRUE(Logged("PAutoMap: Failed creating pTex"));
    EXPECT_FALSE(g_AutoMap.m_pTexture);
    // The texture now succeeds and only the depth surface fails once, so the texture is kept while
    // the depth stays null.
    gfx::NullBackend().depthSurfaceFailures = 1;
    g_AutoMap.CreateTarget();
    EXPECT_TRUE(Logged("Failed to create AutoMap Depth Stencil"));
    EXPECT_TRUE(g_AutoMap.m_pTexture);
    EXPECT_FALSE(g_AutoMap.m_pDepth);
    // A running world and a player's machine are set so that the missing depth surface alone is
    // what keeps RenderToTarget from clearing.
    EObjectSlot machine;
    g_Player.m_pVehicle = &machine;
    g_Engine.m_bWorldRunning = 1;
    gfx::NullBackend().calls.clear();
    g_AutoMap.RenderToTarget();
    EXPECT_EQ(Clears(), 0);
}

TEST_F(AutoMapTest, TheMapIsDrawnOnlyInARunningWorldOnceThePlayersMachineExists) {
    g_AutoMap.CreateTarget();
    EObjectSlot machine;
    struct Case {
        bool world, machine;
        long clears;
    };
    // Only the case with both a running world and a machine expects one Clear.
    for (Case c : {Case{false, true, 0}, Case{true, false, 0}, Case{true, true, 1}}) {
        g_Engine.m_bWorldRunning = c.world;
        g_Player.m_pVehicle = c.machine ? &machine : nullptr;
        gfx::NullBackend().calls.clear();
        g_AutoMap.RenderToTarget();
        EXPECT_EQ(Clears(), c.clears) << c.world << c.machine;
    }
    // Without the map's effect the pass says so, and the device's target is the back buffer again.
    EXPECT_TRUE(Logged("No simplest mesh HEFFECT"));
    // Read after the pass, to check that it set the back buffer as the device's target again.
    std::unique_ptr<gfx::Surface> target;
    g_pd3dDevice->GetRenderTarget(0, target);
    EXPECT_EQ(target->GetKind(), gfx::Surface::Kind::BackBuffer);
}

}  // namespace
