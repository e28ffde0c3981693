// Ten races in one run of the game, headless on the fixed clock: the demo race is driven round
// the meadow, ended by the developer's finish ("koniec") just before the finish line (after a
// restart the machine may meet an opponent on the way), and its result page restarts it, ten times
// over. Between the races nothing may pile up: the process's memory after the tenth stays within
// 5 % of the highest of the second to the fifth, and the allocation registry ("SystemDebug 1",
// dumped by the console's "DropDebug 1" on each result page: objects' blocks, sounds, effects,
// meshes, menu items, surfaces) holds the level's objects at the same counts in every race and
// ends no higher than the early races left it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "DemoRun.h"
#include "MenuScript.h"
#include "support/RunWatch.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRaces = 10;
// A race takes this many frames from its level's start: the drive is ended at frame 2300, the
// outro ends eight seconds later with the result page, whose memory is read as its result reaches
// the log; the registry is dumped a little later, and the restart button (">M66") is released at
// the end, over a second after the dump.
constexpr int kPeriod = 3060;
constexpr int kFinish = 2300;
constexpr int kDump = 2950;
constexpr int kRestart = kPeriod - 7;
constexpr double kRestartX = 512, kRestartY = 585;

// How often a text occurs in a file that only grows, as the game's log does: each look reads only
// what was added since the last one (the whole log, read a hundred times a second for half a
// minute, cost the test 7 % of the run's processor time).
class GrowingFileCount {
public:
    GrowingFileCount(fs::path file, std::string text) : m_file(std::move(file)), m_text(std::move(text)) {}

    int Now() {
        std::ifstream in(m_file, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(m_read));
        const std::string added{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        m_read += added.size();
        m_unread += added;
        for (size_t at = m_unread.find(m_text); at != std::string::npos; at = m_unread.find(m_text, at + m_text.size()))
            ++m_count;
        // What is kept may begin a match that the next look completes, and holds no whole one.
        const size_t keep = std::min(m_unread.size(), m_text.size() - 1);
        m_unread.erase(0, m_unread.size() - keep);
        return m_count;
    }

private:
    fs::path m_file;
    std::string m_text;
    size_t m_read = 0;
    std::string m_unread;
    int m_count = 0;
};

// The registry's dumps in the log, each as its tags' counts.
std::vector<std::map<std::string, int>> Dumps(const std::string& log) {
    std::vector<std::map<std::string, int>> dumps;
    bool inDump = false;
    for (const std::string& line : test::LinesOf(log)) {
        if (line == "*** Current memory allocations:") {
            dumps.emplace_back();
            inDump = true;
            continue;
        }
        const size_t colon = line.rfind(": ");
        int count = 0;
        if (inDump && colon != std::string::npos && std::sscanf(line.c_str() + colon + 2, "%d", &count) == 1)
            dumps.back()[line.substr(0, colon)] = count;
        else
            inDump = false;
    }
    return dumps;
}

TEST(Soak, TenRacesInOneRunLeaveMemoryAndTheRegistryWhereTheEarlyRacesLeftThem) {
    test::GameCopy copy;
    const fs::path& game = copy.Dir();
    test::WriteWholeFile(game / "qv.cfg", test::ReadWholeFile(game / "qv.cfg") + "SystemDebug 1\n");

    // Before the first frame the video options (the first start has none saved) turn the
    // post-processing on, so that every spawn marker gets its spectator and each race makes the
    // same crowd; then the launcher starts the game.
    std::string launcher;
    for (const char* at : {"40 68", "210 344", "102 438"})
        launcher += std::string("0 mousedown 0 ") + at + "\n0 mouseup 0 " + at + "\n";
    test::MenuScript script;
    for (int race = 0; race < kRaces; ++race) {
        script.StartAt(race * kPeriod);
        script.DriveDemoRace(kFinish);
        for (const char* key : {"Up", "Left", "Right"}) script.Add(kFinish, std::string("keyup ") + key);
        script.TypeIntoConsole(kFinish, "koniec 1");
        script.TypeIntoConsole(kDump, "DropDebug 1");
        if (race + 1 < kRaces) script.Click(kRestart, kRestartX, kRestartY);
    }
    script.Add(kRaces * kPeriod - 100, "close");
    test::WriteWholeFile(game / "input.txt", launcher + script.Text());

    // The memory is read once on each result page, as the race's result reaches the log.
    std::vector<long> memory;
    GrowingFileCount results(game / "!console.txt", "Result: ");
    test::ProgramSignal watch;
    watch.watch = [&](int pid) {
        if (results.Now() > static_cast<int>(memory.size())) memory.push_back(test::ResidentKilobytes(pid));
    };
    const test::ProgramRun run = copy.Run("null", 300, watch);
    ASSERT_TRUE(test::Finished(run));
    EXPECT_TRUE(test::NoFaultReport(game));
    const std::string log = test::ConsoleLog(game);

    // Every race reached its result and was restarted from its result page.
    EXPECT_EQ(test::CountOf(log, "Result: place "), kRaces) << log;
    EXPECT_EQ(test::CountOf(log, "\nRestart\n"), kRaces - 1);
    ASSERT_EQ(memory.size(), size_t(kRaces));
    EXPECT_GT(memory[1], 0);
    // The resident size swings by a few megabytes from race to race as freed blocks go back to
    // the system or stay; what piles up grows race after race past the highest of the early ones.
    const long early = *std::max_element(memory.begin() + 1, memory.begin() + 5);
    EXPECT_LT(memory[9] - early, early / 20) << "second to fifth at most " << early << ", tenth " << memory[9];

    const std::vector<std::map<std::string, int>> dumps = Dumps(log);
    ASSERT_EQ(dumps.size(), size_t(kRaces));
    ASSERT_FALSE(dumps[1].empty());
    EXPECT_EQ(test::CountOf(log, "Dodano kibicow: "), kRaces);

    // Each race's level holds the same objects: its meshes and characters (the crowd among
    // them), their action, death and path blocks and the screen rectangles.
    for (const char* tag : {"EMesh", "ESkinMesh", "strActionParams", "strDeathParams", "strBezierMovingParameters",
                            "strBezierMovingState", "ERect"}) {
        ASSERT_GT(dumps[1].count(tag), 0u) << tag;
        for (int race = 2; race < kRaces; ++race)
            EXPECT_EQ(dumps[race].count(tag) ? dumps[race].at(tag) : 0, dumps[1].at(tag)) << tag << ", race " << race + 1;
    }

    // What else a result page finds alive varies with the race (the models and sounds the
    // spectators' random clips and the race's knocks happened to load; a sound still playing; the
    // effects' buffers, one for each sprite texture from the first time an effect draws it and
    // kept), so one late race may well hold more than any early one. What piles up raises every later race:
    // the smallest count of the sixth to the tenth race is not above the largest of the second to
    // the fifth.
    std::map<std::string, int> largest;
    for (int race = 1; race < 5; ++race)
        for (const auto& [tag, count] : dumps[race]) largest[tag] = std::max(largest[tag], count);
    for (const auto& [tag, unused] : dumps[kRaces - 1]) {
        int smallestLate = dumps[kRaces - 1].at(tag);
        for (int race = 5; race < kRaces; ++race) {
            const auto found = dumps[race].find(tag);
            smallestLate = std::min(smallestLate, found == dumps[race].end() ? 0 : found->second);
        }
        EXPECT_LE(smallestLate, largest[tag]) << tag;
    }
}

}  // namespace
