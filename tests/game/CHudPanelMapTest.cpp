// The HUD's map pieces: the route's strip built along the start path, the map window, the
// target marker and the arrow at the screen's edge.
#include "game/HudFixture.h"

#include <cmath>
#include <cstring>

#include "game/PAutoMap.h"
#include "mesh/EMeshMgr.h"
#include "platform/gfx/NullSystem.h"
#include "vehicles/RuchMgr.h"
#include "vehicles/Truck.h"
#include "world/BezierMgr.h"
#include "world/EObjectSlot.h"
#include "world/EngineFixture.h"
#include "world/PathFiles.h"

namespace {

using test::HudDraw;

// Fixture for the map pieces. Paths swaps in a new path set and starts the player's progress on
// it, StripStart reads back the map strip's leading vertices, and Arrow draws a single edge arrow
// and returns it.
class HudMapTest : public test::HudTest {
protected:
    void TearDown() override {
        // The slot the tests fill by hand holds nothing for the engine to delete.
        g_Engine.m_Objects[0] = EObjectSlot{};
        HudTest::TearDown();
    }
    static void Paths(const std::vector<test::PathNode>& nodes) {
        // Releasing first makes the new nodes replace the previous test's paths instead of adding
        // to them; nodes must not be empty because the progress starts on nodes[0]'s name.
        g_BezierMgr.Release();
        g_BezierMgr.ReadPaths(test::PathText(nodes));
        g_Player.m_Progress.Start(nodes[0].name.c_str(), 0);
    }
    // The strip's first vertices.
    static std::vector<DV> StripStart(int count) {
        // Precondition: BuildMapVB has left a buffer holding at least count vertices.
        void* data = nullptr;
        EXPECT_EQ(g_HudPanel.m_pMapVB->Lock(0, 0, &data, 0), gfx::OK);
        std::vector<DV> corners(count);
        for (int i = 0; i < count; ++i)
            std::memcpy(&corners[i], static_cast<const uint8_t*>(data) + i * CHudPanel::kMapVertexBytes, sizeof(DV));
        g_HudPanel.m_pMapVB->Unlock();
        return corners;
    }
    HudDraw Arrow(const DV& target) {
        // Clearing first makes draws[0] this call's draw. If nothing was drawn, an empty HudDraw
        // comes back so the callers' checks fail instead of indexing an empty vector.
        m_recorder.draws.clear();
        g_HudPanel.DrawEdgeArrow(target);
        EXPECT_EQ(m_recorder.draws.size(), 1u);
        return m_recorder.draws.empty() ? HudDraw{} : m_recorder.draws[0];
    }
};

TEST_F(HudMapTest, TheStripIsARibbon16UnitsWideAlongARaceRoutesPath) {
    Route().m_bWithOpponents = 1;
    Paths(test::StraightRoad());
    g_HudPanel.BuildMapVB();
    ASSERT_TRUE(g_HudPanel.m_pMapVB);
    // 300 units at a sample every 8: 37 pieces of two triangles.
    EXPECT_EQ(g_HudPanel.m_uMapTriangles, 74u);
    const std::vector<DV> corners = StripStart(6);
    // The first piece spans z 0 to 8 with half-width 8 on either side of the centre line x = 0.
    // Its two triangles share the corners (-8, 0, 0) and (8, 0, 8).
    const DV expected[6] = {{-8, 0, 8}, {8, 0, 8}, {-8, 0, 0}, {-8, 0, 0}, {8, 0, 8}, {8, 0, 0}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(corners[i].x, expected[i].x, 1e-3) << i;
        EXPECT_NEAR(corners[i].z, expected[i].z, 1e-3) << i;
    }
}

// A 60000-unit path would need far more than the cap at a sample every 8, so the step grows and
// the triangle count stops at 4998, which is 2499 pieces.
TEST_F(HudMapTest, AVeryLongPathIsSampledMoreSparselyAndTheStripStopsAt4998Triangles) {
    Route().m_bWithOpponents = 1;
    Paths({{"long", 1, 0, 0, 0, 2, {}, true, {0, 0, 60000}}, {"long_end", 2, 0, 0, 60000, -1}});
    g_HudPanel.BuildMapVB();
    EXPECT_EQ(g_HudPanel.m_uMapTriangles, 4998u);
    const std::vector<DV> corners = StripStart(1);
    // 60000 / 5010 is about 11.98, so the first piece ends near z 12 rather than z 8.
    EXPECT_NEAR(corners[0].z, 60000.0 / 5010, 0.05);
}

// Three outcomes of BuildMapVB: a route without opponents gets a buffer with no triangles, a
// half-unit path logs and keeps the earlier buffer, and a failed buffer creation leaves none.
TEST_F(HudMapTest, ANonRaceRouteKeepsAnEmptyStripAndAPathShorterThanAUnitBuildsNothing) {
    Route().m_bPloughing = 1;
    Paths(test::StraightRoad());
    g_HudPanel.BuildMapVB();
    EXPECT_TRUE(g_HudPanel.m_pMapVB);
    EXPECT_EQ(g_HudPanel.m_uMapTriangles, 0u);

    Route().m_bWithOpponents = 1;
    Paths({{"stub", 1, 0, 0, 0, 2, {}, true, {0, 0, 0.5f}}, {"stub_end", 2, 0, 0, 0.5f, -1}});
    g_HudPanel.BuildMapVB();
    EXPECT_TRUE(Logged("Nie ma Beziera"));
    EXPECT_EQ(g_HudPanel.m_uMapTriangles, 0u);
    EXPECT_TRUE(g_HudPanel.m_pMapVB) << "the old buffer stays";

    Paths(test::StraightRoad());
    // With one vertex-buffer failure queued in the null backend, the rebuild logs and m_pMapVB
    // ends up null. Unlike the too-short path, the previous buffer is not kept here.
    gfx::NullBackend().vertexBufferFailures = 1;
    g_HudPanel.BuildMapVB();
    EXPECT_TRUE(Logged("Failed to create m_pMapVB!"));
    EXPECT_FALSE(g_HudPanel.m_pMapVB);
}

TEST_F(HudMapTest, TheMapWindowShowsTheMapInsideItsFrameInTheLowerLeft) {
    g_HudPanel.DrawMapWindow();
    EXPECT_EQ(m_recorder.Labels(), (std::vector<std::string>{"map frame"})) << "no map target";
    g_AutoMap.CreateTarget();
    m_recorder.draws.clear();
    g_HudPanel.DrawMapWindow();
    // The window is drawn before the frame, so the frame lies over the window's edges.
    ASSERT_EQ(m_recorder.Labels(), (std::vector<std::string>{"map window", "map frame"}));
    const HudDraw window = m_recorder.draws[0], frame = m_recorder.draws[1];
    // The frame is 460 by 230 and starts at x -220, partly off the left edge. The window sits
    // inside it at fixed fractions: left is -220 + 460 * 0.5449 ≈ 30.66 and bottom is 540 + 230 *
    // 0.8867 ≈ 743.95.
    EXPECT_FLOAT_EQ(frame.left, -220);
    EXPECT_FLOAT_EQ(frame.top, 540);
    EXPECT_FLOAT_EQ(frame.right, 240);
    EXPECT_FLOAT_EQ(frame.bottom, 770);
    EXPECT_NEAR(window.left, -220 + 460 * 0.5449219f, 1e-3);
    EXPECT_NEAR(window.right, -220 + 460 * 0.9316406f, 1e-3);
    EXPECT_NEAR(window.top, 540 + 230 * 0.11328125f, 1e-3);
    EXPECT_NEAR(window.bottom, 540 + 230 * 0.88671875f, 1e-3);
}

TEST_F(HudMapTest, TheEdgeArrowStandsAtTheEdgeTheObjectiveLiesBeyond) {
    struct Case {
        DV target;
        const char* arrow;
        // The screen is 1024 by 768 and the arrow is 72 wide. Its centre sits about 36 in from the
        // edge it points at: 732 = 768 - 36 at the bottom and 37 at the left.
        float x, y;  // the arrow's centre; -1 where any place along the edge will do
    };
    // Straight ahead projects to the middle: the arrow goes straight down.
    for (Case c : {Case{{0, 0, 10}, "arrow down", 512, 732}, Case{{-100, 0, 10}, "arrow left", 37, 384},
                   Case{{100, 0, 10}, "arrow right", 987, 384}, Case{{0, 100, 10}, "arrow up", 512, 37},
                   Case{{0, -100, 10}, "arrow down", 512, 731}}) {
        const HudDraw arrow = Arrow(c.target);
        EXPECT_EQ(arrow.label, c.arrow) << c.target.x << " " << c.target.y;
        EXPECT_NEAR((arrow.left + arrow.right) / 2, c.x, 1.01) << c.arrow;
        EXPECT_NEAR((arrow.top + arrow.bottom) / 2, c.y, 1.01) << c.arrow;
        EXPECT_FLOAT_EQ(arrow.right - arrow.left, 72);
        EXPECT_EQ(arrow.colour, 0xC0A6FFFFu);
    }
    // Behind the camera: an arrow at the bottom or a side, on the screen.
    for (const DV& behind : {DV{0, 0, -10}, DV{0, 0, -0.5f}, DV{-3, 0, -10}, DV{3, -2, -10}}) {
        const HudDraw arrow = Arrow(behind);
        EXPECT_NE(arrow.label, "arrow up") << behind.x;
        EXPECT_GE(arrow.left, 0) << behind.x;
        EXPECT_LE(arrow.right, 1024) << behind.x;
        EXPECT_LE(arrow.bottom, 768) << behind.x;
    }
    EXPECT_EQ(Arrow({-3, 0, -10}).label, "arrow left");
    EXPECT_EQ(Arrow({3, 0, -10}).label, "arrow right");
}

TEST_F(HudMapTest, TheCombinesUnloadingPointIsMarkedOnTheScreenOrPointedAtFromItsEdge) {
    g_Engine.m_bWorldRender = 1;
    Route().m_bGrain = 1;
    EObjectSlot machine, trailer;
    Truck trailerTruck;
    trailer.m_hTruck = &trailerTruck;
    g_Player.m_pVehicle = &machine;
    g_Player.m_pImplement = &trailer;
    EObjectSlot& combine = g_Engine.m_Objects[0];
    combine.m_bUsed = 1;
    std::snprintf(combine.m_szName, sizeof combine.m_szName, "kombajn");
    Truck combineTruck;
    // The spout lies 20 straight ahead, so it projects to the screen centre (512, 384). The marker
    // is a 48-unit square around that point, drawn twice between begin and end.
    combineTruck.m_vGrainSpout = {0, 0, 20};
    combine.m_hTruck = &combineTruck;
    g_HudPanel.DrawTarget();
    EXPECT_EQ(m_recorder.Labels(), (std::vector<std::string>{"begin", "marker", "marker", "end"}));
    const HudDraw marker = m_recorder.Of("marker")[0];
    EXPECT_FLOAT_EQ(marker.left, 512 - 24);
    EXPECT_FLOAT_EQ(marker.bottom, 384 + 24);
    EXPECT_EQ(marker.colour, 0xFFA6FFFFu);

    // Right behind the camera: an arrow at a side, never the marker.
    combineTruck.m_vGrainSpout = {0, 0, -20};
    m_recorder.draws.clear();
    g_HudPanel.DrawTarget();
    const std::vector<std::string> labels = m_recorder.Labels();
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_TRUE(labels[1] == "arrow left" || labels[1] == "arrow right" || labels[1] == "arrow down") << labels[1];

    // With world rendering off, DrawTarget draws nothing at all, not even begin and end.
    g_Engine.m_bWorldRender = 0;
    m_recorder.draws.clear();
    g_HudPanel.DrawTarget();
    EXPECT_TRUE(m_recorder.draws.empty());
}

TEST_F(HudMapTest, TheWaypointOfBaleCollectingIsPointedAtOnlyFromTheEdge) {
    g_Engine.m_bWorldRender = 1;
    Route().m_bBaleCollecting = 1;
    EObjectSlot& waypoint = g_Engine.m_Objects[0];
    waypoint.m_bUsed = 1;
    std::snprintf(waypoint.m_szName, sizeof waypoint.m_szName, "waypoint");
    // An on-screen waypoint gets no marker, only begin and end. Moving it to x 200 puts it off the
    // right edge, which gives a right arrow.
    waypoint.m_vPosition = {0, 0, 20};
    g_HudPanel.DrawTarget();
    EXPECT_EQ(m_recorder.Labels(), (std::vector<std::string>{"begin", "end"}));
    waypoint.m_vPosition = {200, 0, 20};
    m_recorder.draws.clear();
    g_HudPanel.DrawTarget();
    EXPECT_EQ(m_recorder.Labels(), (std::vector<std::string>{"begin", "arrow right", "end"}));
}


// The objective of the field tasks and the slalom, and the refill of a planter's or a seeder's
// supply at the receiving trailer. The camera looks along +z from the origin.
class HudObjectiveTest : public HudMapTest {
protected:
    // box.x gives Zone a mesh to create. The machine and the implement are tied to their own
    // trucks so the HUD reads their loads and supplies.
    void SetUp() override {
        HudMapTest::SetUp();
        g_Engine.m_bWorldRender = 1;
        WriteFile("m\\box.x", test::kTriangleModel);
        m_machine.m_hTruck = &m_machineTruck;
        m_implement.m_hTruck = &m_implementTruck;
        g_Player.m_pVehicle = &m_machine;
        g_Player.m_pImplement = &m_implement;
    }
    void TearDown() override {
        // The zone was created by the engine and is deleted through it. The trailer slots were
        // filled by hand and are only reset.
        if (m_zone) g_Engine.DeleteObject(m_zone);
        for (int i = 0; i < kTrailers; ++i) g_Engine.m_Objects[i] = EObjectSlot{};
        HudMapTest::TearDown();
    }
    // A trailer in the slot at the point: a large one receives, a plain one (an implement) not.
    EObjectSlot& Trailer(int slot, const DV& at, bool large = true) {
        // slot indexes both g_Engine.m_Objects and m_trailers, so it must be below kTrailers.
        EObjectSlot& o = g_Engine.m_Objects[slot];
        o.m_bUsed = 1;
        o.m_vPosition = at;
        m_trailers[slot].m_bPrzyczepa = 1;
        m_trailers[slot].m_bPrzyczepaDuza = large;
        o.m_hTruck = &m_trailers[slot];
        return o;
    }
    void Zone(const DV& at, float radius) {
        m_zone = g_Engine.CreateObject(OT_MESH, "m\\box.x", FLAG_VISIBLE, 0, &at, nullptr);
        ASSERT_TRUE(m_zone);
        std::snprintf(m_zone->m_szName, sizeof m_zone->m_szName, "zone");
        // Only x and z are scaled by radius, so the zone widens across the ground while keeping
        // its height.
        g_Engine.SetObjectScaling(m_zone, DV{radius, 1, radius});
    }
    // Frames of 1/60 s of the HUD's update and target; the draws of the last frame are kept.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            m_recorder.draws.clear();
            g_HudPanel.Update();
            g_HudPanel.DrawTarget();
        }
    }
    // Where on the screen the marker was drawn; (-1, -1) when it was not.
    std::pair<float, float> MarkerCentre() const {
        const std::vector<HudDraw> markers = m_recorder.Of("marker");
        if (markers.empty()) return {-1, -1};
        return {(markers[0].left + markers[0].right) / 2, (markers[0].top + markers[0].bottom) / 2};
    }
    static std::pair<float, float> Projected(const DV& point) {
        float x = 0, y = 0;
        // The point must project onto the screen. The result is compared exactly with the marker
        // centre, so the marker is drawn at the projected point.
        EXPECT_TRUE(ProjectToScreen(point, &x, &y));
        return {x, y};
    }

    // Sizes m_trailers and bounds the slots that TearDown resets.
    static constexpr int kTrailers = 4;
    EObjectSlot m_machine, m_implement;
    Truck m_machineTruck, m_implementTruck, m_trailers[kTrailers];
    EObjectSlot* m_zone = nullptr;
};

