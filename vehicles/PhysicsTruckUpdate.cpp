// The per-frame truck update: the machine object follows its chassis, wheels sit where the
// suspension puts them, the implements' coupling limits follow their lifts; and the machines'
// sounds.
#include <algorithm>
#include <bit>
#include <cmath>

#include "audio/CSoundMgr.h"
#include "collision/EIntersectSegment.h"
#include "core/EConsole.h"
#include "core/FaultTable.h"
#include "core/NumericHelpers.h"
#include "mesh/EMeshSocketsMgr.h"
#include "vehicles/EPlantMgr.h"
#include "vehicles/Physics.h"
#include "world/CutsceneMgr.h"
#include "world/EEngine.h"
#include "world/EObjectSlot.h"
#include "world/WorldHooks.h"

namespace {

using angles::kPi;
using angles::kTwoPi;
constexpr float kCutsceneTurnRate = 4.0f;
constexpr float kSeederSpinSpeed = 0.2f;
// How far the ground may lie below a wheel's socket before it counts as no ground, and how far
// above or below its socket a wheel is shown (a planter's wheels hang tighter).
constexpr float kGroundReach = 1.6f;
// The steepest face, by the up part of its normal, on which a wheel's ray hands over the ground
// under its socket; a steeper one (a step's or a kerb's side) is only its edge.
constexpr float kSteepestRayGround = 0.5f;
constexpr float kWheelBand = 0.3f;
constexpr float kPlanterWheelBand = 0.16f;
constexpr float kWheelEaseRate = 4.0f;
constexpr float kMenuWheelEaseRate = 10.0f;
constexpr float kHitchWheelSpin = 0.6f * kPi;
constexpr float kTruckSoundRange = 60.0f;
constexpr const char* kCombineSound = "sounds\\combine_mowing.wav";
constexpr const char* kMowerSound = "sounds\\tractor_mowing.wav";

float Wrap(float angle) {
    angle = std::fmod(angle, kTwoPi);
    return angle < 0 ? angle + kTwoPi : angle;
}

// The ground under the socket from the wheel's own suspension ray of the last substep, where it
// touched: the plane through its contact with the contact's normal, met straight under the
// socket. The ray is cast along the chassis's down axis from where the chassis stood as the
// substep began, so on a slope or at speed its contact lies a little aside of the socket; on the
// same face the plane puts it back under it. False when the ray touched nothing (Bullet clears the
// contact when the wheel's transform is updated outside a step, as a teleport does) or a face too
// steep to stand on.
bool RayGroundUnderSocket(const btWheelInfo& wheel, const DV& socket, float* ground) {
    const btWheelInfo::RaycastInfo& ray = wheel.m_raycastInfo;
    const btVector3& n = ray.m_contactNormalWS;
    if (!ray.m_isInContact || n.y() < kSteepestRayGround) return false;
    const btVector3& p = ray.m_contactPointWS;
    *ground = p.y() - (n.x() * (socket.x - p.x()) + n.z() * (socket.z - p.z())) / n.y();
    return true;
}

void SetLimits(btGeneric6DofConstraint* c, const btVector3& angularLower, const btVector3& angularUpper) {
    c->setAngularLowerLimit(angularLower);
    c->setAngularUpperLimit(angularUpper);
}

void SetLinearLimits(btGeneric6DofConstraint* c, float lower, float upper) {
    c->setLinearLowerLimit(btVector3(0, lower, 0));
    c->setLinearUpperLimit(btVector3(0, upper, 0));
}

}  // namespace

