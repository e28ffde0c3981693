// A trailer's hitch, implements coupled to a tractor (through the hitch or directly), uncoupling,
// and a machine pinned at the marker it is tied to.
#include <cstdio>

#include "core/EConsole.h"
#include "core/StringHelpers.h"
#include "vehicles/Physics.h"
#include "world/EEngine.h"
#include "world/EObjectSlot.h"

namespace {

// Mass and deactivation time of the hitch's own rigid body; kDetachedBrake is the brake an
// implement gets back once DetachImplement lets it go.
constexpr uint32_t kHitchFlags = 0x1000081;
constexpr float kHitchMass = 60.0f;
constexpr float kHitchDeactivationTime = 2.0f;
constexpr float kDetachedBrake = 40.0f;
// Ahead of the front axle to the pin: far ahead for a combine, close for any other machine.
constexpr float kCombinePinAhead = 8.0f;
constexpr float kPinAhead = 1.0f;
// A machine whose pin point lies farther than this from the marker, measured flat, is first moved
// onto the marker.
constexpr float kPinTolerance = 0.7f;

// The constraints below take their frames from this: the rotation stays identity, so each frame's
// axes match its own body's and only the pivot point is set.
btTransform At(const DV& point) {
    btTransform t;
    t.setIdentity();
    t.setOrigin(btVector3(point.x, point.y, point.z));
    return t;
}

btVector3 V(float x, float y, float z) { return btVector3(x, y, z); }

// Implements coupled to the tractor no longer brake; a detached one brakes again.
void SetImplementBrake(Truck* t, float brake) {
    // The value is stored on the truck even when it has no vehicle, so the wheels are set only
    // when one exists.
    t->m_fBrake = brake;
    if (!t->m_pVehicle) return;
    for (int k = 0; k < t->m_pVehicle->getNumWheels(); ++k) t->m_pVehicle->setBrake(brake, k);
}

}  // namespace

