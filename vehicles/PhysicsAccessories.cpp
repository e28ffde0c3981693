// The machines' accessories: attachments, steering wheel, driver and pistons on their sockets,
// towed trailers steering after their tractor, and the small per-truck operations of Physics.
#include <algorithm>
#include <cmath>

#include "audio/CSoundMgr.h"
#include "core/EConsole.h"
#include "core/FaultTable.h"
#include "core/IntersectionTests.h"
#include "core/NumericHelpers.h"
#include "mesh/EMesh.h"
#include "mesh/ESkinMesh.h"
#include "render/EFXMgr.h"
#include "vehicles/CPlayer.h"
#include "vehicles/DriverModels.h"
#include "vehicles/Physics.h"
#include "vehicles/RaceStanding.h"
#include "world/CRoutesMgr.h"
#include "world/EEngine.h"
#include "world/EObjectSlot.h"
#include "world/IntersectFilters.h"

namespace {

using angles::kPi;
using angles::kTwoPi;
constexpr uint32_t kDriverFlags = 0x3000181;
constexpr uint32_t kPlayerObjectFlag = 0x20000000;
// UpdateDriver switches the driver between its turning and driving poses only while the machine's
// camera distance is below this; a farther driver is still placed but keeps the pose it had.
constexpr float kDriverPoseDistance = 30.0f;
// Steering within ±0.004 counts as straight, and the driver goes back to "drive" once when it
// enters that band.
constexpr float kStraightSteering = 0.004f;
// The driver sinks under the cabin in the camera modes that look from inside it.
constexpr float kDriverHiddenDrop = 16.0f;
// UpdateDriver compares the camera mode as below this count, so modes 0 and 1 are the inside ones
// that hide the driver.
constexpr uint32_t kInsideCameraModes = 2;
// The mower's first attachment sways sideways by 0.5·sin(phase); its phase advances 12 per second
// and wraps at 2π.
constexpr float kMowerSwing = 0.5f;
constexpr float kMowerSwingRate = 12.0f;
// The combine's pipe angle eases towards its target by 0.9 per second of frame time.
constexpr float kPipeSwingRate = 0.9f;
// Unloading pours each time the timer passes 0.05 s: three "wysyp" effects and at most 0.008 moved
// from m_dGrainFill to m_dGrainPoured. A fill of 0.02 empties in three pours of 0.008, 0.008 and
// 0.004.
constexpr float kUnloadingStep = 0.05f;
constexpr double kUnloadingPerStep = 0.008;
constexpr int kUnloadingEffects = 3;
// The trailer's steering cosine is clamped to at least 0.6, so its steering angle is at most
// acos(0.6), about 0.93.
constexpr float kTrailerSteerMinCos = 0.6f;
// The spread passed to RulesRandomFloat for each axis of the point where an impulse lands.
constexpr float kImpulseSpread = 0.06f;
constexpr float kGroundProbe = 4.0f;
constexpr float kGroundMissBelowStart = 0.5f;

// Drops the height and normalises the rest, so (3, 5, 4) becomes (0.6, 0, 0.8); a vertical vector
// comes back as zero rather than dividing by zero.
DV FlatUnit(const DV& v) {
    const DV f{v.x, 0, v.z};
    const float l = pmath::Length(f);
    return l > 0 ? f * (1.0f / l) : f;
}

// Normalises in three dimensions; a zero vector stays zero.
DV Unit(const DV& v) {
    const float l = pmath::Length(v);
    return l > 0 ? v * (1.0f / l) : v;
}

// Every part in this file is placed through here, so all parts share one set of transform flags.
void PlacePart(EObjectSlot* part, const DV& position, const EOrientation& orientation) {
    g_Engine.SetObjectTransform(part, position, orientation, true, false);
}

// Skips the engine call when the scale is already equal, and does nothing for a null part.
void ScaleIfChanged(EObjectSlot* object, const DV& scale) {
    if (object && !(object->m_vScale == scale)) g_Engine.SetObjectScaling(object, scale);
}

// One helper reads any byte flag of RouteTasks through a member pointer; it is false when there is
// no current route.
bool RouteFlag(uint8_t RouteTasks::*flag) {
    const RouteTasks* tasks = g_RoutesMgr.CurrentRouteTasks();
    return tasks && tasks->*flag;
}

}  // namespace

// ---- Attachments ---------------------------------------------------------------------------------

