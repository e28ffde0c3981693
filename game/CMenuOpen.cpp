// Opening and closing the menu, starting and restarting an event, and the overlay backgrounds.
#include <cmath>
#include <cstdio>

#include "audio/CMusicPlaylist.h"
#include "audio/CSoundMgr.h"
#include "core/CCommandMgr.h"
#include "core/EConsole.h"
#include "core/EMouse.h"
#include "core/QueryAppTimer.h"
#include "core/ESettings.h"
#include "core/StringHelpers.h"
#include "game/CHudPanel.h"
#include "game/CMenu.h"
#include "game/CProfileMgr.h"
#include "platform/gfx/ImageWriter.h"
#include "platform/os/Files.h"
#include "render/D3DDevice.h"
#include "render/EFXMgr.h"
#include "render/ESky.h"
#include "render/LayoutFrame.h"
#include "world/CRoutesMgr.h"
#include "world/ECamera.h"
#include "world/EEngine.h"

namespace {

constexpr const char* kCapturedPicture = "tmp.bmp";
constexpr const char* kTyre = "hud_wygrana_opona.tga";


const RouteRecord* Route(int32_t index) {
    return index >= 0 && index < g_RoutesMgr.m_iRouteCount ? &g_RoutesMgr.m_Routes[index] : nullptr;
}

}  // namespace

void CMenu::LoadResources(uint32_t page, bool sceneMode) {
    if (m_bActive) return;
    // A level left for the menu was played as far as it went: its fee stays paid.
    g_ProfileMgr.KeepEntryFee();
    m_uTileCount = 0;
    m_fShowcaseYaw[0] = m_fShowcaseYaw[1] = -2.1f;
    m_iSelectedRoute = -1;
    m_iOfferedSlot = -1;
    m_fEffectTimer = 10.0f;
    m_bSceneMode = sceneMode ? 1 : 0;
    const DV ahead{0, 0, -1};
    m_CameraOrientation = EOrientation::EOrientationFromDirection(&ahead);
    m_bActive = 1;
    // A pause page stands over the frame the event showed last, the HUD as it stood; but not over
    // one with the countdown's light in its middle, under the page's lines: there it stands over
    // the world itself, which is drawn under the menu every frame, without the HUD.
    if ((page == 13 || page == 15) && !CHudPanel::StartLightShows()) CaptureScreenTexture();
    if (sceneMode) {
        const double start = QueryAppTimer(TIMER_GETABSOLUTETIME);
        g_Engine.LeaveWorld();
        // The scene's scenery waits for a profile: the profiles page stands on its own picture.
        m_uPage = g_ProfileMgr.m_bProfileSelected ? page : 9;
        LoadMenuScene();
        char line[96];
        std::snprintf(line, sizeof line, "Menu::LoadResources() time: %f",
                      QueryAppTimer(TIMER_GETABSOLUTETIME) - start);
        g_Console.Print(line);
        g_MusicPlaylist.Reset();
        g_FXMgr.LoadResources();
        g_MusicPlaylist.Next();
        g_Sky.m_uPora = 3;
        g_Sky.m_fPoraFraction = 0;
        std::snprintf(line, sizeof line, "Menu m_bLoadResources time: %f", QueryAppTimer(TIMER_GETABSOLUTETIME) - start);
        g_Console.Print(line);
    }
    const float width = LayoutFrame::kWidth, height = LayoutFrame::kHeight;
    m_Cursor.Create("hud_kursor.tga", 0, 0, 48, 48, 0xFFFFFFFF);
    m_Overlay.Create("czarne.tga", 0, 0, width, height, 0xA0000000);
    m_Bars[0].Create("hud_button_5.tga", 0, 0, 1, 1, 0xFFFFFFFF);
    m_Bars[1].Create("hud_button_6.tga", 0, 0, 1, 1, 0xFFFFFFFF);
    m_ProfilePicture.Create("hud_menu_profil.tga", 0, 0, width, height, 0xFFFFFFFF);
    const char* medals[] = {"hud_menu_pusty.tga", "hud_menu_zloto.tga", "hud_menu_srebro.tga", "hud_menu_braz.tga"};
    for (int i = 0; i < 4; ++i) m_Medals[i].Create(medals[i], 0, 0, 1, 1, 0xFFFFFFFF);
    m_SliderBar.Create("hud_menu_slider_bar.tga", 0, 0, 1, 1, 0xFFFFFFFF);
    m_SliderKnob.Create("hud_menu_slider.tga", 0, 0, 1, 1, 0xFFFFFFFF);
    m_Tyre.Create(kTyre, 0, 0, 64, 64, 0xFFFFFFFF);
    CreateCarouselArrows();
    ClearCarousel();
    float gamma = 1.0f;
    g_Camera.GetGamma(gamma);
    m_fGamma = m_fAppliedGamma = gamma / 3;
    g_Engine.ReleaseKeyboard();
    g_Mouse.SaveState();
    // The cursor starts in the top left corner, whatever the hand left the pointer over (the start
    // button of the route page lies where the result page's quit button is).
    g_Mouse.MovePointer(0, 0);
    // The menu's scene moves the camera; the level's view comes back when the menu closes.
    g_Camera.SaveOrientation();
    m_fClock = 0;
    if (sceneMode && !g_ProfileMgr.m_bProfileSelected) {
        m_iOfferedSlot = m_iDeleteSlot = m_iEntrySlot = -1;
        ClearMessage();
        page = 9;
    }
    ShowPage(page);
}

