// The way out of a lost event, headless on the null video backend: the slalom is started straight
// from the configuration, left standing and lost on time; its result page is left with its "Main
// menu" button or with Escape, and either way the menu opens on its own scene. The level is never
// left on the screen without its HUD and without a page.
#include <gtest/gtest.h>

#include <string>

#include "DemoRun.h"
#include "MenuScript.h"
#include "drive/DemoRoutes.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Twenty frames a second, the fewest at which the world is stepped by the whole frame: the slalom's
// 110 s run out some 2,200 frames after the countdown.
constexpr const char* kClock = "fixed:20";
constexpr int kSlalom = drive::FirstDemoRoute("Slalom").route;
constexpr int kLost = 2580;

struct WayOut {
    const char* name;
    void (*take)(test::MenuScript& s);
};

void PrintTo(const WayOut& w, std::ostream* os) { *os << w.name; }

constexpr WayOut kWaysOut[] = {
    {"MainMenuButton", [](test::MenuScript& s) { s.Click(kLost, test::kMainMenuButton); }},
    {"Escape", [](test::MenuScript& s) { s.Key(kLost, "Escape"); }},
};

class ResultPage : public ::testing::TestWithParam<WayOut> {};

TEST_P(ResultPage, ALostEventsPageLeadsToTheMenu) {
    test::GameCopy copy;
    const fs::path& game = copy.Dir();
    test::MenuScript s;
    s.EndThePrompt();
    GetParam().take(s);
    s.Add(kLost + 60, "close");
    test::PrepareRouteRun(game, kSlalom, s.Text());
    const test::ProgramRun run = test::RunProgram(game,
                                                  {{"FURROW_VIDEO", "null"},
                                                   {"FURROW_AUDIO", "null"},
                                                   {"FURROW_INPUT", "script:input.txt"},
                                                   {"FURROW_CLOCK", kClock}},
                                                  600);
    ASSERT_TRUE(test::Finished(run));
    const std::string log = test::ConsoleLog(game);
    const size_t lost = log.find("Result: defeat");
    ASSERT_NE(lost, std::string::npos) << log;
    // The level ended and the menu's own scene opened after the result.
    EXPECT_NE(log.find("Menu::LoadResources() time", lost), std::string::npos) << log.substr(lost);
    EXPECT_TRUE(test::NoFaultReport(game));
}

INSTANTIATE_TEST_SUITE_P(ResultPage, ResultPage, ::testing::ValuesIn(kWaysOut),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
