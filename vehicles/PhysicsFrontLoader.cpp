// The front loader: its arm goes up and down with the loader's animations; raising picks up a
// round bale lying at the loader's socket, the bale rides on the socket while the arm is up, and
// comes down with a push when the arm is lowered; the lowering arm shoves bales under it away.
#include <cmath>
#include <cstring>
#include <strings.h>

#include "core/EConsole.h"
#include "core/FaultTable.h"
#include "mesh/ESkinMesh.h"
#include "mesh/MeshParams.h"
#include "vehicles/Physics.h"
#include "world/EEngine.h"
#include "world/EObjectSlot.h"

namespace {

// Any other value, including 0, is unknown to UpdateFrontLoader, which then starts raising the
// loader.
enum LoaderState : int32_t { kLoaderLowered = 1, kLoaderRaising = 2, kLoaderLowering = 3, kLoaderRaised = 4 };

constexpr const char* kRoundBaleFile = "bala.x";
// Only objects this small count as bales.
constexpr float kMaxBaleRadius = 5.0f;
// Largest distance from the loader socket at which a bale can be picked up, measured in 3D.
constexpr float kGrabReach = 1.05f;
// Flat radius around the socket in which the lowering arm pushes bales; only bales below the
// socket, less kPushBelowSocket, count.
constexpr float kPushReach = 3.6f;
constexpr float kPushBelowSocket = 0.3f;
constexpr float kPushAcross = 46.0f;
constexpr float kPushUp = 4.6f;
constexpr float kDropPush = 20.0f;
constexpr float kDroppedBaleMass = 400.0f;

// Whether the model file is a round bale's, ignoring case; no copies, as it runs every frame.
bool IsRoundBaleFile(const char* file) {
    // Tries a case-insensitive match at each position, so any name holding "bala.x" anywhere
    // matches, such as a full prefab path.
    const size_t n = std::strlen(kRoundBaleFile);
    for (const char* p = file; *p; ++p)
        if (strncasecmp(p, kRoundBaleFile, n) == 0) return true;
    return false;
}

bool IsBaleCandidate(const EObjectSlot& o) {
    return o.m_bUsed && o.Type == OT_MESH && o.m_fRadius <= kMaxBaleRadius;
}

void ReportMissingSocket() { g_RunFaults.Say("Tur nie ma socketa \"bela\""); }

}  // namespace

// The frame-time argument is not used. Raising tries to grab a bale before the animation starts.
void Physics::ToggleFrontLoader(float&, EObjectSlot* object, uint8_t raise) {
    Truck* t = object ? object->m_hTruck : nullptr;
    EObjectSlot* loader = t && t->m_bTur ? t->m_pSkinAttachments[0] : nullptr;
    if (!loader) return;
    ESkinMesh* skin = loader->SkinMesh();
    if (skin) skin->EnableDefaultPoseRestore();
    if (raise) {
        FrontLoaderGrabBale(object);
        g_Engine.SetObjectAnimation(loader, "podnosi", false, 0);
        t->m_iFrontLoaderState = kLoaderRaising;
    } else {
        g_Engine.SetObjectAnimation(loader, "opuszcza", false, 0);
        t->m_iFrontLoaderState = kLoaderLowering;
    }
    if (!skin) return;
    // Restores the pose again after the animation switch and updates the frames at once, so the
    // new animation takes effect in this same call.
    skin->EnableDefaultPoseRestore();
    skin->UpdateAnimation();
    skin->UpdateFrameMatrices();
}

void Physics::FrontLoaderGrabBale(EObjectSlot* object) {
    Truck* t = object ? object->m_hTruck : nullptr;
    // Does nothing while a bale is already held.
    EObjectSlot* loader = t && t->m_bTur && !t->m_pHeldBale ? t->m_pSkinAttachments[0] : nullptr;
    if (!loader) return;
    DV socket;
    if (!ReadSocket(loader, Physics::kBaleSocket, &socket, nullptr)) return ReportMissingSocket();
    // Takes the first match in slot order up to m_iMeshMark. Its physics is removed so the socket
    // transform can carry it.
    for (int i = 0; i < g_Engine.m_iMeshMark; ++i) {
        EObjectSlot& o = g_Engine.m_Objects[i];
        if (!IsBaleCandidate(o) || pmath::Length(o.m_vPosition - socket) > kGrabReach) continue;
        if (!IsRoundBaleFile(o.m_szFileName)) continue;
        t->m_pHeldBale = &o;
        t->m_fHeldBaleTimer = 0;
        g_Engine.RemoveObjectPhysics(&o);
        return;
    }
}

