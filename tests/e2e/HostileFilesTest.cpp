// A modder's mistake or a hostile download, played as the game plays it: one file of a copy of the
// demo changed, the game started straight into the demo race on the null backend and closed after
// the player's machine is made. Each costs a bounded time and memory (a few seconds, a few hundred
// MB, as the demo itself), what the modder has to know is said once, and no farmer's file is
// changed or lost.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "DemoRun.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// The run closes once the player's machine is made (frame 100) and has stood a while.
constexpr const char* kClose = "160 close\n";
// What a run of the demo, hostile file or not, may take: about 1 s of processor time and 75 MB for
// the demo itself. The processor's time is the run's work, whatever else the machine runs.
constexpr double kMostSeconds = 5;
constexpr long kMostKilobytes = 500 * 1024;

// Every file of the save folder with its bytes.
std::map<std::string, std::string> SaveFiles(const fs::path& game) {
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(game / "save"))
        if (entry.is_regular_file()) files[entry.path().filename().string()] = test::ReadWholeFile(entry.path());
    return files;
}

// The line added to the demo race's machine type (the Race Tractor), so many times.
void AppendToTheRacer(const fs::path& game, const std::string& line, int times = 1) {
    const fs::path type = game / "scripts" / "vehicles" / "racer.txt";
    std::string text = test::ReadWholeFile(type);
    for (int i = 0; i < times; ++i) text += line;
    test::WriteWholeFile(type, text);
}

// The mesh headers of the demo's own world.
int MeadowMeshes(const fs::path& game) {
    int meshes = 0;
    for (const std::string& line : test::LinesOf(test::ReadWholeFile(game / "worlds" / "meadow.w")))
        meshes += line.rfind("mesh ", 0) == 0;
    return meshes;
}

void PrependToMeadow(const fs::path& game, const std::string& line, int times) {
    std::string lines;
    lines.reserve(line.size() * static_cast<size_t>(times));
    for (int i = 0; i < times; ++i) lines += line;
    const fs::path world = game / "worlds" / "meadow.w";
    test::WriteWholeFile(world, lines + test::ReadWholeFile(world));
}

const std::string kGroundLine = "mesh prefabs\\ground\\field.x\r\n";

struct HostileFile {
    const char* name;
    // Changes the copy of the demo, and gives the lines said: each begins one line of the log (or
    // of the program's output, for the input script), and only one.
    std::vector<std::string> (*arrange)(const fs::path& game);
    bool onStderr;
};

void PrintTo(const HostileFile& h, std::ostream* os) { *os << h.name; }

