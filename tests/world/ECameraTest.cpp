/*
 * Tests for the camera held in g_Camera: its starting pose, gamma ramps, projections, zoom,
 * flights to objects, the sound listener, shakes, the orientation kept for the menu, positioning,
 * and saving and loading its state. ECameraTest sets the engine's frame time to 0.05 s, so frame
 * counts map to seconds. Objects are written straight into slots of the engine's table.
 * ECameraShakeTest adds one Update(true) before each test. ECameraStateTest builds on that and
 * passes the camera's state through a file in the start directory. Every test works on the one
 * global camera, so each case that needs a clean camera resets it first.
 */
#include "world/ECamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "audio/CSoundMgr.h"
#include "core/EMouse.h"
#include "core/ESettings.h"
#include "platform/os/Random.h"
#include "platform/math/Vec3.h"
#include "render/D3DDevice.h"
#include "support/DeviceTest.h"
#include "world/EEngine.h"
#include "world/GameAI.h"

namespace {

// The device test's own setup runs first, so a device can be created; the world's globals are put
// back between tests by the test support.
class ECameraTest : public test::DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        // Every frame count below rests on this value: 20 frames make one second, and 10 make half
        // a second.
        g_Engine.m_fFrameTime = 0.05f;
    }
    void ResetGlobals() override { test::ResetWorldGlobals(); }
    // An object of the engine's table standing at the position with the orientation.
    static EObjectSlot& Place(const char* name, const DV& position, const EOrientation& orientation, int slot = 1) {
        // Slot 1 is used unless a slot is passed. A test that needs two objects must give them
        // different slots, or the second overwrites the first and both references name the same
        // slot.
        EObjectSlot& o = g_Engine.m_Objects[slot];
        o.m_bUsed = 1;
        // snprintf cuts a long name to the slot's buffer and always ends it.
        std::snprintf(o.m_szName, sizeof o.m_szName, "%s", name);
        o.m_vPosition = position;
        o.m_Orientation = orientation;
        return o;
    }
    // The zoom request is set again before every update, so each frame sees the state the test
    // wants, whatever the update before it did with the flag.
    static void Frames(int n, bool zoom) {
        for (int i = 0; i < n; ++i) {
            g_Camera.m_bZoomRequested = zoom;
            g_Camera.Update(false);
        }
    }
};

// A camera built on the spot, not the global one, shows the starting values. Its orientation's
// front points along -z (a yaw of -π), while its direction points along +z.
TEST_F(ECameraTest, TheCameraStartsHighAboveTheOriginFacingBackAlongZ) {
    ECamera fresh;
    EXPECT_EQ(fresh.m_vPosition, (DV{1, 1600, -128}));
    const EOrientation yaw = EOrientation::EOrientationFromYawPitchRoll(-3.14159265f, 0, 0);
    EXPECT_NEAR(fresh.m_Orientation.m_Front.z, yaw.m_Front.z, 1e-5f);
    EXPECT_NEAR(fresh.m_Orientation.m_Front.z, -1.0f, 1e-5f);
    EXPECT_EQ(fresh.m_vDirection, (DV{0, 0, 1}));
}

// Gamma is kept within 0.5 to 3, so 5 becomes 3, 0.1 becomes 0.5, and values in range stay. Each
// ramp entry is 65535·(i/255)^(1/gamma). For 2.2, entry 64 is about 65535·0.251^0.455 ≈ 34960. The
// ends stay at 0 and 65535 for every gamma.
TEST_F(ECameraTest, GammaIsClampedAndHandedToTheDeviceAsARamp) {
    ASSERT_TRUE(CreateDevice());
    struct Case {
        float asked, kept;
    } cases[] = {{5.0f, 3.0f}, {0.1f, 0.5f}, {1.0f, 1.0f}, {2.2f, 2.2f}};
    for (const Case& c : cases) {
        g_Camera.SetGamma(c.asked);
        float gamma = 0;
        g_Camera.GetGamma(gamma);
        EXPECT_FLOAT_EQ(gamma, c.kept);
        // Setting the overall gamma also sets the blue channel's value to the kept number.
        EXPECT_FLOAT_EQ(g_Camera.m_fGammaB, c.kept);
        gfx::GammaRamp ramp;
        g_pd3dDevice->GetGammaRamp(ramp);
        EXPECT_EQ(ramp.green[0], 0);
        EXPECT_EQ(ramp.green[255], 65535);
        EXPECT_NEAR(ramp.red[64], 65535.0 * std::pow(64 / 255.0, 1.0 / c.kept), 1.0) << c.asked;
    }
}

