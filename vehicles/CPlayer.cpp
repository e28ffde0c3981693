#include "vehicles/CPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "audio/CSoundMgr.h"
#include "core/CoreHooks.h"
#include "core/EConsole.h"
#include "core/EInput.h"
#include "core/ESettings.h"
#include "core/ETextMgr.h"
#include "core/NumericHelpers.h"
#include "core/StringHelpers.h"
#include "mesh/EMesh.h"
#include "vehicles/EPlantMgr.h"
#include "vehicles/MachineRecord.h"
#include "vehicles/Physics.h"
#include "vehicles/RaceStanding.h"
#include "vehicles/RuchMgr.h"
#include "vehicles/VehiclesHooks.h"
#include "world/BezierMgr.h"
#include "world/CRoutesMgr.h"
#include "world/EEngine.h"
#include "world/EWorldMgr.h"
#include "world/GameAI.h"
#include "world/IntersectFilters.h"

CPlayer g_Player;

namespace {

constexpr uint32_t kVehicleFlags = 0x1400081;
constexpr uint32_t kImplementFlags = 0x3400081;
constexpr float kSoundDistance = 180.0f;
constexpr float kRespawnCooldown = 10.0f;
constexpr float kHudTimerStart = 30.0f;
using angles::kQuarterTurn;
// Putting the machine back in place looks for the ground from this high above it.
constexpr float kLiftAbove = 2.0f;
constexpr const char* kIntroTractor = "prefabs\\pojazdy\\tractor015\\tractor015_nocenter.x";
constexpr const char* kStartPoint = "game_start_point";

// The implement each task flag of a route couples behind the machine, in the order they are tried,
// and its name as the player knows it. Then the field is prepared for the task.
struct ImplementRow {
    uint8_t RouteRecord::*flag;
    const char* model;
    const char* nameKey;
    float lift;
    void (EPlantMgr::*prepareField)();
};
constexpr ImplementRow kImplements[] = {
    {&RouteRecord::m_bSlalom, "prefabs\\pojazdy\\przyczepa_ov\\przyczepa_ov_nocenter.x", ">MTrailer", 0.0f, nullptr},
    {&RouteRecord::m_bBaling, "prefabs\\pojazdy\\prasa_ov\\prasa_ov_nocenter.x", ">MBaler", 0.0f,
     &EPlantMgr::TworzDaneBelowania},
    {&RouteRecord::m_bPloughing, "prefabs\\pojazdy\\plug_ov\\plug_ov_nocenter.x", ">MPlough", 1.6f,
     &EPlantMgr::CreatePloughingGround},
    {&RouteRecord::m_bPlanting, "prefabs\\pojazdy\\sadzarka_ov\\sadzarka_nocenter.x", ">MPlanter", 1.6f,
     &EPlantMgr::CreatePlantingGround},
    {&RouteRecord::m_bGrassMowing, "prefabs\\pojazdy\\kosa_ov\\kosa_ov_nocenter.x", ">MMower", 1.6f, nullptr},
    {&RouteRecord::m_bSowing, "prefabs\\pojazdy\\siewnik_ov\\siewnik_ov_nocenter.x", ">MSeedDrill", 1.6f,
     &EPlantMgr::CreateSowingGround},
    {&RouteRecord::m_bGrain, "prefabs\\pojazdy\\przyczepa_ov\\przyczepa_ov_nocenter.x", ">MTrailer", 0.0f, nullptr},
};

// The vehicle type of the machine record; a record pointing past the loaded types (an old or
// damaged profile) gets the first type rather than a read beyond the table.
const VehicleType* MachineType(const MachineRecord& machine) {
    if (g_Physics.m_uVehicleCount == 0) return nullptr;
    if (machine.m_uVehicleType >= g_Physics.m_uVehicleCount) {
        char line[128];
        std::snprintf(line, sizeof line, "Machine type %u beyond the %u vehicle types: the first type is used",
                      machine.m_uVehicleType, g_Physics.m_uVehicleCount);
        g_Console.Print(line);
        return &g_Physics.m_Vehicles[0];
    }
    return &g_Physics.m_Vehicles[machine.m_uVehicleType];
}

// A world of several routes has no start point of its own: each route's machine starts on its
// start node, facing along its start path there (level, whatever the path's slope).
EOrientation AlongPath(const char* path, double distance) {
    DV point, direction;
    g_BezierMgr.EvaluatePoint(path, distance, &point, &direction);
    direction.y = 0;
    EOrientation orientation;
    orientation.SetDirection(&direction);
    return orientation;
}

void PrintQuoted(const char* text, const char* name) {
    g_Console.PrintStr4(text, "\"", name, "\"");
}

// The player's mark on a machine object: the chase camera's collision test and the physics'
// step for machines nobody drives skip it.
void MarkAsPlayerMachine(EObjectSlot* o) {
    CopyBounded(o->m_szName, "PlayerTruck");
    o->m_bVehicleMark = 1;
    o->m_bPlayerMachine = 1;
}

// The front loader's two collision boxes on the bale-collecting route: a plate and a wall, each a
// static collision mesh. Nothing moves them in play, so they wait below the land, where no machine
// or bale meets them.
constexpr const char* kLoaderBoxModel = "prefabs\\special\\marker.x";
constexpr uint32_t kLoaderBoxFlags = 0x84;
const DV kLoaderBoxScales[2] = {DV{3.0f, 0.1f, 3.0f}, DV{3.0f, 2.0f, 0.4f}};
const DV kLoaderBoxParking{0, -1000.0f, 0};

// False, and the level refused, when the implement cannot be made: the route's task is done with
// it, and without it the level is not played.
bool CoupleImplementBehind(EObjectSlot* vehicle, const ImplementRow& row) {
    Truck* truck = vehicle->m_hTruck;
    DV socket = vehicle->m_vPosition;
    EOrientation orientation = vehicle->m_Orientation;
    g_Engine.GetObjectSocket(vehicle, truck->m_szHitchTractorSocket, &socket, &orientation);
    ObjectCreateParams params;
    params.m_bKind = OT_MESH;
    params.m_uFlags = kImplementFlags;
    CopyBounded(params.m_szFileName, row.model);
    params.m_vPosition = socket - orientation.m_Front * 4.0f;
    params.m_vPosition.y = vehicle->m_vPosition.y + row.lift;
    params.m_Orientation = orientation;
    const Physics::MadeMachine implement = g_Physics.MakeMachine(params);
    if (!implement) {
        g_Engine.RefuseLevel(TextAround(">MRefusedImplement1", TextOf(row.nameKey), ">MRefusedImplement2"),
                             implement.fault.Why("the route's implement"));
        return false;
    }
    g_Player.m_pImplement = implement.object;
    g_Physics.CoupleImplement(vehicle, implement.object);
    return true;
}

// The machine's body box in its own frame, as the machine is scaled.
RuchMgr::MachineBox BodyBox(const EObjectSlot* machine) {
    const EMesh* mesh = machine->Mesh();
    if (!mesh) return {};
    const DV& s = machine->m_vScale;
    const DV a{mesh->m_vMin.x * s.x, mesh->m_vMin.y * s.y, mesh->m_vMin.z * s.z};
    const DV b{mesh->m_vMax.x * s.x, mesh->m_vMax.y * s.y, mesh->m_vMax.z * s.z};
    return {DV{std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)},
            DV{std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}};
}

