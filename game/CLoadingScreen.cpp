/*
 * Shows a black screen with a loading caption and progress bar while a world loads, then pages
 * through spoken tips for that world. Begin resets the state and locks input; CreateBar lifts the
 * lock; Update picks the tips once enough loading has happened, advances them as each tip's sound
 * ends, and closes the screen on a release of a key or mouse button; Render draws each frame, and
 * Close hides the screen and releases the bar.
 */
#include "game/CLoadingScreen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "audio/CSoundMgr.h"
#include "core/CCommandMgr.h"
#include "core/EConsole.h"
#include "core/EMouse.h"
#include "core/ESettings.h"
#include "core/ETextMgr.h"
#include "core/FrameFacts.h"
#include "core/StringHelpers.h"
#include "game/CMainGame.h"
#include "render/D3DDevice.h"
#include "render/EFont.h"
#include "world/EEngine.h"

CLoadingScreen g_LoadingScreen;

namespace {

constexpr uint32_t kTextColour = 0xFFD9D5BF;
constexpr float kTipLeft = 512.0f;
constexpr float kTipTop = 40.0f;
constexpr float kTipTopWithThirdLine = 20.0f;
constexpr float kTipSpacing = 22.0f;
constexpr float kTipSize = 20.0f;
constexpr float kCaptionLeft = 80.0f;
constexpr float kLoadingCaptionTop = 698.0f;
constexpr float kLoadingCaptionSize = 18.0f;
constexpr int kKeyStates = 256;
// Tips are chosen after a second with 3 meshes loaded, or at once with 11.
constexpr float kTipsDelay = 1.0f;
constexpr int kTipsSomeSteps = 3;
constexpr int kTipsManySteps = 11;

// The tip keys each world pages through; no list has more than eight keys, so the ninth slot is
// always null and ends paging.
struct WorldTips {
    const char* world;
    const char* tips[9];  // keys without the leading '>', null-terminated
};

const WorldTips kWorldTips[] = {
    {"worlds\\test.w", {"L1T01", "L1T02", "L1T03"}},
    {"worlds\\level_01.w", {"it20", "it21", "it22", "it23", "it24"}},
    {"worlds\\level_02.w", {"L2T01", "L2T02", "L2T03", "L2T04", "L2T05", "L2T06", "L2T07", "L2T08"}},
    {"worlds\\level_03.w", {"L3T01", "L3T02", "L3T03", "L3T04"}},
    {"worlds\\level_04.w", {"L4T01", "L4T02"}},
    {"worlds\\level_05.w", {"L5T01", "L5T02"}},
    {"worlds\\level_06.w", {"L6T01", "L6T02", "L6T03", "L6T04", "L6T05", "L6T06", "L6T07", "L6T08"}},
    {"worlds\\level_07.w", {"L7T01", "L7T02", "L7T03", "L7T04"}},
    {"worlds\\level_08.w", {"L8T01", "L8T02", "L8T03", "L8T06", "L8T07", "L8T08", "L8T09", "L8T10"}},
    {"worlds\\level_09.w", {"L9T01", "L9T02", "L9T03", "L9T04", "L9T05", "L9T06"}},
    {"worlds\\level_10.w", {"L10T18", "L10T19", "L10T20"}},
};

// True when any of the command manager's 256 key states is nonzero.
bool AnyKeyHeld() {
    return std::any_of(g_CommandMgr.m_State, g_CommandMgr.m_State + kKeyStates, [](uint8_t s) { return s != 0; });
}

}  // namespace

CLoadingScreen::CLoadingScreen()
    : m_bActive(0), m_bInputLock(0), m_fTimer(0), m_bKeyLatch(0), m_bMouseLatch(0), m_pTips{}, m_uTip(0),
      m_szTipLines{}, m_bTipsChosen(0), m_pTipSound(nullptr), m_bPaging(0), m_szWorld{} {}

CLoadingScreen::~CLoadingScreen() = default;

// Input stays locked until CreateBar, so no key or click during this part of loading can close the
// screen.
void CLoadingScreen::Begin(const char* worldFile) {
    CopyBounded(m_szWorld, worldFile);
    m_fTimer = 0;
    m_bActive = 1;
    m_bInputLock = 1;
    m_bTipsChosen = 0;
    m_pTipSound = nullptr;
    m_bPaging = 0;
    m_bKeyLatch = 0;
    m_bMouseLatch = 0;
}