TEST_F(HudObjectiveTest, StandingAtTheTrailerFillsThePlantersOrTheSeedersSupplyInFiveSeconds) {
    struct Case {
        uint8_t RouteRecord::*task;
        float Truck::*supply;
        float Truck::*other;
    };
    for (Case c : {Case{&RouteRecord::m_bSowing, &Truck::m_fSeederFactor, &Truck::m_fPlanterFactor},
                   Case{&RouteRecord::m_bPlanting, &Truck::m_fPlanterFactor, &Truck::m_fSeederFactor}}) {
        Route().*c.task = 1;
        // A fresh Truck resets both supplies, so each case starts empty and can check that the
        // other supply stays at 0.
        m_implementTruck = Truck{};
        m_implement.m_vPosition = {0, 0, 10};
        // The trailer's marker sits at (0, 0, 16), 6 from the implement, which is inside the
        // nine-unit reach. The supply rises 0.2 per second: 240 frames give 0.8, 300 give 1.0, and
        // after that it is clamped.
        Trailer(0, {0, -2, 16});
        Frames(240);
        EXPECT_NEAR(m_implementTruck.*c.supply, 0.8f, 0.01f) << "four seconds fill four fifths";
        Frames(60);
        EXPECT_NEAR(m_implementTruck.*c.supply, 1.0f, 1e-4f);
        Frames(60);
        EXPECT_EQ(m_implementTruck.*c.supply, 1.0f) << "never beyond full";
        EXPECT_EQ(m_implementTruck.*c.other, 0.0f);
    }
}