// The route's road is its start path: without it the race has no progress, no opponents and no
// map, and on a road the race cannot run (of one point, or all its points in one place, or through
// a point outside the world) it has none either, nor ends. A route that names none is said by the
// route table; a world other than the route's is not its level. Why the level cannot be played for
// its road: its path file and the node, or nothing when the road can be driven.
std::vector<std::string> RoadRefusal(const RouteRecord& route) {
    if (!route.m_szStartPath[0] || StrICmp(route.m_szWorld, g_Engine.m_szStartingWorld) != 0) return {};
    const std::string road = route.m_szStartPath, file = EWorldMgr::PathFileName(route.m_szWorld);
    const PathFault fault =
        g_BezierMgr.WhyNotDrivable(road.c_str(), RouteProgress::kShortestRoad, RouteProgress::kLongestRoad);
    if (!fault) return {};
    if (fault.line) return {"its road " + road + " cannot be driven:", fault.In(file)};
    // A path file that could not be read says why; one that was read holds no node of the name.
    const std::string reason = fault.fileUnread ? fault.what : "it holds no path of that name";
    return {"its road " + road + " is not in its path file", file + ":", reason};
}

}  // namespace

CPlayer::CPlayer()
    : m_bSurfaceForceFeedback(1), m_bSimpleDriving(1), m_bStoredOption(0), m_fFade(0), m_bRunFinished(0) {}