// Builds a separate hitch body hinged to the trailer's chassis. CoupleImplement later ties the
// tractor to this body rather than to the chassis. Nothing is built without a type, truck, mesh
// and chassis.
void Physics::CreateZaczep(VehicleType* type, EObjectSlot* object) {
    Truck* t = object ? object->m_hTruck : nullptr;
    if (!type || !t || !object->Mesh() || !t->m_pChassis) return;
    CopyBounded(t->m_szHitchTractorSocket, type->m_szHitchTractorSocket);
    DV trailerSocket = object->m_vPosition;
    EOrientation socketOrientation = object->m_Orientation;
    // With no hitch socket named, the hitch sits at the object's own position and orientation.
    if (type->m_szHitchSocket[0]) {
        // The first read takes only the point, to keep the pivot in the trailer's mesh frame. The
        // second also takes the orientation used to place the hitch. A failed read only prints,
        // and the previous value stays.
        if (!ReadSocket(object, type->m_szHitchSocket, &trailerSocket, nullptr))
            g_Console.PrintStr2("Can't read zaczep socket ", type->m_szHitchSocket);
        t->m_vHingePivotTrailer = ToMeshFrame(object, trailerSocket);
        if (!ReadSocket(object, type->m_szHitchSocket, &trailerSocket, &socketOrientation))
            g_Console.PrintStr3(t->m_szName, " nie moze odczytac socketa zaczepu ", type->m_szHitchSocket);
    }
    EObjectSlot* hitch = g_Engine.CreateObject(OT_MESH, type->m_szHitchPrefab, kHitchFlags, 0, nullptr, nullptr);
    // On failure no hitch body or hinge is made, so CoupleImplement will later take the direct
    // path for this trailer.
    if (!hitch) return g_Console.PrintStr2("FAILED creating zaczep ", type->m_szHitchPrefab);
    g_Engine.SetObjectFlags3(hitch, Physics::kFlags3Part, ~0u);
    if (!hitch->Mesh()) return g_Console.Print("!t->hZaczep->Object");
    t->m_pHitchModel = hitch;

    // The hitch model stands at the origin unturned, so its sockets' world points are its own.
    DV onHitch;
    if (!ReadSocket(hitch, type->m_szHitchTrailerSocket, &onHitch, nullptr))
        g_Console.PrintStr2("Can't read SocketPrzyczepyWZaczepie socket ", type->m_szHitchTrailerSocket);
    t->m_vHingePivotHitch = ToMeshFrame(hitch, onHitch);
    DV coupling;
    if (!ReadSocket(hitch, type->m_szHitchTractorSocket, &coupling, nullptr))
        g_Console.PrintStr2("Can't read SocketTraktoraWZaczepie socket ", type->m_szHitchTractorSocket);
    t->m_vHitchCouplingPoint = ToMeshFrame(hitch, coupling);
    // The flag is only ever set here, when any wheel socket is found on the hitch model, and never
    // cleared.
    for (uint32_t k = 0; k < t->m_uWheelCount; ++k)
        if (ReadSocket(hitch, t->m_szWheelSockets[k], nullptr, nullptr)) t->m_bWheelsOnHitch = 1;
    // Places the hitch so that its trailer pivot, turned into the socket's orientation, lands on
    // the trailer socket. Example: pivot (0,0,1), unturned, socket at (5,1,0) gives the hitch
    // (5,1,-1).
    const DV hitchPosition =
        trailerSocket - pmath::TransformDirection(t->m_vHingePivotHitch, socketOrientation.m_Matrix);
    g_Engine.SetObjectTransform(hitch, hitchPosition, socketOrientation, false, false);

    // A small box raised 0.6 above the hitch origin stands in for its collision shape.
    btCompoundShape* shape = MakeOffsetBox(V(0.2f, 0.2f, 0.5f), V(0, 0.6f, 0));
    btVector3 inertia(0, 0, 0);
    shape->calculateLocalInertia(kHitchMass, inertia);
    btTransform start;
    MakeTransform(&start, hitchPosition, socketOrientation.m_Quaternion);
    t->m_pHitchBody = AddBody(kHitchMass, new btDefaultMotionState(start), shape, inertia);
    t->m_pHitchBody->setDamping(0.1f, 0.1f);
    t->m_pHitchBody->setDeactivationTime(kHitchDeactivationTime);

    const DV& a = t->m_vHingePivotTrailer;
    const DV& b = t->m_vHingePivotHitch;
    // Both hinge axes are local Y, so the hitch swings left and right about the trailer's vertical
    // axis, limited to ±0.7 rad.
    t->m_pHitchHinge = new btHingeConstraint(*t->m_pChassis, *t->m_pHitchBody, V(a.x, a.y, a.z), V(b.x, b.y, b.z),
                                             V(0, 1, 0), V(0, 1, 0), false);
    t->m_pHitchHinge->setLimit(-0.7f, 0.7f, 0.1f, 0.3f, 1.0f);
    t->m_pHitchHinge->enableAngularMotor(true, 1.0f, 0.1f);
    // The true argument turns off collisions between the two linked bodies, so the hitch does not
    // fight the trailer it overlaps.
    m_dynamicsWorld->addConstraint(t->m_pHitchHinge, true);
}

void Physics::CoupleImplement(EObjectSlot* tractor, EObjectSlot* implement) {
    Truck* a = tractor ? tractor->m_hTruck : nullptr;
    Truck* b = implement ? implement->m_hTruck : nullptr;
    // This needs a tractor with a main hook and a chassis, and an implement marked as a trailer.
    if (!a || !b || !a->m_Hooks[HOOK_MAIN].m_bSet || !b->m_bPrzyczepa || !a->m_pChassis) return;
    // A trailer that has no hitch body is coupled chassis to chassis instead.
    if (!b->m_pHitchBody) return CoupleImplementDirect(tractor, implement);
    // Whatever either machine was coupled to lets go first, on both sides: a stale partner link
    // would later uncouple this pair.
    DetachImplement(tractor);
    DetachImplement(implement);
    a->m_pPartner = implement;
    b->m_pPartner = tractor;
    b->m_pTowing = tractor;
    // Links the tractor's main hook to the hitch's coupling point. Yaw is allowed ±0.5 rad and
    // pitch and roll ±0.1. Linear limits are left at their defaults, which hold the two points
    // together.
    auto* c = new btGeneric6DofConstraint(*a->m_pChassis, *b->m_pHitchBody, At(a->m_Hooks[HOOK_MAIN].m_vPoint),
                                          At(b->m_vHitchCouplingPoint), false);
    c->setAngularLowerLimit(V(-0.1f, -0.5f, -0.1f));
    c->setAngularUpperLimit(V(0.1f, 0.5f, 0.1f));
    // Slot 1 here; DetachImplement checks both slots, so either one marks the tractor as the
    // holder.
    a->m_pCoupling[1] = c;
    m_dynamicsWorld->addConstraint(c, true);
    SetImplementBrake(b, 0);
}

