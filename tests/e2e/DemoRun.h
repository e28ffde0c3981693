#pragma once
// A scripted run of the demo game as a player sees it, and the player's trace lines in its log.
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace test {

// Runs the game in its folder on the GL backend (or on the video backend named), silent, playing
// the folder's input.txt on the fixed clock of 60 frames a second, for at most `timeoutSeconds`. The
// single-instance lock lives in runtimeDir, so that runs of parallel tests are not taken for a
// second instance.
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

// The player's trace lines (console variable "PlayerTrace", once a second):
// "Player frame F pos X Y Z front X Y Z eye X Y Z speed S gear G tasks H B P PL S C" (the field
// tasks' percentages: harvest, baling, ploughing, planting, sowing, bale collecting).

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

// One of the six field tasks' percentages of a trace line (0 harvest and mowing, 1 baling,
// 2 ploughing, 3 planting, 4 sowing, 5 bale collecting), or -1.
inline double TaskPercentage(const std::string& line, int task) {
    const size_t at = line.find(" tasks ");
    double p[6] = {-1, -1, -1, -1, -1, -1};
    if (at == std::string::npos ||
        std::sscanf(line.c_str() + at, " tasks %lf %lf %lf %lf %lf %lf", &p[0], &p[1], &p[2], &p[3], &p[4], &p[5]) != 6)
        return -1;
    return task >= 0 && task < 6 ? p[task] : -1;
}

// The last trace at or before the main game's frame.
inline const Trace* At(const std::vector<Trace>& traces, unsigned frame) {
    const Trace* found = nullptr;
    for (const Trace& t : traces)
        if (t.frame <= frame) found = &t;
    return found;
}

}  // namespace test