CPlayer::~CPlayer() = default;

void CPlayer::ClearHistory(const DV& position) {
    for (MotionEntry& e : m_History) e = MotionEntry{position, 0.1f};
}

void CPlayer::LoadResources() {
    g_GameAI.UnsetVariable("hurra", nullptr);
    g_GameAI.UnsetVariable("koniec", nullptr);
    m_fExhaustTimer = 0;
    m_fDrivingTimer = 0;
    m_fFade = 0;
    m_bRunFinished = 0;
    const RouteRecord* route = CurrentRoute();
    m_bRaceMode = route && (route->m_bWithOpponents || route->m_bSlalom) ? 1 : 0;
    m_fRunTime = 0;
    m_fHudTimer = kHudTimerStart;
    m_iCountdown = -1;
    m_fShakeFrequency = 10.0f;
    m_fShakeAmplitude = 0;
    if (m_uCameraMode <= 2) m_fCameraPitch = 0.2f;
    g_RaceStanding.Reset();
    m_fTippedOver = 0;
    m_iPutBacks = 0;
    m_Progress = RouteProgress{};
    g_RuchMgr.ResetRunState();
}

void CPlayer::ReleaseResources() {
    for (EObjectSlot** marker : {&m_pEndMarker, &m_pBarrierMarker}) {
        if (*marker) g_Engine.DeleteObject(*marker);
        *marker = nullptr;
    }
    g_RuchMgr.RemoveAllCars();
    m_FadeRect.Release();
    // The run is left: nothing drives, and no result shows.
    g_RaceStanding.Reset();
    m_bRunFinished = 0;
    g_GameAI.UnsetVariable("koniec", nullptr);
    for (EObjectSlot*& box : m_pLoaderBoxes) {
        if (box) g_Engine.DeleteObject(box);
        box = nullptr;
    }
    if (m_pImplement) g_Engine.DeleteObject(m_pImplement);
    m_pImplement = nullptr;
    m_pVehicle = nullptr;
    PlaySound3D(nullptr, &m_pEngineSound, false, false);
}

void CPlayer::PlaySound3D(const char* wave, SoundRecord** slot, bool loop, bool play) {
    if (!slot) {
        if (wave && *wave) g_SoundMgr.PlaySound3DAt(wave, &m_vPosition, kSoundDistance);
        return;
    }
    if (*slot) {
        g_SoundMgr.StopSound(*slot);
        g_SoundMgr.ReleaseSound(*slot);
        *slot = nullptr;
    }
    if (wave && *wave) *slot = g_SoundMgr.CreatePlayingSound3D(wave, &m_vPosition, kSoundDistance, play, loop, true);
}

bool CPlayer::DropOntoGround(DV* position, float above, float below) const {
    const DV from = *position + DV{0, above, 0};
    return LevelSurfaceHit(from, *position - DV{0, below, 0}, m_pVehicle, position);
}

