// The HUD panel over a recording canvas: the order of a frame's steps, what the intro, the
// cutscenes and a finished run leave of it, the start lights, the figures of the top panels, the
// world icons, the instruction lines and the fade.
#include "game/HudFixture.h"

#include <cmath>
#include <string>
#include <vector>

#include "core/CCommandMgr.h"
#include "game/PAutoMap.h"
#include "vehicles/EPlantMgr.h"
#include "vehicles/PlayerFixture.h"
#include "vehicles/RaceStanding.h"
#include "vehicles/RuchMgr.h"
#include "vehicles/Truck.h"
#include "vehicles/VehiclesHooks.h"
#include "world/EObjectSlot.h"

namespace {

using test::HudDraw;

// Each test gets the base HUD fixture plus text keys that the panel looks up. Draw() empties the
// recorder first, so Labels(), Of() and Figures() see only the one frame drawn.
class HudPanelTest : public test::HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        // The file must be written before g_TextMgr.Load() reads it; the help lines LL9T0 and
        // LL9T2 and the zone, whistle and task texts below all come from these keys.
        WriteFile("scripts\\text_keys.txt",
                  ">I13 Task done\n>Zone Back to the field\n>Whistle Foul\n>LL9T0 Take the inside line\n"
                  ">LL9T2 Watch the others\n");
        g_TextMgr.Load();
    }
    void TearDown() override {
        // The first test creates an overview map target with CreateTarget, so it is released here,
        // before the base fixture tears down.
        g_AutoMap.ReleaseTarget();
        HudTest::TearDown();
    }
    void Draw() {
        m_recorder.draws.clear();
        g_HudPanel.Draw();
    }
};

// Every state that adds a step to the frame is set at once, so one frame shows each step and the
// order they are drawn in. The fade's white quad sits in its own begin/end batch ahead of the
// panel's batch. The prompts and texts come after the panel's end.
TEST_F(HudPanelTest, AFrameDrawsItsStepsInTheirOrder) {
    // A race route, so the frame shows the race panel rather than the task panel.
    Route().m_bWithOpponents = 1;
    g_HudPanel.m_fFade = 0.5f;
    g_HudPanel.m_fWhistleTimer = 5;
    g_HudPanel.m_bHelpShown = 1;
    g_HudPanel.AddInstruction("[R]", "Start cutting");
    // Update() must run before the frame so that the queued world icon is drawn as "icon".
    g_HudPanel.AddWorldIcon("points.tga", {0, 0, 10});
    g_HudPanel.Update();
    g_Player.m_iCountdown = 2;
    g_Player.m_fCountdownTimer = 0.5f;
    g_Player.m_fRespawnCooldown = 3;
    // Off the route to the left: the frame shows the "turn left" arrow.
    g_Player.m_bOffRoute = 1;
    g_Player.m_bOffRouteLeft = 1;
    g_Player.m_fOffRouteTimer = 1;
    g_Player.m_bFinishPrompt = 1;
    g_Player.m_bOutsideZone = 1;
    // A second machine that the player may drive gives the "Press ENTER to change tractor to"
    // prompt with its name.
    Truck truck;
    truck.m_bPlayerCanDrive = 1;
    std::snprintf(truck.m_szName, sizeof truck.m_szName, "Big tractor");
    EObjectSlot other;
    other.m_hTruck = &truck;
    g_Player.m_pSwitchableVehicle = &other;
    // Both the overview flag and a created map target are set, and the frame shows the map window
    // and the map frame.
    g_MainGame.m_bOverviewMap = 1;
    g_AutoMap.CreateTarget();
    Draw();
    const std::vector<std::string> labels = m_recorder.Labels();
    EXPECT_TRUE(InOrder(labels, {"begin", "white", "end", "begin", "light 2", "whistle", "text:Foul", "dial",
                                 "speed needle", "temperature needle", "glass", "gear N", "icon", "forbidden",
                                 "map window", "map frame", "instruction frame", "turn left", "text:00:02.00",
                                 "race panel", "end", "text:Press ENTER to change tractor to Big tractor",
                                 "text:Task done", "text:Take the inside line", "text:Watch the others", "text:[R]",
                                 "text:Start cutting", "text:Back to the field"}))
        << ::testing::PrintToString(labels);
    // The help list shows the lines its group has, each in its row.
    const std::vector<HudDraw> help = m_recorder.Of("text:Watch the others");
    ASSERT_EQ(help.size(), 1u);
    // Help rows start at y 80 and are 26 apart. LL9T2 is the third line, so 80 + 26 * 2 = 132.
    EXPECT_FLOAT_EQ(help[0].y, 80 + 26 * 2);
    // The zone warning is drawn in red, 0xFFFF4040.
    EXPECT_EQ(m_recorder.Of("text:Back to the field")[0].colour, 0xFFFF4040u);
}