// The tractor's second coupling follows the implement's lift every frame; a plough also takes
// the tractor's orientation, turned over and lifted.
void Physics::ApplyImplementTuning(Truck* tractor, Truck* implement, EOrientation* orientation) {
    btGeneric6DofConstraint* c = tractor->m_pCoupling[1];
    if (!c) return;
    if (implement->m_bPlug) {
        EOrientation o = tractor->m_pOwner->m_Orientation;
        const DV front = o.m_Front;
        o.RotateAxis(&front, implement->m_fPloughTurnOver);
        const DV side = o.m_Side;
        o.RotateAxis(&side, implement->m_fPloughLift);
        *orientation = o;
        const float l = implement->m_fPloughLift;
        SetLinearLimits(c, 1.5f * l - 0.01f, 1.5f * l + 0.01f);
    } else if (implement->m_bSadzarka || (implement->m_bSiewnik && !implement->m_bSiewnikDuzy)) {
        const bool seeder = !implement->m_bSadzarka;
        const float v = seeder ? implement->m_fSeederLift : implement->m_fPlanterLift;
        const float k = seeder ? 0.05f : 0.0f;
        SetLimits(c, btVector3(v - 0.05f - k, -0.02f, 0), btVector3(v + 0.05f - k, 0.02f, 0));
        if (seeder) SetLinearLimits(c, 0.29f - 0.45f * v, 0.31f - 0.45f * v);
        else SetLinearLimits(c, -0.4f * v - 0.01f, -0.4f * v + 0.01f);
    } else if (implement->m_bKosa) {
        const float yaw = implement->m_bKosa3x ? 0.04f : 0.01f;
        SetLimits(c, btVector3(-0.01f, -yaw, 0), btVector3(0.01f, yaw, 0));
    }
}

bool Physics::SyncTruckObjects(EObjectSlot* object) {
    Truck* t = object ? object->m_hTruck : nullptr;
    if (!t || !t->m_pChassis) return false;
    if (!BodyAwake(t->m_pChassis) && !g_WorldHooks.menuActive()) return false;
    object->m_bMovedByPhysics = 1;
    DV position;
    EOrientation orientation;
    GetBodyTransform(t->m_pChassis, &position, &orientation);
    EObjectSlot* partner = t->m_pPartner;
    if (partner && partner->m_hTruck) ApplyImplementTuning(partner->m_hTruck, t, &orientation);
    if (g_CutsceneMgr.m_pActiveScene) {
        EOrientation shown = object->m_Orientation;
        shown.Slerp(&orientation, kCutsceneTurnRate * m_fFrameTime);
        orientation = shown;
    }
    g_Engine.SetObjectTransform(object, position, orientation, false, true);
    UpdateTruckVisuals(object);
    return true;
}

// The wheel's transform is current: the vehicle updates it from the chassis as each substep
// begins, and a teleport, which moves the chassis between steps, updates it at once. Only its turn
// (steering and spin) is shown; the wheel stands on its socket.
// Its ground is what its suspension ray touched, where it touched: what carries that corner of the
// machine, a bale or another machine as much as the level's ground, so the wheel shows standing on
// it. The ground probe, which meets only the level's static meshes, finds the ground for a wheel
// whose ray touched nothing, hanging in the air or over an edge.
// The shown height eases from frame to frame, so it is worked out every frame, and the wheel shows
// there at once: its position and the matrix it is drawn with. The rest of its place (its
// orientation, its mesh's box and inverse, its collision entries) is given only when something
// reads it: most frames nobody reads a machine's wheels but the object passes and the drawing.
void Physics::SetWheelPlace(Truck* t, uint32_t k, float easeRate) {
    const btWheelInfo& info = t->m_pVehicle->getWheelInfo(static_cast<int>(k));
    const btTransform& transform = info.m_worldTransform;
    const btVector3& origin = transform.getOrigin();
    DV socket{origin.x(), origin.y(), origin.z()};
    if (const strmeshsocket* found = t->m_pWheelSockets[k]) socket = g_MeshSocketsMgr.SocketWorldPos(t->m_pOwner, *found);
    else g_RunFaults.SayFormatted(SaidIn::Console, "Failed to read wheel socket %s", t->m_szWheelSockets[k]);

    const float r = t->m_fWheelRadius[k];
    float ground = 0;
    if (!RayGroundUnderSocket(info, socket, &ground)) ground = GetGroundHeight(&socket);
    if (std::fabs(ground - socket.y) > kGroundReach * r) ground = socket.y - kGroundReach * r;
    const float band = (t->m_bSadzarka ? kPlanterWheelBand : kWheelBand) * r;
    const float target = std::clamp(ground + r, socket.y - band, socket.y + band);
    float& shown = t->m_fShownWheelHeight[k];
    shown = std::clamp(shown, socket.y - band, socket.y + band);
    MoveTowards(&shown, target, easeRate * m_fFrameTime);

    const DV position{socket.x, shown, socket.z};
    if (k < 4) t->m_vWheelPositions[0][k] = t->m_vWheelPositions[1][k] = position;
    EObjectSlot* wheel = t->m_pWheelObjects[k];
    if (!wheel) return;
    t->m_WheelTurn[k] = WheelTurn(*t, transform.getBasis());
    const uint32_t bit = 1u << k;
    if (!(t->m_uWheelsPlacedOnRead & bit)) return PlaceWheel(t, k, position);
    g_Engine.ShowPartAt(wheel, t->m_pWheelMeshes[k], position, t->m_WheelTurn[k]);
    t->m_uWheelsToPlace |= bit;
}

