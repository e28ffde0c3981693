#pragma once
// A scripted run of the demo game as a player sees it, and the player's trace lines in its log.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/SavedFiles.h"
#include "support/TestSupport.h"

namespace test {

// Runs the game in its folder on the null video backend (or on the one named: "gl" where a picture
// is judged), silent, playing the folder's input.txt on the fixed clock of 60 frames a second (or
// of the rate given), for at most `timeoutSeconds`. The single-instance lock lives in runtimeDir,
// so that runs of parallel tests are not taken for a second instance. The game's rules play out the same on both backends;
// only the GL one draws, on the software rasteriser, at a hundred times the cost of a frame.
inline ProgramRun RunScripted(const std::filesystem::path& game, const std::filesystem::path& runtimeDir,
                              const char* video = "null", int timeoutSeconds = 600,
                              const ProgramSignal& signal = {}, unsigned framesPerSecond = 60) {
    return RunProgram(game,
                      {{"FURROW_VIDEO", video},
                       {"FURROW_AUDIO", "null"},
                       {"FURROW_INPUT", "script:input.txt"},
                       {"FURROW_CLOCK", "fixed:" + std::to_string(framesPerSecond)},
                       {"XDG_RUNTIME_DIR", runtimeDir.string()}},
                      timeoutSeconds, signal);
}

// What a run of the demo with hostile files may take in the normal build: about 1 s of processor
// time and 75 MB for the demo itself. The processor's time is the run's work, whatever else the
// machine runs.
inline constexpr double kHostileRunSeconds = 5;
inline constexpr long kHostileRunKilobytes = 500 * 1024;

// A copy of the assembled game in a temporary folder of its own, played from its input.txt as
// RunScripted plays it; the single-instance lock lives beside it.
class GameCopy {
public:
    GameCopy() : m_game(m_root.path() / "game") { CopyGameTo(m_game); }
    const std::filesystem::path& Dir() const { return m_game; }
    ProgramRun Run(const char* video = "null", int timeoutSeconds = 600, const ProgramSignal& signal = {}) const {
        return RunScripted(m_game, m_root.path(), video, timeoutSeconds, signal);
    }

private:
    TempDir m_root;
    std::filesystem::path m_game;
};

// A run that ended by itself within its time, with the exit code given; otherwise what it wrote.
inline ::testing::AssertionResult Finished(const ProgramRun& run, int exitCode = 0) {
    if (run.timedOut) return ::testing::AssertionFailure() << "the run did not end in its time\n" << run.output;
    if (run.exitCode != exitCode)
        return ::testing::AssertionFailure() << "exit code " << run.exitCode << ", not " << exitCode << "\n"
                                             << run.output;
    return ::testing::AssertionSuccess();
}

// The game's folder holds no fault report ("!error.txt"); otherwise the report's text.
inline ::testing::AssertionResult NoFaultReport(const std::filesystem::path& game) {
    const std::filesystem::path report = game / "!error.txt";
    if (!std::filesystem::exists(report)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "a fault report:\n" << ReadWholeFile(report);
}

// Replaces the first place in a file that holds `text` (the test fails when none does).
inline void ReplaceFirst(const std::filesystem::path& file, const std::string& text, const std::string& with) {
    std::string content = ReadWholeFile(file);
    const size_t at = content.find(text);
    ASSERT_NE(at, std::string::npos) << text;
    content.replace(at, text.size(), with);
    WriteWholeFile(file, content);
}

// Multiplies every vertex of a text model's meshes by the factors along x, y and z (0 flattens the
// model along that axis; a NaN makes every coordinate no number): the sizes a machine's physics
// takes from its models, driven as a modder's model would give them. The test fails on a model
// with no mesh.
inline void ScaleModelVertices(const std::filesystem::path& model, double x, double y, double z) {
    const double factor[3] = {x, y, z};
    std::string scaled;
    int meshes = 0;
    bool countNext = false;
    size_t vertices = 0;
    for (const std::string& line : LinesOf(ReadWholeFile(model))) {
        std::string out = line;
        if (vertices > 0) {
            double v[3];
            ASSERT_EQ(std::sscanf(line.c_str(), " %lf;%lf;%lf;", &v[0], &v[1], &v[2]), 3) << line;
            char text[128];
            std::snprintf(text, sizeof text, "%.9g;%.9g;%.9g;%c", v[0] * factor[0], v[1] * factor[1], v[2] * factor[2],
                          --vertices ? ',' : ';');
            out = text;
        } else if (countNext) {
            vertices = std::strtoul(line.c_str(), nullptr, 10);
        }
        // A mesh's first line after its name is its count of vertices.
        countNext = line.rfind("Mesh ", 0) == 0 && !line.empty() && line.back() == '{';
        meshes += countNext;
        scaled += out + "\n";
    }
    ASSERT_GT(meshes, 0) << model;
    WriteWholeFile(model, scaled);
}

// A farmer's file as the game writes it (version 37, then the record): FARMER on normal with the
// start's money, no machine chosen (a start fits the route's), every machine slot a machine of its
// own type with the four tuning values given, and the best time of every route and the play time
// as given.
inline std::string FarmerFile(const float (&tuning)[4], float bestTime, float playTime) {
    std::string bytes(profile::kFileSize, '\0');
    PutField(bytes, profile::kVersion, int32_t{37});
    bytes[profile::kUsed] = 1;
    std::memcpy(bytes.data() + profile::kName, "FARMER", 6);
    for (int route = 0; route < 60; ++route) PutField(bytes, profile::BestTimeOf(route), bestTime);
    PutField(bytes, profile::kMoney, int32_t{21000});
    PutField(bytes, profile::kDifficulty, int32_t{1});
    for (int slot = 0; slot < 64; ++slot) {
        const size_t machine = profile::MachineSlot(slot);
        PutField(bytes, machine, int32_t{slot});
        PutField(bytes, machine + 4, int32_t{slot});
        PutField(bytes, machine + 776, int32_t{20000});
        for (size_t i = 0; i < 4; ++i) PutField(bytes, machine + 780 + 4 * i, tuning[i]);
    }
    PutField(bytes, profile::kSelectedMachine, int32_t{64});
    PutField(bytes, profile::kPlayTime, playTime);
    return bytes;
}

// The farmer the tests' starts play: the start's money, no best time (1800 s, the profile's "no
// time"), no time played, and every machine with the tuning of a new machine record.
inline std::string FarmerAtTheStart() { return FarmerFile({37500, 0.9f, 0.9f, 1.2f}, 1800, 0); }

// The Field Tractor's slot among the demo's vehicle types (sorted by their files: racer.txt,
// tractor.txt).
inline constexpr int kFieldTractor = 1;

// A farmer on normal who owns the Field Tractor and drives it, with the start's money (enough for
// the first route).
inline std::string FarmerOfTheFieldTractor() {
    std::string profile = FarmerAtTheStart();
    PutField(profile, profile::kOwnedCount, int32_t{1});
    profile[profile::kOwned0 + kFieldTractor] = 1;
    PutField(profile, profile::kSelectedMachine, int32_t{kFieldTractor});
    return profile;
}

// Whether a trace line holds a number that is none: "nan" or "inf" as the C library writes it, in
// either case and with either sign.
inline bool HasNaN(const std::string& line) {
    std::string lowered = line;
    for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lowered.find("nan") != std::string::npos || lowered.find("inf") != std::string::npos;
}

// How many of the log's lines are the player's and the race's traces ("Player frame ...", "Race
// frame ..."); each that holds a number that is none fails the test.
inline int ExpectNoNaNInTheTraces(const std::string& log) {
    int traced = 0;
    for (const std::string& line : LinesOf(log)) {
        if (line.rfind("Player frame ", 0) != 0 && line.rfind("Race frame ", 0) != 0) continue;
        ++traced;
        EXPECT_FALSE(HasNaN(line)) << line;
    }
    return traced;
}

// What the run wrote to its console log.
inline std::string ConsoleLog(const std::filesystem::path& game) { return ReadWholeFile(game / "!console.txt"); }

// Saves the video options of a player who has been through the launcher's video page: the
// defaults, or the defaults without the shadows, whose maps take the software rasteriser nearly
// half of every frame (for the GL runs whose pictures judge something else; the shipped defaults
// are drawn by the clean run of the demo). With saved options the launcher comes first.
enum class Shadows { On, Off };
inline void SaveVideoOptions(const std::filesystem::path& game, Shadows shadows) {
    // "save\video.cfg": version 10; draw the minor objects, the shadows, options confirmed; the
    // three texture and shadow qualities 0; grass, birds and dust on, no post-processing.
    std::string options("\x0a\0\0\0\x01\x01\x01\0\0\0\0\0\0\0\0\0\0\0\0\x01\x01\x01\0", 23);
    options[5] = shadows == Shadows::On ? 1 : 0;
    std::filesystem::create_directories(game / "save");
    WriteWholeFile(game / "save" / "video.cfg", options);
}

// The game in its folder starts straight into the route of the table's number, traces the player
// and plays the script; only the machine types named stay (none named: all of them).
inline void PrepareRouteRun(const std::filesystem::path& game, int route, const std::string& script,
                            const std::vector<std::string>& types = {}) {
    if (!types.empty())
        for (const std::filesystem::directory_entry& type :
             std::filesystem::directory_iterator(game / "scripts" / "vehicles")) {
            bool keep = false;
            for (const std::string& name : types) keep = keep || type.path().filename() == name;
            if (!keep) std::filesystem::remove(type.path());
        }
    std::string config = ReadWholeFile(game / "qv.cfg");
    config.replace(config.find("OstatniaTrasa 0"), 15, "OstatniaTrasa " + std::to_string(route));
    WriteWholeFile(game / "qv.cfg", config + "PlayerTrace 1\n");
    WriteWholeFile(game / "input.txt", script);
}

// The input lines that open the console (the key left of 1), type the text and Enter, and close
// it, a key every other frame from the frame given.
inline std::string Typed(unsigned frame, const std::string& text) {
    std::vector<std::string> keys = {"`"};
    for (char c : text) keys.push_back(c == ' ' ? "Space" : std::string(1, static_cast<char>(std::toupper(c))));
    keys.insert(keys.end(), {"Return", "`"});
    std::string lines;
    for (const std::string& key : keys) {
        lines += std::to_string(frame) + " keydown " + key + "\n" + std::to_string(frame + 1) + " keyup " + key + "\n";
        frame += 2;
    }
    return lines;
}

// A level started straight away waits at its start prompt: a script presses Space at the first
// frame, counted from the level's start (a script's frames run two ahead of the game's), as a player
// reading the prompt would; the countdown then releases the machine at the second (the game's 451).
inline constexpr unsigned kPromptFrame = 240, kReleaseFrame = 453;

// A level's script: Space ending the start prompt, then the keys given.
inline std::string AfterThePrompt(const std::string& keys) {
    const std::string down = std::to_string(kPromptFrame), up = std::to_string(kPromptFrame + 1);
    return down + " keydown Space\n" + up + " keyup Space\n" + keys;
}

// The same with Up held from the frame the countdown releases the machine: driven off at full
// throttle.
inline std::string OffAtTheRelease(const std::string& keys) {
    return AfterThePrompt(std::to_string(kReleaseFrame) + " keydown Up\n" + keys);
}

// The demo race's drive, in frames from the level's start (route 0 with the racer): off at the
// release, Up held to the end; Left and Right, held in turns, keep the machine on the race's road:
// north up the gravel road, left past the gate, west along the field, right up the west bank and
// right again past the barn onto the finish straight.
inline std::string DemoRaceDrive() {
    return OffAtTheRelease(
        "775 keydown Left\n790 keyup Left\n805 keydown Right\n820 keyup Right\n820 keydown Left\n"
        "910 keyup Left\n910 keydown Right\n1000 keyup Right\n1000 keydown Left\n1090 keyup Left\n"
        "1090 keydown Right\n1165 keyup Right\n1180 keydown Left\n1240 keyup Left\n1255 keydown Right\n"
        "1330 keyup Right\n1330 keydown Left\n1390 keyup Left\n1390 keydown Right\n1480 keyup Right\n"
        "1480 keydown Left\n1585 keyup Left\n1585 keydown Right\n1705 keyup Right\n1720 keydown Left\n"
        "1795 keyup Left\n1795 keydown Right\n1930 keyup Right\n1930 keydown Left\n2050 keyup Left\n"
        "2050 keydown Right\n2170 keyup Right\n2170 keydown Left\n2290 keyup Left\n2290 keydown Right\n"
        "2440 keyup Right\n2440 keydown Left\n2530 keyup Left\n2545 keydown Right\n2620 keyup Right\n"
        "2635 keydown Left\n2695 keyup Left\n2710 keydown Right\n2770 keyup Right\n2785 keydown Left\n");
}

// The place the run's log booked on its last result page ("Result: place N, time T"): 1 to 3, or
// the race's place out of the first three; none when the log holds no result.
inline std::optional<int> BookedPlace(const std::string& log) {
    std::optional<int> booked;
    int place = 0;
    for (const std::string& line : LinesOf(log))
        if (std::sscanf(line.c_str(), "Result: place %d", &place) == 1) booked = place;
    return booked;
}

// How many times the text holds what is looked for.
inline int CountOf(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The player's trace lines (console variable "PlayerTrace", once a second):
// "Player frame F pos X Y Z front X Y Z eye X Y Z speed S gear G ... tasks H B P PL S C gate N
// time T" (the field tasks' percentages: harvest, baling, ploughing, planting, sowing, bale
// collecting; the slalom's next gate and the run's time), on a race followed by "Race frame F
// leader L" (how far the leading opponent has come).

struct Trace {
    unsigned frame = 0;
    double pos[3] = {}, front[3] = {}, eye[3] = {};
    double speed = 0;
    int gear = 0;
    std::string text;
};

inline std::vector<Trace> Traces(const std::string& log) {
    std::vector<Trace> out;
    for (const std::string& line : LinesOf(log)) {
        Trace t;
        if (std::sscanf(line.c_str(), "Player frame %u pos %lf %lf %lf front %lf %lf %lf eye %lf %lf %lf speed %lf gear %d",
                        &t.frame, &t.pos[0], &t.pos[1], &t.pos[2], &t.front[0], &t.front[1], &t.front[2], &t.eye[0],
                        &t.eye[1], &t.eye[2], &t.speed, &t.gear) == 12) {
            t.text = line;
            out.push_back(t);
        }
    }
    return out;
}

// The number after the word in a trace line ("tasks" gives the first task's percentage), or -1.
inline double TraceValue(const std::string& line, const char* word) {
    const size_t at = line.find(std::string(" ") + word + " ");
    double value = -1;
    return at != std::string::npos && std::sscanf(line.c_str() + at + std::strlen(word) + 2, "%lf", &value) == 1
               ? value
               : -1;
}

// The six field tasks whose percentages a trace line gives after "tasks", in the line's order;
// the harvest's place also holds the meadow's mowing.
enum class TracedTask { HarvestOrMowing, Baling, Ploughing, Planting, Sowing, BaleCollecting };

// The task's percentage in a trace line, or -1.
inline double TaskPercentage(const std::string& line, TracedTask task) {
    const size_t at = line.find(" tasks ");
    double p[6] = {-1, -1, -1, -1, -1, -1};
    if (at == std::string::npos ||
        std::sscanf(line.c_str() + at, " tasks %lf %lf %lf %lf %lf %lf", &p[0], &p[1], &p[2], &p[3], &p[4], &p[5]) != 6)
        return -1;
    return p[static_cast<int>(task)];
}

// Whether the task's percentage never falls from one trace to the next and never passes 100;
// *last is the last trace's.
inline ::testing::AssertionResult NeverFallsNorPasses100(const std::vector<Trace>& traces, TracedTask task,
                                                        double* last) {
    *last = 0;
    for (const Trace& t : traces) {
        const double p = TaskPercentage(t.text, task);
        if (p < *last || p > 100.0) return ::testing::AssertionFailure() << "after " << *last << ": " << t.text;
        *last = p;
    }
    return ::testing::AssertionSuccess();
}

// The last trace at or before the main game's frame.
inline const Trace* At(const std::vector<Trace>& traces, unsigned frame) {
    const Trace* found = nullptr;
    for (const Trace& t : traces)
        if (t.frame <= frame) found = &t;
    return found;
}

}  // namespace test
