// Objects moving along paths: speed from the nodes, waits, pauses, blockers, laps, the triggers
// of arrivals, fades, the starts and placements of a world load, and no NaN whatever the path.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "platform/os/Files.h"
#include "world/PathFiles.h"
#include "world/WorldFixture.h"

namespace {

using test::PathNode;
using test::PathText;
using Lines = std::vector<std::string>;

// Fixture helpers for the tests below. Paths must run before Mover, because starting a mover names
// a node in whatever paths g_BezierMgr holds at that moment.
class Movers : public test::WorldTest {
protected:
    // Release comes before the read, so each call replaces the loaded paths. The lap-limit test
    // and the case loops rely on this when they switch paths partway through a test.
    static void Paths(const std::vector<PathNode>& nodes) {
        g_BezierMgr.Release();
        g_BezierMgr.ReadPaths(PathText(nodes));
    }
    // A mesh set to move from the node, started on it.
    static EObjectSlot* Mover(const char* node, int lapLimit = 0, double firstWait = 0, double laterWait = 0) {
        // The mesh is created at (7,7,7), away from every start node, so a test can tell the
        // path's placement apart from the kept start position.
        EObjectSlot* o = AddMesh("cart", DV{7, 7, 7});
        strBezierMovingParameters& p = *o->m_pBezierParams;
        p.m_bEnabled = 1;
        // Sizing by sizeof truncates an over-long node name and always NUL-terminates the fixed
        // buffer.
        std::snprintf(p.m_szStartNode, sizeof p.m_szStartNode, "%s", node);
        p.m_iLapLimit = lapLimit;
        p.m_dFirstLapWait = firstWait;
        p.m_dLaterLapWait = laterWait;
        // All parameters are written before StartBezierMoving, since starting is what places the
        // object. The first test sees the cart on the start node at the origin straight after this
        // call.
        g_Engine.StartBezierMoving(o);
        return o;
    }
    // Steps the manager in fixed frames of dt; Run(1.5f) is fifteen frames of 0.1. The 1e-4 margin
    // stops float drift in t from adding an extra frame when t lands just short of seconds.
    static void Run(float seconds, float dt = 0.1f) {
        for (float t = 0; t < seconds - 1e-4f; t += dt) g_BezierMgr.UpdateAll(dt);
    }
    // An ASSERT in a void helper returns only from the helper, so the calling loops go on. The
    // message names the case and the frame length that failed.
    static void ExpectFinite(const EObjectSlot* o, const std::string& what) {
        const DV& p = o->m_vPosition;
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << what;
        const pmath::Quaternion& q = o->m_Orientation.m_Quaternion;
        ASSERT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w)) << what;
    }
    // Counts whole-line matches only, so a message printed once per MoveObject call counts once
    // per call.
    int CountPrinted(const std::string& line) const {
        int n = 0;
        for (const std::string& l : ConsoleLines()) n += l == line;
        return n;
    }
};

TEST_F(Movers, AnObjectTravelsAtItsNodesSpeedAndKeepsItsStartPosition) {
    Paths(test::StraightRoad());
    EObjectSlot* cart = Mover("road");
    ASSERT_TRUE(g_Engine.IsBezierMoving(cart));
    EXPECT_EQ(cart->m_vPosition, (DV{0, 0, 0}));  // placed on the start node
    // Each second is ten frames of 0.1. At the node speed of 10 the cart is at z 10, 20, 30 and
    // 40, with x staying 0.
    for (int second = 1; second <= 4; ++second) {
        Run(1.0f);
        EXPECT_NEAR(cart->m_vPosition.z, 10.0f * second, 0.02f) << second;
        EXPECT_NEAR(cart->m_vPosition.x, 0.0f, 1e-4f);
    }
    // Front points along +z, the direction of travel on the straight road.
    EXPECT_NEAR(cart->m_Orientation.m_Front.z, 1.0f, 1e-4f);
    // m_vStartPosition keeps where the mesh was created, not the node it was moved onto.
    EXPECT_EQ(cart->m_vStartPosition, (DV{7, 7, 7}));
}

