// The run's end: what finishes a run (the level's "koniec", the finish marker once the road is
// driven to it, a done task), the fade and the outro's orbit, the place, and the result or defeat
// with its lines, prize and picture.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "audio/CSoundMgr.h"
#include "core/CCommandMgr.h"
#include "core/EConsole.h"
#include "core/EInput.h"
#include "core/ESettings.h"
#include "core/ETextMgr.h"
#include "core/StringHelpers.h"
#include "platform/os/Random.h"
#include "vehicles/CPlayer.h"
#include "vehicles/EPlantMgr.h"
#include "vehicles/RaceStanding.h"
#include "vehicles/RuchMgr.h"
#include "vehicles/Truck.h"
#include "vehicles/VehiclesHooks.h"
#include "world/CRoutesMgr.h"
#include "world/CutsceneMgr.h"
#include "world/ECamera.h"
#include "world/EEngine.h"
#include "world/GameAI.h"

namespace {

constexpr float kOutroTime = 8.0f;
constexpr float kOutroTurnRate = 0.6f;
constexpr float kOutroDistance = 16.0f;
constexpr float kStationSpeed = 400.0f;
constexpr float kGrainTrailerEmpty = 0.15f;
constexpr uint32_t kFinishCommand = 37;
constexpr int kPodiumRoute = 32;
constexpr const char* kSuccessPicture = "misc\\HUD\\hud_menu_sukces.bmp";
constexpr const char* kDefeatPicture = "misc\\HUD\\hud_menu_porazka.bmp";
// The prize line's addition when the money reached its limit and took only part of the prize.
constexpr const char* kMoneyFullKey = ">G48";

// The title, text and prize keys of places 1, 2 and 3, then of no place.
constexpr const char* kResultKeys[4][3] = {
    {">G42", ">G43", ">G44"}, {">G39", ">G40", ">G41"}, {">G34", ">G35", ">G36"}, {">G45", ">G46", ">G47"}};

// One timed task: its route flag, the field work's percentage it needs and how much. The slalom
// has no percentage: it is only timed here, since its course finishes through its last gate.
struct TaskRow {
    uint8_t RouteRecord::*flag;
    int progress;
    float needed;
};
constexpr int kNoProgress = -1;
constexpr TaskRow kTasks[] = {
    {&RouteRecord::m_bMowing, EPlantMgr::kHarvest, 98.0f},
    {&RouteRecord::m_bGrain, EPlantMgr::kHarvest, 90.0f},
    {&RouteRecord::m_bGrassMowing, EPlantMgr::kHarvest, 98.0f},
    {&RouteRecord::m_bBaleCollecting, EPlantMgr::kBaleCollecting, 90.0f},
    {&RouteRecord::m_bBaling, EPlantMgr::kBaling, 95.0f},
    {&RouteRecord::m_bPloughing, EPlantMgr::kPloughing, 98.0f},
    {&RouteRecord::m_bPlanting, EPlantMgr::kPlanting, 98.0f},
    {&RouteRecord::m_bSowing, EPlantMgr::kSowing, 98.0f},
    {&RouteRecord::m_bSlalom, kNoProgress, 0.0f},
};

bool IsFieldTask(const RouteRecord& r) {
    return r.m_bMowing || r.m_bGrain || r.m_bGrassMowing || r.m_bBaleCollecting || r.m_bBaling || r.m_bPloughing ||
           r.m_bPlanting || r.m_bSowing;
}

// The grain route's extra condition: the combine's grain hauled, taken from the combine into the
// trailer behind the machine and emptied from it at the drop point. A trailer that never took any
// is empty too, so the combine must have given up its grain as well: it keeps what it cut until a
// trailer stands under its pipe.
bool GrainHauled(const EObjectSlot* implement) {
    const Truck* trailer = implement ? implement->m_hTruck : nullptr;
    if (!trailer || trailer->m_dGrainFill > kGrainTrailerEmpty) return false;
    const EObjectSlot* combine = g_Engine.FindObject("kombajn", false);
    return combine && combine->m_hTruck && !(combine->m_hTruck->m_dGrainFill > kGrainTrailerEmpty);
}

// The result's prize line: the prize as won and, when the money could take only part of it (at
// its limit), what was paid.
void WritePrizeLine(char* out, size_t size, const char* key, int prize, int paid) {
    if (paid == prize) std::snprintf(out, size, "%s %i", g_TextMgr.GetText(key), prize);
    else
        std::snprintf(out, size, "%s %i. %s %i.", g_TextMgr.GetText(key), prize, g_TextMgr.GetText(kMoneyFullKey),
                      paid);
}

}  // namespace

