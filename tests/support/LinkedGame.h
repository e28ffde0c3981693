#pragma once
// A game folder of its own for one run of the game, which reads the shipped game's files from one
// copy that every run of the build shares, and writes only its own: its folders are real ones, each
// shipped file in them a link to the shared copy's. What the run writes (its log and reports, its
// saves and caches, a file written anew over a shipped one) lands in the run's own folder; nothing
// is copied for it but its configuration. A run that wrote into a shipped file through its link
// would change the shared copy for every run after it: the shared files are read-only, so that
// such a write fails in the run that makes it (a process that keeps to the files' permissions even
// as root: KeepToFilePermissions), and Untouched says whether one got through.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

namespace test {

class LinkedGame {
public:
    // The game in dir (made), starting straight in the world its qv.cfg names ("StartMenu 0"), as
    // CopyGameTo's does; qv.cfg is the run's own file. The shared game is the shipped one.
    explicit LinkedGame(const std::filesystem::path& dir);
    LinkedGame(const std::filesystem::path& dir, const std::filesystem::path& shared);
    const std::filesystem::path& Dir() const { return m_dir; }
    // Every file of the folder that is still a link reads a shared file of the size and time
    // written it had when linked.
    ::testing::AssertionResult Untouched() const;

private:
    struct Link {
        std::filesystem::path path;
        std::uintmax_t size;
        std::filesystem::file_time_type written;
    };
    std::filesystem::path m_dir;
    std::vector<Link> m_links;
};

// The shared copy of the shipped game (CopyShippedGameTo's) below the build's test folder, made
// by the first run that needs it and made again once the assembled game or the shipped data
// change; older copies go then. It also holds the caches a first run of each of the route table's
// worlds writes (the grass placed, the models' optimised copies and their bodies' parameters),
// which the game reads as it would have made them, so that no run pays for making them again.
const std::filesystem::path& SharedShippedGame();

// The build's program and the shared game it plays, as a stamp: a rebuild or a new shared copy
// changes it. What runs of the game make once a build (SharedCopy's fingerprint) is made again then.
uint64_t ProgramFingerprint();
// The same for a program of the build (a test program with the game's code in it) and the shipped
// game's files as they stand, without the shared copy.
uint64_t ProgramAndGameFingerprint(const std::filesystem::path& program);

// The copy below root for the fingerprint, made by make() in a folder of its own where there is
// none whole: a copy cut short, or one whose files are not as they were made (a file written,
// added, taken away or made writable), is made again. Its files are read-only; older copies in
// root go.
std::filesystem::path SharedCopy(const std::filesystem::path& root, uint64_t fingerprint,
                                 const std::function<void(const std::filesystem::path&)>& make);

// The calling process is refused what a file's permissions refuse, as root too (which otherwise
// writes into a read-only file), and so is a program it starts: a run of the game in a linked
// folder cannot write through a link.
void KeepToFilePermissions();

}  // namespace test
