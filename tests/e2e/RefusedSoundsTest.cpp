// Sounds the game cannot play, made while it runs and asked for again every frame (the opponents'
// engines, the world objects' sounds in range): each is tried once in the world and said once, and
// the count of the times it was named after is the count of those that name it, not of frames.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "DemoRun.h"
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
    test::WriteWholeFile(game / "input.txt", "240 keydown Space\n241 keyup Space\n453 keydown Up\n900 close\n");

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
        // Its failure, whose words name it twice at the most, and the count of the times it was
        // named after.
        EXPECT_GE(said.lines, 1) << log;
        EXPECT_LE(said.lines, 3) << log;
        EXPECT_LT(said.namedAfter, sound.namedBy) << log;
    }
}

}  // namespace
