// The map of the source (docs/MAP.md) lists every file of each component split over several
// files. The components are found in the tree itself, so a file added later is checked without a
// change here: a class X with its X.h and X.cpp whose source goes on in files X<Subject>.cpp that
// have no header of their own. Its files are X.cpp, those files, and a header X<Name>.h without a
// source file of its own, which serves them (a hook header aside: the hook map lists those).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/SourceTree.h"
#include "support/TestSupport.h"

namespace split_components {
namespace {

namespace fs = std::filesystem;

const fs::path kTreeRoot = FURROW_SOURCE_DIR;
const char* const kComponentsHeading = "## Components split over several files";

using Components = test::SplitComponents;
using test::SplitComponentsOf;

// The files the map's section on split components has a row for: "| `path` | holds |".
std::set<std::string> FilesOfMap(const std::string& map) {
    std::set<std::string> rows;
    bool inSection = false;
    for (const std::string& line : test::LinesOf(map)) {
        if (line.starts_with("## ")) inSection = line == kComponentsHeading;
        if (!inSection || !line.starts_with("| `")) continue;
        const std::size_t close = line.find('`', 3);
        if (close != std::string::npos) rows.insert(line.substr(3, close - 3));
    }
    return rows;
}

// What is wrong between the tree's split components and the map's rows, one line a file.
std::string MapProblems(const std::set<std::string>& treeFiles, const std::string& map) {
    std::set<std::string> rows = FilesOfMap(map);
    std::string problems;
    for (const auto& [owner, files] : SplitComponentsOf(treeFiles))
        for (const std::string& file : files)
            if (!rows.erase(file)) problems += file + " (of " + owner + ") is not in the map\n";
    for (const std::string& row : rows)
        if (!treeFiles.count(row)) problems += "the map lists " + row + ", which is gone\n";
    return problems;
}

TEST(ComponentMapTest, EveryFileOfASplitComponentIsInTheMapAndEveryRowNamesAFile) {
    const std::set<std::string> files = test::SourceFilesOfTree(kTreeRoot);
    ASSERT_TRUE(files.count("world/EEngine.cpp"));
    EXPECT_EQ(MapProblems(files, test::ReadWholeFile(kTreeRoot / "docs" / "MAP.md")), "");
}

TEST(ComponentMapTest, AComponentIsAClassWhoseSourceGoesOnInFilesWithoutHeaders) {
    const std::set<std::string> files = {
        "world/EEngine.h",        "world/EEngine.cpp",        "world/EEngineTies.cpp", "world/EEngineBlocks.h",
        "world/EEngineObject.h",  "world/EEngineObject.cpp",  "world/EEngineObjectDeath.cpp",
        "world/EEngineHooks.h",   "world/ECamera.h",          "world/ECamera.cpp",     "world/ECameraShake.h",
        "world/ECameraShake.cpp", "platform/os/Window.h",     "platform/os/Window.cpp", "platform/os/WindowRecord.h",
        "app/main.cpp",           "world/Blocks.h",           "world/EEngineNotes.txt",
    };
    EXPECT_EQ(SplitComponentsOf(files),
              (Components{{"world/EEngine", {"world/EEngine.cpp", "world/EEngineTies.cpp", "world/EEngineBlocks.h"}},
                          {"world/EEngineObject", {"world/EEngineObject.cpp", "world/EEngineObjectDeath.cpp"}}}));
}

// A map that lost a file's row and kept a row for a file that is gone: both are named.
TEST(ComponentMapTest, TheCheckNamesAFileMissingFromTheMapAndARowForAFileThatIsGone) {
    const std::set<std::string> files = {"render/EFXMgr.h", "render/EFXMgr.cpp", "render/EFXMgrDraw.cpp",
                                         "render/EFXMgrFiles.cpp", "render/ESky.h", "render/ESky.cpp"};
    const std::string map = std::string("## Hooks\n\n| `render/EFXMgrDraw.cpp` | a hook row |\n\n") + kComponentsHeading +
                            "\n\n| file | holds |\n|---|---|\n| `render/EFXMgr.cpp` | instances |\n"
                            "| `render/EFXMgrFiles.cpp` | files |\n| `render/EFXMgrOld.cpp` | gone |\n\n## Glossary\n";
    EXPECT_EQ(MapProblems(files, map),
              "render/EFXMgrDraw.cpp (of render/EFXMgr) is not in the map\n"
              "the map lists render/EFXMgrOld.cpp, which is gone\n");
}

}  // namespace
}  // namespace split_components
