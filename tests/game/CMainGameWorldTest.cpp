// The main game's hand on the world's objects: the wipe-out around the level's marker and the
// sounds and meshes loaded ahead of the level.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "audio/CSoundCache.h"
#include "core/FrameFacts.h"
#include "mesh/ESkinMesh.h"
#include "mesh/ESkinMeshMgr.h"
#include "game/CMainGame.h"
#include "support/GameGlobals.h"
#include "tools/SoundSynth.h"
#include "world/EngineFixture.h"

namespace {

class CMainGameWorldTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
    }
    void ResetGlobals() override { test::ResetGameGlobals(); }
    static std::vector<std::string> Remaining() {
        std::vector<std::string> names;
        for (const EObjectSlot& o : g_Engine.m_Objects)
            if (o.m_bUsed) names.emplace_back(o.m_szName);
        return names;
    }
    void WriteSound(const std::string& path) const {
        WriteFile(path, synth::Wave(1, 22050, 16, synth::Pcm16({0.0f, 0.25f, 0.0f, -0.25f})));
    }
};

// Machines and small trees at the radius or beyond go; big trees, scenery and what lies inside
// stay. The marker's radius is the mean of its x and z scaling.
TEST_F(CMainGameWorldTest, WipeOutTakesFarMachinesAndSmallTrees) {
    EObjectSlot* marker = AddMesh("wipeout", DV{100, 0, 0});
    g_Engine.SetObjectScaling(marker, DV{8, 50, 12});
    struct Thing {
        const char* name;
        float x;
        bool machine, tree;
        float size;
    };
    const Thing things[] = {
        {"machine_at_edge", 110, true, false, 1},  {"machine_inside", 109.9f, true, false, 1},
        {"small_tree", 40, false, true, 1.9f},     {"big_tree", 40, false, true, 2.0f},
        {"scenery", 40, false, false, 0.5f},       {"small_tree_inside", 95, false, true, 1},
    };
    for (const Thing& t : things) {
        EObjectSlot* o = AddMesh(t.name, DV{t.x, 0, 0});
        o->m_bVehicleMarker = t.machine ? 1 : 0;
        o->m_bTree = t.tree ? 1 : 0;
        o->m_fRadius = t.size;
    }
    g_MainGame.WipeOutAroundMarker();
    const std::vector<std::string> expected = {"wipeout", "machine_inside", "big_tree", "scenery",
                                               "small_tree_inside"};
    EXPECT_EQ(Remaining(), expected);
    EXPECT_TRUE(Logged("WipeOut 10.000000"));
    EXPECT_TRUE(Logged("Wiped out objects: 2"));
}

// A world without the marker takes nothing away and says nothing of it.
TEST_F(CMainGameWorldTest, AWorldWithoutTheMarkerKeepsEverything) {
    AddMesh("tractor", DV{5000, 0, 0})->m_bVehicleMarker = 1;
    g_MainGame.WipeOutAroundMarker();
    EXPECT_EQ(Remaining(), std::vector<std::string>{"tractor"});
    EXPECT_EQ(ReadFile("!console.txt").find("Wipe"), std::string::npos);
}

// An empty table is wiped too, and says so.
TEST_F(CMainGameWorldTest, WipeOutOfAnEmptyTableCountsNone) {
    g_MainGame.WipeOut(DV{}, 0);
    EXPECT_TRUE(Logged("Wiped out objects: 0"));
}

// An idle cow that is shown picks one of its five idle moves; a cow still moving, a hidden one and
// any other character are left alone.
TEST_F(CMainGameWorldTest, IdleCowsPickAnotherIdleMove) {
    namespace fs = std::filesystem;
    const fs::path clips = m_dir.path() / "models" / "common";
    fs::copy(fs::path(FURROW_GAME_DIR) / "models", m_dir.path() / "models", fs::copy_options::recursive);
    for (const char* idle : {"stoi1", "stoi2", "stoi3", "stoi4", "stoi5"})
        fs::copy_file(clips / "wave.bin", clips / (std::string(idle) + ".bin"));
    g_SkinMeshMgr.Init();
    struct Character {
        const char* name;
        bool shown, finished;
        bool picks;
    };
    const Character characters[] = {{"Krowa1", true, true, true},
                                    {"krowa2", true, false, false},
                                    {"krowa3", false, true, false},
                                    {"driver", true, true, false}};
    std::vector<EObjectSlot*> objects;
    for (const Character& c : characters) {
        const DV at{};
        EObjectSlot* o = g_Engine.CreateObject(OT_SKINMESH, "models\\postacie\\kierowcy\\english\\english.x",
                                               kDefaultObjectFlags, 0, &at, nullptr);
        ASSERT_NE(o, nullptr);
        std::snprintf(o->m_szName, sizeof o->m_szName, "%s", c.name);
        if (!c.shown) g_Engine.SetObjectFlags(o, 0, FLAG_VISIBLE);
        g_Engine.SetObjectAnimation(o, "wave", false, 0.0f);
        objects.push_back(o);
    }
    g_FrameFacts.frameTime = 0.1f;
    for (int frame = 0; frame < 600 && !g_Engine.IsObjectAnimationFinished(objects[0]); ++frame)
        for (size_t i = 0; i < objects.size(); ++i)
            if (characters[i].finished) objects[i]->SkinMesh()->UpdateAnimation();
    ASSERT_TRUE(g_Engine.IsObjectAnimationFinished(objects[0]));
    g_MainGame.UpdateCows();
    for (size_t i = 0; i < objects.size(); ++i) {
        const std::string animation = objects[i]->m_szAnimation;
        EXPECT_EQ(animation.rfind("stoi", 0) == 0, characters[i].picks) << characters[i].name << " " << animation;
    }
    for (EObjectSlot* o : objects) g_Engine.DeleteObject(o);
}

// The weapon sounds load from their folder, and from folders the pattern also names; a missing
// folder or prefab loads nothing and says nothing.
TEST_F(CMainGameWorldTest, PreloadResourcesLoadsTheWeaponSounds) {
    WriteSound("sounds\\weapons\\shot.wav");
    WriteSound("sounds\\weapons\\reload\\clip.wav");
    WriteSound("sounds\\weapons\\more.wav\\echo.wav");
    WriteFile("sounds\\weapons\\notes.txt", "not a sound");
    g_MainGame.PreloadResources();
    EXPECT_TRUE(g_SoundCache.IsCached("sounds\\weapons\\shot.wav"));
    EXPECT_TRUE(g_SoundCache.IsCached("sounds\\weapons\\reload\\clip.wav"));
    EXPECT_TRUE(g_SoundCache.IsCached("sounds\\weapons\\more.wav\\echo.wav"));
    EXPECT_FALSE(g_SoundCache.IsCached("sounds\\weapons\\notes.txt"));
    EXPECT_TRUE(Remaining().empty());
    EXPECT_EQ(ReadFile("!console.txt").find("ERROR"), std::string::npos);
}

}  // namespace
