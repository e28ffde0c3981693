// The mowing route as a player drives it, headless on the null video backend, started straight from the
// configuration and from the menu's route grid: the machine starts on the route's own start node
// beside the meadow strip, lowers the mower and drives one pass along the strip; the trace shows
// the percentage following the cut length of the strip up to all of it, Return ends the finished
// task, and after the closing orbit the result is the first place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "DemoRun.h"
#include "drive/DemoRoutes.h"
#include "MenuScript.h"
#include "Screenshot.h"
#include "support/SavedFiles.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// From the start prompt on (frame 0 here): Space ends it; once the countdown is over Up is held,
// R lowers the mower and E shifts up to second; the pass ends beyond the strip, the machine
// brakes, Return ends the finished task. Screenshots: halfway along the strip, the mown strip
// from its end, the result page after the closing orbit.
void DriveTheStrip(test::MenuScript& j) {
    j.Key(0, "Space");
    j.Add(200, "keydown Up");
    j.Key(205, "R");
    j.Key(216, "E");
    j.Key(300, "E");
    j.Shot(660);
    j.Add(1260, "keyup Up");
    j.Shot(1260);
    j.Add(1270, "keydown Down");
    j.Add(1380, "keyup Down");
    j.Key(1390, "Return");
    j.Shot(1960);
    j.Add(1970, "close");
}

// The meadow strip lies from z -50 to -2; the route starts on its node at (5, -62) facing +z.
constexpr double kStripStart = -50, kStripLength = 48;
// The grass falls this far ahead of the machine's origin: the bar's reach of 2.1 less the 3 or so
// the bar trails the tractor by.
constexpr double kCutAhead = -0.9;


// The run's log from the route's start on and the screenshots: the start on the route's node, the
// percentage following the strip's cut length up to all of it, the first place, the screenshots
// from `firstShot` on.
void ExpectTheStripMown(const fs::path& game, const std::string& log, int firstShot) {
    EXPECT_EQ(log.find("Failed to find node"), std::string::npos) << log;

    const std::vector<test::Trace> traces = test::Traces(log);
    ASSERT_FALSE(traces.empty());
    // On the route's own start node, facing along its path.
    const test::Trace& first = traces.front();
    EXPECT_NEAR(first.pos[0], 5.0, 0.2);
    EXPECT_NEAR(first.pos[2], -62.0, 1.5);
    EXPECT_GT(first.front[2], 0.99);

    double last = 0;
    int alongTheStrip = 0;
    for (const test::Trace& t : traces) {
        const double mown = test::TaskPercentage(t.text, test::TracedTask::HarvestOrMowing);
        ASSERT_GE(mown, last) << t.text;
        ASSERT_LE(mown, 100.0) << t.text;
        last = mown;
        if (t.speed < 4.0) continue;
        const double cut = std::clamp((t.pos[2] + kCutAhead - kStripStart) / kStripLength, 0.0, 1.0);
        // The plants stand on three grid points in four, drawn at random and jittered: the share of
        // them behind a point of the strip strays from the share of its length by up to a tenth.
        EXPECT_NEAR(mown, 100.0 * cut, 12.0) << t.text;
        alongTheStrip += cut > 0 && cut < 1 ? 1 : 0;
    }
    EXPECT_GE(alongTheStrip, 6);
    EXPECT_GT(last, 98.0);
    EXPECT_NE(log.find("Result: place 1, time "), std::string::npos) << log;

    for (int shot = firstShot; shot < firstShot + 3; ++shot) {
        char name[32];
        std::snprintf(name, sizeof name, "qv_screen%04d.bmp", shot);
        ASSERT_TRUE(fs::exists(game / name)) << name;
        EXPECT_EQ(test::Picture(test::ReadWholeFile(game / name)).Width(), 800) << name;
    }
    EXPECT_TRUE(test::NoFaultReport(game));
}

