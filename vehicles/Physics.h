#pragma once
// The rigid-body world of the machines on Bullet: simple bodies for loose world objects, one
// static triangle-mesh body per static level mesh, the vehicle types read from
// "scripts\vehicles\*.txt", and the trucks built from them with their wheels, attachments,
// driver, steering wheel, hitch and couplings. Stepped once per game frame; the simulated poses
// are copied back onto the engine objects.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "core/DV.h"
#include "core/EOrientation.h"
#include "vehicles/Truck.h"
#include "vehicles/VehicleType.h"

struct StaticMeshGeometry;
struct ObjectCreateParams;

class EObjectSlot;
struct RigidBodyPhysicsParams;

// Bullet's discrete world that also tells its actions, so that leaving a world can take out
// whatever is left of them before the bodies go.
class MachineDynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    int GetNumActions() const { return m_actions.size(); }
    btActionInterface* GetAction(int i) const { return m_actions[i]; }
};

// The body is simulated in this step: neither asleep nor taken out of the simulation.
inline bool BodyAwake(const btRigidBody* body) {
    const int state = body->getActivationState();
    return state != ISLAND_SLEEPING && state != DISABLE_SIMULATION;
}

class Physics {
public:
    static constexpr int kVehicleSlots = 64;
    // One slot stays empty: "MAX_VEHICLES" is 63 types.
    static constexpr uint32_t kMaxVehicles = 63;
    // Static level meshes with a body, at most.
    static constexpr uint32_t kMaxMeshArrays = 4400;
    // The world advances in steps of a fixed length, at most three of them a frame: below 20
    // frames a second it runs slower than the clock. A wheel's brake is an impulse given in every
    // step, so a brake that grows with time is worked out over one step, not over the frame.
    static constexpr float kFixedStep = 1.0f / 60.0f;
    static constexpr int kMaxSubSteps = 3;
    static constexpr float kLongestWorldStep = kMaxSubSteps * kFixedStep;
    // The time the world is stepped in this frame: the engine's frame time, but no more than the
    // steps a frame takes. The run's clock and every timer a rule reads count this, not the frame's
    // time, so that a result does not depend on the frame rate.
    static float WorldStep();

    // A machine's parts (wheels, hitches, drivers, a chamber's bale) carry this third flag; a
    // part's second flags.
    static constexpr uint32_t kFlags3Part = 0x2000;
    static constexpr uint32_t kPartFlags2 = 0x110000;
    // The cube bale's model, and the socket a bale is held by on a baler or a front loader.
    static constexpr const char* kCubeBaleModel = "prefabs\\obiekty\\snopek.x";
    static constexpr const char* kBaleSocket = "bela";
    // How near two machines count as touching (GetTouchPoint's margin) for the drivers' rules.
    static constexpr float kTouchMargin = 0.1f;

    Physics();
    ~Physics();
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    // ---- The world, object bodies and the static level mesh -------------------------------
    // Builds the world, then loads and sorts the vehicle types.
    void Init();
    void Shutdown();
    // The driver-model rotation starts again (world start, menu scene).
    void ResetRunCounters();
    // The frame's step: trailer steering, the world stepped by WorldStep() in 1/60 s substeps,
    // poses copied back, machines nobody drives synchronised, then the implements' wheels and pistons.
    void Update();
    // Drops every truck still alive, every constraint and action, every body, shape and static
    // mesh of the old world.
    void OnExitWorld();

