// The HUD's pieces that place the player in the world: the strip along the route that the
// overview map draws, the map's window in the lower left, and the marker that points at the
// current objective, over it on the screen or at the screen's edge.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/EConsole.h"
#include "core/EDebug.h"
#include "core/ESettings.h"
#include "core/NumericHelpers.h"
#include "game/CHudPanel.h"
#include "game/HudCanvas.h"
#include "game/PAutoMap.h"
#include "render/D3DDevice.h"
#include "render/LayoutFrame.h"
#include "render/VertexBufferLock.h"
#include "vehicles/CPlayer.h"
#include "vehicles/Physics.h"
#include "vehicles/RuchMgr.h"
#include "vehicles/Truck.h"
#include "world/BezierMgr.h"
#include "world/CRoutesMgr.h"
#include "world/ECamera.h"
#include "world/EEngine.h"
#include "world/EObjectSlot.h"

namespace {

constexpr const char* kBufferTag = "PanelVB";
// The strip: 16 units wide, a sample every 8 units (fewer on a very long path), at most 4,998
// triangles.
constexpr float kStripHalfWidth = 8.0f;
constexpr double kStripStep = 8.0;
constexpr double kMaxSamples = 5000.0;
constexpr double kLongPathSamples = 5010.0;
constexpr uint32_t kLastTriangleCount = 4997;
constexpr uint32_t kMarkerColour = 0xFFA6FFFF;
constexpr uint32_t kArrowColour = 0xC0A6FFFF;
constexpr float kArrowMargin = 36.0f;
constexpr int kMaxOutwardSteps = 2000;
constexpr float kStationLift = 2.0f;
// Standing this close to the receiving trailer, a planter or a seeder fills at this rate a second
// (empty to full in 5 s); the marker shows the trailer only while the supply is this low.
constexpr float kRefillReach = 9.0f;
constexpr float kRefillRate = 0.2f;
constexpr float kSupplyLow = 0.2f;
constexpr double kCombineTankFull = 0.8;
constexpr double kTrailerNearlyFull = 0.8;
constexpr double kCombineNearlyEmpty = 0.2;


void PutVertex(uint8_t*& at, const DV& position) {
    std::memcpy(at, &position, sizeof position);
    at += CHudPanel::kMapVertexBytes;
}

// Nearer to the eye than to a point one unit in front of it: behind the camera.
bool BehindCamera(const DV& point) {
    const DV eye = g_Camera.m_vPosition;
    return pmath::Length(point - eye) < pmath::Length(point - (eye + g_Camera.m_vDirection));
}

bool ObjectPosition(const char* name, DV* position) {
    const EObjectSlot* o = g_Engine.FindObject(name, false);
    if (o) *position = o->m_vPosition;
    return o != nullptr;
}

const Truck* TruckOf(const EObjectSlot* object) { return object ? object->m_hTruck : nullptr; }

// The receiving trailer nearest the point, among those inside the "zone" when the level has one;
// the marker floats 2 above it.
bool NearestReceivingTrailer(const DV& from, DV* objective) {
    EObjectSlot* zone = g_Engine.FindObject("zone", false);
    const EObjectSlot* nearest = nullptr;
    float nearestDistance = 0;
    for (const EObjectSlot& o : g_Engine.m_Objects) {
        if (!o.m_bUsed || !o.m_hTruck || !o.m_hTruck->IsReceivingTrailer()) continue;
        if (zone && !CPlayer::InsideZone(zone, o.m_vPosition)) continue;
        const float distance = pmath::Length(o.m_vPosition - from);
        if (nearest && distance >= nearestDistance) continue;
        nearest = &o;
        nearestDistance = distance;
    }
    if (nearest) *objective = nearest->m_vPosition + DV{0, kStationLift, 0};
    return nearest != nullptr;
}

// Grain hauling: under the combine's pipe while the trailer takes grain; off to the "waypoint" to
// unload once it is nearly full, or once the combine has reached its path's end nearly empty.
bool GrainHaulingObjective(const Truck* trailer, DV* objective) {
    const Truck* combine = TruckOf(g_Engine.FindObject("kombajn", false));
    if (!trailer || !combine) return false;
    const bool combineDone = combine->m_dGrainFill < kCombineNearlyEmpty && g_RuchMgr.m_bCombineAtEnd;
    if (trailer->m_dGrainFill > kTrailerNearlyFull || combineDone) return ObjectPosition("waypoint", objective);
    *objective = combine->m_vGrainSpout;
    return true;
}

// What the marker points at on the route; false when there is nothing to point at.
bool FindObjective(const RouteRecord& r, DV* objective) {
    const EObjectSlot* vehicle = g_Player.m_pVehicle;
    const EObjectSlot* implement = g_Player.m_pImplement;
    if (r.m_bSlalom) {
        const int32_t next = g_Player.m_iNextGate;
        if (next == 0 || next >= g_Player.m_iHighestGate) return false;
        *objective = g_Player.m_Gates[next].m_vPosition;
        return true;
    }
    if (r.m_bMowing) {
        const Truck* machine = TruckOf(vehicle);
        const bool tankFull = machine && machine->m_bKombajn && machine->m_dGrainFill >= kCombineTankFull;
        return tankFull && NearestReceivingTrailer(vehicle->m_vPosition, objective);
    }
    if (r.m_bPlanting || r.m_bSowing) return TruckOf(implement) && NearestReceivingTrailer(implement->m_vPosition, objective);
    if (r.m_bBaleCollecting) return ObjectPosition("waypoint", objective);
    return GrainHaulingObjective(TruckOf(implement), objective);
}

}  // namespace

