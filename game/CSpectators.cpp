/*
 * Puts a crowd of skinned figures on the level's spawn markers and keeps them reacting to the
 * player. Load rebuilds the model table, then walks the engine's object slots below m_iMeshMark
 * and adds one spectator for each kept marker, cycling through the models. Each frame, Update
 * shows only figures within 90 of the camera and turns them towards the player, or back to their
 * first pose during a cutscene. While the run goes on, a touch by the player's machine resets or
 * ends it. The podium calls swap a figure standing on a podium marker for a driver model.
 */
#include "game/CSpectators.h"

#include <cstdio>
#include <cstring>

#include "core/EConsole.h"
#include "core/ESettings.h"
#include "core/StringHelpers.h"
#include "game/CProfileMgr.h"
#include "platform/os/Random.h"
#include "vehicles/CPlayer.h"
#include "vehicles/DriverModels.h"
#include "vehicles/Physics.h"
#include "vehicles/RaceStanding.h"
#include "vehicles/Truck.h"
#include "world/CRoutesMgr.h"
#include "world/CutsceneMgr.h"
#include "world/ECamera.h"
#include "world/EEngine.h"
#include "world/IntersectFilters.h"

CSpectators g_Spectators;

namespace {

// The cup race, where the whole crowd comes, and the intro.
constexpr int kCupRoute = 32;
constexpr uint32_t kSpawnOneIn = 3;
constexpr float kGroundAbove = 40.0f;
constexpr float kGroundBelow = 80.0f;
constexpr float kScale = 1.2f;
// The fourteenth model is made a hundred times larger than the others.
constexpr uint32_t kLargeModel = 13;
constexpr float kLargeModelScale = 0.012f;
// Visible, not part of the static level the machines drive on.
constexpr uint32_t kSpectatorFlags = FLAG_VISIBLE | 0x8;
constexpr float kHideDistance = 90.0f;
constexpr float kFacingDot = 0.9f;
constexpr float kTurnRate = 0.9f;
constexpr float kChestHeight = 1.0f;
constexpr float kContactRange = 18.0f;
constexpr float kContactDistance = 3.0f;
constexpr float kLoaderReach = 1.6f;
constexpr float kPodiumReach = 1.0f;
constexpr const char* kPodiumNames[3] = {"podium1", "podium2", "podium3"};
constexpr const char* kPodiumAnimations[3] = {"w_zwyciezca_cieszy1", "w_zwyciezca_cieszy", "w_podium_stoi"};

bool OnRouteWithOpponents() {
    const RouteRecord* route = g_RoutesMgr.m_pCurrentRoute;
    return route && route->m_bWithOpponents;
}

// The player's run goes on: the machine exists and the run has neither finished nor been lost.
bool RunUnderWay() { return g_Player.m_pVehicle && !g_RaceStanding.Over(); }

}  // namespace

CSpectators::CSpectators() : m_Models{}, m_uModelCount(0), m_Spectators{}, m_uCount(0), m_uNextModel(0) {}

CSpectators::~CSpectators() = default;

// Model 5 reads "models\postacie\de\05\05.x" and model 12 reads "models\postacie\de\12\12.x";
// every model gets the one "stoi" animation.
void CSpectators::BuildModels() {
    std::memset(m_Models, 0, sizeof m_Models);
    for (uint32_t n = 1; n <= kModels; ++n) {
        SpectatorModel& m = m_Models[n - 1];
        if (n < 10) std::snprintf(m.m_szFile, sizeof m.m_szFile, "models\\postacie\\de\\0%u\\0%u.x", n, n);
        else std::snprintf(m.m_szFile, sizeof m.m_szFile, "models\\postacie\\de\\%u\\%u.x", n, n);
        CopyBounded(m.m_szAnimations[0], "stoi");
        m.m_uAnimationCount = 1;
    }
    m_uModelCount = kModels;
}

// Never skips with post-process or game mode on, or on the cup route. Otherwise a marker is kept
// only when the draw's remainder by 3 is 0, about one marker in three.
bool CSpectators::SkipMarker() {
    if (g_Settings.m_bPostProcess || g_Settings.m_bGameMode || g_RoutesMgr.m_iCurrentRoute == kCupRoute) return false;
    // A spectator run down loses a task: where one stands is the rules' draw.
    return plat::RulesRandom() % kSpawnOneIn != 0;
}