// A single channel has no clamp: red keeps 5 while the overall gamma stays 1. Only the red ramp
// bends; green at 128 stays linear, at about 32896.
TEST_F(ECameraTest, OneChannelKeepsItsValueUnclamped) {
    ASSERT_TRUE(CreateDevice());
    g_Camera.SetGammaR(5.0f);
    EXPECT_FLOAT_EQ(g_Camera.m_fGammaR, 5.0f);
    EXPECT_FLOAT_EQ(g_Camera.m_fGamma, 1.0f);
    gfx::GammaRamp ramp;
    g_pd3dDevice->GetGammaRamp(ramp);
    EXPECT_NEAR(ramp.red[128], 65535.0 * std::pow(128 / 255.0, 1.0 / 5.0), 1.0);
    EXPECT_NEAR(ramp.green[128], 65535.0 * 128 / 255.0, 1.0);
}

// The three projections put a point at the same place across and up the screen; the far plane
// at infinity only changes the depth.
TEST_F(ECameraTest, ProjectionsAgreeOnWhereAPointLands) {
    // The screen size and field of view are read when the camera updates, so they are set before
    // Update(false).
    g_Settings.m_iScreenWidth = 1600;
    g_Settings.m_iScreenHeight = 900;
    g_Settings.m_fFOV = 1.1f;
    g_Camera.Update(false);
    const pmath::Matrix& inf = g_Camera.m_ProjectionInfinite;
    // The horizontal scale is the vertical scale divided by the aspect ratio 1600/900 ≈ 1.778.
    EXPECT_FLOAT_EQ(inf.m[0][0], inf.m[1][1] / (1600.0f / 900.0f));
    const DV point{3, -2, 25};
    // Both the near and the infinite projection are checked against the main one. Only the screen
    // position x/w and y/w of the point (3, -2, 25) must match; depth may differ.
    for (const pmath::Matrix* m : {&g_Camera.m_ProjectionNear, &g_Camera.m_ProjectionInfinite}) {
        pmath::Vec4 a = pmath::Transform(point, g_Camera.m_Projection);
        pmath::Vec4 b = pmath::Transform(point, *m);
        EXPECT_NEAR(a.x / a.w, b.x / b.w, 1e-5);
        EXPECT_NEAR(a.y / a.w, b.y / b.w, 1e-5);
    }
    // The frustum's width is its height times the same aspect ratio.
    EXPECT_FLOAT_EQ(g_Camera.m_fFrustumWidth, g_Camera.m_fFrustumHeight * 1600.0f / 900.0f);
}

// Zoom held for 0.5 s widens the factor by half the zoom's reach; released, it falls back in half
// the time. The sniper view wins over both.
TEST_F(ECameraTest, ZoomGrowsWhileHeldFallsTwiceAsFastAndTheSniperViewWins) {
    // Ten frames of 0.05 s raise the amount to 0.5, a rate of 1 per second. The factor 1.125 is 1
    // + 0.5·0.25, so the zoom's full reach is 0.25. Once released, the amount falls at 2 per
    // second: 4 frames take off 0.4, leaving 0.1, and one more frame reaches 0. A further frame
    // keeps it at 0, not below.
    g_Settings.m_fFOV = 1.0f;
    Frames(10, true);
    EXPECT_NEAR(g_Camera.m_fZoomAmount, 0.5f, 1e-5);
    EXPECT_NEAR(g_Camera.m_fFovFactor, 1.125f, 1e-5);
    Frames(4, false);
    EXPECT_NEAR(g_Camera.m_fZoomAmount, 0.1f, 1e-5);
    Frames(1, false);
    EXPECT_NEAR(g_Camera.m_fZoomAmount, 0.0f, 1e-6);
    Frames(1, false);
    EXPECT_FLOAT_EQ(g_Camera.m_fZoomAmount, 0.0f);
    EXPECT_FLOAT_EQ(g_Camera.m_fFovFactor, 1.0f);
    // With sniper_view set, the factor is 0.35 even while zoom is held. With an FOV of 1, the
    // projection's vertical scale becomes 1/tan(0.35·π/8) ≈ 7.23.
    g_GameAI.SetVariable("sniper_view", nullptr);
    Frames(3, true);
    EXPECT_FLOAT_EQ(g_Camera.m_fFovFactor, 0.35f);
    EXPECT_NEAR(g_Camera.m_Projection.m[1][1], 1.0f / std::tan(0.35f * 3.14159265f / 8), 1e-4);
}

