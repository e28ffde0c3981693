// The end of a run without a physics world: what starts the finish, the place from the race or
// the times, the result and defeat lines and what they book, the outro's orbit and the task checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/CCommandMgr.h"
#include "core/EConsole.h"
#include "core/ESettings.h"
#include "core/ETextMgr.h"
#include "support/ConsoleLogTest.h"
#include "support/GameGlobals.h"
#include "vehicles/CPlayer.h"
#include "vehicles/EPlantMgr.h"
#include "vehicles/PlayerFixture.h"
#include "vehicles/RaceStanding.h"
#include "vehicles/RuchMgr.h"
#include "vehicles/VehiclesHooks.h"
#include "world/BezierMgr.h"
#include "world/CRoutesMgr.h"
#include "world/ECamera.h"
#include "world/EObjectSlot.h"
#include "world/GameAI.h"

namespace {

constexpr float kFrameTime = 1.0f / 60;

struct Booking {
    int calls = 0, route = -9, place = -9, prize = -9, defeats = 0, pages = 0;
    // What the profile's money takes of the prize; none given: all of it.
    int paid = -1;
    float time = -1;
};
Booking g_booked;

class RunEndTest : public test::ConsoleLogTest {
protected:
    void SetUp() override {
        ConsoleLogTest::SetUp();
        g_booked = Booking{};
        g_VehiclesHooks.profileDifficulty = [] { return 1; };
        g_VehiclesHooks.bookRaceResult = [](int route, int place, float time, int prize) {
            ++g_booked.calls;
            g_booked.route = route;
            g_booked.place = place;
            g_booked.time = time;
            g_booked.prize = prize;
            return g_booked.paid < 0 ? prize : g_booked.paid;
        };
        g_VehiclesHooks.bookDefeat = [] { ++g_booked.defeats; };
        g_VehiclesHooks.showResultPage = [](const char*) { ++g_booked.pages; };
        WriteFile("scripts\\text_keys.txt",
                  ">G34 Third:\n>G35 Podium.\n>G36 Prize:\n>G39 Second:\n>G40 Fine.\n>G41 Prize:\n>G42 Won:\n"
                  ">G43 Cup.\n>G44 Prize:\n>G45 Lost.\n>G46 Next time.\n>G47 Again.\n>G48 Money full: paid\n");
        g_TextMgr.Load();
        m_route.Reset();
        m_route.m_iPrizes[0] = 1000;
        m_route.m_iPrizes[1] = 500;
        m_route.m_iPrizes[2] = 250;
        const float times[9] = {90, 120, 150, 60, 80, 100, 45, 60, 75};
        for (int i = 0; i < 9; ++i) m_route.m_fPlaceTimes[i] = times[i];
        g_RoutesMgr.m_pCurrentRoute = &m_route;
        g_RoutesMgr.m_iCurrentRoute = 6;
        g_Player.m_pVehicle = &m_vehicle;
        g_Player.m_fFrameTime = kFrameTime;
    }
    void ResetGlobals() override { test::ResetVehiclesGlobals(); }
    RouteRecord m_route;
    EObjectSlot m_vehicle;
};

// A time equal to a place's limit has not made it.
TEST_F(RunEndTest, ThePlaceByTimeIsTheFirstLimitTheRunTimeIsBelow) {
    const float triple[3] = {60, 80, 100};
    struct Case {
        float time;
        int place;
    } cases[] = {{0, 1}, {59.99f, 1}, {60, 2}, {79.9f, 2}, {80, 3}, {99.99f, 3}, {100, 0}, {5000, 0}};
    for (const Case& c : cases) EXPECT_EQ(CPlayer::PlaceByTime(c.time, triple), c.place) << c.time;
}

TEST_F(RunEndTest, TheDifficultyPicksThePlaceTimesAndAnyOtherValueTakesTheHardOnes) {
    struct Case {
        int difficulty;
        float first;
    } cases[] = {{0, 90}, {1, 60}, {2, 45}, {-1, 45}, {3, 45}, {42, 45}};
    for (const Case& c : cases) {
        static int s_level;
        s_level = c.difficulty;
        g_VehiclesHooks.profileDifficulty = [] { return s_level; };
        EXPECT_EQ(CPlayer::PlaceTimes(m_route)[0], c.first) << c.difficulty;
        EXPECT_EQ(DifficultyLevel(c.difficulty), c.difficulty >= 0 && c.difficulty <= 2 ? c.difficulty : 2);
    }
}

TEST_F(RunEndTest, ThePlaceComesFromTheRaceOnOpponentRoutesAndFromTheTimesOnFieldTasks) {
    constexpr int kRacePlace = 4;
    struct Case {
        bool opponents, fieldTask;
        float time;
        int place;
    } cases[] = {
        {true, false, 10, 4},   // the race decides, however fast
        {false, false, 70, 2},  // a time route
        {false, false, 100, 0},
        {false, true, 50, 1},   // a field task within the times
        {false, true, 150, 0},  // beyond them: what the route gave, none here
        {true, true, 150, 4},   // a field task with opponents keeps the race's place beyond the times
        {true, true, 79, 2},
    };
    for (const Case& c : cases) {
        m_route.m_bWithOpponents = c.opponents;
        m_route.m_bPloughing = c.fieldTask;
        g_Player.m_fRunTime = c.time;
        EXPECT_EQ(g_Player.ChoosePlace(kRacePlace), c.place) << c.opponents << c.fieldTask << " " << c.time;
    }
}

TEST_F(RunEndTest, ASecondPlaceShowsItsLinesBooksItsPrizeAndOpensTheResultPage) {
    g_Player.m_fRunTime = 65.0f;
    g_Player.ShowResult();
    EXPECT_TRUE(g_Player.RunFinished());
    EXPECT_STREQ(g_Player.m_szResultLines[0], "Second: 01:05.00");
    EXPECT_STREQ(g_Player.m_szResultLines[1], "Fine.");
    EXPECT_STREQ(g_Player.m_szResultLines[2], "Prize: 500");
    EXPECT_EQ(g_RaceStanding.ResultPlace(), 2);
    EXPECT_EQ(g_booked.calls, 1);
    EXPECT_EQ(g_booked.route, 6);
    EXPECT_EQ(g_booked.place, 2);
    EXPECT_EQ(g_booked.prize, 500);
    EXPECT_FLOAT_EQ(g_booked.time, 65.0f);
    EXPECT_EQ(g_booked.pages, 1);
}

// A prize the money could take only part of, at its limit: the result page shows the prize and
// what was paid, and so does the log's result line.
TEST_F(RunEndTest, APrizeCutAtTheMoneysLimitShowsWhatWasPaid) {
    g_booked.paid = 100;
    g_Player.m_fRunTime = 50.0f;
    g_Player.ShowResult();
    EXPECT_EQ(g_booked.prize, 1000);
    EXPECT_STREQ(g_Player.m_szResultLines[2], "Prize: 1000. Money full: paid 100.");
    EXPECT_EQ(g_booked.pages, 1);
    const std::vector<std::string> lines = ConsoleLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Result: place 1, time 00:50.00, prize 1000, of it paid 100"), 1);
}

TEST_F(RunEndTest, NoPlaceShowsTheDefeatLinesAndWinsNoPrize) {
    m_route.m_bWithOpponents = 1;
    g_Player.FinishWithRacePlace(5);
    g_Player.ShowResult();
    EXPECT_STREQ(g_Player.m_szResultLines[0], "Lost.");
    EXPECT_STREQ(g_Player.m_szResultLines[2], "Again.");
    EXPECT_EQ(g_RaceStanding.ResultPlace(), -1);
    EXPECT_EQ(g_booked.place, 5);
    EXPECT_EQ(g_booked.prize, 0);
}

TEST_F(RunEndTest, ADefeatComesOnlyOnceAndNeverAfterTheFinishFadeStarted) {
    g_Player.StartFadeOut();
    g_Player.ShowDefeat();
    EXPECT_FALSE(g_Player.RunFinished());
    EXPECT_EQ(g_booked.defeats, 0);
    EXPECT_EQ(g_booked.pages, 0);

    // A new run.
    test::ResetGlobal(g_Player);
    test::ResetGlobal(g_RaceStanding);
    g_RaceStanding.Start();
    g_Player.ShowDefeat();
    EXPECT_TRUE(g_Player.RunFinished());
    EXPECT_FALSE(g_RaceStanding.Racing());
    EXPECT_STREQ(g_Player.m_szResultLines[1], "Next time.");
    EXPECT_EQ(g_RaceStanding.ResultPlace(), -1);
    EXPECT_EQ(g_booked.defeats, 1);
    EXPECT_EQ(g_booked.pages, 1);
}

TEST_F(RunEndTest, AnEndedRunIsNeverTurnedIntoADefeatLater) {
    g_Player.m_fRunTime = 65.0f;
    g_Player.ShowResult();
    g_Player.ShowDefeat();
    EXPECT_EQ(g_RaceStanding.ResultPlace(), 2);
    EXPECT_STREQ(g_Player.m_szResultLines[2], "Prize: 500");
    EXPECT_EQ(g_booked.defeats, 0);
    EXPECT_EQ(g_booked.pages, 1);

    test::ResetGlobal(g_Player);
    test::ResetGlobal(g_RaceStanding);
    g_Player.ShowDefeat();
    g_Player.ShowDefeat();
    EXPECT_EQ(g_booked.defeats, 1);
    EXPECT_EQ(g_booked.pages, 2);
}

// Whoever asks for the run's end, and in whatever order, the run ends once: a race finished in
// second place shows, books and pays its result once however often the result is asked for (the
// closing orbit's end, then a scene started from the console and stopped); a lost run books its
// defeat and no result, whatever finish or result is asked for after it; a finish asked for after
// the finish keeps the first place.
TEST_F(RunEndTest, TheRunsEndIsBookedOnceWhoeverAsksForIt) {
    enum class Ask { FinishSecond, FinishFirst, Result, Defeat };
    struct Case {
        const char* what;
        std::vector<Ask> asks;
        int results, defeats, pages;
        int booked;
        const char* title;
    };
    const Case cases[] = {
        {"the result asked for twice", {Ask::FinishSecond, Ask::Result, Ask::Result}, 1, 0, 1, 2, "Second: 01:05.00"},
        {"a scene stopped after the defeat", {Ask::Defeat, Ask::Result}, 0, 1, 1, -9, "Lost."},
        {"a finish and the result after the defeat", {Ask::Defeat, Ask::FinishFirst, Ask::Result}, 0, 1, 1, -9, "Lost."},
        {"a second finish before the result", {Ask::FinishSecond, Ask::FinishFirst, Ask::Result}, 1, 0, 1, 2,
         "Second: 01:05.00"},
        {"a defeat and a result after the result", {Ask::FinishSecond, Ask::Result, Ask::Defeat, Ask::Result}, 1, 0, 1, 2,
         "Second: 01:05.00"},
    };
    m_route.m_bWithOpponents = 1;
    for (const Case& c : cases) {
        test::ResetGlobal(g_Player);
        test::ResetGlobal(g_RaceStanding);
        g_booked = Booking{};
        g_Player.m_pVehicle = &m_vehicle;
        g_Player.m_fRunTime = 65.0f;
        g_RaceStanding.Start();
        for (Ask ask : c.asks) {
            switch (ask) {
            case Ask::FinishSecond: g_Player.FinishWithRacePlace(2); break;
            case Ask::FinishFirst: g_Player.FinishWithRacePlace(1); break;
            case Ask::Result: g_Player.ShowResult(); break;
            case Ask::Defeat: g_Player.ShowDefeat(); break;
            }
        }
        EXPECT_EQ(g_booked.calls, c.results) << c.what;
        EXPECT_EQ(g_booked.defeats, c.defeats) << c.what;
        EXPECT_EQ(g_booked.pages, c.pages) << c.what;
        EXPECT_EQ(g_booked.place, c.booked) << c.what;
        EXPECT_EQ(g_RaceStanding.ResultPlace(), c.results ? c.booked : -1) << c.what;
        EXPECT_STREQ(g_Player.m_szResultLines[0], c.title) << c.what;
    }
}

TEST_F(RunEndTest, TheFinishStartsOnceAndASecondTriggerDoesNotRestartTheFade) {
    g_RaceStanding.Start();
    g_Player.StartFadeOut();
    EXPECT_TRUE(g_Player.Fading());
    EXPECT_FALSE(g_RaceStanding.Racing());
    g_Player.m_fFade = 3.0f;
    g_Player.StartFadeOut();
    EXPECT_FLOAT_EQ(g_Player.m_fFade, 3.0f);
}

TEST_F(RunEndTest, TheFinishMarkerEndsTheRunWithin32) {
    EObjectSlot marker;
    marker.m_vPosition = DV{0, 0, 100};
    g_Player.m_pEndMarker = &marker;
    g_Player.m_vPosition = DV{0, 0, 67.5f};
    g_Player.CheckFinishMarker();
    EXPECT_FALSE(g_Player.Fading());
    g_Player.m_vPosition = DV{0, 0, 68.5f};
    g_Player.CheckFinishMarker();
    EXPECT_TRUE(g_Player.Fading());
}

// Within the finish marker's reach a race finishes only once its progress along the road, laps
// round a circuit included, has come within that reach of the road's end; a slalom's course
// finishes through its last gate, and a marker its route names ends nothing. Backed over a
// circuit's start line, the lap is taken away in the same frame, before the finish looks at it.
TEST_F(RunEndTest, TheFinishMarkerEndsARaceOnlyAtTheEndOfItsRoadAndNeverASlalom) {
    // A straight road of 600 along z, and a circuit of 600 round a square of 150.
    g_BezierMgr.Release();
    g_BezierMgr.ReadPaths(
        "bezier_node droga\nnr 1\npos 0 0 0\nksztalt1 0 0 200\nksztalt2 0 0 400\nnext_in_path_nr 2\n"
        "bezier_node droga_koniec\nnr 2\npos 0 0 600\nksztalt1 0 0 600\nksztalt2 0 0 600\nnext_in_path_nr -1\n"
        "bezier_node tor\nnr 3\npos 0 0 0\nksztalt1 50 0 0\nksztalt2 100 0 0\nnext_in_path_nr 4\n"
        "bezier_node tor_2\nnr 4\npos 150 0 0\nksztalt1 150 0 50\nksztalt2 150 0 100\nnext_in_path_nr 5\n"
        "bezier_node tor_3\nnr 5\npos 150 0 150\nksztalt1 100 0 150\nksztalt2 50 0 150\nnext_in_path_nr 6\n"
        "bezier_node tor_4\nnr 6\npos 0 0 150\nksztalt1 0 0 100\nksztalt2 0 0 50\nnext_in_path_nr 3\n");
    struct Case {
        const char* what;
        bool slalom;
        const char* road;
        double from;
        // Driven along the road by this from there, a metre a frame, the finish looked for each frame.
        double driven;
        bool finishes;
    };
    const Case cases[] = {
        {"33 short of the end", false, "droga", 567, 0, false},
        {"31 short of the end", false, "droga", 569, 0, true},
        {"backwards over a circuit's start line", false, "tor", 20, -40, false},
        {"a lap round the circuit", false, "tor", 0, 601, true},
        {"a route without a road", false, "", 0, 0, true},
        {"a slalom at its road's end", true, "droga", 599, 0, false},
    };
    EObjectSlot marker;
    for (const Case& c : cases) {
        test::ResetGlobal(g_Player);
        test::ResetGlobal(g_RaceStanding);
        m_route.m_bWithOpponents = c.slalom ? 0 : 1;
        m_route.m_bSlalom = c.slalom ? 1 : 0;
        g_Player.m_pVehicle = &m_vehicle;
        g_Player.m_pEndMarker = &marker;
        g_Player.m_Progress.Start(c.road, c.from);
        g_Player.m_Progress.At(c.from, &g_Player.m_vPosition, nullptr);
        const double step = c.driven < 0 ? -1 : 1;
        for (double d = 0; !g_Player.Fading() && std::fabs(d) <= std::fabs(c.driven); d += step) {
            g_Player.m_vPrevPosition = g_Player.m_vPosition;
            g_Player.m_Progress.At(c.from + d < 0 ? c.from + d + 600 : c.from + d, &g_Player.m_vPosition, nullptr);
            g_Player.UpdateRouteProgress();
            // The marker stands where the machine is: only the road decides.
            marker.m_vPosition = g_Player.m_vPosition + DV{0, 0, 20};
            g_Player.CheckFinishMarker();
            if (c.driven == 0) break;
        }
        EXPECT_EQ(g_Player.Fading(), c.finishes) << c.what;
    }
    g_BezierMgr.Release();
}

TEST_F(RunEndTest, TheLevelsKoniecStartsTheFinishAndStacjaHoldsForOneFrame) {
    g_GameAI.SetVariable("stacja", nullptr);
    g_Player.CheckLevelVariables();
    EXPECT_TRUE(g_Player.m_bAtStation);
    EXPECT_FALSE(g_Player.Fading());
    g_Player.CheckLevelVariables();
    EXPECT_FALSE(g_Player.m_bAtStation);
    g_GameAI.SetVariable("koniec", nullptr);
    g_Player.CheckLevelVariables();
    EXPECT_TRUE(g_Player.Fading());
}

// The orbit keeps 16 from a point above the machine and turns about it; after 8 s the result.
TEST_F(RunEndTest, TheOutroOrbitsTheMachineForEightSecondsThenShowsTheResult) {
    g_Player.m_vPosition = DV{10, 0, 20};
    g_Player.m_vFront = DV{0, 0, 1};
    g_Player.m_fRunTime = 70;
    g_Player.StartFadeOut();
    DV firstEye;
    for (int frame = 0; frame < 8 * 60 - 2; ++frame) {
        g_Player.UpdateOutro();
        const DV target{10, 1, 20};
        EXPECT_NEAR(pmath::Length(g_Camera.m_vPosition - target), 16.0f, 1e-3f);
        if (frame == 0) firstEye = g_Camera.m_vPosition;
    }
    EXPECT_GT(pmath::Length(g_Camera.m_vPosition - firstEye), 10.0f);
    EXPECT_FALSE(g_Player.RunFinished());
    for (int frame = 0; frame < 4; ++frame) g_Player.UpdateOutro();
    EXPECT_TRUE(g_Player.RunFinished());
    EXPECT_FALSE(g_Player.Fading());
    EXPECT_EQ(g_booked.place, 2);
}

// The podium race hands a podium place to its cutscene; with no scene to play the result shows.
TEST_F(RunEndTest, APodiumPlaceWithoutItsSceneShowsTheResultAfterTheOutro) {
    g_RoutesMgr.m_iCurrentRoute = 32;
    g_Player.m_fRunTime = 50;
    g_Player.StartFadeOut();
    g_Player.m_fFade = 7.99f;
    g_Player.UpdateOutro();
    EXPECT_TRUE(g_Player.RunFinished());
    EXPECT_EQ(g_booked.place, 1);
    EXPECT_EQ(g_booked.prize, 1000);
}

// On the cup's race the podium's scene plays after the closing orbit while the others drive on: the
// result at the scene's end books and pays the place the machine crossed the finish in.
TEST_F(RunEndTest, ThePlaceAtTheFinishIsThePlaceBookedAfterThePodiumScene) {
    m_route.m_bWithOpponents = 1;
    g_RoutesMgr.m_iCurrentRoute = 32;
    g_RaceStanding.Start();
    g_Player.m_Progress.Start("", 0);
    g_Player.m_Progress.SetDownAt(100);
    const double opponents[] = {150, 120, 80};
    for (int i = 0; i < 3; ++i) test::SetOpponent(i, 1, opponents[i]);
    g_RaceStanding.Update();
    ASSERT_EQ(g_RaceStanding.Place(), 3);
    g_Player.m_fRunTime = 60;
    g_Player.StartFadeOut();
    // The orbit is over and the scene plays: the third machine passes the stopped winner.
    g_Player.m_fFade = 8.0f;
    ASSERT_FALSE(g_Player.Fading());
    g_RuchMgr.m_Cars[2].m_dDistance = 130;
    g_RaceStanding.Update();
    g_Player.ShowResult();
    EXPECT_EQ(g_booked.place, 3);
    EXPECT_EQ(g_booked.prize, 250);
    EXPECT_EQ(g_RaceStanding.ResultPlace(), 3);
    for (RuchCar& car : g_RuchMgr.m_Cars) car.m_bActive = 0;
}

TEST_F(RunEndTest, AFieldTaskFailsOnceItsTimeIsUpAndPromptsWhenTheWorkIsDone) {
    m_route.m_bPloughing = 1;
    // The competition's rules run by default: no configuration line turns them on.
    ASSERT_EQ(g_Settings.m_bUpdateZawody, 1);
    g_PlantMgr.m_fProgress[EPlantMgr::kPloughing] = 50;
    g_Player.m_fRunTime = 30;
    g_Player.CheckTaskCompletion();
    EXPECT_FALSE(g_Player.m_bFinishPrompt);
    EXPECT_FALSE(g_Player.RunFinished());
    g_PlantMgr.m_fProgress[EPlantMgr::kPloughing] = 98.5f;
    g_Player.CheckTaskCompletion();
    EXPECT_TRUE(g_Player.m_bFinishPrompt);
    g_PlantMgr.m_fProgress[EPlantMgr::kPloughing] = 0;
    // Beyond the third place's time the run fails at once, done or not.
    g_Player.m_fRunTime = 100.5f;
    g_Player.CheckTaskCompletion();
    EXPECT_TRUE(g_Player.RunFinished());
    EXPECT_EQ(g_booked.defeats, 1);
}

// Return ends a field task once its work is done; the slalom has no work to be done there: it ends
// through its last gate, and at this check only in defeat once its time is up.
TEST_F(RunEndTest, ReturnEndsADoneFieldTaskButTheSlalomOnlyLosesOnTime) {
    constexpr uint32_t kFinishCommand = 37, kCode = 57;
    g_CommandMgr.m_Bindings[kFinishCommand][0] = kCode;
    g_CommandMgr.m_State[kCode] = 1;
    struct Case {
        uint8_t RouteRecord::*task;
        float time;
        bool prompt, finishing, lost;
    } cases[] = {
        {&RouteRecord::m_bPloughing, 30, true, true, false},
        {&RouteRecord::m_bSlalom, 0, false, false, false},
        {&RouteRecord::m_bSlalom, 99.5f, false, false, false},
        {&RouteRecord::m_bSlalom, 100.5f, false, false, true},
    };
    g_PlantMgr.m_fProgress[EPlantMgr::kPloughing] = 98.5f;
    for (const Case& c : cases) {
        test::ResetGlobal(g_Player);
        test::ResetGlobal(g_RaceStanding);
        g_booked = Booking{};
        m_route.m_bPloughing = m_route.m_bSlalom = 0;
        m_route.*c.task = 1;
        g_Player.m_fRunTime = c.time;
        g_Player.CheckTaskCompletion();
        const std::string what = std::string(c.task == &RouteRecord::m_bSlalom ? "slalom " : "ploughing ") +
                                 std::to_string(c.time);
        EXPECT_EQ(g_Player.m_bFinishPrompt != 0, c.prompt) << what;
        EXPECT_EQ(g_Player.Fading(), c.finishing) << what;
        EXPECT_EQ(g_booked.defeats, c.lost ? 1 : 0) << what;
    }
}

}  // namespace
