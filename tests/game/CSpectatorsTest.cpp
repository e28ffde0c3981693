// The crowd on a flat test ground: spectators made at spawn markers (all of them, or about one in
// three without post-processing), standing on the ground, turned towards the player and hidden
// far from the camera; the machine running one down on a race and on a task; the podium's swap.
#include "game/CSpectators.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/ESettings.h"
#include "core/StringHelpers.h"
#include "game/CProfileMgr.h"
#include "mesh/ESkinMeshMgr.h"
#include "platform/os/Random.h"
#include "support/GameGlobals.h"
#include "tools/SkinnedModel.h"
#include "vehicles/CPlayer.h"
#include "vehicles/DriverModels.h"
#include "vehicles/Truck.h"
#include "vehicles/VehiclesHooks.h"
#include "world/CRoutesMgr.h"
#include "world/CutsceneMgr.h"
#include "world/CollisionFixture.h"

namespace {

constexpr float kGroundHeight = 2.0f;

// A figure of one bone: a box 1.8 high standing on its origin.
std::string FigureModel() {
    skinned::Model m;
    const int root = m.AddBone("Bip01", -1, {0, 0, 0});
    skinned::Part body;
    body.name = "figure";
    body.frame = root;
    body.textures = {"figure.tga"};
    body.Limb({0, 0, 0}, {0, 1.8f, 0}, 0.25f, 0.15f, 0, {{root, 1.0f}}, {{root, 1.0f}});
    m.parts.push_back(body);
    return m.XText();
}

// A closed box from lo to hi, solid to segments: the ground, the steps, the machine and its implement.
std::string BoxModel(const DV& lo, const DV& hi) {
    char text[1024];
    std::snprintf(text, sizeof text,
                  "xof 0303txt 0032\nMesh {\n 8;\n"
                  " %g;%g;%g;, %g;%g;%g;, %g;%g;%g;, %g;%g;%g;, %g;%g;%g;, %g;%g;%g;, %g;%g;%g;, %g;%g;%g;;\n"
                  " 12;\n 3;0,2,1;, 3;0,3,2;, 3;4,5,6;, 3;4,6,7;, 3;0,1,5;, 3;0,5,4;,"
                  " 3;2,3,7;, 3;2,7,6;, 3;1,2,6;, 3;1,6,5;, 3;0,4,7;, 3;0,7,3;;\n"
                  " MeshMaterialList {\n  1;\n  12;\n  0,0,0,0,0,0,0,0,0,0,0,0;;\n"
                  "  Material { 1.0;1.0;1.0;1.0;; 8.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; TextureFilename { \"solid.tga\"; } }\n"
                  " }\n}\n",
                  lo.x, lo.y, lo.z, hi.x, lo.y, lo.z, hi.x, hi.y, lo.z, lo.x, hi.y, lo.z, lo.x, lo.y, hi.z, hi.x, lo.y,
                  hi.z, hi.x, hi.y, hi.z, lo.x, hi.y, hi.z);
    return text;
}

struct Outcome {
    int defeats = 0;
};
Outcome g_outcome;

class CSpectatorsTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        test::InstallCollisionHooks();
        g_SkinMeshMgr.Init();
        g_Settings.m_bPostProcess = 1;
        g_outcome = Outcome{};
        g_VehiclesHooks.bookDefeat = [] { ++g_outcome.defeats; };
        const std::string figure = FigureModel();
        for (uint32_t n = 1; n <= CSpectators::kModels; ++n) {
            const std::string name = (n < 10 ? "0" : "") + std::to_string(n);
            WriteFile("models\\postacie\\de\\" + name + "\\" + name + ".x", figure);
        }
        for (const char* driver : kDriverModels) WriteFile(driver, figure);
        WriteFile("m\\ground.x", BoxModel({-200, kGroundHeight - 1, -200}, {200, kGroundHeight, 200}));
        WriteFile("m\\machine.x", BoxModel({-1.5f, 0, -3.5f}, {1.5f, 3, 3.5f}));
        WriteFile("m\\implement.x", BoxModel({-1, 0, -1}, {1, 2, 1}));
        WriteFile(CSpectators::kSpawnMarker, test::kTriangleModel);
        AddMesh("teren", {}, "m\\ground.x");
        m_route.Reset();
        g_RoutesMgr.m_pCurrentRoute = &m_route;
        g_RoutesMgr.m_iCurrentRoute = 0;
        g_Engine.m_fFrameTime = 1.0f / 60;
    }
    void TearDown() override {
        g_Spectators.Release();
        EngineTest::TearDown();
    }
    void ResetGlobals() override { test::ResetGameGlobals(); }

    // A spawn marker above the ground, turned by the yaw.
    static EObjectSlot* Marker(const DV& at, float yaw = 0) {
        EObjectSlot* o = g_Engine.CreateObject(OT_MESH, CSpectators::kSpawnMarker, FLAG_VISIBLE, 0, &at, nullptr);
        g_Engine.SetObjectOrientation(o, EOrientation::EOrientationFromYawPitchRoll(yaw, 0, 0));
        return o;
    }
    // A named object that nothing stands on.
    static EObjectSlot* Named(const char* name, const DV& at) {
        EObjectSlot* o = g_Engine.CreateObject(OT_MESH, "m\\box.x", FLAG_VISIBLE, 0, &at, nullptr);
        std::snprintf(o->m_szName, sizeof o->m_szName, "%s", name);
        return o;
    }
    static void DeleteMarkers() {
        for (EObjectSlot& o : g_Engine.m_Objects)
            if (o.m_bUsed && StrICmp(o.m_szFileName, CSpectators::kSpawnMarker) == 0) g_Engine.DeleteObject(&o);
    }
    static void Markers(int n) {
        for (int i = 0; i < n; ++i) Marker({static_cast<float>(i % 20) * 4, 6, static_cast<float>(i / 20) * 4});
    }
    // The player's machine at the point, on a route with or without opponents.
    EObjectSlot* Machine(const DV& at) {
        EObjectSlot* machine = AddMesh("PlayerTruck", at, "m\\machine.x");
        g_Player.m_pVehicle = machine;
        g_Player.m_vPosition = at;
        return machine;
    }
    static std::string Added() {
        char line[32];
        std::snprintf(line, sizeof line, "Dodano kibicow: %u", g_Spectators.m_uCount);
        return line;
    }
    bool Logged(const std::string& line) const {
        const std::vector<std::string> lines = ConsoleLines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    RouteRecord m_route;
};

