#pragma once
// Whole files of tests/fixtures/world, and the same files as a copy cut short leaves them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace test {

inline std::string WorldFixtureText(const char* name) {
    return ReadWholeFile(std::filesystem::path(FURROW_FIXTURES_DIR) / "world" / name);
}

// The text up to the end of the first place that reads `end`; the whole text for an empty `end`.
inline std::string CutAfter(const std::string& text, const std::string& end) {
    if (end.empty()) return text;
    const size_t at = text.find(end);
    EXPECT_NE(at, std::string::npos) << end;
    return at == std::string::npos ? text : text.substr(0, at + end.size());
}

// How many console lines hold the text.
inline int LinesHolding(const std::vector<std::string>& lines, const std::string& text) {
    int n = 0;
    for (const std::string& line : lines) n += line.find(text) != std::string::npos;
    return n;
}

}  // namespace test