TEST_F(Movers, TheSpeedBlendsFromNodeToNode) {
    std::vector<PathNode> road = test::StraightRoad();
    // Only the first number of values changes: 10 at the first node and 30 at the second.
    road[0].lines = {"values 10 0 0 0 0"};
    road[1].lines = {"values 30 0 0 0 0"};
    Paths(road);
    EObjectSlot* cart = Mover("road");
    // Halfway along the first node the speed is halfway between its value and the next node's.
    while (cart->m_vPosition.z < 50) g_BezierMgr.UpdateAll(0.01f);
    EXPECT_NEAR(cart->m_pBezierState->m_dSpeed, 20.0, 0.2);
}

TEST_F(Movers, WaitsAtTheStartAndPausesAtANode) {
    std::vector<PathNode> road = test::StraightRoad();
    // The pause belongs to the second node, which the cart reaches at z 100.
    road[1].lines.push_back("pause_in_node 1");
    road[1].lines.push_back("pause_pause_time 2");
    Paths(road);
    // firstWait is 1.5 s, which Run(1.5f) covers exactly, so the cart has not left z 0.
    EObjectSlot* cart = Mover("road", 0, 1.5);
    Run(1.5f);
    EXPECT_NEAR(cart->m_vPosition.z, 0.0f, 1e-4f);  // still waiting
    // After the wait, ten seconds at speed 10 cover the 100 up to the pausing node.
    Run(10.0f);
    EXPECT_NEAR(cart->m_vPosition.z, 100.0f, 0.02f);  // reached node 2 and pauses
    Run(2.0f);
    EXPECT_NEAR(cart->m_vPosition.z, 100.0f, 0.02f);
    // Once the 2 s pause is over, one second at speed 10 adds 10 more.
    Run(1.0f);
    EXPECT_NEAR(cart->m_vPosition.z, 110.0f, 0.05f);
}

TEST_F(Movers, ALapLimitStopsAClosedPathAtTheStartAndAnOpenPathAtItsEnd) {
    Paths(test::Square());  // 400 long at speed 50: a lap in 8 s
    // A lap limit of 2 on the closed square.
    EObjectSlot* cart = Mover("loop", 2);
    // Two laps take 16 s, so at 15.9 s the cart is still short of its second return to the start.
    Run(15.9f);
    EXPECT_TRUE(g_Engine.IsBezierMoving(cart));
    // This arrival is the one that brings m_uLaps to 3. The cart stops there, on the start node at
    // the origin.
    Run(0.2f);  // the third arrival at the start
    EXPECT_FALSE(g_Engine.IsBezierMoving(cart));
    EXPECT_EQ(cart->m_pBezierState->m_uLaps, 3u);
    EXPECT_NEAR(pmath::Length(cart->m_vPosition), 0.0f, 1e-3f);

    // An open path with limit 1 stops at its end; without a limit the object jumps back.
    Paths(test::StraightRoad());
    // The old cart is deleted only after the new paths are read; the new mover is created on the
    // open road.
    g_Engine.DeleteObject(cart);
    cart = Mover("road", 1);
    // The road ends at z 300, which speed 10 reaches after 30 s, so 31 s runs past the end.
    Run(31.0f);
    EXPECT_FALSE(g_Engine.IsBezierMoving(cart));
    EXPECT_NEAR(cart->m_vPosition.z, 300.0f, 1e-3f);
    g_Engine.DeleteObject(cart);
    cart = Mover("road", 0);
    // Without a limit, the cart goes back to the start at 30 s and travels one more second (10
    // units), and m_uLaps reads 2.
    Run(31.0f);
    EXPECT_TRUE(g_Engine.IsBezierMoving(cart));
    EXPECT_NEAR(cart->m_vPosition.z, 10.0f, 0.05f);
    EXPECT_EQ(cart->m_pBezierState->m_uLaps, 2u);
}

TEST_F(Movers, ArrivalsSetLevelVariablesAndRunAnObjectsActions) {
    std::vector<PathNode> road = test::StraightRoad();
    // The second node, at z 100, is reached after 10 s. The third node's lines act only later,
    // after the 11 s check.
    road[1].lines.push_back("gameai_set cart_halfway");
    road[2].lines.push_back("gameai_unset cart_halfway");
    road[2].lines.push_back("give_action_to_mesh gate");
    road[2].lines.push_back("emit_bomb 1");
    Paths(road);
    EObjectSlot* gate = AddMesh("gate");
    // m_uEnabled is set so that handing the gate an action has an effect to log.
    strActionParams actions;
    actions.m_uEnabled = 1;
    g_Engine.SetActionParams(gate, &actions);
    Mover("road");
    Run(11.0f);
    EXPECT_TRUE(g_GameAI.IsSet("cart_halfway"));
    // The gate's log line is absent before the cart reaches the third node and present after it.
    EXPECT_FALSE(Logged("gate w srodku, uruchamiam akcje"));
    Run(20.0f);
    EXPECT_FALSE(g_GameAI.IsSet("cart_halfway"));
    EXPECT_TRUE(Logged("gate w srodku, uruchamiam akcje"));
}

