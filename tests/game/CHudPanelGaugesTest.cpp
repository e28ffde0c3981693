// The dashboard: the heat model (load, growth, decay, the beep, the defeat), simple driving, the
// gear, the speed needle and the fill bars.
#include "game/HudFixture.h"

#include <cmath>
#include <cstring>

#include "vehicles/Truck.h"
#include "world/EObjectSlot.h"

namespace {

using test::HudDraw;

constexpr float kFrame = 1.0f / 60;

class GaugesTest : public test::HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        g_Player.m_bSimpleDriving = 0;  // simple driving off
        m_machine.m_hTruck = &m_truck;
        m_implement.m_hTruck = &m_implementTruck;
        g_Player.m_pVehicle = &m_machine;
        g_HudPanel.m_fFrameTime = kFrame;
    }
    void TearDown() override {
        g_Engine.m_Objects[0] = EObjectSlot{};
        HudTest::TearDown();
    }
    // Frames of steady driving at this speed (the smoothed speed already there), heat's frames.
    void Drive(float speed, float seconds) {
        g_Player.m_fSpeed = speed;
        g_HudPanel.m_fSmoothSpeed = speed;
        const int frames = static_cast<int>(std::lround(seconds / kFrame));
        for (int i = 0; i < frames; ++i) Step();
    }
    // One frame of the model; counts the beeps (the beep timer starting again).
    void Step() {
        const float before = g_HudPanel.m_fHotBeepTimer;
        g_HudPanel.UpdateTemperature(500, 600, 120);
        if (g_HudPanel.m_fHotBeepTimer < before) ++m_beeps;
    }
    // The needle's turn: the direction of the quad's top edge.
    static float NeedleAngle(ERect& needle) {
        void* data = nullptr;
        EXPECT_EQ(needle.m_pVB->Lock(0, 0, &data, 0), gfx::OK);
        float v[42];
        std::memcpy(v, data, sizeof v);
        needle.m_pVB->Unlock();
        // Vertices of 7 floats: the first is the top left corner, the fifth the top right.
        return std::atan2(v[4 * 7 + 1] - v[1], v[4 * 7] - v[0]);
    }
    // Where the fill needle's top sits for a bar value from 0 (empty) to 1 (full).
    static float NeedleTop(float value) { return 448 + (4.36f - 3.63f * value) * 48; }

    EObjectSlot m_machine, m_implement;
    Truck m_truck, m_implementTruck;
    int m_beeps = 0;
};

TEST_F(GaugesTest, HeatGrowsWithTheLoadOfAWorkingMachineAndDecaysOtherwise) {
    struct Case {
        const char* what;
        uint8_t RouteRecord::*task;
        float speed;
        int gear;
        int ploughState;
        bool implement;
        float perSecond;
    };
    const Case cases[] = {
        {"bales at 18 m/s: load 1.2", &RouteRecord::m_bBaleCollecting, 18, 0, 0, false, 0.12f},
        {"a lowered plough at 9 m/s: load exactly 1", &RouteRecord::m_bPloughing, 9, 0, 1, true, -0.05f},
        {"bales backwards at 18 m/s", &RouteRecord::m_bBaleCollecting, -18, 0, 0, false, 0.12f},
        {"third gear: load 0.55", &RouteRecord::m_bBaleCollecting, 18, 3, 0, false, 0.06f},
        {"a lowered plough at 10.8 m/s", &RouteRecord::m_bPloughing, 10.8f, 0, 1, true, 0.12f},
        {"a raised plough", &RouteRecord::m_bPloughing, 10.8f, 0, 4, true, -0.05f},
        {"ploughing with no plough", &RouteRecord::m_bPloughing, 10.8f, 0, 1, false, -0.05f},
    };
    for (const Case& c : cases) {
        Route().*c.task = 1;
        m_implementTruck.m_iPloughLiftState = c.ploughState;
        g_Player.m_pImplement = c.implement ? &m_implement : nullptr;
        g_Player.m_iGear = c.gear;
        g_HudPanel.m_fHeat = 0.3f;
        Drive(c.speed, 1.0f);
        EXPECT_NEAR(g_HudPanel.m_fHeat, 0.3f + c.perSecond, 1e-3) << c.what;
        EXPECT_EQ(g_HudPanel.m_bOverheating, c.perSecond > 0) << c.what;
    }
}