void CHudPanel::ReleaseMapVB() {
    if (!m_pMapVB) return;
    m_pMapVB.reset();
    g_Debug.RemoveAlloc(kBufferTag);
}

void CHudPanel::BuildMapVB() {
    m_uMapTriangles = 0;
    const RouteProgress& road = g_Player.m_Progress;
    const char* path = road.Road();
    const double length = road.Length();
    if (!road.HasRoad()) {
        g_Console.Print("Nie ma Beziera");
        return;
    }
    ReleaseMapVB();
    if (!g_pd3dDevice || gfx::Failed(g_pd3dDevice->CreateVertexBuffer(kMapVertices * kMapVertexBytes, gfx::USAGE_WRITEONLY,
                                                                       0, gfx::POOL_MANAGED, m_pMapVB))) {
        m_pMapVB.reset();
        g_Console.Print("Failed to create m_pMapVB!");
        return;
    }
    g_Debug.AddAlloc(kBufferTag);
    VertexBufferLock lock(*m_pMapVB, "Failed to lock m_pMapVB!", "FAILED to unlock MapVB");
    if (!lock) return;
    const double step = length / kStripStep > kMaxSamples ? length / kLongPathSamples : kStripStep;
    auto edge = [&](double at, DV* left, DV* right) {
        DV point, direction;
        g_BezierMgr.EvaluatePoint(path, at, &point, &direction);
        const DV side = EOrientation::EOrientationFromDirection(&direction).m_Side * kStripHalfWidth;
        *left = point - side;
        *right = point + side;
    };
    DV oldLeft, oldRight;
    edge(0, &oldLeft, &oldRight);
    const RouteRecord* route = g_RoutesMgr.m_pCurrentRoute;
    if (route && route->m_bWithOpponents) {
        uint8_t* at = lock.As<uint8_t>();
        for (double t = step; t < length && m_uMapTriangles <= kLastTriangleCount; t += step) {
            DV left, right;
            edge(t, &left, &right);
            for (const DV& corner : {left, right, oldLeft, oldLeft, right, oldRight}) PutVertex(at, corner);
            m_uMapTriangles += 2;
            oldLeft = left;
            oldRight = right;
        }
    }
}

void CHudPanel::DrawMapWindow() {
    const LayoutFrame f = LayoutFrame::OfScreen();
    const float left = f.FromLeft(-220), right = f.FromLeft(240), top = f.FromBottom(540), bottom = f.FromBottom(770);
    const float x0 = Lerp(left, right, 0.5449219f), x1 = Lerp(left, right, 0.9316406f);
    const float y0 = Lerp(top, bottom, 0.11328125f), y1 = Lerp(top, bottom, 0.88671875f);
    if (const gfx::BaseTexture* map = g_AutoMap.m_pTexture.get()) {
        m_TempNeedle.SetColor(0xFFFFFFFF);
        m_TempNeedle.SetRect(x0, y0, x1, y1);
        const auto pixel = [](float at) { return static_cast<uint32_t>(std::max(0.0f, at)); };
        m_pCanvas->QuadInViewport(m_TempNeedle, map, pixel(f.X(x0)), pixel(f.Y(y0)), pixel(f.Length(x1 - x0)),
                                  pixel(f.Length(y1 - y0)));
    }
    m_MapFrame.SetColor(0xFFFFFFFF);
    m_MapFrame.SetRect(left, top, right, bottom);
    m_pCanvas->Quad(m_MapFrame);
}