// After a placement the put-back key waits ten seconds: over the forbidden icon the HUD names the
// key, what it does and the seconds left, on a route where the key works (a race); on a field task,
// where it never does, the icon stands alone, and with the wait over neither shows.
TEST_F(HudPanelTest, TheForbiddenIconSaysWhichKeyWaitsAndForHowLong) {
    // This replaces the fixture's keys with the put-back key's caption texts and the key-name
    // entry used for the bound key.
    WriteFile("scripts\\text_keys.txt", ">K19 Back onto the road\n>HRespawnWait again in\n>CMDT T\n");
    g_TextMgr.Load();
    g_CommandMgr.BuildKeyNames();
    // Binding 35, slot 0 gets scancode 0x14, so the caption names the key "T".
    g_CommandMgr.m_Bindings[35][0] = 0x14;  // T
    // 6.5 seconds left reads as "7 s" in the caption.
    const std::string caption = "text:T (Back onto the road): again in 7 s";
    Route().m_bWithOpponents = 1;
    g_Player.m_fRespawnCooldown = 6.5f;
    Draw();
    ASSERT_EQ(m_recorder.Of(caption).size(), 1u) << ::testing::PrintToString(m_recorder.Labels());
    const HudDraw icon = m_recorder.Of("forbidden").at(0);
    const HudDraw text = m_recorder.Of(caption)[0];
    // The caption starts at the icon's left edge and sits above the icon.
    EXPECT_FLOAT_EQ(text.x, icon.left);
    EXPECT_LT(text.y, icon.top);
    // The ploughing flag is set while the opponents flag stays set, and the caption is gone even
    // though the icon still shows.
    Route().m_bPloughing = 1;
    Draw();
    EXPECT_EQ(m_recorder.Of("forbidden").size(), 1u);
    EXPECT_TRUE(m_recorder.Of(caption).empty());
    Route().m_bWithOpponents = 1;
    // With the cooldown below zero, neither the icon nor the caption is drawn.
    g_Player.m_fRespawnCooldown = -0.1f;
    Draw();
    EXPECT_TRUE(m_recorder.Of("forbidden").empty());
    EXPECT_TRUE(m_recorder.Of(caption).empty());
}

// In game mode, with a countdown running and the player outside the zone, only the zone warning
// survives. The warning is drawn after the panel's batch ends. The black quad is drawn up to frame
// 222 and is gone from frame 223.
TEST_F(HudPanelTest, TheIntroAndTheCutscenesShowNothingButTheZoneWarning) {
    g_Player.m_bOutsideZone = 1;
    g_Player.m_iCountdown = 3;
    g_Settings.m_bGameMode = 1;
    for (auto [frame, black] : {std::pair{222u, true}, std::pair{223u, false}}) {
        g_MainGame.m_uFrameCounter = frame;
        Draw();
        std::vector<std::string> expected = {"begin", "white", "end", "text:Back to the field"};
        // Frame 223 has no "white" quad, so the expected list drops its second entry.
        if (!black) expected.erase(expected.begin() + 1);
        EXPECT_EQ(m_recorder.Labels(), expected) << frame;
    }
    g_MainGame.m_uFrameCounter = 1;
    Draw();
    // The intro's black covers the whole 1024 x 768 screen at full alpha.
    const HudDraw black = m_recorder.Of("white")[0];
    EXPECT_EQ(black.colour, 0xFF000000u);
    EXPECT_FLOAT_EQ(black.right, 1024);
    EXPECT_FLOAT_EQ(black.bottom, 768);
    g_Settings.m_bGameMode = 0;
    // A non-null scene pointer is enough here for the panel to treat a cutscene as running. The
    // frame then keeps only an empty batch and the warning.
    g_CutsceneMgr.m_pActiveScene = reinterpret_cast<strScene*>(&g_CutsceneMgr);
    Draw();
    EXPECT_EQ(m_recorder.Labels(), (std::vector<std::string>{"begin", "end", "text:Back to the field"}));
    g_CutsceneMgr.m_pActiveScene = nullptr;
}

