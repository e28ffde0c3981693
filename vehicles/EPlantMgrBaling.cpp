// The hay tasks: a baling field strewn with rows of hay swaths (ground marks of kind 1) that the
// player's baler picks up, and a bale-collecting field whose bales the player brings into the
// target box "bele"; bales that fell through the ground come back beside the player.
#include <cmath>
#include <strings.h>

#include "core/EConsole.h"
#include "core/GeometryHelpers.h"
#include "core/NumericHelpers.h"
#include "core/SegmentHit.h"
#include "mesh/EMesh.h"
#include "render/EFXMgr.h"
#include "vehicles/CPlayer.h"
#include "vehicles/EPlantMgr.h"
#include "vehicles/PGroundMgr.h"
#include "vehicles/Truck.h"
#include "world/CRoutesMgr.h"
#include "world/EEngine.h"

namespace {

// Both the swath layout and the baler's pickup use ground-mark record 1, so the two must stay on
// the same kind.
constexpr uint32_t kHayKind = 1;
constexpr float kSwathPointSpacing = 1.6f;
constexpr float kSwathRowSpacing = 6.0f;
constexpr float kSwathJitter = 0.6f;
// The baler is full at 1.2 and each swath adds 0.012, so about 100 swaths fill it; a running baler
// that reaches this ends the run as a defeat.
constexpr double kBalerFull = 1.2;
constexpr double kHayPerSwath = 0.012;
constexpr float kPickupRange = 10.0f;
constexpr float kUnderSocket = 1.0f;
constexpr float kUnderMiddle = 2.0f;
constexpr float kFallenDepth = 10.0f;
constexpr float kBesidePlayer = 8.0f;
constexpr float kAboveGround = 2.0f;
constexpr const char* kBaleModel = "obiekty\\bala.x";
constexpr const char* kTargetBox = "bele";

bool Baling() { return CurrentRoute() && CurrentRoute()->m_bBaling; }
bool BaleCollecting() { return CurrentRoute() && CurrentRoute()->m_bBaleCollecting; }

bool IsBale(const EObjectSlot& o) { return o.m_bUsed && strcasestr(o.m_szFileName, kBaleModel); }

}  // namespace

void EPlantMgr::TworzDaneBelowania() {
    if (!Baling()) return;
    EObjectSlot* field = g_Engine.FindObject(CurrentRoute()->m_szField, false);
    if (!field) {
        g_Console.Print("FATAL: EPlantMgr::TworzDaneBelowania nie znalazlo pola!");
        return;
    }
    const EMesh* mesh = field->Mesh();
    if (!mesh) return;
    const DV min = mesh->m_vWorldMin, max = mesh->m_vWorldMax;
    // The rows run along the field's longer side.
    const bool alongX = std::fabs(max.x - min.x) > std::fabs(max.z - min.z);
    // Points sit 1.6 apart along a row and rows sit 6 apart. For a 100 x 30 box in x and z, x
    // steps by 1.6 (63 points) and z steps by 6 (5 rows), giving 315 points.
    const float stepX = alongX ? kSwathPointSpacing : kSwathRowSpacing;
    const float stepZ = alongX ? kSwathRowSpacing : kSwathPointSpacing;
    uint32_t added = 0;
    if (max.x > min.x)
        for (float x = min.x; x < max.x; x += stepX)
            for (float z = min.z; z < max.z; z += stepZ) {
                // Where a swath lies decides what the baler picks up: the rules' generator.
                const float jx = RulesRandomJitter(kSwathJitter);
                const float jz = RulesRandomJitter(kSwathJitter);
                SegmentHit hit;
                // Each ray starts 1 above the box top and is cast 50 down. A point inside the box
                // but off the field's mesh is hit by nothing and gets no swath.
                if (!HitFieldBelow(field, DV{x + jx, max.y + 1.0f, z + jz}, EPlantMgr::kFieldRay, &hit)) continue;
                const DV along{0, 0, 1};
                // Each hit lays two marks pointing along +z, so `added` counts marks, not points.
                // The baling percentage is also taken over marks.
                for (int twice = 0; twice < 2; ++twice) g_GroundMgr.AddGroundEffect(kHayKind, &hit.m_vPoint, &along, &hit.m_vNormal);
                added += 2;
            }
    g_Console.PrintInt("Dane belowania: dodano ", static_cast<int>(added));
}

