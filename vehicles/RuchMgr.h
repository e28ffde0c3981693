#pragma once
// The computer-driven machines of a run: the race opponents of a route with opponents and the
// combine of a grain route. Each is a truck of the machines' physics on an engine object, driven
// along a Bezier path. The manager also finds a free spot to put the player back on, formats lap
// times and keeps each opponent's engine sound; the race's order is the standing's
// (RaceStanding.h), which it updates after its machines' step.
#include <cstdint>

#include "core/DV.h"
#include "core/EOrientation.h"
#include "core/FaultTable.h"
#include "world/CRoutesMgr.h"

class EObjectSlot;
struct SoundRecord;
class RouteProgress;

// The difficulty the opponents and the place times follow: the profile's value, with anything
// outside easy (0) to hard (2), such as "not chosen", taken as hard.
int DifficultyLevel(int profileValue);
// The current profile's difficulty through that rule.
int CurrentDifficulty();

// One computer-driven machine ("ruch": traffic). A record is cleared when its car is added.
struct RuchCar {
    static constexpr int32_t kOpponent = 1;
    static constexpr int32_t kCombine = 3;

    uint8_t m_bActive = 0;
    uint32_t m_uIndex = 0;
    int32_t m_iType = 0;
    // Seconds since the car last switched sides of the path.
    float m_fLaneTimer = 0;
    float m_fUpsideDownTimer = 0;
    float m_fBendTimer = 0;
    // Drawn at creation in -0.5..1.0: each opponent's own pace.
    float m_fRandomFactor = 0;
    float m_fSinceRelocation = 0;
    float m_fSampleTimer = 0;
    DV m_vLastSample;
    DV m_vPathPoint;
    DV m_vPathDirection;
    DV m_vAheadPoint;
    DV m_vAheadDirection;
    float m_fSteering = 0;
    float m_fPathHeight = 0;
    uint8_t m_bSharpBend = 0;
    uint8_t m_bFlicker = 0;
    float m_fFlickerTime = 0;
    float m_fBlinkTimer = 0;
    // What has held its way back while it blinks (a contact with the player or another machine, a
    // machine too near), the blink's own scope: a contact lasts many frames, and the log keeps one
    // line of it beside the blink's own lines, again at the car's next blink.
    FaultTable m_BlocksSaid;
    uint8_t m_bVisible = 0;
    float m_fBackwardsTimer = 0;
    // The car's horizontal front against the path's direction: negative when it faces back.
    float m_fAlignment = 0;
    float m_fLowSpeedTimer = 0;
    DV m_vMotionReference;
    DV m_vMotion;
    float m_fSpeedBonus = 0;
    uint8_t m_bLastCar = 0;
    // As long as the route's own path names, so a route's path is always followed by its whole name.
    char m_szPath[RouteRecord::kTextSize] = {};
    double m_dPathLength = 0;
    float m_fPlayerDistance = 0;
    EObjectSlot* m_pObject = nullptr;
    EOrientation m_Orientation;
    SoundRecord* m_pSound = nullptr;
    // The sound manager refused the engine sound: it is not asked for again.
    uint8_t m_bSoundRefused = 0;
    DV m_vPosition;
    DV m_vForward;
    // The lap and the distance on its path; on a closed path laps count as the player's do.
    int32_t m_iLap = 0;
    double m_dDistance = 0;
    double m_dCircuit = 0;
    // The last distance at which the car was seen on the road; flicker brings it back there.
    double m_dGoodDistance = 0;
    double m_dPlaceOffset = 0;
    double m_dDriveOffset = 0;
    uint8_t m_bSharesPlayerPath = 0;
    double m_dSpeed = 0;
    double m_dTargetSpeed = 0;
    double m_dPathToPlayer = 0;
    uint8_t m_bPlayerAhead = 0;
    uint8_t m_bPhysics = 0;
    float m_fPhysicsWait = 0;
    float m_fLimitTimer = 0;
    float m_fExhaustTimer = 0;
    uint8_t m_bFinished = 0;
    // A recent hit: positive while it lasts, the byte on while it decays.
    float m_fHitValue = 0;
    uint8_t m_bHit = 0;
};

class RuchMgr {
public:
    static constexpr int kCars = 20;

    // The engine force and the brake of one driving step.
    struct Drive {
        float force = 0;
        float brake = 0;
    };

    RuchMgr();
    virtual ~RuchMgr();

    // A new run: no machine yet, no combine (the race's phase and order are the standing's).
    void ResetRunState();
    void Start();
    // "Add a car": a computer-driven machine in record `index`, starting that far along its path.
    void DodajCar(uint32_t index, double startDistance, uint8_t sharesPlayerPath, uint32_t type, uint8_t lastCar);
    // Where the player's machine is put back on the course: how far along the race, and how far to
    // the right of the road's middle (negative: to its left).
    struct SpawnSpot {
        double along = 0;
        float beside = 0;
    };
    // A machine's box in its own frame: across it (x, to its right), up (y) and along it (z) from
    // where it stands.
    struct MachineBox {
        DV min;
        DV max;
    };
    // Where its progress stands, or back along the road from there (over a closed road's start
    // line, onto the lap before) the first spot no machine stands within 6 of. With every spot back
    // to the road's start (or once round a closed road) taken, the first spot so back beside the
    // road, a few metres to either side, with that room, where the machine's box meets nothing
    // solid, nor anywhere on its way across from the road's middle, or else the roomiest of those:
    // the machine never waits for room. Never further on: that would put it past machines it had
    // not passed.
    SpawnSpot FindSpawnPoint(const RouteProgress& progress, const MachineBox& box) const;
    // Where a machine put back at the spot stands and how it faces: on the ground below the spot
    // (beside the road looked for from above, where the ground may stand higher than the road),
    // facing along the road.
    struct SpotPose {
        DV position;
        EOrientation orientation;
    };
    static SpotPose PutBackPose(const RouteProgress& progress, const SpawnSpot& spot);
    void RemoveCar(RuchCar& car);
    void RemoveAllCars();
    void Reset() { RemoveAllCars(); }
    void Update();
    void SyncCarObjects();
    void Render() {}
    void SpawnImpactEffect(const DV& position, bool scatter);

