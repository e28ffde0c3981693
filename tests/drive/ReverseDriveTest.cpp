// Races and slaloms drive with automatic gears: the driver ends the start prompt and, standing at
// the start once the countdown has released the machine, holds Down alone; the machine goes into
// reverse and backs away along its start line, trailer and all on the slalom.
#include <gtest/gtest.h>

#include <SDL2/SDL_scancode.h>

#include <ostream>
#include <string>
#include <vector>

#include "drive/RoutePlans.h"
#include "e2e/DemoRun.h"
#include "vehicles/CPlayer.h"
#include "vehicles/RaceStanding.h"

namespace {

struct AutomaticRoute {
    int route;
    const char* name;
};

void PrintTo(const AutomaticRoute& r, std::ostream* os) { *os << r.name; }

constexpr AutomaticRoute kAutomaticRoutes[] = {{0, "Race"}, {1, "Slalom"}};

// Down held from the machine's release, with nothing else pressed.
drive::Plan HoldDownAtRest() {
    return [](drive::MachineDriver& d, unsigned frame) {
        drive::EndThePrompt(d, frame);
        d.Hold(SDL_SCANCODE_DOWN, g_RaceStanding.Racing());
    };
}

class ReverseAtRest : public ::testing::TestWithParam<AutomaticRoute> {};

TEST_P(ReverseAtRest, DownHeldAtRestBacksTheMachineAway) {
    // Twenty frames a second are enough for a few seconds of backing at walking pace.
    const drive::DriveResult r = drive::DriveRoute(GetParam().route, {0, 1, 20}, HoldDownAtRest(), 5);
    const std::vector<test::Trace> traces = test::Traces(r.log);
    ASSERT_GE(traces.size(), 4u) << r.log;
    const test::Trace& start = traces.front();
    const test::Trace& last = traces.back();
    // The start stood still, facing along its line; the last second runs backwards in reverse.
    EXPECT_NEAR(start.speed, 0.0, 0.1) << start.text;
    const double along = (last.pos[0] - start.pos[0]) * start.front[0] + (last.pos[2] - start.pos[2]) * start.front[2];
    EXPECT_LT(along, -2.0) << last.text;
    EXPECT_LT(last.speed, -1.0) << last.text;
    EXPECT_EQ(last.gear, -1) << last.text;
}

INSTANTIATE_TEST_SUITE_P(ReverseDrive, ReverseAtRest, ::testing::ValuesIn(kAutomaticRoutes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
