/*
 * Draws the in-game HUD through a HudCanvas. Load resets the timers and creates every textured
 * quad whose texture exists. Update stores the frame time and ages the pop-up world icons. Draw
 * renders, in order, the fade, the 2-D quads between the canvas's BeginStates and EndStates, and
 * then the texts. Quads are made at a stock size and placed with SetRect when drawn, in layout
 * units through LayoutFrame, with x 512 as the middle; Release frees the icons, the map buffer and
 * every quad.
 */
#include "game/CHudPanel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/EConsole.h"
#include "core/ESettings.h"
#include "core/CCommandMgr.h"
#include "core/ETextMgr.h"
#include "core/NumericHelpers.h"
#include "core/StringHelpers.h"
#include "game/CMainGame.h"
#include "game/CMenu.h"
#include "game/HudCanvas.h"
#include "render/ERenderer.h"
#include "render/LayoutFrame.h"
#include "vehicles/CPlayer.h"
#include "vehicles/EPlantMgr.h"
#include "vehicles/RaceStanding.h"
#include "vehicles/RuchMgr.h"
#include "vehicles/Truck.h"
#include "world/CRoutesMgr.h"
#include "world/CutsceneMgr.h"
#include "world/ECamera.h"
#include "world/EEngine.h"
#include "world/EObjectSlot.h"

CHudPanel g_HudPanel;

namespace {

constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kHudPromptColour = 0xFFF0F0A0;
constexpr uint32_t kZoneColour = 0xFFFF4040;
// Colours carry alpha in their top byte, as DrawFade builds its black from alpha << 24; this text
// colour has alpha 0xA0.
constexpr uint32_t kOffRouteColour = 0xA00092DD;
// The intro is black up to this frame of the main game.
constexpr uint32_t kIntroBlackFrames = 222;
// Caps each frame's fade step: a 0.2-second frame removes at most 0.05 of fade outside cutscenes
// and 0.2 inside one.
constexpr float kMaxFadeStep = 0.05f;
constexpr float kCutsceneFadeRate = 4.0f;
constexpr float kIconGrowth = 96.0f;
constexpr float kIconStartHalfSize = 24.0f;
// Icons lose life at 1.5 per second, so each lasts about 0.67 s while its half size grows from 24
// to 120.
constexpr float kIconAgeRate = 1.5f;
constexpr float kOffRouteSeconds = 3.0f;
// Figures of the top panels: 18 units high, spaced at 0.75.
constexpr float kPanelFigureSize = 18.0f;
constexpr float kPanelFigureSpacing = 0.75f;
constexpr int kHelpLines = 10;
constexpr float kInstructionGap = 6.0f;  // between a key and its line
// The forbidden icon in the bottom left, beside the map; its top stands higher without the key
// bindings' file. Its caption stands over it.
constexpr float kForbiddenLeft = 300.0f, kForbiddenTop = 680.0f, kForbiddenTopWithoutKeys = 634.0f;
constexpr float kIconSize = 64.0f;
constexpr float kLockCaptionGap = 22.0f, kLockCaptionSize = 16.0f;
// The row of g_CommandMgr.m_Bindings whose first input DrawRespawnLock names.
constexpr uint32_t kRespawnCommand = 35;

// The quads made with their textures when a world starts, in the order they are made; the rest
// (digits, gears and work lamps) are made beside them by CreateQuads.
struct NamedQuad {
    // A member pointer lets one table drive both CreateQuads and ReleaseQuads, so a quad added to
    // a table is both made and freed.
    ERect CHudPanel::*quad;
    const char* texture;
};
constexpr NamedQuad kNamedQuads[] = {
    {&CHudPanel::m_Colon, "hud_dwukropek.tga"},
    {&CHudPanel::m_Dot, "hud_kropka.tga"},
    {&CHudPanel::m_Slash, "hud_slash.tga"},
    {&CHudPanel::m_TopLarge, "hud_top_duzy.tga"},
    {&CHudPanel::m_TopSmall, "hud_top_maly.tga"},
};
constexpr NamedQuad kLaterQuads[] = {
    {&CHudPanel::m_GearR, "hud_gear_r.tga"},
    {&CHudPanel::m_GearN, "hud_gear_n.tga"},
    {&CHudPanel::m_GearF, "hud_gear_f.tga"},
};
constexpr NamedQuad kDashboardQuads[] = {
    {&CHudPanel::m_FillBar, "hud_pasek1.tga"},
    {&CHudPanel::m_FillNeedle, "hud_pasek1_wskazowka.tga"},
    {&CHudPanel::m_ProgressBar, "hud_pasek_zielony.tga"},
    {&CHudPanel::m_MapFrame, "hud_ramka_gps.tga"},
    {&CHudPanel::m_White, "bialy.tga"},
};
constexpr NamedQuad kMarkerQuads[] = {
    {&CHudPanel::m_ArrowUp, "hud_waypoint_gora.tga"},
    {&CHudPanel::m_ArrowRight, "hud_waypoint_prawo.tga"},
    {&CHudPanel::m_ArrowDown, "hud_waypoint_dol.tga"},
    {&CHudPanel::m_ArrowLeft, "hud_waypoint_lewo.tga"},
    {&CHudPanel::m_Waypoint3D, "hud_waypoint3D.tga"},
    {&CHudPanel::m_SpeedoBase, "hud_predkosciomierz_dol.tga"},
    {&CHudPanel::m_SpeedoOverlayCombine, "hud_predkosciomierz_gora.tga"},
    {&CHudPanel::m_SpeedoOverlay, "hud_predkosciomierz_gora0.tga"},
    {&CHudPanel::m_SpeedNeedle, "hud_strzalka_predkosc.tga"},
    {&CHudPanel::m_TempNeedle, "hud_strzalka_temp.tga"},
    {&CHudPanel::m_StartLight1, "hud_start_1.tga"},
    {&CHudPanel::m_StartLight2, "hud_start_2.tga"},
    {&CHudPanel::m_StartLight3, "hud_start_3.tga"},
    {&CHudPanel::m_StartFlag, "hud_start_flag.tga"},
};

// A texture the installation lacks leaves its quad uncreated, and so silently undrawn.
void CreateIfPresent(ERect& quad, const char* texture, float left, float top, float right, float bottom) {
    if (g_Renderer.FindTextureDescription(texture)) quad.Create(texture, left, top, right, bottom, CHudPanel::kWhite);
}

// Each quad made this way starts 64 by 64 at the origin and is placed with SetRect when drawn, as
// DrawDigits and the panels do.
void MakeQuad(ERect& quad, const char* texture) { CreateIfPresent(quad, texture, 0, 0, 64, 64); }

}  // namespace