    // ---- Steps of the frame, public for the tests ------------------------------------------
    void UpdateCarByType(RuchCar& car);
    void PlaceStep(RuchCar& car);
    void PlaceCarOnPath(RuchCar& car, const DV& target, const EOrientation& orientation);
    // The car's point of its path by continuity, from where it was tracked last: its distance along
    // the path, the point at the probe's nearest. The car moved that far since.
    static double NearestAlongPath(const RuchCar& car, const DV& probe, float moved, DV* nearest);
    void TrackPath(RuchCar& car);
    // The car's distance on its path becomes the distance: over a closed path's start line its lap
    // changes as the player's does.
    static void MoveAlongPath(RuchCar& car, double distance);
    void SwitchPhysicsOn(RuchCar& car);
    void SwitchPhysicsOff(RuchCar& car);

    void DriveOpponent(RuchCar& car);
    void DriveCombine(RuchCar& car);
    bool IsSharpBendAhead(RuchCar& car);
    bool OpponentTargetSpeed(RuchCar& car);
    bool CombineTargetSpeed(RuchCar& car);
    float RollCorrection(RuchCar& car);
    void OpponentContacts(RuchCar& car);
    void CombineContacts(RuchCar& car);
    // The steering towards the look-ahead point, within the type's limits.
    float SteerAlongPath(RuchCar& car) const;
    // The engine force and brake for the speed; a brake beyond the target grows with the excess,
    // worked out over one step of the physics (the brake is given in every step).
    static Drive OpponentDrive(float target, float speed, bool raceStarted);
    static Drive CombineDrive(float target, float speed, bool raceStarted);

    void CheckFlickerRules(RuchCar& car);
    void CheckCombineFlickerRules(RuchCar& car);
    void CheckFallingBehind(RuchCar& car);
    void StartFlicker(RuchCar& car);
    void EndFlickerOnContact(RuchCar& car);
    void UpdateCombineFlicker(RuchCar& car);
    // The free spot from distance c back along the car's path, never before its start.
    double FindFreeSpot(const RuchCar& car, double c);

    // The time the world is stepped in this frame (Physics::WorldStep): every timer of the cars'
    // rules counts it.
    float m_fStep = 0;
    double m_dStep = 0;
    // The manager has made the run's machines, and its frame drives them; whether they race yet is
    // the run's phase, which the standing keeps (RaceStanding.h).
    uint8_t m_bStarted = 0;
    RuchCar m_Cars[kCars];
    // Start has found the run's road: the main game asks it no more.
    uint8_t m_bHasRun = 0;
    uint8_t m_bCombineAtEnd = 0;
    EObjectSlot* m_pCombine = nullptr;
    // The next paint skin (0 to 5) an opponent wears; never the player's own.
    uint32_t m_uSkinCounter = 0;

private:
    // The vector with its height set to 0, normalised; a zero vector stays zero.
    static DV FlatUnit(DV v);
    // How far the nearest machine on the course stands from the point.
    float RoomAt(const DV& point) const;
    // Nothing of the level's solids in the machine's box, set down at the spot or anywhere on its
    // way there across from the road's middle.
    static bool ClearOfTheRoad(const MachineBox& box, const SpotPose& road, const SpotPose& spot);
    EObjectSlot* CreateCarObject(RuchCar& car);
    // The car's machine of the model, whole, or null (said, or the level refused).
    EObjectSlot* MakeCarMachine(const RuchCar& car, const char* model);
    // The run's opponents on the player's road, and the grain route's combine on its path (false:
    // the level refused).
    void StartOpponents();
    bool StartCombine();
    static void ReportNoOpponentMachine(int klasa);
    void PaintOpponent(EObjectSlot* o);
    void UpdateEngineSound(RuchCar& car);
    void UpdateExhaust(RuchCar& car);
    void UpdateHitValue(RuchCar& car);
    // Common start of both driving steps: timers, pose from the object, motion, path tracking.
    void BeginDriving(RuchCar& car);
    void UpdatePlayerRelation(RuchCar& car);
    // The first rule that fires prints its line after the object's name and starts flicker.
    void FireFlicker(RuchCar& car, const char* why);
    // Whether the rules' segment query finds the road under the car; may refresh the good distance.
    bool RoadBelow(RuchCar& car, bool timersGrew);
    // Rules 1 and 2 of both types: facing back and upside down; true when one fired.
    bool TurnedRules(RuchCar& car, bool* grew);
    bool ReturnBlockedByPlayer(RuchCar& car);
    bool ReturnBlockedByMachine(RuchCar& car);
    void StepFlicker(RuchCar& car);
    void ComeBack(RuchCar& car);
    void Blink(RuchCar& car);
};

// The lap time t as minutes ("00"), seconds (":00") and hundredths (".00"), each within its
// 4 characters; times are held within 0 to 999:59.99.
void FormatLapTime(float seconds, char (&minutes)[4], char (&secs)[4], char (&hundredths)[4]);
// The three parts joined: 83.456 s reads "01:23.45".
void FormatLapTimeString(float seconds, char (&text)[16]);

extern RuchMgr g_RuchMgr;