void CPlayer::Respawn() {
    const RouteRecord* route = CurrentRoute();
    DV start;
    EOrientation orientation;
    double startDistance = 0;
    if (!g_Settings.m_bGameMode && route) {
        if (BezierNode* node = g_BezierMgr.FindNode(route->m_szStartNode)) {
            start = node->m_vPosition;
        } else {
            g_Console.PrintStr2("Failed to find node ", route->m_szStartNode);
            if (EObjectSlot* point = g_Engine.FindObject(kStartPoint, false)) start = point->m_vPosition;
        }
        m_pEndMarker = g_Engine.FindObject(route->m_szFinishMarker, false);
        if (!m_pEndMarker) PrintQuoted("Failed to find end marker ", route->m_szFinishMarker);
        m_pBarrierMarker = g_Engine.FindObject("Blokada0", false);
        if (!m_pBarrierMarker) PrintQuoted("Failed to find blokada marker ", "Blokada0");
        DV nearest;
        g_BezierMgr.FindNearestPointOnPath(route->m_szStartPath, start, &nearest, &startDistance);
    }
    m_Progress.Start(route ? route->m_szStartPath : "", startDistance);
    if (EObjectSlot* point = g_Engine.FindObject(kStartPoint, false)) {
        start = point->m_vPosition;
        orientation = point->m_Orientation;
        const DV up{0, 1, 0};
        orientation.RotateAxis(&up, -kQuarterTurn);
    } else if (route) {
        orientation = AlongPath(route->m_szStartPath, startDistance);
    }
    if (!DropOntoGround(&start, 8.0f, 16.0f)) g_Console.Print("Respawn gracza w miejscu BEZ fizyki drogi!");
    g_Engine.SetObjectPosition(m_pVehicle, start, false);
    g_Engine.SetObjectOrientation(m_pVehicle, orientation);
    g_Physics.TeleportTruck(m_pVehicle, &start, &orientation.m_Quaternion);
    if (route) CopyBounded(m_szOppositePath, route->m_szOpponentPath);
    g_VehiclesHooks.buildMapStrip();
    m_vPosition = m_vPrevPosition = start;
    m_Orientation = orientation;
    m_vFront = orientation.m_Front;
    m_vSide = orientation.m_Side;
    m_vUp = orientation.m_Up;
    m_vCameraTarget = start + DV{0, 2, 0};
    m_vCameraEye = m_vCameraTarget + DV{2, 0, 4};
    ClearHistory(start);
}

bool CPlayer::PlaceAtStartPoint(bool atStart) {
    if (!m_pVehicle) return false;
    const RouteRecord* route = CurrentRoute();
    // No opponents leave room on the course elsewhere: every placement is at the start.
    atStart = atStart || !route || !route->m_bWithOpponents;
    DV position = m_vPosition;
    DV direction = m_vFront;
    double along = m_Progress.Along();
    const bool onTheRoad = !atStart && m_Progress.HasRoad();
    if (atStart) {
        if (EObjectSlot* point = g_Engine.FindObject(kStartPoint, false)) {
            position = point->m_vPosition;
            direction = point->m_Orientation.m_Front;
        } else if (route) {
            m_Progress.At(m_Progress.StartDistance(), &position, &direction);
        }
    }
    EOrientation orientation;
    if (onTheRoad) {
        // On the course the machine goes back to where its progress stands, or back along the
        // road from there to a spot the opponents leave free, or beside the road where none is,
        // facing along the road.
        const RuchMgr::SpawnSpot spot = g_RuchMgr.FindSpawnPoint(m_Progress, BodyBox(m_pVehicle));
        along = spot.along;
        const RuchMgr::SpotPose pose = RuchMgr::PutBackPose(m_Progress, spot);
        position = pose.position;
        orientation = pose.orientation;
    } else {
        // Without a road the machine is put back upright where it stands, facing the way it faced,
        // on the ground found from above it; only the start's direction is turned into the
        // machine's.
        DropOntoGround(&position, atStart ? 0.0f : kLiftAbove, 64.0f);
        direction.y = 0;
        direction = pmath::Normalize(direction);
        orientation = EOrientation::EOrientationFromDirection(&direction);
        const DV up{0, 1, 0};
        // The start point's own front is turned the same way as at the run's first start, so that
        // back at the start the machine faces down the course again.
        if (atStart) orientation.RotateAxis(&up, -kQuarterTurn);
        if (atStart) m_fFlyYaw = std::atan2(direction.x, direction.z);
    }
    if (atStart)
        m_Progress.SetDownAtStart();
    else
        m_Progress.SetDownAt(along);
    g_Physics.UnreleaseTruckControls(m_pVehicle);
    g_Engine.SetObjectPosition(m_pVehicle, position, false);
    g_Engine.SetObjectOrientation(m_pVehicle, orientation);
    g_Physics.TeleportTruck(m_pVehicle, &position, &orientation.m_Quaternion);
    // Put back while the run is under way (back to the start, turned over, off the route or out of
    // the zone), the machine drives on: the countdown that would release it again is long over.
    if (g_RaceStanding.Racing() && m_iCountdown < 0) g_Physics.ReleaseTruckControls(m_pVehicle);
    m_fSpeed = 0;
    m_vPosition = m_vPrevPosition = position;
    m_Orientation = orientation;
    m_iGear = 0;
    m_iPendingGear = 0;
    m_fRespawnCooldown = kRespawnCooldown;
    ++m_iPutBacks;
    m_eLastPutBack = PutBackReason::ToTheStart;
    return true;
}