void EPlantMgr::UpdateBaling() {
    if (!Baling() || !g_Player.m_pVehicle) return;
    EObjectSlot* baler = CoupledImplement();
    // Pickup only happens while the coupled implement's truck has its work switched on.
    if (!baler || !baler->m_hTruck || !baler->m_hTruck->m_bMowingOn) return;
    Truck& t = *baler->m_hTruck;
    if (t.m_dBaleProgress >= kBalerFull) {
        g_Player.ShowDefeat();
        return;
    }
    // Both sockets start at the baler's position and are then set from the "belowanie0" and
    // "belowanie1" sockets. All distances below are measured between the WithoutHeight forms of
    // these points.
    DV s0 = baler->m_vPosition, s1 = baler->m_vPosition;
    g_Engine.GetObjectSocket(baler, "belowanie0", &s0, nullptr);
    g_Engine.GetObjectSocket(baler, "belowanie1", &s1, nullptr);
    s0 = WithoutHeight(s0);
    s1 = WithoutHeight(s1);
    const DV middle = (s0 + s1) * 0.5f;
    PGroundMgr::Record& hay = g_GroundMgr.m_Records[kHayKind];
    for (uint32_t i = 0; i < hay.m_dwMarks; ++i) {
        const PGroundMgr::Mark& m = hay.m_pMarks[i];
        if (m.m_bRemoved) continue;
        const DV centre = WithoutHeight(m.m_vCentre);
        // A cheap 10-unit cut comes first. Then a swath is taken only if it lies within 1 of
        // either socket or within 2 of their midpoint. Example: sockets 3 apart and a swath 1.5
        // from the middle: it is 1.5 from each socket, so it is taken by the middle rule alone.
        if (pmath::Length(centre - middle) > kPickupRange) continue;
        if (pmath::Length(centre - s0) > kUnderSocket && pmath::Length(centre - middle) > kUnderMiddle &&
            pmath::Length(centre - s1) > kUnderSocket)
            continue;
        g_FXMgr.AddFXByName("e_belowanie", &m.m_vCentre, nullptr);
        // Each swath adds to the fill once, then its mark is hidden.
        t.m_dBaleProgress += kHayPerSwath;
        g_GroundMgr.HideMark(kHayKind, i);
    }
}

void EPlantMgr::UpdateBalingProgress() {
    if (!Baling()) return;
    const PGroundMgr::Record& hay = g_GroundMgr.m_Records[kHayKind];
    uint32_t removed = 0;
    // Only marks flagged removed count as baled. Example: 150 of 300 marks removed gives 50.
    for (uint32_t i = 0; i < hay.m_dwMarks; ++i) removed += hay.m_pMarks[i].m_bRemoved ? 1 : 0;
    // A field without swaths shows 0 rather than 0 / 0.
    m_fProgress[kBaling] = hay.m_dwMarks ? 100.0f * static_cast<float>(removed) / static_cast<float>(hay.m_dwMarks) : 0.0f;
}