// The seeder's wheels turn about their axle by the seeder's spin (which changes only where the
// places are set); the others as their vehicle's wheels.
pmath::Quaternion Physics::WheelTurn(const Truck& t, const btMatrix3x3& basis) {
    const pmath::Quaternion turn = BasisRotation(basis);
    if (!t.m_bSiewnik) return turn;
    EOrientation orientation;
    orientation.SetQuaternion(&turn);
    const DV axle = orientation.m_Side;
    orientation.RotateAxis(&axle, t.m_fSeederSpin);
    return orientation.m_Quaternion;
}

// The wheel's object takes its place and its turn. A wheel shows only with its machine, like every
// other part of it: a hidden machine (the menu's showcase machines but the one on the spot) leaves
// no wheels standing.
void Physics::PlaceWheel(Truck* t, uint32_t k, const DV& position) {
    t->m_uWheelsToPlace &= ~(1u << k);
    EObjectSlot* wheel = t->m_pWheelObjects[k];
    EOrientation orientation;
    orientation.SetQuaternion(&t->m_WheelTurn[k]);
    // The engine's reads of the wheel while it takes its place find nothing left to take: they
    // need not ask its machine.
    EObjectSlot* placedBy = wheel->m_pPlacedBy;
    wheel->m_pPlacedBy = nullptr;
    g_Engine.SetObjectTransform(wheel, position, orientation, true, false);
    SyncAttachmentVisibility(t->m_pOwner, wheel);
    wheel->m_pPlacedBy = placedBy;
}

// A shown wheel's object stands at the position it shows at.
void Physics::PlaceWheelObject(EObjectSlot* wheel) {
    const EObjectSlot* owner = wheel ? wheel->m_pPlacedBy : nullptr;
    Truck* t = owner ? owner->m_hTruck : nullptr;
    const uint32_t k = wheel ? wheel->m_uPlacedPart : 0;
    if (!t || k >= t->m_uWheelCount || t->m_pWheelObjects[k] != wheel) return;
    if (t->m_uWheelsToPlace & (1u << k)) {
        const DV shown = wheel->m_vPosition;
        PlaceWheel(t, k, shown);
    }
    // Segment queries read their tables, which only a move brings up to date: a wheel whose flags
    // let queries hit it is placed at once from now on.
    if (EIntersectSegment::HoldsMesh(wheel->m_uFlags, wheel->m_uFlags2)) {
        t->m_uWheelsPlacedOnRead &= ~(1u << k);
        wheel->m_pPlacedBy = nullptr;
    }
}

// Without a vehicle (a plough) each wheel shows on the socket of its pair's other wheel.
void Physics::PlaceWheelsOnPartnerSockets(Truck* t) {
    for (uint32_t k = 0; k < t->m_uWheelCount; ++k) {
        EObjectSlot* wheel = t->m_pWheelObjects[k];
        DV position = t->m_pOwner->m_vPosition;
        EOrientation orientation = t->m_pOwner->m_Orientation;
        ReadSocket(t->m_pOwner, t->m_szWheelSockets[k ^ 1u], &position, &orientation);
        if (wheel) {
            g_Engine.SetObjectTransform(wheel, position, orientation, true, false);
            SyncAttachmentVisibility(t->m_pOwner, wheel);
        }
        t->m_vWheelPositions[0][k] = t->m_vWheelPositions[1][k] = position;
    }
}