TEST_F(HudPanelTest, ARunStartsBlackAndClearsOnceTheLevelStartHasPassed) {
    g_MainGame.m_bRunning = 1;
    g_MainGame.m_bKeyInputEnabled = 0;
    g_HudPanel.m_fFrameTime = 0.1f;
    for (auto [frame, fade] : {std::pair{100u, 1.15f}, std::pair{223u, 1.15f}, std::pair{224u, 1.10f}}) {
        g_MainGame.m_uFrameCounter = frame;
        m_recorder.draws.clear();
        g_MainGame.Render();
        // Before the keys reach the game, the start prompt and then the fade over it.
        EXPECT_EQ(m_recorder.Labels(), (std::vector<std::string>{"begin", "white", "end"})) << frame;
        EXPECT_EQ(m_recorder.draws[1].colour, 0xFF000000u) << frame;
        EXPECT_NEAR(g_HudPanel.m_fFade, fade, 1e-5) << frame;
    }
    g_MainGame.m_bKeyInputEnabled = 1;
    m_recorder.draws.clear();
    g_MainGame.Render();
    // Once keys reach the game, the panel's own batch (shown by the dial) follows the fade's
    // batch.
    EXPECT_TRUE(InOrder(m_recorder.Labels(), {"begin", "white", "end", "begin", "dial", "end"}));
}

// Two cases are checked: a defeat result, and the free camera (m_bMucha) after LoadResources. In
// neither is anything drawn. The whistle timer and the fade also stay where they were, so Draw
// returns before it advances them.
TEST_F(HudPanelTest, NothingIsDrawnAndNoTimerMovesOverAResultOrFromTheFreeCamera) {
    g_HudPanel.m_fWhistleTimer = 5;
    g_HudPanel.m_fFade = 1;
    for (int c = 0; c < 2; ++c) {
        if (c == 0) g_Player.ShowDefeat();
        else g_Player.LoadResources();
        g_Settings.m_bMucha = c == 1;
        Draw();
        EXPECT_TRUE(m_recorder.draws.empty()) << c;
        EXPECT_FLOAT_EQ(g_HudPanel.m_fWhistleTimer, 5) << c;
        EXPECT_FLOAT_EQ(g_HudPanel.m_fFade, 1) << c;
    }
}

// The light is a square centred at (512, 280) with half-size 128 * timer + 64 and alpha (1 -
// timer) * 255. Example: state 2 at 0.5 gives half-size 128, so 384..640 across, and alpha 127.
// States 0 and 4 both show the flag, and -1 shows nothing.
TEST_F(HudPanelTest, TheStartLightGrowsAndFadesWithTheCountdownTimer) {
    struct Case {
        int state;
        float timer;
        const char* quad;
    };
    for (Case c : {Case{3, 0, "light 3"}, Case{2, 0.5f, "light 2"}, Case{1, 1, "light 1"}, Case{0, 0.25f, "flag"},
                   Case{4, 0.5f, "flag"}}) {
        g_Player.m_iCountdown = c.state;
        g_Player.m_fCountdownTimer = c.timer;
        Draw();
        const std::vector<HudDraw> lights = m_recorder.Of(c.quad);
        ASSERT_EQ(lights.size(), 1u) << c.state;
        const float half = 128 * c.timer + 64;
        EXPECT_FLOAT_EQ(lights[0].left, 512 - half) << c.state;
        EXPECT_FLOAT_EQ(lights[0].top, 280 - half) << c.state;
        EXPECT_FLOAT_EQ(lights[0].right, 512 + half) << c.state;
        EXPECT_FLOAT_EQ(lights[0].bottom, 280 + half) << c.state;
        EXPECT_EQ(lights[0].colour >> 24, static_cast<uint32_t>((1 - c.timer) * 255)) << c.state;
    }
    g_Player.m_iCountdown = -1;
    Draw();
    for (const char* light : {"light 1", "light 2", "light 3", "flag"}) EXPECT_TRUE(m_recorder.Of(light).empty());
}