// Every marker gets a spectator with post-processing on, on the cup route and in the intro; else
// about one in three does. The table holds 199.
TEST_F(CSpectatorsTest, MarkersGetSpectatorsByTheVideoOptionTheRouteAndTheIntro) {
    struct Case {
        const char* what;
        uint8_t postProcess, intro;
        int route;
        bool all;
    };
    for (const Case& c : {Case{"post-processing", 1, 0, 0, true}, Case{"intro", 0, 1, 48, true},
                          Case{"cup route", 0, 0, 32, true}, Case{"race", 0, 0, 0, false}}) {
        g_Settings.m_bPostProcess = c.postProcess;
        g_Settings.m_bGameMode = c.intro;
        g_RoutesMgr.m_iCurrentRoute = c.route;
        plat::SeedRandom(7);
        Markers(150);
        g_Spectators.Load();
        if (c.all) {
            EXPECT_EQ(g_Spectators.m_uCount, 150u) << c.what;
        } else {
            EXPECT_GT(g_Spectators.m_uCount, 30u) << c.what;
            EXPECT_LT(g_Spectators.m_uCount, 70u) << c.what;
        }
        EXPECT_TRUE(Logged(Added())) << c.what;
        g_Spectators.Release();
        DeleteMarkers();
    }
    Markers(250);
    g_Settings.m_bPostProcess = 1;
    g_Spectators.Load();
    EXPECT_EQ(g_Spectators.m_uCount, CSpectators::kMaxSpectators);
    EXPECT_TRUE(Logged("Dodano kibicow: 199"));
}