void EPlantMgr::TworzDaneZbieraniaBeli() {
    if (!BaleCollecting()) return;
    EObjectSlot* field = g_Engine.FindObject(CurrentRoute()->m_szField, false);
    if (!field) {
        g_Console.PrintStr2("Nie moge znalezc pola do rozrzucenia beli: ", CurrentRoute()->m_szField);
        return;
    }
    const EMesh* mesh = field->Mesh();
    if (!g_Player.m_pVehicle || !mesh) return;
    g_Console.Print("TworzDaneZbieraniaBeli");
    const DV min = mesh->m_vWorldMin, max = mesh->m_vWorldMax;
    // These counts are only printed here. For a box 14 wide, 14 / 1.4 = 10, plus 1, gives 11
    // columns.
    const auto columns = static_cast<uint32_t>((max.x - min.x) / kCellSize) + 1;
    const auto rows = static_cast<uint32_t>((max.z - min.z) / kCellSize) + 1;
    g_Console.PrintInt("dwSz == ", static_cast<int>(columns));
    g_Console.PrintInt("dwWs == ", static_cast<int>(rows));
    g_Console.PrintInt("dwTotal == ", static_cast<int>(columns * rows));
    // Every bale object becomes collectable. A bale lying outside the field's box in x or z is
    // deleted, so only the field's bales remain.
    for (EObjectSlot& o : g_Engine.m_Objects) {
        if (!IsBale(o)) continue;
        o.m_bCollectableBale = 1;
        const DV& p = o.m_vPosition;
        if (!(p.x > min.x && p.x < max.x && p.z > min.z && p.z < max.z)) g_Engine.DeleteObject(&o);
    }
    // The "slalom" effect marks the waypoint when the world has one.
    if (const EObjectSlot* waypoint = g_Engine.FindObject("waypoint", false))
        g_FXMgr.AddFXByName("slalom", &waypoint->m_vPosition, nullptr);
}

void EPlantMgr::RecoverFallenBales() {
    if (!BaleCollecting()) return;
    const DV& player = g_Player.m_vPosition;
    for (EObjectSlot& o : g_Engine.m_Objects) {
        // A collectable bale is treated as fallen once it lies 10 or more below the player,
        // however far away it is horizontally.
        if (!o.m_bUsed || !o.m_bCollectableBale || o.m_vPosition.y > player.y - kFallenDepth) continue;
        DV q{o.m_vPosition.x, player.y, o.m_vPosition.z};
        const DV away = q - player;
        const float distance = pmath::Length(away);
        // A bale nearer than 8 horizontally is pushed out to 8. Example: at distance 2 the offset
        // is scaled by 4. At distance 0 the divisor becomes 1 and the offset stays zero.
        if (distance < kBesidePlayer) q = player + away * (kBesidePlayer / (distance == 0.0f ? 1.0f : distance));
        // The bale is dropped onto the ground from 8 above the player's height and then set 2
        // above where it landed.
        q.y = player.y + kBesidePlayer;
        g_Player.DropToGround(&q);
        q.y += kAboveGround;
        g_Engine.SetObjectPosition(&o, q, false);
        g_Console.PrintStr2("Teleportowalem ", o.m_szName);
    }
}

void EPlantMgr::UpdateBaleCollectingProgress() {
    if (!BaleCollecting()) return;
    // The count is reset on every call, so a missing or empty "bele" box reads as 0.
    m_fProgress[kBaleCollecting] = 0;
    m_dwBales = m_dwBalesInside = 0;
    const EObjectSlot* box = g_Engine.FindObject(kTargetBox, false);
    if (!box) {
        g_Console.PrintStr3("Brak markera \"", kTargetBox, "\"");
        return;
    }
    const EMesh* mesh = box->Mesh();
    if (!mesh) {
        g_Console.PrintStr3("Pusty marker \"", kTargetBox, "\"");
        return;
    }
    const DV min = mesh->m_vWorldMin, max = mesh->m_vWorldMax;
    for (const EObjectSlot& o : g_Engine.m_Objects) {
        if (!IsBale(o)) continue;
        ++m_dwBales;
        const DV& p = o.m_vPosition;
        // A bale counts only when it lies strictly inside the box on all three axes.
        if (p.x > min.x && p.x < max.x && p.y > min.y && p.y < max.y && p.z > min.z && p.z < max.z) ++m_dwBalesInside;
    }
    // With no bales in the world the percentage stays 0. The count covers every bale object,
    // collectable or not.
    if (m_dwBales) m_fProgress[kBaleCollecting] = 100.0f * static_cast<float>(m_dwBalesInside) / static_cast<float>(m_dwBales);
}
