/*
 * These tests drive the debug registry g_Debug and check what it prints to the console or writes
 * into overlay lines. They cover allocation tags counted by name, stopwatch slots, video memory
 * split by category, render statistics with averages and percentage shares, and the performance
 * report. The fixture switches system debug on before each test. Console output is read back
 * through ConsoleLines from the ConsoleLogTest base. Several tests write g_Debug's fields directly
 * and then call a Format or Report method, so each expected line can be traced to the numbers set
 * just above it.
 */
#include "core/EDebug.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/EConsole.h"
#include "core/ESettings.h"
#include "platform/os/Clock.h"
#include "support/ConsoleLogTest.h"

namespace {

using Lines = std::vector<std::string>;

// Copies the first count entries of the overlay's text array into strings, so a whole overlay
// compares in one EXPECT_EQ.
Lines Texts(const OverlayLines& lines) { return Lines(lines.text, lines.text + lines.count); }

class EDebugTest : public test::ConsoleLogTest {
protected:
    void SetUp() override {
        ConsoleLogTest::SetUp();
        // The allocation calls count and print nothing while this is 0, as the third test shows,
        // so every test starts with it on.
        g_Settings.m_iSystemDebug = 1;
    }
};

TEST_F(EDebugTest, TagsCountIgnoringCaseAndABalancedTagStaysInTheDump) {
    for (int i = 0; i < 3; ++i) g_Debug.AddAlloc("MeshVB");
    g_Debug.AddAlloc("Texture");
    g_Debug.RemoveAlloc("meshvb");
    g_Debug.RemoveAlloc("MESHVB");
    g_Debug.RemoveAlloc("texture");
    g_Debug.DumpAllocs();
    // MeshVB is added 3 times and removed twice under other spellings, leaving 1. Texture falls to
    // 0 but is still listed, under the spelling it was first added with.
    EXPECT_EQ(ConsoleLines(), (Lines{"*** Current memory allocations:", "MeshVB: 1", "Texture: 0"}));
}

TEST_F(EDebugTest, RemovingAnUnknownTagSaysSoAndChangesNothing) {
    g_Debug.AddAlloc("LockVB");
    g_Debug.RemoveAlloc("SoundBuffer");
    g_Debug.DumpAllocs();
    // The complaint about the unknown tag is printed at once, before the dump, and LockVB keeps
    // its count of 1.
    EXPECT_EQ(ConsoleLines(), (Lines{"Remove SoundBuffer nie ma odpowiednika!", "*** Current memory allocations:",
                                "LockVB: 1"}));
}

TEST_F(EDebugTest, NothingIsCountedOrPrintedWhileSystemDebugIsOff) {
    g_Settings.m_iSystemDebug = 0;
    g_Debug.AddAlloc("MeshVB");
    g_Debug.RemoveAlloc("Unknown");
    g_Debug.DumpAllocs();
    EXPECT_TRUE(ConsoleLines().empty());
    // Switched on later, a block made before has no counterpart.
    g_Settings.m_iSystemDebug = 1;
    g_Debug.RemoveAlloc("MeshVB");
    EXPECT_EQ(ConsoleLines(), (Lines{"Remove MeshVB nie ma odpowiednika!"}));
}

TEST_F(EDebugTest, AFullRegistryIgnoresNewTags) {
    // Fills every one of the kTagSlots slots with a distinct name, tag0 upward.
    for (int i = 0; i < EDebug::kTagSlots; ++i) g_Debug.AddAlloc(("tag" + std::to_string(i)).c_str());
    g_Debug.AddAlloc("one too many");
    g_Debug.AddAlloc("tag7");
    g_Debug.DumpAllocs();
    Lines lines = ConsoleLines();
    // One header line plus one line per slot: "one too many" found no slot and has no line.
    ASSERT_EQ(lines.size(), 1u + EDebug::kTagSlots);
    // The header is index 0, so index 8 is the eighth tag, tag7. Adding an already known tag still
    // counts when the registry is full, giving 2.
    EXPECT_EQ(lines[8], "tag7: 2");
    EXPECT_EQ(lines.back(), "tag1023: 1");
}

TEST_F(EDebugTest, StopwatchesMeasureTheClockAndIgnoreSlotsOutOfRange) {
    g_Debug.StartTimer(3);
    // Six frames of the fixed clock come to 0.1 s, so one frame is 1/60 s.
    for (int i = 0; i < 6; ++i) plat::AdvanceFrame();
    EXPECT_NEAR(g_Debug.GetTimerElapsed(3), 0.1, 1e-9);
    // kTimerSlots is one past the last valid slot; out-of-range starts are ignored and reads give
    // 0.
    g_Debug.StartTimer(EDebug::kTimerSlots);
    g_Debug.StartTimer(-1);
    EXPECT_EQ(g_Debug.GetTimerElapsed(EDebug::kTimerSlots), 0.0);
    EXPECT_EQ(g_Debug.GetTimerElapsed(-1), 0.0);
}

TEST_F(EDebugTest, VideoMemoryOverlaySplitsTheTotalByCategory) {
    // Worked split: the total of 1000, less 300 for render targets and 200 for post processing,
    // leaves 500 for other resources.
    g_Debug.m_iVideoMemoryTotal = 1000;
    g_Debug.BeginVideoMemoryCount(EDebug::kCategoryRenderTargets);
    g_Debug.m_iMeasuredAmount = 300;
    g_Debug.EndVideoMemoryCount();
    g_Debug.BeginVideoMemoryCount(EDebug::kCategoryPostProcessing);
    // Begin resets the measured amount, so each category counts only what is measured between its
    // Begin and End.
    EXPECT_EQ(g_Debug.m_iMeasuredAmount, 0);
    g_Debug.m_iMeasuredAmount = 200;
    g_Debug.EndVideoMemoryCount();
    OverlayLines lines;
    g_Debug.FormatVideoMemory(lines);
    EXPECT_EQ(Texts(lines), (Lines{"Render targets (sky+projectors): 300", "Post processing surfaces: 200",
                                   "Other resources (screen+meshes+textures): 500",
                                   "Total video memory taken: 1000"}));
    g_Debug.ResetVideoMemoryTotal();
    EXPECT_EQ(g_Debug.m_iVideoMemoryTotal, 0);
}

TEST_F(EDebugTest, RenderStatisticsGiveAveragesAndShares) {
    struct Case {
        int rendered, switched, under100, from100, from500, techniques;
        Lines expected;
    };
    // First case: 12000 rendered over 40 switched gives 300 per subset. Shares are 10/40=25%,
    // 20/40=50% and 5/40=12% (12.5 truncated). No count is set for 1000 faces and above, so its 5
    // comes from 40-10-20-5.
    const Case cases[] = {
        {12000, 40, 10, 20, 5, 7,
         {"Visible mesh polygons: 15000", "Rendered mesh polygons: 12000", "Visible mesh shadow polygons: 900",
          "Switched subsets: 40", "Average faces per subset: 300", "Subsets with less than 100 faces: 10 (25%)",
          "Subsets 100-499 faces: 20 (50%)", "Subsets 500-999 faces: 5 (12%)",
          "Subsets 1000 faces and above: 5 (12%)", "Technique switches: 7"}},
        // An empty scene switches no subset: averages and shares show 0 instead of dividing by it.
        {0, 0, 0, 0, 0, 0,
         {"Visible mesh polygons: 15000", "Rendered mesh polygons: 0", "Visible mesh shadow polygons: 900",
          "Switched subsets: 0", "Average faces per subset: 0", "Subsets with less than 100 faces: 0 (0%)",
          "Subsets 100-499 faces: 0 (0%)", "Subsets 500-999 faces: 0 (0%)", "Subsets 1000 faces and above: 0 (0%)",
          "Technique switches: 0"}},
    };
    for (const Case& c : cases) {
        g_Debug.m_iVisibleMeshPolygons = 15000;
        g_Debug.m_iVisibleShadowPolygons = 900;
        g_Debug.m_iRenderedMeshPolygons = c.rendered;
        g_Debug.m_iSubsetStats[EDebug::SWITCHED_SUBSETS] = c.switched;
        g_Debug.m_iSubsetStats[EDebug::SUBSETS_UNDER_100] = c.under100;
        g_Debug.m_iSubsetStats[EDebug::SUBSETS_100_499] = c.from100;
        g_Debug.m_iSubsetStats[EDebug::SUBSETS_500_999] = c.from500;
        g_Debug.m_iSubsetStats[EDebug::TECHNIQUE_SWITCHES] = c.techniques;
        OverlayLines lines;
        g_Debug.FormatRenderStats(lines);
        // Streams the switched count so a failure names its case.
        EXPECT_EQ(Texts(lines), c.expected) << "switched subsets " << c.switched;
    }
}

// Each class of subsets takes the subsets from its lower bound up to below the next class's.
TEST_F(EDebugTest, SubsetsCountInTheClassOfTheirFacesAndAClearedSceneCountsNothing) {
    g_Debug.m_iVisibleMeshPolygons = 15000;
    g_Debug.m_iVisibleShadowPolygons = 900;
    // Two faces per class sit on each side of the 100, 500 and 1000 bounds. The faces passed in
    // sum to 73197, yet the average is 3000/8=375: it divides the rendered polygons, not these
    // faces.
    for (uint32_t faces : {0u, 99u, 100u, 499u, 500u, 999u, 1000u, 70000u}) g_Debug.CountSubset(faces);
    for (uint32_t faces : {1000u, 2000u}) g_Debug.CountRenderedMeshPolygons(faces);
    OverlayLines lines;
    g_Debug.FormatRenderStats(lines);
    EXPECT_EQ(Texts(lines), (Lines{"Visible mesh polygons: 15000", "Rendered mesh polygons: 3000",
                                   "Visible mesh shadow polygons: 900", "Switched subsets: 8",
                                   "Average faces per subset: 375", "Subsets with less than 100 faces: 2 (25%)",
                                   "Subsets 100-499 faces: 2 (25%)", "Subsets 500-999 faces: 2 (25%)",
                                   "Subsets 1000 faces and above: 2 (25%)", "Technique switches: 0"}));

    // Clearing zeroes the visible and shadow polygon counts too, not only the subset counts.
    g_Debug.ClearRenderStats();
    OverlayLines cleared;
    g_Debug.FormatRenderStats(cleared);
    EXPECT_EQ(Texts(cleared), (Lines{"Visible mesh polygons: 0", "Rendered mesh polygons: 0",
                                     "Visible mesh shadow polygons: 0", "Switched subsets: 0",
                                     "Average faces per subset: 0", "Subsets with less than 100 faces: 0 (0%)",
                                     "Subsets 100-499 faces: 0 (0%)", "Subsets 500-999 faces: 0 (0%)",
                                     "Subsets 1000 faces and above: 0 (0%)", "Technique switches: 0"}));
}

TEST_F(EDebugTest, PerformanceReportGivesSharesOrSaysWhatIsMissing) {
    // With every time zero only the first line is printed; with an update time but no render time,
    // the second.
    g_Debug.ReportPerformance();
    g_Debug.m_dUpdateTotalTime = 0.02;
    g_Debug.ReportPerformance();  // no render time
    g_Debug.m_dRenderTime = 0.02;
    g_Debug.m_dMainGameTime = 0.005;
    g_Debug.m_dEngineTime = 0.01;
    g_Debug.m_dEngineObjectsTime = 0.005;
    g_Debug.m_dRendererTime = 0.0025;
    g_Debug.m_dMovableTime = 0.001;
    // Update and Render are shares of their sum: 0.02/0.04=50. MainGame and Engine are shares of
    // Update: 25 and 50. The engine parts are shares of Engine: 0.005/0.01=50, 25 and 10, and
    // "----" is the remaining 15.
    g_Debug.ReportPerformance();
    Lines lines = ConsoleLines();
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(Lines(lines.begin(), lines.end() - 1),
              (Lines{"fTotal==0", "Szczatkowe == 0", "Debug performance", "Update: 50.000000", "  MainGame: 25.000000",
                     "  Engine: 50.000000", "    EngineObject: 50.000000", "    Renderer: 25.000000",
                     "    Movable: 10.000000", "    ----: 15.000000", "Render: 50.000000"}));
    // The last line names the platform's performance frequency, so it is built from
    // plat::PerformanceFrequency rather than written out.
    EXPECT_EQ(lines.back(), "Using QPF with timer " + std::to_string(plat::PerformanceFrequency()));
}

}  // namespace