// A spectator run down loses a task: which markers get one follows the seed alone, whatever was
// drawn for looks before the level loaded its crowd.
TEST_F(CSpectatorsTest, WhichMarkersGetASpectatorFollowsTheSeedNotTheDrawsForLooks) {
    g_Settings.m_bPostProcess = 0;
    Markers(60);
    std::vector<DV> first;
    for (int looks : {0, 1, 6}) {
        plat::SeedRandom(7);
        for (int i = 0; i < looks; ++i) plat::Random();
        g_Spectators.Load();
        std::vector<DV> standing;
        for (uint32_t i = 0; i < g_Spectators.m_uCount; ++i) standing.push_back(g_Spectators.m_Spectators[i].m_vPosition);
        g_Spectators.Release();
        if (looks == 0) first = standing;
        ASSERT_GT(standing.size(), 5u);
        EXPECT_TRUE(standing == first) << looks << " draws for looks";
    }
}

// A spectator stands on the ground below its marker, turned as the marker is, at 1.2 times its
// size; the models go round from the first, the fourteenth at 0.012.
TEST_F(CSpectatorsTest, SpectatorsStandOnTheGroundInTheirMarkersWay) {
    Markers(16);
    EObjectSlot* turned = Marker({-10, 30, -10}, 1.0f);
    g_Spectators.Load();
    ASSERT_EQ(g_Spectators.m_uCount, 17u);
    for (uint32_t i = 0; i < 17; ++i) {
        const Spectator& s = g_Spectators.m_Spectators[i];
        EXPECT_NEAR(s.m_vPosition.y, kGroundHeight, 1e-3f) << i;
        EXPECT_STREQ(s.m_pObject->m_szFileName, g_Spectators.m_Models[i % 14].m_szFile) << i;
        EXPECT_FLOAT_EQ(s.m_pObject->m_vScale.x, i == 13 ? 0.012f : 1.2f) << i;
        EXPECT_STREQ(s.m_pObject->m_szAnimation, "stoi") << i;
    }
    EXPECT_STREQ(g_Spectators.m_Models[0].m_szFile, "models\\postacie\\de\\01\\01.x");
    EXPECT_STREQ(g_Spectators.m_Models[13].m_szFile, "models\\postacie\\de\\14\\14.x");
    const Spectator& last = g_Spectators.m_Spectators[16];
    EXPECT_NEAR(pmath::Dot(last.m_Orientation.m_Front, turned->m_Orientation.m_Front), 1.0f, 1e-4f);
    EXPECT_EQ(last.m_vPosition.x, -10.0f);
}

// Beyond 90 from the camera a spectator is hidden, and shown again when the camera comes back.
TEST_F(CSpectatorsTest, SpectatorsFarFromTheCameraAreHidden) {
    Marker({0, 6, 0});
    g_Spectators.Load();
    EObjectSlot* o = g_Spectators.m_Spectators[0].m_pObject;
    g_Camera.m_vPosition = DV{0, 2, 90};
    g_Spectators.Update();
    EXPECT_TRUE(o->m_uFlags & FLAG_VISIBLE);
    g_Camera.m_vPosition = DV{0, 2, 95};
    g_Spectators.Update();
    EXPECT_FALSE(o->m_uFlags & FLAG_VISIBLE);
    g_Camera.m_vPosition = DV{0, 2, 10};
    g_Spectators.Update();
    EXPECT_TRUE(o->m_uFlags & FLAG_VISIBLE);
}

// A spectator turns towards the machine a little every frame until it faces it, and shows its
// marker's way again during a cutscene.
TEST_F(CSpectatorsTest, SpectatorsTurnTowardsThePlayerAndBackInCutscenes) {
    Marker({0, 6, 0});
    g_Spectators.Load();
    Spectator& s = g_Spectators.m_Spectators[0];
    Machine({17, kGroundHeight, 0});
    g_Spectators.Update();
    const float first = s.m_Orientation.m_Front.x;
    EXPECT_GT(first, 0.0f);
    EXPECT_LT(first, 0.1f);
    for (int i = 0; i < 600; ++i) g_Spectators.Update();
    EXPECT_GE(s.m_Orientation.m_Front.x, 0.9f);
    EXPECT_NEAR(s.m_pObject->m_Orientation.m_Front.x, s.m_Orientation.m_Front.x, 1e-5f);
    strScene scene;
    g_CutsceneMgr.m_pActiveScene = &scene;
    g_Spectators.Update();
    EXPECT_NEAR(s.m_Orientation.m_Front.z, 1.0f, 1e-5f);
}