void CLoadingScreen::CreateBar() {
    m_bInputLock = 0;
    m_Bar.Create("menu_pasek_pod_menu.tga", 0, 0, 64, 64, 0xFFFFFFFF);
}

void CLoadingScreen::DrawTips() {
    if (!m_bPaging) return;
    // With a third line the block starts 20 higher, so three lines at spacing 22 end near where
    // two would.
    float top = m_szTipLines[2][0] ? kTipTopWithThirdLine : kTipTop;
    for (int i = 0; i < 3; ++i)
        g_Font.Print(m_szTipLines[i], kTipLeft, top + kTipSpacing * static_cast<float>(i), kTextColour, kTipSize, 0,
                     true, false);
}

void CLoadingScreen::Render() {
    if (!m_bActive || !g_pd3dDevice) return;
    g_pd3dDevice->SetRenderState(gfx::RS_MULTISAMPLEANTIALIAS, 0);
    g_pd3dDevice->Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER | gfx::CLEAR_STENCIL, 0xFF000000, 1.0f, 0);
    g_pd3dDevice->BeginScene();
    g_Console.DrawTextBox();
    g_Font.Begin();
    DrawTips();
    // From kCaptionFrames on, the scene is finished and presented here; before that the ">Cache"
    // caption is printed and the console's progress bar is drawn, with no EndScene or Present in
    // this method.
    if (g_MainGame.m_uFrameCounter >= kCaptionFrames) {
        g_Font.Flush();
        g_pd3dDevice->EndScene();
        g_pd3dDevice->Present();
    } else {
        g_Font.Print(g_TextMgr.GetText(">Cache"), kCaptionLeft, kLoadingCaptionTop, kTextColour, kLoadingCaptionSize, 0,
                     false, false);
        g_Font.Flush();
        g_Console.DrawProgressBar();
    }
    // No normal frame is rendered while the screen shows: a screenshot asked for shows the screen.
    if (g_Engine.m_bScreenshot) g_Engine.SaveScreenshot();
}

void CLoadingScreen::Update() {
    m_fTimer += g_FrameFacts.frameTime;
    if (!m_bTipsChosen) {
        int steps = g_Console.m_iLoadingDone;
        // For example, with 3 meshes loaded at 0.5 s nothing is chosen; at 1.2 s the tips are
        // chosen; with 11 loaded they are chosen regardless of the timer.
        if ((steps >= kTipsSomeSteps && m_fTimer > kTipsDelay) || steps >= kTipsManySteps) SelectTips();
    }
    // When the current tip's sound is no longer playing, the next key starts; a null key ends
    // paging.
    if (m_bPaging && !g_SoundMgr.IsPlaying(m_pTipSound)) {
        const char* next = m_pTips[++m_uTip];
        if (next) StartTip();
        else m_bPaging = 0;
    }
    if (m_bInputLock) return;
    uint8_t keyHeld = AnyKeyHeld() ? 1 : 0;
    uint8_t mouseHeld = g_Mouse.m_State.m_Buttons[0] ? 1 : 0;
    // A tool run has no use for the screen: it closes at once.
    if (g_Settings.m_bEditor || (m_bKeyLatch && !keyHeld) || (m_bMouseLatch && !mouseHeld)) {
        Close();
        return;
    }
    m_bKeyLatch = keyHeld;
    m_bMouseLatch = mouseHeld;
}

void CLoadingScreen::SelectTips() {
    std::fill(std::begin(m_pTips), std::end(m_pTips), nullptr);
    for (const WorldTips& entry : kWorldTips) {
        if (StrICmp(entry.world, m_szWorld) != 0) continue;
        std::copy(std::begin(entry.tips), std::end(entry.tips), m_pTips);
        m_uTip = 0;
        StartTip();
        // Paging runs only if StartTip left a tip sound; a world with no entry is never paged.
        m_bPaging = m_pTipSound ? 1 : 0;
        break;
    }
    // With the latches cleared, a release on the frame the tips are chosen does not close the
    // screen.
    m_bKeyLatch = 0;
    m_bMouseLatch = 0;
    m_bTipsChosen = 1;
}

void CLoadingScreen::Close() {
    g_Console.ReleaseTextBoxRect();
    m_bActive = 0;
    m_bTipsChosen = 0;
    // The click that closed the screen is not seen by the game.
    g_Mouse.m_State.m_Buttons[0] = 0;
    g_Mouse.m_SavedState.m_Buttons[0] = 0;
    m_bKeyLatch = 0;
    m_bMouseLatch = 0;
    m_Bar.Release();
}
