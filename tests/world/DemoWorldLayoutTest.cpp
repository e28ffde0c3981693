// The demo world as a place: its props stand on the ground, hedge banks close the meadow all
// round the race route and its finish, nothing invisible stops a machine or casts a shadow, the
// power line stands beside the road on the poles its script names, its cables at their tops, and
// on every world a race runs on the crowd stands where no machine racing on the road can run it
// down.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/SegmentHit.h"
#include "core/SegmentQuery.h"
#include "mesh/EMeshSocketsMgr.h"
#include "mesh/MeshHooks.h"
#include "support/RaceRule.h"
#include "support/TestSupport.h"
#include "world/CRoutesMgr.h"
#include "world/DemoWorldFixture.h"
#include "world/IntersectFilters.h"

namespace {

constexpr const char* kRoad = "droga_start";

class DemoWorldLayout : public test::DemoWorldTest {};

TEST_F(DemoWorldLayout, EveryVisibleObjectStandsOnTheGround) {
    int checked = 0;
    for (const EObjectSlot& o : g_Engine.m_Objects) {
        const EMesh* mesh = o.m_bUsed ? o.Mesh() : nullptr;
        if (!mesh || !(o.m_uFlags & FLAG_VISIBLE)) continue;
        ++checked;
        // The road and the plot lie a few centimetres above the meadow; nothing floats or sinks.
        EXPECT_NEAR(mesh->m_vWorldMin.y, 0.0f, 0.05f) << o.m_szName << " (" << mesh->m_szFileName << ")";
    }
    EXPECT_GT(checked, 80);
}

TEST_F(DemoWorldLayout, HedgeBanksCloseTheMeadowRoundTheRouteAndItsFinish) {
    std::vector<DV> places;
    for (const char* marker : {"game_start_point", "meta", "meta_wyscig"}) {
        const EObjectSlot* o = Object(marker);
        ASSERT_NE(o, nullptr) << marker;
        places.push_back(o->m_vPosition);
    }
    // The road and the race's road round the meadow.
    for (const char* road : {kRoad, "wyscig_start"}) {
        const double length = g_BezierMgr.GetPathLength(road);
        ASSERT_GT(length, 150.0) << road;
        for (double d = 0; d <= length; d += 15.0) {
            DV point;
            g_BezierMgr.EvaluatePoint(road, d, &point, nullptr);
            places.push_back(point);
        }
    }
    // The field plot, the farmhouse's yard and the far corners of the meadow.
    for (const DV& p : {DV{0, 0, 0}, DV{-75, 0, 75}, DV{85, 0, -110}, DV{-90, 0, -115}, DV{90, 0, 115}}) places.push_back(p);
    for (const DV& p : places) {
        std::string way;
        EXPECT_TRUE(Enclosed(p, &way)) << p.x << " " << p.z << ": " << way;
    }
}

// The race's line is clear: nothing solid stands within the road's width of it (the farm gate opens
// as the race starts), so that racing on the road never throws the machine off a post. Where the
// crowd stands is the race worlds' test below.
TEST_F(DemoWorldLayout, NothingStandsOnTheRaceRoad) {
    constexpr const char* kRaceRoad = "wyscig_start";
    constexpr float kHalfRoad = 3.5f;
    const double length = g_BezierMgr.GetPathLength(kRaceRoad);
    ASSERT_GT(length, 400.0);
    std::vector<DV> road;
    for (double d = 0; d <= length; d += 1.0) {
        road.emplace_back();
        g_BezierMgr.EvaluatePoint(kRaceRoad, d, &road.back(), nullptr);
    }
    for (const EObjectSlot& o : g_Engine.m_Objects) {
        const EMesh* mesh = o.m_bUsed ? o.Mesh() : nullptr;
        if (!mesh || !(o.m_uFlags & FLAG_STATIC_LEVEL_MESH)) continue;
        // The ground, the road and the plot lie flat under the machines; the gate swings open.
        if (mesh->m_vWorldMax.y - mesh->m_vWorldMin.y < 0.1f || std::strcmp(o.m_szName, "brama") == 0) continue;
        for (const DV& p : road) {
            const float dx = std::max({mesh->m_vWorldMin.x - p.x, 0.0f, p.x - mesh->m_vWorldMax.x});
            const float dz = std::max({mesh->m_vWorldMin.z - p.z, 0.0f, p.z - mesh->m_vWorldMax.z});
            if (std::hypot(dx, dz) >= kHalfRoad) continue;
            ADD_FAILURE() << o.m_szName << " (" << mesh->m_szFileName << ") on the race road at " << p.x << " " << p.z;
            break;
        }
    }
}

TEST_F(DemoWorldLayout, InvisibleObjectsNeitherStopAMachineNorCastAShadow) {
    int invisible = 0;
    for (const EObjectSlot& o : g_Engine.m_Objects) {
        if (!o.m_bUsed || !(o.m_uFlags3 & FLAG3_INVISIBLE_IN_GAME)) continue;
        ++invisible;
        EXPECT_TRUE(o.m_uFlags & FLAG_NO_SHADOW) << o.m_szName;
        EXPECT_FALSE(o.m_uFlags & FLAG_STATIC_LEVEL_MESH) << o.m_szName;
    }
    // The two triggers, the box the level logic watches before the gate, and the start, the
    // slalom's and the race's finish, barrier and level-start markers; the crowd's 27 spawn
    // markers, the podium's three places and its camera; the camera by the race's finish; the
    // bale-collecting route's target box and its waypoint.
    EXPECT_EQ(invisible, 42);
}

TEST_F(DemoWorldLayout, ThePowerLineStandsBesideTheRoadWithItsCablesAtThePoleTops) {
    g_MeshHooks.objectMesh = [](const EObjectSlot* o) -> EMesh* { return o->Mesh(); };
    g_MeshSocketsMgr.LoadAll();
    const std::string script = "scripts\\slupy\\meadow.txt";
    const std::vector<std::string> poles = Values(script, "slup"), sockets = Values(script, "socket");
    ASSERT_EQ(poles.size(), 5u);
    ASSERT_FALSE(sockets.empty());
    const EObjectSlot* previous = nullptr;
    for (const std::string& name : poles) {
        SCOPED_TRACE(name);
        EObjectSlot* pole = Object(name.c_str());
        ASSERT_NE(pole, nullptr);
        std::string way;
        EXPECT_TRUE(Enclosed(pole->m_vPosition, &way)) << way;
        DV nearest;
        double along = 0;
        g_BezierMgr.FindNearestPointOnPath(kRoad, pole->m_vPosition, &nearest, &along);
        const DV off = pole->m_vPosition - nearest;
        EXPECT_LT(std::hypot(off.x, off.z), 20.0f);
        // Spans of a country line: long enough to sag, short enough not to touch the ground.
        if (previous) {
            const float span = pmath::Length(pole->m_vPosition - previous->m_vPosition);
            EXPECT_GT(span, 25.0f);
            EXPECT_LT(span, 60.0f);
        }
        previous = pole;
        const EMesh* mesh = pole->Mesh();
        ASSERT_NE(mesh, nullptr);
        for (const std::string& socket : sockets) {
            DV at;
            ASSERT_TRUE(g_Engine.GetObjectSocket(pole, socket.c_str(), &at, nullptr)) << socket;
            EXPECT_GT(at.y, mesh->m_vWorldMax.y - 1.0f) << socket;
            EXPECT_LT(at.y, mesh->m_vWorldMax.y + 0.2f) << socket;
            EXPECT_GE(at.x, mesh->m_vWorldMin.x) << socket;
            EXPECT_LE(at.x, mesh->m_vWorldMax.x) << socket;
        }
    }
}

// The crowd where racing runs nobody down. A machine racing keeps within the verge, 20 m of the
// road's middle, whatever line it takes; it runs a spectator down who stands within 3 m of its
// middle or inside its box. So every spawn marker of a world a race runs on stands farther from
// every metre of each of the world's race roads than the verge and the reach of the largest
// machine a race is driven in (a tractor the player drives), the markers by the road's start and
// its finish included.
constexpr double kContactReach = 3.0;

// The worlds of the route table's races, each with its race roads: the start paths of its routes
// with opponents.
std::map<std::string, std::set<std::string>> RaceRoadsByWorld() {
    const auto table = std::make_unique<CRoutesMgr>();
    table->ReadRoutes(test::ReadWholeFile(std::filesystem::path(FURROW_GAME_DIR) / "scripts" / "trasy.txt"));
    std::map<std::string, std::set<std::string>> roads;
    for (int i = 0; i < table->m_iRouteCount; ++i) {
        const RouteRecord& r = table->m_Routes[i];
        if (r.m_bWithOpponents) roads[r.m_szWorld].insert(r.m_szStartPath);
    }
    return roads;
}

std::vector<std::string> RaceWorlds() {
    std::vector<std::string> worlds;
    for (const auto& [world, roads] : RaceRoadsByWorld()) worlds.push_back(world);
    return worlds;
}

class RaceWorldLayout : public test::DemoWorldTest, public ::testing::WithParamInterface<std::string> {
protected:
    const char* World() const override { return GetParam().c_str(); }