// The machine runs a spectator down when the spectator's chest (1 above its feet) is within 3 of
// the machine, inside the machine's or the implement's box, or within 1.6 of a front loader; from
// 18 away nothing is tested. A race puts the machine back at the start; a task is lost.
TEST_F(CSpectatorsTest, TheMachineRunningASpectatorDownLosesTheTaskOrGoesBackToTheStart) {
    Marker({0, 6, 0});
    g_Spectators.Load();
    EObjectSlot* start = Named("game_start_point", {0, kGroundHeight, -60});
    const DV chest{0, kGroundHeight + 1, 0};
    struct Case {
        const char* what;
        DV machine;
        bool hit;
    };
    const Case cases[] = {
        {"beside, 2.9 away", chest + DV{2.9f, 0, 0}, true},
        {"exactly 3 away, outside its box", chest + DV{3, 0, 0}, false},
        {"exactly 3 away, its box round the chest", chest + DV{0, 0, 3}, true},
        {"17 away", chest + DV{17, 0, 0}, false},
    };
    for (const Case& c : cases) {
        for (const bool race : {false, true}) {
            g_Player.LoadResources();
            g_outcome = Outcome{};
            m_route.m_bWithOpponents = race ? 1 : 0;
            EObjectSlot* machine = Machine(c.machine);
            g_Spectators.Update();
            const DV moved = g_Player.m_vPosition - start->m_vPosition;
            const bool putBack = std::hypot(moved.x, moved.z) < 0.5f;
            EXPECT_EQ(g_outcome.defeats, c.hit && !race ? 1 : 0) << c.what << (race ? " race" : " task");
            EXPECT_EQ(putBack, c.hit && race) << c.what << (race ? " race" : " task");
            g_Player.m_pVehicle = nullptr;
            g_Engine.DeleteObject(machine);
        }
    }
}

// The implement's box and the front loader reach further than the machine, but nothing is tested
// from 18 away.
TEST_F(CSpectatorsTest, TheImplementAndTheFrontLoaderRunSpectatorsDownToo) {
    Marker({0, 6, 0});
    g_Spectators.Load();
    const DV chest{0, kGroundHeight + 1, 0};
    Machine(chest + DV{18, 0, 0});
    EObjectSlot* implement = AddMesh("plug", chest + DV{0.5f, -1.5f, 0}, "m\\implement.x");
    g_Player.m_pImplement = implement;
    g_Spectators.Update();
    EXPECT_EQ(g_outcome.defeats, 0);
    g_Player.m_vPosition = chest + DV{17.5f, 0, 0};
    g_Spectators.Update();
    EXPECT_EQ(g_outcome.defeats, 1);

    g_Player.m_pImplement = nullptr;
    g_Player.LoadResources();
    g_outcome = Outcome{};
    Truck loaderTruck;
    loaderTruck.m_bTur = 1;
    EObjectSlot* loader = Named("tur", chest + DV{1.5f, 0, 0});
    loaderTruck.m_pSkinAttachments[0] = loader;
    g_Player.m_pVehicle->m_hTruck = &loaderTruck;
    g_Spectators.Update();
    EXPECT_EQ(g_outcome.defeats, 1);
    g_Player.LoadResources();
    loaderTruck.m_bTur = 0;
    g_Spectators.Update();
    EXPECT_EQ(g_outcome.defeats, 1);
    g_Player.m_pVehicle->m_hTruck = nullptr;
}

// A run that has finished, or begun its finish, is not lost to a spectator afterwards, nor in a
// cutscene.
TEST_F(CSpectatorsTest, AFinishedRunIsNotLostToASpectator) {
    Marker({0, 6, 0});
    g_Spectators.Load();
    Machine({1, kGroundHeight, 0});
    strScene scene;
    g_CutsceneMgr.m_pActiveScene = &scene;
    g_Spectators.Update();
    g_CutsceneMgr.m_pActiveScene = nullptr;
    g_Player.StartFadeOut();
    g_Spectators.Update();
    g_Player.ShowResult();
    g_Spectators.Update();
    EXPECT_EQ(g_outcome.defeats, 0);
}

