// The engine's forced look and the objects moving along paths.
#include "world/EEngine.h"

#include <cstdio>

#include "core/EConsole.h"
#include "core/ESettings.h"
#include "world/BezierMgr.h"
#include "world/ECamera.h"
#include "world/WorldHooks.h"

namespace {

constexpr const char* kMarkerFile = "prefabs\\special\\marker.x";
constexpr float kMarkerScale = 0.5f;
constexpr uint32_t kMarkerFlags = 128;

}  // namespace

// Swaps the forced-look pair. The previous look-from object first gets back the flags saved when
// it became one (mask ~0u writes them all), then the new pair is stored. A null from ends the
// look, since PrepareCamera forces the camera only while both objects are set.
void EEngine::ForceCameraToLook(EObjectSlot* from, EObjectSlot* at) {
    if (g_Settings.m_iDebug > 2) {
        g_Console.Print("EEngine::ForceCameraToLook");
        if (from) g_Console.Print("Jest from");
        if (at) g_Console.Print("Jest at");
    }
    if (m_pLookFrom) SetObjectFlags(m_pLookFrom, m_uLookFromFlags, ~0u);
    m_pLookFrom = from;
    m_pLookAt = at;
    if (!from) return;
    // The camera sits inside the object: it is hidden while the look lasts.
    m_uLookFromFlags = from->m_uFlags;
    SetObjectFlags(from, FLAG_DEAD, ~0u);
    // On entering a look, the base field of view is restored and the projection rebuilt before the
    // camera jumps to the object.
    g_Settings.RestoreBaseFov();
    g_Camera.SetupProjection();
    g_Camera.SetPosition(from->m_vPosition);
}

// A truck does not follow the path itself: a marker is created and moved along it, and the truck
// steers after the marker in FollowMarker. Other objects reset their path state and start at the
// named node.
void EEngine::StartBezierMoving(EObjectSlot* object) {
    if (!object || !object->m_pBezierParams || !object->m_pBezierParams->m_bEnabled) return;
    if (object->m_hTruck) {
        if (EObjectSlot* marker = CreateBezierMarker(object)) StartBezierMoving(marker);
        return;
    }
    strBezierMovingState& state = *object->m_pBezierState;
    // The state is reset before the node lookup, so a missing start node leaves the object
    // inactive.
    state = strBezierMovingState{};
    const strBezierMovingParameters& params = *object->m_pBezierParams;
    BezierNode* node = g_BezierMgr.FindNode(params.m_szStartNode);
    if (!node) {
        char line[256];
        g_Console.Print("ERROR with Bezier Moving: Start node doesn't exist!");
        std::snprintf(line, sizeof line, "object name: %s", object->m_szName);
        g_Console.Print(line);
        std::snprintf(line, sizeof line, "bad node name: %s", params.m_szStartNode);
        g_Console.Print(line);
        return;
    }
    state.m_OwnOrientation = object->m_Orientation.m_Quaternion;
    state.m_bActive = 1;
    state.m_pStartNode = state.m_pCurrentNode = state.m_pPreviousNode = node;
    // The object stops at blockers unless its parameters say to pass through them.
    state.m_bStopAtBlockers = params.m_bPassThroughBlockers ? 0 : 1;
    g_BezierMgr.PlaceObjectAtNode(object, node);
}

// Replaces any marker the truck had, so it keeps at most one. The new marker is linked both ways,
// set to half scale and given the truck's path parameters. When the marker cannot be created it
// returns null and prints the truck's name.
EObjectSlot* EEngine::CreateBezierMarker(EObjectSlot* truckObject) {
    if (!truckObject) return nullptr;
    if (truckObject->m_pLinkedObject) DeleteLinkedObject(truckObject);
    g_WorldHooks.releaseTruckControls(truckObject);
    g_WorldHooks.disableTruckDeactivation(truckObject);
    EObjectSlot* marker = CreateObject(OT_MESH, kMarkerFile, kMarkerFlags, 0, &truckObject->m_vPosition, nullptr);
    if (!marker) {
        g_Console.PrintStr2("Failed to add hTruckJedzieZa for ", truckObject->m_szName);
        return nullptr;
    }
    truckObject->m_pLinkedObject = marker;
    marker->m_pOwner = truckObject;
    g_Console.PrintStr2("Created bezier dummy for ", truckObject->m_szName);
    SetObjectScaling(marker, DV{kMarkerScale, kMarkerScale, kMarkerScale});
    *marker->m_pBezierParams = *truckObject->m_pBezierParams;
    return marker;
}

// Unhitches the truck before deleting its marker and clears the hitch flag, so FollowMarker
// hitches it anew to a later marker.
void EEngine::DeleteLinkedObject(EObjectSlot* object) {
    if (!object || !object->m_pLinkedObject) return;
    g_WorldHooks.truckUnhitchFromMarker(object);
    DeleteObject(object->m_pLinkedObject);
    object->m_pLinkedObject = nullptr;
    object->m_bHitchedToMarker = 0;
}

// A truck stops by losing its marker; any other object stops by having its path state set
// inactive.
void EEngine::StopBezierMoving(EObjectSlot* object) {
    if (!object) return;
    if (object->m_hTruck) DeleteLinkedObject(object);
    else if (object->m_pBezierState) object->m_pBezierState->m_bActive = 0;
}

namespace {
// A truck moves through its marker: the path state that matters is the marker's.
EObjectSlot* PathObject(EObjectSlot* object) {
    return object && object->m_hTruck && object->m_pLinkedObject ? object->m_pLinkedObject : object;
}
}  // namespace

bool EEngine::IsBezierMoving(EObjectSlot* object) const {
    EObjectSlot* moving = PathObject(object);
    return moving && moving->m_pBezierState && moving->m_pBezierState->m_bActive;
}

// Through PathObject, a truck's mode goes to its marker's state.
void EEngine::SetBezierMode(EObjectSlot* object, int mode, double value) {
    EObjectSlot* moving = PathObject(object);
    if (!moving || !moving->m_pBezierState) return;
    moving->m_pBezierState->m_iFadeMode = mode;
    moving->m_pBezierState->m_dFadeTime = value;
}

void EEngine::SetPassingThroughBlockers(EObjectSlot* object, bool on) {
    if (object && object->m_pBezierState) object->m_pBezierState->m_bStopAtBlockers = on ? 0 : 1;
}