bool CPlayer::PutBack(PutBackReason why) {
    if (!PlaceAtStartPoint(false)) return false;
    m_eLastPutBack = why;
    return true;
}

void CPlayer::ReleaseForDriving() {
    g_RaceStanding.Start();
    if (m_pVehicle) g_Physics.ReleaseTruckControls(m_pVehicle);
    m_fHudTimer = kHudTimerStart;
}

void CPlayer::StartLevel() {
    if (g_Settings.m_bGameMode) {
        m_iCountdown = -1;
        ReleaseForDriving();
        return;
    }
    m_iCountdown = 4;
    m_fCountdownTimer = 1.0f;
    if (const MachineRecord* machine = g_VehiclesHooks.currentMachine()) PlaySound3D(machine->m_szStartSound, nullptr, false, false);
    g_RaceStanding.BeginCountdown();
}

void CPlayer::UpdateCountdown(float dt) {
    m_fCountdownTimer += dt;
    if (m_fCountdownTimer < 1.0f) return;
    --m_iCountdown;
    m_fCountdownTimer = 0;
    m_fRunTime = 0;
    m_fCameraYaw = m_fCameraPitch = 0;
    if (m_iCountdown == 2 && m_pVehicle) {
        const Truck* truck = m_pVehicle->m_hTruck;
        const MachineRecord* machine = g_VehiclesHooks.currentMachine();
        const char* sound = truck && truck->m_szEngineSound[0] ? truck->m_szEngineSound
                            : machine                          ? machine->m_szEngineSound
                                                               : nullptr;
        PlaySound3D(sound, &m_pEngineSound, true, true);
    }
    if (m_iCountdown < 1 && g_RaceStanding.Now() == RaceStanding::Phase::Countdown) ReleaseForDriving();
}

void CPlayer::StartFadeOut() { FinishWithRacePlace(g_RaceStanding.Place()); }

void CPlayer::FinishWithRacePlace(int32_t racePlace) {
    // A run finishes once: one that has finished, or is lost, keeps its end.
    if (g_RaceStanding.Over()) return;
    g_Input.StopActiveEffect();
    m_fFade = 0;
    g_RaceStanding.Finish(ChoosePlace(racePlace));
}