bool ProjectToScreen(const DV& point, float* x, float* y) {
    const pmath::Vec4 clip = pmath::Transform(point, g_Camera.m_View * g_Camera.m_Projection);
    if (clip.w <= 1e-4f) return false;
    const LayoutFrame f = LayoutFrame::OfScreen();
    const float halfWidth = f.ScreenWidth() / 2, halfHeight = f.ScreenHeight() / 2;
    *x = f.UnitX(halfWidth + halfWidth / clip.w * clip.x);
    *y = f.UnitY(halfHeight - halfHeight / clip.w * clip.y);
    return true;
}

// m_pCanvas starts on g_HudScreen, and every quad and text goes through it.
CHudPanel::CHudPanel()
    : m_bDiscardMouse(0), m_bWideScreen(0), m_bForcedLook(0), m_fHotBeepTimer(0), m_uMapTriangles(0),
      m_fFrameTime(0), m_fBaseTemperature(0), m_fSmoothSpeed(0), m_fHeat(0), m_szInstructionKeys{},
      m_szInstructionLines{}, m_bHotWarning(0), m_bOverheating(0), m_fWhistleTimer(0), m_fFade(0),
      m_bHelpShown(0), m_pCanvas(&g_HudScreen) {}

CHudPanel::~CHudPanel() = default;

void CHudPanel::Load() {
    m_fWhistleTimer = 0;
    m_fHeat = 0;
    m_fHotBeepTimer = 0;
    m_fBaseTemperature = 0;
    m_fSmoothSpeed = 0;
    m_bHelpShown = 0;
    CreateQuads();
    ClearInstructions();
}