// The podium: the spectator on each place gives way to a driver who celebrates the place; the
// player's driver from the profile, the opponents' the next ones round the list.
TEST_F(CSpectatorsTest, ThePodiumsSpectatorsGiveWayToTheDrivers) {
    const float steps[3][2] = {{1.0f, 0}, {0.7f, 2}, {0.45f, -2}};
    EObjectSlot* markers[3];
    for (int p = 0; p < 3; ++p) {
        Named(("podium" + std::to_string(p + 1)).c_str(), {50, kGroundHeight + steps[p][0], steps[p][1]});
        // The step under the marker: the spectator stands on it.
        const std::string step = "m\\step" + std::to_string(p) + ".x";
        WriteFile(step, BoxModel({-1, 0, -1}, {1, steps[p][0], 1}));
        AddMesh(nullptr, {50, kGroundHeight, steps[p][1]}, step.c_str());
        markers[p] = Marker({50, 8, steps[p][1]}, -1.5707964f);
    }
    Marker({0, 6, 0});
    g_Spectators.Load();
    ASSERT_EQ(g_Spectators.m_uCount, 4u);
    g_ProfileMgr.m_pCurrentProfile->m_uDriver = 3;
    g_Spectators.Podium(2);
    g_Spectators.PlaceOpponentOnPodium(3, 1);
    g_Spectators.PlaceOpponentOnPodium(4, 2);
    struct Expected {
        const char* model;
        const char* animation;
    };
    const Expected expected[3] = {{kDriverModels[0], "w_zwyciezca_cieszy1"},
                                  {kDriverModels[3], "w_zwyciezca_cieszy"},
                                  {kDriverModels[4], "w_podium_stoi"}};
    for (int p = 0; p < 3; ++p) {
        const Spectator& s = g_Spectators.m_Spectators[p];
        ASSERT_NE(s.m_pObject, nullptr) << p;
        EXPECT_STREQ(s.m_pObject->m_szFileName, expected[p].model) << p;
        EXPECT_STREQ(s.m_pObject->m_szAnimation, expected[p].animation) << p;
        EXPECT_NEAR(s.m_pObject->m_vPosition.y, kGroundHeight + steps[p][0], 1e-3f) << p;
        EXPECT_NEAR(pmath::Dot(s.m_pObject->m_Orientation.m_Front, markers[p]->m_Orientation.m_Front), 1.0f, 1e-4f) << p;
    }
    EXPECT_STREQ(g_Spectators.m_Spectators[3].m_pObject->m_szFileName, g_Spectators.m_Models[3].m_szFile);
    // Places outside 1..3 (1..6 for an opponent) change nothing.
    g_Spectators.Podium(4);
    g_Spectators.PlaceOpponentOnPodium(7, 0);
    EXPECT_STREQ(g_Spectators.m_Spectators[0].m_pObject->m_szFileName, kDriverModels[0]);
    g_ProfileMgr.m_pCurrentProfile->m_uDriver = 0;
    g_Spectators.Release();
    EXPECT_EQ(g_Spectators.m_uCount, 0u);
}

// Without the podium's objects, or with nobody standing on a place, the swap says so and leaves
// the crowd as it is.
TEST_F(CSpectatorsTest, AMissingPodiumOrSpectatorIsReported) {
    Marker({0, 6, 0});
    g_Spectators.Load();
    g_Spectators.Podium(1);
    EXPECT_TRUE(Logged("Podmiana kibica nie znalazla obiektu podium1"));
    Named("podium1", {30, kGroundHeight, 0});
    g_Spectators.Podium(1);
    EXPECT_TRUE(Logged("Nie znaleziono kibica w oznaczonym miejscu podium1"));
    EXPECT_STREQ(g_Spectators.m_Spectators[0].m_pObject->m_szFileName, g_Spectators.m_Models[0].m_szFile);
}

}  // namespace
