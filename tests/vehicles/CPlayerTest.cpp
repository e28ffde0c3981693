// The player's driving without a physics world: input to steering, the drivetrains' rpm, gears and
// forces on a bare truck record, and the countdown.
#include "vehicles/CPlayer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "audio/CMusicPlaylist.h"
#include "core/CCommandMgr.h"
#include "core/CoreHooks.h"
#include "core/EInput.h"
#include "core/ESettings.h"
#include "support/GameGlobals.h"
#include "support/TestSupport.h"
#include "vehicles/PlayerFixture.h"
#include "vehicles/RaceStanding.h"
#include "vehicles/RuchMgr.h"
#include "vehicles/Truck.h"
#include "world/BezierMgr.h"
#include "vehicles/VehiclesHooks.h"
#include "world/CRoutesMgr.h"
#include "world/EEngine.h"

namespace test {
namespace {

constexpr float kLimit = 0.62831855f;

using CPlayerTest = PlayerFixture;

// A controller's axis: a dead zone around the centre, full lock at the end of the travel.
TEST_F(CPlayerTest, ControllerSteeringHasADeadZoneAndReachesFullLock) {
    g_Input.m_uDeviceCount = 1;
    g_Input.m_iSelectedDevice = 0;
    struct Case {
        float axis, steering;
    } cases[] = {{0.01f, 0.0f}, {-0.01f, 0.0f}, {-1.0f, -kLimit}, {1.0f, kLimit}, {0.5f, 0.25f * kLimit}};
    for (const Case& c : cases) {
        g_Input.m_fSteering = c.axis;
        g_Player.ReadInput();
        EXPECT_FLOAT_EQ(g_Player.m_fSteeringInput, c.steering) << c.axis;
    }
    g_Input.m_fPedal = -0.6f;  // pressed forward: throttle
    g_Player.ReadInput();
    EXPECT_FLOAT_EQ(g_Player.m_fThrottle, 0.6f);
    EXPECT_FLOAT_EQ(g_Player.m_fBrakeInput, 0.0f);
}

// In neutral the engine follows the throttle whatever the speed.
TEST_F(CPlayerTest, NeutralRpmFollowsTheThrottle) {
    for (uint8_t race : {0, 1})
        for (float speed : {0.0f, 15.0f}) {
            g_Player.m_bRaceMode = race;
            g_Player.m_fSpeed = speed;
            g_Player.m_iGear = 0;
            g_RaceStanding.Reset();  // not driving: no automatic change
            g_Player.m_fThrottle = 1.0f;
            g_Player.UpdateDrivetrain();
            EXPECT_FLOAT_EQ(g_Player.m_fRpm, 6000.0f) << int(race) << " " << speed;
            g_Player.m_fThrottle = 0.0f;
            g_Player.UpdateDrivetrain();
            EXPECT_FLOAT_EQ(g_Player.m_fRpm, 900.0f) << int(race) << " " << speed;
        }
}

TEST_F(CPlayerTest, ManualGearsStopAtTheTopAndWaitForAPendingChange) {
    struct Case {
        int32_t gear, pending;
        bool up;
        int32_t pendingAfter;
    } cases[] = {{4, -2, true, -2}, {2, 3, true, 3}, {2, -2, true, 3}, {-1, -2, false, -2}, {0, -2, false, -1}};
    for (const Case& c : cases) {
        g_Player.m_iGear = c.gear;
        g_Player.m_iPendingGear = c.pending;
        g_Player.RequestGearChange(c.up);
        EXPECT_EQ(g_Player.m_iPendingGear, c.pendingAfter) << c.gear << " " << c.pending;
    }
    // The change completes after the gearbox's change time (0.4 s).
    g_Player.m_iGear = 2;
    g_Player.m_iPendingGear = 3;
    for (int i = 0; i < 23; ++i) g_Player.UpdateGearChange();
    EXPECT_EQ(g_Player.m_iGear, 2);
    g_Player.UpdateGearChange();
    EXPECT_EQ(g_Player.m_iGear, 3);
    EXPECT_EQ(g_Player.m_iPendingGear, -2);
    // Races change gears themselves.
    g_Player.m_bRaceMode = 1;
    g_Player.RequestGearChange(true);
    EXPECT_EQ(g_Player.m_iPendingGear, -2);
}

// Reverse is reached only by braking at low rpm in gear 0 or 1 with the throttle off, and left by
// the throttle.
TEST_F(CPlayerTest, RaceReverseComesOnlyFromBrakingAtRest) {
    g_Player.m_bRaceMode = 1;
    struct Case {
        int32_t gear;
        float throttle, brake, speed;
        int32_t pending;
    } cases[] = {{0, 0.0f, 1.0f, 0.0f, -1}, {1, 0.0f, 1.0f, 0.0f, -1}, {0, 0.2f, 1.0f, 0.0f, -2},
                 {1, 0.0f, 1.0f, 5.0f, -2},  {-1, 0.3f, 0.0f, 0.0f, 1}, {-1, 0.1f, 0.0f, 0.0f, -2}};
    for (const Case& c : cases) {
        g_Player.m_iGear = c.gear;
        g_Player.m_iPendingGear = -2;
        g_Player.m_fThrottle = c.throttle;
        g_Player.m_fBrakeInput = c.brake;
        g_Player.m_fSpeed = c.speed;
        g_Player.UpdateDrivetrain();
        EXPECT_EQ(g_Player.m_iPendingGear, c.pending) << c.gear << " " << c.throttle << " " << c.speed;
    }
}

// With the throttle held the race's gearbox never goes into reverse, whatever the machine does
// (thrown back off a post, rolling backwards, the brake held too), and leaves it when in it.
TEST_F(CPlayerTest, TheRaceGearboxNeverPicksReverseWithTheThrottleHeld) {
    g_Player.m_bRaceMode = 1;
    for (float throttle : {1.0f, 0.5f, 0.25f})
        for (int32_t gear : {-1, 0, 1, 2})
            for (float speed : {-8.0f, -2.0f, 0.0f, 0.5f, 3.0f, 12.0f})
                for (float brake : {0.0f, 1.0f})
                    for (uint8_t forward : {0, 1}) {
                        g_Player.m_iGear = gear;
                        g_Player.m_iPendingGear = -2;
                        g_Player.m_fThrottle = throttle;
                        g_Player.m_fBrakeInput = brake;
                        g_Player.m_fSpeed = speed;
                        g_Player.m_bMovingForward = forward;
                        for (int frame = 0; frame < 60; ++frame) {
                            g_Player.UpdateGearChange();
                            g_Player.UpdateDrivetrain();
                            ASSERT_NE(g_Player.m_iPendingGear, -1) << throttle << " " << gear << " " << speed << " "
                                                                   << brake << " " << int(forward);
                        }
                        EXPECT_GE(g_Player.m_iGear, 0)
                            << throttle << " " << gear << " " << speed << " " << brake << " " << int(forward);
                    }
}

// Above the speed limit (18 for an unloaded machine) the drive is cut and the brake grows with the
// excess, in both drivetrains. That brake and the pedal's are given by the physics in every one of
// its 1/60 s steps: a frame of two or three steps (30 or 20 frames a second) gets what one step
// would, as at 60.
TEST_F(CPlayerTest, AboveTheSpeedLimitTheDriveIsCutAndTheBrakeGrows) {
    constexpr float kStepOfThePhysics = 1.0f / 60;
    for (float frameTime : {1.0f / 60, 1.0f / 30, 1.0f / 20})
        for (uint8_t race : {0, 1}) {
            SCOPED_TRACE(std::to_string(frameTime) + (race ? " race" : " field"));
            g_Player.m_fFrameTime = frameTime;
            g_Player.m_bRaceMode = race;
            g_Player.m_iGear = 2;
            g_Player.m_fThrottle = 1.0f;
            g_Player.m_fBrakeInput = 0.0f;
            g_Player.m_fSpeed = 5.0f;
            g_Player.UpdateDrivetrain();
            g_Player.ApplyControls();
            EXPECT_GT(m_truck.m_fEngineForce, 0.0f);
            float brakes[2];
            for (int i = 0; i < 2; ++i) {
                g_Player.m_fSpeed = 20.0f + 5.0f * i;
                g_Player.UpdateDrivetrain();
                g_Player.ApplyControls();
                EXPECT_EQ(m_truck.m_fEngineForce, 0.0f);
                brakes[i] = m_truck.m_fBrake;
            }
            EXPECT_NEAR(brakes[0], 2 * (20.0f - 18.0f) * 60 * kStepOfThePhysics, 1e-4);
            EXPECT_NEAR(brakes[1], 2 * (25.0f - 18.0f) * 60 * kStepOfThePhysics, 1e-4);
            // The pedal alone, below the limit, on a new machine's brakes (0.8).
            g_Player.m_fThrottle = 0.0f;
            g_Player.m_fBrakeInput = 1.0f;
            g_Player.m_fSpeed = 10.0f;
            g_Player.UpdateDrivetrain();
            g_Player.ApplyControls();
            EXPECT_NEAR(m_truck.m_fBrake, 2 * 500 * kStepOfThePhysics * 0.8f, 1e-4);
        }
    g_Player.m_fFrameTime = kFrameTime;
}

// The implement hanging on the machine, on a field route: a bare record like the machine's.
class CoupledImplementTest : public CPlayerTest {
protected:
    void SetUp() override {
        CPlayerTest::SetUp();
        m_route = RouteRecord{};
        // Time limits far off: the task's clock does not end these drives.
        for (float& limit : m_route.m_fPlaceTimes) limit = 600;
        g_RoutesMgr.m_pCurrentRoute = &m_route;
        m_implementObject.m_hTruck = &m_implement;
        m_implement.m_pPartner = &m_object;
        g_Player.m_pImplement = &m_implementObject;
    }
    void TearDown() override {
        m_implementObject.m_hTruck = nullptr;
        g_RoutesMgr.m_pCurrentRoute = nullptr;
        CPlayerTest::TearDown();
    }
    RouteRecord m_route;
    EObjectSlot m_implementObject;
    Truck m_implement;
};

// Full lock narrows while the implement works in the ground; a raised one or another route's
// leaves it.
TEST_F(CoupledImplementTest, AWorkingImplementNarrowsTheSteering) {
    g_Input.m_uDeviceCount = 1;
    g_Input.m_iSelectedDevice = 0;
    g_Input.m_fSteering = 1.0f;
    struct Case {
        uint8_t RouteRecord::*route;
        uint8_t Truck::*kind;
        int32_t Truck::*state;
        int32_t value;
        float limit;
    } cases[] = {
        {&RouteRecord::m_bPloughing, &Truck::m_bPlug, &Truck::m_iPloughLiftState, 1, 0.15707964f},
        {&RouteRecord::m_bPloughing, &Truck::m_bPlug, &Truck::m_iPloughLiftState, -1, 0.15707964f},
        {&RouteRecord::m_bPloughing, &Truck::m_bPlug, &Truck::m_iPloughLiftState, 4, kLimit},
        {&RouteRecord::m_bPlanting, &Truck::m_bSadzarka, &Truck::m_iPlanterLiftState, 1, 0.15707964f},
        {&RouteRecord::m_bSowing, &Truck::m_bSiewnik, &Truck::m_iSeederLiftState, 1, 0.25132743f},
        {&RouteRecord::m_bSowing, &Truck::m_bKosa, &Truck::m_iMowerSoundState, 1, 0.37699112f},
        {&RouteRecord::m_bGrain, &Truck::m_bPlug, &Truck::m_iPloughLiftState, 1, kLimit},
    };
    for (const Case& c : cases) {
        m_route = RouteRecord{};
        m_implement = Truck{};
        m_implement.m_pPartner = &m_object;
        m_route.*c.route = 1;
        m_implement.*c.kind = 1;
        m_implement.*c.state = c.value;
        g_Player.ReadInput();
        EXPECT_FLOAT_EQ(g_Player.m_fSteeringInput, c.limit) << c.value;
    }
    // Uncoupled, the implement no longer counts.
    m_implement.m_pPartner = nullptr;
    g_Player.ReadInput();
    EXPECT_FLOAT_EQ(g_Player.m_fSteeringInput, kLimit);
}

// A lowered plough limits the speed to 12 and drags; let off the throttle it holds the machine
// with 90, and backwards it cannot be pushed.
TEST_F(CoupledImplementTest, ALoweredPloughLimitsTheSpeedAndHoldsTheMachine) {
    m_route.m_bPloughing = 1;
    m_implement.m_bPlug = 1;
    m_implement.m_iPloughLiftState = 1;
    g_Player.m_iGear = 2;
    g_Player.m_fThrottle = 1.0f;
    g_Player.m_fSpeed = 13.0f;
    g_Player.m_fSteering = 0.1f;
    g_Player.UpdateDrivetrain();
    g_Player.ApplyControls();
    EXPECT_EQ(m_truck.m_fEngineForce, 0.0f);
    EXPECT_NEAR(m_truck.m_fBrake, 2 * (13.0f - 12.0f) * 60 * kFrameTime + 10, 1e-4);
    EXPECT_FLOAT_EQ(m_truck.m_fTargetSteering, 0.11f) << "the plough pulls to one side";
    g_Player.m_fThrottle = 0;
    g_Player.m_fSpeed = 3.0f;
    g_Player.UpdateDrivetrain();
    g_Player.ApplyControls();
    EXPECT_FLOAT_EQ(m_truck.m_fBrake, 2 * 1.0f + 90);
    g_Player.m_iGear = -1;
    g_Player.m_fThrottle = 1.0f;
    g_Player.ApplyControls();
    EXPECT_EQ(m_truck.m_fEngineForce, 0.0f);
    EXPECT_FLOAT_EQ(m_truck.m_fBrake, 140);
}

// On a grain route the coupled trailer brakes by how full it is, from a fifth on. As built, its
// controls are applied although it was never released, so the wish stays stored and its wheels
// keep the held brake (see Physics::SetTruckControls).
TEST_F(CoupledImplementTest, TheGrainTrailerBrakesByItsLoad) {
    m_route.m_bGrain = 1;
    g_Engine.m_fFrameTime = kFrameTime;
    for (const auto& [fill, brake] : {std::pair{0.1, 0.0f}, std::pair{0.2, 0.0f}, std::pair{0.7, 8.0f}}) {
        m_implement.m_dGrainFill = fill;
        g_Player.Update();
        EXPECT_NEAR(m_implement.m_fBrake, brake, 1e-4f) << fill;
        EXPECT_EQ(m_implement.m_bReleased, 0);
    }
    g_Engine.m_fFrameTime = 0;
}

// The countdown shows 4, 3, 2, 1 and releases the machine at 0, a second a step from the first
// frame on; -1 ends it, and from there the run's clock runs. Both count the time the world is
// stepped by: at 60 and 20 frames a second the frame's time, below 20 frames a second the physics'
// three steps of 1/60 s (a frame of 0.25 s counts 0.05 s), as the machines move.
TEST_F(CPlayerTest, TheCountdownAndTheRunsClockCountTheTimeTheWorldIsSteppedBy) {
    struct Case {
        float frameTime, worldStep;
    } cases[] = {{1.0f / 60, 1.0f / 60}, {1.0f / 20, 1.0f / 20}, {0.25f, 1.0f / 20}};
    constexpr int kClockedFrames = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frameTime);
        g_Player.m_pVehicle = nullptr;
        g_Player.LoadResources();
        g_Player.StartLevel();
        EXPECT_EQ(g_Player.m_iCountdown, 4);
        EXPECT_FALSE(g_RaceStanding.Racing());
        g_Engine.m_fFrameTime = c.frameTime;
        std::vector<int32_t> states;
        int enabledAt = -1, endedAt = -1;
        for (int frame = 0; endedAt < 0 || frame < endedAt + kClockedFrames; ++frame) {
            ASSERT_LT(frame, 1000);
            g_Player.Update();
            if (states.empty() || states.back() != g_Player.m_iCountdown) states.push_back(g_Player.m_iCountdown);
            if (enabledAt < 0 && g_RaceStanding.Racing()) enabledAt = frame;
            if (endedAt < 0 && g_Player.m_iCountdown < 0) endedAt = frame;
        }
        EXPECT_EQ(states, (std::vector<int32_t>{3, 2, 1, 0, -1}));
        // Three seconds of the world after the first frame (the timer starts again at each step,
        // so a step may take a frame more).
        EXPECT_NEAR(enabledAt, 3 / c.worldStep, 3.5);
        EXPECT_NEAR(g_Player.m_fRunTime, kClockedFrames * c.worldStep, 1e-3);
    }
    g_Engine.m_fFrameTime = 0;
}

