#pragma once
// Why a level cannot be played, kept by the engine from the refusal to the page that shows it: what
// the player reads first (which machine or part cannot be made, and that the level is left), then
// the lines whoever mends the game's files needs (the level or its world, the part, the file and its
// line, the reader's reason), as the log and the error report say them.
#include <string>
#include <vector>

struct LevelRefusal {
    std::string playerLine;
    std::vector<std::string> lines;
};
