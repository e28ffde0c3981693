// The bale-collecting route as a player drives it, headless on the GL backend: the loader tractor
// lowers its loader, leaves the hedged lane for the hay field, stops with its grab at a bale and
// lifts it, carries it up the field and sets it down in the marked place; the trace shows the
// bale-collecting percentage rising from 0 once the bale is down, and the screenshots show the
// loader with the bale and the bales on the field.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "DemoRun.h"
#include "Screenshot.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Space ends the start prompt; R lowers the loader, A shifts up through three gears while Up is
// held; Right takes the tractor out of the lane and Left turns it up the field; it stops with the
// grab at a bale and R lifts it; it drives on, stops at the marked place and R sets the bale down.
constexpr const char* kScript =
    "240 keydown Space\n241 keyup Space\n455 keydown A\n456 keyup A\n458 keydown Up\n470 keydown R\n471 keyup R\n"
    "540 keydown A\n541 keyup A\n620 keydown A\n621 keyup A\n860 keydown Right\n885 keyup Right\n"
    "1010 keydown Left\n1037 keyup Left\n1100 keyup Up\n1100 keydown Down\n1180 keyup Down\n"
    "1240 keydown R\n1241 keyup R\n1300 keydown F8\n1301 keyup F8\n1330 keydown Up\n1420 keyup Up\n"
    "1420 keydown Down\n1500 keyup Down\n1540 keydown R\n1541 keyup R\n1700 keydown F8\n1701 keyup F8\n1760 close\n";
constexpr unsigned kBaleLifted = 1300;
constexpr int kBaleCollecting = 5;

TEST(BaleCollectingRun, TheLoaderBringsABaleToTheMarkedPlace) {
    test::TempDir root;
    const fs::path game = root.path() / "game";
    test::CopyGameTo(game);
    // The loader tractor is the only machine type, so the run drives it.
    for (const fs::directory_entry& type : fs::directory_iterator(game / "scripts" / "vehicles"))
        if (type.path().filename() != "yard_loader.txt") fs::remove(type.path());
    std::string config = test::ReadWholeFile(game / "qv.cfg");
    config.replace(config.find("OstatniaTrasa 0"), 15, "OstatniaTrasa 7");
    test::WriteWholeFile(game / "qv.cfg", config + "PlayerTrace 1\n");
    test::WriteWholeFile(game / "input.txt", kScript);
    // A long drive on the software renderer: more time than the short drives.
    const test::ProgramRun run = test::RunProgram(game,
                                                  {{"FURROW_VIDEO", "gl"},
                                                   {"FURROW_AUDIO", "null"},
                                                   {"FURROW_INPUT", "script:input.txt"},
                                                   {"FURROW_CLOCK", "fixed:60"},
                                                   {"XDG_RUNTIME_DIR", root.path().string()}},
                                                  900);
    ASSERT_FALSE(run.timedOut) << run.output;
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string log = test::ReadWholeFile(game / "!console.txt");
    EXPECT_NE(log.find("TworzDaneZbieraniaBeli"), std::string::npos) << log;
    for (const char* broken : {"NIE ma tura!", "NIE stworzono player HTRUCK", "Tur nie ma socketa", "Brak markera"})
        EXPECT_EQ(log.find(broken), std::string::npos) << broken;

    const std::vector<test::Trace> traces = test::Traces(log);
    ASSERT_FALSE(traces.empty()) << log;
    // While the bale rides on the loader none is in the place; set down there, one of the
    // field's bales is.
    EXPECT_EQ(test::TaskProgress(test::At(traces, kBaleLifted)->text, kBaleCollecting), 0.0);
    const double collected = test::TaskProgress(traces.back().text, kBaleCollecting);
    EXPECT_GT(collected, 10.0) << traces.back().text;
    EXPECT_LE(collected, 100.0);

    for (const char* shot : {"qv_screen0000.bmp", "qv_screen0001.bmp"})
        ASSERT_TRUE(fs::exists(game / shot)) << shot;
    EXPECT_FALSE(fs::exists(game / "!error.txt")) << test::ReadWholeFile(game / "!error.txt");
}

}  // namespace