void Physics::UpdateSpinningAttachment(Truck* t, uint32_t i, float frameTime, const DV& p, EOrientation& o) {
    // Without a spin speed, the attachment is neither turned nor given a cutter bar.
    if (t->m_fSpinSpeed[i] == 0) return;
    TurnAbout(o, o.m_Side, t->m_fSpinAngle[i]);
    // With mowing off, the reel shows at its last angle and the cutter bar keeps its last ends.
    if (!t->m_bMowingOn) return;
    t->m_fSpinAngle[i] += t->m_fSpinSpeed[i] * frameTime;
    // The bar's half-width is the attachment's radius, widened by 1.5 on a route with grain
    // delivery: a radius of 2 puts each end 3 to the side, half a unit ahead of the socket.
    const float w = t->m_pAttachments[i]->m_fRadius * (RouteFlag(&RouteTasks::grainDelivery) ? 1.5f : 1.0f);
    t->m_vCutterBar[0] = p - o.m_Side * w + o.m_Front * 0.5f;
    t->m_vCutterBar[1] = p + o.m_Side * w + o.m_Front * 0.5f;
}

// The combine's unloading pipe swings out and back; while it unloads, grain pours from its spout.
void Physics::UpdateSwingingAttachment(Truck* t, uint32_t i, float frameTime, EOrientation& o) {
    // Attachments with no swing target are skipped, unless the truck is m_bStaly, whose spout is
    // then the owner itself.
    if (t->m_fSwingTarget[i] == 0 && !t->m_bStaly) return;
    float& angle = t->m_fSwingAngle[i];
    // The angle eases to the target while the pipe is out and back to 0 when it is in: a target of
    // 1.8 takes 2 s.
    MoveTowards(&angle, t->m_bPipeOut ? t->m_fSwingTarget[i] : 0.0f, kPipeSwingRate * frameTime);
    TurnAbout(o, o.m_Up, angle);
    if (t->m_fTilt[i] != 0) TurnAbout(o, o.m_Side, t->m_fTilt[i] * angle);
    EObjectSlot* spout = t->m_bStaly ? t->m_pOwner : t->m_pAttachments[i];
    DV point;
    // The spout point is refreshed even while not unloading; when the socket is missing, it keeps
    // its previous value.
    if (ReadSocket(spout, "zboze", &point, nullptr)) t->m_vGrainSpout = point;
    if (!t->m_bUnloading) return;
    // Unloading switches itself off when the pipe is in (unless m_bStaly) or the grain is gone; it
    // starts again only through SetCombineUnloading.
    if ((!t->m_bPipeOut && !t->m_bStaly) || t->m_dGrainFill <= 0) {
        t->m_bUnloading = 0;
        return;
    }
    t->m_fUnloadingTimer += frameTime;
    if (t->m_fUnloadingTimer <= kUnloadingStep) return;
    // The timer restarts at zero, so any time past 0.05 s is dropped rather than carried over.
    t->m_fUnloadingTimer = 0;
    if (ReadSocket(spout, "zboze", &point, nullptr))
        for (int e = 0; e < kUnloadingEffects; ++e)
            if (EFXInstance* fx = g_FXMgr.AddFXByName("wysyp", &point, nullptr)) fx->m_bStopOnGround = 1;
    // The min keeps the fill from going negative: a fill of 0.005 pours 0.005, and on the next
    // pass the check above ends unloading.
    const double poured = std::min(t->m_dGrainFill, kUnloadingPerStep);
    t->m_dGrainFill -= poured;
    t->m_dGrainPoured += poured;
}

