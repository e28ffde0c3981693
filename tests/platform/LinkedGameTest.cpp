// A run's linked game folder reads the shared game's files and keeps what the run writes to itself:
// a file the game writes anew replaces its link and leaves the shared file as it was, and a write
// through a link into the shared file is caught.
#include "support/LinkedGame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/os/Files.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

class LinkedGameTest : public test::StartDirTest {
protected:
    // The platform floor keeps no game globals: ResetPlatform() brings its own state back.
    void ResetGlobals() override {}
    void SetUp() override {
        StartDirTest::SetUp();
        WriteFile("shared\\qv.cfg", "OstatniaTrasa 0\n");
        WriteFile("shared\\scripts\\trasy.txt", "trasa worlds\\meadow.w\n");
        WriteFile("shared\\worlds\\meadow.w", "world\n");
    }
    fs::path Shared() const { return Path("shared"); }
    fs::path Game() const { return Path("game"); }
};

TEST_F(LinkedGameTest, TheRunsFolderReadsTheSharedFilesAndHasItsOwnFoldersAndConfiguration) {
    const test::LinkedGame linked(Game(), Shared());
    EXPECT_EQ(test::ReadWholeFile(Game() / "scripts" / "trasy.txt"), "trasa worlds\\meadow.w\n");
    EXPECT_TRUE(fs::is_symlink(Game() / "worlds" / "meadow.w"));
    EXPECT_FALSE(fs::is_symlink(Game() / "worlds"));
    EXPECT_FALSE(fs::is_symlink(Game() / "qv.cfg"));
    EXPECT_EQ(test::ReadWholeFile(Game() / "qv.cfg"), "OstatniaTrasa 0\nStartMenu 0\n");
    EXPECT_EQ(test::ReadWholeFile(Shared() / "qv.cfg"), "OstatniaTrasa 0\n");
    EXPECT_TRUE(linked.Untouched());
}

TEST_F(LinkedGameTest, AFileTheGameWritesOverAShippedOneIsTheRunsOwn) {
    const test::LinkedGame linked(Game(), Shared());
    plat::SetStartDirectory(Game());
    const std::string cache = "placed anew";
    ASSERT_TRUE(plat::WriteFileBytes("worlds\\meadow.w", cache.data(), cache.size()));
    ASSERT_TRUE(plat::WriteFileBytes("worlds\\meadow.w.grs", cache.data(), cache.size()));
    EXPECT_EQ(test::ReadWholeFile(Game() / "worlds" / "meadow.w"), cache);
    EXPECT_EQ(test::ReadWholeFile(Shared() / "worlds" / "meadow.w"), "world\n");
    EXPECT_FALSE(fs::exists(Shared() / "worlds" / "meadow.w.grs"));
    EXPECT_TRUE(linked.Untouched());
}

TEST_F(LinkedGameTest, AWriteThroughALinkIntoTheSharedGameIsCaught) {
    const test::LinkedGame linked(Game(), Shared());
    std::ofstream(Game() / "scripts" / "trasy.txt") << "changed\n";
    const ::testing::AssertionResult untouched = linked.Untouched();
    EXPECT_FALSE(untouched);
    EXPECT_NE(std::string(untouched.message()).find("trasy.txt"), std::string::npos) << untouched.message();
}

}  // namespace
