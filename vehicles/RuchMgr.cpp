// The computer-driven machines' records: the start of a run, adding and removing cars, placing a
// car on its path, following the path with its laps, where each stands against the player in the
// race's one order, the player's put-back spot, lap times, and each car's engine sound, exhaust
// and impacts.
#include "vehicles/RuchMgr.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

#include "audio/CSoundMgr.h"
#include "core/CoreHooks.h"
#include "core/EConsole.h"
#include "core/ETextMgr.h"
#include "core/FaultTable.h"
#include "core/GeometryHelpers.h"
#include "core/NumericHelpers.h"
#include "core/StringHelpers.h"
#include "platform/os/Random.h"
#include "render/EFXMgr.h"
#include "vehicles/CPlayer.h"
#include "vehicles/MachineRecord.h"
#include "vehicles/Physics.h"
#include "vehicles/RaceStanding.h"
#include "vehicles/RouteProgress.h"
#include "vehicles/VehiclesHooks.h"
#include "world/BezierMgr.h"
#include "world/CRoutesMgr.h"
#include "world/EEngine.h"
#include "world/EWorldMgr.h"
#include "world/IntersectFilters.h"

RuchMgr g_RuchMgr;

namespace {

constexpr uint32_t kCarFlags = 0x1000081;
constexpr uint32_t kOpponentTint = 0xFFFF0000;
constexpr uint32_t kCombineTint = 0xFF00FF00;
constexpr const char* kCombineModel = "prefabs\\pojazdy\\kombajn101\\kombajn101_nocenter.x";
constexpr const char* kCombinePath = "Kombajn";
constexpr const char* kDefaultEngineSound = "sounds\\engine_idle03.wav";
constexpr double kOpponentSpacing = 24.0;
constexpr float kSoundRange = 100.0f;
constexpr float kExhaustRange = 60.0f;
constexpr float kOpponentExhaustPeriod = 0.02f;
constexpr float kHitDecay = 5.0f;
constexpr float kSpawnClearance = 6.0f;
constexpr double kSpawnStep = 2.0;
// Where the road offers no room, the player's machine is set down this far to the right of its
// middle (negative: left), the nearest first; all within the verge, so it is still on the road.
// Its box must hold nothing solid there, nor anywhere on its way across from the road's middle.
constexpr float kBesideTheRoad[] = {4, -4, 8, -8, 12, -12, 16, -16};
// Beside the road the ground may stand higher than the road: it is looked for from this far above.
constexpr float kLiftBesideTheRoad = 2.0f;
constexpr float kGroundBelow = 64.0f;
// The lowest a machine's body is taken to reach above the ground it stands on, and the highest
// step a wheel climbs: the ground itself, and a kerb a wheel rolls over, are no solid in its way.
constexpr float kBodyAboveGround = 0.3f;
// A hair above 999:59.99, so that the longest time still reads .99 after rounding.
constexpr double kMaxLapTime = 999.0 * 60.0 + 59.995;

// Opponents of the first routes drive the lightest machines, later ones heavier classes.
int KlasaOfRoute(int route) { return route < 11 ? 0 : route <= 21 ? 1 : 2; }

}  // namespace

int DifficultyLevel(int profileValue) { return profileValue >= 0 && profileValue <= 2 ? profileValue : 2; }

int CurrentDifficulty() { return DifficultyLevel(g_VehiclesHooks.profileDifficulty()); }

DV RuchMgr::FlatUnit(DV v) {
    v.y = 0;
    return pmath::Normalize(v);
}

RuchMgr::RuchMgr() = default;

RuchMgr::~RuchMgr() = default;

void RuchMgr::ResetRunState() {
    m_bStarted = 0;
    m_bHasRun = 0;
    m_bCombineAtEnd = 0;
    m_pCombine = nullptr;
    m_uSkinCounter = 0;
}

