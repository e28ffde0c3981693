// Clips the game cannot play: a character asked to play a clip that is in neither its model's
// folder nor the common one (a modder's file left out) keeps its pose; the clip is said once in the
// world, with the model and the files looked for, and the game goes on.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "DemoRun.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// The cup: the machine drives off, "koniec 1" typed at the console wins the run, the fade runs eight
// seconds, then the outro shows the winners on the podium and ends with the result.
std::string WinTheCup() {
    return test::OffAtTheRelease("500 keyup Up\n") + test::Typed(520, "koniec 1") +
           "1900 close\n";
}

TEST(RefusedClips, ThePodiumsClipsMissingAreSaidOnceAndTheResultComes) {
    test::GameCopy copy;
    const fs::path& game = copy.Dir();
    // The winners' clips, common to every character: the first's, the second's and the third's.
    const char* const clips[] = {"w_zwyciezca_cieszy1", "w_zwyciezca_cieszy", "w_podium_stoi"};
    for (const char* clip : clips) ASSERT_TRUE(fs::remove(game / "models" / "common" / (std::string(clip) + ".bin")));
    test::WriteWholeFile(game / "input.txt", WinTheCup());
    test::WriteWholeFile(game / "qv.cfg", test::ReadWholeFile(game / "qv.cfg") + "OstatniaTrasa 32\n");

    const test::ProgramRun run = copy.Run("null", 120);
    std::printf("%.2f s, %.2f s of processor time\n", run.seconds, run.cpuSeconds);
    ASSERT_TRUE(test::Finished(run));
    const std::string log = test::ConsoleLog(game);
    for (const char* clip : clips) {
        SCOPED_TRACE(clip);
        // One line, naming the model of the driver on its step and the common clip's file.
        int said = 0;
        for (const std::string& line : test::LinesOf(log))
            if (line.find(std::string(" has no clip ") + clip + ":") != std::string::npos) {
                ++said;
                EXPECT_NE(line.find("models\\postacie\\kierowcy\\"), std::string::npos) << line;
                EXPECT_NE(line.find(std::string("models\\common\\") + clip + ".bin"), std::string::npos) << line;
            }
        EXPECT_EQ(said, 1) << log;
    }
    // The podium's scene plays, and the outro ends with the result.
    const size_t outro = log.find("StartScene outro");
    ASSERT_NE(outro, std::string::npos) << log;
    EXPECT_NE(log.find("Result: place 1", outro), std::string::npos) << log;
}

}  // namespace