// Over 1 s to a target 10 m away, 10 updates (0.5 s) put the eye at x 5, so it moves in a straight
// line at an even pace. By 30 updates the flight has ended exactly on the target, facing along the
// target's front.
TEST_F(ECameraTest, FlightReachesTheObjectInItsTimeAlongTheStraightLine) {
    EOrientation turned = EOrientation::EOrientationFromYawPitchRoll(1.0f, 0, 0);
    Place("cel", DV{10, 0, 0}, turned);
    g_Camera.SetPosition(DV{0, 0, 0});
    g_Camera.Update(true);
    g_Camera.MoveToObject("cel", 1.0f);
    ASSERT_EQ(g_Camera.m_bMoveActive, 1);
    for (int i = 0; i < 10; ++i) g_Camera.UpdateMoveToObject();
    EXPECT_NEAR(g_Camera.m_vPosition.x, 5.0f, 1e-4);
    for (int i = 0; i < 20; ++i) g_Camera.UpdateMoveToObject();
    EXPECT_EQ(g_Camera.m_bMoveActive, 0);
    EXPECT_NEAR(g_Camera.m_vPosition.x, 10.0f, 1e-4);
    EXPECT_NEAR(pmath::Dot(g_Camera.m_vDirection, turned.m_Front), 1.0f, 1e-4);
}

// A flight or look from an object starts only with a positive time and an object that exists. Zero
// time, negative time, an unknown name and a null name all leave both off.
TEST_F(ECameraTest, FlightAndLookStartNothingWithoutTimeOrObject) {
    Place("cel", DV{0, 0, 0}, EOrientation{});
    struct Case {
        const char* name;
        float time;
    } cases[] = {{"cel", 0.0f}, {"cel", -1.0f}, {"nikt", 2.0f}, {nullptr, 2.0f}};
    for (const Case& c : cases) {
        g_Camera.MoveToObject(c.name, c.time);
        EXPECT_EQ(g_Camera.m_bMoveActive, 0);
        g_Camera.LookFromObject(c.name, "oczy", c.time);
        EXPECT_EQ(g_Camera.m_bLookFromActive, 0);
    }
}

// A target standing where the eye starts: the eye stays, only the view turns.
TEST_F(ECameraTest, FlightToAnObjectAtTheEyeOnlyTurns) {
    // 0.1 s is two frames, so three updates finish the flight. The position is compared exactly,
    // so a zero-length flight must not move the eye at all.
    EOrientation turned = EOrientation::EOrientationFromYawPitchRoll(-0.5f, 0, 0);
    Place("cel", DV{4, 5, 6}, turned);
    g_Camera.SetPosition(DV{4, 5, 6});
    g_Camera.Update(true);
    g_Camera.MoveToObject("cel", 0.1f);
    for (int i = 0; i < 3; ++i) g_Camera.UpdateMoveToObject();
    EXPECT_EQ(g_Camera.m_vPosition, (DV{4, 5, 6}));
    EXPECT_NEAR(pmath::Dot(g_Camera.m_vDirection, turned.m_Front), 1.0f, 1e-4);
}

// The first call after a move takes the new position at once. Four calls (0.2 s) after the next
// move still report the old position. By the sixth call, past a quarter second, the listener has
// moved.
TEST_F(ECameraTest, ListenerFollowsTheEyeEveryQuarterSecond) {
    g_Camera.Update(true);  // 0.05 s frames
    g_Camera.SetPosition(DV{1, 2, 3});
    g_Camera.UpdateSoundListener();
    EXPECT_EQ(g_SoundMgr.m_vListenerPosition, (DV{1, 2, 3}));
    g_Camera.SetPosition(DV{7, 8, 9});
    for (int i = 0; i < 4; ++i) g_Camera.UpdateSoundListener();
    EXPECT_EQ(g_SoundMgr.m_vListenerPosition, (DV{1, 2, 3}));
    g_Camera.UpdateSoundListener();
    g_Camera.UpdateSoundListener();
    EXPECT_EQ(g_SoundMgr.m_vListenerPosition, (DV{7, 8, 9}));
}

}  // namespace