void CHudPanel::CreateQuads() {
    MakeQuad(m_Whistle, "hud_whistle.tga");
    char name[32];
    // Textures are named by index: the digits from hud_0.tga, while work icons and gears count
    // from 1, as in hud_ico1_on.tga and hud_gear_1.tga.
    for (int d = 0; d < 10; ++d) {
        std::snprintf(name, sizeof name, "hud_%i.tga", d);
        MakeQuad(m_Digits[d], name);
    }
    for (const NamedQuad& q : kNamedQuads) MakeQuad(this->*q.quad, q.texture);
    for (int i = 0; i < kWorkIcons; ++i) {
        std::snprintf(name, sizeof name, "hud_ico%i_on.tga", i + 1);
        MakeQuad(m_WorkIcons[i], name);
    }
    for (const NamedQuad& q : kLaterQuads) MakeQuad(this->*q.quad, q.texture);
    for (int g = 0; g < kGears; ++g) {
        std::snprintf(name, sizeof name, "hud_gear_%i.tga", g + 1);
        MakeQuad(m_Gears[g], name);
    }
    for (const NamedQuad& q : kDashboardQuads) MakeQuad(this->*q.quad, q.texture);
    // The forbidden icon sits lower once the key bindings were read (their file's loaded flag); it
    // keeps to the bottom left beside the map, the turn icons to the top of the middle.
    const LayoutFrame f = LayoutFrame::OfScreen();
    const float top = f.FromBottom(g_MainGame.m_bKeysLoaded ? kForbiddenTop : kForbiddenTopWithoutKeys);
    CreateIfPresent(m_Forbidden, "hud_r_forbidden.tga", f.FromLeft(kForbiddenLeft), top,
                    f.FromLeft(kForbiddenLeft) + kIconSize, top + kIconSize);
    for (const NamedQuad& q : kMarkerQuads) MakeQuad(this->*q.quad, q.texture);
    // Both turn icons share one 128-wide rect centred on x 512, the centre PrintCentred uses;
    // DrawOffRouteWarning draws only one of them.
    CreateIfPresent(m_TurnLeft, "hud_ico_w_lewo.tga", 448, f.FromTop(136), 576, f.FromTop(264));
    CreateIfPresent(m_TurnRight, "hud_ico_w_prawo.tga", 448, f.FromTop(136), 576, f.FromTop(264));
    MakeQuad(m_InstructionFrame, "hud_ramka_txt.tga");
}

void CHudPanel::Release() {
    for (CHudIcon& icon : m_Icons) {
        icon.m_Quad.Release();
        icon.m_bInUse = 0;
    }
    ReleaseMapVB();
    ReleaseQuads();
}

// Frees exactly the quads CreateQuads makes: the five named one by one, the three arrays and the
// four tables.
void CHudPanel::ReleaseQuads() {
    for (ERect* quad : {&m_Whistle, &m_InstructionFrame, &m_Forbidden, &m_TurnLeft, &m_TurnRight})
        quad->Release();
    for (ERect& quad : m_Digits) quad.Release();
    for (ERect& quad : m_WorkIcons) quad.Release();
    for (ERect& quad : m_Gears) quad.Release();
    for (const NamedQuad& q : kNamedQuads) (this->*q.quad).Release();
    for (const NamedQuad& q : kLaterQuads) (this->*q.quad).Release();
    for (const NamedQuad& q : kDashboardQuads) (this->*q.quad).Release();
    for (const NamedQuad& q : kMarkerQuads) (this->*q.quad).Release();
}

void CHudPanel::Update() {
    // Draw runs its whistle and fade timers on this stored value, so Update must run before Draw
    // each frame for them to advance.
    m_fFrameTime = g_Engine.m_fFrameTime;
    for (CHudIcon& icon : m_Icons)
        if (icon.m_bInUse) AgeIcon(icon);
}

