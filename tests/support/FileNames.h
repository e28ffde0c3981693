#pragma once
// Whether a line the game said (in its log, a fault report or its output) names a file of its
// folder: a modder who reads the line can tell which file it is about.
#include <string>

namespace test {

// The text in lower case (the game's paths are spelt in any case).
std::string Lowered(std::string text);

// Whether the text (in lower case) names the file or thing by that word: standing alone, or as the
// last part of a path (after '\\' or '/') that is the file's path (path, from the game's folder,
// with '/') as far as the path goes, so that a line naming one character's clip names no other
// character's clip of the same name.
bool NamesAs(const std::string& text, const std::string& word, const std::string& path);

// Whether the line names the file at the path: by its own name, as any spelling of its path ends,
// or by its name without its ending, as a thing made of the file is named ("Effect dymek_rura").
bool NamesFile(const std::string& line, const std::string& path);

// Whether the line names the links of a loop in the folder ("<folder>/loop_" or "\loop_"; the
// game's own folder is ".").
bool NamesLoopIn(const std::string& line, const std::string& folder);

}  // namespace test