void RuchMgr::Start() {
    const RouteRecord* route = CurrentRoute();
    const char* startPath = route ? route->m_szStartPath : "";
    if (g_BezierMgr.GetPathLength(startPath) < RouteProgress::kShortestRoad &&
        g_BezierMgr.GetPathLength("ruch") < RouteProgress::kShortestRoad)
        return;
    m_bHasRun = 1;
    if (route && route->m_bWithOpponents) StartOpponents();
    if (route && route->m_bGrain && !StartCombine()) return;
    m_bStarted = 1;
}

// The opponents drive the player's road: without one (a route that names none, in a world with a
// path of its own) they would stand nowhere. They are left out, said once a world.
void RuchMgr::StartOpponents() {
    if (!g_Player.m_Progress.HasRoad()) {
        g_WorldFaults.Say(std::string("ERROR: the race's opponents have no road to drive (the route's start path \"") +
                              g_Player.m_Progress.Road() + "\" is none); the race runs without them",
                          SaidIn::ConsoleAndFaultReport);
        return;
    }
    ReportNoOpponentMachine(KlasaOfRoute(g_RoutesMgr.m_iCurrentRoute));
    const int n = 3 + CurrentDifficulty();
    const double d0 = g_Player.m_Progress.Distance() + 1.0;
    for (int i = 0; i < n; ++i)
        DodajCar(static_cast<uint32_t>(i), d0 + kOpponentSpacing * (i + 1), 1, RuchCar::kOpponent, i == n - 1);
}

// The grain route's combine drives a path of its own: on one it cannot drive (missing, of one
// point, or all its points in one place, or through a point outside the world) the task cannot be
// done, and the level is not played, as without the combine's machine.
bool RuchMgr::StartCombine() {
    const PathFault fault =
        g_BezierMgr.WhyNotDrivable(kCombinePath, RouteProgress::kShortestRoad, RouteProgress::kLongestRoad);
    if (fault) {
        g_Engine.RefuseLevel(TextOf(">MRefusedCombineRoad"),
                             {std::string("the route's combine cannot drive its path ") + kCombinePath + ":",
                              fault.In(EWorldMgr::PathFileName(g_Engine.m_szStartingWorld))});
        return false;
    }
    DodajCar(0, 0.0, 1, RuchCar::kCombine, 0);
    return true;
}

// The opponents are drawn from the drivable tractors of the route's class: without one the race
// would run without them and without a word. Said in the log and the fault report, once a world.
void RuchMgr::ReportNoOpponentMachine(int klasa) {
    if (g_Physics.FindDrivableVehicle(false, true, klasa)) return;
    g_WorldFaults.Say("ERROR: no vehicle type of klasa " + std::to_string(klasa) +
                          " in scripts\\vehicles is a drivable tractor (\"traktor\" and \"player_can_drive\"): the "
                          "race has no opponents",
                      SaidIn::ConsoleAndFaultReport);
}

// A computer's machine is made whole or not at all. The grain route's combine is the task itself:
// without it the level is not played. An opponent that cannot be made is left out of the race,
// and said once for its model: never a machine in the standing that is not in the world.
EObjectSlot* RuchMgr::MakeCarMachine(const RuchCar& car, const char* model) {
    const Physics::MadeMachine made = g_Physics.MakeMachine(model, kCarFlags);
    if (made) return made.object;
    const Physics::MachineFault& fault = made.fault;
    if (car.m_iType == RuchCar::kCombine) {
        g_Engine.RefuseLevel(TextOf(">MRefusedCombine"), fault.Why("the route's combine"));
    } else {
        g_WorldFaults.Say("ERROR: an opponent's machine cannot be made from its " + fault.Said() +
                              "; the race runs without the opponents it would carry",
                          SaidIn::ConsoleAndFaultReport);
    }
    return nullptr;
}