void Physics::UpdateTruckAttachments(float frameTime, EObjectSlot* object) {
    Truck* t = object ? object->m_hTruck : nullptr;
    if (!t) return;
    // The engine sound follows the machine every pass.
    if (t->m_pSound) g_SoundMgr.SetSoundPosition(t->m_pSound, object->m_vPosition);
    if (t->m_pLinkage) {
        DV p;
        EOrientation o;
        // The linkage sits on the "zaczep_anim" socket and is left where it was when that socket
        // cannot be read.
        if (ReadSocket(object, "zaczep_anim", &p, &o)) PlacePart(t->m_pLinkage, p, o);
    }
    EObjectSlot* partner = t->m_pPartner;
    for (uint32_t i = 0; i < t->m_uAttachmentCount; ++i) {
        DV p = object->m_vPosition;
        EOrientation o = object->m_Orientation;
        // A failed read is reported on each pass, even for a slot whose attachment is null.
        if (!ReadSocket(object, t->m_szAttachmentSockets[i], &p, &o))
            g_RunFaults.SayFormatted(SaidIn::Console, "FAILED reading attachment socket %s dla %s",
                                     t->m_szAttachmentSockets[i], t->m_szName);
        EObjectSlot* a = t->m_pAttachments[i];
        if (!a) continue;
        if (i == 0 && t->m_bKosa) {
            // At a phase of π/2, the mower sits 0.5 to the side; outside sound state 1, the phase
            // is frozen and so is the offset.
            p = p + o.m_Side * (kMowerSwing * std::sin(t->m_fMowerPhase));
            // The mower's lift state and its sound state are one field.
            if (t->m_iMowerSoundState == 1) {
                t->m_fMowerPhase += kMowerSwingRate * frameTime;
                if (t->m_fMowerPhase > kTwoPi) t->m_fMowerPhase -= kTwoPi;
            }
        }
        // The baler's gate, attachment 0, turns about the side axis only while a bale is under way
        // (state not −1).
        if (i == 0 && t->m_bPrasa && t->m_iBaleState != -1 && t->m_fGateAngle != 0)
            TurnAbout(o, o.m_Side, t->m_fGateAngle);
        // Both helpers run for each attachment of a combine; each one returns early on its own
        // condition.
        if (t->m_bKombajn) {
            UpdateSpinningAttachment(t, i, frameTime, p, o);
            UpdateSwingingAttachment(t, i, frameTime, o);
        }
        // A stable attachment keeps its own socket's position but takes its partner's orientation.
        if (t->m_bAttachmentStable[i] && partner) o = partner->m_Orientation;
        if (!t->m_bSadzarka && t->m_bAttachmentGrain[i]) {
            const float f = static_cast<float>(t->m_dGrainFill);
            // The grain heap grows with the fill. At a fill of 0.5, a small trailer gets a height
            // scale of 6 and a 0.25 lift; a large one gets 7 and a lift of 0.25 + 0.35 = 0.6. The
            // scale stops at 11 or 12, and the lift's base at 0.5.
            const float s = t->m_bPrzyczepaDuza ? std::min(12 * f + 1, 12.0f) : std::min(10 * f + 1, 11.0f);
            ScaleIfChanged(a, DV{1, s, 1});
            const float h = std::min(0.5f * f, 0.5f);
            p.y += h + (t->m_bPrzyczepaDuza ? 1.4f * h : 0.0f);
        }
        // A mower's stable attachment takes its position from the partner's "zaczep_siewnik"
        // socket.
        if (t->m_bAttachmentStable[i] && partner && t->m_bKosa) {
            ReadSocket(partner, "zaczep_siewnik", &p, nullptr);
            o = partner->m_Orientation;
        }
        PlacePart(a, p, o);
        SyncAttachmentVisibility(object, a);
    }
    for (uint32_t i = 0; i < t->m_uSkinAttachmentCount; ++i) {
        DV p = object->m_vPosition;
        EOrientation o = object->m_Orientation;
        if (!ReadSocket(object, t->m_szSkinAttachmentSockets[i], &p, &o))
            g_RunFaults.SayFormatted(SaidIn::Console, "FAILED reading attachmentS socket %s dla %s",
                                     t->m_szSkinAttachmentSockets[i], t->m_szName);
        if (EObjectSlot* a = t->m_pSkinAttachments[i]) {
            PlacePart(a, p, o);
            SyncAttachmentVisibility(object, a);
        }
    }
}

void Physics::SyncAttachmentVisibility(EObjectSlot* owner, EObjectSlot* part) {
    if (!owner || !part) return;
    // SetObjectFlags with the FLAG_VISIBLE mask copies only that bit, and the engine is called
    // only when the bits differ.
    const uint32_t visible = owner->m_uFlags & FLAG_VISIBLE;
    if (visible != (part->m_uFlags & FLAG_VISIBLE)) g_Engine.SetObjectFlags(part, visible, FLAG_VISIBLE);
}

