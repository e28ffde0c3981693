// Every global a source folder's headers declare is brought back to its start state by that
// floor's reset of the tests (tests/support/<Floor>Globals.cpp), so that a global added to the game
// cannot carry one test's state into the next.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "layering/OwnerWrites.h"
#include "support/SourceTree.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Globals that another reset brings back with it, or that hold no state.
const std::map<std::string, const char*> kResetOtherwise = {
    {"g_pDirectInput", "the input system goes with g_Input's release"},
    {"g_szCredits", "made empty by the main game's construction"},
    {"g_uCreditsCount", "made 0 by the main game's construction"},
    {"g_HudScreen", "the screen's canvas holds no state"},
    {"g_SkinMeshAllocateHierarchy", "the hierarchy's allocator holds no state"},
    {"g_DebugOverlays", "the overlays hold no state"},
};

// The globals the folder's headers declare: "extern T g_Name;", "extern T g_Name[N];" and
// "inline T g_Name;".
std::set<std::string> DeclaredGlobals(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& file : fs::recursive_directory_iterator(folder)) {
        if (file.path().extension() != ".h") continue;
        for (const auto& [name, type] : layering::GlobalsDeclaredIn(test::ReadWholeFile(file.path()))) names.insert(name);
    }
    return names;
}

// A reset names a global in a statement, not in a remark about it.
bool NamedInCode(const std::string& source, const std::string& name) {
    return std::regex_search(test::CodeOnly(source), std::regex("\\b" + name + "\\b"));
}

TEST(GameGlobals, EveryGlobalIsResetByItsFloorsReset) {
    const fs::path source = FURROW_SOURCE_DIR;
    std::set<std::string> declared;
    for (std::string floor : {"core", "audio", "render", "mesh", "collision", "world", "vehicles", "game", "app"}) {
        std::string file = floor;
        file[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(file[0])));
        const fs::path reset = source / "tests" / "support" / (file + "Globals.cpp");
        ASSERT_TRUE(fs::exists(reset)) << reset;
        const std::string text = test::ReadWholeFile(reset);
        for (const std::string& name : DeclaredGlobals(source / floor)) {
            declared.insert(name);
            if (kResetOtherwise.contains(name)) continue;
            EXPECT_TRUE(NamedInCode(text, name)) << floor << "/ declares " << name << ", which " << reset.filename()
                                                    << " leaves as the last test left it";
        }
    }
    // The scan reads each way of declaring one: extern, inline, and an array.
    for (const char* name : {"g_Settings", "g_CoreHooks", "g_Engine", "g_GearTables", "g_szCredits"})
        EXPECT_TRUE(declared.contains(name)) << name;
}

// A reset names the global in its code: the name in a comment or a string, or as part of a longer
// name, resets nothing.
TEST(GameGlobals, OnlyTheResetsCodeNamesAGlobal) {
    const struct {
        const char* source;
        bool named;
    } cases[] = {
        {"    ResetGlobal(g_Engine);\n", true},
        {"    g_Engine.Release();  // the world goes first\n", true},
        {"    // g_Engine goes with the world\n", false},
        {"    /* g_Engine\n       goes with the world */\n", false},
        {"    Print(\"g_Engine reset\");\n", false},
        {"    ResetGlobal(g_EngineState);\n", false},
    };
    for (const auto& c : cases) EXPECT_EQ(NamedInCode(c.source, "g_Engine"), c.named) << c.source;
}

}  // namespace