void Physics::UpdateTruckVisuals(EObjectSlot* object) {
    Truck* t = object ? object->m_hTruck : nullptr;
    if (!t || !t->m_pOwner) return;
    if (t->m_bSiewnik && t->m_iSeederLiftState == 1) {
        const float speed = GetTruckSpeed(object);
        if (speed > kSeederSpinSpeed) t->m_fSeederSpin = Wrap(t->m_fSeederSpin + speed * m_fFrameTime * t->m_fWheelRadius[0]);
    }
    if (!t->m_pVehicle) {
        PlaceWheelsOnPartnerSockets(t);
    } else {
        const uint32_t wheels = std::min<uint32_t>(t->m_uWheelCount, t->m_pVehicle->getNumWheels());
        const float easeRate = g_WorldHooks.menuActive() ? kMenuWheelEaseRate : kWheelEaseRate;
        for (uint32_t k = 0; k < wheels; ++k) SetWheelPlace(t, k, easeRate);
        // A wheel shows only with its machine: the wheels follow when the machine is hidden or
        // shown again (the menu's showcase machines, a blinking opponent).
        if (const uint8_t visible = object->m_uFlags & FLAG_VISIBLE; visible != t->m_bWheelsVisible) {
            t->m_bWheelsVisible = visible;
            for (uint32_t k = 0; k < wheels; ++k) SyncAttachmentVisibility(object, t->m_pWheelObjects[k]);
        }
    }
    if (t->m_Hooks[HOOK_MAIN].m_bSet) ReadSocket(object, t->m_Hooks[HOOK_MAIN].m_szSocket, &t->m_vHookWorld, nullptr);
    UpdateSteeringWheel(object);
    UpdateDriver(m_fFrameTime, object);
    UpdateTruckAttachments(m_fFrameTime, object);
    UpdateHitchObject(object);
    if (t->m_iBaleState >= 0) EjectBale(object);
    if (t->m_bKostkujaca) UpdateCubeBale(object);
    UpdatePloughLift(m_fFrameTime, object);
    UpdatePlanterLift(m_fFrameTime, object);
    UpdateSeederLift(m_fFrameTime, object);
    UpdateMowerLift(m_fFrameTime, object);
    UpdateFrontLoader(object);
}

void Physics::UpdateTruckWheels(EObjectSlot* object) {
    Truck* t = object ? object->m_hTruck : nullptr;
    if (!t || !t->m_pOwner) return;
    if (!t->m_pVehicle) return PlaceWheelsOnPartnerSockets(t);
    // Only a trailer whose front axle rides on its hitch has anything to place here: its wheels
    // follow the hitch model's sockets and spin with the distance those travel. Whether the hitch
    // model has such sockets is known since the hitch was made, so other trailers skip the pass.
    if (!t->m_pHitchModel || !t->m_bWheelsOnHitch) return;
    for (int k = 0; k < t->m_pVehicle->getNumWheels(); ++k) {
        t->m_pVehicle->updateWheelTransform(k, true);
        DV socket;
        EOrientation orientation;
        if (!ReadSocket(t->m_pHitchModel, t->m_szWheelSockets[k], &socket, &orientation)) continue;
        const DV up = object->m_Orientation.m_Up;
        orientation.RotateAxis(&up, kPi);
        const DV moved = socket - t->m_vPreviousWheelSocket[k];
        const float distance = pmath::Length(moved);
        const float spin = pmath::Dot(moved, orientation.m_Front) > 0 ? -distance : distance;
        t->m_fWheelSpin[k] = Wrap(t->m_fWheelSpin[k] + kHitchWheelSpin * spin);
        const DV side = orientation.m_Side;
        orientation.RotateAxis(&side, t->m_fWheelSpin[k]);
        t->m_vPreviousWheelSocket[k] = socket;
        EObjectSlot* wheel = t->m_pWheelObjects[k];
        if (k >= 4 || !wheel) continue;
        t->m_vWheelPositions[0][k] = socket - DV{0, k < 2 ? 0.3f : 0.6f, 0};
        t->m_vWheelPositions[1][k] = socket;
        g_Engine.SetObjectTransform(wheel, socket, orientation, true, false);
        SyncAttachmentVisibility(object, wheel);
    }
}

