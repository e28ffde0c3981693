// The menu's scene where its data fails it: without the scene's ground nothing that stands on the
// ground's sockets is placed and the camera stays where it was; a main page whose machine has no
// showcase object does not write the profile every frame, and says which file keeps it away; a
// showcase machine wears its profile's paint colour; and the full-screen picture's crop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "core/EMouse.h"
#include "core/ESettings.h"
#include "game/CMenu.h"
#include "game/CProfileMgr.h"
#include "game/MenuInput.h"
#include "support/ConsoleLogTest.h"
#include "vehicles/Physics.h"
#include "world/ECamera.h"
#include "world/EEngine.h"

namespace {

class CMenuSceneTest : public test::ConsoleLogTest {
protected:
    void SetUp() override {
        ConsoleLogTest::SetUp();
        test::UseMenuScreen();
        // One drivable tractor in slot 0; the scene's models are not in the start directory.
        g_Physics.m_uVehicleCount = 1;
        VehicleType& v = g_Physics.m_Vehicles[0];
        v.Reset();
        std::strcpy(v.m_szName, "Field");
        std::strcpy(v.m_szPrefab, "prefabs\\tractor\\missing_nocenter.x");
        v.m_bTraktor = v.m_bPlayerCanDrive = 1;
        g_Menu.m_bActive = 1;
        g_Menu.m_bSceneMode = 1;
    }
    void ResetGlobals() override { test::ResetGameGlobals(); }
    static void Farmer(int32_t selected) {
        g_ProfileMgr.ResetProfile(0);
        ProfileRecord& p = g_ProfileMgr.m_Profiles[0];
        p.m_bUsed = 1;
        std::strcpy(p.m_szName, "FARMER");
        p.m_iDifficulty = 1;
        p.m_bOwned[0] = 1;
        p.m_iSelectedMachine = selected;
        g_ProfileMgr.SaveProfile(0);
        g_ProfileMgr.SelectProfile(0);
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            g_Engine.m_fFrameTime = 1.0f / 60;
            g_Menu.Update();
            g_Menu.PrepareSceneRender();
        }
    }
    bool Logged(const std::string& text) const {
        for (const std::string& line : ConsoleLines())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
};

TEST_F(CMenuSceneTest, WithoutTheGroundNothingIsPlacedAndTheCameraStays) {
    Farmer(0);
    g_Camera.SetPosition(DV{1, 2, 3});
    g_Menu.LoadCars();
    g_Menu.ShowPage(42);
    const float effectTimer = g_Menu.m_fEffectTimer = 10.0f;
    Frames(30);

    EXPECT_EQ(g_Menu.m_pTerrain, nullptr);
    EXPECT_TRUE(Logged("Stworzono obiekty prefabs\\menu\\obiekty_de_nocenter.x"));
    EXPECT_FALSE(Logged("Stworzono tlo"));
    // The windmills are not looked for on a ground that is not there.
    EXPECT_FALSE(Logged("Nie ma socketa wiatrak00"));
    EXPECT_FALSE(Logged("Stworzono drzewa"));
    EXPECT_EQ(g_Camera.m_vPosition.x, 1.0f);
    EXPECT_EQ(g_Camera.m_vPosition.y, 2.0f);
    EXPECT_EQ(g_Camera.m_vPosition.z, 3.0f);
    // No smoke is started at a socket of no ground.
    EXPECT_EQ(g_Menu.m_fEffectTimer, effectTimer);
    // The missing showcase prefab is named, and its slot stays empty.
    EXPECT_TRUE(Logged("Nie ma prefabs\\tractor\\missing_nocenter.x"));
    EXPECT_EQ(g_Menu.m_pShowcase[0], nullptr);
    // The next page finds the scenery loaded: nothing is made twice.
    g_Menu.ShowPage(40);
    int buildings = 0;
    for (const std::string& line : ConsoleLines()) buildings += line.find("Stworzono obiekty") != std::string::npos;
    EXPECT_EQ(buildings, 1);
}

TEST_F(CMenuSceneTest, AMainPageWithoutItsShowcaseMachineWritesTheProfileAtMostOnce) {
    for (int32_t selected : {0, -1}) {
        SCOPED_TRACE(selected);
        Farmer(selected);
        g_Menu.ShowPage(10);
        Frames(1);
        EXPECT_EQ(g_ProfileMgr.m_Profiles[0].m_iSelectedMachine, 0);
        // Every later frame finds the same machine without a showcase object: nothing is written.
        ASSERT_TRUE(Exists("save\\0.prf"));
        std::filesystem::remove(Path("save\\0.prf"));
        Frames(60);
        EXPECT_FALSE(Exists("save\\0.prf"));
    }
}

// The farmer's machine that cannot be made stands nowhere: the main page names it and the file
// that keeps it away, as the player finds the file in the game folder. Another farmer's choice
// that stands where it should is not named.
TEST_F(CMenuSceneTest, AMainPageWhoseMachineCannotBeMadeSaysWhichFileKeepsItAway) {
    Farmer(0);
    g_Menu.LoadCars();
    g_Menu.ShowPage(10);
    const std::string message = g_Menu.m_szMessageText;
    EXPECT_NE(message.find("Field"), std::string::npos) << message;
    EXPECT_NE(message.find("prefabs/tractor/missing_nocenter.x."), std::string::npos) << message;
    g_Menu.m_UnmadeShowcase[0].clear();
    g_Menu.ShowPage(10);
    EXPECT_STREQ(g_Menu.m_szMessageText, "");
}

// A showcase machine wears the paint colour its profile keeps for it, once the chosen profile's
// first page brings the scene.
TEST_F(CMenuSceneTest, AShowcaseMachineWearsThePaintColourOfItsProfile) {
    Farmer(0);
    uint32_t(&paint)[3] = g_ProfileMgr.m_Profiles[0].m_Machines[0].m_uPaint;
    paint[0] = 0x00804020;
    paint[1] = 0x00102030;
    paint[2] = 9;
    EObjectSlot showcase;
    g_Menu.m_pShowcase[0] = &showcase;
    g_Menu.ShowPage(40);
    g_Menu.m_pShowcase[0] = nullptr;
    EXPECT_TRUE(std::equal(std::begin(paint), std::end(paint), showcase.m_uPaint));
}

}  // namespace
