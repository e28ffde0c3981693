// A field task worked with a machine other than a tractor, started again from its pause page: the
// farmer who started the harvest with the combine, or the bale collecting with the loader, pauses
// with Escape once the countdown has released the machine and clicks "Restart the event". The
// event starts again with the same machine, and the profile keeps it selected.
#include <gtest/gtest.h>

#include <SDL2/SDL_scancode.h>

#include <memory>
#include <ostream>
#include <string>

#include "drive/RoutePlans.h"
#include "e2e/MenuScript.h"
#include "game/CMenu.h"
#include "vehicles/CPlayer.h"
#include "vehicles/RaceStanding.h"

namespace {

struct WorkedRoute {
    int route;
    const char* name;
    // The model of the machine the route's page gives the farmer.
    const char* machine;
};

void PrintTo(const WorkedRoute& r, std::ostream* os) { *os << r.name; }

constexpr WorkedRoute kWorkedRoutes[] = {
    {3, "Harvest", "prefabs\\pojazdy\\kombajn101\\kombajn101_nocenter.x"},
    {7, "BaleCollecting", "prefabs\\ladowacz\\body_nocenter.x"},
};

// The pause page's "Restart the event", in the menu's frame.
constexpr double kRestartX = 512, kRestartY = 370;
// Long enough for the first start, the pause page and the second start up to its machine.
constexpr double kRestartSeconds = 20;
constexpr uint32_t kRestartFramesPerSecond = 20;

// Escape once the machine is released, then the cursor to "Restart the event" and a click, a step
// every other frame while the pause page shows (the level's frames stand still under it).
drive::Plan PauseAndRestart() {
    struct Pause {
        bool paused = false;
        int step = 0;
    };
    auto pause = std::make_shared<Pause>();
    return [pause](drive::MachineDriver& d, unsigned frame) {
        drive::EndThePrompt(d, frame);
        Pause& p = *pause;
        if (!p.paused) {
            if (!g_RaceStanding.Racing()) return;
            d.Tap(SDL_SCANCODE_ESCAPE);
            p.paused = true;
            return;
        }
        if (!g_Menu.m_bActive) return;
        switch (p.step++) {
            case 0: d.MoveMouse(test::kToTheCorner, test::kToTheCorner); break;
            case 2: d.MoveMouse(test::CursorCountsX(kRestartX), test::CursorCountsY(kRestartY)); break;
            case 4: d.HoldMouseButton(true); break;
            case 6: d.HoldMouseButton(false); break;
            default: break;
        }
    };
}

class PauseRestart : public ::testing::TestWithParam<WorkedRoute> {};

TEST_P(PauseRestart, TheEventStartsAgainWithTheRoutesMachine) {
    const WorkedRoute& w = GetParam();
    const drive::DriveResult r = drive::DriveRoute(w.route, {0, 1, kRestartFramesPerSecond}, PauseAndRestart(), kRestartSeconds);
    ASSERT_NE(r.log.find("\nRestart\n"), std::string::npos) << r.log;
    ASSERT_EQ(r.machines.size(), 2u) << r.log;
    EXPECT_EQ(r.machines[0].model, w.machine);
    EXPECT_EQ(r.machines[1].model, w.machine);
    // The profile drives the same slot after the restart as before, and kept it.
    EXPECT_EQ(r.machines[1].slot, r.machines[0].slot);
    EXPECT_EQ(r.selectedMachine, r.machines[0].slot);
    // A loader was there to raise at both starts.
    EXPECT_EQ(r.log.find("NIE ma tura!"), std::string::npos) << r.log;
}

// The bale collecting restarts through the harvest's game code: the harvest goes under the
// sanitizers.
INSTANTIATE_TEST_SUITE_P(RestartDrive, PauseRestart, ::testing::Values(kWorkedRoutes[0]),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(NormalOnlyRestartDrive, PauseRestart, ::testing::Values(kWorkedRoutes[1]),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
