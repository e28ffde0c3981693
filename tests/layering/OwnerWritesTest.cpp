// A component's global is written by the component: no source file outside core/ writes into the
// settings (they change through ESettings' own functions), the writes into other components' globals
// that remain are the ones the map of the source (docs/MAP.md) lists, a list that only shrinks, and
// the scan that says so counts each way of writing a field and knows a global's own files. The test
// also prints how many such writes the tree still has, by global.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "layering/OwnerWrites.h"
#include "support/SourceTree.h"
#include "support/TestSupport.h"

namespace {

std::string Describe(const std::vector<layering::GlobalWrite>& writes) {
    std::string text;
    for (const layering::GlobalWrite& w : writes)
        text += w.file + ":" + std::to_string(w.line) + ": " + w.global + "." + w.field + "\n";
    return text;
}

// "135 writes: g_Settings 54, g_Debug 11, ...", the most written global first.
std::string Tally(const std::vector<layering::GlobalWrite>& writes) {
    std::map<std::string, int> byGlobal;
    for (const layering::GlobalWrite& w : writes) ++byGlobal[w.global];
    std::vector<std::pair<std::string, int>> order(byGlobal.begin(), byGlobal.end());
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    std::string text = std::to_string(writes.size()) + " writes into other components' globals:";
    for (const auto& [global, count] : order) text += " " + global + " " + std::to_string(count) + ",";
    if (!order.empty()) text.pop_back();
    return text;
}

const std::filesystem::path kSourceRoot = FURROW_SOURCE_DIR;

// The tree's writes into other components' globals, scanned once for the tests that judge them.
const std::vector<layering::GlobalWrite>& TreeWrites() {
    static const std::vector<layering::GlobalWrite> writes = layering::ForeignWrites(kSourceRoot);
    return writes;
}

TEST(OwnerWrites, NoSourceFileOutsideCoreWritesIntoTheSettings) {
    ASSERT_TRUE(
        layering::GlobalsDeclaredIn(test::ReadWholeFile(kSourceRoot / "core" / "ESettings.h")).contains("g_Settings"));
    const std::vector<layering::GlobalWrite>& writes = TreeWrites();
    std::vector<layering::GlobalWrite> intoSettings;
    for (const layering::GlobalWrite& w : writes)
        if (w.global == "g_Settings" && !w.file.starts_with("core/")) intoSettings.push_back(w);
    EXPECT_TRUE(intoSettings.empty()) << Describe(intoSettings);
    std::printf("%s\n", Tally(writes).c_str());
}

TEST(OwnerWrites, TheWritesIntoOtherComponentsGlobalsAreTheOnesTheMapLists) {
    EXPECT_EQ(layering::ListedWritesProblems(TreeWrites(), test::ReadWholeFile(kSourceRoot / "docs" / "MAP.md")), "");
}

// The list holds the writes as they are and only shrinks: a write it does not allow fails, and so
// does a row or a total the tree no longer reaches, each named so that it can be mended.
TEST(OwnerWrites, TheListOfWritesFailsOnAWriteItLacksAndOnAnEntryNoLongerWritten) {
    const std::string heading = std::string(layering::kListedWritesHeading) + "\n\n";
    const std::string rows = "| `g_Camera` | `m_fov` | `game/CMenu.cpp` | 2 |\n"
                             "| `g_Sky` | `m_time` | `app/WinMain.cpp` | 1 |\n";
    const std::vector<layering::GlobalWrite> asListed = {{"app/WinMain.cpp", 9, "g_Sky", "m_time"},
                                                         {"game/CMenu.cpp", 4, "g_Camera", "m_fov"},
                                                         {"game/CMenu.cpp", 30, "g_Camera", "m_fov"}};
    auto with = [&](std::vector<layering::GlobalWrite> writes, const layering::GlobalWrite& more) {
        writes.push_back(more);
        return writes;
    };
    auto without = [&](size_t index) {
        std::vector<layering::GlobalWrite> writes = asListed;
        writes.erase(writes.begin() + static_cast<std::ptrdiff_t>(index));
        return writes;
    };
    const struct {
        const char* what;
        std::vector<layering::GlobalWrite> writes;
        std::string map;
        std::vector<std::string> named;  // empty: the list and the tree agree
    } cases[] = {
        {"as listed", asListed, heading + "3 writes remain.\n\n" + rows, {}},
        {"a new field written", with(asListed, {"game/CMenu.cpp", 41, "g_Camera", "m_zoom"}),
         heading + "4 writes remain.\n\n" + rows, {"game/CMenu.cpp: g_Camera.m_zoom", "line 41", "listed 0"}},
        {"a listed field written once more", with(asListed, {"game/CMenu.cpp", 50, "g_Camera", "m_fov"}),
         heading + "4 writes remain.\n\n" + rows, {"game/CMenu.cpp: g_Camera.m_fov", "lines 4, 30, 50", "listed 2"}},
        {"a listed field written from another file", with(asListed, {"game/CHudPanel.cpp", 7, "g_Sky", "m_time"}),
         heading + "4 writes remain.\n\n" + rows, {"game/CHudPanel.cpp: g_Sky.m_time", "line 7"}},
        {"a row's only write gone", without(0), heading + "2 writes remain.\n\n" + rows,
         {"app/WinMain.cpp: g_Sky.m_time: listed 1 times, written 0"}},
        {"one of a row's writes gone", without(2), heading + "2 writes remain.\n\n" + rows,
         {"game/CMenu.cpp: g_Camera.m_fov: listed 2 times, written 1"}},
        {"the total not told", asListed, heading + rows, {"says no writes remain, the tree has 3"}},
        {"the total stale", asListed, heading + "4 writes remain.\n\n" + rows, {"says 4 writes remain, the tree has 3"}},
        {"a row listed twice", asListed, heading + "3 writes remain.\n\n" + rows + rows.substr(0, rows.find('\n') + 1),
         {"game/CMenu.cpp: g_Camera.m_fov: listed twice"}},
        {"the rows under another heading", asListed, "## Glossary\n\n3 writes remain.\n\n" + rows,
         {"app/WinMain.cpp: g_Sky.m_time: written 1 times", "game/CMenu.cpp: g_Camera.m_fov: written 2 times"}},
    };
    for (const auto& c : cases) {
        const std::string problems = layering::ListedWritesProblems(c.writes, c.map);
        if (c.named.empty()) {
            EXPECT_EQ(problems, "") << c.what;
        }
        for (const std::string& name : c.named)
            EXPECT_NE(problems.find(name), std::string::npos) << c.what << ": " << name << " not in\n" << problems;
    }
}

TEST(OwnerWrites, EachWayOfWritingAFieldIsOneWrite) {
    const std::map<std::string, std::string> globals = {{"g_Settings", "ESettings"}, {"g_Debug", "EDebug"}};
    const struct {
        const char* code;
        std::vector<std::string> fields;
    } cases[] = {
        {"g_Settings.m_a = 1;", {"m_a"}},
        {"g_Settings . m_a=1;", {"m_a"}},
        {"g_Settings.m_a += 2; g_Settings.m_b -= 2; g_Settings.m_c <<= 1; g_Settings.m_d |= 4;",
         {"m_a", "m_b", "m_c", "m_d"}},
        {"++g_Settings.m_a; g_Settings.m_b--; -- g_Settings.m_c[2];", {"m_a", "m_b", "m_c"}},
        {"g_Debug.m_a[Index(i) + 1] = 0; g_Debug.m_b[i][j]++; g_Debug.m_c.x = 1;", {"m_a", "m_b", "m_c"}},
        {"g_Debug.m_a = g_Debug.m_b = g_Debug.m_c = 0;", {"m_a", "m_b", "m_c"}},
        {"if (g_Settings.m_a == 1 || g_Settings.m_b <= 2 || g_Settings.m_c >= 3 || g_Settings.m_d != 4) {}", {}},
        {"x = g_Settings.m_a; f(&g_Settings.m_b); g_Settings.SetA(1); g_Settings.m_c.Reset();", {}},
        {"g_Settings.*field = 1; g_Settings->m_a = 1; local.m_a = 1; flag_Settings.m_a = 1;", {}},
        {"g_SettingsCopy.m_a = 1; g_Other.m_a = 1;", {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> fields;
        for (const layering::GlobalWrite& w : layering::WritesIn(c.code, globals)) fields.push_back(w.field);
        EXPECT_EQ(fields, c.fields) << c.code;
    }
    // Comments and literals say nothing; a write's line is where it stands.
    const std::string code = test::CodeOnly(
        "// g_Settings.m_a = 1;\n/* g_Settings.m_b = 2;\n */ Print(\"g_Settings.m_c = 3\");\n\ng_Settings.m_d = 4;\n");
    const std::vector<layering::GlobalWrite> found = layering::WritesIn(code, globals);
    ASSERT_EQ(found.size(), 1u) << Describe(found);
    EXPECT_EQ(found[0].line, 5);
}

TEST(OwnerWrites, TheTypeOfEachDeclaredGlobalIsKnown) {
    EXPECT_EQ(layering::GlobalsDeclaredIn("class ESettings {};\n"
                                          "extern ESettings g_Settings;\n"
                                          "inline CoreHooks g_CoreHooks;\n"
                                          "extern GearTable g_GearTables[3];\n"
                                          "extern const char* g_szName;\n"
                                          "extern std::unique_ptr<gfx::System> g_pD3D;\n"
                                          "void Use(ESettings& g_Local);\n"),
              (std::map<std::string, std::string>{{"g_Settings", "ESettings"},
                                                  {"g_CoreHooks", "CoreHooks"},
                                                  {"g_GearTables", "GearTable"},
                                                  {"g_szName", ""},
                                                  {"g_pD3D", ""}}));
}

// A small tree: the class's own files and the files of its split source write into it freely; a
// class whose name begins with another's is not that one's, and the tests are no source.
TEST(OwnerWrites, AGlobalsOwnFilesWriteIntoItFreely) {
    test::TempDir tree;
    auto write = [&](const std::string& path, const std::string& text) {
        test::WriteWholeFile(tree.path() / path, text);
    };
    write("core/ESettings.h", "class ESettings {};\nextern ESettings g_Settings;\n");
    write("core/ESettings.cpp", "ESettings g_Settings;\nvoid Reset() { g_Settings.m_a = 0; }\n");
    write("world/EEngine.h", "class EEngine {};\nextern EEngine g_Engine;\n");
    write("world/EEngine.cpp", "void EEngine::Init() { g_Engine.m_a = 1; }\n");
    write("world/EEngineFrame.cpp", "void EEngine::Update() {\n    g_Engine.m_b = 2;\n    g_Settings.m_a = 3;\n}\n");
    write("world/EEngineObject.h", "class EEngineObject {};\nextern EEngineObject g_EngineObject;\n");
    write("world/EEngineObject.cpp", "void EEngineObject::Update() { g_Engine.m_b = 1; }\n");
    write("world/EEngineObjectActions.cpp", "void EEngineObject::Run() { ++g_Engine.m_c; g_EngineObject.m_d = 1; }\n");
    write("render/D3DDevice.h", "extern gfx::PresentParameters g_d3dpp;\n");
    write("render/D3DDevice.cpp", "gfx::PresentParameters g_d3dpp;\nvoid Keep() { g_d3dpp.m_x = 1; }\n");
    write("app/D3DMain.cpp", "void Create() { g_d3dpp.m_x = 2; }\n");
    write("tests/core/ESettingsTest.cpp", "g_Settings.m_a = 1;\n");
    EXPECT_EQ(Describe(layering::ForeignWrites(tree.path())),
              "app/D3DMain.cpp:1: g_d3dpp.m_x\n"
              "world/EEngineFrame.cpp:3: g_Settings.m_a\n"
              "world/EEngineObject.cpp:1: g_Engine.m_b\n"
              "world/EEngineObjectActions.cpp:1: g_Engine.m_c\n");
}

}  // namespace
