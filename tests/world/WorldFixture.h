#pragma once
// The engine fixture with a model file to build objects from, and world texts written as CR LF
// files.
#include <string>
#include <vector>

#include "mesh/MeshHooks.h"
#include "render/ESky.h"
#include "world/BezierMgr.h"
#include "world/CVisibilityBlockers.h"
#include "world/EWorldMgr.h"
#include "world/EngineFixture.h"
#include "world/GameAI.h"

namespace test {

// The world the level scripts' tests start: their "level" lines name it.
inline constexpr const char* kLevelWorld = "worlds\\farm.w";

// The lines joined with the line end, one after each.
inline std::string Text(const std::vector<std::string>& lines, const char* end = "\r\n") {
    std::string text;
    for (const std::string& line : lines) text += line + end;
    return text;
}

class WorldTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        WriteFile("prefabs\\box.x", kTriangleModel);
    }

    // The world loader, the paths, the blockers, the sky and the level variables back in their
    // start state, as between two world starts.
    static void ResetWorld() {
        g_BezierMgr.Release();
        ResetGlobal(g_WorldMgr);
        ResetGlobal(g_Sky);
        ResetGlobal(g_GameAI);
        g_VisibilityBlockers.Reset();
    }

    // Writes the world file and loads it.
    bool LoadWorld(const std::string& text, const char* file = "worlds\\test.w") {
        WriteFile(file, text);
        return g_WorldMgr.LoadWorld(file);
    }
    bool LoadWorld(const std::vector<std::string>& lines) { return LoadWorld(Text(lines)); }

    static EObjectSlot* Find(const char* name) { return g_Engine.FindObject(name, false); }

    // The names of the objects in use, in slot order.
    static std::vector<std::string> ObjectNames() {
        std::vector<std::string> names;
        for (const EObjectSlot& o : g_Engine.m_Objects)
            if (o.m_bUsed) names.push_back(o.m_szName);
        return names;
    }
};

// The world fixture with every mesh standing where its object is, as the program places them.
class PlacedMeshesTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        g_MeshHooks.ownerPlacement = [](const EObjectSlot* o) {
            MeshOwnerPlacement placement;
            if (o) placement.position = o->m_vPosition;
            return placement;
        };
    }
    void TearDown() override {
        g_MeshHooks = MeshHooks{};
        WorldTest::TearDown();
    }
};

}  // namespace test