// A path of one node has its object arrive there again and again within a frame. A variable name
// longer than a level variable's is the variable of its first 63 characters: set by the
// arrivals, and one variable however many arrivals come.
TEST_F(Movers, AVariableNameLongerThanALevelVariablesIsOneVariableCutToIt) {
    // kept is the first 63 characters of the 70-character name.
    const std::string name(70, 'v'), kept(63, 'v');
    Paths({{"stop", 1, 0, 0, 0, -1, {"values 10 0 0 0 0", "gameai_set " + name}}});
    Mover("stop");
    // Takes the bytes SaveState writes as a snapshot, so two snapshots are equal only if the level
    // variables are unchanged.
    auto levelState = [this] {
        FILE* f = plat::OpenFile("ai.bin", "wb");
        g_GameAI.SaveState(f);
        std::fclose(f);
        return ReadFile("ai.bin");
    };
    // One frame is enough for the single node's arrivals to set the cut-down variable.
    Run(0.1f);
    EXPECT_TRUE(g_GameAI.IsSet(kept.c_str()));
    const std::string once = levelState();
    // Five more frames of repeated arrivals must not add another variable or change the saved
    // state in any way.
    Run(0.5f);
    EXPECT_EQ(levelState(), once);
}

TEST_F(Movers, ABlockerStopsTheObjectUntilItMayPass) {
    std::vector<PathNode> road = test::StraightRoad();
    // The blocker is on the node at z 100.
    road[1].lines.push_back("blocker 1");
    Paths(road);
    EObjectSlot* cart = Mover("road");
    // Fifteen seconds would take an unblocked cart to z 150; a blocked one is held at 100.
    Run(15.0f);
    EXPECT_NEAR(cart->m_vPosition.z, 100.0f, 1e-3f);
    // Once passing is allowed, one second at speed 10 carries the cart past 105.
    g_Engine.SetPassingThroughBlockers(cart, true);
    Run(1.0f);
    EXPECT_GT(cart->m_vPosition.z, 105.0f);
}

TEST_F(Movers, AFadeSlowsTheObjectToAStop) {
    Paths(test::StraightRoad());
    EObjectSlot* cart = Mover("road");
    Run(1.0f);
    // After one second the cart is at about z 10. A full-speed cart would reach 40 in the next
    // three seconds, so the fade must keep it short of that.
    g_Engine.SetBezierMode(cart, 1, 2.0);
    Run(3.0f);
    const float stopped = cart->m_vPosition.z;
    EXPECT_LT(stopped, 10.0f + 10.0f * 3.0f);
    // The fade has ended in a stop, so another second leaves z exactly as it was.
    Run(1.0f);
    EXPECT_EQ(cart->m_vPosition.z, stopped);
    // Mode 2 sets the cart moving again, more than 5 units in a second.
    g_Engine.SetBezierMode(cart, 2, 0.5);
    Run(1.0f);
    EXPECT_GT(cart->m_vPosition.z, stopped + 5.0f);
}