    // The model files of the machines a race is driven in: every vehicle type of the game that is a
    // tractor the player may drive.
    std::vector<std::string> RacingMachineModels() const {
        std::vector<std::string> models;
        for (const auto& file : std::filesystem::directory_iterator(m_dir.path() / "scripts" / "vehicles")) {
            std::istringstream lines(test::ReadWholeFile(file.path()));
            std::string line, model;
            bool tractor = false, drivable = false;
            const auto endType = [&] {
                if (tractor && drivable) models.push_back(model);
                model.clear();
                tractor = drivable = false;
            };
            while (std::getline(lines, line)) {
                std::istringstream words(line);
                std::string word;
                words >> word;
                if (word == "Vehicle") endType();
                else if (word == "prefab") words >> model;
                tractor = tractor || word == "traktor";
                drivable = drivable || word == "player_can_drive";
            }
            endType();
        }
        return models;
    }

    // How far from its middle a machine of the model reaches across the ground: its box's farthest
    // corner.
    static double FlatReach(const std::string& model) {
        const DV at{0, 0, 0};
        EObjectSlot* o = g_Engine.CreateObject(OT_MESH, model.c_str(), 0, 0, &at, nullptr);
        const EMesh* mesh = o ? o->Mesh() : nullptr;
        EXPECT_NE(mesh, nullptr) << model;
        if (!mesh) return 0;
        double reach = 0;
        for (float x : {mesh->m_vMin.x, mesh->m_vMax.x})
            for (float z : {mesh->m_vMin.z, mesh->m_vMax.z}) reach = std::max(reach, std::hypot(double(x), double(z)));
        g_Engine.DeleteObject(o);
        return reach;
    }
};

TEST_P(RaceWorldLayout, TheCrowdStandsBeyondTheVergeAndAMachinesReachOfEveryRaceRoad) {
    double reach = kContactReach;
    const std::vector<std::string> machines = RacingMachineModels();
    ASSERT_FALSE(machines.empty());
    for (const std::string& model : machines) reach = std::max(reach, FlatReach(model));
    std::vector<const EObjectSlot*> crowd;
    for (const EObjectSlot& o : g_Engine.m_Objects)
        if (o.m_bUsed && std::strcmp(o.m_szFileName, "prefabs\\special\\spawn.x") == 0) crowd.push_back(&o);
    ASSERT_FALSE(crowd.empty());
    const std::map<std::string, std::set<std::string>> roads = RaceRoadsByWorld();
    for (const std::string& road : roads.at(GetParam())) {
        const double length = g_BezierMgr.GetPathLength(road.c_str());
        ASSERT_GT(length, 0.0) << road;
        std::vector<DV> metres;
        for (double d = 0;; d = std::min(d + 0.5, length)) {
            metres.emplace_back();
            g_BezierMgr.EvaluatePoint(road.c_str(), d, &metres.back(), nullptr);
            if (d >= length) break;
        }
        for (const EObjectSlot* marker : crowd) {
            double nearest = 1e9;
            for (const DV& p : metres)
                nearest = std::min(nearest, std::hypot(double(p.x - marker->m_vPosition.x), double(p.z - marker->m_vPosition.z)));
            EXPECT_GT(nearest, test::kVerge + reach) << marker->m_szName << " stands " << nearest << " m from " << road
                                                     << " (a machine's reach " << reach << " m)";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(RaceWorlds, RaceWorldLayout, ::testing::ValuesIn(RaceWorlds()));

}  // namespace
