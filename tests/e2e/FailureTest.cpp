// What a newcomer meets when the game's folder is broken, headless on the fixed clock: a fault the
// game cannot run with stops it with the reason on stderr and exit code 1; a fault it can run
// with is said once in the log and the run goes on without a line on every frame; a second start
// in the folder of a running game says so on stderr, fails, and leaves the running game's log alone.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "DemoRun.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFrames = 400;
// A line written this often in kFrames frames is written on (almost) every drawn frame.
constexpr int kSpamCount = 50;

size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

class Failure : public ::testing::Test {
protected:
    test::ProgramRun Run(const fs::path& game, const std::string& script, const std::string& scriptFile,
                         const test::ProgramSignal& signal = {}) {
        test::WriteWholeFile(game / scriptFile, script);
        // Every run of one case shares the runtime directory, where the single-instance lock lives.
        return test::RunProgram(game,
                                {{"FURROW_VIDEO", "null"},
                                 {"FURROW_AUDIO", "null"},
                                 {"FURROW_INPUT", "script:" + scriptFile},
                                 {"FURROW_CLOCK", "fixed:60"},
                                 {"XDG_RUNTIME_DIR", m_root.path().string()}},
                                60, signal);
    }

    static std::string Script() { return std::to_string(kFrames) + " close\n"; }

    // Starts the game once a first run, with no close in its script, has started its world; the
    // first run is then ended by a signal. The second start's run.
    test::ProgramRun StartWhileRunning(const fs::path& game) {
        test::ProgramRun second;
        test::ProgramSignal afterTheSecondStart{SIGTERM, [&] {
            const std::string log = test::ConsoleLog(game);
            if (log.find("exiting EEngine::ProcessStartWorld") == std::string::npos) return false;
            second = Run(game, Script(), "second.txt");
            return true;
        }, {}};
        const test::ProgramRun first = Run(game, "", "input.txt", afterTheSecondStart);
        EXPECT_TRUE(test::Finished(first));
        return second;
    }

    test::TempDir m_root;
};

