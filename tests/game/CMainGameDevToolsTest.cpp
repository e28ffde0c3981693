// The main game's developer tools: the eye-path recorder and its "RunParams.cpp", the unattended
// run through the routes, the socket-file scaler and the signed angle.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/ESettings.h"
#include "game/CMainGame.h"
#include "mesh/EMesh.h"
#include "mesh/EMeshSocketsMgr.h"
#include "mesh/MeshHooks.h"
#include "support/GameGlobals.h"
#include "world/CRoutesMgr.h"
#include "world/EngineFixture.h"

namespace {

class CMainGameDevToolsTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_MainGame.m_bRunning = 1;
    }
    void ResetGlobals() override { test::ResetGameGlobals(); }

    // A still object "b1" whose eyes are a metre above its origin.
    static EObjectSlot* AddRunner(const DV& at) {
        EObjectSlot* runner = AddMesh("b1", at);
        g_Engine.SetObjectOrientation(runner, EOrientation::EOrientationFromYawPitchRoll(0.5f, 0, 0));
        return runner;
    }
    void WriteEyeSocket() const {
        WriteFile("scripts\\mesh_sockets\\b1.txt", "mesh_filename m\\box.x\nsocket oczy 0 1 0\n");
        g_MeshSocketsMgr.LoadAll();
        g_MeshHooks.objectMesh = [](const EObjectSlot* o) -> EMesh* { return o && o->m_bUsed ? o->Mesh() : nullptr; };
        g_MeshHooks.ownerPlacement = [](const EObjectSlot* o) {
            MeshOwnerPlacement placement;
            placement.position = o->m_vPosition;
            return placement;
        };
    }

    static void AddRoutes(const std::vector<bool>& hidden) {
        g_RoutesMgr.m_iRouteCount = static_cast<int>(hidden.size());
        for (size_t i = 0; i < hidden.size(); ++i) {
            RouteRecord& r = g_RoutesMgr.m_Routes[i];
            std::snprintf(r.m_szWorld, sizeof r.m_szWorld, "worlds\\w%zu.w", i);
            std::snprintf(r.m_szName, sizeof r.m_szName, ">route%zu", i);
            r.m_bHideInMenu = hidden[i] ? 1 : 0;
        }
    }
    // The worlds the unattended run asks for, one call each.
    static std::vector<std::string> GrassGenWorlds(int calls) {
        std::vector<std::string> worlds;
        for (int i = 0; i < calls; ++i) {
            g_Engine.m_szPendingWorld[0] = 0;
            g_MainGame.GrassGenNextLevel();
            worlds.emplace_back(g_Engine.m_szPendingWorld);
        }
        return worlds;
    }
};

// The recorded path is written about its middle; angles as recorded, one line per frame.
TEST_F(CMainGameDevToolsTest, RunParamsFileHoldsThePathAboutItsMeanAndTheAngles) {
    g_MainGame.m_iAnimDropFrames = 3;
    const DV positions[] = {{1, 2, 3}, {2, 2, 3}, {3, 5, -3}};
    const DV angles[] = {{0.25f, -0.5f, 0}, {1, 0, -3.0f}, {0, 0, 0.125f}};
    for (int i = 0; i < 3; ++i) {
        g_MainGame.m_vRunParamsPos[i] = positions[i];
        g_MainGame.m_vRunParamsDir[i] = angles[i];
    }
    g_MainGame.m_bRunParams = 1;
    g_Settings.m_fGlobalTimeSpeed = 0.1f;
    g_MainGame.RunParamsWrite();
    const std::vector<std::string> expected = {
        "#include \"RunParams.h\"",
        "",
        "int g_iRunParamsPos=3;",
        "DV g_vRunParamsPos[]={",
        "  {-1.000000f, -1.000000f, 2.000000f},",
        "  {0.000000f, -1.000000f, 2.000000f},",
        "  {1.000000f, 2.000000f, -4.000000f},",
        "};",
        "",
        "DV g_vRunParamsDir[]={",
        "  {0.250000f, -0.500000f, 0.000000f},",
        "  {1.000000f, 0.000000f, -3.000000f},",
        "  {0.000000f, 0.000000f, 0.125000f},",
        "};",
    };
    EXPECT_EQ(ReadLines("RunParams.cpp"), expected);
    EXPECT_EQ(g_MainGame.m_bRunParams, 0);
    EXPECT_EQ(g_Settings.m_fGlobalTimeSpeed, 1.0f);
    EXPECT_TRUE(Logged("Calculated Anim Drop Frames: 3"));
}