    // The object's rigid body from the parameters (box or upright cylinder); null params: a box.
    void CreateObjectBody(EObjectSlot* object, const RigidBodyPhysicsParams* params);
    void SetPhysicsParamsBox(EObjectSlot* object, const RigidBodyPhysicsParams* params);
    void SetPhysicsParamsCylinder(EObjectSlot* object, const RigidBodyPhysicsParams* params);
    void RemoveObjectBody(EObjectSlot* object);
    // The object goes: its body and its truck are destroyed.
    void OnDeleteObject(EObjectSlot* object);
    // The engine moved an object that has a body; a static mesh moved once becomes kinematic.
    void SetObjectBodyTransform(EObjectSlot* object, const DV& position, const EOrientation& orientation);
    static void GetBodyTransform(const btRigidBody* body, DV* outPosition, EOrientation* outOrientation);
    static void MakeTransform(btTransform* out, const DV& position, const pmath::Quaternion& rotation);
    // Whether the point, in the mesh's frame, lies in its bounding box (bounds included).
    bool IsPointInObjectBox(const DV* point, EObjectSlot* object) const;
    // Two machines (or bodies) touching within the margin: the point between them.
    bool GetTouchPoint(EObjectSlot* a, EObjectSlot* b, DV* outPoint, float margin) const;
    // One static triangle-mesh body for a static level mesh. Objects of one model at one scale
    // share one shape: a world of many copies costs a body for each, not a tree.
    void CreateStaticTriMesh(EObjectSlot* object);
    void CreateStaticTriMeshes();

    // ---- Vehicle types -------------------------------------------------------------------
    void LoadVehicles();
    void ReadVehicleFile(const char* path, const char* fileName);
    void SortVehicles();
    // The prefab of a random drivable type of the asked kind and class (below 0: any); "" when
    // there is none.
    const char* PickRandomVehicle(bool wantCombine, bool wantTractor, int klasa);
    // The first drivable type in the table that is a combine when one is wanted or a tractor when
    // one is wanted, of the class (below 0: any); null when there is none. No random number.
    const VehicleType* FindDrivableVehicle(bool wantCombine, bool wantTractor, int klasa) const;
    // A truck for the object when its model file is a vehicle type's prefab: the engine offers it
    // the objects it makes and the world's own. A machine of the world's own that cannot be made is
    // said, once a world for its type.
    void CreateTruckForObject(EObjectSlot* object);
    // What of a machine could not be made: its model, or one of its wheels' (a machine is made
    // whole or not at all), with the reader's reason (empty when it gave none).
    struct MachineFault {
        const char* part = "model";
        std::string file;
        std::string reason;
        // "wheel prefabs\x.x: the reader's reason".
        std::string Said() const;
        // The lines of a level refused for the machine named: what cannot be made from which part,
        // the file, and the reason.
        std::vector<std::string> Why(const std::string& machine) const;
    };
    // A machine made whole (its object with its truck), or nothing and what of it could not be made.
    struct MadeMachine {
        EObjectSlot* object = nullptr;
        MachineFault fault;
        explicit operator bool() const { return object != nullptr; }
    };
    // The game's own makers of machines (the player's, the route's implement, the opponents', the
    // menu's showcase): the object of the creation's model with its machine, or no object (one made
    // without its machine is deleted) and what the machine lacks: the model itself when it cannot
    // be loaded or is no vehicle type's prefab, one of its wheels, or its type's numbers. What the
    // level does without the machine is the maker's to say.
    MadeMachine MakeMachine(ObjectCreateParams params);
    MadeMachine MakeMachine(const char* model, uint32_t flags, const DV* position = nullptr);

    // ---- Trucks ----------------------------------------------------------------------------
    // The truck of the type for the object; nothing when it is made, else what the machine lacks.
    std::optional<MachineFault> CreateTruck(VehicleType* type, EObjectSlot* object);
    void DestroyTruck(EObjectSlot* object);
    // Puts the machine at the pose (0.1 higher), uncoupled, at rest.
    void TeleportTruck(EObjectSlot* object, const DV* position, const pmath::Quaternion* rotation);
    // The wishes reach the wheels (once released), then are cleared: drivers renew them.
    void SetTruckControls(EObjectSlot* object);
    void SetTruckDrive(EObjectSlot* object, float engineForce, float steering);
    void SetTruckBrake(EObjectSlot* object, float brake);
    // The handbrake, held: no drive and at least the parking brake this frame.
    void TruckHookC(EObjectSlot* object, bool held);
    void ReleaseTruckControls(EObjectSlot* object);
    void UnreleaseTruckControls(EObjectSlot* object);
    void SetTruckControlsReleased(EObjectSlot* object, uint8_t released);
    void DisableTruckDeactivation(EObjectSlot* object);
    // Units per second along the machine's front (negative backwards); 0 without a vehicle.
    float GetTruckSpeed(EObjectSlot* object) const;

