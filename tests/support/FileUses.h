#pragma once
// What a run of the game did with the files of its folder, as the game itself lists them: the
// trace its platform layer writes when FURROW_FILE_TRACE names a file (platform/os/FileTrace.h),
// one line a use, "<use> <path>", the path relative to the game's folder with '/' between its
// parts, or absolute for a file outside it.
#include <filesystem>
#include <set>
#include <string>

namespace test {

struct FileUses {
    std::set<std::string> read, written, listed, removed, probed;
    // The last path the run used (read, wrote, listed, removed or looked for): where a run that
    // hangs stands.
    std::string last;

    // Whether the run used the path in any of those ways.
    bool Used(const std::string& path) const;
};

// The uses the trace file holds; none when there is no trace.
FileUses ReadFileUses(const std::filesystem::path& trace);

}  // namespace test