// Even the widest numbers keep a line within 256 characters.
TEST_F(CMainGameDevToolsTest, RunParamsLinesStayWithin256Characters) {
    g_MainGame.m_iAnimDropFrames = 2;
    g_MainGame.m_vRunParamsPos[0] = DV{-3.0e38f, -3.0e38f, -3.0e38f};
    g_MainGame.m_vRunParamsPos[1] = DV{3.0e38f, 3.0e38f, 3.0e38f};
    g_MainGame.m_vRunParamsDir[0] = DV{-3.0e38f, -3.0e38f, -3.0e38f};
    g_MainGame.RunParamsWrite();
    const std::vector<std::string> lines = ReadLines("RunParams.cpp");
    ASSERT_EQ(lines.size(), 12u);
    for (const std::string& line : lines) EXPECT_LE(line.size(), 256u) << line;
}

TEST_F(CMainGameDevToolsTest, RunParamsSaysSoWhenItsFileCannotBeWritten) {
    WriteFile("RunParams.cpp\\blocked", "a folder stands where the file would go");
    g_MainGame.m_bRunParams = 1;
    g_MainGame.RunParamsWrite();
    EXPECT_TRUE(Logged("Failed to write RunParams.cpp"));
    EXPECT_EQ(g_MainGame.m_bRunParams, 0);
}

TEST_F(CMainGameDevToolsTest, RunParamsNeedsTheObjectB1) {
    g_MainGame.RunParamsStart();
    EXPECT_TRUE(Logged("m_hAnimDrop not found!"));
    EXPECT_EQ(g_MainGame.m_bRunParams, 0);
    EXPECT_EQ(g_Settings.m_fGlobalTimeSpeed, 1.0f);
}

// The game's frame runs only the recorder: the camera sits in the eyes, the frame is recorded,
// and an object without a running animation ends the recording at once.
TEST_F(CMainGameDevToolsTest, RunParamsPutsTheCameraInTheEyesAndRecordsTheFrame) {
    WriteEyeSocket();
    AddRunner(DV{10, 0, 20});
    g_MainGame.RunParamsStart();
    ASSERT_EQ(g_MainGame.m_bRunParams, 1);
    EXPECT_EQ(g_Settings.m_fGlobalTimeSpeed, 0.1f);
    g_Engine.m_fFrameTime = 0.01f;
    g_MainGame.Update();
    EXPECT_NEAR(g_Camera.m_vPosition.x, 10.0f, 1e-4f);
    EXPECT_NEAR(g_Camera.m_vPosition.y, 1.0f, 1e-4f);
    EXPECT_NEAR(g_Camera.m_vPosition.z, 20.0f, 1e-4f);
    EXPECT_EQ(g_MainGame.m_iAnimDropFrames, 1);
    EXPECT_NEAR(g_MainGame.m_vRunParamsDir[0].x, 0.5f, 1e-4f);
    EXPECT_EQ(g_MainGame.m_bRunParams, 0);
    EXPECT_EQ(g_Settings.m_fGlobalTimeSpeed, 1.0f);
    EXPECT_EQ(ReadLines("RunParams.cpp").at(4), "  {0.000000f, 0.000000f, 0.000000f},");
}

// The 128th frame fills the record: it is said, and the file holds every frame and no more.
TEST_F(CMainGameDevToolsTest, RunParamsStopsWhenItsRecordIsFull) {
    AddRunner(DV{});
    g_MainGame.RunParamsStart();
    g_MainGame.m_iAnimDropFrames = CMainGame::kRunParamsFrames - 1;
    g_Engine.m_fFrameTime = 0.01f;
    g_MainGame.Update();
    EXPECT_EQ(g_MainGame.m_iAnimDropFrames, CMainGame::kRunParamsFrames);
    EXPECT_TRUE(Logged("m_iAnimDropFrames>127"));
    EXPECT_EQ(g_MainGame.m_bRunParams, 0);
    const std::vector<std::string> lines = ReadLines("RunParams.cpp");
    EXPECT_EQ(lines.at(2), "int g_iRunParamsPos=128;");
    EXPECT_EQ(lines.size(), 2u * CMainGame::kRunParamsFrames + 8u);
}

// A recorder whose object the world took away writes what it holds and stops.
TEST_F(CMainGameDevToolsTest, RunParamsEndsWhenItsObjectIsGone) {
    EObjectSlot* runner = AddRunner(DV{});
    g_MainGame.RunParamsStart();
    g_Engine.DeleteObject(runner);
    g_Engine.m_fFrameTime = 0.01f;
    g_MainGame.Update();
    EXPECT_EQ(g_MainGame.m_bRunParams, 0);
    EXPECT_TRUE(Exists("RunParams.cpp"));
}

