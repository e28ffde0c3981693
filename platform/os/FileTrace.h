#pragma once
// A trace of the files the program uses, for tests that need the game's own list of its files
// rather than one typed by hand: with FURROW_FILE_TRACE naming a file, every game file read,
// written, listed, removed or looked for is appended to it as a line "<use> <path>", the path
// relative to the start directory (absolute when outside it). Without the variable nothing is
// traced and nothing is written.
#include <filesystem>

namespace plat {

enum class FileUse { Read, Write, List, Remove, Probe };

// Appends the use of the file at its real path to the trace, when a trace is asked for.
void TraceFileUse(FileUse use, const std::filesystem::path& realPath);

}  // namespace plat