// The player's front loader is placed before rendering: the bale it carries and its arms sit on
// the loader's sockets.
void Physics::UpdatePlayerFrontLoader() {
    EObjectSlot* vehicle = g_Player.m_pVehicle;
    Truck* t = vehicle ? vehicle->m_hTruck : nullptr;
    // This runs only for the player's vehicle, and only when it has a front loader as its first
    // skin attachment.
    if (!t || !t->m_bTur || t->m_uSkinAttachmentCount == 0 || !t->m_pSkinAttachments[0]) return;
    EObjectSlot* loader = t->m_pSkinAttachments[0];
    // The skin's animation and frame matrices are updated first, so the bale and the "poziom" and
    // "pion" sockets read below follow this frame's arm pose rather than the last frame's.
    if (ESkinMesh* skin = loader->SkinMesh()) {
        skin->UpdateAnimation();
        skin->UpdateFrameMatrices();
    }
    HoldFrontLoaderBale(vehicle);
    DV p;
    EOrientation o;
    if (t->m_pLoaderArmHorizontal && ReadSocket(loader, "poziom", &p, &o)) PlacePart(t->m_pLoaderArmHorizontal, p, o);
    if (t->m_pLoaderArmVertical && ReadSocket(loader, "pion", &p, &o)) PlacePart(t->m_pLoaderArmVertical, p, o);
}

// ---- Steering wheel, driver and pistons ----------------------------------------------------------

void Physics::UpdateSteeringWheel(EObjectSlot* object) {
    Truck* t = object ? object->m_hTruck : nullptr;
    if (!t || !t->m_pSteeringWheel) return;
    DV p;
    EOrientation o;
    // On a failed read, the wheel is neither moved nor given the owner's visibility.
    if (!ReadSocket(object, t->m_szSteeringWheelSocket, &p, &o)) {
        g_RunFaults.SayFormatted(SaidIn::Console, "FAILED reading socket %s dla %s", t->m_szSteeringWheelSocket,
                                 t->m_szName);
        return;
    }
    SyncAttachmentVisibility(object, t->m_pSteeringWheel);
    // A correction of 0.25 tilts the wheel by π/4 about its side axis; a steering of 0.4 then
    // turns it by 1.0 about its up axis.
    TurnAbout(o, o.m_Side, t->m_fSteeringCorrection * kPi);
    TurnAbout(o, o.m_Up, t->m_fCurrentSteering * 2.5f);
    PlacePart(t->m_pSteeringWheel, p, o);
}

void Physics::CreateDriver(EObjectSlot* object, uint32_t modelIndex, uint8_t playerFlags) {
    Truck* t = object ? object->m_hTruck : nullptr;
    if (!t) return;
    // The old driver goes first, so a missing "kierowca" socket or a failed creation leaves the
    // machine without a driver.
    g_Engine.DeleteObject(t->m_pDriver);
    t->m_pDriver = nullptr;
    // An index out of range falls back to model 0, so 7 gives model 0.
    if (modelIndex >= kDriverModelCount) modelIndex = 0;
    DV p;
    EOrientation o;
    if (!ReadSocket(object, "kierowca", &p, &o)) return;
    EObjectSlot* driver = g_Engine.CreateObject(OT_SKINMESH, kDriverModels[modelIndex],
                                                kDriverFlags | (playerFlags ? kPlayerObjectFlag : 0),
                                                Physics::kPartFlags2, nullptr, nullptr);
    if (!driver) return;
    // The driver carries the parts' third flag, like the machine's other parts.
    g_Engine.SetObjectFlags3(driver, Physics::kFlags3Part, ~0u);
    g_Engine.SetObjectScaling(driver, DV{t->m_fDriverScale, t->m_fDriverScale, t->m_fDriverScale});
    g_Engine.SetObjectAnimation(driver, "drive", true, 0);
    t->m_pDriver = driver;
}

void Physics::UpdateDriver(float, EObjectSlot* object) {
    Truck* t = object ? object->m_hTruck : nullptr;
    if (!t || !t->m_pDriver) return;
    DV p = object->m_vPosition;
    EOrientation o = object->m_Orientation;
    ReadSocket(object, "kierowca", &p, &o);
    // The driver sinks 16 only in the player's own vehicle, while racing, after the countdown
    // (negative), in an inside camera mode.
    if (object == g_Player.m_pVehicle && g_RaceStanding.Racing() && g_Player.m_iCountdown < 0 &&
        g_Player.m_uCameraMode < kInsideCameraModes)
        p.y -= kDriverHiddenDrop;
    PlacePart(t->m_pDriver, p, o);
    SyncAttachmentVisibility(object, t->m_pDriver);
    if (object->m_fCameraDistance >= kDriverPoseDistance) return;
    const float steering = t->m_fCurrentSteering;
    if (steering < -kStraightSteering || steering > kStraightSteering) {
        g_Engine.SetObjectAnimation(t->m_pDriver, steering < 0 ? "turn_left" : "turn_right", false, 0);
        // The turning clip is set not looping and not running, with a third argument of
        // |steering|·6.25: a steering of 0.08 gives 0.5.
        g_Engine.SetObjectAnimationRunning(t->m_pDriver, false, std::fabs(steering * 0.5f / 0.08f));
        t->m_bDriverTurnPose = 1;
    } else if (t->m_bDriverTurnPose) {
        g_Engine.SetObjectAnimation(t->m_pDriver, "drive", true, 0);
        g_Engine.SetObjectAnimationRunning(t->m_pDriver, false, 0);
        t->m_bDriverTurnPose = 0;
    }
}