void Physics::UpdateHitchObject(EObjectSlot* object) {
    Truck* t = object ? object->m_hTruck : nullptr;
    if (!t || !t->m_bPrzyczepa || !t->m_pHitchBody || !t->m_pHitchModel) return;
    DV position;
    EOrientation orientation;
    GetBodyTransform(t->m_pHitchBody, &position, &orientation);
    g_Engine.SetObjectTransform(t->m_pHitchModel, position, orientation, true, false);
    ReadSocket(t->m_pHitchModel, t->m_szHitchTractorSocket, &t->m_vHitchTractorSocketWorld, nullptr);
}

// ---- Sounds --------------------------------------------------------------------------------------

void Physics::StartTruckSound(EObjectSlot* object, const char* file) {
    Truck* t = object ? object->m_hTruck : nullptr;
    if (!t) return;
    ReleaseTruckSound(object);
    if (file && file[0])
        t->m_pSound = g_SoundMgr.CreatePlayingSound3D(file, &object->m_vPosition, kTruckSoundRange, true, true, true);
}

void Physics::ReleaseTruckSound(EObjectSlot* object) {
    Truck* t = object ? object->m_hTruck : nullptr;
    if (!t || !t->m_pSound) return;
    g_SoundMgr.StopSound(t->m_pSound);
    g_SoundMgr.ReleaseSound(t->m_pSound);
    t->m_pSound = nullptr;
}

void Physics::SetCombineHarvesting(EObjectSlot* object, bool on) {
    Truck* t = object ? object->m_hTruck : nullptr;
    if (!t || !t->m_bKombajn) return;
    t->m_bMowingOn = on ? 1 : 0;
    if (on) {
        g_PlantMgr.RegisterCombine(object);
        StartTruckSound(object, kCombineSound);
    } else {
        g_PlantMgr.UnregisterCombine(object);
        ReleaseTruckSound(object);
    }
}

void Physics::ToggleCombineHarvesting(EObjectSlot* object) {
    Truck* t = object ? object->m_hTruck : nullptr;
    if (!t || !t->m_bKombajn) return;
    SetCombineHarvesting(object, !t->m_bMowingOn);
    Truck* implement = t->m_pPartner ? t->m_pPartner->m_hTruck : nullptr;
    if (implement && implement->m_bPrasa) implement->m_bMowingOn = !implement->m_bMowingOn;
}

// The mower's one step for its key: the lift starts moving and the mowing sound follows it, on
// when a raised mower starts lowering, off when a lowered one starts raising.
void Physics::UpdateMowerSound(EObjectSlot* object) {
    Truck* t = object ? object->m_hTruck : nullptr;
    if (!t || !t->m_bKosa) return;
    const int32_t before = t->m_iMowerSoundState;
    ToggleMowerLift(object);
    if (before == 4) StartTruckSound(object, kMowerSound);
    if (before == 1) ReleaseTruckSound(object);
}

void Physics::UpdateCombinePipe(EObjectSlot* object) {
    Truck* t = object ? object->m_hTruck : nullptr;
    if (!t || !t->m_bKombajn || t->m_bStaly) return;
    if (t->m_bPipeReturn) {
        SetCombinePipeOut(object, 0);
        SetCombineUnloading(object, 0);
    } else {
        SetCombinePipeOut(object, 1);
    }
}

void Physics::UpdateCombineUnloading(EObjectSlot* object) {
    Truck* t = object ? object->m_hTruck : nullptr;
    if (t && t->m_bKombajn) SetCombineUnloading(object, t->m_bUnloadingStop ? 0 : 1);
}
