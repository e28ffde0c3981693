#pragma once
// The fuzz targets linked into the replay program, by their readers' names (the table is written by
// tests/fuzz/CMakeLists.txt).
#include <cstddef>
#include <cstdint>

struct ReplayTarget {
    const char* reader;
    int (*testOneInput)(const uint8_t* data, size_t size);
};

extern const ReplayTarget kReplayTargets[];
extern const size_t kReplayTargetCount;
