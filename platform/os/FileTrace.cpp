#include "platform/os/FileTrace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/os/Files.h"

namespace plat {
namespace {

// The trace's descriptor, opened on first use; -1 when no trace is asked for or it cannot be
// written (the program runs on untraced).
int TraceDescriptor() {
    static const int descriptor = [] {
        const char* path = std::getenv("FURROW_FILE_TRACE");
        return path && *path ? ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
    }();
    return descriptor;
}

const char* UseWord(FileUse use) {
    switch (use) {
        case FileUse::Read: return "read";
        case FileUse::Write: return "write";
        case FileUse::List: return "list";
        case FileUse::Remove: return "remove";
        case FileUse::Probe: return "probe";
    }
    return "?";
}

}  // namespace

void TraceFileUse(FileUse use, const std::filesystem::path& realPath) {
    const int descriptor = TraceDescriptor();
    if (descriptor < 0) return;
    const std::filesystem::path relative = realPath.lexically_relative(StartDirectory());
    const bool inside = !relative.empty() && *relative.begin() != "..";
    // One write a line, appended whole: a line never mixes with another's.
    const std::string line = std::string(UseWord(use)) + " " + (inside ? relative : realPath).string() + "\n";
    [[maybe_unused]] const ssize_t written = ::write(descriptor, line.data(), line.size());
}

}  // namespace plat