// A machine put back during the run drives on; put in place before the countdown ends, it waits
// for the countdown to release it.
TEST_F(CPlayerTest, AMachinePutBackDuringTheRunDrivesOn) {
    struct Case {
        bool racing;
        int32_t countdown;
        uint8_t releasedAfter;
    } cases[] = {{true, -1, 1}, {false, 4, 0}, {false, -1, 0}};
    for (const Case& c : cases) {
        m_truck.m_bReleased = 1;
        g_RaceStanding.Reset();
        if (c.racing) g_RaceStanding.Start();
        g_Player.m_iCountdown = c.countdown;
        g_Player.PlaceAtStartPoint(false);
        EXPECT_EQ(m_truck.m_bReleased, c.releasedAfter) << c.racing << " " << c.countdown;
    }
}

// In a world without its own start point the machine starts on its route's start node, level and
// facing along the start path; a node the world lacks leaves it at the origin.
TEST_F(CPlayerTest, RespawnStartsOnTheRoutesNodeFacingAlongItsPath) {
    g_BezierMgr.Release();
    g_BezierMgr.ReadPaths(
        "bezier_node wschod\nnr 1\npos 10 1 5\nksztalt1 20 1 5\nksztalt2 30 1 5\nnext_in_path_nr 2\n"
        "bezier_node wschod_koniec\nnr 2\npos 40 1 5\nksztalt1 40 1 5\nksztalt2 40 1 5\nnext_in_path_nr -1\n"
        "bezier_node pod_gore\nnr 3\npos 0 0 50\nksztalt1 0 3 40\nksztalt2 0 6 30\nnext_in_path_nr 4\n"
        "bezier_node pod_gore_koniec\nnr 4\npos 0 9 20\nksztalt1 0 9 20\nksztalt2 0 9 20\nnext_in_path_nr -1\n");
    struct Case {
        const char* node;
        DV position, front;
    } cases[] = {{"wschod", {10, 1, 5}, {1, 0, 0}}, {"pod_gore", {0, 0, 50}, {0, 0, -1}}, {"nigdzie", {}, {0, 0, 1}}};
    RouteRecord route{};
    g_RoutesMgr.m_pCurrentRoute = &route;
    g_Player.m_pVehicle = nullptr;
    for (const Case& c : cases) {
        std::snprintf(route.m_szStartNode, sizeof route.m_szStartNode, "%s", c.node);
        std::snprintf(route.m_szStartPath, sizeof route.m_szStartPath, "%s", c.node);
        g_Player.Respawn();
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR((&g_Player.m_vPosition.x)[axis], (&c.position.x)[axis], 1e-4f) << c.node << " " << axis;
            EXPECT_NEAR((&g_Player.m_vFront.x)[axis], (&c.front.x)[axis], 1e-4f) << c.node << " " << axis;
        }
    }
    g_RoutesMgr.m_pCurrentRoute = nullptr;
    g_BezierMgr.Release();
}

