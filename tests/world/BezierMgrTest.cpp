// Bezier paths: reading path files, linking by number, sampling and length, the point and
// direction at a distance, the path length and the nearest point.
#include "world/BezierMgr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/ConsoleLogTest.h"
#include "world/FixtureTexts.h"
#include "world/PathFiles.h"

namespace {

using test::PathNode;
using test::PathText;
using Lines = std::vector<std::string>;

class Paths : public test::ConsoleLogTest {
protected:
    void SetUp() override {
        ConsoleLogTest::SetUp();
        g_BezierMgr.Release();
    }
    void TearDown() override {
        g_BezierMgr.Release();
        ConsoleLogTest::TearDown();
    }
    static void Read(const std::string& text) {
        g_BezierMgr.Release();
        g_BezierMgr.ReadPaths(text);
    }
    static DV Point(const char* name, double d) {
        DV p{-1, -1, -1};
        g_BezierMgr.EvaluatePoint(name, d, &p, nullptr);
        return p;
    }
    static DV Direction(const char* name, double d) {
        DV dir;
        g_BezierMgr.EvaluatePoint(name, d, nullptr, &dir);
        return dir;
    }
    int CountPrinted(const std::string& line) const {
        int n = 0;
        for (const std::string& l : ConsoleLines()) n += l == line;
        return n;
    }
};

void ExpectNear(const DV& a, const DV& b, float tolerance, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

TEST_F(Paths, AStraightSegmentIsAsLongAsItsChordAndEvaluatesAlongIt) {
    Read(PathText(test::StraightRoad()));
    EXPECT_NEAR(g_BezierMgr.FindNode("road")->m_dLength, 100.0, 1e-3);
    EXPECT_NEAR(g_BezierMgr.GetPathLength("road"), 300.0, 1e-3);
    const struct {
        double d;
        DV point;
    } cases[] = {{-5, {0, 0, 0}}, {0, {0, 0, 0}}, {25, {0, 0, 25}}, {100, {0, 0, 100}},
                 {150, {0, 0, 150}}, {300, {0, 0, 300}}, {1e6, {0, 0, 300}}};
    for (const auto& c : cases) {
        ExpectNear(Point("road", c.d), c.point, 1e-3f, std::to_string(c.d));
        ExpectNear(Direction("road", c.d), DV{0, 0, 1}, 1e-4f, std::to_string(c.d));
    }
    // From the second node the path is shorter.
    ExpectNear(Point("ROAD_2", 50), DV{0, 0, 150}, 1e-3f, "road_2");
    // An unknown name leaves the outputs alone.
    EXPECT_EQ(Point("nowhere", 10), (DV{-1, -1, -1}));
    EXPECT_EQ(g_BezierMgr.GetPathLength("nowhere"), 0.0);
    EXPECT_EQ(g_BezierMgr.GetPathLength(static_cast<const char*>(nullptr)), 0.0);
}

// Whatever the path, the point at its length is its last point.
TEST_F(Paths, ThePointAtAPathsLengthIsItsLastPoint) {
    const std::vector<std::vector<PathNode>> paths = {
        test::StraightRoad(),
        // A quarter circle of radius 100 (the usual control points at 0.5523 of the radius).
        {{"curve", 1, 100, 0, 0, 2, {"ksztalt1 100 0 55.23", "ksztalt2 55.23 0 100"}, false},
         {"curve_end", 2, 0, 0, 100, -1}},
        // An S through three nodes, rising.
        {{"s", 1, 0, 0, 0, 2, {"ksztalt1 50 0 0", "ksztalt2 50 10 50"}, false},
         {"s_2", 2, 0, 20, 100, 3, {"ksztalt1 -50 20 150", "ksztalt2 -50 30 200"}, false},
         {"s_end", 3, 0, 40, 250, -1}},
        // A node of no length in the middle.
        {{"z", 1, 0, 0, 0, 2, {}, true, {10, 0, 0}},
         {"z_2", 2, 10, 0, 0, 3, {}, true, {10, 0, 0}},
         {"z_3", 3, 10, 0, 0, 4, {}, true, {10, 0, 10}},
         {"z_end", 4, 10, 0, 10, -1}},
    };
    for (const auto& path : paths) {
        Read(PathText(path));
        const char* name = path.front().name.c_str();
        const double length = g_BezierMgr.GetPathLength(name);
        const PathNode& last = path.back();
        ExpectNear(Point(name, length), DV{last.x, last.y, last.z}, 1e-3f, name);
        for (double d = 0; d <= length; d += length / 37) {
            const DV dir = Direction(name, d);
            EXPECT_TRUE(std::isfinite(dir.x) && std::isfinite(dir.y) && std::isfinite(dir.z)) << name << " " << d;
            const float l = pmath::Length(dir);
            EXPECT_TRUE(std::fabs(l - 1) < 1e-4f || l == 0) << name << " " << d;
        }
    }
}

TEST_F(Paths, ANodeWithoutSuccessorIsAPathOfNoLength) {
    Read(PathText({{"alone", 1, 5, 6, 7, -1}}));
    EXPECT_EQ(g_BezierMgr.GetPathLength("alone"), 0.0);
    for (double d : {0.0, 3.0, 1e9}) EXPECT_EQ(Point("alone", d), (DV{5, 6, 7}));
    EXPECT_EQ(CountPrinted("ERROR in BezierMgr: Bezier Node length is zero!"), 0);
}

TEST_F(Paths, AClosedPathIsCountedOnceAndWalkedRound) {
    Read(PathText(test::Square()));
    const double length = g_BezierMgr.GetPathLength("loop");
    EXPECT_NEAR(length, 400.0, 1e-2);
    ExpectNear(Point("loop", 150), DV{100, 0, 50}, 1e-2f, "one lap");
    ExpectNear(Point("loop", 150 + 3 * length), DV{100, 0, 50}, 0.05f, "four laps");
    // A distance far beyond what a double can count down node by node still ends.
    const DV far = Point("loop", 1e30);
    EXPECT_TRUE(std::isfinite(far.x) && std::isfinite(far.z));
}

TEST_F(Paths, AClosedPathOfNoLengthEndsTheWalkAtItsStart) {
    // Three nodes on one point, closed.
    Read(PathText({{"knot", 1, 0, 0, 0, 2}, {"knot_2", 2, 0, 0, 0, 3}, {"knot_3", 3, 0, 0, 0, 1}}));
    EXPECT_EQ(CountPrinted("ERROR in BezierMgr: Bezier Node length is zero! (and 2 more lines like it)"), 1);
    EXPECT_EQ(g_BezierMgr.GetPathLength("knot"), 0.0);
    EXPECT_EQ(Point("knot", 10), (DV{0, 0, 0}));
    // A node without numbers links to itself: a loop through its own position.
    Read("bezier_node self\r\npos 1 2 3\r\n");
    EXPECT_EQ(g_BezierMgr.FindNode("self")->m_pNextInPath, g_BezierMgr.FindNode("self"));
    const DV far = Point("self", 1e12);
    EXPECT_TRUE(std::isfinite(far.x) && std::isfinite(far.y) && std::isfinite(far.z));
}

TEST_F(Paths, NodesLinkByNumberAndTheLastReadOfTwoNamesIsFound) {
    Read("bezier_node a\r\nnr 5\r\npos 0 0 0\r\nnext_in_path_nr 7\r\n"
         "bezier_node b\r\nnr 7\r\npos 0 0 10\r\nnext_in_path_nr -1\r\n"
         // Without next_in_path_nr the node links to the node numbered 0.
         "bezier_node c\r\nnr 9\r\npos 1 0 0\r\n"
         "bezier_node d\r\npos 2 0 0\r\nnext_in_path_nr -1\r\n"
         "bezier_node a\r\nnr 11\r\npos 50 0 0\r\nnext_in_path_nr 12\r\n");
    BezierNode* first = g_BezierMgr.FindNode("a");
    EXPECT_EQ(first->m_vPosition, (DV{50, 0, 0}));  // the one read last
    EXPECT_EQ(first->m_pNextInPath, nullptr);       // no node 12
    EXPECT_EQ(g_BezierMgr.FindNodeByNr(5)->m_pNextInPath, g_BezierMgr.FindNode("b"));
    EXPECT_EQ(g_BezierMgr.FindNode("b")->m_pNextInPath, nullptr);
    EXPECT_EQ(g_BezierMgr.FindNode("c")->m_pNextInPath, g_BezierMgr.FindNode("d"));
    EXPECT_EQ(g_BezierMgr.FindNode(""), nullptr);
}

// A world's paths hold at most 10,000 nodes: the nodes after the 10,000th are left out, said once,
// and reading them all costs no more than the nodes kept (linked by number in one pass, not each
// node looked for through the list). A path's nodes of no length are said once, with their count.
TEST_F(Paths, NodesBeyondTheTenThousandthAreLeftOutAndSaidOnce) {
    std::string text;
    for (int i = 0; i < 30000; ++i)
        text += "bezier_node same\r\nnr " + std::to_string(i) + "\r\nnext_in_path_nr " + std::to_string(i + 1) + "\r\n";
    const clock_t start = std::clock();
    Read(text);
    const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    int nodes = 0;
    for (const BezierNode* n = g_BezierMgr.m_pHead; n; n = n->m_pNextInList) ++nodes;
    EXPECT_EQ(nodes, 10000);
    // The first node of the file starts a path through every node kept; the last kept ends it.
    EXPECT_EQ(g_BezierMgr.FindNodeByNr(9999)->m_pNextInPath, nullptr);
    EXPECT_EQ(g_BezierMgr.FindNodeByNr(0)->m_pNextInPath, g_BezierMgr.FindNodeByNr(1));
    EXPECT_EQ(ConsoleLines(), (Lines{"ERROR: the path text holds more than the 10000 path nodes a world may hold; the "
                                     "nodes from line 30001 on are left out",
                                     "ERROR in BezierMgr: Bezier Node length is zero! (and 9998 more lines like it)"}));
    // Ten thousand nodes linked one by one through the list took seconds.
    EXPECT_LT(seconds, 1.0);
}

TEST_F(Paths, EveryLineEndReadsTheSameNodes) {
    const std::vector<PathNode> road = test::StraightRoad("values 12 3 0 0 0");
    for (const char* end : {"\r\n", "\n", "\r"}) {
        Read(PathText(road, end));
        const BezierNode* n = g_BezierMgr.FindNode("road_2");
        ASSERT_NE(n, nullptr) << int(end[0]);
        EXPECT_EQ(n->m_iNr, 2);
        EXPECT_EQ(n->m_vPosition, (DV{0, 0, 100}));
        EXPECT_EQ(n->m_fValues[1], 3.0f);
        EXPECT_EQ(n->m_pNextInPath, g_BezierMgr.FindNode("road_end"));
        EXPECT_NEAR(g_BezierMgr.GetPathLength("road"), 300.0, 1e-3);
    }
}

TEST_F(Paths, KeywordsStartTheLineAndTextsAreCutToTheirFields) {
    Read("nr 3\r\npos 9 9 9\r\n"  // before the first node: nothing to change
         "bezier_node " + std::string(130, 'n') + "\r\n"
         "POS 1\t2 3\r\n"  // any case, tabs as blanks
         "  nr 8\r\n"      // indented: not a keyword
         "gameai_set " + std::string(200, 'g') + "\r\n"
         "give_action_to_mesh gate\r\npause_in_node 1\r\npause_pause_time 2.5\r\nblocker 1\r\nemit_bomb 1\r\n"
         "dont_follow 1\r\nroad_beginning 1\r\nfixed_rotation 0 90 0\r\nvalues nan 1e50 -3\r\n");
    const BezierNode* n = g_BezierMgr.m_pHead;
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->m_pNextInList, nullptr);
    EXPECT_EQ(std::string(n->m_szName), std::string(111, 'n'));
    EXPECT_EQ(CountPrinted("BezierMgr: bezier_node cut to its field"), 1);
    // A level variable's name is shorter than the node's field: the name is cut to it.
    EXPECT_EQ(CountPrinted("BezierMgr: gameai_set cut to the length of a level variable's name"), 1);
    EXPECT_EQ(n->m_vPosition, (DV{1, 2, 3}));
    EXPECT_EQ(n->m_iNr, 0);
    EXPECT_EQ(std::string(n->m_szGameAISet), std::string(63, 'g'));
    EXPECT_STREQ(n->m_szGiveActionToMesh, "gate");
    EXPECT_EQ(n->m_bPauseInNode, 1);
    EXPECT_EQ(n->m_dPauseTime, 2.5);
    EXPECT_EQ(n->m_bBlocker + n->m_bEmitBomb + n->m_bDontFollow + n->m_bRoadBeginning, 4);
    EXPECT_EQ(n->m_vFixedRotation, (DV{0, 90, 0}));
    // Numbers a float cannot hold read as 0.
    EXPECT_EQ(n->m_fValues[0], 0.0f);
    EXPECT_EQ(n->m_fValues[1], 0.0f);
    EXPECT_EQ(n->m_fValues[2], -3.0f);
}

TEST_F(Paths, TheNearestPointOfAPathAndHowFarAlongItLies) {
    Read(PathText(test::StraightRoad()));
    DV point{-1, -1, -1};
    double along = -1;
    g_BezierMgr.FindNearestPointOnPath("road", DV{5, 0, 140}, &point, &along);
    ExpectNear(point, DV{0, 0, 140}, 0.6f, "point");
    EXPECT_NEAR(along, 140.0, 1.2);
    g_BezierMgr.FindNearestPointOnPath("road", DV{0, 9, -50}, &point, &along);
    EXPECT_EQ(point, (DV{0, 0, 0}));
    EXPECT_EQ(along, 0.0);
    // A start without successor is its own nearest point; an unknown name changes nothing.
    g_BezierMgr.FindNearestPointOnPath("road_end", DV{7, 7, 7}, &point, &along);
    EXPECT_EQ(point, (DV{0, 0, 300}));
    EXPECT_EQ(along, 0.0);
    along = 5;
    g_BezierMgr.FindNearestPointOnPath("nowhere", DV{}, &point, &along);
    EXPECT_EQ(along, 5.0);
}

// Every field of every node, in list order, with the node it leads to.
Lines Describe(const BezierMgr& paths) {
    Lines out;
    for (const BezierNode* n = paths.m_pHead; n; n = n->m_pNextInList) {
        char line[1024];
        auto v = [](const DV& d) { return std::to_string(d.x) + "," + std::to_string(d.y) + "," + std::to_string(d.z); };
        std::snprintf(line, sizeof line, "%s nr=%d next=%d->%s pos=%s s1=%s s2=%s fix=%s int=%s len=%.4f "
                      "flags=%d%d%d%d%d%d pause=%.3f set=%s unset=%s give=%s values=%g,%g,%g,%g,%g",
                      n->m_szName, n->m_iNr, n->m_iNextInPathNr, n->m_pNextInPath ? n->m_pNextInPath->m_szName : "-",
                      v(n->m_vPosition).c_str(), v(n->m_vShape1).c_str(), v(n->m_vShape2).c_str(),
                      v(n->m_vFixedRotation).c_str(), v(n->m_vInterpolationRotation).c_str(), n->m_dLength,
                      n->m_bDontFollow, n->m_bEmitBomb, n->m_bBlocker, n->m_bDontRender, n->m_bRoadBeginning,
                      n->m_bPauseInNode, n->m_dPauseTime, n->m_szGameAISet, n->m_szGameAIUnset,
                      n->m_szGiveActionToMesh, n->m_fValues[0], n->m_fValues[1], n->m_fValues[2], n->m_fValues[3],
                      n->m_fValues[4]);
        out.push_back(line);
    }
    return out;
}

TEST_F(Paths, WrittenPathsReadBackAsTheSameNodesInTheSameOrder) {
    // A loop, a road whose nodes carry every field, and a second "road" read last, which a name
    // finds first.
    std::vector<PathNode> nodes = test::Square();
    nodes.push_back({"road", 20, 0, 0, 0, 21, {"fixed_rotation 0 90 0", "interpolation_rotation 1.5 0 -2",
                                                "dont_follow 1", "emit_bomb 1", "gameai_set gate open",
                                                "gameai_unset lights", "give_action_to_mesh barn door",
                                                "blocker 1", "dont_render 1", "pause_in_node 1",
                                                "pause_pause_time 2.5", "road_beginning 1",
                                                "values 12.5 -3 0.25 4 5"}, false});
    nodes.push_back({"road_end", 21, 0, 0, 100, 99, {"ksztalt1 30 0 0", "ksztalt2 -30 0 60"}});
    nodes.push_back({"road", 22, 500, 0, 0, 23, {}, true, {500, 0, 50}});
    nodes.push_back({"", 23, 500, 0, 50, -1});
    Read(PathText(nodes));
    const Lines before = Describe(g_BezierMgr);

    ASSERT_TRUE(g_BezierMgr.SavePaths("saved.bzr"));
    g_BezierMgr.Release();
    ASSERT_TRUE(g_BezierMgr.LoadPaths("saved.bzr"));
    EXPECT_EQ(Describe(g_BezierMgr), before);
    EXPECT_EQ(g_BezierMgr.FindNode("road")->m_iNr, 22);

    // The file is written with CR LF line ends, in the order it was read.
    const std::string text = ReadFile("saved.bzr");
    EXPECT_EQ(text.substr(0, text.find("ksztalt1")), "bezier_node loop\r\nnr 1\r\npos 0.000000 0.000000 0.000000\r\n");
    size_t bareFeeds = 0;
    for (size_t i = 0; i < text.size(); ++i) bareFeeds += text[i] == '\n' && (i == 0 || text[i - 1] != '\r');
    EXPECT_EQ(bareFeeds, 0u);
}

TEST_F(Paths, APathFileThatCannotBeWrittenIsReported) {
    Read(PathText(test::StraightRoad()));
    EXPECT_FALSE(g_BezierMgr.SavePaths("missing\\saved.bzr"));
    EXPECT_EQ(ConsoleLines(), Lines{"The file missing\\saved.bzr could not be written: No such file or directory"});
    EXPECT_FALSE(std::filesystem::exists(Path("missing")));
}

// A node's numbers are taken as their ranges declare: a speed below standing stands and one beyond
// any the game moves is its fastest, a pause is at most an hour, a turn, a roll or a node number
// that is no number (or beyond its range) keeps 0; each is said once with the file and its line.
TEST_F(Paths, ANodesNumberOutsideItsRangeIsSaidWithItsLineAndTakenAsDeclared) {
    const struct {
        const char* line;
        const char* said;
        float speed, roll;
        double pause;
        DV turn;
        int nr;
    } cases[] = {
        {"values -3 0 0 0 0", "values -3 is outside the 0 to 1000 the game can play; 0 is taken", 0, 0, 0, {}, 2},
        {"values 1e6 0 0 0 0", "values 1000000 is outside the 0 to 1000 the game can play; 1000 is taken", 1000, 0, 0, {}, 2},
        {"values 10 nan 0 0 0", "values nan is outside the -3600 to 3600 the game can play; the default 0 is kept", 10, 0,
         0, {}, 2},
        {"pause_pause_time -5", "pause_pause_time -5 is outside the 0 to 3600 the game can play; 0 is taken", 10, 0, 0, {}, 2},
        {"pause_pause_time 1e30", "pause_pause_time 1e+30 is outside the 0 to 3600 the game can play; 3600 is taken", 10,
         0, 3600, {}, 2},
        {"fixed_rotation 0 1e9 45",
         "fixed_rotation 1000000000 is outside the -3600 to 3600 the game can play; the default 0 is kept", 10, 0, 0,
         {0, 0, 45}, 2},
        {"nr 4294967298",
         "nr 4294967298 is outside the -2147483648 to 2147483647 the game can play; the default 0 is kept", 10, 0, 0, {},
         0},
    };
    for (const auto& c : cases) {
        std::vector<PathNode> road = test::StraightRoad();
        road[1].lines.push_back(c.line);
        Read(PathText(road));
        const BezierNode* n = g_BezierMgr.FindNode("road_2");
        ASSERT_NE(n, nullptr) << c.line;
        EXPECT_EQ(n->m_fValues[0], c.speed) << c.line;
        EXPECT_EQ(n->m_fValues[1], c.roll) << c.line;
        EXPECT_EQ(n->m_dPauseTime, c.pause) << c.line;
        EXPECT_EQ(n->m_vFixedRotation, c.turn) << c.line;
        EXPECT_EQ(n->m_iNr, c.nr) << c.line;
        EXPECT_EQ(CountPrinted(std::string("ERROR: the path text line 14: ") + c.said), 1) << c.line;
    }
}

// A node with a point outside the world (its position or a control point, 1e30 or no number) is
// left out: nothing finds it, a path that runs on to it ends before it, and no walk of a path
// costs with the point's distance. Said once with the file and the line.
TEST_F(Paths, ANodeWithAPointOutsideTheWorldIsLeftOutAndItsPathEndsBeforeIt) {
    for (const char* line : {"pos 1e30 0.93 1e30", "pos 0 nan 100", "ksztalt1 0 0 100001", "ksztalt2 -1e39 0 0"}) {
        SetUp();
        std::vector<PathNode> road = test::StraightRoad();
        road[1].lines.push_back(line);
        Read(PathText(road));
        EXPECT_EQ(g_BezierMgr.FindNode("road_2"), nullptr) << line;
        EXPECT_EQ(g_BezierMgr.FindNodeByNr(2), nullptr) << line;
        EXPECT_EQ(g_BezierMgr.FindNode("road")->m_pNextInPath, nullptr) << line;
        EXPECT_EQ(g_BezierMgr.GetPathLength("road"), 0.0) << line;
        EXPECT_NEAR(g_BezierMgr.GetPathLength("road_end"), 0.0, 1e-9) << line;
        const std::string field = std::string(line).substr(0, std::string(line).find(' '));
        EXPECT_EQ(test::LinesHolding(ConsoleLines(), "ERROR: the path text line 14: " + field + " "), 1) << line;
        EXPECT_EQ(test::LinesHolding(ConsoleLines(), "the game can play; node road_2 is left out: a path that runs on to it "
                                                     "ends before it"),
                  1)
            << line;
        TearDown();
    }
    SetUp();
}

// Why a path cannot be driven, with the line of the node a modder mends: a path of one node, of
// points all in one place, through a node left out or starting at one, longer than it may run, or
// none of that name.
TEST_F(Paths, APathThatCannotBeDrivenIsToldWithItsNode) {
    const auto straight = [](std::vector<PathNode> road) { return PathText(road); };
    std::vector<PathNode> oneNode = test::StraightRoad();
    oneNode[0].next = -1;
    std::vector<PathNode> onePlace = test::StraightRoad();
    for (PathNode& n : onePlace) n.x = n.y = n.z = 0, n.to[2] = 0;
    std::vector<PathNode> outside = test::StraightRoad();
    outside[1].lines.push_back("pos 1e30 0.93 1e30");
    std::vector<PathNode> startOutside = test::StraightRoad();
    startOutside[0].lines.push_back("pos 1e30 0.93 1e30");
    std::vector<PathNode> circuit = test::Square();
    circuit[0].name = "road";
    const struct {
        std::string text;
        PathFault fault;
    } cases[] = {
        {straight(test::StraightRoad()), {}},
        {straight(oneNode), {1, "node road is its path's only node: the path runs nowhere"}},
        {straight(onePlace),
         {1, "the path from node road to node road_end is 0 m long, shorter than 1 m: its points stand in one place"}},
        {straight(outside),
         {8, "node road_2, which node road runs on to, is left out: a point of it lies outside the world"}},
        {straight(startOutside), {1, "node road is left out: a point of it lies outside the world"}},
        {straight(circuit), {}},
        {"", {0, "it holds no path road"}},
    };
    for (const auto& c : cases) {
        Read(c.text);
        const PathFault fault = g_BezierMgr.WhyNotDrivable("road", 1.0, 1000.0);
        EXPECT_EQ(fault.line, c.fault.line) << c.fault.what;
        EXPECT_EQ(fault.what, c.fault.what) << c.fault.what;
    }
    Read(PathText(test::StraightRoad()));
    EXPECT_EQ(g_BezierMgr.WhyNotDrivable("road", 1.0, 250.0).what,
              "the path from node road to node road_end is 300 m long, longer than the 250 m it may run");
    EXPECT_EQ(g_BezierMgr.WhyNotDrivable("road", 1.0, 250.0).In("worlds\\farm.bzr"),
              "worlds\\farm.bzr line 1: the path from node road to node road_end is 300 m long, longer than the 250 m it "
              "may run");
}

// A path file that cannot be read holds no path: asked for one, the paths say why the file was not
// read (not that it holds none of that name), until they are released with their world; a file read
// after it says only what it lacks.
TEST_F(Paths, APathOfAFileThatCannotBeReadIsToldWithTheFilesFault) {
    std::filesystem::create_directories(Path("worlds\\folder.bzr"));
    const struct {
        const char* file;
        const char* what;
    } cases[] = {
        {"worlds\\missing.bzr", "the file cannot be read: No such file or directory"},
        {"worlds\\folder.bzr", "the file cannot be read: Is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_FALSE(g_BezierMgr.LoadPaths(c.file));
        const PathFault fault = g_BezierMgr.WhyNotDrivable("road", 1.0, 1000.0);
        EXPECT_EQ(fault.line, 0u);
        EXPECT_EQ(fault.what, c.what);
        EXPECT_TRUE(fault.fileUnread);
        g_BezierMgr.Release();
        EXPECT_EQ(g_BezierMgr.WhyNotDrivable("road", 1.0, 1000.0).what, "it holds no path road");
    }
    WriteFile("worlds\\farm.bzr", PathText(test::Square()));
    EXPECT_FALSE(g_BezierMgr.LoadPaths("worlds\\missing.bzr"));
    ASSERT_TRUE(g_BezierMgr.LoadPaths("worlds\\farm.bzr"));
    const PathFault fault = g_BezierMgr.WhyNotDrivable("road", 1.0, 1000.0);
    EXPECT_EQ(fault.what, "it holds no path road");
    EXPECT_FALSE(fault.fileUnread);
}

// The points a metre apart along a path, found in one walk of it, are the points at those distances:
// along a straight road, round a circuit back to its start, on a bend, and on a path of one node.
TEST_F(Paths, PointsAlongAPathAreItsPointsAtThoseDistances) {
    std::vector<PathNode> bend = {{"road", 1, 0, 0, 0, 2, {}, false}, {"road_end", 2, 60, 0, 60, -1}};
    bend[0].lines = {"ksztalt1 0 0 40", "ksztalt2 20 0 60"};
    std::vector<PathNode> circuit = test::Square();
    circuit[0].name = "road";
    std::vector<PathNode> oneNode = test::StraightRoad();
    oneNode[0].next = -1;
    for (const std::vector<PathNode>& path : {test::StraightRoad(), bend, circuit, oneNode}) {
        Read(PathText(path));
        const double length = g_BezierMgr.GetPathLength("road");
        const size_t count = static_cast<size_t>(std::ceil(length)) + 1;
        std::vector<DV> points;
        g_BezierMgr.PointsAlong("road", 1.0, count, points);
        ASSERT_EQ(points.size(), count) << length;
        for (size_t i = 0; i < count; ++i)
            ExpectNear(points[i], Point("road", std::min(static_cast<double>(i), length)), 1e-5f,
                       std::to_string(i) + " of " + std::to_string(length));
    }
}

// A copy of a path file cut short: the line it ends in is whole when its keyword is one of the
// file's and the words that keyword takes stand on it (a node's name and a level variable may be
// empty). The nodes before the cut load; the log says once that the file ends inside a record.
TEST_F(Paths, AFileThatEndsInsideALineIsSaidOnceAndItsFirstNodesLoad) {
    const std::string whole = test::WorldFixtureText("farm.bzr");
    const struct {
        const char* cutAfter;
        bool said;
        Lines nodes;
        double length;  // of the path from "road"; below 0: not looked at
    } cases[] = {
        {"", false, {"road", "road_2", "road_end"}, 600},
        {"next_in_path_nr -1", false, {"road", "road_2", "road_end"}, 600},
        {"gameai_set", false, {"road", "road_2", "road_end"}, 600},
        {"bezier_node road_2\r\nnr 2\r\npos 0.000000 0.000000", true, {"road", "road_2"}, -1},
        {"values 20.000000 0.000000", true, {"road"}, 0},
        {"next_in_pa", true, {"road"}, 0},
        {"nr", true, {"road"}, 0},
        {"bezier_node", false, {}, 0},
        {"ksztalt2 0.000000 0.000000 500.000000\r\n", false, {"road", "road_2"}, 300},
        {"next_in_path_nr 3\r", false, {"road", "road_2"}, 300},
    };
    for (const auto& c : cases) {
        SetUp();
        WriteFile("worlds\\farm.bzr", test::CutAfter(whole, c.cutAfter));
        ASSERT_TRUE(g_BezierMgr.LoadPaths("worlds\\farm.bzr")) << c.cutAfter;
        Lines nodes;
        for (const char* name : {"road", "road_2", "road_end"})
            if (g_BezierMgr.FindNode(name)) nodes.push_back(name);
        EXPECT_EQ(nodes, c.nodes) << c.cutAfter;
        if (c.length >= 0) {
            EXPECT_NEAR(g_BezierMgr.GetPathLength("road"), c.length, 1e-3) << c.cutAfter;
        }
        EXPECT_EQ(test::LinesHolding(ConsoleLines(), "ends inside a record"), c.said ? 1 : 0) << c.cutAfter;
        TearDown();
    }
    SetUp();
    WriteFile("worlds\\farm.bzr", test::CutAfter(whole, "next_in_pa"));
    ASSERT_TRUE(g_BezierMgr.LoadPaths("worlds\\farm.bzr"));
    EXPECT_EQ(ConsoleLines(),
              Lines{"ERROR: worlds\\farm.bzr ends inside a record: its last line, 7, is cut short: \"next_in_pa\""});
}

}  // namespace
