// The demo race's first run places the meadow's grass and keeps it in "worlds\meadow.w.grs": a
// run on the null backend, which draws nothing, writes the very bytes a run on the GL backend
// writes, tufts and their colours included, so a cache made headless serves a window.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "DemoRun.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// The last count of tufts the placement logged, or -1.
int TuftsFound(const std::string& log) {
    const size_t terrain = log.rfind("Generuje Ttrawe");
    const std::string counted = "Znaleziono poprawnych trawek ";
    const size_t at = terrain == std::string::npos ? terrain : log.find(counted, terrain);
    return at == std::string::npos ? -1 : std::stoi(log.substr(at + counted.size()));
}

class GrassCache : public ::testing::Test {
protected:
    // A first run of the demo race on the backend, closed once its grass is placed; its cache.
    std::string FirstRun(const char* video) {
        const fs::path game = m_root.path() / video;
        test::CopyGameTo(game);
        fs::remove(game / "worlds" / "meadow.w.grs");
        test::WriteWholeFile(game / "input.txt", "240 close\n");
        const test::ProgramRun run = test::RunScripted(game, m_root.path() / video, video);
        EXPECT_TRUE(test::Finished(run));
        EXPECT_GT(TuftsFound(test::ConsoleLog(game)), 1000) << video;
        return test::ReadWholeFile(game / "worlds" / "meadow.w.grs");
    }

    test::TempDir m_root;
};

TEST_F(GrassCache, AHeadlessFirstRunWritesTheCacheAWindowedFirstRunWrites) {
    const std::string headless = FirstRun("null"), windowed = FirstRun("gl");
    ASSERT_FALSE(headless.empty());
    EXPECT_EQ(headless.size(), windowed.size());
    EXPECT_TRUE(headless == windowed);
}

}  // namespace
