#pragma once
// The ways a modder's file can be broken, each done to a file of a game's folder as a modder or a
// failing disk would leave it. A file of a linked game (LinkedGame.h) is a link to the shared
// copy: the link is replaced, never written through.
#include <filesystem>

namespace test {

enum class FileBreak {
    Missing,
    Empty,
    CutInHalf,
    // One byte in every 64 inverted, the first among them: headers and text alike.
    BytesFlipped,
    // A named pipe no one writes into: an open for reading waits for a writer, one for writing
    // for a reader.
    Fifo,
    Folder,
    LinkToItself,
    // A gigabyte of zero bytes after the file's own, a hole that takes no disk.
    GigabyteAppended,
    // For a folder: two links in it to the folder itself, so that a walk that follows them meets
    // the folder again and again, twice as often at each step.
    LinkLoop,
};

// The way's name, in a test's name ("CutInHalf").
const char* FileBreakName(FileBreak way);

// Breaks the file (for LinkLoop, the folder) at the path that way. A file that is not there
// breaks from nothing: empty, or the special file in its place.
void BreakFile(const std::filesystem::path& path, FileBreak way);

}  // namespace test
