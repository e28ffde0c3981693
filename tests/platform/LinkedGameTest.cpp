// A run's linked game folder reads the shared game's files and keeps what the run writes to itself:
// a file the game writes anew replaces its link and leaves the shared file as it was, and a write
// through a link into the shared file is caught. The shared copy's files are read-only: a write
// through a link fails in a process that keeps to the files' permissions, and a copy that is not
// as it was made is made again.
#include "support/LinkedGame.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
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

// A copy made for the test: one folder with two files.
void MakeSmallGame(const fs::path& copy) {
    fs::create_directories(copy / "worlds");
    test::WriteWholeFile(copy / "qv.cfg", "OstatniaTrasa 0\n");
    test::WriteWholeFile(copy / "worlds" / "meadow.w", "world\n");
}

// What a child process that keeps to the files' permissions gets when it opens the file to write:
// 0, or the error.
int WriteErrorOfAProcessKeepingToPermissions(const fs::path& file) {
    const pid_t child = ::fork();
    if (child == 0) {
        test::KeepToFilePermissions();
        const int fd = ::open(file.c_str(), O_WRONLY | O_TRUNC);
        ::_exit(fd >= 0 ? 0 : errno);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The exit code of a program that a child keeping to the files' permissions starts, and that
// writes into the file: 0 when the write went through. A root process's capabilities come back
// whole at exec unless the child took them from its bounding set too.
int ExitOfAProgramWritingInto(const fs::path& file) {
    const pid_t child = ::fork();
    if (child == 0) {
        test::KeepToFilePermissions();
        ::execl("/bin/sh", "sh", "-c", "echo torn > \"$0\"", file.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(LinkedGameTest, TheSharedCopysFilesRefuseAWriteThroughALinkEveryTime) {
    const fs::path shared = test::SharedCopy(Path("copies"), 1, MakeSmallGame);
    for (const fs::path& file : {shared / "qv.cfg", shared / "worlds" / "meadow.w"})
        EXPECT_EQ(fs::status(file).permissions() & (fs::perms::owner_write | fs::perms::group_write |
                                                    fs::perms::others_write),
                  fs::perms::none)
            << file;
    const test::LinkedGame linked(Game(), shared);
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_EQ(WriteErrorOfAProcessKeepingToPermissions(Game() / "worlds" / "meadow.w"), EACCES) << attempt;
    // So does a program it starts: the game run in a linked folder.
    EXPECT_NE(ExitOfAProgramWritingInto(Game() / "worlds" / "meadow.w"), 0);
    EXPECT_EQ(test::ReadWholeFile(shared / "worlds" / "meadow.w"), "world\n");
    EXPECT_TRUE(linked.Untouched());
}

TEST_F(LinkedGameTest, ASharedCopyThatIsNotAsItWasMadeIsMadeAgain) {
    const fs::path root = Path("copies");
    auto damage = [](const fs::path& shared, fs::perms perms, const std::function<void()>& change) {
        fs::permissions(shared / "worlds" / "meadow.w", perms, fs::perm_options::add);
        change();
    };
    const struct {
        const char* name;
        std::function<void(const fs::path&)> damage;
    } cases[] = {
        {"a file written through its link",
         [&](const fs::path& s) {
             damage(s, fs::perms::owner_write, [&] { test::WriteWholeFile(s / "worlds" / "meadow.w", "torn\n"); });
         }},
        {"a file made writable", [&](const fs::path& s) { damage(s, fs::perms::owner_write, [] {}); }},
        {"a file taken away", [](const fs::path& s) { fs::remove(s / "qv.cfg"); }},
        {"a file added", [](const fs::path& s) { test::WriteWholeFile(s / "worlds" / "meadow.w.grs", "cache"); }},
    };
    for (const auto& c : cases) {
        int made = 0;
        auto make = [&made](const fs::path& copy) {
            ++made;
            MakeSmallGame(copy);
        };
        const fs::path shared = test::SharedCopy(root, 1, make);
        EXPECT_EQ(test::SharedCopy(root, 1, make), shared) << c.name;
        EXPECT_EQ(made, 1) << c.name << ": a whole copy is taken as it is";
        c.damage(shared);
        EXPECT_EQ(test::SharedCopy(root, 1, make), shared) << c.name;
        EXPECT_EQ(made, 2) << c.name;
        EXPECT_EQ(test::ReadWholeFile(shared / "worlds" / "meadow.w"), "world\n") << c.name;
        EXPECT_TRUE(fs::exists(shared / "qv.cfg")) << c.name;
        EXPECT_FALSE(fs::exists(shared / "worlds" / "meadow.w.grs")) << c.name;
        fs::remove_all(root);
    }
}

}  // namespace