EObjectSlot* RuchMgr::CreateCarObject(RuchCar& car) {
    if (car.m_iType == RuchCar::kCombine) {
        EObjectSlot* o = MakeCarMachine(car, kCombineModel);
        if (!o) return nullptr;
        g_Physics.SetObjectTint(o, kCombineTint);
        CopyBounded(o->m_szName, "Kombajn");
        m_pCombine = o;
        g_Physics.SetCombinePipeOut(o, 1);
        g_Physics.SetCombineHarvesting(o, true);
        return o;
    }
    const char* model = g_Physics.PickRandomVehicle(false, true, KlasaOfRoute(g_RoutesMgr.m_iCurrentRoute));
    EObjectSlot* o = *model ? MakeCarMachine(car, model) : nullptr;
    if (!o) return nullptr;
    g_Physics.SetObjectTint(o, kOpponentTint);
    std::snprintf(o->m_szName, sizeof o->m_szName, "EnemyTruck%u", car.m_uIndex);
    PaintOpponent(o);
    return o;
}

void RuchMgr::PaintOpponent(EObjectSlot* o) {
    const MachineRecord* player = g_VehiclesHooks.currentMachine();
    if (player && m_uSkinCounter == player->m_uSkin) ++m_uSkinCounter;
    if (m_uSkinCounter > 5) m_uSkinCounter = 0;
    g_VehiclesHooks.applySkin(o, static_cast<int>(m_uSkinCounter));
    ++m_uSkinCounter;
}

void RuchMgr::DodajCar(uint32_t index, double startDistance, uint8_t sharesPlayerPath, uint32_t type,
                       uint8_t lastCar) {
    if (index >= kCars || g_Player.RunFinished()) return;
    g_Console.PrintInt("RuchMgr.DodajCar ", static_cast<int>(index));
    RuchCar& car = m_Cars[index];
    // A slot taken over (the combine in an opponent's place) first loses its machine, which would
    // otherwise stand in the world undriven and never be removed.
    if (car.m_bActive) RemoveCar(car);
    car = RuchCar{};
    car.m_bLastCar = lastCar;
    car.m_uIndex = index;
    car.m_iType = static_cast<int32_t>(type);
    car.m_bActive = 1;
    car.m_iLap = 1;
    car.m_bSharesPlayerPath = sharesPlayerPath;
    car.m_dDistance = startDistance;
    car.m_dTargetSpeed = 10.0;
    car.m_fRandomFactor = RulesRandomFloat(1.5f) - 0.5f;
    car.m_pObject = CreateCarObject(car);
    if (!car.m_pObject) {
        car.m_bActive = 0;
        return;
    }
    car.m_pObject->m_bVehicleMark = 1;
    car.m_pObject->m_bVehicleMarker = 1;
    car.m_pObject->m_bAIMachine = 1;
    const bool even = index % 2 == 0;
    if (car.m_iType == RuchCar::kCombine) {
        CopyBounded(car.m_szPath, kCombinePath);
    } else {
        car.m_dPlaceOffset = even ? 2.0 : -2.0;
        car.m_dDriveOffset = even ? 2.5 : -1.0;
        const char* path = sharesPlayerPath                                ? g_Player.m_Progress.Road()
                           : std::strstr(g_Engine.m_szStartingWorld, "test.w") ? "test"
                                                                                : "ruch";
        CopyBounded(car.m_szPath, path);
    }
    car.m_dPathLength = g_BezierMgr.GetPathLength(car.m_szPath);
    car.m_dCircuit = g_BezierMgr.GetCircuitLength(car.m_szPath);
    g_Physics.DisableTruckDeactivation(car.m_pObject);
    g_Console.PrintInt("exiting RuchMgr.DodajCar ", static_cast<int>(index));
}

float RuchMgr::RoomAt(const DV& point) const {
    float room = std::numeric_limits<float>::max();
    for (const RuchCar& c : m_Cars)
        if (c.m_bActive) room = std::min(room, pmath::Length(c.m_vPosition - point));
    return room;
}

RuchMgr::SpotPose RuchMgr::PutBackPose(const RouteProgress& progress, const SpawnSpot& spot) {
    SpotPose pose;
    DV direction;
    progress.Beside(spot.along, spot.beside, &pose.position, &direction);
    if (spot.beside != 0) pose.position.y += kLiftBesideTheRoad;
    LevelSurfaceHit(pose.position, pose.position - DV{0, kGroundBelow, 0}, nullptr, &pose.position);
    direction = pmath::Normalize(direction);
    if (direction == DV{}) direction = DV{0, 0, 1};
    pose.orientation = EOrientation::EOrientationFromDirection(&direction);
    return pose;
}

