#pragma once
// The player's hand on the menu at 1024 x 768 (one layout unit a pixel): the menu and what it
// reads made fresh, the game's texts, the cursor put on a point of the frame with the button held or
// not, one frame of the menu (its update and its drawing), a page opened, a click.
#include <cstdint>
#include <cstring>
#include <filesystem>

#include "core/EMouse.h"
#include "core/ESettings.h"
#include "core/ETextMgr.h"
#include "game/CMenu.h"
#include "game/CProfileMgr.h"
#include "support/GameGlobals.h"
#include "support/TestSupport.h"
#include "vehicles/Physics.h"
#include "world/EEngine.h"

namespace test {

// The screen the menu is laid out on.
inline void UseMenuScreen() { g_Settings.SetScreenSize(1024, 768); }

inline void ResetMenuGlobals() {
    ResetGlobal(g_Menu);
    ResetGlobal(g_ProfileMgr);
    ResetGlobal(g_Mouse);
    ResetGlobal(g_Engine);
    UseMenuScreen();
}

// The game's own texts, as the player reads them: the shipped file copied into the start directory.
inline void LoadShippedTextKeys(const std::filesystem::path& startDir) {
    std::filesystem::create_directories(startDir / "scripts");
    std::filesystem::copy(std::filesystem::path(FURROW_GAME_DIR) / "scripts" / "text_keys.txt",
                          startDir / "scripts" / "text_keys.txt", std::filesystem::copy_options::overwrite_existing);
    g_TextMgr.Load();
}

// A farmer far into the cup, in slot 0 and chosen, with the longest name of the widest letters: every
// upgrade affordable, every event with a medal, the one drivable type (a German tractor) owned.
inline void MakeFarmerFarIntoTheCup() {
    VehicleType& tractor = g_Physics.m_Vehicles[0];
    tractor.Reset();
    std::strcpy(tractor.m_szName, "Field");
    tractor.m_bTraktor = 1;
    tractor.m_bPlayerCanDrive = 1;
    tractor.m_bDE = 1;
    g_Physics.m_uVehicleCount = 1;
    g_ProfileMgr.ResetProfile(0);
    ProfileRecord& p = g_ProfileMgr.m_Profiles[0];
    p.m_bUsed = 1;
    std::strcpy(p.m_szName, "WWWWWWWWWWWWWWWWWWW");
    p.m_iDifficulty = 1;
    p.m_iMoney = 2000000000;
    p.m_bOwned[0] = 1;
    p.m_iSelectedMachine = 0;
    for (uint32_t& place : p.m_uBestPlace) place = 1;
    g_ProfileMgr.SelectProfile(0);
    g_ProfileMgr.CountOwnedMachines();
}

inline void MenuMouse(double x, double y, bool held) {
    constexpr double kPi = 3.14159265358979;
    g_Mouse.m_State.m_dLookX = x / 1024 * kPi;
    g_Mouse.m_State.m_dLookY = y / 768 * kPi;
    g_Mouse.m_State.m_Buttons[0] = held ? 0x80 : 0;
}

// A frame of the menu as the game runs it: the update, then the page drawn.
inline void MenuFrame(float seconds = 1.0f / 60) {
    g_Engine.m_fFrameTime = seconds;
    g_Menu.Update();
    g_Menu.Render();
}

// A key pressed and let go on the page shown.
inline void MenuKey(uint32_t key) {
    g_Menu.OnKeyDown(key);
    g_Menu.OnKeyUp(key);
}

// A page as the player sees it: opened, then a frame with the button up that draws it, and the next
// frame, begun with the page on the screen (a key pressed from then on acts on it).
inline void OpenMenuPage(uint32_t page) {
    g_Menu.ShowPage(page);
    MenuMouse(0, 0, false);
    MenuFrame();
    MenuFrame();
}

// Pressed in one frame, released in the next: the click acts on the release.
inline void MenuClick(double x, double y) {
    MenuMouse(x, y, true);
    MenuFrame();
    MenuMouse(x, y, false);
    MenuFrame();
}

}  // namespace test