TEST_F(HudObjectiveTest, TheSupplyFillsOnlyWithinNineUnitsOfTheTrailersMarker) {
    Route().m_bSowing = 1;
    m_implement.m_vPosition = {0, 0, 10};
    // The marker floats 2 above the trailer: these are its distances from the seeder.
    for (float reach : {8.9f, 9.1f, 30.0f}) {
        m_implementTruck.m_fSeederFactor = 0.1f;
        Trailer(0, {0, -2, 10 + reach});
        Frames(60);
        // Sixty frames at 0.2 per second add 0.2. So 0.1 becomes 0.3 inside reach, and stays 0.1
        // at 9.1 or 30.
        EXPECT_NEAR(m_implementTruck.m_fSeederFactor, reach < 9 ? 0.3f : 0.1f, 1e-3f) << reach;
    }
}

TEST_F(HudObjectiveTest, TheTrailerIsMarkedOnlyWhileTheSupplyRunsLow) {
    Route().m_bPlanting = 1;
    m_implement.m_vPosition = {0, 0, -50};
    Trailer(0, {0, -2, 20});
    // The marker shows at exactly 0.2 but not at 0.21, so the threshold includes 0.2.
    m_implementTruck.m_fPlanterFactor = 0.2f;
    Frames(1);
    EXPECT_EQ(m_recorder.Labels(), (std::vector<std::string>{"begin", "marker", "marker", "end"}));
    m_implementTruck.m_fPlanterFactor = 0.21f;
    Frames(1);
    EXPECT_TRUE(m_recorder.draws.empty());

    // Filling up at the trailer: the marker goes once the supply passes 0.2.
    m_implementTruck.m_fPlanterFactor = 0.1f;
    m_implement.m_vPosition = {0, 0, 14};
    // Starting from 0.1 at six units from the marker, 29 frames add 29/300 ≈ 0.097, giving 0.197,
    // which is still marked. Two more frames reach about 0.203, and the marker goes.
    Frames(29);
    EXPECT_EQ(m_recorder.Of("marker").size(), 2u);
    Frames(2);
    EXPECT_TRUE(m_recorder.draws.empty());
}