bool RuchMgr::ClearOfTheRoad(const MachineBox& box, const SpotPose& road, const SpotPose& spot) {
    DV low = box.min;
    low.y = std::max(low.y, kBodyAboveGround);
    if (low.y >= box.max.y) return true;
    // The box moves across in steps of half its width, so that each step's box overlaps the last,
    // each on the ground found there: a step up higher than a wheel climbs is the top of a solid
    // (a low wall the machine would stand on), not ground.
    const float width = std::max(box.max.x - box.min.x, 0.1f);
    const int steps = static_cast<int>(std::ceil(pmath::Length(spot.position - road.position) / (0.5f * width)));
    const float above = std::max(road.position.y, spot.position.y) + kLiftBesideTheRoad;
    float ground = road.position.y;
    for (int i = 0; i <= steps; ++i) {
        const float t = steps ? static_cast<float>(i) / static_cast<float>(steps) : 1.0f;
        DV at = road.position + (spot.position - road.position) * t;
        at.y = above;
        if (!LevelSurfaceHit(at, at - DV{0, kGroundBelow, 0}, nullptr, &at)) at.y = ground;
        if (std::fabs(at.y - ground) > kBodyAboveGround || LevelSolidInBox(low, box.max, at, spot.orientation))
            return false;
        ground = at.y;
    }
    return true;
}

RuchMgr::SpawnSpot RuchMgr::FindSpawnPoint(const RouteProgress& progress, const MachineBox& box) const {
    const double along = progress.Along();
    const double farthest = progress.Closed() ? along - progress.Length() : 0.0;
    auto at = [&](const SpawnSpot& spot) {
        DV point;
        progress.Beside(spot.along, spot.beside, &point, nullptr);
        return point;
    };
    for (double spot = along;; spot = std::max(spot - kSpawnStep, farthest)) {
        if (RoomAt(at({spot, 0})) >= kSpawnClearance) return {spot, 0};
        if (spot <= farthest) break;
    }
    // The road is taken all the way back (machines queued on it, or stopped where it starts): the
    // first spot beside it with room whose way across from the road holds the machine clear of
    // every solid (a hedge, a bank, a low wall), or else the roomiest such spot on it or beside it.
    SpawnSpot roomiest{along, 0};
    float most = RoomAt(at(roomiest));
    for (double spot = along;; spot = std::max(spot - kSpawnStep, farthest)) {
        std::optional<SpotPose> road;
        for (const float beside : kBesideTheRoad) {
            const SpawnSpot candidate{spot, beside};
            const float room = RoomAt(at(candidate));
            // Only a spot that would be taken is looked at for solids.
            if (room < kSpawnClearance && room <= most) continue;
            if (!road) road = PutBackPose(progress, {spot, 0});
            if (!ClearOfTheRoad(box, *road, PutBackPose(progress, candidate))) continue;
            if (room >= kSpawnClearance) return candidate;
            most = room;
            roomiest = candidate;
        }
        if (spot <= farthest) break;
    }
    return roomiest;
}

void RuchMgr::RemoveCar(RuchCar& car) {
    if (car.m_pObject) {
        if (car.m_pObject == m_pCombine) m_pCombine = nullptr;
        g_Engine.DeleteObject(car.m_pObject);
    }
    if (car.m_pSound) {
        g_SoundMgr.StopSound(car.m_pSound);
        g_SoundMgr.ReleaseSound(car.m_pSound);
    }
    car.m_pObject = nullptr;
    car.m_pSound = nullptr;
    car.m_bActive = 0;
}

void RuchMgr::RemoveAllCars() {
    for (RuchCar& car : m_Cars)
        if (car.m_bActive) RemoveCar(car);
}