    // ---- The per-frame truck update and machine sounds -------------------------------------
    // The machine object follows its chassis; false when it was not updated.
    bool SyncTruckObjects(EObjectSlot* object);
    // Wheels, steering wheel, driver, attachments and hitch on their sockets; then a bale in
    // flight, the cube baler's chamber, the implements' lifts and the front loader's arm.
    void UpdateTruckVisuals(EObjectSlot* object);
    // A machine's wheel (a part placed when read: EObjectSlot::m_pPlacedBy) takes the place its
    // machine last showed it at, and its machine's visibility.
    void PlaceWheelObject(EObjectSlot* wheel);
    void UpdateTruckWheels(EObjectSlot* object);
    void UpdateHitchObject(EObjectSlot* object);
    void StartTruckSound(EObjectSlot* object, const char* file);
    void ReleaseTruckSound(EObjectSlot* object);
    void SetCombineHarvesting(EObjectSlot* object, bool on);
    void ToggleCombineHarvesting(EObjectSlot* object);
    // The mower's key: moves its lift (ToggleMowerLift) and switches the mowing sound with it.
    void UpdateMowerSound(EObjectSlot* object);
    void UpdateCombinePipe(EObjectSlot* object);
    void UpdateCombineUnloading(EObjectSlot* object);

    // ---- Hitch and coupling ----------------------------------------------------------------
    void CreateZaczep(VehicleType* type, EObjectSlot* object);
    void CoupleImplement(EObjectSlot* tractor, EObjectSlot* implement);
    void CoupleImplementDirect(EObjectSlot* tractor, EObjectSlot* implement);
    void DetachImplement(EObjectSlot* object);
    // "Hitch to the dummy": pins the machine's front axle to the object it is tied to (a path
    // marker); TruckOdczepOdDummy ("unhitch from the dummy") lets go.
    void TruckPrzyczepDoDummy(EObjectSlot* object);
    void TruckOdczepOdDummy(EObjectSlot* object);
    // A baler's finished bale: on the gate, out of the chamber, then a free body (-1 idle again).
    void EjectBale(EObjectSlot* object);

    // ---- Bales, front loader and implement lifts -------------------------------------------
    // The next bale of a baler, when none is under way.
    void StartBale(EObjectSlot* object);
    // The bale growing in a cube baler's chamber.
    void UpdateCubeBale(EObjectSlot* object);
    // The front loader's arm goes up (picking up a bale first) or down.
    void ToggleFrontLoader(float& frameTime, EObjectSlot* object, uint8_t raise);
    void FrontLoaderGrabBale(EObjectSlot* object);
    void HoldFrontLoaderBale(EObjectSlot* object);
    void FrontLoaderDropBale(EObjectSlot* object);
    void FrontLoaderPushBales(EObjectSlot* object);
    // The arm's state step: push while lowering, raised or lowered once its animation ends.
    void UpdateFrontLoader(EObjectSlot* object);
    // The player's keys: a raised implement is lowered, a lowered one raised.
    void TogglePloughLift(EObjectSlot* object);
    void TogglePlanterLift(EObjectSlot* object);
    void ToggleSeederLift(EObjectSlot* object);
    // The mower's lift alone, without its sound: see UpdateMowerSound.
    void ToggleMowerLift(EObjectSlot* object);
    void UpdatePloughLift(float& frameTime, EObjectSlot* object);
    void UpdatePlanterLift(float& frameTime, EObjectSlot* object);
    void UpdateSeederLift(float& frameTime, EObjectSlot* object);
    void UpdateMowerLift(float& frameTime, EObjectSlot* object);