void CHudPanel::DrawTarget() {
    const RouteRecord* route = g_RoutesMgr.m_pCurrentRoute;
    if (!g_Engine.m_bWorldRender || !route) return;
    const RouteRecord& r = *route;
    if (!r.m_bSlalom && !r.m_bMowing && !r.m_bPlanting && !r.m_bBaleCollecting && !r.m_bSowing && !r.m_bGrain) return;
    DV objective;
    if (!FindObjective(r, &objective)) return;
    if ((r.m_bPlanting || r.m_bSowing) && RefillSupply(r, objective) > kSupplyLow) return;
    m_pCanvas->BeginStates(m_White);
    float x = 0, y = 0;
    const LayoutFrame f = LayoutFrame::OfScreen();
    if (BehindCamera(objective) || !ProjectToScreen(objective, &x, &y) || x < f.FromLeft(16) || x > f.FromRight(1008) ||
        y < f.FromTop(16) || y > f.FromBottom(752)) {
        DrawEdgeArrow(objective);
    } else if (r.m_bMowing || r.m_bPlanting || r.m_bSowing || r.m_bGrain) {
        const float half = 24;
        m_Waypoint3D.SetColor(kMarkerColour);
        m_Waypoint3D.SetRect(x - half, y - half, x + half, y + half);
        m_pCanvas->Quad(m_Waypoint3D);
        m_pCanvas->Quad(m_Waypoint3D);
    }
    m_pCanvas->EndStates(m_White);
}

float CHudPanel::RefillSupply(const RouteRecord& route, const DV& station) {
    EObjectSlot* implement = g_Player.m_pImplement;
    float& supply = route.m_bPlanting ? implement->m_hTruck->m_fPlanterFactor : implement->m_hTruck->m_fSeederFactor;
    if (pmath::Length(station - implement->m_vPosition) < kRefillReach)
        supply = std::min(1.0f, supply + Physics::WorldStep() * kRefillRate);
    return supply;
}

void CHudPanel::DrawEdgeArrow(const DV& target) {
    const DV eye = g_Camera.m_vPosition;
    DV point = target;
    // A point behind: the camera's view turned part of the way towards it shows on which side.
    if (BehindCamera(target)) {
        const DV toward = pmath::Normalize(target - eye);
        const float fraction = 1.0f - std::abs(pmath::Dot(g_Camera.m_vDirection, toward)) / 2;
        EOrientation turned = g_Camera.m_Orientation;
        const EOrientation aim = EOrientation::EOrientationFromDirection(&toward);
        turned.Slerp(&aim, fraction);
        point = eye + turned.m_Front * 128.0f;
    }
    // The screen's edges and middle, in the frame's units.
    const LayoutFrame f = LayoutFrame::OfScreen();
    const float mx = kArrowMargin, my = mx;
    const float left = f.Left(), top = f.Top(), right = f.Right(), bottom = f.Bottom();
    const float cx = (left + right) / 2, cy = (top + bottom) / 2;
    const float reach = (right - left) + (bottom - top);
    float px = 0, py = 0;
    if (!ProjectToScreen(point, &px, &py)) {
        // On the camera's plane: the side it lies on in the view leads out of the screen.
        const pmath::Vec3 seen = pmath::TransformPoint(point, g_Camera.m_View);
        px = cx + seen.x * reach;
        py = cy - seen.y * reach;
    }
    float dx = px - cx, dy = py - cy;
    float distance = std::hypot(dx, dy);
    // At the centre there is no way out to follow: straight down.
    if (distance < 1.0f) {
        dx = 0;
        dy = 1;
    } else {
        dx /= distance;
        dy /= distance;
    }
    // A point far off the screen walks back along the same line from no farther than a screen's
    // width and height: the arrow ends where it would, in a bounded number of steps.
    if (distance > reach) {
        px = cx + dx * reach;
        py = cy + dy * reach;
        distance = reach;
    }
    auto inside = [&] { return left + mx < px && px < right - mx && top + my < py && py < bottom - my; };
    for (int i = 0; i < kMaxOutwardSteps && inside(); ++i) {
        px += dx;
        py += dy;
    }
    const int steps = static_cast<int>(distance);
    for (int i = 0; i < steps && !inside(); ++i) {
        px -= dx;
        py -= dy;
    }
    ERect* arrow = &m_ArrowLeft;
    if (py < top + 1.4f * my) arrow = &m_ArrowUp;
    else if (px > right - 1.4f * mx) arrow = &m_ArrowRight;
    else if (py > bottom - 1.4f * my) arrow = &m_ArrowDown;
    arrow->SetColor(kArrowColour);
    arrow->SetRect(px - mx, py - my, px + mx, py + my);
    m_pCanvas->Quad(*arrow);
}