void RuchMgr::SyncCarObjects() {
    for (RuchCar& car : m_Cars)
        if (car.m_bActive && car.m_pObject) g_Physics.SyncTruckObjects(car.m_pObject);
}

void RuchMgr::Update() {
    if (!m_bStarted || g_CoreHooks.gameFrame() <= 99) return;
    m_fStep = Physics::WorldStep();
    m_dStep = m_fStep;
    for (RuchCar& car : m_Cars) {
        if (!car.m_bActive) continue;
        const bool opponent = car.m_iType == RuchCar::kOpponent;
        if (car.m_bFlicker) {
            if (opponent) EndFlickerOnContact(car);
            else UpdateCombineFlicker(car);
            continue;
        }
        if (!car.m_bPhysics) {
            PlaceStep(car);
        } else {
            UpdateCarByType(car);
            UpdateExhaust(car);
        }
        if (car.m_pObject) g_Physics.SetTruckControls(car.m_pObject);
        if (opponent) CheckFlickerRules(car);
        else CheckCombineFlickerRules(car);
    }
    g_RaceStanding.Update();
}

void RuchMgr::UpdateCarByType(RuchCar& car) {
    if (!car.m_pObject) return;
    if (car.m_iType == RuchCar::kOpponent) {
        DriveOpponent(car);
        UpdateEngineSound(car);
        return;
    }
    DriveCombine(car);
    if (car.m_pSound) {
        g_SoundMgr.StopSound(car.m_pSound);
        g_SoundMgr.ReleaseSound(car.m_pSound);
        car.m_pSound = nullptr;
    }
}

void RuchMgr::UpdatePlayerRelation(RuchCar& car) {
    const double ahead = RaceStanding::PlayerAlong() - RaceStanding::AlongOf(car);
    car.m_dPathToPlayer = std::fabs(ahead);
    car.m_fPlayerDistance = pmath::Length(car.m_vPosition - g_Player.m_vPosition);
    car.m_bPlayerAhead = ahead > 0 ? 1 : 0;
}

void RuchMgr::PlaceStep(RuchCar& car) {
    UpdatePlayerRelation(car);
    car.m_fPhysicsWait += m_fStep;
    car.m_fLaneTimer += m_fStep;
    car.m_fSinceRelocation += m_fStep;
    if (car.m_fPhysicsWait > 2.0f) {
        SwitchPhysicsOn(car);
        return;
    }
    DV point, direction{0, 0, 1};
    g_BezierMgr.EvaluatePoint(car.m_szPath, car.m_dDistance, &point, &direction);
    const EOrientation along = EOrientation::EOrientationFromDirection(&direction);
    point = point + along.m_Side * static_cast<float>(car.m_dPlaceOffset);
    PlaceCarOnPath(car, point, along);
    SwitchPhysicsOn(car);
    UpdateExhaust(car);
}

void RuchMgr::SwitchPhysicsOn(RuchCar& car) {
    car.m_fPhysicsWait = 0;
    if (car.m_bPhysics) return;
    car.m_bPhysics = 1;
    if (car.m_pObject) g_Physics.SetTruckControlsReleased(car.m_pObject, 1);
}

void RuchMgr::SwitchPhysicsOff(RuchCar& car) {
    if (!car.m_pObject) return;
    g_Console.PrintStr2(car.m_pObject->m_szName, " - wylaczam fizyke");
    g_Physics.UnreleaseTruckControls(car.m_pObject);
}

