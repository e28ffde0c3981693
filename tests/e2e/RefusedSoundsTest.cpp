// Sounds the game cannot play, made while it runs and asked for again every frame (the opponents'
// engines, the world objects' sounds in range) or each time a machine starts its work (the mower's):
// each is tried once in the world and said once, and the count of the times it was named after is
// the count of those that name it, not of frames. The game goes on without it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "DemoRun.h"
#include "drive/DemoRoutes.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// The format fields of a wave file as the demo's are made: "fmt " at byte 12.
constexpr size_t kChannels = 22, kByteRate = 28, kBlockAlign = 32, kBitsPerSample = 34;

void Put16(std::string& bytes, size_t at, uint16_t value) { std::memcpy(bytes.data() + at, &value, 2); }

struct DamagedSound {
    const char* what;
    const char* file;
    // How many objects or machines name it in the run.
    int namedBy;
};

// Lines of the log naming the file, and the count of the times it was named after it failed (-1
// when no line gives one).
struct Said {
    int lines = 0;
    long namedAfter = -1;
};

Said SaidOf(const std::vector<std::string>& lines, const std::string& file) {
    Said said;
    for (const std::string& line : lines) {
        const size_t at = line.find(file);
        if (at == std::string::npos) continue;
        ++said.lines;
        const size_t named = line.find(" was named ", at);
        if (named != std::string::npos) said.namedAfter = std::strtol(line.c_str() + named + 11, nullptr, 10);
    }
    return said;
}

TEST(RefusedSounds, AreTriedOnceAWorldAndSaidOnce) {
    test::GameCopy copy;
    const fs::path& game = copy.Dir();
    const fs::path sounds = game / "sounds";
    // The Field Tractor's engine, which the race's five opponents drive, in stereo: no 3-D sound
    // plays it.
    std::string engine = test::ReadWholeFile(sounds / "engine.wav");
    ASSERT_EQ(engine.compare(12, 4, "fmt "), 0);
    const uint32_t rate = test::FieldAt<uint32_t>(engine, 24);
    Put16(engine, kChannels, 2);
    test::PutField(engine, kByteRate, rate * 4);
    Put16(engine, kBlockAlign, 4);
    test::WriteWholeFile(sounds / "engine.wav", engine);
    // The player's Race Tractor's engine with its bytes of channels flipped: no sound plays 256
    // channels.
    std::string racer = test::ReadWholeFile(sounds / "engine_racer.wav");
    std::swap(racer[kChannels], racer[kChannels + 1]);
    test::WriteWholeFile(sounds / "engine_racer.wav", racer);
    // A hen's cluck of 12-bit samples, and a wave without its format, each the sound of five
    // markers under the meadow, in range of the camera from the level's start.
    std::string cluck = test::ReadWholeFile(sounds / "hen.wav");
    Put16(cluck, kBitsPerSample, 12);
    test::WriteWholeFile(sounds / "cluck12.wav", cluck);
    test::WriteWholeFile(sounds / "noformat.wav", std::string("RIFF\x0c\0\0\0WAVEdata\0\0\0\0", 20));
    std::string objects;
    for (const char* file : {"cluck12.wav", "noformat.wav"})
        for (int i = 0; i < 5; ++i)
            objects += std::string("mesh prefabs\\special\\marker.x\r\nypos -50\r\nsound_for_mesh 300 sounds\\") + file + "\r\n";
    test::WriteWholeFile(game / "worlds" / "meadow.w", test::ReadWholeFile(game / "worlds" / "meadow.w") + objects);
    // The race, driven for ten seconds.
    test::WriteWholeFile(game / "input.txt", test::OffAtTheRelease("900 close\n"));

    const test::ProgramRun run = copy.Run("null", 120);
    std::printf("%.2f s, %.2f s of processor time\n", run.seconds, run.cpuSeconds);
    ASSERT_TRUE(test::Finished(run));
    const std::string log = test::ConsoleLog(game);
    const std::vector<std::string> lines = test::LinesOf(log);
    const DamagedSound damaged[] = {
        {"in stereo", "sounds\\engine.wav", 5},
        {"of 256 channels", "sounds\\engine_racer.wav", 1},
        {"of 12-bit samples", "sounds\\cluck12.wav", 5},
        {"without its format", "sounds\\noformat.wav", 5},
    };
    for (const DamagedSound& sound : damaged) {
        SCOPED_TRACE(std::string(sound.file) + ", " + sound.what);
        const Said said = SaidOf(lines, sound.file);
        // Its failure, whose words name it three times at the most (the reader's fault, the file of
        // the sound not made, the 3-D sound), and the count of the times it was named after.
        EXPECT_GE(said.lines, 1) << log;
        EXPECT_LE(said.lines, 4) << log;
        EXPECT_LT(said.namedAfter, sound.namedBy) << log;
    }
}

// The mowing route driven as a player drives it (its run's script), with the mower lowered, raised
// and lowered again once the strip is mown: its working sound is asked for twice.
std::string MowTheStripTwice() {
    return test::AfterThePrompt("440 keydown Up\n445 keydown R\n446 keyup R\n456 keydown E\n457 keyup E\n"
                                "540 keydown E\n541 keyup E\n1500 keyup Up\n1510 keydown Down\n1520 keydown R\n"
                                "1521 keyup R\n1580 keydown R\n1581 keyup R\n1620 keyup Down\n1630 keydown Return\n"
                                "1631 keyup Return\n2210 close\n");
}

TEST(RefusedSounds, AMissingWorkingSoundIsSaidOnceAndTheWorkGoesOn) {
    test::GameCopy copy;
    const fs::path& game = copy.Dir();
    fs::remove(game / "sounds" / "tractor_mowing.wav");
    test::PrepareRouteRun(game, drive::FirstDemoRoute("Mowing").route, MowTheStripTwice());

    const test::ProgramRun run = copy.Run("null", 120);
    std::printf("%.2f s, %.2f s of processor time\n", run.seconds, run.cpuSeconds);
    ASSERT_TRUE(test::Finished(run));
    const std::string log = test::ConsoleLog(game);
    const std::vector<std::string> lines = test::LinesOf(log);
    // Its failure, said once, and at the world's end the one time it was asked for after.
    const Said said = SaidOf(lines, "sounds\\tractor_mowing.wav");
    EXPECT_GE(said.lines, 2) << log;
    EXPECT_LE(said.lines, 3) << log;
    EXPECT_EQ(said.namedAfter, 1) << log;
    for (const std::string& line : lines) {
        if (line.find("tractor_mowing.wav") == std::string::npos) continue;
        EXPECT_EQ(test::CountOf(log, line + "\n"), 1) << line;
    }
    // The strip is mown whole all the same, and the run ends with its result.
    double mown = 0;
    for (const test::Trace& t : test::Traces(log))
        mown = std::max(mown, test::TaskPercentage(t.text, test::TracedTask::HarvestOrMowing));
    EXPECT_GT(mown, 98.0) << log;
    EXPECT_NE(log.find("Result: place 1, time "), std::string::npos) << log;
}

}  // namespace
