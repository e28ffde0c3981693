// Links that lead a folder walk round in a loop, as a modder's experiment leaves them in the game
// folder: two links to the folder they stand in among the model textures, one to the game folder
// at its top, one in the hen's clip folder and one among the sounds preloaded. Every walk (the
// textures' at the start, the sounds' and the clips' at the level's start) goes through each folder
// once: the start costs what the demo's does and each loop is said once.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "DemoRun.h"
#include "support/RunWatch.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// A walk round a loop would take every byte of the machine: the run is ended before that. Walked
// once, the run is held to a hostile file's run's bound.
constexpr long kEndAtKilobytes = 2 * 1024 * 1024;

TEST(FolderLoops, AreWalkedOnceAndSaidOnce) {
    test::GameCopy copy;
    const fs::path& game = copy.Dir();
    test::WriteWholeFile(game / "input.txt", "260 close\n");
    // The links, by the walk that meets them: its folder's game path, and the links in walk order.
    const std::map<std::string, std::vector<std::string>> links = {
        {".",
         {"loop", "models/postacie/kura/animations/loop", "sounds/weapons/loop.wav", "textures/models/a",
          "textures/models/b"}},
        {"models\\postacie\\kura\\animations", {"loop"}},
        {"sounds\\weapons", {"loop.wav"}},
    };
    fs::create_directories(game / "sounds" / "weapons");
    fs::copy_file(game / "sounds" / "hen.wav", game / "sounds" / "weapons" / "shot.wav");
    for (const std::string& link : links.at(".")) fs::create_directory_symlink(".", game / link);

    test::ProgramSignal endOnTheWayRound{SIGKILL, [] { return false; }, [](int pid) {
                                             if (test::ResidentKilobytes(pid) > kEndAtKilobytes) ::kill(pid, SIGKILL);
                                         }};
    const test::ProgramRun run = copy.Run("null", 120, endOnTheWayRound);
    std::printf("%.2f s, %.2f s of processor time, peak %ld MB\n", run.seconds, run.cpuSeconds, run.peakKilobytes / 1024);
    ASSERT_TRUE(test::Finished(run));
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_LT(run.cpuSeconds, test::kHostileRunSeconds);
    EXPECT_LT(run.peakKilobytes, test::kHostileRunKilobytes);
#endif
    const std::string log = test::ConsoleLog(game);
    const std::vector<std::string> lines = test::LinesOf(log);
    // Each walk names the first link it met, once, and counts the others.
    for (const auto& [folder, met] : links) {
        std::string first = folder + "\\" + met.front();
        std::replace(first.begin(), first.end(), '/', '\\');
        int naming = 0;
        for (const std::string& line : lines) {
            const size_t at = line.find(first);
            if (at == std::string::npos || (at + first.size() < line.size() && line[at + first.size()] != ' ')) continue;
            ++naming;
            if (met.size() > 1) {
                EXPECT_NE(line.find(std::to_string(met.size() - 1) + " more"), std::string::npos) << line;
            }
        }
        EXPECT_EQ(naming, 1) << first << "\n" << log;
    }
    // The clips and sounds below a loop were found once, and the hens run as ever.
    EXPECT_EQ(test::CountOf(log, "Two animations with the same name"), 0) << log;
}

}  // namespace