void Physics::UpdatePistons(EObjectSlot* object) {
    Truck* t = object ? object->m_hTruck : nullptr;
    if (!t || !t->m_pPartner || !t->m_pPistonA || !t->m_pPistonB) return;
    DV a, b;
    ReadSocket(t->m_pPartner, "tlok", &a, nullptr);
    ReadSocket(object, "tlok", &b, nullptr);
    DV d = a - b;
    const float l = pmath::Length(d);
    // When the two "tlok" sockets coincide, the direction is divided by 1 and stays zero.
    d = d * (1.0f / (l > 0 ? l : 1.0f));
    const DV back = -d;
    // The two piston halves face opposite ways along the line between the sockets: B sits 0.3 past
    // the partner's socket, and A sits on the machine's own socket.
    PlacePart(t->m_pPistonB, a + d * 0.3f, EOrientation::EOrientationFromDirection(&d));
    PlacePart(t->m_pPistonA, b, EOrientation::EOrientationFromDirection(&back));
    // Piston A is stretched along its length by 1.5 on a route with a sowing task, otherwise by
    // 1.3.
    ScaleIfChanged(t->m_pPistonA, DV{1, 1, RouteFlag(&RouteTasks::sowing) ? 1.5f : 1.3f});
}

// ---- Towed trailers ------------------------------------------------------------------------------

void Physics::UpdateTrailerSteering() {
    for (EObjectSlot* o : m_ImplementObjects) {
        Truck* t = o->m_hTruck;
        // Only trailers that have a vehicle and a machine towing them are steered.
        if (!t->m_bPrzyczepa || !t->m_pVehicle || !t->m_pTowing) continue;
        const DV front = FlatUnit(o->m_Orientation.m_Front), side = FlatUnit(o->m_Orientation.m_Side);
        const DV towing = FlatUnit(t->m_pTowing->m_Orientation.m_Front);
        // The angle lies between the two flattened fronts, and its sign comes from the trailer's
        // side axis. A towing front 30° off gives cos 0.866 and an angle of 0.524.
        float angle = std::acos(std::clamp(pmath::Dot(towing, front), kTrailerSteerMinCos, 1.0f));
        if (pmath::Dot(towing, side) < 0) angle = -angle;
        t->m_fTargetSteering = angle;
        // The count is the smaller of the truck's wheel count and the vehicle's, and only front
        // wheels are steered.
        const int wheels = std::min<int>(t->m_uWheelCount, t->m_pVehicle->getNumWheels());
        for (int k = 0; k < wheels; ++k)
            if (t->m_bWheelFront[k]) t->m_pVehicle->setSteeringValue(angle, k);
    }
}

// ---- Small operations ----------------------------------------------------------------------------

void Physics::ApplyImpulseToObject(EObjectSlot* object, const DV* impulse) {
    if (!object) return;
    auto* body = static_cast<btRigidBody*>(object->m_pPhysicsBody);
    btRigidBody* chassis = object->m_hTruck ? object->m_hTruck->m_pChassis : nullptr;
    if (!body && !chassis) return;
    // With no impulse given, a push of 0.1 downwards is used; one random point serves both the
    // body and the chassis.
    const DV i = impulse ? *impulse : DV{0, -0.1f, 0};
    // Where the push lands turns the body as well as moving it: the rules' generator.
    const btVector3 at(RulesRandomFloat(kImpulseSpread), RulesRandomFloat(kImpulseSpread),
                       RulesRandomFloat(kImpulseSpread));
    // A pushed body that sleeps wakes up, or the push would be lost.
    for (btRigidBody* b : {body, chassis}) {
        if (!b) continue;
        b->activate();
        b->applyImpulse(btVector3(i.x, i.y, i.z), at);
    }
}