// Sent back to the start during the run (a spectator run down), the machine stands on the world's
// start point facing the way it faced at the run's first start, whichever way the point is turned.
TEST_F(CPlayerTest, BackAtTheStartTheMachineFacesAsAtTheFirstStart) {
    EObjectSlot& point = g_Engine.m_Objects[0];
    point = EObjectSlot{};
    point.m_bUsed = 1;
    std::snprintf(point.m_szName, sizeof point.m_szName, "game_start_point");
    point.m_vPosition = DV{3, 0, 7};
    RouteRecord route{};
    route.m_bWithOpponents = 1;
    g_RoutesMgr.m_pCurrentRoute = &route;
    for (const DV& front : {DV{1, 0, 0}, DV{0, 0, -1}, DV{0.6f, 0, 0.8f}}) {
        point.m_Orientation = EOrientation::EOrientationFromDirection(&front);
        g_Player.Respawn();
        const DV first = g_Player.m_Orientation.m_Front;
        g_Player.m_Orientation = EOrientation{};
        g_Player.PlaceAtStartPoint(true);
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR((&g_Player.m_Orientation.m_Front.x)[axis], (&first.x)[axis], 1e-4f) << front.x << " " << axis;
    }
    g_RoutesMgr.m_pCurrentRoute = nullptr;
    point = EObjectSlot{};
}