void CHudPanel::AgeIcon(CHudIcon& icon) {
    icon.m_fLife -= m_fFrameTime * kIconAgeRate;
    if (icon.m_fLife <= 0) {
        icon.m_Quad.Release();
        icon.m_bInUse = 0;
        return;
    }
    // Example: 0.4 s after the icon appears its life is 1 - 0.4 × 1.5 = 0.4, so the half size is
    // 0.6 × 96 + 24 = 81.6 and the alpha 0.4.
    const float grown = (1.0f - icon.m_fLife) * kIconGrowth + kIconStartHalfSize;
    icon.m_Quad.SetRect(icon.m_fX - grown, icon.m_fY - grown, icon.m_fX + grown, icon.m_fY + grown);
    icon.m_Quad.SetColor(kWhite);
    icon.m_Quad.SetAlpha(icon.m_fLife);
}

void CHudPanel::AddWorldIcon(const char* textureName, const DV& position) {
    // The first free slot takes the icon; when every slot is in use the new icon is dropped.
    CHudIcon* icon = std::find_if(std::begin(m_Icons), std::end(m_Icons), [](const CHudIcon& i) { return !i.m_bInUse; });
    if (icon == std::end(m_Icons)) return;
    float x, y;
    // A point on or behind the camera's plane has no place on the screen: no icon.
    if (!ProjectToScreen(position, &x, &y)) return;
    // The quad is made only after the point projects, so a failed projection leaves the slot free.
    MakeQuad(icon->m_Quad, textureName);
    icon->m_fLife = 1.0f;
    icon->m_fX = x;
    icon->m_fY = y;
    icon->m_bInUse = 1;
}

void CHudPanel::ClearInstructions() {
    // An empty key marks a free pair, so clearing both arrays frees every slot.
    std::memset(m_szInstructionKeys, 0, sizeof m_szInstructionKeys);
    std::memset(m_szInstructionLines, 0, sizeof m_szInstructionLines);
}

void CHudPanel::AddInstruction(const char* keyText, const char* lineText) {
    // Empty texts are refused, because an empty key would leave the slot looking free and the next
    // call would overwrite it.
    if (!keyText || !lineText || !*keyText || !*lineText) return;
    for (int i = 0; i < kInstructions; ++i) {
        // The first slot with an empty key takes the pair; when every slot is full the pair is
        // dropped, and a repeated pair takes a second slot.
        if (m_szInstructionKeys[i][0]) continue;
        // The texts come from the text keys: a long one is cut to the pair's size.
        CopyBounded(m_szInstructionKeys[i], kTextSize, keyText);
        CopyBounded(m_szInstructionLines[i], kTextSize, lineText);
        return;
    }
}

void CHudPanel::Draw() {
    // Returns before any timer is touched, so the whistle timer and the fade stand still while the
    // HUD is not drawn.
    if (g_Player.RunFinished() || g_Settings.m_bMucha) return;
    HudCanvas& canvas = *m_pCanvas;
    m_fWhistleTimer -= m_fFrameTime;
    // The fade brackets itself in its own BeginStates and EndStates pair before the main pair
    // opens.
    if (m_fFade > 0) DrawFade();
    canvas.BeginStates(m_White);
    const bool intro = g_Settings.m_bGameMode != 0;
    if (intro) DrawIntroBlack();
    // The intro and the cutscenes show nothing of the HUD but the zone warning; the 2-D states
    // end all the same.
    const bool hidden = intro || g_CutsceneMgr.m_pActiveScene;
    if (!hidden) {
        if (StartLightShows()) DrawStartLights();
        DrawGauges();
        DrawFillBars();
        DrawWorldIcons();
        if (g_Player.m_fRespawnCooldown > 0) canvas.Quad(m_Forbidden);
        if (g_MainGame.m_bOverviewMap) DrawMapWindow();
        if (m_szInstructionLines[0][0]) DrawInstructionFrame();
        if (g_Player.m_bOffRoute) DrawOffRouteWarning();
        DrawTopPanel();
    }
    // Quads go between BeginStates and EndStates; the texts below are printed after EndStates.
    canvas.EndStates(m_White);
    if (!hidden) {
        DrawTarget();
        if (g_Player.GetSwitchableVehicle()) DrawSwitchPrompt();
        if (g_Player.m_fRespawnCooldown > 0) DrawRespawnLock();
        if (g_Player.m_bFinishPrompt) PrintCentred(g_TextMgr.GetText(">I13"), 280, kHudPromptColour, 20);
        if (m_bHelpShown) DrawHelpList();
        if (m_szInstructionLines[0][0]) DrawInstructionTexts();
    }
    if (g_Player.m_bOutsideZone) PrintCentred(g_TextMgr.GetText(">Zone"), 420, kZoneColour, 24);
}