TEST(MowingRun, OnePassAlongTheStripMowsItAllAndTheRunEndsWithItsResult) {
    test::TempDir root;
    const fs::path game = root.path() / "game";
    test::CopyGameTo(game);
    test::MenuScript j;
    j.StartAt(240);
    DriveTheStrip(j);
    test::PrepareRouteRun(game, drive::FirstDemoRoute("Mowing").route, j.Text());
    const test::ProgramRun run = test::RunScripted(game, root.path());
    ASSERT_TRUE(test::Finished(run));
    ExpectTheStripMown(game, test::ConsoleLog(game), 0);
}

// A farmer who has won the routes before the mowing route picks it in the menu's route grid,
// starts it from its page, mows the strip and comes back to the result page; the result and the
// prize are booked on the profile.
TEST(MowingRun, PickedInTheRouteGridItRunsToTheResultPage) {
    test::TempDir root;
    const fs::path game = root.path() / "game";
    test::CopyShippedGameTo(game);
    test::WriteWholeFile(game / "qv.cfg", test::ReadWholeFile(game / "qv.cfg") + "PlayerTrace 1\n");
    constexpr int kIntroStop = 240;
    // First start: the intro stopped, a new farmer "FARMER" on normal buys the first tractor.
    test::MenuScript newFarmer;
    newFarmer.Key(kIntroStop, "Escape");
    newFarmer.StartAt(kIntroStop);
    newFarmer.NewFarmerOnNormal(40);
    newFarmer.Click(210, test::kBuyButton);
    newFarmer.Key(240, "Escape");
    newFarmer.Add(280, "close");
    test::WriteWholeFile(game / "input.txt", newFarmer.Text());
    test::ProgramRun run = test::RunScripted(game, root.path());
    ASSERT_TRUE(test::Finished(run));
    // The routes before the mowing route won (a gold medal each), so that the grid opens it.
    std::string profile = test::ReadWholeFile(game / "save" / "0.prf");
    ASSERT_EQ(profile.size(), test::profile::kFileSize);
    const int32_t money = test::IntAt(profile, test::profile::kMoney);
    for (int route = 0; route < 5; ++route) test::PutField(profile, test::profile::BestPlaceOf(route), int32_t{1});
    test::WriteWholeFile(game / "save" / "0.prf", profile);
    fs::remove(game / "!console.txt");

    // Second start: the profile played, the route grid, the mowing route's tile (the sixth of the
    // first column), its page and start; then the drive.
    test::MenuScript j;
    j.Key(kIntroStop, "Escape");
    j.StartAt(kIntroStop);
    j.Click(30, test::kProfileLine);
    j.Click(50, test::kPlayButton);
    j.Shot(70);              // 0: the main menu
    j.Click(90, test::kRoutesButton);
    j.Shot(110);             // 1: the route grid
    j.Click(130, 250, 369);  // route 5's tile
    j.Shot(150);             // 2: the route page
    j.Click(170, test::kStartButton);
    j.StartAt(kIntroStop + 170 + 340);
    DriveTheStrip(j);        // 3, 4, 5: the strip, its end, the result page
    test::WriteWholeFile(game / "input.txt", j.Text());
    run = test::RunScripted(game, root.path());
    ASSERT_TRUE(test::Finished(run));
    // The intro's machine leaves its own trace lines before the route starts.
    const std::string log = test::ConsoleLog(game);
    const size_t start = log.find("Start turnieju: worlds\\fields.w");
    ASSERT_NE(start, std::string::npos) << log;
    ExpectTheStripMown(game, log.substr(start), 3);

    // The route's best place and the prize less the fee are on the profile.
    profile = test::ReadWholeFile(game / "save" / "0.prf");
    ASSERT_EQ(profile.size(), test::profile::kFileSize);
    EXPECT_EQ(test::IntAt(profile, test::profile::BestPlaceOf(5)), 1);
    EXPECT_EQ(test::IntAt(profile, test::profile::kMoney), money - 100 + 900);
}

}  // namespace