void CPlayer::CheckLevelVariables() {
    if (g_GameAI.IsSet("koniec") && !m_bRunFinished) StartFadeOut();
    m_bAtStation = g_GameAI.IsSet("stacja") && m_fSpeed < kStationSpeed ? 1 : 0;
    g_GameAI.UnsetVariable("stacja", nullptr);
}

void CPlayer::CheckFinishMarker() {
    // A slalom's course finishes through its last gate: its marker would end a run past no gate.
    if (CurrentRoute() && CurrentRoute()->m_bSlalom) return;
    if (!m_pEndMarker || !m_pVehicle || pmath::Length(m_pEndMarker->m_vPosition - m_vPosition) >= kFinishReach)
        return;
    // The laps round a circuit count, so that backing over its start line is no lap done. A route
    // without a road has only its marker.
    if (m_Progress.HasRoad() && m_Progress.Along() < m_Progress.Length() - kRoadLeftAtTheFinish) return;
    StartFadeOut();
}

void CPlayer::CheckTaskCompletion() {
    const RouteRecord* route = CurrentRoute();
    if (!route || g_RaceStanding.Over() || !g_Settings.m_bUpdateZawody) return;
    m_bFinishPrompt = 0;
    for (const TaskRow& task : kTasks) {
        if (!(route->*task.flag)) continue;
        if (m_fRunTime > PlaceTimes(*route)[2]) return ShowDefeat();
        if (task.progress == kNoProgress || !(g_PlantMgr.m_fProgress[task.progress] > task.needed)) continue;
        if (&task == &kTasks[1] && !GrainHauled(m_pImplement)) return;
        m_bFinishPrompt = 1;
        if (g_CommandMgr.IsCommandActive(kFinishCommand)) StartFadeOut();
    }
}

const float* CPlayer::PlaceTimes(const RouteRecord& route) { return &route.m_fPlaceTimes[CurrentDifficulty() * 3]; }

int CPlayer::PlaceByTime(float runTime, const float* triple) {
    for (int place = 1; place <= 3; ++place)
        if (runTime < triple[place - 1]) return place;
    return 0;
}

int CPlayer::ChoosePlace(int32_t racePlace) const {
    const RouteRecord* route = CurrentRoute();
    if (!route) return 0;
    const int byTime = PlaceByTime(m_fRunTime, PlaceTimes(*route));
    int place = route->m_bWithOpponents ? racePlace : byTime;
    if (IsFieldTask(*route) && byTime) place = byTime;
    return place;
}

int CPlayer::FinishPlace() const {
    return g_RaceStanding.Finished() ? g_RaceStanding.Place() : ChoosePlace(g_RaceStanding.Place());
}

void CPlayer::UpdateOutro() {
    m_fFade += m_fFrameTime;
    const DV target = m_vPosition + DV{0, 1.0f, 0};
    DV direction = m_vFront;
    direction.y += 0.3f;
    direction = pmath::Normalize(direction);
    EOrientation around = EOrientation::EOrientationFromDirection(&direction);
    const DV up{0, 1, 0};
    around.RotateAxis(&up, m_fFade * kOutroTurnRate);
    // A tree or a building on the circle would put the eye inside it: it comes in front instead.
    const DV eye = EyeInFrontOfBlockers(target, target + around.m_Front * kOutroDistance);
    const DV look = target - eye;
    m_vCameraTarget = target;
    m_vCameraEye = eye;
    g_Camera.SetPosition(eye);
    g_Camera.SetOrientation(EOrientation::EOrientationFromDirection(&look));
    if (m_fFade < kOutroTime) return;
    PlaySound3D(nullptr, &m_pEngineSound, false, false);
    const int place = FinishPlace();
    if (g_RoutesMgr.m_iCurrentRoute == kPodiumRoute && place >= 1 && place <= 3) {
        g_VehiclesHooks.preparePodium(place);
        StartScene("outro");
        // The podium's scene ends with the result; without the scene the result comes at once.
        if (g_CutsceneMgr.m_pActiveScene) return;
    }
    ShowResult();
}