namespace {

// π/180 turns the blocks' widths, given in degrees, into the radians that the axes' outputs hold.
constexpr float kRadiansPerDegree = 0.017453292f;

class ECameraShakeTest : public ECameraTest {
protected:
    void SetUp() override {
        ECameraTest::SetUp();
        g_Camera.Update(true);  // 0.05 s frames
    }
};

// A short shake needs a duration above zero and a width on at least one axis; a roll width alone
// is enough. Its source and its full duration are recorded when it starts.
TEST_F(ECameraShakeTest, AShortShakeStartsOnlyWithAWidthAndADuration) {
    struct Case {
        const char* what;
        float amplitudes[3];
        float duration;
        bool runs;
    } cases[] = {
        {"the default block", {20, 12, 8}, 4, true},
        {"no duration", {20, 12, 8}, 0, false},
        {"no width", {0, 0, 0}, 4, false},
        {"a roll alone", {0, 0, 8}, 4, true},
    };
    const DV source{7, 0, -3};
    for (const Case& c : cases) {
        // Each case starts from a reset camera, so a shake left running by the case before cannot
        // pass for this case's result.
        test::ResetGlobal(g_Camera);
        ShortShakeParams block;
        for (int k = 0; k < 3; ++k) block.m_Axes[k].m_fAmplitude = c.amplitudes[k];
        block.m_fDuration = c.duration;
        g_Camera.StartShortShake(&block, &source);
        EXPECT_EQ(g_Camera.m_ShortShake.m_bActive, c.runs) << c.what;
        if (!c.runs) continue;
        EXPECT_EQ(g_Camera.m_ShortShake.m_vSource, source) << c.what;
        EXPECT_EQ(g_Camera.m_ShortShake.m_fRemaining, c.duration) << c.what;
    }
    ShortShakeParams block;
    // The loop's last case leaves a shake running. Stopping first means the inactive result shows
    // that a null block and a null source each start nothing.
    g_Camera.StopShakes();
    g_Camera.StartShortShake(nullptr, &source);
    g_Camera.StartShortShake(&block, nullptr);
    EXPECT_EQ(g_Camera.m_ShortShake.m_bActive, 0);
}

// Either way at random, or always the negative way when the block says so.
TEST_F(ECameraShakeTest, AShortShakeStartsEitherWayUnlessTheBlockAsksForTheNegative) {
    // Over 32 starts with the default block, both signs must appear. With the negative flag set,
    // the direction is always -1.
    const DV source;
    ShortShakeParams block;
    int negative = 0;
    for (int i = 0; i < 32; ++i) {
        g_Camera.StartShortShake(&block, &source);
        negative += g_Camera.m_ShortShake.m_fDirection < 0;
    }
    EXPECT_GT(negative, 0);
    EXPECT_LT(negative, 32);
    block.m_bNegative = 1;
    for (int i = 0; i < 8; ++i) {
        g_Camera.StartShortShake(&block, &source);
        EXPECT_EQ(g_Camera.m_ShortShake.m_fDirection, -1.0f);
    }
}

// The same swing seen from further away is smaller in proportion, and gone at the range.
TEST_F(ECameraShakeTest, TheConstantShakeFadesWithDistanceToNothingAtItsRange) {
    // The swing fades in proportion to distance: share = 1 − distance/range, and zero at or beyond
    // the range. For example, 75 of 100 gives 0.25. A range of 0 means no fade at all, so 10000 m
    // still gets the full swing.
    EObjectSlot& mill = Place("mill", DV{0, 0, 0}, EOrientation{});
    auto pitchAt = [&](float distance, float range) {
        test::ResetGlobal(g_Camera);
        g_Camera.Update(true);
        // The same seed before each sample gives the same random swing, so the outputs differ only
        // by the fade.
        plat::SeedRandom(7);
        ConstantShakeParams block;
        block.m_fRange = range;
        g_Camera.SetConstantShakeParams(&block, &mill);
        g_Camera.m_vPosition = DV{0, 0, distance};
        g_Camera.UpdateShakeScreen();
        return g_Camera.m_ConstantShake.m_Axes[0].m_fOutput;
    };
    const float full = pitchAt(0, 100);
    ASSERT_NE(full, 0.0f);
    struct Case {
        float distance, range, share;
    } cases[] = {{50, 100, 0.5f}, {75, 100, 0.25f}, {100, 100, 0}, {150, 100, 0}, {10000, 0, 1}};
    for (const Case& c : cases) EXPECT_NEAR(pitchAt(c.distance, c.range), full * c.share, 1e-7f) << c.distance;
}

// Each frame's angles stay within the block's widths times the share of the time left; when the
// time is out the shake ends and the view is as it was before.
TEST_F(ECameraShakeTest, TheShortShakeDiesAwayAndEnds) {
    // A 1 s shake at 0.05 s frames runs 20 frames, with one more allowed for rounding. Each axis
    // stays within its width in radians, times the share of time left, times the fade for a source
    // 10 m away.
    g_Camera.SetPosition(DV{0, 0, 0});
    const pmath::Matrix still = g_Camera.m_View;
    ShortShakeParams block;
    block.m_fDuration = 1.0f;
    const DV source{0, 0, 10};
    plat::SeedRandom(3);
    g_Camera.StartShortShake(&block, &source);
    int frames = 0;
    bool turned = false;
    while (g_Camera.m_ShortShake.m_bActive && frames < 100) {
        // The share and fade are read before the update, so the bound uses the time left at the
        // start of that frame.
        const float share = g_Camera.m_ShortShake.m_fRemaining / block.m_fDuration;
        const float fade = 1.0f - 10.0f / block.m_fRange;
        g_Camera.UpdateShakeScreen();
        for (int k = 0; k < 3; ++k)
            EXPECT_LE(std::fabs(g_Camera.m_ShortShake.m_Axes[k].m_fOutput),
                      block.m_Axes[k].m_fAmplitude * kRadiansPerDegree * share * fade + 1e-6f)
                << "frame " << frames << " axis " << k;
        g_Camera.UpdateViewMatrix();
        // Comparing the view matrix byte by byte catches any turn, however small.
        turned = turned || std::memcmp(&g_Camera.m_View, &still, sizeof still) != 0;
        ++frames;
    }
    EXPECT_GE(frames, 20);
    EXPECT_LE(frames, 21);
    EXPECT_TRUE(turned);
    EXPECT_EQ(g_Camera.m_ShortShake.m_fRemaining, 0.0f);
    // After the end, rebuilding the view gives the still matrix exactly, so no leftover angle
    // remains.
    g_Camera.UpdateViewMatrix();
    EXPECT_EQ(std::memcmp(&g_Camera.m_View, &still, sizeof still), 0);
}

// The running shakes' angles add up per axis; a stopped shake's last angles no longer count.
TEST_F(ECameraShakeTest, TheViewTurnsByTheRunningShakesAnglesOnly) {
    // Axis 0 is the pitch and axis 2 the roll. With both shakes running, the pitch is 0.1 + 0.05 =
    // 0.15. The roll comes only from the constant shake, at 0.3. A stopped shake's outputs stay in
    // its fields but add nothing.
    const EOrientation base = EOrientation::EOrientationFromYawPitchRoll(0.4f, 0.2f, 0);
    g_Camera.m_ShortShake.m_Axes[0].m_fOutput = 0.1f;
    g_Camera.m_ConstantShake.m_Axes[0].m_fOutput = 0.05f;
    g_Camera.m_ConstantShake.m_Axes[2].m_fOutput = 0.3f;
    struct Case {
        bool shortRuns, constantRuns;
        float pitch, roll;
    } cases[] = {{true, true, 0.15f, 0.3f}, {false, true, 0.05f, 0.3f}, {true, false, 0.1f, 0}, {false, false, 0, 0}};
    for (const Case& c : cases) {
        g_Camera.m_ShortShake.m_bActive = c.shortRuns;
        g_Camera.m_ConstantShake.m_bActive = c.constantRuns;
        EOrientation shaken;
        g_Camera.ApplyShake(shaken, base);
        // The pitch tips the front about the side axis; the roll then turns the side about the front.
        EXPECT_NEAR(pmath::Dot(shaken.m_Front, base.m_Front), std::cos(c.pitch), 1e-5f) << c.shortRuns << c.constantRuns;
        EXPECT_NEAR(pmath::Dot(shaken.m_Side, base.m_Side), std::cos(c.roll), 1e-5f) << c.shortRuns << c.constantRuns;
    }
}

// The shake is started again in each case, so each case tests one deletion from a running shake.
// Only deleting its own source stops it, and that also clears the source pointer.
TEST_F(ECameraShakeTest, ADeletedObjectStopsOnlyTheConstantShakeItStarted) {
    EObjectSlot& mill = Place("mill", DV{0, 0, 0}, EOrientation{}, 1);
    EObjectSlot& pump = Place("pump", DV{9, 0, 0}, EOrientation{}, 2);
    const ConstantShakeParams block;
    struct Case {
        const char* what;
        const EObjectSlot* deleted;
        bool runs;
    } cases[] = {{"another object", &pump, true}, {"no object", nullptr, true}, {"its source", &mill, false}};
    for (const Case& c : cases) {
        g_Camera.SetConstantShakeParams(&block, &mill);
        g_Camera.StopConstantShakeFrom(c.deleted);
        EXPECT_EQ(g_Camera.m_ConstantShake.m_bActive, c.runs) << c.what;
    }
    EXPECT_EQ(g_Camera.m_ConstantShake.m_pSource, nullptr);

    // A block without a width starts nothing, and nothing starts without a source.
    ConstantShakeParams still;
    // With all widths at zero, or with no source, nothing starts. The shake was left stopped
    // before these calls, so staying inactive shows that neither call started it.
    for (ShakeAxisParams& axis : still.m_Axes) axis.m_fAmplitude = 0;
    g_Camera.SetConstantShakeParams(&still, &mill);
    g_Camera.SetConstantShakeParams(&block, nullptr);
    EXPECT_EQ(g_Camera.m_ConstantShake.m_bActive, 0);
}

// A running constant shake given a narrower block first comes back within it at 0.2 radians a
// second.
TEST_F(ECameraShakeTest, ANarrowedConstantShakeSettlesBeforeItSwingsAgain) {
    // A start of ±0.1 lies outside the default block's width. One frame brings it back 0.2·0.05 =
    // 0.01 towards zero, so 0.1 becomes 0.09 and −0.1 becomes −0.09, which is 0.9 times the start
    // only for these values.
    EObjectSlot& mill = Place("mill", DV{0, 0, 0}, EOrientation{});
    const ConstantShakeParams block;
    g_Camera.SetConstantShakeParams(&block, &mill);
    for (float left : {0.1f, -0.1f}) {
        g_Camera.m_ConstantShake.m_Axes[0].m_fOutput = left;
        g_Camera.UpdateShakeScreen();
        EXPECT_NEAR(g_Camera.m_ConstantShake.m_Axes[0].m_fOutput, left * 0.9f, 1e-6f);
    }
}

// The reset stops both shakes, drops the source, and restores both blocks: the constant block's
// range goes back to 0 and the short block's duration to 4, the default block's duration.
TEST_F(ECameraShakeTest, ResetPutsBothBlocksBackAndStopsBoth) {
    EObjectSlot& mill = Place("mill", DV{0, 0, 0}, EOrientation{});
    ConstantShakeParams constant;
    constant.m_fRange = 5;
    ShortShakeParams brief;
    brief.m_fDuration = 9;
    const DV source;
    g_Camera.SetConstantShakeParams(&constant, &mill);
    g_Camera.StartShortShake(&brief, &source);
    g_Camera.ResetShakes();
    EXPECT_EQ(g_Camera.m_ConstantShake.m_bActive, 0);
    EXPECT_EQ(g_Camera.m_ShortShake.m_bActive, 0);
    EXPECT_EQ(g_Camera.m_ConstantShake.m_pSource, nullptr);
    EXPECT_EQ(g_Camera.m_ConstantShake.m_Params.m_fRange, 0.0f);
    EXPECT_EQ(g_Camera.m_ShortShake.m_Params.m_fDuration, 4.0f);
}

// ---- Orientation kept for the menu, the look from an object --------------------------------

TEST_F(ECameraTest, TheMenuGetsBackTheOrientationItSaved) {
    const EOrientation game = EOrientation::EOrientationFromYawPitchRoll(0.8f, 0.1f, 0);
    g_Camera.SetOrientation(game);
    g_Camera.SaveOrientation();
    g_Camera.SetOrientation(EOrientation::EOrientationFromYawPitchRoll(-2.0f, 0, 0));
    g_Camera.RestoreOrientation();
    EXPECT_NEAR(pmath::Dot(g_Camera.m_Orientation.m_Front, game.m_Front), 1.0f, 1e-6f);
    EXPECT_NEAR(pmath::Dot(g_Camera.m_EffectiveOrientation.m_Front, game.m_Front), 1.0f, 1e-6f);
}

TEST_F(ECameraTest, PositioningCapsItsAngleAndStartsTheMouseLookAgain) {
    Place("tower", DV{0, 9, 0}, EOrientation{});
    struct Case {
        float asked, kept;
    } cases[] = {{120, 88}, {88, 88}, {45, 45}};
    for (const Case& c : cases) {
        g_Mouse.m_State.m_dLookX = 2.0;
        g_Mouse.m_State.m_dLookY = 0.5;
        g_Camera.SetCameraPositioning("tower", c.asked);
        EXPECT_EQ(g_Camera.m_bPositioning, 1);
        EXPECT_STREQ(g_Camera.m_szPositioningObject, "tower");
        EXPECT_EQ(g_Camera.m_fPositioningAngle, c.kept) << c.asked;
        EXPECT_EQ(g_Mouse.m_State.m_dLookX, 0.0);
        EXPECT_EQ(g_Mouse.m_State.m_dLookY, 0.0);
    }
}

// Without its object the look ends and the mouse looks where the camera does, level when the
// camera is tilted more than 54 degrees either way.
TEST_F(ECameraTest, WithoutItsObjectPositioningEndsAndTheMouseTakesOverTheView) {
    struct Case {
        const char* name;
        float pitch;
        double lookY;
    } cases[] = {{"", 0.5f, 0.5}, {"nikt", -0.3f, -0.3}, {nullptr, 1.2f, 0}, {"", -1.2f, 0}};
    for (const Case& c : cases) {
        g_Camera.m_bPositioning = 1;
        g_Camera.SetOrientation(EOrientation::EOrientationFromYawPitchRoll(1.0f, c.pitch, 0));
        g_Camera.SetCameraPositioning(c.name, 30);
        EXPECT_EQ(g_Camera.m_bPositioning, 0);
        EXPECT_NEAR(g_Mouse.m_State.m_dLookX, 1.0, 1e-5) << c.pitch;
        EXPECT_NEAR(g_Mouse.m_State.m_dLookY, c.lookY, 1e-5) << c.pitch;
    }
}

// ---- Saved state -----------------------------------------------------------------------------

class ECameraStateTest : public ECameraShakeTest {
protected:
    // The file is closed before it is read back, so everything SaveState wrote is on disk.
    std::string Save() {
        FILE* file = std::fopen(Path("camera.state").c_str(), "wb");
        EXPECT_TRUE(g_Camera.SaveState(file));
        std::fclose(file);
        return ReadFile("camera.state");
    }
    // The bytes are written and the file closed, then opened again for reading, so LoadState sees
    // exactly these bytes.
    bool Load(const std::string& bytes) {
        FILE* file = std::fopen(Path("camera.state").c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        file = std::fopen(Path("camera.state").c_str(), "rb");
        const bool loaded = g_Camera.LoadState(file);
        std::fclose(file);
        return loaded;
    }
};

// Objects are saved by name and found again on load. The tower is in slot 2 and the mill in slot
// 1, and the loaded pointers must point to those same slots.
TEST_F(ECameraStateTest, TheStateComesBackWithItsObjectsFoundByName) {
    EObjectSlot& mill = Place("mill", DV{5, 0, 5}, EOrientation{}, 1);
    EObjectSlot& tower = Place("tower", DV{0, 9, 0}, EOrientation::EOrientationFromYawPitchRoll(0.5f, 0, 0), 2);
    g_Camera.SetPosition(DV{3, 4, 5});
    g_Camera.SetOrientation(EOrientation::EOrientationFromYawPitchRoll(0.7f, 0.2f, 0));
    // The far plane and the engine's background colour both go into the camera's state. The colour
    // is cleared before loading, so its value afterwards comes from the file.
    g_Camera.SetFarZ(750);
    g_Engine.m_uBackgroundColour = 0xFF102030;
    g_Camera.m_fZoomAmount = 0.4f;
    g_Camera.MoveToObject("tower", 2.0f);
    g_Camera.UpdateMoveToObject();
    g_Camera.m_bLookFromActive = 1;
    g_Camera.m_pLookFromObject = &mill;
    std::strcpy(g_Camera.m_szLookFromSocket, "oczy");
    g_Camera.m_fLookFromTime = 1.5f;
    ConstantShakeParams constant;
    constant.m_fRange = 50;
    g_Camera.SetConstantShakeParams(&constant, &mill);
    ShortShakeParams brief;
    brief.m_bNegative = 1;
    const DV source{1, 2, 3};
    g_Camera.StartShortShake(&brief, &source);
    g_Camera.UpdateShakeScreen();
    // Positioning asked for 120 degrees and was capped to 88, and that capped value is what gets
    // saved.
    g_Camera.SetCameraPositioning("tower", 120);
    // The orientation is saved and then changed. After loading, the saved orientation equals the
    // one that was current at save time, not this older saved copy.
    g_Camera.SaveOrientation();
    g_Camera.SetOrientation(EOrientation::EOrientationFromYawPitchRoll(-0.3f, 0, 0));
    // A full copy of the camera, taken before saving, is what every field is compared against
    // after loading.
    const ECamera before = g_Camera;

    const std::string bytes = Save();
    // The camera is reset, so any field that comes back right must have come from the file.
    test::ResetGlobal(g_Camera);
    g_Engine.m_uBackgroundColour = 0;
    ASSERT_TRUE(Load(bytes));

    const ECamera& after = g_Camera;
    EXPECT_EQ(after.m_vPosition, before.m_vPosition);
    EXPECT_EQ(after.m_vDirection, before.m_vDirection);
    EXPECT_EQ(after.m_vLookAt, before.m_vLookAt);
    EXPECT_EQ(after.m_Orientation.m_Front, before.m_Orientation.m_Front);
    EXPECT_EQ(after.m_EffectiveOrientation.m_Up, before.m_EffectiveOrientation.m_Up);
    // The load ends by keeping the orientation it brought.
    EXPECT_EQ(after.m_SavedOrientation.m_Front, before.m_Orientation.m_Front);
    EXPECT_EQ(after.m_fFarZ, 750.0f);
    EXPECT_EQ(g_Engine.m_uBackgroundColour, 0xFF102030u);
    EXPECT_EQ(after.m_fZoomAmount, 0.4f);
    EXPECT_EQ(after.m_bMoveActive, 1);
    EXPECT_EQ(after.m_pMoveTarget, &tower);
    EXPECT_EQ(after.m_fMoveElapsed, before.m_fMoveElapsed);
    EXPECT_EQ(after.m_vMoveStart, before.m_vMoveStart);
    EXPECT_EQ(after.m_pLookFromObject, &mill);
    EXPECT_STREQ(after.m_szLookFromSocket, "oczy");
    EXPECT_EQ(after.m_fLookFromTime, 1.5f);
    EXPECT_EQ(after.m_ConstantShake.m_bActive, 1);
    EXPECT_EQ(after.m_ConstantShake.m_pSource, &mill);
    EXPECT_EQ(after.m_ConstantShake.m_Params.m_fRange, 50.0f);
    EXPECT_EQ(after.m_ConstantShake.m_Axes[2].m_fOutput, before.m_ConstantShake.m_Axes[2].m_fOutput);
    EXPECT_EQ(after.m_ShortShake.m_bActive, 1);
    EXPECT_EQ(after.m_ShortShake.m_vSource, source);
    EXPECT_EQ(after.m_ShortShake.m_fDirection, -1.0f);
    EXPECT_EQ(after.m_ShortShake.m_fRemaining, before.m_ShortShake.m_fRemaining);
    EXPECT_EQ(after.m_ShortShake.m_Axes[1].m_fPhase, before.m_ShortShake.m_Axes[1].m_fPhase);
    EXPECT_EQ(after.m_bPositioning, 1);
    EXPECT_STREQ(after.m_szPositioningObject, "tower");
    EXPECT_EQ(after.m_fPositioningAngle, 88.0f);
}

// A state that ends anywhere before its last byte, or whose switch holds something other than 0
// or 1, is refused and the camera stays as it was.
TEST_F(ECameraStateTest, AStateThatEndsEarlyOrIsDamagedChangesNothing) {
    // The far plane and position are set so the saved state differs from a reset camera.
    g_Camera.SetFarZ(750);
    g_Camera.SetPosition(DV{3, 4, 5});
    const std::string bytes = Save();
    ASSERT_GT(bytes.size(), 46u);
    // The short shake's running switch follows its block (34 bytes) and its source (12).
    std::string damaged = bytes;
    // Byte 46 is the short shake's running switch. A value of 7 is neither 0 nor 1, so the state
    // is refused.
    damaged[46] = 7;
    const std::string cases[] = {"", bytes.substr(0, 10), bytes.substr(0, bytes.size() / 2),
                                 bytes.substr(0, bytes.size() - 1), damaged};
    test::ResetGlobal(g_Camera);
    // A far plane of 300 after the reset tells an untouched camera apart from a loaded one, whose
    // far plane would be 750.
    g_Camera.SetFarZ(300);
    for (const std::string& c : cases) {
        EXPECT_FALSE(Load(c)) << c.size();
        EXPECT_EQ(g_Camera.m_fFarZ, 300.0f);
        // The position stays at the reset value after each refused load, so a refused state
        // applies none of its fields, not even the ones before the point where it fails.
        EXPECT_EQ(g_Camera.m_vPosition, (DV{1, 1600, -128}));
    }
    EXPECT_TRUE(Logged("ERROR: ECamera::LoadState: damaged state file"));
    // The whole, undamaged state still loads after the refusals.
    EXPECT_TRUE(Load(bytes));
    EXPECT_EQ(g_Camera.m_fFarZ, 750.0f);
}

}  // namespace
