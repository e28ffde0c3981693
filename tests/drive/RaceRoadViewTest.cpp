// The meadow race's way as a new player sees it, drawn on the GL backend: the shop's first tractor
// driven flat out along the race's route, seen from the camera a first run starts with. Off the
// gravel road at the farm gate the route loops round the south meadow: 13 s into the race the
// machine heads south on the loop, at 25 s it turns north at the loop's far corner, and both times
// the way ahead of it is a road: the points of the route ahead, where the screenshot shows them,
// are the road's grey gravel and not the meadow's green grass.
#include <gtest/gtest.h>
#include <SDL2/SDL_scancode.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/EConsole.h"
#include "drive/DemoRoutes.h"
#include "drive/RoutePlans.h"
#include "e2e/DemoRun.h"
#include "e2e/Screenshot.h"
#include "platform/math/Matrix.h"
#include "vehicles/CPlayer.h"
#include "vehicles/RaceStanding.h"
#include "world/BezierMgr.h"
#include "world/CRoutesMgr.h"
#include "world/ECamera.h"

namespace {

using drive::kRaceRoute;
// The run's times of the two screenshots, and how long the run goes on at most.
constexpr float kPictureTimes[] = {13.0f, 25.0f};
constexpr double kRunSeconds = 27;
// A few frames a second are enough for the driver's steering and cost a fraction of the drawing.
constexpr uint32_t kFramesPerSecond = 20;
// The stretch of the route ahead of the machine that is judged, and the step along it.
constexpr double kNearest = 8, kFarthest = 36, kStep = 2;
// The screenshot's size, and the margins of the HUD's map window (lower left) and dashboard (lower
// right), which stand over the scene.
constexpr int kWidth = 800, kHeight = 600, kHudTop = 410;

// Where the route's points ahead of the machine stand on the screen that the camera drew last, as
// log lines "way ahead N X Y" for screenshot N; points behind the camera or off the screen are left
// out.
void SayWhereTheWayAheadStands(int shot) {
    const char* path = g_RoutesMgr.m_Routes[g_RoutesMgr.m_iCurrentRoute].m_szStartPath;
    DV nearest;
    double at = 0;
    g_BezierMgr.FindNearestPointOnPath(path, g_Player.m_vPosition, &nearest, &at);
    const pmath::Matrix toScreen = g_Camera.m_View * g_Camera.m_Projection;
    for (double ahead = kNearest; ahead <= kFarthest; ahead += kStep) {
        DV point;
        g_BezierMgr.EvaluatePoint(path, at + ahead, &point, nullptr);
        // The road's surface, below the path's line at the machines' height.
        point.y = 0;
        const pmath::Vec4 clip = pmath::Transform(point, toScreen);
        if (clip.w <= 0.1f) continue;
        const float x = kWidth / 2.0f * (1 + clip.x / clip.w), y = kHeight / 2.0f * (1 - clip.y / clip.w);
        if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) continue;
        char line[64];
        std::snprintf(line, sizeof line, "way ahead %d %.0f %.0f", shot, x, y);
        g_Console.Print(line);
    }
}

// The route driven as a new player holding Up does, steering along it; a screenshot at each of the
// picture times, and in the frame after it (the screenshot's frame drawn) where the way ahead stood.
// The run ends there, after the last picture: the frames it would draw on are not judged.
drive::Plan DriveAndPhotograph() {
    return [follow = drive::FollowTheRoad(100.0f), shot = 0, taken = false](drive::MachineDriver& d,
                                                                             unsigned frame) mutable {
        follow(d, frame);
        if (taken) {
            SayWhereTheWayAheadStands(shot++);
            taken = false;
            if (shot == 2) d.StopTheRun();
        }
        if (shot < 2 && g_RaceStanding.Began() && g_Player.m_fRunTime >= kPictureTimes[shot]) {
            d.Tap(SDL_SCANCODE_F8);
            taken = true;
        }
    };
}

// The gravel is a warm grey, red over green over blue by a little; the meadow's grass is green.
// Anything else (a machine, a hen) stands in front of the way.
bool Gravel(const test::Colour& c) {
    return c[0] >= c[1] && c[1] >= c[2] && c[0] - c[2] < 70 && c[0] > 60 && c[0] < 190;
}
bool Grass(const test::Colour& c) { return c[1] > c[0] + 10 && c[1] > c[2] + 10; }

TEST(RaceRoadView, OnTheLoopRoundTheSouthMeadowTheWayAheadIsARoad) {
    drive::Farmer farmer;
    farmer.framesPerSecond = kFramesPerSecond;
    farmer.drawn = true;
    const drive::DriveResult r = drive::DriveRoute(kRaceRoute, farmer, DriveAndPhotograph(), kRunSeconds);
    ASSERT_EQ(r.screenshots.size(), 2u) << r.log;
    if (const char* directory = std::getenv("FURROW_TEST_PICTURES"))
        for (int shot = 0; shot < 2; ++shot)
            test::WriteWholeFile(std::filesystem::path(directory) / ("race_road_" + std::to_string(shot) + ".bmp"),
                                 r.screenshots[shot]);
    for (int shot = 0; shot < 2; ++shot) {
        SCOPED_TRACE("the screenshot at " + std::to_string(kPictureTimes[shot]) + " s");
        const test::Picture picture(r.screenshots[shot]);
        ASSERT_EQ(picture.Width(), kWidth);
        ASSERT_EQ(picture.Height(), kHeight);
        int gravel = 0, grass = 0;
        std::string colours;
        for (const std::string& line : test::LinesOf(r.log)) {
            int n = 0, x = 0, y = 0;
            if (std::sscanf(line.c_str(), "way ahead %d %d %d", &n, &x, &y) != 3 || n != shot || y >= kHudTop) continue;
            const test::Colour c = picture.At(x, y);
            gravel += Gravel(c);
            grass += Grass(c);
            colours += " (" + std::to_string(x) + " " + std::to_string(y) + ": " + std::to_string(int(c[0])) + " " +
                       std::to_string(int(c[1])) + " " + std::to_string(int(c[2])) + ")";
        }
        // Where the way ahead shows between the others' machines, it is gravel: on a few points at
        // most a tuft of the verge leans over it.
        EXPECT_GE(gravel, 6) << colours << "\n" << r.log;
        EXPECT_GE(gravel, 4 * grass) << colours;
    }
}

}  // namespace