bool CPlayer::Fading() const { return g_RaceStanding.Finished() && !m_bRunFinished && m_fFade < kOutroTime; }

void CPlayer::RenderFade() {
    if (m_fFade > 1.0f) return;
    if (!m_FadeRect.m_bCreated) m_FadeRect.Create("bialy.tga", 0, 0, 1, 1, 0);
    m_FadeRect.CoverScreen();
    m_FadeRect.SetColor(static_cast<uint32_t>(2.0f * (1.0f - m_fFade)) << 24);
    // The fade's colour tints its own white texture. The self-contained draw would show whatever
    // texture the frame left bound, untinted and across the whole screen.
    m_FadeRect.BeginStates(false);
    m_FadeRect.Render(true);
    m_FadeRect.EndStates();
}

void CPlayer::ShowResult() {
    // A result shown with no finish before it takes the place the run has now; a lost run keeps its
    // end. Whoever asks for the result (the closing orbit's end, a scene stopped), a finished run's
    // is shown, booked and paid once, and a lost run has none.
    g_RaceStanding.Finish(ChoosePlace(g_RaceStanding.Place()));
    if (!g_RaceStanding.BookResult()) return;
    m_bRunFinished = 1;
    const int place = g_RaceStanding.Place();
    PlaySound3D(nullptr, &m_pEngineSound, false, false);
    const bool podium = place >= 1 && place <= 3;
    const char* const* keys = kResultKeys[podium ? place - 1 : 3];
    const RouteRecord* route = CurrentRoute();
    const int prize = podium && route ? route->m_iPrizes[place - 1] : 0;
    char time[16];
    FormatLapTimeString(m_fRunTime, time);
    const int paid = g_VehiclesHooks.bookRaceResult(g_RoutesMgr.m_iCurrentRoute, place, m_fRunTime, prize);
    char line[128];
    std::snprintf(line, sizeof line, "Result: place %i, time %s, prize %i", place, time, prize);
    if (paid != prize) std::snprintf(line + std::strlen(line), sizeof line - std::strlen(line), ", of it paid %i", paid);
    g_Console.Print(line);
    if (podium) {
        std::snprintf(m_szResultLines[0], sizeof m_szResultLines[0], "%s %s", g_TextMgr.GetText(keys[0]), time);
        CopyBounded(m_szResultLines[1], g_TextMgr.GetText(keys[1]));
        WritePrizeLine(m_szResultLines[2], sizeof m_szResultLines[2], keys[2], prize, paid);
    } else {
        for (int i = 0; i < 3; ++i)
            CopyBounded(m_szResultLines[i], g_TextMgr.GetText(keys[i]));
    }
    g_VehiclesHooks.showResultPage(podium ? kSuccessPicture : kDefeatPicture);
}

void CPlayer::ShowDefeat() {
    // A run that is finishing or already ended keeps its result: a baler left running through the
    // closing orbit must not turn a won run into a lost one.
    if (g_RaceStanding.Over()) return;
    g_RaceStanding.Lose();
    m_bRunFinished = 1;
    g_Input.StopActiveEffect();
    PlaySound3D(nullptr, &m_pEngineSound, false, false);
    g_RuchMgr.RemoveAllCars();
    for (int i = 0; i < 3; ++i)
        CopyBounded(m_szResultLines[i], g_TextMgr.GetText(kResultKeys[3][i]));
    g_Console.Print("Result: defeat");
    g_VehiclesHooks.bookDefeat();
    g_VehiclesHooks.showResultPage(kDefeatPicture);
}
