#pragma once
// A scripted run of the demo game as a player sees it, and the player's trace lines in its log.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace test {

// Runs the game in its folder on the GL backend (or on the video backend named), silent, playing
// the folder's input.txt on the fixed clock of 60 frames a second. The single-instance lock lives
// in runtimeDir, so that runs of parallel tests are not taken for a second instance.
inline ProgramRun RunScripted(const std::filesystem::path& game, const std::filesystem::path& runtimeDir,
                              const char* video = "gl", int timeoutSeconds = 300) {
    return RunProgram(game,
                      {{"FURROW_VIDEO", video},
                       {"FURROW_AUDIO", "null"},
                       {"FURROW_INPUT", "script:input.txt"},
                       {"FURROW_CLOCK", "fixed:60"},
                       {"XDG_RUNTIME_DIR", runtimeDir.string()}},
                      timeoutSeconds);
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

// The player's trace lines (console variable "PlayerTrace", once a second):
// "Player frame F pos X Y Z front X Y Z eye X Y Z speed S gear G ... tasks H B P PL S C gate N
// time T" (the field tasks' percentages: harvest, baling, ploughing, planting, sowing, bale
// collecting; the slalom's next gate and the run's time).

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

// The percentage of field task `task` (0 harvest, 1 baling, 2 ploughing, 3 planting, 4 sowing,
// 5 bale collecting) in a trace line, or -1.
inline double TaskProgress(const std::string& line, int task) {
    const size_t at = line.find(" tasks ");
    if (at == std::string::npos) return -1;
    const char* p = line.c_str() + at + 7;
    double value = -1;
    for (int i = 0; i <= task; ++i) {
        int used = 0;
        if (std::sscanf(p, "%lf%n", &value, &used) != 1) return -1;
        p += used;
    }
    return value;
}

// The last trace at or before the main game's frame.
inline const Trace* At(const std::vector<Trace>& traces, unsigned frame) {
    const Trace* found = nullptr;
    for (const Trace& t : traces)
        if (t.frame <= frame) found = &t;
    return found;
}

}  // namespace test