TEST_F(GaugesTest, AtFullLoadTheBeepStartsAfterAbout6SecondsRepeatsAndTheRunIsLostAfterAbout9) {
    Route().m_bBaleCollecting = 1;
    Drive(18, 5.8f);
    EXPECT_EQ(m_beeps, 0);
    EXPECT_EQ(g_HudPanel.m_bHotWarning, 0);
    Drive(18, 0.4f);
    EXPECT_EQ(m_beeps, 1);
    EXPECT_EQ(g_HudPanel.m_bHotWarning, 1);
    Drive(18, 2.8f);  // 9.0 s
    EXPECT_EQ(m_beeps, 1 + 10);  // every 16 frames, the first frame past 0.26 s
    EXPECT_FALSE(g_Player.RunFinished());
    Drive(18, 0.2f);
    EXPECT_TRUE(g_Player.RunFinished());
    EXPECT_GT(g_HudPanel.m_fHeat, 1.1f);
}

TEST_F(GaugesTest, HeatDecaysFrom07ToNothingIn14SecondsAndTheBeepStopsAt07) {
    Route().m_bBaleCollecting = 1;
    // A second above 0.7: a beep every 16 frames, none once it is down to 0.7.
    g_HudPanel.m_fHeat = 0.75f;
    Drive(0, 2);
    EXPECT_EQ(m_beeps, 3);
    m_beeps = 0;
    g_HudPanel.m_fHeat = 0.7f;
    Drive(0, 13.9f);
    EXPECT_EQ(m_beeps, 0);
    EXPECT_GT(g_HudPanel.m_fHeat, 0);
    Drive(0, 0.2f);
    EXPECT_EQ(g_HudPanel.m_fHeat, 0);
}

TEST_F(GaugesTest, SimpleDrivingOnlyWarmsTheEngineAndShowsNoLamps) {
    g_Player.m_bSimpleDriving = 1;
    Route().m_bBaleCollecting = 1;
    Drive(30, 20);
    EXPECT_EQ(g_HudPanel.m_fHeat, 0);
    EXPECT_FLOAT_EQ(g_HudPanel.m_fBaseTemperature, 0.6f);
    g_HudPanel.m_fBaseTemperature = 0;
    Drive(-10, 1);
    EXPECT_NEAR(g_HudPanel.m_fBaseTemperature, 10 * 0.0015f, 1e-5);
    g_HudPanel.m_bHotWarning = g_HudPanel.m_bOverheating = 1;
    m_recorder.draws.clear();
    g_HudPanel.DrawWorkIcons(0, 0, 480, 240);
    EXPECT_TRUE(m_recorder.draws.empty());
    g_HudPanel.DrawFillBars();
    EXPECT_TRUE(m_recorder.draws.empty());
}

TEST_F(GaugesTest, TheGearShowsFNOrRFromTheSpeedInSimpleDrivingElseTheGearItself) {
    struct Case {
        bool simple;
        float speed;
        int gear;
        const char* quad;
    };
    for (Case c : {Case{true, 0.5f, 3, "gear F"}, Case{true, -0.5f, 3, "gear R"}, Case{true, 0.49f, 3, "gear N"},
                   Case{false, 5, 3, "gear 3"}, Case{false, 5, 5, "gear 5"}, Case{false, -2, -1, "gear R"},
                   Case{false, 0, 0, "gear N"}, Case{false, 5, 7, "gear N"}}) {
        g_Player.m_bSimpleDriving = c.simple;
        g_Player.m_fSpeed = c.speed;
        g_Player.m_iGear = c.gear;
        m_recorder.draws.clear();
        g_HudPanel.DrawGear(0, 0, 1024, 512);
        ASSERT_EQ(m_recorder.draws.size(), 1u);
        EXPECT_EQ(m_recorder.draws[0].label, c.quad) << c.speed << " " << c.gear;
        EXPECT_FLOAT_EQ(m_recorder.draws[0].left, 156);
        EXPECT_FLOAT_EQ(m_recorder.draws[0].bottom, 422);
    }
}