// The objects of an earlier world went with it: the table is only cleared.
void CSpectators::Load() {
    for (Spectator& s : m_Spectators) s = Spectator{};
    m_uCount = 0;
    m_uNextModel = 0;
    BuildModels();
    uint32_t added = 0;
    for (int i = 0; i < g_Engine.m_iMeshMark; ++i) {
        EObjectSlot& o = g_Engine.m_Objects[i];
        // The marker test comes before SkipMarker, so the rules' draw is taken only for spawn
        // markers; reordering would change which markers get a spectator.
        if (!o.m_bUsed || StrICmp(o.m_szFileName, kSpawnMarker) != 0 || SkipMarker()) continue;
        // Models go round from 0 to kModels-1. The index advances even when adding fails, and the
        // printed count holds only the spectators added.
        if (m_uNextModel >= kModels) m_uNextModel = 0;
        added += AddSpectator(&o, m_uNextModel++) ? 1 : 0;
    }
    char line[64];
    std::snprintf(line, sizeof line, "Dodano kibicow: %u", added);
    g_Console.Print(line);
}

// Rejects a null marker, a full table or a model beyond those built. The figure takes the marker's
// orientation, also stored as the pose a cutscene restores.
bool CSpectators::AddSpectator(EObjectSlot* marker, uint32_t model) {
    if (!marker || m_uCount >= kMaxSpectators || model >= m_uModelCount) return false;
    const SpectatorModel& m = m_Models[model];
    DV position = marker->m_vPosition;
    const DV from = position + DV{0, kGroundAbove, 0};
    // Probes from 40 above the marker to 40 below it; the result is not checked, and the position
    // starts as the marker's own.
    LevelSurfaceHit(from, from - DV{0, kGroundBelow, 0}, marker, &position);
    const float s = model == kLargeModel ? kLargeModelScale : kScale;
    const DV scale{s, s, s};
    EObjectSlot* object = g_Engine.CreateObject(OT_SKINMESH, m.m_szFile, kSpectatorFlags, 0, &position, &scale);
    if (!object) return false;
    Spectator& spectator = m_Spectators[m_uCount++];
    spectator.m_pObject = object;
    spectator.m_pModel = &m;
    spectator.m_vPosition = position;
    spectator.m_Orientation = spectator.m_InitialOrientation = marker->m_Orientation;
    g_Engine.SetObjectOrientation(object, spectator.m_Orientation);
    // A looped animation drawn from the model's list; with BuildModels that is always the one
    // standing animation.
    if (m.m_uAnimationCount)
        g_Engine.SetObjectAnimation(object, m.m_szAnimations[static_cast<uint32_t>(plat::Random()) % m.m_uAnimationCount],
                                    true, 0);
    return true;
}

void CSpectators::Release() {
    // Only the first m_uCount entries hold objects, because AddSpectator fills the table in order.
    for (uint32_t i = 0; i < m_uCount; ++i) {
        g_Engine.DeleteObject(m_Spectators[i].m_pObject);
        m_Spectators[i].m_pObject = nullptr;
    }
    m_uCount = 0;
}

void CSpectators::Update() {
    const bool cutscene = g_CutsceneMgr.m_pActiveScene != nullptr;
    for (uint32_t i = 0; i < m_uCount; ++i) {
        Spectator& s = m_Spectators[i];
        if (!s.m_pObject) continue;
        UpdateVisibility(s);
        // A figure hidden by its distance from the camera is neither turned nor checked for
        // contact.
        if (!(s.m_pObject->m_uFlags & FLAG_VISIBLE)) continue;
        if (cutscene) s.m_Orientation = s.m_InitialOrientation;
        else TurnTowardsPlayer(s);
        g_Engine.SetObjectOrientation(s.m_pObject, s.m_Orientation);
        // A machine that ran a spectator down after its run ended, or in a cutscene, changes nothing.
        if (cutscene || !RunUnderWay() || !TouchesMachine(s)) continue;
        // On a route with opponents the player goes back to the start point; on any other route
        // the run is lost.
        if (OnRouteWithOpponents()) g_Player.PlaceAtStartPoint(true);
        else g_Player.ShowDefeat();
    }
}

// Flags change only when the state disagrees with the distance to the camera. Beyond 90 and
// visible clears the visible bit; within 90 and hidden sets it.
void CSpectators::UpdateVisibility(Spectator& s) const {
    const bool far = pmath::Length(s.m_pObject->m_vPosition - g_Camera.m_vPosition) > kHideDistance;
    const bool visible = (s.m_pObject->m_uFlags & FLAG_VISIBLE) != 0;
    if (far == visible) g_Engine.SetObjectFlags(s.m_pObject, far ? 0 : FLAG_VISIBLE, FLAG_VISIBLE);
}