void Physics::CoupleImplementDirect(EObjectSlot* tractor, EObjectSlot* implement) {
    Truck* a = tractor ? tractor->m_hTruck : nullptr;
    Truck* b = implement ? implement->m_hTruck : nullptr;
    if (!a || !b || !a->m_pChassis || !b->m_pChassis) return;
    // Either the main or the plough hook on the tractor will do, but the implement always uses its
    // own main hook point.
    if ((!a->m_Hooks[HOOK_MAIN].m_bSet && !a->m_Hooks[HOOK_PLOUGH].m_bSet) || !b->m_bPrzyczepa) return;
    DetachImplement(tractor);
    DetachImplement(implement);
    a->m_pPartner = implement;
    b->m_pPartner = tractor;

    HookKind hook = HOOK_MAIN;
    // Chooses the hook: plough first, then a small seeder or a mower that is not the 3x kind goes
    // to the seeder hook, and all others to the main hook.
    if (b->m_bPlug) hook = HOOK_PLOUGH;
    else if ((b->m_bSiewnik && !b->m_bSiewnikDuzy) || (b->m_bKosa && !b->m_bKosa3x)) hook = HOOK_SEEDER;
    auto* c = new btGeneric6DofConstraint(*a->m_pChassis, *b->m_pChassis, At(a->m_Hooks[hook].m_vPoint),
                                          At(b->m_Hooks[HOOK_MAIN].m_vPoint), false);
    // Limits by kind, (pitch, yaw, roll) in radians; linear limits not set stay locked.
    int slot = 1;
    if (b->m_bPlug) {
        // Lower and upper limits are the same, so each angle is held at one value rather than
        // given a range.
        c->setAngularLowerLimit(V(0, 0.3f, 0));
        c->setAngularUpperLimit(V(0, 0.3f, 0));
        b->m_fPloughLift = 0;
        // A plough starts raised to 0 at depth 0.3, with its lift state set to 4. The seeder and
        // mower states below get the same value.
        b->m_iPloughLiftState = 4;
        b->m_fPloughDepth = 0.3f;
    } else if (b->m_bSadzarka || (b->m_bSiewnik && !b->m_bSiewnikDuzy)) {
        c->setAngularLowerLimit(V(-0.4f, -0.05f, 0));
        c->setAngularUpperLimit(V(-0.4f, 0.05f, 0));
        c->setLinearLowerLimit(V(0, -0.01f, 0));
        c->setLinearUpperLimit(V(0, 0.01f, 0));
    } else if (b->m_bSiewnikDuzy) {
        // A big seeder may pitch from 0.05 to 0.25 rad and move 0.4 up or down.
        c->setAngularLowerLimit(V(0.05f, -0.05f, 0));
        c->setAngularUpperLimit(V(0.25f, 0.05f, 0));
        c->setLinearLowerLimit(V(0, -0.4f, 0));
        c->setLinearUpperLimit(V(0, 0.4f, 0));
    } else if (b->m_bKosa) {
        const float yaw = b->m_bKosa3x ? 0.04f : 0.01f;
        c->setAngularLowerLimit(V(-0.01f, -yaw, 0));
        c->setAngularUpperLimit(V(0.01f, yaw, 0));
        b->m_iMowerSoundState = 4;
    } else {
        // Trailers and balers turn freely about the hook and follow the tractor's heading.
        slot = 0;
        c->setAngularLowerLimit(V(0, -0.8f, 0));
        c->setAngularUpperLimit(V(0, 0.8f, 0));
        // Vertical play is 0.1 for a big trailer, 0.4 for a baler, and none for the rest. Only
        // this branch sets m_pTowing.
        const float travel = b->m_bPrzyczepaDuza ? 0.1f : b->m_bPrasa ? 0.4f : 0.0f;
        c->setLinearLowerLimit(V(0, -travel, 0));
        c->setLinearUpperLimit(V(0, travel, 0));
        b->m_pTowing = tractor;
    }
    // A planter is lowered by its planter lift; otherwise the seeder lift is used. Both lift
    // states are set either way.
    if (b->m_bSadzarka || b->m_bSiewnik) {
        if (b->m_bSadzarka) b->m_fPlanterLift = -0.4f;
        else b->m_fSeederLift = -0.4f;
        b->m_iPlanterLiftState = b->m_iSeederLiftState = 4;
    }
    a->m_pCoupling[slot] = c;
    m_dynamicsWorld->addConstraint(c, true);
    SetImplementBrake(b, 0);
}