TEST_F(Movers, TheObjectTurnsWithThePathAndTheNodesRotationsAndRoll) {
    // kRight is a quarter turn of yaw, given to the cart before it starts.
    const float kRight = std::numbers::pi_v<float> / 2;
    // A quarter circle from +z to +x, then a straight stretch along +x.
    const std::vector<PathNode> bend = {
        {"bend", 1, 0, 0, 0, 2, {"ksztalt1 0 0 55.23", "ksztalt2 44.77 0 100", "values 10 0 0 0 0"}, false},
        {"bend_2", 2, 100, 0, 100, 3, {"values 10 0 0 0 0"}, true, {200, 0, 100}},
        {"bend_end", 3, 200, 0, 100, -1, {"values 10 0 0 0 0"}},
    };
    // Each case adds its lines to every node and sets whether the cart keeps its own orientation.
    // front and up are the expected unit axes on the straight stretch.
    const struct {
        const char* what;
        std::vector<std::string> nodeLines;  // given to every node
        bool keepOwn;
        DV front, up;
    } cases[] = {
        {"along the path", {}, false, {1, 0, 0}, {0, 1, 0}},
        {"fixed half turn", {"fixed_rotation 0 180 0"}, false, {-1, 0, 0}, {0, 1, 0}},
        {"rolled by value 1", {"values 10 90 0 0 0"}, false, {1, 0, 0}, {0, 0, 1}},
        {"own orientation first", {}, true, {0, 0, -1}, {0, 1, 0}},
    };
    for (const auto& c : cases) {
        std::vector<PathNode> path = bend;
        for (PathNode& n : path) n.lines.insert(n.lines.end(), c.nodeLines.begin(), c.nodeLines.end());
        Paths(path);
        // Removes earlier carts, so only this case's cart is on the path.
        for (EObjectSlot& o : g_Engine.m_Objects) g_Engine.DeleteObject(&o);
        EObjectSlot* cart = AddMesh("cart");
        g_Engine.SetObjectOrientation(cart, EOrientation::EOrientationFromYawPitchRoll(kRight, 0, 0));
        strBezierMovingParameters& p = *cart->m_pBezierParams;
        p.m_bEnabled = 1;
        p.m_bKeepOwnOrientation = c.keepOwn;
        std::snprintf(p.m_szStartNode, sizeof p.m_szStartNode, "%s", "bend");
        g_Engine.StartBezierMoving(cart);
        // The quarter circle has radius 100, about 157 long. Twenty seconds at speed 10 covers
        // 200, which puts the cart on the straight stretch.
        Run(20.0f);  // well along the straight stretch
        // For unit vectors a dot product near 1 means the axes coincide.
        EXPECT_NEAR(pmath::Dot(cart->m_Orientation.m_Front, c.front), 1.0f, 1e-3f) << c.what;
        EXPECT_NEAR(pmath::Dot(cart->m_Orientation.m_Up, c.up), 1.0f, 1e-3f) << c.what;
    }

    // A node that does not steer leaves the orientation as it was.
    std::vector<PathNode> path = bend;
    // dont_follow is added to every node of the bend.
    for (PathNode& n : path) n.lines.push_back("dont_follow 1");
    Paths(path);
    EObjectSlot* cart = Mover("bend");
    const EOrientation before = cart->m_Orientation;
    Run(5.0f);
    EXPECT_EQ(cart->m_Orientation.m_Front, before.m_Front);
    // The cart did move more than 10, so the unchanged front does not come from standing still.
    EXPECT_GT(pmath::Length(cart->m_vPosition), 10.0f);
}

TEST_F(Movers, AnUnknownStartNodeIsToldEveryFrameAndNothingMoves) {
    Paths(test::StraightRoad());
    EObjectSlot* cart = AddMesh("cart", DV{1, 2, 3});
    // The bad node is written without starting the mover, and MoveObject is then called directly.
    std::snprintf(cart->m_pBezierParams->m_szStartNode, 130, "%s", "nowhere");
    // Each call prints both the error line and the node name, which gives two of each for two
    // calls.
    g_BezierMgr.MoveObject(cart, 0.1);
    g_BezierMgr.MoveObject(cart, 0.1);
    EXPECT_EQ(CountPrinted("ERROR: Start bezier node not found!"), 2);
    EXPECT_EQ(CountPrinted("nowhere"), 2);
    EXPECT_EQ(cart->m_vPosition, (DV{1, 2, 3}));
}

