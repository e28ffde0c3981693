// Runs a fuzz target without the fuzzing engine: the target of the reader named first on the
// command line is fed the empty input, then every file named after it, or every file of a named
// directory, once. CTest uses it to replay each target's seed corpus:
//   fuzz_replay <Reader> <file or folder>...
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string_view>
#include <vector>

#include "ReplayTargets.h"

namespace {

using TestOneInput = int (*)(const uint8_t* data, size_t size);

// The target of the reader of that name, or null.
TestOneInput TargetOf(std::string_view reader) {
    for (size_t i = 0; i < kReplayTargetCount; ++i)
        if (reader == kReplayTargets[i].reader) return kReplayTargets[i].testOneInput;
    return nullptr;
}

// As the fuzzing engine does: the target gets a heap block of exactly the input's size, so a read
// past the end is caught, and a valid pointer even for no bytes.
void Feed(TestOneInput target, const std::vector<uint8_t>& bytes) {
    std::unique_ptr<uint8_t[]> input(new uint8_t[bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), input.get());
    target(input.get(), bytes.size());
}

void Replay(TestOneInput target, const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::printf("%s\n", file.string().c_str());
    std::fflush(stdout);
    Feed(target, bytes);
}

// Like the fuzzer's memory limit: a reader that lets a few bytes of input claim gigabytes fails here
// rather than passing slowly. AddressSanitizer reserves its shadow memory as address space, so
// sanitizer builds go without the limit.
void LimitMemory() {
#if !defined(__SANITIZE_ADDRESS__)
    constexpr rlim_t kLimit = rlim_t{2} << 30;
    rlimit limit{kLimit, kLimit};
    setrlimit(RLIMIT_AS, &limit);
#endif
}

}  // namespace

int main(int argc, char** argv) {
    const TestOneInput target = argc > 1 ? TargetOf(argv[1]) : nullptr;
    if (!target) {
        std::fprintf(stderr, "usage: %s <reader> <file or folder>...; no fuzz target of the reader %s\n", argv[0],
                     argc > 1 ? argv[1] : "(none)");
        return 2;
    }
    LimitMemory();
    std::printf("(empty input)\n");
    Feed(target, {});
    int replayed = 0;
    for (int i = 2; i < argc; ++i) {
        std::vector<std::filesystem::path> files;
        if (!std::filesystem::exists(argv[i])) {
            std::fprintf(stderr, "%s: no such file or directory\n", argv[i]);
            return 1;
        }
        if (std::filesystem::is_directory(argv[i])) {
            for (const auto& entry : std::filesystem::directory_iterator(argv[i]))
                if (entry.is_regular_file()) files.push_back(entry.path());
            std::sort(files.begin(), files.end());
        } else {
            files.push_back(argv[i]);
        }
        for (const auto& file : files) Replay(target, file);
        replayed += static_cast<int>(files.size());
    }
    std::printf("%d inputs replayed\n", replayed);
    return replayed > 0 ? 0 : 1;
}
