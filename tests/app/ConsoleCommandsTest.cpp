// The console's command executor: what each command does to the settings and the components, and
// how the executor ends.
#include "app/ConsoleCommands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "app/FloorHooks.h"
#include "core/EConsole.h"
#include "core/EDebug.h"
#include "core/EProfiler.h"
#include "core/ESettings.h"
#include "game/CHudPanel.h"
#include "game/CProfileMgr.h"
#include "render/EPostProcess.h"
#include "render/ESky.h"
#include "support/AppHooks.h"
#include "support/ConsoleLogTest.h"
#include "support/GameGlobals.h"
#include "vehicles/CPlayer.h"
#include "vehicles/RaceStanding.h"
#include "world/BezierMgr.h"
#include "world/CRoutesMgr.h"
#include "world/ECamera.h"
#include "world/EEngine.h"

namespace {

// Each test starts from the app globals reset through ResetGlobals, with the floor hooks installed
// after the base setup, and reads what the console printed through ConsoleLines.
class ConsoleCommandsTest : public test::ConsoleLogTest {
protected:
    void SetUp() override {
        ConsoleLogTest::SetUp();
        InstallFloorHooks();
    }
    void ResetGlobals() override { test::ResetAppGlobals(); }
    // The flag defaults to 0, as for a typed line; a test passes 1 where the command is to run as
    // it does from the configuration, where runworld only records the world name.
    static void Run(const char* name, const char* value, uint8_t flag = 0) {
        g_Console.ExecuteCommand(name, value, flag);
    }
    // A name with no variable reads as 0, since GetVariable writes 0 then; the -1 start only shows
    // if GetVariable leaves the value alone.
    static float Variable(const char* name) {
        float value = -1;
        g_Console.GetVariable(name, value);
        return value;
    }
    // Marks the slot used and names it, truncating to the name buffer; every other field keeps
    // what the reset left, so a test sets only the fields its command reads.
    static EObjectSlot& Object(int slot, const char* name) {
        EObjectSlot& object = g_Engine.m_Objects[slot];
        object.m_bUsed = 1;
        std::snprintf(object.m_szName, sizeof object.m_szName, "%s", name);
        return object;
    }
    // Matches a whole logged line exactly, not a part of one.
    bool Logged(const std::string& line) const {
        for (const std::string& l : ConsoleLines())
            if (l == line) return true;
        return false;
    }
};

// A command's name, its value text, and a check run right after it; cases share the globals, so a
// later case sees what the earlier ones left.
struct Case {
    const char* name;
    const char* value;
    std::function<bool()> holds;
};

// Switches read any non-zero number as 1 ("7" and "-1" both give 1) and text as 0; integers
// truncate ("3.9" gives 3) and clamp to 2147483647 ("99999999999", "1e30"); numconsolelines clamps
// to 0 through EConsole::kOutputLines, so "500" gives kOutputLines and "-3" gives 0.
TEST_F(ConsoleCommandsTest, SettingsCommandsReadSwitchesIntegersAndFloats) {
    const Case cases[] = {
        {"Windowed", "1", [] { return g_Settings.m_bWindowed == 1; }},
        {"WINDOWED", "7", [] { return g_Settings.m_bWindowed == 1; }},  // any non-zero, any case
        {"UpdateZawody", "0", [] { return g_Settings.m_bUpdateZawody == 0; }},
        {"sound", "-1", [] { return g_Settings.m_bSound == 1; }},
        {"DrawSky", "abc", [] { return g_Settings.m_bDrawSky == 0; }},  // not a number reads as 0
        {"Difficulty", "2", [] { return g_Settings.m_iDifficulty == 2; }},
        {"screenwidth", "1024", [] { return g_Settings.m_iScreenWidth == 1024; }},
        {"Debug", "99999999999", [] { return g_Settings.m_iDebug == 2147483647; }},
        {"GlobalTimeSpeed", "2.5", [] { return g_Settings.m_fGlobalTimeSpeed == 2.5f; }},
        {"MuchaSpeed", "12.25", [] { return g_Settings.m_fMuchaSpeed == 12.25f; }},
        {"DebugLights", "3.9", [] { return g_Settings.m_iDebugLights == 3; }},
        {"DebugLights", "1e30", [] { return g_Settings.m_iDebugLights == 2147483647; }},
        {"DrawProjectors", "0",
         [] { return g_Settings.m_bDrawProjectors == 0 && g_Settings.m_bDrawProjectors2 == 0; }},
        {"FOV", "0.8", [] { return g_Settings.m_fFOV == 0.8f && g_Settings.m_fBaseFOV == 0.8f; }},
        {"OstatniaTrasa", "3", [] { return g_Settings.m_iOstatniaTrasa == 3 && g_RoutesMgr.m_iCurrentRoute == 3; }},
        {"numconsolelines", "12", [] { return g_Console.m_iNumConsoleLines == 12; }},
        {"numconsolelines", "500", [] { return g_Console.m_iNumConsoleLines == EConsole::kOutputLines; }},
        {"numconsolelines", "-3", [] { return g_Console.m_iNumConsoleLines == 0; }},
        {"SystemDebug", "1", [] { return g_Settings.m_iSystemDebug == 1; }},
    };
    // The name and value streamed with a failure tell which case it was.
    for (const Case& c : cases) {
        Run(c.name, c.value);
        EXPECT_TRUE(c.holds()) << c.name << " " << c.value;
    }
}

// Colours pack one byte a channel in 0x00RRGGBB: "fogg 128" puts 0x80 in the green byte, giving
// 0x00008000, and "Fog 10 20 30" gives 0x000A141E; a channel over 255 stays at 0xFF and "255.9"
// truncates to 255. "Pory 8" comes out as 0, and Gamma 5 is held at 3 and set on every channel.
TEST_F(ConsoleCommandsTest, ComponentCommandsReachTheSkyCameraProfileAndHud) {
    const Case cases[] = {
        {"PoryUpdate", "0", [] { return g_Sky.m_bPoryUpdate == 0; }},
        {"Pory", "5", [] { return g_Sky.m_uPora == 5 && g_Sky.m_fPoraFraction == 0 && g_Sky.m_uUpdateCounter == 0; }},
        {"Pory", "8", [] { return g_Sky.m_uPora == 0; }},
        {"SkyFogHeight", "1200", [] { return g_Sky.m_fSkyFogHeight == 1200.0f; }},
        {"SkyFogCoef", "0.25", [] { return g_Sky.m_fSkyFogCoef == 0.25f; }},
        {"SkyLightPower", "1.5", [] { return g_Sky.m_fSkyLightPower == 1.5f; }},
        {"DrawFog", "1", [] { return g_Sky.m_bFog == 1; }},
        {"DrawFog", "0", [] { return g_Sky.m_bFog == 0; }},
        {"fogfar", "900", [] { return g_Sky.GetFogFar(0) == 900.0f; }},
        {"fognear", "40", [] { return g_Sky.GetFogNear(0) == 40.0f; }},
        {"fogg", "128", [] { return g_Sky.m_uFogColour[0] == 0x00008000u && Variable("FogG") == 128.0f; }},
        {"Fog", "10 20 30", [] { return g_Sky.m_uFogColour[0] == 0x000A141Eu; }},
        {"ambientr", "300", [] { return g_Sky.m_uAmbientColour[0] == 0x00FF0000u; }},  // over-bright stays full
        {"ambient", "1 2 3", [] { return g_Sky.m_uAmbientColour[0] == 0x00010203u; }},
        {"skylightb", "255.9", [] { return g_Sky.m_uSkyLightColour == 0x000000FFu; }},
        {"SkyLight", "250 210 150", [] { return g_Sky.m_uSkyLightColour == 0x00FAD296u; }},
        {"farz", "700", [] { return g_Camera.m_fFarZ == 700.0f; }},
        {"Gamma", "5", [] { return g_Camera.m_fGamma == 3.0f && g_Camera.m_fGammaG == 3.0f; }},
        {"GammaR", "0.1", [] { return g_Camera.m_fGammaR == 0.1f && g_Camera.m_fGammaG == 3.0f; }},
        {"GammaB", "1.25", [] { return g_Camera.m_fGammaB == 1.25f && g_Camera.m_fGamma == 3.0f; }},
        {"gimme", "250", [] { return g_ProfileMgr.m_pCurrentProfile->m_iMoney == 21250; }},  // on top of the start money
        {"gimme", "2147483647", [] { return g_ProfileMgr.m_pCurrentProfile->m_iMoney == 2147483647; }},  // held, not wrapped
        {"WideScreen", "1", [] { return g_HudPanel.m_bWideScreen == 1; }},
        {"Profiler", "1", [] { return g_Profiler.m_bEnabled == 1; }},
        {"koniec", "1", [] { return g_Player.Fading() && !g_RaceStanding.Racing(); }},
    };
    // In order: the GammaR and GammaB cases check that the 3.0 the Gamma case left survives, and
    // the second gimme adds to the 21250 the first one left yet stays at 2147483647.
    for (const Case& c : cases) {
        Run(c.name, c.value);
        EXPECT_TRUE(c.holds()) << c.name << " " << c.value;
    }
}

// Each bloom command sets both post-process values from the two variables, so BloomCone alone
// leaves the power at 0, read from the not yet made BloomPower variable.
TEST_F(ConsoleCommandsTest, BloomTakesBothValuesFromTheVariables) {
    Run("BloomCone", "4");
    EXPECT_EQ(g_PostProcess.m_fBloomCone, 4.0f);
    EXPECT_EQ(g_PostProcess.m_fBloomPower, 0.0f);
    Run("BloomPower", "0.6");
    EXPECT_EQ(g_PostProcess.m_fBloomCone, 4.0f);
    EXPECT_EQ(g_PostProcess.m_fBloomPower, 0.6f);
}

// Rotation 90 with pitch 0 gives (1, 0, 0); the lens flare starts at its own direction, and
// LensFlarePitch 0 with no LensFlareRotation variable, read as 0, gives z 1, so rotation 0 and
// pitch 0 point along +z.
TEST_F(ConsoleCommandsTest, LightDirectionsFollowRotationAndPitchInDegrees) {
    Run("SkyLightRotation", "90");
    EXPECT_NEAR(g_Sky.m_vSkyLightDirection.x, 1.0f, 1e-5f);
    EXPECT_NEAR(g_Sky.m_vSkyLightDirection.y, 0.0f, 1e-5f);
    EXPECT_NEAR(g_Sky.m_vSkyLightDirection.z, 0.0f, 1e-5f);
    Run("SkyLightPitch", "90");  // the rotation is read back from its variable
    EXPECT_NEAR(g_Sky.m_vSkyLightDirection.x, 0.0f, 1e-5f);
    // Only the size of y is checked: the sign at a pitch of 90 is left open.
    EXPECT_NEAR(std::fabs(g_Sky.m_vSkyLightDirection.y), 1.0f, 1e-5f);
    // The lens flare has variables of its own.
    EXPECT_EQ(g_Sky.m_vLensFlareDirection, (DV{-1.0f, -0.5f, 0.5f}));
    Run("LensFlarePitch", "0");
    EXPECT_NEAR(g_Sky.m_vLensFlareDirection.z, 1.0f, 1e-5f);
}

// An unknown name and runworld with flag 1 clear the three variables as God and Fog do; runworld
// with flag 0, WipeOut and Action leave them alone.
TEST_F(ConsoleCommandsTest, CommandsExceptTheEndingOnesClearFogAmbientAndSkyLight) {
    struct Ending {
        const char* name;
        const char* value;
        uint8_t flag;
        bool clears;
    } cases[] = {
        {"God", "1", 0, true},
        {"Fog", "10 20 30", 0, true},
        {"NotACommand", "5", 0, true},
        {"runworld", "worlds\\a.w", 1, true},
        {"runworld", "worlds\\a.w", 0, false},
        {"WipeOut", "100000", 0, false},
        {"Action", "nobody", 0, false},
    };
    for (const Ending& c : cases) {
        // The three are set to 5 before each case, so each case is judged on its own and not on
        // what the one before cleared.
        for (const char* name : {"Fog", "Ambient", "SkyLight"}) g_Console.SetVariable(name, 5.0f, 0);
        Run(c.name, c.value, c.flag);
        float expected = c.clears ? 0.0f : 5.0f;
        EXPECT_EQ(Variable("Fog"), expected) << c.name << " flag " << int(c.flag);
        EXPECT_EQ(Variable("Ambient"), expected) << c.name;
        EXPECT_EQ(Variable("SkyLight"), expected) << c.name;
    }
}

// With flag 1 only the settings' world name changes; with flag 0 the engine also gets the name as
// its pending world.
TEST_F(ConsoleCommandsTest, RunworldFromTheConfigurationOnlyRecordsTheWorld) {
    Run("runworld", "worlds\\farm.w", 1);
    EXPECT_STREQ(g_Settings.m_szWorldName, "worlds\\farm.w");
    EXPECT_STREQ(g_Engine.m_szPendingWorld, "");
    Run("runworld", "worlds\\other.w", 0);
    EXPECT_STREQ(g_Settings.m_szWorldName, "worlds\\other.w");
    EXPECT_STREQ(g_Engine.m_szPendingWorld, "worlds\\other.w");
}

// A 109-character name is refused whole: the settings keep the reset name, nothing is pending, and
// the refusal is logged with the full name; a 79-character name is taken whole.
TEST_F(ConsoleCommandsTest, AWorldNameTooLongForTheSettingsIsRefusedWhole) {
    std::string longName = "worlds\\" + std::string(100, 'w') + ".w";
    Run("runworld", longName.c_str(), 0);
    EXPECT_STREQ(g_Settings.m_szWorldName, "worlds\\test.w");
    EXPECT_STREQ(g_Engine.m_szPendingWorld, "");
    EXPECT_TRUE(Logged("World name too long: " + longName));
    std::string fits = std::string(79, 'a');
    Run("runworld", fits.c_str(), 1);
    EXPECT_EQ(g_Settings.m_szWorldName, fits);
}

// Slot 5 carries the flag and the name "windows" but is free, so neither command marks it:
// DeleteNotImportant with 1 marks slots 1 and 4 and counts 2; DeleteWindows marks slot 3, so its
// match ignores case and need not start the name. A value of 0 marks nothing.
TEST_F(ConsoleCommandsTest, DeleteCommandsMarkTheMatchingObjectsInUseAndCountThem) {
    Object(1, "tree").m_uFlags = FLAG_NOT_IMPORTANT;
    Object(2, "house").m_uFlags = FLAG_VISIBLE;
    Object(3, "Big_WINDOWS_01");
    Object(4, "bush").m_uFlags = FLAG_NOT_IMPORTANT | FLAG_VISIBLE;
    g_Engine.m_Objects[5].m_uFlags = FLAG_NOT_IMPORTANT;  // a free slot
    std::snprintf(g_Engine.m_Objects[5].m_szName, 64, "windows");

    Run("DeleteNotImportant", "0");
    EXPECT_EQ(g_Engine.m_Objects[1].m_bToDelete, 0);
    Run("DeleteNotImportant", "1");
    EXPECT_TRUE(Logged("Deleted NotImportant: 2"));
    Run("DeleteWindows", "1");
    EXPECT_TRUE(Logged("Deleted windows: 1"));
    const int marked[] = {0, 1, 0, 1, 1, 0};
    for (int slot = 0; slot < 6; ++slot) EXPECT_EQ(g_Engine.m_Objects[slot].m_bToDelete, marked[slot]) << slot;
}

// Objects in sector 0 are never hidden by "SectorHide 0"; SectorShow unhides only its sector, so
// object 3 in sector 8 stays hidden until SectorShowAll.
TEST_F(ConsoleCommandsTest, SectorCommandsHideAndShowTheSectorsObjects) {
    Object(1, "a").m_iSector = 7;
    Object(2, "b").m_iSector = 7;
    Object(3, "c").m_iSector = 8;
    Object(4, "d").m_iSector = 0;
    Run("SectorHide", "7");
    Run("SectorHide", "0");  // sector 0 is no sector
    EXPECT_EQ(g_Engine.m_Objects[1].m_bHidden, 1);
    EXPECT_EQ(g_Engine.m_Objects[2].m_bHidden, 1);
    EXPECT_EQ(g_Engine.m_Objects[3].m_bHidden, 0);
    EXPECT_EQ(g_Engine.m_Objects[4].m_bHidden, 0);
    Run("SectorHide", "8");
    Run("SectorShow", "7");
    EXPECT_EQ(g_Engine.m_Objects[1].m_bHidden, 0);
    EXPECT_EQ(g_Engine.m_Objects[3].m_bHidden, 1);
    Run("SectorShowAll", "1");
    EXPECT_EQ(g_Engine.m_Objects[3].m_bHidden, 0);
}

// The camera distance is truncated to a whole number before the radius is taken off, and a result
// of at least the value deletes by clearing m_bUsed.
TEST_F(ConsoleCommandsTest, WipeOutDeletesWhatLiesAtLeastTheDistanceBeyondItsRadius) {
    g_Camera.m_vPosition = DV{10, 0, 0};
    EObjectSlot& near = Object(1, "near");
    near.m_vPosition = DV{70.9f, 0, 0};  // 60.9 away, truncated to 60, less radius 10: 50
    near.m_fRadius = 10;
    EObjectSlot& inside = Object(2, "inside");
    inside.m_vPosition = DV{69.0f, 0, 0};  // 59 - 10 = 49
    inside.m_fRadius = 10;
    // A distance far past what an int holds still counts as beyond the value.
    Object(3, "dome").m_vPosition = DV{1e11f, 1e11f, 1e11f};
    Run("WipeOut", "50");
    EXPECT_EQ(near.m_bUsed, 0);
    EXPECT_EQ(inside.m_bUsed, 1);
    EXPECT_EQ(g_Engine.m_Objects[3].m_bUsed, 0);
    EXPECT_TRUE(Logged("WipeOut complete for 50.000000"));
}

// One node that begins a road and has no next node is the whole path set; the command still logs
// its start and then the second line, and the paths are released before the log is read.
TEST_F(ConsoleCommandsTest, GenerujPlotkiLaysFencesAlongEveryRoad) {
    g_BezierMgr.ReadPaths("bezier_node skrot\r\nnr 1\r\npos 0 0 0\r\nroad_beginning 1\r\nnext_in_path_nr -1\r\n");
    Run("GenerujPlotki", "1");
    g_BezierMgr.Release();
    EXPECT_TRUE(Logged("GenerujPlotkiBeziera"));
    EXPECT_TRUE(Logged("Brak beziera"));
}

// "gate" finds the object named "Gate", so the action's lookup ignores case; an unknown object and
// an unknown scene each log their own line.
TEST_F(ConsoleCommandsTest, ActionsAndScenesReportWhatTheyStart) {
    Object(1, "Gate");
    g_Settings.m_iDebug = 1;
    Run("Action", "gate");
    Run("Action", "nobody");
    Run("Cutscene", "intro");
    EXPECT_TRUE(Logged("EEngine: Odpalam akcje na gate"));
    EXPECT_TRUE(Logged("EEngine chce akcje, ale nie znaleziono obiektu nobody"));
    EXPECT_TRUE(Logged("StartScene intro"));
    EXPECT_TRUE(Logged("Scene NOT found!"));
}

// Neither an empty value nor "1" makes a DropDebug variable; the log holds four lines in all,
// starting with the dotted rule and the allocations header.
TEST_F(ConsoleCommandsTest, DropDebugDumpsTheAllocationsAndMakesNoVariable) {
    g_Settings.m_iSystemDebug = 1;
    for (const char* value : {"", "1"}) {
        Run("DropDebug", value);
        EXPECT_EQ(g_Console.FindVariable("DropDebug"), nullptr);
    }
    std::vector<std::string> lines = ConsoleLines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "............");
    EXPECT_EQ(lines[1], "*** Current memory allocations:");
}

// Fog missing afterwards shows the clearing of Fog, Ambient and SkyLight that other commands do
// did not run either.
TEST_F(ConsoleCommandsTest, ANameWithoutAValueDoesNothing) {
    Run("Windowed", "");
    Run("", "1");
    EXPECT_EQ(g_Settings.m_bWindowed, 0);
    EXPECT_EQ(g_Console.FindVariable("Windowed"), nullptr);
    EXPECT_EQ(g_Console.FindVariable("Fog"), nullptr);
}

}  // namespace