    // ---- Attachments, driver and steering wheel --------------------------------------------
    void UpdateTruckAttachments(float frameTime, EObjectSlot* object);
    void UpdatePlayerFrontLoader();
    void UpdateSteeringWheel(EObjectSlot* object);
    void UpdateDriver(float frameTime, EObjectSlot* object);
    // Replaces the driver with model index (0..4; above 4 counts as 0) on the "kierowca" socket.
    void CreateDriver(EObjectSlot* object, uint32_t modelIndex, uint8_t playerFlags);
    void UpdatePistons(EObjectSlot* object);
    void UpdateTrailerSteering();
    // The impulse (or a small push down) at a random point near the centre of the object's body
    // and chassis.
    void ApplyImpulseToObject(EObjectSlot* object, const DV* impulse);
    void GetFrontAxlePoint(EObjectSlot* object, DV* out, float distanceAhead, uint8_t worldFrame) const;
    bool ObjectsOverlap(EObjectSlot* a, EObjectSlot* b, float margin) const;
    // The ground under the point; 3.5 above it when no ground is found within 4.
    float GetGroundHeight(const DV* point) const;
    static void TransformToPosOrient(const btTransform& transform, DV* outPosition, EOrientation* outOrientation);
    static pmath::Quaternion BasisRotation(const btMatrix3x3& basis);
    void SetCombinePipeOut(EObjectSlot* object, uint8_t out);
    void SetCombineUnloading(EObjectSlot* object, uint8_t on);
    // The part's visible bit follows the owner's.
    void SyncAttachmentVisibility(EObjectSlot* owner, EObjectSlot* part);
    void SetObjectTint(EObjectSlot* object, uint32_t colour);
    void GetWheelCentrePoint(EObjectSlot* object, DV* out) const;