TEST_F(HudObjectiveTest, TheNearestReceivingTrailerInsideTheZoneIsMarked) {
    Route().m_bSowing = 1;
    m_implement.m_vPosition = {0, 0, 10};
    // Trailer 2 is nearest but plain, so trailer 1 at (-4, ..., 20) is chosen. A zone around
    // trailer 0 then overrides distance. Once the zone is moved away to (100, 0, 0), no trailer
    // lies inside it and nothing is drawn.
    Trailer(0, {8, -2, 40});
    Trailer(1, {-4, -2, 20});
    Trailer(2, {0, -2, 12}, false);
    Frames(1);
    EXPECT_EQ(MarkerCentre(), Projected({-4, 0, 20})) << "the plain trailer beside the seeder is no station";

    Zone({8, 0, 40}, 6);
    Frames(1);
    EXPECT_EQ(MarkerCentre(), Projected({8, 0, 40})) << "the nearer trailer stands outside the zone";

    g_Engine.SetObjectScaling(m_zone, DV{1, 1, 1});
    m_zone->m_vPosition = {100, 0, 0};
    Frames(1);
    EXPECT_TRUE(m_recorder.draws.empty());
}

TEST_F(HudObjectiveTest, AFullCombineIsShownTheTrailerNearestItself) {
    Route().m_bMowing = 1;
    m_machineTruck.m_bKombajn = 1;
    m_machine.m_vPosition = {10, 0, 30};
    m_implement.m_vPosition = {-10, 0, 20};
    // The combine at (10, 0, 30) is about 4.9 from trailer 1 and about 20.7 from trailer 0.
    // Trailer 1 wins even though trailer 0 is nearer the implement. A grain fill of 0.79 shows
    // nothing, while 0.8 shows the marker.
    Trailer(0, {-8, -2, 20});
    Trailer(1, {6, -2, 28});
    m_machineTruck.m_dGrainFill = 0.79;
    Frames(1);
    EXPECT_TRUE(m_recorder.draws.empty());
    m_machineTruck.m_dGrainFill = 0.8;
    Frames(1);
    EXPECT_EQ(MarkerCentre(), Projected({6, 0, 28}));
}