const HostileFile kHostileFiles[] = {
    // Every copy would take an object slot and a collision record: the world is refused at once.
    {"OneMeshLineRepeated200000Times",
     [](const fs::path& game) -> std::vector<std::string> {
         const int meshes = 200000 + MeadowMeshes(game);
         PrependToMeadow(game, kGroundLine, 200000);
         return {"The world file worlds\\meadow.w could not be loaded: it holds " + std::to_string(meshes) +
                 " meshes, " + std::to_string(meshes - 4000) +
                 " more than the 4000 a world may hold; the 4001st mesh is line 4001: mesh prefabs\\ground\\field.x"};
     },
     false},
    // As many meshes as a world may hold, all copies of the largest ground: refused once its meshes
    // pass the vertices and faces a world may hold, after a few dozen copies.
    {"TheTablesShareInCopiesOfTheGround",
     [](const fs::path& game) -> std::vector<std::string> {
         PrependToMeadow(game, kGroundLine, 4000 - MeadowMeshes(game));
         return {"The world file worlds\\meadow.w could not be loaded: its meshes hold more than the 2000000 vertices "
                 "and faces a world may hold; "};
     },
     false},
    {"RouteNumbersAsTextAndNoStartPath",
     [](const fs::path& game) -> std::vector<std::string> {
         const fs::path routes = game / "scripts" / "trasy.txt";
         test::ReplaceFirst(routes, "wpisowe 100\n", "wpisowe abc\n");
         test::ReplaceFirst(routes, "nagroda 1000\n", "nagroda sto\n");
         test::ReplaceFirst(routes, "czas_na_miejsce 68 80 100\n", "czas_na_miejsce 8O 80 100\n");
         test::ReplaceFirst(routes, "bezier_startowy wyscig_start\n", "bezier_startowy\n");
         return {"trasy.txt: route 0: wpisowe \"abc\" is not a number; no fee is charged",
                 "trasy.txt: route 0: nagroda \"sto\" is not a number; the prizes are 100, 50 and 20",
                 "trasy.txt: route 0: czas_na_miejsce place 1 \"8O\" is not a number; 90 s is used",
                 "trasy.txt: route 0: czas_na_miejsce 90 80 100: place 2's time is shorter than place 1's; 90 s is "
                 "used for every place",
                 "ERROR: route 0 has no start path (no \"bezier_startowy\" line names one): the event has no road for "
                 "its progress, its opponents and its map"};
     },
     false},
    {"TwentyAttachments",
     [](const fs::path& game) -> std::vector<std::string> {
         AppendToTheRacer(game, "attachment prefabs\\tractor\\steering_wheel.x steering_wheel\n", 20);
         return {"ERROR: scripts\\vehicles\\racer.txt: vehicle Race Tractor has more than 16 attachments; the "
                 "attachment lines after the 16th are ignored"};
     },
     false},
    // Sixteen bales held fast on one socket push against each other: the machine never leaves.
    {"SixteenPhysicsPartsStackedOnOneSocket",
     [](const fs::path& game) -> std::vector<std::string> {
         AppendToTheRacer(game, "attachment_physics prefabs\\obiekty\\bala.x steering_wheel\n", 16);
         return {"ERROR: scripts\\vehicles\\racer.txt: vehicle Race Tractor cannot move for its own parts: its physics "
                 "attachment 2 (prefabs\\obiekty\\bala.x on socket steering_wheel) overlaps attachment 1"};
     },
     false},
    // A part that is a machine's model would be built into that machine, its parts into machines,
    // and so on until the object table is full.
    {"APartThatIsAMachine",
     [](const fs::path& game) -> std::vector<std::string> {
         AppendToTheRacer(game, "attachment prefabs\\racer\\body_nocenter.x hitch\n");
         return {"ERROR: prefabs\\racer\\body_nocenter.x, the model of vehicle Race Tractor (scripts\\vehicles\\racer.txt), "
                 "is also a machine's part; as a part it is made without a machine of its own"};
     },
     false},
    {"InputScriptNumbersBeyondTheirRange",
     [](const fs::path& game) -> std::vector<std::string> {
         test::WriteWholeFile(game / "input.txt", std::string("50 mousemove -9223372036854775808 0\n60 axis 0 nan\n"
                                                              "70 axis 1 inf\n80 axis 2 -inf\n") +
                                                      kClose);
         return {"furrow: input script 'input.txt' line 1: expected DX DY of -32767..32767 (skipped)",
                 "furrow: input script 'input.txt' line 2: expected an axis 0..7 and a value -1..1 (skipped)",
                 "furrow: input script 'input.txt' line 3: expected an axis 0..7 and a value -1..1 (skipped)",
                 "furrow: input script 'input.txt' line 4: expected an axis 0..7 and a value -1..1 (skipped)"};
     },
     true},
    // The run before could not write the farmer's result (the folder refused it) and left its mark:
    // this start says so, and the farmer goes on as saved before.
    {"TheMarkOfAResultTheFolderRefused",
     [](const fs::path& game) -> std::vector<std::string> {
         test::WriteWholeFile(game / "save" / "0.prf.unsaved", "");
         return {"CProfileMgr::Init: the last result of farmer FARMER was not saved; save\\0.prf holds the farmer as "
                 "saved before it"};
     },
     false},
};

class HostileFiles : public ::testing::TestWithParam<HostileFile> {};

TEST_P(HostileFiles, CostABoundedTimeAndMemoryAndAreSaidOnce) {
    const HostileFile& h = GetParam();
    test::GameCopy copy;
    const fs::path& game = copy.Dir();
    fs::create_directories(game / "save");
    test::WriteWholeFile(game / "save" / "0.prf", test::FarmerFile({37500, 0.9f, 0.9f, 1.2f}, 1800, 0));
    test::WriteWholeFile(game / "input.txt", kClose);
    const std::map<std::string, std::string> saved = SaveFiles(game);
    const std::vector<std::string> said = h.arrange(game);
    ASSERT_FALSE(HasFailure());

    const test::ProgramRun run = copy.Run("null", 120);
    ASSERT_TRUE(test::Finished(run));
    std::printf("%s: %.2f s (%.2f s of processor time), peak %ld MB\n", h.name, run.seconds, run.cpuSeconds,
                run.peakKilobytes / 1024);
    // A sanitizer build takes several times the time and memory of its checks: there the lines are judged.
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_LT(run.cpuSeconds, kMostSeconds);
    EXPECT_LT(run.peakKilobytes, kMostKilobytes);
#endif
    const std::string log = test::ConsoleLog(game);
    const std::vector<std::string> lines = test::LinesOf(h.onStderr ? run.output : log);
    for (const std::string& line : said) {
        int count = 0;
        for (const std::string& l : lines) count += l.rfind(line, 0) == 0;
        EXPECT_EQ(count, 1) << line << "\n" << (h.onStderr ? run.output : log);
    }
    EXPECT_EQ(log.find("*** Over Objects Limit!"), std::string::npos);
    // What a farmer had is still there as it was; the mark of a lost result is taken once said.
    const std::map<std::string, std::string> after = SaveFiles(game);
    for (const auto& [name, bytes] : saved) {
        const auto kept = after.find(name);
        ASSERT_NE(kept, after.end()) << name;
        EXPECT_EQ(kept->second, bytes) << name;
    }
    EXPECT_EQ(after.count("0.prf.unsaved"), 0u);
}

INSTANTIATE_TEST_SUITE_P(HostileFiles, HostileFiles, ::testing::ValuesIn(kHostileFiles),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