// The player keeps the route's path names whole, however long: a name cut short names no path.
TEST_F(CPlayerTest, RespawnKeepsTheRoutesLongPathNamesWhole) {
    RouteRecord route{};
    const std::string start(200, 's'), opposite(RouteRecord::kTextSize - 1, 'o');
    std::snprintf(route.m_szStartPath, sizeof route.m_szStartPath, "%s", start.c_str());
    std::snprintf(route.m_szOpponentPath, sizeof route.m_szOpponentPath, "%s", opposite.c_str());
    g_RoutesMgr.m_pCurrentRoute = &route;
    g_Player.m_pVehicle = nullptr;
    g_Player.Respawn();
    g_RoutesMgr.m_pCurrentRoute = nullptr;
    EXPECT_EQ(g_Player.m_Progress.Road(), start);
    EXPECT_EQ(g_Player.m_szOppositePath, opposite);
}

}  // namespace
}  // namespace test

namespace test {
namespace {

// The one-shot keys of the music and of a combine act on their press, once per press.
TEST_F(CPlayerTest, MusicAndCombineKeysActOncePerPress) {
    g_MusicPlaylist.m_uCount = 3;
    m_truck.m_bKombajn = 1;
    struct Case {
        uint32_t command;
        const char* what;
        std::function<int()> state;
        std::vector<int> afterPresses;
    };
    const Case cases[] = {
        {40, "next track", [] { return int(g_MusicPlaylist.m_uCurrent); }, {1, 2, 0}},
        {41, "previous track", [] { return int(g_MusicPlaylist.m_uCurrent); }, {2, 1, 0}},
        {49, "cutting", [&] { return int(m_truck.m_bMowingOn); }, {1, 0, 1}},
        {50, "pipe", [&] { return int(m_truck.m_bPipeOut); }, {1, 0, 1}},
        {51, "unloading", [&] { return int(m_truck.m_bUnloading); }, {1, 0, 1}},
    };
    constexpr uint32_t kCode = 57;
    for (const Case& c : cases) {
        g_MusicPlaylist.m_uCurrent = 0;
        g_CommandMgr.m_Bindings[c.command][0] = kCode;
        for (int expected : c.afterPresses) {
            g_CommandMgr.m_State[kCode] = 1;
            g_Player.ReadInput();
            g_Player.ReadInput();  // held: no second action
            g_CommandMgr.m_State[kCode] = 0;
            g_Player.ReadInput();
            EXPECT_EQ(c.state(), expected) << c.what;
        }
        g_CommandMgr.m_Bindings[c.command][0] = 0;
    }
    // A machine that is not a combine ignores the combine's keys.
    m_truck = Truck{};
    g_CommandMgr.m_Bindings[49][0] = kCode;
    g_CommandMgr.m_State[kCode] = 1;
    g_Player.ReadInput();
    EXPECT_EQ(m_truck.m_bMowingOn, 0);
}

// Escape opens the pause page on its press, once per press: not while the menu shows (the key is
// the menu's then), not again for the press that resumed from it, and never in the intro, whose
// Escape stops its scene.
TEST_F(CPlayerTest, ThePauseKeyOpensThePausePageOncePerPress) {
    static int opened;
    static bool menu;
    opened = 0;
    menu = false;
    g_VehiclesHooks.openPauseMenu = [] {
        ++opened;
        menu = true;
    };
    g_CoreHooks.menuActive = [] { return menu; };
    g_Player.m_pVehicle = nullptr;
    g_Player.ShowDefeat();
    g_Player.m_iCountdown = -1;
    constexpr uint32_t kCode = 1;
    g_CommandMgr.m_Bindings[11][0] = kCode;
    const auto frame = [](bool held) {
        g_CommandMgr.m_State[kCode] = held ? 1 : 0;
        g_Player.Update();
    };
    frame(true);
    EXPECT_EQ(opened, 1);
    frame(false);
    frame(true);  // on the pause page
    EXPECT_EQ(opened, 1);
    menu = false;  // the press resumed the run and is still held
    frame(true);
    EXPECT_EQ(opened, 1);
    frame(false);
    frame(true);
    EXPECT_EQ(opened, 2);
    menu = false;
    frame(false);
    g_Settings.m_bGameMode = 1;
    frame(true);
    EXPECT_EQ(opened, 2);
}

// The station's key opens the machine page over the level only at the station, with the menu
// closed, on its press; the look-back key of the same frame is then not read.
TEST_F(CPlayerTest, TheStationKeyOpensTheMachinePageOnlyAtTheStation) {
    static int opened;
    static bool menu;
    opened = 0;
    menu = false;
    g_VehiclesHooks.openStationMenu = [] { ++opened; };
    g_CoreHooks.menuActive = [] { return menu; };
    constexpr uint32_t kStation = 1, kBack = 2;
    g_CommandMgr.m_Bindings[37][0] = kStation;
    g_CommandMgr.m_Bindings[34][0] = kBack;
    g_CommandMgr.m_State[kBack] = 1;
    struct Case {
        bool atStation, menuOpen, held;
        int opened;
        bool lookBack;
    } cases[] = {
        {false, false, true, 0, true},  // away from the station the key finishes tasks only
        {true, true, true, 0, true},    // the menu is already open
        {true, false, false, 0, true},  // not pressed
        {true, false, true, 1, false},  // pressed at the station
    };
    for (const Case& c : cases) {
        opened = 0;
        menu = c.menuOpen;
        g_Player.m_bAtStation = c.atStation ? 1 : 0;
        g_CommandMgr.m_State[kStation] = 0;
        g_Player.ReadInput();  // releases the key, so the next frame is a press
        g_Player.m_bLookBack = 0;
        g_CommandMgr.m_State[kStation] = c.held ? 1 : 0;
        g_Player.ReadInput();
        EXPECT_EQ(opened, c.opened) << c.atStation << c.menuOpen << c.held;
        EXPECT_EQ(g_Player.m_bLookBack != 0, c.lookBack) << c.atStation << c.menuOpen << c.held;
    }
}

}  // namespace
}  // namespace test