TEST_F(HudObjectiveTest, TheSlalomsNextGateIsPointedAtUntilTheLastGate) {
    Route().m_bSlalom = 1;
    g_Player.m_Gates[2] = {1, {200, 0, 20}};
    g_Player.m_Gates[3] = {1, {-200, 0, 20}};
    // Gate 2 lies off the right edge and gets a right arrow. Gate 3 is the highest gate, and gate
    // 0 is also not pointed at.
    g_Player.m_iHighestGate = 3;
    struct Case {
        int32_t next;
        std::vector<std::string> labels;
    };
    for (const Case& c : {Case{2, {"begin", "arrow right", "end"}}, Case{3, {}}, Case{0, {}}}) {
        g_Player.m_iNextGate = c.next;
        Frames(1);
        EXPECT_EQ(m_recorder.Labels(), c.labels) << c.next;
    }
    // A gate on the screen is not marked.
    g_Player.m_Gates[2].m_vPosition = {0, 0, 20};
    g_Player.m_iNextGate = 2;
    Frames(1);
    EXPECT_EQ(m_recorder.Labels(), (std::vector<std::string>{"begin", "end"}));
}

TEST_F(HudObjectiveTest, TheGrainTrailerIsSentToTheWaypointWhenFullOrWhenTheCombineIsDone) {
    Route().m_bGrain = 1;
    EObjectSlot& combine = g_Engine.m_Objects[0];
    combine.m_bUsed = 1;
    std::snprintf(combine.m_szName, sizeof combine.m_szName, "kombajn");
    // The combine borrows m_trailers[0]'s truck; TearDown resets its slot with the others.
    combine.m_hTruck = &m_trailers[0];
    m_trailers[0].m_vGrainSpout = {-200, 0, 20};
    EObjectSlot& waypoint = g_Engine.m_Objects[1];
    waypoint.m_bUsed = 1;
    std::snprintf(waypoint.m_szName, sizeof waypoint.m_szName, "waypoint");
    waypoint.m_vPosition = {200, 0, 20};
    struct Case {
        double trailerFill, combineFill;
        uint8_t combineAtEnd;
        const char* arrow;
    };
    // The waypoint is to the right and the combine's spout to the left. A trailer fill of 0.81
    // sends the trailer to the waypoint, while 0.8 does not. A combine at its end sends it there
    // when the combine's fill is 0.1, but not when it is 0.2.
    for (Case c : {Case{0.5, 0.5, 0, "arrow left"}, Case{0.81, 0.5, 0, "arrow right"}, Case{0.8, 0.5, 0, "arrow left"},
                   Case{0.3, 0.1, 1, "arrow right"}, Case{0.3, 0.1, 0, "arrow left"}, Case{0.3, 0.2, 1, "arrow left"}}) {
        m_implementTruck.m_dGrainFill = c.trailerFill;
        m_trailers[0].m_dGrainFill = c.combineFill;
        g_RuchMgr.m_bCombineAtEnd = c.combineAtEnd;
        Frames(1);
        EXPECT_EQ(m_recorder.Labels(), (std::vector<std::string>{"begin", c.arrow, "end"}))
            << c.trailerFill << " " << c.combineFill << " " << int(c.combineAtEnd);
    }
}

}  // namespace