// The bale lies across the loader, its axis along the machine's side.
void Physics::HoldFrontLoaderBale(EObjectSlot* object) {
    Truck* t = object ? object->m_hTruck : nullptr;
    EObjectSlot* loader = t && t->m_bTur && t->m_pHeldBale ? t->m_pSkinAttachments[0] : nullptr;
    if (!loader) return;
    DV socket;
    if (!ReadSocket(loader, Physics::kBaleSocket, &socket, nullptr)) return ReportMissingSocket();
    // Builds an orientation facing the machine's side, then turns it a quarter turn about the
    // machine's front.
    const DV side = object->m_Orientation.m_Side, front = object->m_Orientation.m_Front;
    EOrientation o = EOrientation::EOrientationFromDirection(&side);
    o.RotateAxis(&front, static_cast<float>(M_PI) / 2);
    g_Engine.SetObjectTransform(t->m_pHeldBale, socket, o, true, false);
}

void Physics::FrontLoaderDropBale(EObjectSlot* object) {
    Truck* t = object ? object->m_hTruck : nullptr;
    if (!t || !t->m_pHeldBale) return;
    RigidBodyPhysicsParams params;
    params.m_fMass = kDroppedBaleMass;
    params.m_uBodyKind = 2;
    // The dropped bale gets a 400-mass body of kind 2, then a push of 20 along the machine's
    // front.
    g_Engine.SetRigidBodyPhysicsParams(t->m_pHeldBale, &params);
    g_Engine.PutForceToObject(t->m_pHeldBale, object->m_Orientation.m_Front * kDropPush);
    t->m_pHeldBale = nullptr;
}

void Physics::FrontLoaderPushBales(EObjectSlot* object) {
    Truck* t = object ? object->m_hTruck : nullptr;
    EObjectSlot* loader = t && t->m_bTur ? t->m_pSkinAttachments[0] : nullptr;
    if (!loader) return;
    DV socket;
    if (!ReadSocket(loader, Physics::kBaleSocket, &socket, nullptr)) return ReportMissingSocket();
    socket.y -= kPushBelowSocket;
    for (int i = 0; i < g_Engine.m_iMeshMark; ++i) {
        EObjectSlot& o = g_Engine.m_Objects[i];
        if (!IsBaleCandidate(o) || o.m_vPosition.y > socket.y) continue;
        const DV reach{o.m_vPosition.x - socket.x, 0, o.m_vPosition.z - socket.z};
        if (pmath::Length(reach) > kPushReach || !IsRoundBaleFile(o.m_szFileName)) continue;
        // Pushes away from the machine on the flat. Example: a bale 3 units east gives the force
        // (46,4.6,0). At zero distance it is pushed straight up only.
        DV away{o.m_vPosition.x - object->m_vPosition.x, 0, o.m_vPosition.z - object->m_vPosition.z};
        const float l = pmath::Length(away);
        away = away * (1.0f / (l > 0 ? l : 1.0f));
        g_Engine.PutForceToObject(&o, DV{kPushAcross * away.x, kPushUp, kPushAcross * away.z});
    }
}

void Physics::UpdateFrontLoader(EObjectSlot* object) {
    Truck* t = object ? object->m_hTruck : nullptr;
    EObjectSlot* loader = t && t->m_bTur ? t->m_pSkinAttachments[0] : nullptr;
    if (!loader) return;
    int32_t& state = t->m_iFrontLoaderState;
    // Pushing runs every frame while lowering, before the state can change to lowered.
    if (state == kLoaderLowering) FrontLoaderPushBales(object);
    if (state == kLoaderRaising || state == kLoaderLowering) {
        if (g_Engine.IsObjectAnimationFinished(loader)) {
            if (state == kLoaderRaising) {
                state = kLoaderRaised;
            } else {
                state = kLoaderLowered;
                // The held bale is let go only when the lowering animation has finished.
                FrontLoaderDropBale(object);
            }
        }
    } else if (state != kLoaderLowered && state != kLoaderRaised) {
        // An unknown state starts a raise, which also tries a grab.
        ToggleFrontLoader(m_fFrameTime, object, 1);
    }
    // While raising or raised and empty, it retries the grab each frame, so a bale reaching the
    // socket later is still taken.
    if (!t->m_pHeldBale && (state == kLoaderRaising || state == kLoaderRaised)) FrontLoaderGrabBale(object);
    // The bale follows the socket only while the machine has no linked object; HoldFrontLoaderBale
    // does nothing without a held bale.
    if (!object->m_pLinkedObject && (state == kLoaderRaising || state == kLoaderRaised)) HoldFrontLoaderBale(object);
}