// Turning is level only and stops once the front is within about 26 degrees of the player (a dot
// of 0.9). Otherwise each frame slerps by frame time times 0.9 towards facing the player.
void CSpectators::TurnTowardsPlayer(Spectator& s) const {
    if (!g_Player.m_pVehicle) return;
    DV towards = g_Player.m_vPosition - s.m_vPosition;
    towards.y = 0;
    if (pmath::Length(towards) <= 0) return;
    towards = pmath::Normalize(towards);
    DV front = s.m_Orientation.m_Front;
    front.y = 0;
    if (pmath::Length(front) > 0 && pmath::Dot(pmath::Normalize(front), towards) >= kFacingDot) return;
    const EOrientation target = EOrientation::EOrientationFromDirection(&towards);
    s.m_Orientation.Slerp(&target, g_Engine.m_fFrameTime * kTurnRate);
}

// Needs the player's machine to exist, which Update ensures through RunUnderWay. Distance is
// measured from a point 1 above the figure's feet. Beyond 18 nothing touches. Within 3, or inside
// the machine's box, it touches. Failing that, the implement's box counts, and so does the truck's
// first skin attachment within 1.6 when m_bTur is set.
bool CSpectators::TouchesMachine(const Spectator& s) {
    EObjectSlot* machine = g_Player.m_pVehicle;
    const DV chest = s.m_vPosition + DV{0, kChestHeight, 0};
    const float distance = pmath::Length(chest - g_Player.m_vPosition);
    if (distance >= kContactRange) return false;
    if (g_Physics.IsPointInObjectBox(&chest, machine) || distance < kContactDistance) return true;
    if (g_Player.m_pImplement && g_Physics.IsPointInObjectBox(&chest, g_Player.m_pImplement)) return true;
    const Truck* truck = machine->m_hTruck;
    const EObjectSlot* loader = truck && truck->m_bTur ? truck->m_pSkinAttachments[0] : nullptr;
    return loader && pmath::Length(chest - loader->m_vPosition) < kLoaderReach;
}

void CSpectators::Podium(int place) {
    if (place >= 1 && place <= 3) PutDriverOnPodium(place, 0);
}

// Opponents' places 4 to 6 use podiums 1 to 3, so place 5 stands on podium 2; any other place is
// ignored.
void CSpectators::PlaceOpponentOnPodium(int place, int driverOffset) {
    if (place >= 1 && place <= 6) PutDriverOnPodium(place > 3 ? place - 3 : place, driverOffset);
}

// The place must be 1 to 3, as both callers ensure. The first figure within 1.0 of the named
// podium is replaced. Nothing changes when there is no podium, no such figure or no current
// profile.
void CSpectators::PutDriverOnPodium(int place, int driverOffset) {
    const char* name = kPodiumNames[place - 1];
    EObjectSlot* podium = g_Engine.FindObject(name, false);
    if (!podium) return g_Console.PrintStr2("Podmiana kibica nie znalazla obiektu ", name);
    Spectator* chosen = nullptr;
    for (uint32_t i = 0; i < m_uCount && !chosen; ++i)
        if (m_Spectators[i].m_pObject && pmath::Length(m_Spectators[i].m_vPosition - podium->m_vPosition) < kPodiumReach)
            chosen = &m_Spectators[i];
    if (!chosen) return g_Console.PrintStr2("Nie znaleziono kibica w oznaczonym miejscu ", name);
    const ProfileRecord* profile = g_ProfileMgr.m_pCurrentProfile;
    if (!profile) return;
    // The offset may be any number: the driver list is gone round in either direction.
    const int64_t n = kDriverModelCount;
    // With n driver models, driver 0 and offset -1 give ((-1 % n) + n) % n = n - 1.
    const int64_t driver = ((static_cast<int64_t>(profile->m_uDriver) + driverOffset) % n + n) % n;
    g_Engine.DeleteObject(chosen->m_pObject);
    // The new object is created with no scale and keeps the figure's stored position and pose.
    chosen->m_pObject = g_Engine.CreateObject(OT_SKINMESH, kDriverModels[driver], kSpectatorFlags, 0,
                                              &chosen->m_vPosition, nullptr);
    if (!chosen->m_pObject) return;
    g_Engine.SetObjectOrientation(chosen->m_pObject, chosen->m_Orientation);
    g_Engine.SetObjectAnimation(chosen->m_pObject, kPodiumAnimations[place - 1], true, 0);
    // Drawn from this frame on, before the visibility pass has seen it.
    chosen->m_pObject->m_bVisibleThisFrame = 1;
}
