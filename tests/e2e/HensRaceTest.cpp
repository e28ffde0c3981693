// The demo race's hens and seagulls, headless on the null video backend: the flock stands on the road ahead, the
// machines come through it and the hens run, dropping feathers and clucking; the seagulls circle
// over the meadow. The run is clean and its pictures are taken as the player reaches the flock.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "DemoRun.h"
#include "Screenshot.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Space ends the start prompt, Up is held from the countdown's end; Left and Right, held in turns,
// keep the machine on the race's road round the gate, then a long left turn takes it by the hens
// the opponents have scattered south of the road: pictures as it comes by them and they run.
const std::string kDriveThroughTheFlock =
    test::OffAtTheRelease("775 keydown Left\n790 keyup Left\n805 keydown Right\n820 keyup Right\n820 keydown Left\n"
                          "910 keyup Left\n910 keydown Right\n990 keyup Right\n990 keydown Left\n1092 keydown F8\n"
                          "1093 keyup F8\n1104 keydown F8\n1105 keyup F8\n1116 keydown F8\n1117 keyup F8\n"
                          "1128 keydown F8\n1129 keyup F8\n1140 keydown F8\n1141 keyup F8\n1140 keyup Left\n"
                          "1150 close\n");

TEST(HensRace, TheMachinesDriveThroughTheFlockOnACleanRun) {
    test::TempDir root;
    const fs::path game = root.path() / "hens";
    test::CopyGameTo(game);
    test::WriteWholeFile(game / "input.txt", kDriveThroughTheFlock);
    const test::ProgramRun run = test::RunScripted(game, root.path());
    ASSERT_TRUE(test::Finished(run));
    const std::string log = test::ConsoleLog(game);
    for (const char* fault : {"not found", "Failed to create", "must be a mesh", "does not have EMesh", "Brak eM",
                              "BRAK ziemi", "Nie ma "})
        EXPECT_EQ(log.find(fault), std::string::npos) << fault << "\n" << log;
    for (const char* shot : {"qv_screen0000.bmp", "qv_screen0001.bmp", "qv_screen0002.bmp", "qv_screen0003.bmp",
                             "qv_screen0004.bmp"}) {
        ASSERT_TRUE(fs::exists(game / shot)) << shot;
        EXPECT_EQ(fs::file_size(game / shot), test::kScreenshotBytes) << shot;
    }
    for (const fs::directory_entry& e : fs::directory_iterator(game)) {
        const std::string name = e.path().filename().string();
        EXPECT_FALSE(name[0] == '!' && e.is_regular_file() && name != "!console.txt") << "report " << name;
    }
}

}  // namespace