TEST_F(HudPanelTest, TheRacePanelShowsTheRunTimeAndTheRacePosition) {
    Route().m_bWithOpponents = 1;
    g_Player.m_fRunTime = 83.456f;
    // Second of five: one of the four opponents ahead.
    g_RaceStanding.Start();
    for (int i = 0; i < 4; ++i) test::SetOpponent(i, 1, i == 0 ? 100 : -100);
    g_RaceStanding.Update();
    Draw();
    ASSERT_EQ(m_recorder.Of("race panel").size(), 1u);
    EXPECT_TRUE(m_recorder.Of("task panel").empty());
    // The figures read as one string: the time 01:23.45 to hundredths, the place 2, then "/5" for
    // the five in the race.
    EXPECT_EQ(m_recorder.Figures(), "01:23.452/5");
    // The panel spans x 710..1030, and its digit row is at 20 + 160 * 0.21875 = 55.
    const float left = 1030 - 320, right = 1030, row = 20 + 160 * 0.21875f;
    const HudDraw first = m_recorder.Of("0")[0];
    // The first digit starts at 710 + 320 * 0.1640625 = 762.5. Its top is 56.5, one and a half
    // units below the row, and it is 18 tall.
    EXPECT_FLOAT_EQ(first.left, left + (right - left) * 0.1640625f);
    EXPECT_FLOAT_EQ(first.top, row + 1.5f);
    EXPECT_FLOAT_EQ(first.bottom - first.top, 18);
    const HudDraw slash = m_recorder.Of("/")[0];
    // The slash sits one digit's advance past its mark. That advance is 0.68 of a height that is
    // three quarters of 18.
    EXPECT_FLOAT_EQ(slash.left, left + (right - left) * 0.53515625f + 18 * 0.75f * 0.68f);
}

// While the start is counted down the race panel shows the place the race will count from the
// machines on the grid (three opponents ahead: fourth of four), on a first run that has no place
// yet and after a run that finished second of five; the machines released, the same.
TEST_F(HudPanelTest, TheCountdownShowsThePlaceTheRaceWillCountFromTheGrid) {
    Route().m_bWithOpponents = 1;
    const struct {
        const char* what;
        bool runBefore;
    } cases[] = {{"a first run", false}, {"after a run second of five", true}};
    for (const auto& c : cases) {
        test::ResetGlobal(g_RaceStanding);
        test::ResetGlobal(g_RuchMgr);
        if (c.runBefore) {
            g_RaceStanding.Start();
            for (int i = 0; i < 4; ++i) test::SetOpponent(i, 1, i == 0 ? 100 : -100);
            g_RaceStanding.Update();
            ASSERT_EQ(g_RaceStanding.Place(), 2) << c.what;
            // The earlier run's place is checked as 2, then cleared. The countdown's "4" must come
            // from the grid, not from that run.
            test::ResetGlobal(g_RuchMgr);
            g_RaceStanding.Reset();
        }
        // The three opponents are 10, 20 and 30 ahead, so the player is fourth of four.
        for (int i = 0; i < 3; ++i) test::SetOpponent(i, 1, 10.0 * (i + 1));
        g_RaceStanding.BeginCountdown();
        g_Player.m_iCountdown = 3;
        g_RaceStanding.Update();
        Draw();
        // The time reads 00:00.00, followed by place 4 and "/4".
        EXPECT_EQ(m_recorder.Figures(), "00:00.004/4") << c.what << ", counting down";
        g_Player.m_iCountdown = -1;
        g_RaceStanding.Start();
        g_RaceStanding.Update();
        Draw();
        EXPECT_EQ(m_recorder.Figures(), "00:00.004/4") << c.what << ", released";
    }
}

