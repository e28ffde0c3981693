// The bare-ground routes as a player starts them, headless on the null video backend: ploughing, sowing and
// planting on the farm's plot. The machine starts on the routes' start node south of the plot,
// lowers its implement and drives north across the plot; the trace shows the task's percentage
// rising from 0 as fast as the implement's working width over the plot's area predicts, and F8
// takes the screenshots of the ploughed, sown or planted strip behind it. The seeder fills up again
// standing at the farm's supply trailer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "DemoRun.h"
#include "drive/DemoRoutes.h"
#include "MenuScript.h"
#include "Screenshot.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// One route: its number, its task's percentage in the trace, and the width of ground its
// implement works: the plough's shares 0.25 to 0.88 right of its middle, each working 1.0 round
// it; the seeder 2.6 and the planter 3.0 either side of its middle.
struct GroundRoute {
    int route;
    test::TracedTask task;
    double width;
    const char* name;
};

constexpr GroundRoute kRoutes[] = {
    {drive::FirstDemoRoute("Ploughing").route, test::TracedTask::Ploughing, 2.63, "ploughing"},
    {drive::FirstDemoRoute("Sowing").route, test::TracedTask::Sowing, 5.2, "sowing"},
    {drive::FirstDemoRoute("Planting").route, test::TracedTask::Planting, 6.0, "planting"}};
// The grid's cells are 1.4 square.
constexpr double kCellArea = 1.4 * 1.4;

class GroundWorkRun : public ::testing::TestWithParam<GroundRoute> {};

// From the start prompt on: Space ends it; once the countdown is over Up is held, R lowers the
// implement and E shifts up.
test::MenuScript DriveOffWorking() {
    test::MenuScript j;
    j.EndThePrompt();
    j.Add(440, "keydown Up");
    j.Key(445, "R");
    j.Key(456, "E");
    return j;
}

double Across(const test::Trace& a, const test::Trace& b) {
    return std::hypot(b.pos[0] - a.pos[0], b.pos[2] - a.pos[2]);
}

TEST_P(GroundWorkRun, TheImplementWorksAStripAndThePercentageRisesWithIt) {
    const GroundRoute& r = GetParam();
    test::GameCopy copy;
    const fs::path& game = copy.Dir();
    // Screenshots on the plot, then from its middle.
    test::MenuScript j = DriveOffWorking();
    j.Shot(900);
    j.Shot(1200);
    j.Add(1210, "close");
    test::PrepareRouteRun(game, r.route, j.Text());
    const test::ProgramRun run = copy.Run();
    ASSERT_TRUE(test::Finished(run));
    const std::string log = test::ConsoleLog(game);
    EXPECT_EQ(log.find("Failed to find node"), std::string::npos) << log;
    const size_t cellsAt = log.find("Wertexow: ");
    ASSERT_NE(cellsAt, std::string::npos) << log;
    const double cells = std::atof(log.c_str() + cellsAt + 10);
    ASSERT_GT(cells, 1000.0);

    const std::vector<test::Trace> traces = test::Traces(log);
    ASSERT_GT(traces.size(), 8u);
    EXPECT_NEAR(traces.front().pos[0], 30.0, 0.2);
    EXPECT_NEAR(traces.front().pos[2], -62.0, 1.5);
    double last = 0;
    const test::Trace* started = nullptr;
    for (const test::Trace& t : traces) {
        const double p = test::TaskPercentage(t.text, r.task);
        ASSERT_GE(p, last) << t.text;
        ASSERT_LE(p, 100.0) << t.text;
        last = p;
        if (!started && p > 0) started = &t;
    }
    ASSERT_NE(started, nullptr);
    // From the first worked trace on, every metre driven works a strip of the implement's width.
    const test::Trace& end = traces.back();
    ASSERT_GT(Across(*started, end), 10.0);
    const double predicted = 100.0 * r.width * Across(*started, end) / (cells * kCellArea);
    EXPECT_NEAR(last - test::TaskPercentage(started->text, r.task), predicted, 0.25 * predicted) << end.text;

    for (const char* shot : {"qv_screen0000.bmp", "qv_screen0001.bmp"}) {
        ASSERT_TRUE(fs::exists(game / shot)) << shot;
        EXPECT_EQ(test::Picture(test::ReadWholeFile(game / shot)).Width(), 800) << shot;
    }
    EXPECT_TRUE(test::NoFaultReport(game));
}

INSTANTIATE_TEST_SUITE_P(Routes, GroundWorkRun, ::testing::ValuesIn(kRoutes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The seeder's supply from the implement's trace lines ("Implement frame F seeder S planter P",
// once a second), in order.
std::vector<double> SeederSupply(const std::string& log) {
    std::vector<double> out;
    for (const std::string& line : test::LinesOf(log)) {
        unsigned frame = 0;
        double seeder = 0, planter = 0;
        if (std::sscanf(line.c_str(), "Implement frame %u seeder %lf planter %lf", &frame, &seeder, &planter) == 3)
            out.push_back(seeder);
    }
    return out;
}

// The sowing run with the farm's supply trailer moved to beside the seeder's way north past the
// plot: the seeder sows its way across the plot, the tractor stops past the trailer's place, and
// the seeder standing by it fills up; with the trailer farther off the seed stays as it was.
struct TrailerPlace {
    float x;
    bool refills;
    const char* name;
};

class SupplyTrailerRun : public ::testing::TestWithParam<TrailerPlace> {};

TEST_P(SupplyTrailerRun, TheSeederTakesOnSeedOnlyNearTheTrailer) {
    const TrailerPlace& place = GetParam();
    test::GameCopy copy;
    const fs::path& game = copy.Dir();
    test::MenuScript j = DriveOffWorking();
    j.Add(1580, "keyup Up");
    j.Add(2000, "close");
    test::PrepareRouteRun(game, drive::FirstDemoRoute("Sowing").route, j.Text());
    // The machine drives north at x 30 and comes to rest at about z 11.
    const fs::path world = game / "worlds" / "fields.w";
    std::string text = test::ReadWholeFile(world);
    const std::string placed = "name przyczepa_zapas\nxpos 15.500000\nypos 0.000000\nzpos -26.000000\n";
    ASSERT_NE(text.find(placed), std::string::npos);
    char moved[128];
    std::snprintf(moved, sizeof moved, "name przyczepa_zapas\nxpos %f\nypos 0.000000\nzpos 6.000000\n", place.x);
    text.replace(text.find(placed), placed.size(), moved);
    test::WriteWholeFile(world, text);

    const test::ProgramRun run = copy.Run();
    ASSERT_TRUE(test::Finished(run));
    const std::string log = test::ConsoleLog(game);
    const std::vector<double> supply = SeederSupply(log);
    ASSERT_GT(supply.size(), 10u) << log;
    const double lowest = *std::min_element(supply.begin(), supply.end());
    EXPECT_LT(lowest, 0.95) << "the plot was sown";
    EXPECT_NEAR(supply.back(), place.refills ? 1.0 : lowest, 1e-3);
    EXPECT_TRUE(test::NoFaultReport(game));
}

INSTANTIATE_TEST_SUITE_P(Places, SupplyTrailerRun,
                         ::testing::Values(TrailerPlace{37, true, "beside"}, TrailerPlace{48, false, "off"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