TEST_F(Movers, AWorldStartsItsMoversAndPlacesTheOthersOnTheirPaths) {
    // The world's path file holds the straight road, whose road_2 node is at z 100.
    WriteFile("worlds\\test.bzr", PathText(test::StraightRoad()));
    // runner and parked differ only in the fifth number of params0, and parked also has params1.
    // free differs from runner only in the second number, which the check below calls not enabled.
    ASSERT_TRUE(LoadWorld({"mesh prefabs\\box.x", "name runner", "xpos 50", "bezier_moving_____start_node_name road_2",
                           "bezier_moving_____params0 0 1 0 0 1 0 1",
                           "mesh prefabs\\box.x", "name parked", "xpos 50", "bezier_moving_____start_node_name road_2",
                           "bezier_moving_____params0 0 1 0 0 0 0 1", "bezier_moving_____params1 0 1",
                           "mesh prefabs\\box.x", "name free", "xpos 50", "bezier_moving_____start_node_name road_2",
                           "bezier_moving_____params0 0 0 0 0 1 0 1"}));
    EXPECT_TRUE(g_Engine.IsBezierMoving(Find("runner")));
    // A started mover is placed on its start node, not at its xpos.
    EXPECT_EQ(Find("runner")->m_vPosition, (DV{0, 0, 100}));
    EXPECT_FALSE(g_Engine.IsBezierMoving(Find("parked")));
    EXPECT_EQ(Find("parked")->m_vPosition, (DV{0, 0, 100}));
    EXPECT_NEAR(Find("parked")->m_Orientation.m_Front.z, 1.0f, 1e-4f);
    // Placing parked on the path keeps its loaded position, x 50, as the start position.
    EXPECT_EQ(Find("parked")->m_vStartPosition, (DV{50, 0, 0}));
    EXPECT_FALSE(g_Engine.IsBezierMoving(Find("free")));  // not enabled
    EXPECT_EQ(Find("free")->m_vPosition, (DV{50, 0, 0}));
}

// Stops on the last node of an open path, nodes of no length, loops of no length, speeds far
// beyond the step lengths, frames of every length: no position or orientation is ever NaN, and
// every frame ends.
TEST_F(Movers, AMoversPositionIsNeverNaN) {
    // Each case pairs a path that stresses the stepping with a lap limit.
    const struct {
        const char* what;
        std::vector<PathNode> path;
        int lapLimit;
    } cases[] = {
        {"stop at the end", {{"p", 1, 0, 0, 0, 2, {"values 10 0 0 0 0"}, true, {0, 0, 30}},
                             {"p_end", 2, 0, 0, 30, -1, {"values 0 0 0 0 0"}}}, 0},
        {"lap limit at the end", test::StraightRoad(), 1},
        {"node of no length", {{"p", 1, 0, 0, 0, 2, {"values 10 15 0 0 0"}, true, {10, 0, 0}},
                               {"p_2", 2, 10, 0, 0, 3, {"values 10 0 0 0 0", "interpolation_rotation 10 20 30"}, true, {10, 0, 0}},
                               {"p_3", 3, 10, 0, 0, 4, {"values 10 0 0 0 0"}, true, {10, 0, 20}},
                               {"p_end", 4, 10, 0, 20, -1, {"values 10 0 0 0 0"}}}, 0},
        {"loop of no length", {{"p", 1, 3, 3, 3, 2, {"values 10 0 0 0 0"}, true, {3, 3, 3}},
                               {"p_2", 2, 3, 3, 3, 1, {"values 10 0 0 0 0"}, true, {3, 3, 3}}}, 0},
        {"far too fast", test::Square("values 1e9 0 0 0 0"), 0},
        {"backwards", test::StraightRoad("values -10 0 0 0 0"), 0},
    };
    for (const auto& c : cases) {
        Paths(c.path);
        for (EObjectSlot& o : g_Engine.m_Objects) g_Engine.DeleteObject(&o);
        // StraightRoad and Square do not start at a node named p, so for those cases the start
        // node is renamed and the mover is started again.
        EObjectSlot* cart = Mover("p", c.lapLimit);
        if (c.path.front().name != "p") {
            std::snprintf(cart->m_pBezierParams->m_szStartNode, 130, "%s", c.path.front().name.c_str());
            g_Engine.StartBezierMoving(cart);
        }
        // Keeping its own orientation applies only to the frames after this point.
        cart->m_pBezierParams->m_bKeepOwnOrientation = 1;
        // The frame lengths include zero twice, once before and once after motion, and 30 s, which
        // is longer than a whole trip on these paths at speed 10.
        for (float dt : {0.0f, 0.001f, 0.1f, 0.5f, 3.0f, 0.0f, 30.0f}) {
            for (int frame = 0; frame < 20; ++frame) {
                // Twenty frames of each length are run, and the position and quaternion are
                // checked after every frame.
                g_BezierMgr.UpdateAll(dt);
                ExpectFinite(cart, std::string(c.what) + " dt " + std::to_string(dt));
            }
        }
    }
}

}  // namespace