void CMenu::CloseMenu() {
    if (!m_bActive) return;
    g_CommandMgr.SaveKeys();
    if (!g_Engine.m_bWorldRunning) g_FXMgr.Release();
    g_Mouse.RestoreState();
    g_Engine.AcquireKeyboard();
    m_bActive = 0;
    g_Camera.RestoreOrientation();
    ClearItems();
    DeleteCars();
    ExitWorld();
    g_SoundMgr.SetMasterVolume(g_Settings.m_fSecondVolume);
}

void CMenu::ExitWorld() {
    m_ProfilePicture.Release();
    m_Bars[0].Release();
    m_Bars[1].Release();
    m_Background.Release();
    for (ERect& medal : m_Medals) medal.Release();
    m_SliderBar.Release();
    m_SliderKnob.Release();
    m_Cursor.Release();
    m_Overlay.Release();
    m_Tyre.Release();
    m_BackIcon.Release();
    ReleaseCarousel();
    DeleteCars();
    ReleaseScene();
}

void CMenu::StartRace(int32_t index) {
    // A route outside the table (also "none", -1) starts nothing.
    const RouteRecord* route = Route(index);
    if (!route) return;
    g_RoutesMgr.m_iCurrentRoute = index;
    ProfileRecord& profile = *g_ProfileMgr.m_pCurrentProfile;
    if (profile.m_iMoney < route->m_iEntryFee) return;
    g_Console.Print("Start wyscigu");
    m_iSelectedMachine = profile.m_iSelectedMachine;
    g_ProfileMgr.UpdateCurrentMachine();
    CloseMenu();
    g_ProfileMgr.ChargeEntryFee(route->m_iEntryFee);
    g_MusicPlaylist.Stop();
    g_Settings.SetOstatniaTrasa(index);
    g_Engine.RequestStartWorld(route->m_szWorld);
    g_Console.PrintStr2("Start turnieju: ", route->m_szWorld);
}

void CMenu::Restart() {
    g_Console.Print("Restart");
    CloseMenu();
    g_ProfileMgr.SaveProfile(static_cast<uint32_t>(g_ProfileMgr.m_iCurrentSlot));
    g_MusicPlaylist.Stop();
    if (const RouteRecord* route = Route(g_RoutesMgr.m_iCurrentRoute)) g_Engine.RequestStartWorld(route->m_szWorld);
}

void CMenu::BackToMainMenu() {
    CloseMenu();
    g_ProfileMgr.SaveCurrent();
    LoadResources(10, true);
}

void CMenu::QuitGame() {
    CloseMenu();
    g_ProfileMgr.SaveCurrent();
    g_Engine.Quit();
}

void CMenu::CaptureScreenTexture() {
    m_Background.Release();
    if (!g_pd3dDevice) return;
    if (gfx::SaveBackBufferToBmp(*g_pd3dDevice, kCapturedPicture) != gfx::OK) return;
    m_Background.LoadScreenSized(kCapturedPicture);
    plat::DeleteFile(kCapturedPicture);
}

void CMenu::DrawBackground() {
    if (m_Background.m_pSurface) m_Background.Draw(nullptr);
    DrawTinted(m_Overlay, kPauseBoard[0], kPauseBoard[1], kPauseBoard[2], kPauseBoard[3], 0xA0FFFFFF);
}

void CMenu::SetResult(const char* const lines[3], uint32_t place, const char* picture) {
    for (int i = 0; i < 3; ++i) CopyBounded(m_szResultLines[i], lines[i]);
    m_uResultPlace = place;
    m_ResultPicture.Release();
    // The picture is drawn over the frame, where the tyre and the page's items are placed on it.
    const LayoutFrame frame = LayoutFrame::OfScreen();
    const auto pixels = [](float length) { return static_cast<uint32_t>(std::lround(length)); };
    if (picture && *picture)
        m_ResultPicture.LoadSized(picture, pixels(frame.Length(LayoutFrame::kWidth)), pixels(frame.Length(LayoutFrame::kHeight)));
}

void CMenu::OpenResultPage() {
    if (m_bActive && !m_bSceneMode) ShowPage(14);
    else LoadResources(14, false);
}

void CMenu::DrawResultBackground() {
    if (m_ResultPicture.m_pSurface) {
        // Beside a frame narrower than the screen the margins are dark.
        DrawOverScreen(m_Overlay, 0xFF000000);
        const LayoutFrame frame = LayoutFrame::OfScreen();
        m_ResultPicture.DrawAt(static_cast<int32_t>(std::lround(frame.X(0))), static_cast<int32_t>(std::lround(frame.Y(0))));
    }
    // The tyre of the player's place stands clear of the board behind the result lines and the
    // buttons (302..722 across, from y 392): the winner's above the board over the middle step,
    // under the lines of an achievement's pop-up (to y 154), the second's and the third's on the
    // parts of their steps beside it (722..840 and 180..302), each a hand's breadth off the board's
    // edge.
    constexpr float kSteps[3][4] = {{401, 162, 623, 384}, {732, 496, 836, 600}, {186, 496, 290, 600}};
    if (m_uResultPlace < 1 || m_uResultPlace > 3) return;
    const float* r = kSteps[m_uResultPlace - 1];
    m_Tyre.SetRect(r[0], r[1], r[2], r[3]);
    m_Tyre.RenderWithStates(true, true);
}