void RuchMgr::PlaceCarOnPath(RuchCar& car, const DV& target, const EOrientation& orientation) {
    if (car.m_bFlicker || !car.m_pObject) return;
    DV ground = target, normal{0, 1, 0};
    LevelSurfaceHit(target, target - DV{0, 164.0f, 0}, car.m_pObject, &ground, &normal);
    const DV forward = pmath::Normalize(orientation.m_Front);
    DV current;
    g_Engine.GetObjectPosition(car.m_pObject, &current);
    const bool started = g_RaceStanding.Released();
    const DV position = started && !car.m_bPhysics ? current + (ground - current) * 0.8f : ground;
    car.m_vPosition = position;
    g_Engine.SetObjectPosition(car.m_pObject, position, true);
    // Upright on the ground, facing along the path.
    EOrientation wanted;
    wanted.SetDirectionUp(&forward, &normal);
    EOrientation result = wanted;
    if (started) {
        g_Engine.GetObjectOrientation(car.m_pObject, &result);
        result.Slerp(&wanted, std::clamp(2.6f * m_fStep, 0.02f, 0.9f));
    }
    g_Engine.SetObjectOrientation(car.m_pObject, result);
    car.m_Orientation = result;
    g_Physics.TeleportTruck(car.m_pObject, &position, &result.m_Quaternion);
    car.m_vForward = pmath::Normalize(result.m_Front);
}

void RuchMgr::TrackPath(RuchCar& car) {
    car.m_fSampleTimer -= m_fStep;
    if (pmath::Length(car.m_vPosition - car.m_vLastSample) < 1.0f || car.m_fSampleTimer > 0 || car.m_bFinished)
        return;
    car.m_fSampleTimer = 0.3f + RulesRandomFloat(0.1f);
    const RouteRecord* route = CurrentRoute();
    const float moved = pmath::Length(car.m_vPosition - car.m_vLastSample);
    DV nearest;
    double distance = NearestAlongPath(car, DV{car.m_vPosition.x, car.m_fPathHeight, car.m_vPosition.z}, moved, &nearest);
    // The combine's path may pass close to itself; a jump is taken as the way it actually moved.
    if (route && route->m_bGrain && std::fabs(distance - car.m_dDistance) > 10.0) distance = car.m_dDistance + moved;
    car.m_vLastSample = car.m_vPosition;
    MoveAlongPath(car, distance);
    car.m_fPathHeight = nearest.y;
    g_BezierMgr.EvaluatePoint(car.m_szPath, distance, &car.m_vPathPoint, &car.m_vPathDirection);
    const double ahead = car.m_iType == RuchCar::kCombine ? 2.0 : 4.0;
    g_BezierMgr.EvaluatePoint(car.m_szPath, distance + ahead, &car.m_vAheadPoint, &car.m_vAheadDirection);
    if (distance + 2.0 > car.m_dPathLength) car.m_bFinished = 1;
    car.m_bPlayerAhead = RaceStanding::PlayerAlong() - RaceStanding::AlongOf(car) > 0 ? 1 : 0;
}

double RuchMgr::NearestAlongPath(const RuchCar& car, const DV& probe, float moved, DV* nearest) {
    double distance = car.m_dDistance;
    g_BezierMgr.FindNearestPointOnPath(car.m_szPath, probe, nearest, &distance);
    // The nearest point of the whole path is the car's own where it lies near on along the path
    // (over a closed path's start line the short way round): within the way the car went and the
    // verge, and the path from where it was tracked last to it a bend. Else the path brings another
    // of its stretches near the car (a hairpin's other leg, a loop's far side, the road past a
    // crossing): the car's own point is the nearest of the points near on, a metre apart.
    const double circuit = car.m_dCircuit, reach = moved + RouteProgress::kVerge;
    auto onThePath = [&](double d) { return circuit > 0 ? d - std::floor(d / circuit) * circuit : d; };
    DV from;
    g_BezierMgr.EvaluatePoint(car.m_szPath, car.m_dDistance, &from, nullptr);
    auto near = [&](double d, const DV& point) {
        const double along = std::fabs(RouteProgress::AlongAfter(car.m_dDistance, d, circuit) - car.m_dDistance);
        return along <= reach && RouteProgress::ABend(along, pmath::Length(WithoutHeight(point - from)));
    };
    if (near(distance, *nearest)) return distance;
    distance = car.m_dDistance;
    float least = pmath::Length(from - probe);
    *nearest = from;
    for (const double way : {-1.0, 1.0})
        for (double d = car.m_dDistance + way; circuit > 0 || (d >= 0 && d <= car.m_dPathLength); d += way) {
            DV point;
            g_BezierMgr.EvaluatePoint(car.m_szPath, onThePath(d), &point, nullptr);
            if (!near(onThePath(d), point)) break;
            const float away = pmath::Length(point - probe);
            if (away >= least) continue;
            least = away;
            distance = onThePath(d);
            *nearest = point;
        }
    return distance;
}

