// The cup's outro as its winner sees it: route 32 won, the camera circles the machine past the
// finish line while the picture fades, then the podium's scene plays with the drivers on its
// steps. On every frame of the circle the eye sees the machine with nothing solid between (never
// from inside a tree's crown); the scene's first view shows the winner's machine where it stopped
// past the cup's finish, near and in the middle of the picture with nothing solid between, and
// its last picture before the result page is the podium, with no cut of black or of another view
// after it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/EConsole.h"
#include "core/NumericHelpers.h"
#include "drive/RoutePlans.h"
#include "support/TestSupport.h"
#include "vehicles/CPlayer.h"
#include "world/CutsceneMgr.h"
#include "world/ECamera.h"
#include "world/EObjectSlot.h"

namespace {

constexpr int kCupRace = 32;
// The farthest the scene's first camera may stand from the winner's machine, so that it fills a
// good part of the picture.
constexpr float kNearEnough = 25.0f;

// Where the winner's machine stands in the scene's first view: "shown" when it is within reach,
// inside the middle of the view (half the cut's field of view round its axis) and in sight,
// otherwise what is wrong.
std::string FirstViewOfTheMachine(const strCut& cut) {
    const DV machine = g_Player.m_vPosition + DV{0, 1.0f, 0};
    const DV eye = g_Camera.m_vPosition;
    if (pmath::Length(machine - eye) > kNearEnough) return "too far";
    const DV front = g_Camera.m_Orientation.m_Front;
    if (!IsInViewCone(&eye, &front, &machine, cut.m_fFov * 0.5f)) return "out of view";
    const EObjectSlot* blocker = drive::SolidBetween(machine, eye);
    return blocker ? std::string("behind ") + blocker->m_szName : "shown";
}

TEST(OutroDrive, TheCupsWinnerSeesTheMachineAllRoundAndTheSceneEndsOnThePodium) {
    drive::Farmer farmer{0, 1, 30};
    farmer.upgrades = drive::kEveryUpgrade;
    // The run plays in a child process: what the driver sees goes into the run's log.
    const drive::Plan road = drive::FollowTheRoad(100.0f);
    const drive::Plan plan = [road, view = std::string()](drive::MachineDriver& d, unsigned frame) mutable {
        road(d, frame);
        if (g_Player.Fading()) {
            const EObjectSlot* blocker = drive::SolidBetween(g_Player.m_vCameraTarget, g_Camera.m_vPosition);
            g_Console.PrintStr2("outro circle: ", blocker ? blocker->m_szName : "in sight");
            return;
        }
        const strCut* cut = g_CutsceneMgr.m_pActiveScene ? g_CutsceneMgr.m_pCurrentCut : nullptr;
        if (!cut) return;
        // One line per change of view: where the camera looks, or black.
        const std::string now = cut->m_bBlack ? std::string("black") : cut->m_szLookAt;
        if (now != view) g_Console.PrintStr2("outro view: ", now.c_str());
        view = now;
        if (cut == g_CutsceneMgr.m_pActiveScene->m_pFirstCut)
            g_Console.PrintStr2("outro first view: ", FirstViewOfTheMachine(*cut).c_str());
    };
    const drive::DriveResult r = drive::DriveRoute(kCupRace, farmer, plan, 120);
    ASSERT_TRUE(r.ended && r.finished) << r.log;
    ASSERT_EQ(r.place, 1) << r.log;

    int inSight = 0;
    std::vector<std::string> behind, views, firstView;
    for (const std::string& line : test::LinesOf(r.log)) {
        if (line == "outro circle: in sight") ++inSight;
        else if (line.rfind("outro first view: ", 0) == 0) firstView.push_back(line.substr(18));
        else if (line.rfind("outro circle: ", 0) == 0) behind.push_back(line.substr(14));
        else if (line.rfind("outro view: ", 0) == 0) views.push_back(line.substr(12));
    }
    // The circle lasts its eight seconds, and the machine is in sight on every frame of it.
    EXPECT_GT(inSight + static_cast<int>(behind.size()), 200);
    EXPECT_TRUE(behind.empty()) << behind.size() << " frames seen from behind " << behind.front();
    // The scene shows the winner's machine at the finish for its first cut's three seconds, then
    // the podium with the winners on it, and the result page follows the podium.
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views.back(), "podium1");
    EXPECT_GT(firstView.size(), 80u);
    for (const std::string& seen : firstView) {
        EXPECT_EQ(seen, "shown");
        if (seen != "shown") break;
    }
}

}  // namespace