void Physics::DetachImplement(EObjectSlot* object) {
    Truck* t = object ? object->m_hTruck : nullptr;
    // Does nothing for a machine with no partner.
    if (!t || !t->m_pPartner) return;
    EObjectSlot* partnerObject = t->m_pPartner;
    Truck* partner = partnerObject->m_hTruck;
    // The side holding a constraint does the work. It brakes the partner, centres its front
    // wheels, clears the partner's links and deletes both slots.
    if (t->m_pCoupling[0] || t->m_pCoupling[1]) {
        if (partner) {
            SetImplementBrake(partner, kDetachedBrake);
            if (partner->m_pVehicle)
                for (int k = 0; k < partner->m_pVehicle->getNumWheels(); ++k)
                    if (k < Truck::kWheels && partner->m_bWheelFront[k]) partner->m_pVehicle->setSteeringValue(0, k);
            partner->m_pPartner = nullptr;
            partner->m_pTowing = nullptr;
        }
        for (btGeneric6DofConstraint*& c : t->m_pCoupling) {
            DeleteConstraint(c);
            c = nullptr;
        }
    } else if (partner && (partner->m_pCoupling[0] || partner->m_pCoupling[1])) {
        // The tractor holds the constraint: letting go from the implement's side takes it out too.
        DetachImplement(partnerObject);
    }
    t->m_pPartner = nullptr;
    t->m_pTowing = nullptr;
}

void Physics::TruckPrzyczepDoDummy(EObjectSlot* object) {
    EObjectSlot* dummy = object ? object->m_pLinkedObject : nullptr;
    Truck* t = object ? object->m_hTruck : nullptr;
    if (!dummy || !t || !t->m_pChassis) return;
    // Any earlier pin is dropped first, so a machine is never held by two marker constraints.
    TruckOdczepOdDummy(object);
    g_Console.Print("TruckPrzyczepDoDummy");
    const float ahead = t->m_bKombajn ? kCombinePinAhead : kPinAhead;
    DV axle;
    // The point is compared with the marker's world position; the one read again below is passed
    // as the chassis-side frame.
    GetFrontAxlePoint(object, &axle, ahead, 1);
    // Only the flat distance counts. Example: marker (10,0,5), axle (10.5,2,5.2) gives offset
    // (-0.5,0,-0.2), length about 0.54, under 0.7, so no teleport.
    const DV offset{dummy->m_vPosition.x - axle.x, 0, dummy->m_vPosition.z - axle.z};
    if (pmath::Length(offset) > kPinTolerance) {
        const DV to = object->m_vPosition + offset;
        // The whole truck moves by the offset and keeps its orientation.
        TeleportTruck(object, &to, &object->m_Orientation.m_Quaternion);
    }
    CreateStaticTriMesh(dummy);
    auto* dummyBody = static_cast<btRigidBody*>(dummy->m_pPhysicsBody);
    // Without a body for the marker, no pin is made, even though the truck may already have been
    // moved.
    if (!dummyBody) return;
    DV local;
    GetFrontAxlePoint(object, &local, ahead, 0);
    auto* c = new btGeneric6DofConstraint(*dummyBody, *t->m_pChassis, At(DV{}), At(local), false);
    // All linear limits are zero, so the marker origin and the axle point stay together.
    c->setLinearLowerLimit(V(0, 0, 0));
    c->setLinearUpperLimit(V(0, 0, 0));
    // Lower above upper leaves every rotation free.
    c->setAngularLowerLimit(V(1, 1, 1));
    c->setAngularUpperLimit(V(-1, -1, -1));
    object->m_pDummyConstraint = c;
    m_dynamicsWorld->addConstraint(c, true);
}

void Physics::TruckOdczepOdDummy(EObjectSlot* object) {
    // Safe to call with no pin: it returns before printing.
    if (!object || !object->m_pDummyConstraint) return;
    g_Console.Print("TruckOdczepOdDummy");
    DeleteConstraint(static_cast<btTypedConstraint*>(object->m_pDummyConstraint));
    object->m_pDummyConstraint = nullptr;
}