// Hidden routes are passed over, the run wraps to route 0, and it begins at route 1.
TEST_F(CMainGameDevToolsTest, GrassGenStartsEveryListedRouteInTurn) {
    AddRoutes({false, false, true, false, true});
    const std::vector<std::string> expected = {"worlds\\w1.w", "worlds\\w3.w", "worlds\\w0.w", "worlds\\w1.w"};
    EXPECT_EQ(GrassGenWorlds(4), expected);
    EXPECT_EQ(g_RoutesMgr.m_iCurrentRoute, 1);
    EXPECT_EQ(g_Settings.m_iOstatniaTrasa, 1);
    EXPECT_TRUE(Logged("GrassGen odpala level >route3 == worlds\\w3.w"));
    EXPECT_TRUE(Logged("Odpalenie z rzedu 4"));
}

// The 1252nd start is refused: the program ends instead.
TEST_F(CMainGameDevToolsTest, GrassGenQuitsAfter1251Starts) {
    AddRoutes({false, false});
    g_MainGame.m_uGrassGenRuns = 1250;
    EXPECT_EQ(GrassGenWorlds(1), std::vector<std::string>{"worlds\\w1.w"});
    EXPECT_EQ(g_Engine.m_bQuit, 0);
    EXPECT_EQ(GrassGenWorlds(1), std::vector<std::string>{""});
    EXPECT_EQ(g_Engine.m_bQuit, 1);
    EXPECT_TRUE(Logged("Wystarczy, wychodze."));
}

// A table with nothing to start (empty, or every route hidden) starts nothing and never hangs.
TEST_F(CMainGameDevToolsTest, GrassGenWithoutAListedRouteStartsNothing) {
    for (const std::vector<bool>& routes : {std::vector<bool>{}, std::vector<bool>{true, true, true}}) {
        AddRoutes(routes);
        EXPECT_EQ(GrassGenWorlds(1), std::vector<std::string>{""});
        EXPECT_EQ(g_MainGame.m_uGrassGenRuns, 0u);
    }
    EXPECT_TRUE(Logged("GrassGen: no route to start"));
}

// Socket lines (indented ones too) are scaled by 1/64; every other line is copied as it stands.
TEST_F(CMainGameDevToolsTest, ScaleSocketFileScalesEverySocket) {
    WriteFile("in.txt", "mesh_filename Cart.x\n"
                        "Socket hitch 64 -128 32\n"
                        "  socket seat 6.4\n"
                        "sockets nothing 64 64 64\n"
                        "\n"
                        "# a note\tkept\n");
    ASSERT_TRUE(ScaleSocketFile("in.txt", "scaled.txt"));
    const std::vector<std::string> expected = {
        "mesh_filename Cart.x",
        "socket hitch 1.000000 -2.000000 0.500000",
        "socket seat 0.100000 0.000000 0.000000",
        "sockets nothing 64 64 64",
        "",
        "# a note\tkept",
    };
    EXPECT_EQ(ReadLines("scaled.txt"), expected);
    // What it writes the socket loader reads.
    WriteFile("scripts\\mesh_sockets\\cart.txt", ReadFile("scaled.txt"));
    g_MeshSocketsMgr.LoadAll();
    EXPECT_EQ(g_MeshSocketsMgr.m_Files[0].m_Sockets[0].y, -2.0f);
}

TEST_F(CMainGameDevToolsTest, ScaleSocketFileNamesTheFileItCannotOpen) {
    EXPECT_FALSE(ScaleSocketFile("missing.txt", "out.txt"));
    EXPECT_TRUE(Logged("Can't open missing.txt to read!"));
    EXPECT_FALSE(Exists("out.txt"));
    WriteFile("in.txt", "socket a 1 2 3\n");
    WriteFile("taken\\file", "");
    EXPECT_FALSE(ScaleSocketFile("in.txt", "taken"));
    EXPECT_TRUE(Logged("Can't open taken to write!"));
}

TEST_F(CMainGameDevToolsTest, SignedAngleIsTheTurnSeenFromAbove) {
    struct Case {
        DV from, to;
        float angle;
    };
    const float quarter = 1.5707963f;
    const Case cases[] = {
        {{0, 0, 1}, {1, 0, 0}, quarter},
        {{0, 0, 1}, {-1, 0, 0}, -quarter},
        {{0, 5, 2}, {3, -7, 3}, quarter / 2},
        {{0, 0, 1}, {0, 0, -4}, 0},
        {{0, 1, 0}, {1, 0, 0}, 0},
    };
    for (const Case& c : cases) EXPECT_NEAR(SignedAngleXZ(c.from, c.to), c.angle, 1e-5f);
}

}  // namespace