TEST_F(Failure, AFaultStopsTheGameWithItsReasonOrIsSaidOnceAndTheRunGoesOn) {
    const struct {
        const char* what;
        std::function<void(const fs::path& game)> arrange;
        int exitCode;
        // All of these on stderr when the game stops, else in the log.
        std::vector<std::string> said;
        // Said exactly once in the log.
        const char* once;
        // Never in the log (none: nothing to look for).
        const char* never = nullptr;
    } cases[] = {
        {"a texture is missing", [](const fs::path& g) { fs::remove(g / "textures" / "models" / "grass.tga"); }, 1,
         {"grass.tga", "Texture does not exist!"}, "The game stops after this frame: The texture grass.tga"},
        {"a texture file's name has a blank",
         [](const fs::path& g) {
             fs::copy_file(g / "textures" / "models" / "grass.tga", g / "textures" / "models" / "my grass.tga");
         },
         1, {"\"" R"(.\textures\models\my grass.tga)" "\""}, "The game stops after this frame"},
        {"a model the world names has a bad character",
         [](const fs::path& g) {
             test::ReplaceFirst(g / "worlds" / "meadow.w", R"(mesh prefabs\trees\oak.x)", R"(mesh prefabs\trees\oak+1.x)");
         },
         1, {R"(model file name "prefabs\trees\oak+1.x")"}, "The game stops after this frame"},
        {"the world file is missing", [](const fs::path& g) { fs::remove(g / "worlds" / "meadow.w"); }, 0,
         {}, R"(The world file worlds\meadow.w could not be loaded: No such file or directory)"},
        // A folder in its place cannot be read by anyone (root reads a file without permissions).
        {"the world file cannot be read",
         [](const fs::path& g) {
             fs::remove(g / "worlds" / "meadow.w");
             fs::create_directory(g / "worlds" / "meadow.w");
         },
         0, {}, R"(The world file worlds\meadow.w could not be loaded: Is a directory)"},
        {"the world file is empty", [](const fs::path& g) { test::WriteWholeFile(g / "worlds" / "meadow.w", ""); }, 0,
         {}, R"(The world file worlds\meadow.w could not be loaded: the file is empty)"},
        // Said when the first placement fails; the others are refused at once, and the world loads
        // without them.
        {"a model the world names is missing", [](const fs::path& g) { fs::remove(g / "prefabs" / "trees" / "oak.x"); },
         0, {R"(prefabs\trees\oak.x failed to load and was named )"},
         R"(D3DXLoadMeshFromX prefabs\trees\oak.x failed: the file cannot be read: No such file or directory)"},
        // A folder named as a model is refused like any unreadable file, and the world loads on.
        {"a model the world names is a folder",
         [](const fs::path& g) { test::ReplaceFirst(g / "worlds" / "meadow.w", R"(mesh prefabs\trees\oak.x)", "mesh prefabs"); },
         0, {"exiting EEngine::ProcessStartWorld"}, "D3DXLoadMeshFromX prefabs failed: the file cannot be read: Is a directory"},
        // Without the player's machine the level is refused: no race is run with the opponents alone.
        {"no vehicle type", [](const fs::path& g) { fs::remove_all(g / "scripts" / "vehicles"); }, 0, {},
         R"(The level worlds\meadow.w cannot be played: no machine is there for the player to drive)", "RuchMgr.DodajCar"},
        {"the machine's model is missing",
         [](const fs::path& g) { fs::remove(g / "prefabs" / "racer" / "body_nocenter.x"); }, 0, {},
         R"(The level worlds\meadow.w cannot be played: the player's machine (vehicle Race Tractor) cannot be made )"
         R"(from its model prefabs\racer\body_nocenter.x: the file cannot be read: No such file or directory)",
         "RuchMgr.DodajCar"},
        {"a qv.cfg value is not a number",
         [](const fs::path& g) {
             test::WriteWholeFile(g / "qv.cfg", test::ReadWholeFile(g / "qv.cfg") + "DrawFPS wide\n");
         },
         0, {}, "\"DrawFPS wide\": not the number it needs; 0 is used"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path game = m_root.path() / ("case" + std::to_string(n++));
        test::CopyGameTo(game);
        c.arrange(game);
        const test::ProgramRun run = Run(game, Script(), "input.txt");
        ASSERT_TRUE(test::Finished(run, c.exitCode));
        const std::string log = test::ConsoleLog(game);
        const std::string& saidIn = c.exitCode ? run.output : log;
        for (const std::string& part : c.said) EXPECT_NE(saidIn.find(part), std::string::npos) << part << "\n" << saidIn;
        EXPECT_EQ(Count(log, c.once), 1u) << c.once << "\n" << log;
        if (c.never) {
            EXPECT_EQ(Count(log, c.never), 0u) << c.never << "\n" << log;
        }
        if (c.exitCode) {
            EXPECT_NE(run.output.find("The game stopped after an error: "), std::string::npos) << run.output;
            EXPECT_TRUE(fs::exists(game / "!error.txt"));
            continue;
        }
        EXPECT_EQ(run.output, "");
        std::map<std::string, int> repeats;
        for (const std::string& line : test::LinesOf(log)) ++repeats[line];
        for (const auto& [line, count] : repeats) EXPECT_LT(count, kSpamCount) << line;
    }
}

// A route the configuration starts with that the route table does not hold: the world the
// configuration names starts without a race, the log says once which route is missing, and the
// run goes on past the frame the opponents would come at.
TEST_F(Failure, ARouteOutsideTheTableIsSaidOnceAndTheWorldRunsWithoutARace) {
    for (const int route : {99999, -3}) {
        SCOPED_TRACE(route);
        const fs::path game = m_root.path() / ("route" + std::to_string(route));
        test::CopyGameTo(game);
        test::ReplaceFirst(game / "qv.cfg", "StartMenu 1", "StartMenu 0");
        test::ReplaceFirst(game / "qv.cfg", "OstatniaTrasa 0", "OstatniaTrasa " + std::to_string(route));
        const test::ProgramRun run = Run(game, "240 close\n", "input.txt");
        ASSERT_TRUE(test::Finished(run));
        const std::string log = test::ConsoleLog(game);
        const std::string said = "ERROR: route " + std::to_string(route) +
                                 " is not in the route table (routes 0 to 48): the world runs without a route";
        EXPECT_EQ(Count(log, said), 1u) << log;
        EXPECT_EQ(Count(log, "exiting EEngine::ProcessStartWorld"), 1u) << log;
        EXPECT_EQ(Count(log, "RuchMgr.DodajCar"), 0u) << log;
        EXPECT_EQ(test::LinesOf(log).back(), "Farewell, the farm is closed.");
    }
}

TEST_F(Failure, ASecondStartSaysTheGameIsRunningAndFailsLeavingTheRunningGameAlone) {
    const fs::path game = m_root.path() / "game";
    test::CopyGameTo(game);
    const test::ProgramRun second = StartWhileRunning(game);
    ASSERT_FALSE(second.timedOut) << second.output;
    EXPECT_NE(second.exitCode, 0);
    EXPECT_NE(second.output.find("is running already"), std::string::npos) << second.output;
    // The running game's log keeps its first lines: the second start cut none and added none.
    const std::string log = test::ConsoleLog(game);
    EXPECT_EQ(Count(log, "Engine start, WinMain first entry."), 1u) << log;
    for (const char* line : {"Welcome to the farm.", "CreateDevice OK"}) EXPECT_NE(log.find(line), std::string::npos);
}

}  // namespace