TEST_F(GaugesTest, TheSpeedNeedleTurnsByTheSpeedEitherWayAndTremblesAtItsStop) {
    g_Player.m_bSimpleDriving = 1;
    for (float speed : {0.0f, 10.0f, -10.0f}) {
        g_Player.m_fSpeed = speed;
        g_HudPanel.DrawSpeedNeedle(500, 600, 120);
        const float expected = (std::abs(speed) * 3.6f * 1.9f * 0.031415928f - 2.07345126f) * 0.69f;
        EXPECT_NEAR(NeedleAngle(g_HudPanel.m_SpeedNeedle), expected, 1e-4) << speed;
    }
    g_Player.m_fSpeed = 60;
    for (int i = 0; i < 20; ++i) {
        g_HudPanel.DrawSpeedNeedle(500, 600, 120);
        const float angle = NeedleAngle(g_HudPanel.m_SpeedNeedle);
        EXPECT_LE(angle, 3.33f * 0.69f + 1e-4f);
        EXPECT_GE(angle, 3.28f * 0.69f - 1e-4f);
    }
}

TEST_F(GaugesTest, TheFillBarShowsTheLoadAndAGrainRouteNeedsItsCombine) {
    RouteRecord& route = Route();
    route.m_bMowing = 1;
    m_truck.m_dGrainFill = 1.5;
    g_HudPanel.DrawFillBars();
    ASSERT_EQ(m_recorder.Labels(), (std::vector<std::string>{"fill bar", "fill needle"}));
    EXPECT_FLOAT_EQ(m_recorder.draws[0].right, 1018);
    EXPECT_FLOAT_EQ(m_recorder.draws[0].left, 970);
    EXPECT_NEAR(m_recorder.draws[1].top, NeedleTop(1), 1e-3) << "full";
    m_truck.m_dGrainFill = 0;
    m_recorder.draws.clear();
    g_HudPanel.DrawFillBars();
    EXPECT_NEAR(m_recorder.draws[1].top, NeedleTop(0), 1e-3) << "empty";

    route.Reset();
    route.m_bGrain = 1;
    g_Player.m_pImplement = &m_implement;
    m_implementTruck.m_dGrainFill = 0.6;
    m_recorder.draws.clear();
    g_HudPanel.DrawFillBars();
    EXPECT_TRUE(m_recorder.draws.empty()) << "no combine";
}