// Place limits 60, 80 and 100 at indices 3..5 are used with difficulty 1. The figures are the
// time, the place the time still reaches and that place's limit. A time past the last limit keeps
// place 3 and the 01:40.00 limit.
TEST_F(HudPanelTest, TheTaskPanelShowsThePlaceTheRunTimeStillReachesAndItsLimit) {
    RouteRecord& route = Route();
    route.m_bPloughing = 1;
    route.m_fPlaceTimes[3] = 60;
    route.m_fPlaceTimes[4] = 80;
    route.m_fPlaceTimes[5] = 100;
    // The normal level's limits.
    g_VehiclesHooks.profileDifficulty = [] { return 1; };
    struct Case {
        float time;
        const char* figures;
    };
    // A time equal to a limit has not beaten it.
    for (Case c : {Case{59.99f, "00:59.99101:00.00"}, Case{60, "01:00.00201:20.00"}, Case{99.5f, "01:39.50301:40.00"},
                   Case{130, "02:10.00301:40.00"}}) {
        g_Player.m_fRunTime = c.time;
        Draw();
        EXPECT_EQ(m_recorder.Figures(), c.figures) << c.time;
    }
    g_VehiclesHooks = VehiclesHooks{};
    // One task panel is drawn, and no race panel, because this is a ploughing route without
    // opponents.
    ASSERT_EQ(m_recorder.Of("task panel").size(), 1u);
}

TEST_F(HudPanelTest, TheGreenBarShowsTheProgressOfTheRoutesTask) {
    // Each field-work percentage its own value, so the bar tells which one it shows.
    float* field = g_PlantMgr.m_fProgress;
    // Field value i is 10 * (i + 1): 10, 20, 30 and so on.
    for (uint32_t i = 0; i < EPlantMgr::kProgressCount; ++i) field[i] = 10.0f * static_cast<float>(i + 1);
    // Gate 3 of 12 gives the slalom's 25 percent.
    g_Player.m_iNextGate = 3;
    g_Player.m_iHighestGate = 12;
    using Flag = uint8_t RouteRecord::*;
    struct Case {
        std::vector<Flag> flags;
        float percent;
    };
    const Case cases[] = {
        {{}, 0},
        {{&RouteRecord::m_bMowing}, 10},
        {{&RouteRecord::m_bGrain}, 10},
        {{&RouteRecord::m_bGrassMowing}, 10},
        {{&RouteRecord::m_bBaling}, 20},
        {{&RouteRecord::m_bPloughing}, 30},
        {{&RouteRecord::m_bPlanting}, 40},
        {{&RouteRecord::m_bSowing}, 50},
        {{&RouteRecord::m_bBaleCollecting}, 60},
        {{&RouteRecord::m_bSlalom}, 25},
        // Several kinds on one route: the later one in the order wins.
        {{&RouteRecord::m_bSowing, &RouteRecord::m_bPloughing}, 50},
        {{&RouteRecord::m_bBaleCollecting, &RouteRecord::m_bBaling}, 60},
        {{&RouteRecord::m_bSlalom, &RouteRecord::m_bMowing}, 25},
    };
    // The bar starts at 710 + 55 = 765, and 100 percent ends it at 710 + 280.625 = 990.625.
    // Example: 25 percent ends at 765 + 225.625 * 0.25.
    const float left = 710 + 320 * 0.171875f, full = 710 + 320 * 0.8769531f;
    for (const Case& c : cases) {
        RouteRecord& route = Route();
        for (Flag flag : c.flags) route.*flag = 1;
        Draw();
        const std::vector<HudDraw> bars = m_recorder.Of("progress");
        ASSERT_EQ(bars.size(), 1u) << c.percent;
        EXPECT_FLOAT_EQ(bars[0].left, left);
        EXPECT_NEAR(bars[0].right, left + (full - left) * c.percent * 0.01f, 1e-3f) << c.percent;
    }
    // A slalom without numbered gates keeps the field work's value instead of dividing by zero.
    g_Player.m_iHighestGate = 0;
    RouteRecord& route = Route();
    // Planting is set alongside the slalom, so the bar falls back to planting's 40 percent.
    route.m_bSlalom = route.m_bPlanting = 1;
    Draw();
    EXPECT_NEAR(m_recorder.Of("progress")[0].right, left + (full - left) * 0.4f, 1e-3f);
    // Past the end the bar stops at the panel's full width.
    route.m_bPlanting = 0;
    route.m_bBaling = 1;
    // 130 percent is clamped to the full width.
    field[EPlantMgr::kBaling] = 130;
    Draw();
    EXPECT_FLOAT_EQ(m_recorder.Of("progress")[0].right, full);
    // The shared progress values are zeroed so later tests start from zero.
    for (float& f : g_PlantMgr.m_fProgress) f = 0;
}

