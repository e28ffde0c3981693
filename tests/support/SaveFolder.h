#pragma once
// The save folder of a run's game as its judge compares it before and after the run: a farmer's
// files are as they were, or set aside whole (moved, never rewritten).
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>

#include "support/TestSupport.h"

namespace test {

// An entry of the save folder: its kind (a file, a folder, a link, a pipe), and for a file its
// bytes, or for one too large to read whole which file it is on the disk (a file moved is the
// same file) and its size.
struct SavedFile {
    static constexpr uintmax_t kReadWhole = uintmax_t{1} << 20;
    mode_t kind = 0;
    std::string bytes;
    ino_t inode = 0;
    uintmax_t size = 0;
    bool operator==(const SavedFile& other) const {
        return kind == other.kind && size == other.size &&
               (!S_ISREG(kind) || (size <= kReadWhole ? bytes == other.bytes : inode == other.inode));
    }
};

inline void PrintTo(const SavedFile& file, std::ostream* os) {
    if (!S_ISREG(file.kind)) {
        *os << (S_ISDIR(file.kind) ? "a folder" : S_ISLNK(file.kind) ? "a link" : "a special file");
        return;
    }
    *os << file.size << " bytes" << (file.size <= SavedFile::kReadWhole ? "" : ", file " + std::to_string(file.inode));
}

// The entry as it stands, a link as the link (not what it leads to).
inline SavedFile Saved(const std::filesystem::path& entry) {
    struct stat info {};
    ::lstat(entry.c_str(), &info);
    SavedFile saved{info.st_mode & S_IFMT, "", info.st_ino, static_cast<uintmax_t>(info.st_size)};
    if (S_ISREG(info.st_mode) && saved.size <= SavedFile::kReadWhole) saved.bytes = ReadWholeFile(entry);
    return saved;
}

// Every entry of the game's save folder by its name.
inline std::map<std::string, SavedFile> SaveFolder(const std::filesystem::path& game) {
    std::map<std::string, SavedFile> files;
    std::error_code error;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(game / "save", error))
        files[entry.path().filename().string()] = Saved(entry.path());
    return files;
}

}  // namespace test
