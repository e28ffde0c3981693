/*
 * Names and carries out the FileBreak ways. FileBreakName gives each way a string for a test's
 * name. BreakFile saves a regular file's bytes, removes the path and makes its parent folders
 * again, then leaves in its place what that way describes.
 */
#include "support/FileBreaks.h"

#include <sys/stat.h>

#include <string>

#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace test {

const char* FileBreakName(FileBreak way) {
    switch (way) {
        case FileBreak::Missing: return "Missing";
        case FileBreak::Empty: return "Empty";
        case FileBreak::CutInHalf: return "CutInHalf";
        case FileBreak::BytesFlipped: return "BytesFlipped";
        case FileBreak::Fifo: return "Fifo";
        case FileBreak::Folder: return "Folder";
        case FileBreak::LinkToItself: return "LinkToItself";
        case FileBreak::GigabyteAppended: return "GigabyteAppended";
        case FileBreak::LinkLoop: return "LinkLoop";
    }
    // Reached only for a value outside the enum.
    return "?";
}

void BreakFile(const fs::path& path, FileBreak way) {
    if (way == FileBreak::LinkLoop) {
        // Both links point at ".", the folder itself. LinkLoop returns before anything is removed,
        // so the folder and its contents stay.
        fs::create_directory_symlink(".", path / "loop_a");
        fs::create_directory_symlink(".", path / "loop_b");
        return;
    }
    // The bytes as they are (through a link, from the shared copy), then the file itself goes.
    std::string bytes = fs::is_regular_file(path) ? ReadWholeFile(path) : "";
    // fs::remove deletes a link itself, not its target, so the shared copy is not changed.
    fs::remove(path);
    fs::create_directories(path.parent_path());
    switch (way) {
        case FileBreak::Missing:
            return;
        case FileBreak::Empty:
            WriteWholeFile(path, "");
            return;
        case FileBreak::CutInHalf:
            // An odd size rounds down: a 7-byte file keeps its first 3 bytes.
            WriteWholeFile(path, bytes.substr(0, bytes.size() / 2));
            return;
        case FileBreak::BytesFlipped:
            // Bytes 0, 64, 128 and so on are inverted. A file under 64 bytes has only its first
            // byte flipped, and an empty file none.
            for (size_t at = 0; at < bytes.size(); at += 64) bytes[at] = static_cast<char>(~bytes[at]);
            WriteWholeFile(path, bytes);
            return;
        case FileBreak::Fifo:
            ::mkfifo(path.c_str(), 0644);
            return;
        case FileBreak::Folder:
            fs::create_directory(path);
            return;
        case FileBreak::LinkToItself:
            // The link's target is its own name, relative to its folder, so following it leads
            // back to the link.
            fs::create_symlink(path.filename(), path);
            return;
        case FileBreak::GigabyteAppended:
            WriteWholeFile(path, bytes);
            // resize_file extends with zero bytes: a 10-byte file becomes 10 + 1073741824 bytes.
            fs::resize_file(path, bytes.size() + (uintmax_t{1} << 30));
            return;
        // Never reached, since LinkLoop returned at the top.
        case FileBreak::LinkLoop:
            return;
    }
}

}  // namespace test