void TworzPostacGracza() {
    CPlayer& p = g_Player;
    g_Console.Print("TworzPostacGracza()");
    g_Physics.CreateStaticTriMeshes();
    // Every level starts from the profile as saved.
    g_VehiclesHooks.reloadProfile();
    p.m_pVehicle = nullptr;
    p.m_pImplement = nullptr;
    const MachineRecord* machine = g_VehiclesHooks.currentMachine();
    const VehicleType* type = machine ? MachineType(*machine) : nullptr;
    // Without the player's machine, or its road, the race would run with the opponents alone or
    // with no progress: the level is not played, and the player is told why.
    if (!type)
        return g_Engine.RefuseLevel(TextOf(">MRefusedNoMachine"), {"no machine is there for the player to drive"});
    if (const RouteRecord* route = CurrentRoute())
        if (const std::vector<std::string> why = RoadRefusal(*route); !why.empty())
            return g_Engine.RefuseLevel(TextOf(">MRefusedRoad"), why);
    const Physics::MadeMachine made = g_Physics.MakeMachine(type->m_szPrefab, kVehicleFlags);
    if (!made)
        return g_Engine.RefuseLevel(TextAround(">MRefusedMachine1", type->m_szName, ">MRefusedMachine2"),
                                    made.fault.Why(std::string("the player's machine (vehicle ") + type->m_szName + ")"));
    EObjectSlot* vehicle = made.object;
    p.m_pVehicle = vehicle;
    g_Physics.DisableTruckDeactivation(vehicle);
    g_Physics.SetObjectTint(vehicle, 0xFF00FF00);
    const int country = g_VehiclesHooks.profileCountry();
    g_Physics.CreateDriver(vehicle, country < 0 ? 0u : static_cast<uint32_t>(country), 1);
    MarkAsPlayerMachine(vehicle);
    std::copy(std::begin(machine->m_uPaint), std::end(machine->m_uPaint), vehicle->m_uPaint);
    g_VehiclesHooks.applySkin(vehicle, static_cast<int>(machine->m_uSkin));
    p.Respawn();
    p.m_iGear = 0;
    p.m_iPendingGear = 0;
    p.m_fSteering = p.m_fSteeringInput = 0;
    if (const RouteRecord* route = CurrentRoute())
        for (const ImplementRow& row : kImplements)
            if (route->*row.flag) {
                if (!CoupleImplementBehind(vehicle, row)) return;
                if (row.prepareField) (g_PlantMgr.*row.prepareField)();
            }
    p.SetupSlalom();
    p.SetupBaleCollecting();
    g_Console.Print("exiting TworzPostacGracza()");
}

void CPlayer::SetupBaleCollecting() {
    const RouteRecord* route = CurrentRoute();
    if (!route || !route->m_bBaleCollecting || !m_pVehicle) return;
    Truck* truck = m_pVehicle->m_hTruck;
    if (!truck) {
        g_Console.Print("NIE stworzono player HTRUCK");
    } else if (EObjectSlot* loader = truck->m_bTur ? truck->m_pSkinAttachments[0] : nullptr) {
        CopyBounded(loader->m_szName, "PlayerTur");
        for (int i = 0; i < 2; ++i) {
            m_pLoaderBoxes[i] = g_Engine.CreateObject(OT_MESH, kLoaderBoxModel, kLoaderBoxFlags, 0, &kLoaderBoxParking,
                                                      &kLoaderBoxScales[i]);
            g_Physics.CreateStaticTriMesh(m_pLoaderBoxes[i]);
        }
        float frameTime = m_fFrameTime;
        g_Physics.ToggleFrontLoader(frameTime, m_pVehicle, 1);
    } else {
        g_Console.Print("NIE ma tura!");
    }
    g_PlantMgr.TworzDaneZbieraniaBeli();
}

void TworzPostacGraczaIntro() {
    CPlayer& p = g_Player;
    g_Console.Print("TworzPostacGraczaIntro()");
    g_Physics.CreateStaticTriMeshes();
    p.m_pImplement = nullptr;
    p.m_pVehicle = g_Engine.CreateObject(OT_MESH, kIntroTractor, kVehicleFlags, 0, nullptr, nullptr);
    if (!p.m_pVehicle) return;
    g_Physics.DisableTruckDeactivation(p.m_pVehicle);
    g_Physics.CreateDriver(p.m_pVehicle, 0, 1);
    MarkAsPlayerMachine(p.m_pVehicle);
    g_Console.Print("10");
    p.Respawn();
    g_Console.Print("20");
    p.m_iGear = 0;
    p.m_iPendingGear = 0;
    g_Console.Print("exiting TworzPostacGraczaIntro()");
}

void CPlayer::DropToGround(DV* point) const { DropOntoGround(point, 4.0f, 100.0f); }