// Only digits, ':' and '.' are drawn. '-', 'a' and the space are skipped and leave no gap. Each
// drawn character advances 0.68 of the size (13.6 for size 20) and sits 1.5 below y.
TEST_F(HudPanelTest, DigitStringsSkipOtherCharactersWithoutAGap) {
    g_HudPanel.DrawDigits("1-2a:3 .", 100, 50, 20, 0xFF00FF00, 1.0f);
    ASSERT_EQ(m_recorder.Figures(), "12:3.");
    for (size_t i = 0; i < m_recorder.draws.size(); ++i) {
        EXPECT_FLOAT_EQ(m_recorder.draws[i].left, 100 + 20 * 0.68f * i) << i;
        EXPECT_FLOAT_EQ(m_recorder.draws[i].top, 51.5f);
        EXPECT_EQ(m_recorder.draws[i].colour, 0xFF00FF00u);
    }
    m_recorder.draws.clear();
    // A null string and an empty string both draw nothing.
    g_HudPanel.DrawDigits(nullptr, 0, 0, 20, 0, 1);
    g_HudPanel.DrawDigits("", 0, 0, 20, 0, 1);
    EXPECT_TRUE(m_recorder.draws.empty());
}

TEST_F(HudPanelTest, AWorldIconBehindTheCameraIsNotShownOneInFrontGrowsAndFades) {
    // An icon behind the camera (z -10), or level with it (z 0), is never added.
    g_HudPanel.AddWorldIcon("points.tga", {0, 0, -10});
    g_HudPanel.AddWorldIcon("points.tga", {3, 0, 0});
    for (const CHudIcon& icon : g_HudPanel.m_Icons) EXPECT_EQ(icon.m_bInUse, 0);
    // At z 10 on the view axis the icon lands at the screen centre, (512, 384).
    g_HudPanel.AddWorldIcon("points.tga", {0, 0, 10});
    const CHudIcon& icon = g_HudPanel.m_Icons[0];
    ASSERT_EQ(icon.m_bInUse, 1);
    EXPECT_NEAR(icon.m_fX, 512, 0.01);
    EXPECT_NEAR(icon.m_fY, 384, 0.01);
    g_Engine.m_fFrameTime = 1.0f / 3;
    // One update of a third of a second takes the icon half way. Its half-width becomes 0.5 * 96 +
    // 24 = 72, so its left edge is 440, and its alpha is 127.
    g_HudPanel.Update();
    EXPECT_NEAR(icon.m_Quad.m_fLeft, 512 - (0.5f * 96 + 24), 0.01);
    EXPECT_EQ(icon.m_Quad.m_uColour >> 24, 127u);
    // The second third of a second ends the icon: its slot is freed and its quad released.
    g_HudPanel.Update();
    EXPECT_EQ(icon.m_bInUse, 0);
    EXPECT_FALSE(icon.m_Quad.m_bCreated);
}

TEST_F(HudPanelTest, A65thWorldIconIsNotShown) {
    // The 65th icon finds no free slot. The last slot still holds the 64th icon, at z 73, which is
    // still at the centre.
    for (int i = 0; i < CHudPanel::kIcons + 1; ++i) g_HudPanel.AddWorldIcon("points.tga", {0, 0, 10.0f + i});
    for (const CHudIcon& icon : g_HudPanel.m_Icons) EXPECT_EQ(icon.m_bInUse, 1);
    EXPECT_NEAR(g_HudPanel.m_Icons[CHudPanel::kIcons - 1].m_fY, 384, 0.01);
}

