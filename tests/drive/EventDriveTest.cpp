// The demo's first race and slalom driven to their result pages by the test's driver, headless, as
// a player at the keyboard would (the field tasks are driven in their own areas' files, every event
// left undone in the shortcuts' table). The profile the run wrote shows the outcome: the prize in
// the money, the route's best place and best time.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "drive/DemoRoutes.h"
#include "drive/RoutePlans.h"
#include "e2e/DemoRun.h"
#include "vehicles/CPlayer.h"

namespace {

using drive::kRaceRoute;
using drive::kSlalomRoute;
constexpr int32_t kSlalomPrize = drive::kDemoRoutes[kSlalomRoute].prize;
// At most the slalom's slowest place time and a little more.
constexpr double kSlalomSeconds = 120;
constexpr double kRaceSeconds = 120;
// The race's finish marker: the run ends within its reach (CPlayer::kFinishReach).
constexpr double kFinishX = -88.0, kFinishZ = 82.0;

// The standing in a trace line: "place P of N".
int PlaceIn(const test::Trace& t) {
    int place = 0, cars = 0;
    const size_t at = t.text.find(" place ");
    return at != std::string::npos && std::sscanf(t.text.c_str() + at, " place %d of %d", &place, &cars) == 2 ? place : 0;
}

double ToFinish(const test::Trace& t) { return std::hypot(t.pos[0] - kFinishX, t.pos[2] - kFinishZ); }

TEST(EventDrive, TheSlalomDrivenThroughItsGatesIsWonWithItsPrize) {
    const drive::DriveResult r = drive::DriveRoute(kSlalomRoute, {0, 1}, drive::ThroughTheGates(8.0f), kSlalomSeconds);
    ASSERT_TRUE(r.ended) << r.log;
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(r.place, 1) << r.runTime;
    // Inside the first place's time (70 s), and a course of some 150 units takes more than 10 s.
    EXPECT_GT(r.runTime, 10.0f);
    EXPECT_LT(r.runTime, 70.0f);
    EXPECT_EQ(r.money, r.moneyBefore + kSlalomPrize);
    EXPECT_EQ(r.bestPlace, 1u);
    EXPECT_FLOAT_EQ(r.bestTime, r.runTime);
}

TEST(EventDrive, TheRaceDrivenSlowlyEndsWithoutAPlaceOrPrize) {
    const drive::DriveResult r = drive::DriveRoute(kRaceRoute, {0, 1}, drive::FollowTheRoad(6.0f), kRaceSeconds);
    ASSERT_TRUE(r.ended) << r.log;
    // The machine reaches the finish, behind every opponent.
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(r.place, -1);
    EXPECT_EQ(r.money, r.moneyBefore);
    EXPECT_EQ(r.bestPlace, 0u);
    // A finish is timed whatever its place.
    EXPECT_FLOAT_EQ(r.bestTime, r.runTime);
}

// On hard five opponents race; driven to the finish, the run ends within reach of its marker, the
// camera orbits the machine 16 away while the run fades out, and the result is the standing the
// finish froze, with that place's prize.
TEST(EventDrive, TheRaceDrivenToItsFinishEndsInTheStandingItFroze) {
    const drive::DriveResult r = drive::DriveRoute(kRaceRoute, {2, 1}, drive::FollowTheRoad(100.0f), kRaceSeconds);
    ASSERT_TRUE(r.ended && r.finished) << r.log;
    EXPECT_NE(r.log.find("exiting RuchMgr.DodajCar 4"), std::string::npos);
    EXPECT_EQ(r.log.find("RuchMgr.DodajCar 5"), std::string::npos);
    const std::vector<test::Trace> traces = test::Traces(r.log);
    ASSERT_GT(traces.size(), 40u);
    const test::Trace& last = traces.back();
    EXPECT_LT(ToFinish(last), CPlayer::kFinishReach + 2.0) << last.text;

    const std::optional<int> booked = test::BookedPlace(r.log);
    ASSERT_TRUE(booked.has_value()) << r.log;
    const int logged = *booked;
    EXPECT_EQ(logged, PlaceIn(last)) << last.text;
    EXPECT_EQ(PlaceIn(traces[traces.size() - 4]), logged);
    EXPECT_EQ(r.place, logged >= 1 && logged <= 3 ? logged : -1);
    EXPECT_EQ(r.money, r.moneyBefore + drive::PrizeOfPlace(drive::kDemoRoutes[kRaceRoute], r.place));

    // The closing orbit: the eye 16 from a point 1 above the machine, moving round it.
    int orbiting = 0;
    const test::Trace* first = nullptr;
    for (const test::Trace& t : traces) {
        const double eye = std::sqrt(std::pow(t.eye[0] - t.pos[0], 2) + std::pow(t.eye[1] - t.pos[1] - 1.0, 2) +
                                     std::pow(t.eye[2] - t.pos[2], 2));
        if (std::abs(eye - 16.0) > 0.05 || ToFinish(t) > CPlayer::kFinishReach + 2.0) continue;
        if (!first) first = &t;
        ++orbiting;
    }
    EXPECT_GE(orbiting, 6);
    ASSERT_NE(first, nullptr);
    EXPECT_GT(std::hypot(last.eye[0] - first->eye[0], last.eye[2] - first->eye[2]), 5.0);
}

}  // namespace