void RuchMgr::MoveAlongPath(RuchCar& car, double distance) {
    const double along = RouteProgress::AlongAfter(RaceStanding::AlongOf(car), distance, car.m_dCircuit);
    car.m_iLap = RouteProgress::LapOf(along, car.m_dCircuit);
    car.m_dDistance = distance;
}

void RuchMgr::UpdateEngineSound(RuchCar& car) {
    if (!car.m_pSound) {
        if (car.m_bSoundRefused) return;
        const Truck* truck = car.m_pObject->m_hTruck;
        const char* file = truck && truck->m_szEngineSound[0] ? truck->m_szEngineSound : kDefaultEngineSound;
        car.m_pSound = g_SoundMgr.CreatePlayingSound3D(file, &car.m_vPosition, kSoundRange, true, true, true);
        if (!car.m_pSound) {
            car.m_bSoundRefused = g_SoundMgr.Sounding();
            return;
        }
    }
    g_SoundMgr.SetSoundPosition(car.m_pSound, car.m_vPosition);
    const float pitch = static_cast<float>(car.m_dSpeed) * 0.1f;
    g_SoundMgr.SetFrequency(car.m_pSound, pitch * pitch * 30000 + 10000);
}

void RuchMgr::UpdateExhaust(RuchCar& car) {
    car.m_fExhaustTimer -= m_fStep;
    if (car.m_fExhaustTimer > 0 || car.m_fPlayerDistance >= kExhaustRange || !car.m_pObject) return;
    car.m_fExhaustTimer = kOpponentExhaustPeriod;
    DV position;
    EOrientation orientation;
    if (g_Engine.GetObjectSocket(car.m_pObject, "rura", &position, &orientation))
        g_FXMgr.AddFXByName("dymek_rura", &position, &orientation);
}

void RuchMgr::UpdateHitValue(RuchCar& car) {
    if (!car.m_bHit) return;
    car.m_fHitValue -= kHitDecay * m_fStep;
    if (car.m_fHitValue > 0) return;
    car.m_fHitValue = 0;
    car.m_bHit = 0;
}

void RuchMgr::SpawnImpactEffect(const DV& position, bool scatter) {
    if (!scatter) {
        g_FXMgr.AddFXByName("impact1", &position, nullptr);
        return;
    }
    const auto spread = [] {
        const float sign = plat::Random() % 2 ? -1.0f : 1.0f;
        return sign * static_cast<float>(plat::Random()) / 32768.0f;
    };
    for (int i = 0; i < 16; ++i) {
        const float x = spread(), y = spread(), z = spread();
        const DV at = position + DV{x, y, z};
        g_FXMgr.AddFXByName("impact1", &at, nullptr);
    }
}

void FormatLapTime(float seconds, char (&minutes)[4], char (&secs)[4], char (&hundredths)[4]) {
    const double t = std::clamp(static_cast<double>(seconds), 0.0, kMaxLapTime);
    const int m = std::clamp(static_cast<int>(t / 60.0), 0, 999);
    const double rest = t - 60.0 * m;
    const int s = std::clamp(static_cast<int>(rest), 0, 59);
    const int h = static_cast<int>(rest * 100.0) % 100;
    std::snprintf(minutes, sizeof minutes, "%02d", m);
    std::snprintf(secs, sizeof secs, ":%02d", s);
    std::snprintf(hundredths, sizeof hundredths, ".%02d", std::clamp(h, 0, 99));
}

void FormatLapTimeString(float seconds, char (&text)[16]) {
    char minutes[4], secs[4], hundredths[4];
    FormatLapTime(seconds, minutes, secs, hundredths);
    std::snprintf(text, sizeof text, "%s%s%s", minutes, secs, hundredths);
}