// Key texts share one column, and lines normally start at x 420. "[Up arrow]:" is 11 characters at
// the recorder's 8 per character, so its line moves right past the key.
TEST_F(HudPanelTest, ALineStartsAfterAKeyTooWideForItsColumn) {
    g_HudPanel.AddInstruction("[E]:", "Shift into first gear");
    g_HudPanel.AddInstruction("[Up arrow]:", "Hold to drive");
    Draw();
    const HudDraw key = m_recorder.Of("text:[Up arrow]:").at(0);
    const HudDraw line = m_recorder.Of("text:Hold to drive").at(0);
    EXPECT_GE(line.x, key.x + 11 * 8);  // the recorder's width of the key
    EXPECT_FLOAT_EQ(m_recorder.Of("text:Shift into first gear").at(0).x, 420);  // a short key keeps the column
    g_HudPanel.ClearInstructions();
}

// A pair with an empty key or a null line is skipped, so "[A]" takes slot 0. A line is cut to
// kTextSize - 1 characters. Only three pairs are kept, so "[D]" is dropped. Rows are drawn at y
// 680 and 720 for the first and third pairs.
TEST_F(HudPanelTest, InstructionsFillThreePairsAndAreCutToTheirSize) {
    g_HudPanel.AddInstruction("", "no key");
    g_HudPanel.AddInstruction("[X]", nullptr);
    g_HudPanel.AddInstruction("[A]", "first");
    g_HudPanel.AddInstruction("[B]", std::string(400, 'b').c_str());
    g_HudPanel.AddInstruction("[C]", "third");
    g_HudPanel.AddInstruction("[D]", "dropped");
    EXPECT_STREQ(g_HudPanel.m_szInstructionKeys[0], "[A]");
    EXPECT_EQ(std::string(g_HudPanel.m_szInstructionLines[1]), std::string(CHudPanel::kTextSize - 1, 'b'));
    EXPECT_STREQ(g_HudPanel.m_szInstructionLines[2], "third");
    Draw();
    const std::vector<HudDraw> first = m_recorder.Of("text:first");
    ASSERT_EQ(first.size(), 1u);
    EXPECT_FLOAT_EQ(first[0].x, 420);
    EXPECT_FLOAT_EQ(first[0].y, 680);
    EXPECT_FLOAT_EQ(m_recorder.Of("text:third")[0].y, 720);
    EXPECT_TRUE(m_recorder.Of("text:dropped").empty());
    g_HudPanel.ClearInstructions();
    Draw();
    // With no instructions left, no instruction frame is drawn.
    EXPECT_TRUE(m_recorder.Of("instruction frame").empty());
}

// The alpha comes from the level before it falls: 0.5 gives 127, 0.01 gives 2, and 1.2 is clamped
// to 255. A level of 1.2 with a half-second frame falls only to 1.15. A fall larger than the level
// stops at 0.
TEST_F(HudPanelTest, TheFadeFallsByTheFrameTimeAtMostAFrameAtATime) {
    struct Case {
        float level, frameTime;
        bool cutscene;
        float after;
        uint32_t alpha;
    };
    for (Case c : {Case{1.2f, 1.0f / 60, false, 1.2f - 1.0f / 60, 255}, Case{1.2f, 0.5f, false, 1.15f, 255},
                   Case{0.5f, 0.5f, true, 0.3f, 127}, Case{0.01f, 0.02f, false, 0, 2}}) {
        g_CutsceneMgr.m_pActiveScene = c.cutscene ? reinterpret_cast<strScene*>(&g_CutsceneMgr) : nullptr;
        g_HudPanel.m_fFade = c.level;
        g_HudPanel.m_fFrameTime = c.frameTime;
        m_recorder.draws.clear();
        g_HudPanel.DrawFade();
        EXPECT_NEAR(g_HudPanel.m_fFade, c.after, 1e-6) << c.level;
        ASSERT_EQ(m_recorder.Labels(), (std::vector<std::string>{"begin", "white", "end"}));
        EXPECT_EQ(m_recorder.draws[1].colour, c.alpha << 24) << c.level;
    }
    g_CutsceneMgr.m_pActiveScene = nullptr;
}

}  // namespace