// Any countdown value above -1 shows the start lights.
bool CHudPanel::StartLightShows() { return g_Player.m_iCountdown > -1; }

void CHudPanel::DrawFullScreen(uint32_t colour) {
    m_White.CoverScreen();
    m_White.SetColor(colour);
    m_pCanvas->Quad(m_White);
}

void CHudPanel::DrawFade() {
    m_pCanvas->BeginStates(m_White);
    // Example: a fade of 0.5 gives alpha 127 and colour 0x7F000000, black at half strength; a fade
    // of 2 is held at 255.
    const uint32_t alpha = static_cast<uint32_t>(std::min(255.0f, m_fFade * 255.0f));
    DrawFullScreen(alpha << 24);
    m_pCanvas->EndStates(m_White);
    const float rate = g_CutsceneMgr.m_pActiveScene ? kCutsceneFadeRate : 1.0f;
    m_fFade = std::max(0.0f, m_fFade - std::min(m_fFrameTime, kMaxFadeStep) * rate);
}

void CHudPanel::DrawIntroBlack() {
    if (g_MainGame.m_uFrameCounter <= kIntroBlackFrames) DrawFullScreen(kBlack);
}

void CHudPanel::DrawStartLights() {
    ERect* quad = &m_StartFlag;
    // A countdown of 3, 2 or 1 picks its light; any other value shows the flag.
    switch (g_Player.m_iCountdown) {
        case 1: quad = &m_StartLight1; break;
        case 2: quad = &m_StartLight2; break;
        case 3: quad = &m_StartLight3; break;
        default: break;
    }
    // p follows the countdown timer within 0..1: the quad's half size grows from 64 to 192 while
    // it fades out. Example: p 0.5 gives half 128, x from 384 to 640 around 512, and alpha 0.5.
    const float p = std::clamp(g_Player.m_fCountdownTimer, 0.0f, 1.0f);
    const float half = 128.0f * p + 64.0f;
    const LayoutFrame f = LayoutFrame::OfScreen();
    quad->SetRect(512 - half, f.FromTop(280 - half), 512 + half, f.FromTop(280 + half));
    quad->SetColor(kWhite);
    quad->SetAlpha(1.0f - p);
    m_pCanvas->Quad(*quad);
}

void CHudPanel::DrawDigits(const char* text, float x, float y, float size, uint32_t colour, float spacing) {
    if (!text) return;
    for (const char* c = text; *c; ++c) {
        ERect* quad = nullptr;
        // Only digits, ':', '.' and '/' have glyphs. Any other character, a space included, is
        // skipped without moving x, so "3 / 5" draws as "3/5".
        if (*c >= '0' && *c <= '9') quad = &m_Digits[*c - '0'];
        else if (*c == ':') quad = &m_Colon;
        else if (*c == '.') quad = &m_Dot;
        else if (*c == '/') quad = &m_Slash;
        if (!quad) continue;
        const float top = y + 1.5f;
        quad->SetColor(colour);
        quad->SetRect(x, top, x + size, top + size);
        m_pCanvas->Quad(*quad);
        // Each glyph advances size × spacing × 0.68, which is 18 × 0.75 × 0.68 = 9.18 units on the
        // top panels.
        x += size * spacing * 0.68f;
    }
}

void CHudPanel::DrawWorldIcons() {
    for (CHudIcon& icon : m_Icons)
        if (icon.m_bInUse) m_pCanvas->Quad(icon.m_Quad);
}

void CHudPanel::DrawInstructionFrame() {
    const LayoutFrame f = LayoutFrame::OfScreen();
    m_InstructionFrame.SetRect(342, f.FromBottom(670), 682, f.FromBottom(748));
    m_pCanvas->Quad(m_InstructionFrame);
}

