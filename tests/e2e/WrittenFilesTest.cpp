// The files the game writes, each replaced by what is not a file (a pipe, a folder, a link that
// leads round to itself), as a broken copy of the game folder or a modder's experiment leaves
// them: the game writes into none of them and waits for none, says each once with its name and
// plays on; the log, which the game cannot run without, stops the start with the reason. Which
// files the game writes is what a run of an unbroken copy wrote, not a list kept here.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "DemoRun.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Past the level's frame 219, where the grass placed is written to the world's cache.
constexpr const char* kWrittenRunScript = "260 close\n";
// A run that waits for a pipe's reader waits for ever: it fails here instead.
constexpr int kWrittenRunMostSeconds = 60;

// What is not a file, made at a path where the game writes one, with what it is on the disk.
struct NotAFileWhereWritten {
    const char* what;
    void (*make)(const fs::path& path);
    fs::file_type kind;
};

const NotAFileWhereWritten kNotFilesWhereWritten[] = {
    {"a pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0) << p; }, fs::file_type::fifo},
    {"a folder", [](const fs::path& p) { fs::create_directories(p / "inside"); }, fs::file_type::directory},
    {"a link that leads round to itself", [](const fs::path& p) { fs::create_symlink(p.filename(), p); },
     fs::file_type::symlink},
};

// Each regular file of the game folder by its path in the folder, with its size and time of writing.
std::map<fs::path, std::pair<uintmax_t, fs::file_time_type>> GameFilesWithTimes(const fs::path& game) {
    std::map<fs::path, std::pair<uintmax_t, fs::file_time_type>> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(game))
        if (entry.is_regular_file()) files[fs::relative(entry.path(), game)] = {entry.file_size(), entry.last_write_time()};
    return files;
}

// The files a run of the unbroken game in the copy writes, the log apart: those it made and those
// it changed.
std::vector<fs::path> FilesTheGameWrites(const test::GameCopy& copy) {
    test::WriteWholeFile(copy.Dir() / "input.txt", kWrittenRunScript);
    const auto before = GameFilesWithTimes(copy.Dir());
    EXPECT_TRUE(test::Finished(copy.Run("null", kWrittenRunMostSeconds)));
    std::vector<fs::path> written;
    for (const auto& [path, file] : GameFilesWithTimes(copy.Dir())) {
        const auto was = before.find(path);
        if (path != "!console.txt" && (was == before.end() || was->second != file)) written.push_back(path);
    }
    return written;
}

// The file as the game names it: folders joined by '\', in lower case (the game's names ignore case).
std::string LowerCaseGameName(const fs::path& path) {
    std::string name = path.string();
    std::replace(name.begin(), name.end(), '/', '\\');
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name;
}

// The log's lines that name the file (each read in lower case), by how often each is said.
std::map<std::string, int> LinesNamingFile(const std::vector<std::string>& lines, const fs::path& file) {
    const std::string name = LowerCaseGameName(file);
    std::map<std::string, int> naming;
    for (std::string line : lines) {
        std::transform(line.begin(), line.end(), line.begin(), [](unsigned char c) { return std::tolower(c); });
        if (line.find(name) != std::string::npos) ++naming[line];
    }
    return naming;
}

// Each kind of what is not a file in the place of every file the game wrote, in the copy it
// wrote them in (the rest of it is as shipped).
TEST(WrittenFiles, WhatIsNotAFileWhereTheGameWritesIsLeftAsItIsAndSaidOnce) {
    test::GameCopy copy;
    const std::vector<fs::path> written = FilesTheGameWrites(copy);
    // The demo's models' optimised copies, the object-name prefixes, the video options and the
    // meadow's grass cache, at the least.
    ASSERT_GE(written.size(), 4u);
    std::printf("The game wrote %zu files besides its log\n", written.size());
    for (const NotAFileWhereWritten& notAFile : kNotFilesWhereWritten) {
        SCOPED_TRACE(notAFile.what);
        for (const fs::path& file : written) {
            fs::remove_all(copy.Dir() / file);
            notAFile.make(copy.Dir() / file);
        }
        ASSERT_FALSE(HasFatalFailure());
        const test::ProgramRun run = copy.Run("null", kWrittenRunMostSeconds);
        std::printf("%s: %.2f s\n", notAFile.what, run.seconds);
        EXPECT_TRUE(test::Finished(run));
        if (!test::Finished(run)) continue;
        const std::vector<std::string> lines = test::LinesOf(test::ConsoleLog(copy.Dir()));
        for (const fs::path& file : written) {
            // Said once with what stands there (a writer that says it could not write adds its own
            // line, once too).
            int sayingWhat = 0;
            for (const auto& [line, times] : LinesNamingFile(lines, file)) {
                EXPECT_EQ(times, 1) << line;
                sayingWhat += line.find(notAFile.what) != std::string::npos;
            }
            EXPECT_EQ(sayingWhat, 1) << file;
            std::error_code error;
            EXPECT_EQ(fs::symlink_status(copy.Dir() / file, error).type(), notAFile.kind) << file;
        }
        EXPECT_NE(std::find(lines.begin(), lines.end(), "Farewell, the farm is closed."), lines.end());
    }
}

// The game cannot run without its log: a start whose log is not a file stops at once and says why.
TEST(WrittenFiles, ALogThatIsNotAFileStopsTheStartWithTheReason) {
    test::GameCopy copy;
    test::WriteWholeFile(copy.Dir() / "input.txt", kWrittenRunScript);
    for (const NotAFileWhereWritten& notAFile : kNotFilesWhereWritten) {
        SCOPED_TRACE(notAFile.what);
        fs::remove_all(copy.Dir() / "!console.txt");
        notAFile.make(copy.Dir() / "!console.txt");
        ASSERT_FALSE(HasFatalFailure());
        const test::ProgramRun run = copy.Run("null", kWrittenRunMostSeconds);
        ASSERT_TRUE(test::Finished(run, 1));
        EXPECT_NE(run.output.find("!console.txt"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find(notAFile.what), std::string::npos) << run.output;
        std::error_code error;
        EXPECT_EQ(fs::symlink_status(copy.Dir() / "!console.txt", error).type(), notAFile.kind);
    }
}

}  // namespace