// Between the first two steered wheels that are shown, in world space (or the mesh's own frame).
void Physics::GetFrontAxlePoint(EObjectSlot* object, DV* out, float distanceAhead, uint8_t worldFrame) const {
    if (!object || !out) return;
    DV point = object->m_vPosition;
    const Truck* t = object->m_hTruck;
    // Without a vehicle and a chassis, the point is the object's position.
    if (t && t->m_pVehicle && t->m_pChassis) {
        DV found[2];
        int count = 0;
        const int wheels = std::min<int>(t->m_uWheelCount, t->m_pVehicle->getNumWheels());
        for (int k = 0; k < wheels && count < 2; ++k) {
            // Only wheels that have an object and are front wheels count, and only the first two
            // of them.
            if (!t->m_pWheelObjects[k] || !t->m_bWheelFront[k]) continue;
            const btVector3 w =
                t->m_pChassis->getWorldTransform() * t->m_pVehicle->getWheelInfo(k).m_chassisConnectionPointCS;
            found[count++] = DV{w.x(), w.y(), w.z()};
        }
        // With fewer than two such wheels, the point stays at the object's position.
        if (count == 2) point = (found[0] + found[1]) * 0.5f;
    }
    // The offset runs along the flattened front, so "ahead" stays level on a slope.
    if (distanceAhead != 0) point = point + FlatUnit(object->m_Orientation.m_Front) * distanceAhead;
    *out = worldFrame ? point : ToMeshFrame(object, point);
}

bool Physics::ObjectsOverlap(EObjectSlot* a, EObjectSlot* b, float margin) const {
    const EMesh* ma = a ? a->PlacedMesh() : nullptr;
    const EMesh* mb = b ? b->PlacedMesh() : nullptr;
    if (!ma || !mb) return false;
    // This quick rejection on the world boxes uses strict comparisons, so boxes that only touch go
    // on to the full test.
    if (ma->m_vWorldMin.x > mb->m_vWorldMax.x || mb->m_vWorldMin.x > ma->m_vWorldMax.x ||
        ma->m_vWorldMin.y > mb->m_vWorldMax.y || mb->m_vWorldMin.y > ma->m_vWorldMax.y ||
        ma->m_vWorldMin.z > mb->m_vWorldMax.z || mb->m_vWorldMin.z > ma->m_vWorldMax.z)
        return false;
    // Each of the eight corners is pushed out from their mean by the margin: a corner 2 from the
    // centre becomes 2.1 with a margin of 0.1.
    auto grow = [margin](const EMesh* m, DV* corners) {
        DV centre{};
        for (const DV& c : m->m_vWorldCorners) centre = centre + c * 0.125f;
        for (int i = 0; i < 8; ++i) {
            const DV away = m->m_vWorldCorners[i] - centre;
            corners[i] = centre + Unit(away) * (pmath::Length(away) + margin);
        }
    };
    DV ca[8], cb[8];
    grow(ma, ca);
    grow(mb, cb);
    return BoxesOverlap(ca, cb);
}

float Physics::GetGroundHeight(const DV* point) const {
    if (!point) return 0;
    const DV start = *point + DV{0, kGroundProbe, 0};
    DV ground;
    // The hit's height is returned; a null point gives 0.
    if (LevelSurfaceHit(start, *point - DV{0, kGroundProbe, 0}, nullptr, &ground)) return ground.y;
    return start.y - kGroundMissBelowStart;
}

void Physics::SetCombinePipeOut(EObjectSlot* object, uint8_t out) {
    Truck* t = object ? object->m_hTruck : nullptr;
    // Only combines take this; the flag is then read by UpdateSwingingAttachment.
    if (t && t->m_bKombajn) t->m_bPipeOut = out;
}

void Physics::SetCombineUnloading(EObjectSlot* object, uint8_t on) {
    Truck* t = object ? object->m_hTruck : nullptr;
    // Only combines take this; UpdateSwingingAttachment clears it again when the pipe is in or the
    // grain runs out.
    if (t && t->m_bKombajn) t->m_bUnloading = on;
}

void Physics::SetObjectTint(EObjectSlot* object, uint32_t colour) {
    // The colour is only stored on the object.
    if (object) object->m_uTint = colour;
}

void Physics::GetWheelCentrePoint(EObjectSlot* object, DV* out) const {
    const Truck* t = object ? object->m_hTruck : nullptr;
    if (!t || !out) return;
    const DV* w = t->m_vWheelPositions[0];
    // The height is the mean of the first four wheel positions, for example wheels at heights 1,
    // 1, 2 and 2 give 1.5; x and z come from the object's own position.
    const DV centre = ((w[0] + w[1]) * 0.5f + (w[2] + w[3]) * 0.5f) * 0.5f;
    *out = DV{object->m_vPosition.x, centre.y, object->m_vPosition.z};
}