void CHudPanel::DrawOffRouteWarning() {
    m_pCanvas->Quad(g_Player.m_bOffRouteLeft ? m_TurnLeft : m_TurnRight);
    char text[16];
    // Shows the time left before the off-route timer reaches 3 s: a timer of 1.2 shows 1.8 in
    // lap-time form.
    FormatLapTimeString(kOffRouteSeconds - g_Player.m_fOffRouteTimer, text);
    PrintCentred(text, 300, kOffRouteColour, 24);
}

// The task's progress in percent. A route may carry several task flags; the later kind in this
// order wins, so the slalom's gates count over any field work.
float CHudPanel::TaskProgress(const RouteRecord& route) {
    const float* field = g_PlantMgr.m_fProgress;
    float progress = 0;
    // The combine's and the grass mower's cuts are both counted as the harvest.
    if (route.m_bMowing || route.m_bGrain || route.m_bGrassMowing) progress = field[EPlantMgr::kHarvest];
    if (route.m_bBaling) progress = field[EPlantMgr::kBaling];
    if (route.m_bPloughing) progress = field[EPlantMgr::kPloughing];
    if (route.m_bPlanting) progress = field[EPlantMgr::kPlanting];
    if (route.m_bSowing) progress = field[EPlantMgr::kSowing];
    if (route.m_bBaleCollecting) progress = field[EPlantMgr::kBaleCollecting];
    // The gate test avoids dividing by a highest gate of 0; gate 3 of 12 gives 25.
    if (route.m_bSlalom && g_Player.m_iHighestGate != 0)
        progress = 100.0f * static_cast<float>(g_Player.m_iNextGate) / static_cast<float>(g_Player.m_iHighestGate);
    return progress;
}

void CHudPanel::DrawTopPanel() {
    const RouteRecord* route = CurrentRoute();
    const LayoutFrame f = LayoutFrame::OfScreen();
    // The panel is 320 wide, with its right edge at FromRight(1030), and stands from 20 to 180
    // below the top.
    const float right = f.FromRight(1030), left = right - 320, top = f.FromTop(20), bottom = f.FromTop(180);
    // A route with opponents shows the race panel; any other route, or no route (passed as a
    // default RouteRecord), shows the task panel.
    if (route && route->m_bWithOpponents) DrawRacePanel(left, top, right, bottom);
    else DrawTaskPanel(route ? *route : RouteRecord{}, left, top, right, bottom);
}

void CHudPanel::DrawRacePanel(float left, float top, float right, float bottom) {
    m_TopSmall.SetRect(left, top, right, bottom);
    m_pCanvas->Quad(m_TopSmall);
    const float row = Lerp(top, bottom, 0.21875f), size = kPanelFigureSize;
    char time[16];
    FormatLapTimeString(g_Player.m_fRunTime, time);
    DrawDigits(time, Lerp(left, right, 0.1640625f), row, size, kWhite, kPanelFigureSpacing);
    char standing[32];
    // The standing reads place / machines, such as "2 / 6", which DrawDigits draws without its
    // spaces.
    std::snprintf(standing, sizeof standing, "%i / %i", g_RaceStanding.Place(), g_RaceStanding.Machines());
    DrawDigits(standing, Lerp(left, right, 0.53515625f), row, size, kWhite, kPanelFigureSpacing);
}

void CHudPanel::DrawTaskPanel(const RouteRecord& route, float left, float top, float right, float bottom) {
    m_TopLarge.SetRect(left, top, right, bottom);
    m_pCanvas->Quad(m_TopLarge);
    const float row = Lerp(top, bottom, 0.21875f), size = kPanelFigureSize;
    char text[16];
    const float time = g_Player.m_fRunTime;
    FormatLapTimeString(time, text);
    DrawDigits(text, Lerp(left, right, 0.16015625f), row, size, kWhite, kPanelFigureSpacing);
    const float* limits = CPlayer::PlaceTimes(route);
    // The place is the first whose limit the time has not reached, and otherwise the third: with
    // limits 60, 90 and 120, a time of 75 shows 2 and the limit 90.
    const int place = time < limits[0] ? 0 : time < limits[1] ? 1 : 2;
    const char placeText[2] = {static_cast<char>('1' + place), 0};
    DrawDigits(placeText, Lerp(left, right, 0.52734375f), row, size, kWhite, kPanelFigureSpacing);
    FormatLapTimeString(limits[place], text);
    DrawDigits(text, Lerp(left, right, 0.61328125f), row, size, kWhite, kPanelFigureSpacing);
    const float progress = TaskProgress(route);
    const float barLeft = Lerp(left, right, 0.171875f);
    // progress is scaled by 0.01, so the percent becomes the fraction handed to Lerp for the bar's
    // right edge.
    m_ProgressBar.SetRect(barLeft, Lerp(top, bottom, 0.4296875f), Lerp(barLeft, Lerp(left, right, 0.8769531f), progress * 0.01f),
                          Lerp(top, bottom, 0.5078125f));
    m_pCanvas->Quad(m_ProgressBar);
}