// Each task's bar follows what its field work keeps: the trailer's grain beside the combine's
// tank, the planter's potatoes, the seeder's seed. The implement holds a different amount of each,
// so a bar reading another task's amount shows up; a load is full at 1.2, a supply at 1.
TEST_F(GaugesTest, EachTasksBarShowsWhatItsFieldWorkKeeps) {
    EObjectSlot& combine = g_Engine.m_Objects[0];
    combine.m_bUsed = 1;
    std::snprintf(combine.m_szName, sizeof combine.m_szName, "kombajn");
    Truck combineTruck;
    combine.m_hTruck = &combineTruck;
    g_Player.m_pImplement = &m_implement;
    m_truck.m_dGrainFill = 0.48;  // the machine's own tank, 0.4 on its bar
    struct Case {
        const char* what;
        uint8_t RouteRecord::*task;
        double trailer, combine;
        float planter, seeder;
        float inner, outer;  // the needles' values; no inner bar below 0
    };
    const Case cases[] = {
        {"a third-full trailer beside a half-full combine", &RouteRecord::m_bGrain, 0.4, 0.6, 0.3, 0.8, 1.0f / 3, 0.5f},
        {"an over-full trailer and combine", &RouteRecord::m_bGrain, 1.5, 1.8, 0.3, 0.8, 1, 1},
        {"an empty trailer", &RouteRecord::m_bGrain, 0, 0.6, 0.3, 0.8, 0, 0.5f},
        {"planting", &RouteRecord::m_bPlanting, 0.4, 0.6, 0.3, 0.8, -1, 0.3f},
        {"planting with more than a full planter", &RouteRecord::m_bPlanting, 0.4, 0.6, 1.1f, 0.8, -1, 1},
        {"sowing", &RouteRecord::m_bSowing, 0.4, 0.6, 0.3, 0.8, -1, 0.8f},
        {"sowing with an empty seeder", &RouteRecord::m_bSowing, 0.4, 0.6, 0.3, 0, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Route().Reset();
        Route().*c.task = 1;
        m_implementTruck.m_dGrainFill = c.trailer;
        combineTruck.m_dGrainFill = c.combine;
        m_implementTruck.m_fPlanterFactor = c.planter;
        m_implementTruck.m_fSeederFactor = c.seeder;
        m_recorder.draws.clear();
        g_HudPanel.DrawFillBars();
        const std::vector<HudDraw> bars = m_recorder.Of("fill bar"), needles = m_recorder.Of("fill needle");
        const size_t count = c.inner < 0 ? 1 : 2;
        ASSERT_EQ(bars.size(), count);
        ASSERT_EQ(needles.size(), count);
        if (count == 2) {
            EXPECT_FLOAT_EQ(bars[0].right, 968) << "the trailer's bar";
            EXPECT_NEAR(needles[0].top, NeedleTop(c.inner), 1e-3) << "the trailer's needle";
        }
        EXPECT_FLOAT_EQ(bars.back().right, 1018);
        EXPECT_NEAR(needles.back().top, NeedleTop(c.outer), 1e-3);
    }
}

// On a baling route the outer bar shows how far the baler's bale has come, and a baler past 1.0
// starts its next bale, which empties it, unless simple driving leaves that to the player's key.
TEST_F(GaugesTest, TheBalersBarShowsItsBaleAndAFullBalerStartsTheNext) {
    Route().m_bBaling = 1;
    g_HudPanel.DrawFillBars();
    EXPECT_TRUE(m_recorder.draws.empty()) << "no baler";
    g_Player.m_pImplement = &m_implement;
    m_implementTruck.m_bPrasa = 1;
    const struct {
        bool simpleDriving;
        double progress;
        bool bar;
        double after;
    } cases[] = {
        {false, 0.6, true, 0.6},
        {false, 1.0, true, 1.0},
        {false, 1.01, true, 0},
        {true, 1.1, false, 1.1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.progress + 10 * c.simpleDriving);
        g_Player.m_bSimpleDriving = c.simpleDriving;
        m_implementTruck.m_dBaleProgress = c.progress;
        m_recorder.draws.clear();
        g_HudPanel.DrawFillBars();
        EXPECT_EQ(m_implementTruck.m_dBaleProgress, c.after);
        if (!c.bar) {
            EXPECT_TRUE(m_recorder.draws.empty());
            continue;
        }
        ASSERT_EQ(m_recorder.Labels(), (std::vector<std::string>{"fill bar", "fill needle"}));
        EXPECT_FLOAT_EQ(m_recorder.draws[0].right, 1018);
        EXPECT_NEAR(m_recorder.draws[1].top, NeedleTop(static_cast<float>(c.progress) / 1.2f), 1e-3);
    }
}

TEST_F(GaugesTest, TheLampsShowTheHeatAndTheFirstTaskThatApplies) {
    RouteRecord& route = Route();
    route.m_bMowing = 1;
    route.m_bPloughing = 1;
    m_truck.m_bMowingOn = 1;
    m_truck.m_bUnloading = 1;
    g_Player.m_pImplement = &m_implement;
    m_implementTruck.m_iPloughLiftState = 4;
    g_HudPanel.m_bHotWarning = 1;
    g_HudPanel.DrawWorkIcons(0, 0, 1024, 512);
    EXPECT_EQ(m_recorder.Labels(), (std::vector<std::string>{"lamp 4", "lamp 1", "lamp 2"}));
    route.m_bMowing = 0;
    m_recorder.draws.clear();
    g_HudPanel.DrawWorkIcons(0, 0, 1024, 512);
    EXPECT_EQ(m_recorder.Labels(), (std::vector<std::string>{"lamp 4", "lamp 2"})) << "a raised plough";
}

// On a sowing route the seeder's kind picks the lamp: a large seeder shows it works while it is
// lowered, a seeder that is not large shows it waits while it is raised or moving.
TEST_F(GaugesTest, TheSeedersLampFollowsItsKindAndItsLift) {
    Route().m_bSowing = 1;
    g_Player.m_pImplement = &m_implement;
    struct Case {
        uint8_t large;
        int32_t lift;
        std::vector<std::string> lamps;
    } cases[] = {
        {1, 1, {"lamp 1"}}, {1, 4, {}}, {1, 2, {}}, {0, 1, {}}, {0, 4, {"lamp 2"}}, {0, 3, {"lamp 2"}},
    };
    for (const Case& c : cases) {
        m_implementTruck.m_bSiewnik = 1;
        m_implementTruck.m_bSiewnikDuzy = c.large;
        m_implementTruck.m_iSeederLiftState = c.lift;
        m_recorder.draws.clear();
        g_HudPanel.DrawWorkIcons(0, 0, 1024, 512);
        EXPECT_EQ(m_recorder.Labels(), c.lamps) << "large " << int(c.large) << " lift " << c.lift;
    }
}

}  // namespace