    // ---- State -----------------------------------------------------------------------------
    // The time the world was stepped by in the last step (WorldStep()).
    float m_fFrameTime = 0;
    VehicleType m_Vehicles[kVehicleSlots];
    uint32_t m_uVehicleCount = 0;
    std::unique_ptr<btDbvtBroadphase> m_overlappingPairCache;
    std::unique_ptr<btCollisionDispatcher> m_dispatcher;
    std::unique_ptr<btSequentialImpulseConstraintSolver> m_constraintSolver;
    std::unique_ptr<btDefaultCollisionConfiguration> m_collisionConfiguration;
    std::unique_ptr<MachineDynamicsWorld> m_dynamicsWorld;
    // Every shape made here, alive until the world is left (also after their bodies go).
    std::vector<std::unique_ptr<btCollisionShape>> m_collisionShapes;
    std::vector<std::unique_ptr<btTriangleIndexVertexArray>> m_meshInterfaces;
    // Per static mesh: its vertices (x, y, z, 0) and its 32-bit triangle corners.
    std::vector<std::vector<btVector3>> m_VertexArrays;
    std::vector<std::vector<int>> m_IndexArrays;
    // The shape made for each model and scale in this world: the model's tree at scale 1, the
    // other scales alike on every axis wrapping that tree, and a tree of each other scale's own.
    std::map<std::tuple<const void*, float, float, float>, btCollisionShape*> m_StaticMeshShapes;
    // The driver model the next machine gets (0..4).
    uint32_t m_uDriverIndex = 0;
    // The type whose truck is being built.
    const VehicleType* m_pTypeBuilt = nullptr;
    // The objects that have a truck, in the order the trucks were made: the passes that concern
    // only trucks visit these, not every object slot of the world.
    std::vector<EObjectSlot*> m_TruckObjects;
    // Of those, the ones that the passes after the step concern, in the same order: trailers
    // (their steering behind the machine that tows them, their wheels on the hitch), machines
    // without a vehicle (a plough's wheels on their pair's sockets) and implements with pistons.
    std::vector<EObjectSlot*> m_ImplementObjects;
    // The objects that have a body or a truck, in the order of their slots: the step's pass that
    // copies the bodies' poses back and follows the machines visits these, as a walk over the
    // slots would meet them, and not the thousands of slots of a level's scenery.
    std::vector<EObjectSlot*> m_StepObjects;

private:
    // A body added to the world with the older series' dynamics: no implicit gyroscopic term.
    btRigidBody* AddBody(float mass, btMotionState* motionState, btCollisionShape* shape, const btVector3& inertia);
    void DeleteBody(btRigidBody* body);
    void DeleteConstraint(btTypedConstraint* constraint);
    // A box in a compound at the offset; both shapes are kept until the world is left.
    btCompoundShape* MakeOffsetBox(const btVector3& halfExtents, const btVector3& offset);
    void ClearMeshArrays();
    // The shape of the object's model at its scale: the one made before, or a new one (null, with
    // the console's line, when the arrays are used up or the model has no triangles).
    btCollisionShape* StaticMeshShape(const EObjectSlot* object);
    // The triangle tree of the model's vertices scaled so: the one made before, or a new one.
    btBvhTriangleMeshShape* StaticMeshTree(const StaticMeshGeometry& geometry, const DV& scale);
    // The object joins the step's pass (it has a body or a truck now), or leaves it when it has
    // neither any more; the next object of the pass after one (null: the first).
    void JoinStep(EObjectSlot* object);
    void LeaveStep(EObjectSlot* object);
    EObjectSlot* NextInStep(const EObjectSlot* after) const;
    // The point from world space into the mesh's own frame.
    static DV ToMeshFrame(EObjectSlot* object, const DV& world);
    bool ReadSocket(EObjectSlot* object, const char* name, DV* position, EOrientation* orientation) const;
    void ApplyImplementTuning(Truck* tractor, Truck* implement, EOrientation* orientation);
    // Where wheel k of a vehicle stands this frame: on its socket, at the height of the ground its
    // ray touched, eased at the rate (units a second). Its object shows there at once and takes
    // the rest of the place when read (PlaceWheel), or all of it at once when segment queries can
    // hit it.
    void SetWheelPlace(Truck* t, uint32_t k, float easeRate);
    static pmath::Quaternion WheelTurn(const Truck& t, const btMatrix3x3& basis);
    void PlaceWheel(Truck* t, uint32_t k, const DV& position);
    void PlaceWheelsOnPartnerSockets(Truck* t);
    void UpdateSpinningAttachment(Truck* t, uint32_t i, float frameTime, const DV& p, EOrientation& o);
    void UpdateSwingingAttachment(Truck* t, uint32_t i, float frameTime, EOrientation& o);
    void ReleaseWheelControls(Truck* t, float brake);
    void CreateAttachmentBody(Truck* t, uint32_t k);
    // CreateTruck's work, while m_pTypeBuilt names the type built.
    void BuildTruck(VehicleType* type, EObjectSlot* object);
    // Whether the object is a part of a machine: a wheel, an attachment, a piston, the driver ...
    bool IsMachinePart(const EObjectSlot* object) const;
    // The console's line, once for the type, on a part whose model is the type's.
    void ReportMachineAsPart(const VehicleType& type, const EObjectSlot& part);
    // The console's line, once for the type, on physics parts that hold the machine where it stands.
    void ReportPartsHoldingTheMachine(const VehicleType& type, Truck& t);
    // What keeps the machine from being made: a number of its type that was not playable, no wheel
    // named for a machine that drives, a wheel model that does not load, wheels or a chassis of
    // sizes the physics cannot step; nothing when it can be made. A machine the world places is
    // said when it cannot be made, and a machine too heavy for its wheels is said as it is made.
    std::optional<MachineFault> WhyMachineCannotBeMade(const VehicleType& type, const EObjectSlot& object);
    MachineFault MachineFaultOf(const VehicleType& type, const EObjectSlot& object);
    // The truck of the vehicle type whose prefab is the object's model; nothing when the object has
    // its truck, else what its machine lacks.
    std::optional<MachineFault> TruckForObject(EObjectSlot& object);
    // The fault of an object of which no machine is made (its model no type's prefab, a part, a
    // world without machines' physics): its model.
    static MachineFault NoMachineOf(const EObjectSlot& object);
    // A part that only shows, whose model cannot be loaded, is left out of the machine.
    void ReportPartLeftOut(const VehicleType& type, const char* part, const char* model);
};

extern Physics g_Physics;