void CHudPanel::DrawSwitchPrompt() {
    const EObjectSlot* vehicle = g_Player.GetSwitchableVehicle();
    const Truck* truck = vehicle ? vehicle->m_hTruck : nullptr;
    // Only a truck the player is allowed to drive gets the prompt.
    if (!truck || !truck->m_bPlayerCanDrive) return;
    char text[2 * kTextSize];
    std::snprintf(text, sizeof text, "Press ENTER to change tractor to %s", truck->m_szName);
    PrintCentred(text, 250, kHudPromptColour, 20);
}

void CHudPanel::PrintCentred(const char* text, float y, uint32_t colour, float size) {
    // x is 512 with centring on; y is measured from the top through the layout frame.
    m_pCanvas->Print(text, 512, LayoutFrame::OfScreen().FromTop(y), colour, size, true);
}

void CHudPanel::DrawRespawnLock() {
    // No caption on routes where the respawn key does not work, though Draw still draws the
    // forbidden icon.
    if (!CPlayer::RespawnKeyWorks(CurrentRoute())) return;
    char key[CCommandMgr::kKeyNameLength];
    g_CommandMgr.NameInput(g_CommandMgr.m_Bindings[kRespawnCommand][0], key);
    char text[2 * kTextSize];
    // Seconds are rounded up, so any part of a second left shows as a whole one: 2.1 s shows 3.
    std::snprintf(text, sizeof text, "%s (%s): %s %i s", key, g_TextMgr.GetText(">K19"), g_TextMgr.GetText(">HRespawnWait"),
                  static_cast<int>(std::ceil(g_Player.m_fRespawnCooldown)));
    // The caption starts at the forbidden icon's left edge, 22 above its top.
    m_pCanvas->Print(text, m_Forbidden.m_fLeft, m_Forbidden.m_fTop - kLockCaptionGap, kWhite, kLockCaptionSize, false);
}

void CHudPanel::DrawHelpList() {
    const char group = EConsole::LoadingTipsGroup(g_RoutesMgr.CurrentRouteTasks(), g_Menu.m_bActive != 0);
    // A group of 0 means there are no tips for this route and menu state.
    if (!group) return;
    for (int n = 0; n < kHelpLines; ++n) {
        // The list shows the lines its group has.
        const char* line = g_TextMgr.FindText(EConsole::LoadingTipKey(group, n).c_str());
        // A missing line leaves its row empty, since row n always stands at 80 + 26 n from the
        // top.
        if (line) PrintCentred(line, 80.0f + 26.0f * n, kWhite, 22);
    }
}

// A key whose name is longer than its column holds ("[Up arrow]:") moves its line to the right,
// so the two never overlap.
void CHudPanel::DrawInstructionTexts() {
    const LayoutFrame f = LayoutFrame::OfScreen();
    constexpr float size = 16, keyX = 370, lineX = 420;
    for (int i = 0; i < kInstructions; ++i) {
        if (!m_szInstructionLines[i][0]) continue;
        const float y = f.FromBottom(680.0f + 20.0f * i);
        // Example: a key 60 wide ends at 370 + 60 + 6 = 436, past 420, so its line starts at 436.
        const float keyEnd = keyX + m_pCanvas->TextWidth(m_szInstructionKeys[i], size) + kInstructionGap;
        m_pCanvas->Print(m_szInstructionKeys[i], keyX, y, kWhite, size, false);
        m_pCanvas->Print(m_szInstructionLines[i], std::max(lineX, keyEnd), y, kWhite, size, false);
    }
}
