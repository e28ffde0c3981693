// The crowd of the demo world, headless on the null video backend: on the race, with the video defaults
// (no post-processing), about one spawn marker in three behind the start line and along the field
// gets a spectator, who stands clear of the road facing the machine as it drives off; on the cup race
// every marker gets one, and a run won there shows the drivers celebrating on the podium in the
// outro before the result.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "DemoRun.h"
#include "Screenshot.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// The spawn markers of the demo world.
constexpr int kMarkers = 27;

// Space ends the start prompt; C twice puts the camera close behind; the machine drives up the
// road from the countdown's end; pictures at the start and while it passes the crowd.
const std::string kRaceDrive =
    test::AfterThePrompt("260 keydown C\n261 keyup C\n270 keydown C\n271 keyup C\n"
                         "440 keydown F8\n441 keyup F8\n453 keydown Up\n600 keydown F8\n601 keyup F8\n"
                         "680 keydown F8\n681 keyup F8\n690 keyup Up\n700 close\n");

// The cup: the machine drives off, "koniec 1" typed at the console wins the run, the fade runs
// eight seconds, then the outro shows the podium (its second cut, from about 3 to 7 seconds in).
std::string CupScript() {
    return test::OffAtTheRelease("500 keyup Up\n") + test::Typed(520, "koniec 1") +
           "1240 keydown F8\n1241 keyup F8\n1330 keydown F8\n1331 keyup F8\n1900 close\n";
}

// The number of spectators the level's load added.
int Added(const std::string& log) {
    const size_t at = log.find("Dodano kibicow: ");
    int n = -1;
    if (at != std::string::npos) std::sscanf(log.c_str() + at, "Dodano kibicow: %d", &n);
    return n;
}

class Spectators : public ::testing::Test {
protected:
    std::string Play(const std::string& name, const std::string& script, const std::string& config = "") {
        m_game = m_root.path() / name;
        test::CopyGameTo(m_game);
        test::WriteWholeFile(m_game / "input.txt", script);
        test::WriteWholeFile(m_game / "qv.cfg", test::ReadWholeFile(m_game / "qv.cfg") + "PlayerTrace 1\n" + config);
        const test::ProgramRun run = test::RunScripted(m_game, m_root.path());
        EXPECT_TRUE(test::Finished(run));
        // The crowd's models, clips and textures are all there.
        EXPECT_TRUE(test::NoFaultReport(m_game));
        return test::ConsoleLog(m_game);
    }
    void ExpectPictures(int count) const {
        for (int i = 0; i < count; ++i) {
            char shot[32];
            std::snprintf(shot, sizeof shot, "qv_screen%04d.bmp", i);
            ASSERT_TRUE(fs::exists(m_game / shot)) << shot;
            EXPECT_EQ(fs::file_size(m_game / shot), test::kScreenshotBytes) << shot;
        }
    }
    test::TempDir m_root;
    fs::path m_game;
};

TEST_F(Spectators, AboutOneMarkerInThreeGetsASpectatorByTheRaceRoad) {
    const std::string log = Play("race", kRaceDrive);
    const int added = Added(log);
    EXPECT_GT(added, 0) << log;
    EXPECT_LT(added, kMarkers * 2 / 3) << log;
    // The drive up the middle of the road runs nobody down: the run goes on from the start.
    const std::vector<test::Trace> traces = test::Traces(log);
    ASSERT_FALSE(traces.empty()) << log;
    EXPECT_GT(traces.back().pos[2], -75.0) << traces.back().text;
    EXPECT_EQ(log.find("Result: defeat"), std::string::npos);
    ExpectPictures(3);
}

TEST_F(Spectators, TheCupsWinnersCelebrateOnThePodiumBeforeTheResult) {
    const std::string log = Play("cup", CupScript(), "OstatniaTrasa 32\n");
    EXPECT_EQ(Added(log), kMarkers) << log;
    EXPECT_EQ(log.find("Podmiana kibica"), std::string::npos) << log;
    EXPECT_EQ(log.find("Nie znaleziono kibica"), std::string::npos) << log;
    // The outro ends with the result (its place is the race's standing when the outro ends).
    const size_t outro = log.find("StartScene outro");
    ASSERT_NE(outro, std::string::npos) << log;
    EXPECT_NE(log.find("Result: place ", outro), std::string::npos) << log;
    ExpectPictures(2);
}

}  // namespace
