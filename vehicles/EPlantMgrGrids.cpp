// The bare-ground tasks: a grid of 1.4-unit cells laid over the route's field, worked by the
// plough's shares, the seeder or the planter as they pass; the plough leaves a ground mark per
// cell worked, the seeder and planter a continuous strip along their working width. Only one such
// task runs on a route, so the three share the grid and its counters.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "collision/EIntersectSegment.h"
#include "core/EConsole.h"
#include "core/EDebug.h"
#include "core/GeometryHelpers.h"
#include "core/SegmentHit.h"
#include "core/SegmentQuery.h"
#include "mesh/EMesh.h"
#include "platform/os/Random.h"
#include "render/EFXMgr.h"
#include "vehicles/CPlayer.h"
#include "vehicles/EPlantMgr.h"
#include "vehicles/PGroundMgr.h"
#include "vehicles/Truck.h"
#include "world/CRoutesMgr.h"
#include "world/EEngine.h"
#include "world/IntersectFilters.h"

namespace {

// Up to ten share sockets, "plug0" to "plug9", are read from the plough.
constexpr uint32_t kMaxShares = 10;
// A cell counts as ploughed when it lies within this flat distance of any one share.
constexpr float kShareReach = 1.0f;
constexpr float kMinPloughReach = 1.2f;
constexpr float kSeederReach = 2.6f;
constexpr float kPlanterReach = 3.0f;
// Seed taken from the seeder's stock per cell sown, so a full stock of 1.0 covers 1000 cells.
constexpr float kSeedPerCell = 0.001f;
constexpr float kPotatoesPerCell = 0.0014f;
constexpr uint32_t kPloughedKind = 2;
// Upper bound of the random height added to each track end, and the fixed raise applied on top.
constexpr float kTrackLift = 0.05f;
// A strip is added once either track end has moved more than this from where the last strip ended.
constexpr float kSegmentLength = 2.0f;
constexpr const char* kSowingFieldMissing = "Nie moge znalezc pola do sadzenia: ";

// Only lift state 1 counts as lowered for the seeder and planter; the plough also accepts -1.
bool Lowered(int32_t liftState) { return liftState == 1; }

}  // namespace

// Casts a vertical segment down by `length` from `from`, filtered so only the given field object
// can be hit; returns whether it hit and fills `hit`.
bool EPlantMgr::HitFieldBelow(EObjectSlot* field, const DV& from, float length, SegmentHit* hit) {
    const DV to = from - DV{0, length, 0};
    SegmentQuery query;
    query.m_pStart = &from;
    query.m_pEnd = &to;
    query.m_pFilter = IntersectFilterOnlyTargetAny;
    query.m_pFilterArgument = field;
    return g_IntersectSegment.Intersect(&query, hit);
}

// The implement is the partner of the player's vehicle's truck; when there is no vehicle, no truck
// or no partner, the console says so and nullptr comes back.
EObjectSlot* EPlantMgr::CoupledImplement() {
    const EObjectSlot* vehicle = g_Player.m_pVehicle;
    EObjectSlot* implement = vehicle && vehicle->m_hTruck ? vehicle->m_hTruck->m_pPartner : nullptr;
    if (!implement) g_Console.Print("Nie widze przyczepy!");
    return implement;
}

void EPlantMgr::CreatePloughingGround() {
    if (CurrentRoute() && CurrentRoute()->m_bPloughing) CreateGround("Nie moge znalezc pola do orania: ");
}

void EPlantMgr::CreateSowingGround() {
    if (CurrentRoute() && CurrentRoute()->m_bSowing) CreateGround(kSowingFieldMissing);
}

void EPlantMgr::CreatePlantingGround() {
    if (CurrentRoute() && CurrentRoute()->m_bPlanting) CreateGround(kSowingFieldMissing);
}

// Builds the grid from the field mesh's world bounds: a field 10 wide gives 10 / 1.4 = 7.14,
// truncated to 7, plus 1, so 8 columns; rows follow the same rule along z.
void EPlantMgr::CreateGround(const char* missingField) {
    EObjectSlot* field = g_Engine.FindObject(CurrentRoute()->m_szField, false);
    if (!field) {
        g_Console.PrintStr2(missingField, CurrentRoute()->m_szField);
        return;
    }
    const EMesh* mesh = field->Mesh();
    if (!g_Player.m_pVehicle || !mesh) return;
    const DV min = mesh->m_vWorldMin, max = mesh->m_vWorldMax;
    const auto columns = static_cast<uint32_t>((max.x - min.x) / kCellSize) + 1;
    const auto rows = static_cast<uint32_t>((max.z - min.z) / kCellSize) + 1;
    g_Console.PrintInt("dwSz == ", static_cast<int>(columns));
    g_Console.PrintInt("dwWs == ", static_cast<int>(rows));
    g_Console.PrintInt("dwTotal == ", static_cast<int>(columns * rows));
    m_dwGroundColumns = columns;
    m_dwGroundRows = rows;
    m_dwGroundCells = columns * rows;
    // The old grid's allocation record is dropped before the fresh grid replaces it, so any work
    // done on the old grid is lost.
    if (m_pGround) g_Debug.RemoveAlloc(kGroundTag);
    m_pGround = std::make_unique<GroundCell[]>(m_dwGroundCells);
    g_Debug.AddAlloc(kGroundTag);
    // Counters stay at zero until the first work pass recounts them, so progress is not updated
    // before then.
    m_dwValidCells = m_dwWorkedCells = 0;
    // A field with no depth in z keeps the allocated grid but marks no cell valid.
    if (!(max.z > min.z)) {
        g_Console.PrintInt("Wertexow: ", 0);
        return;
    }
    // The positions are summed step by step, and float rounding can give the sum one step more
    // than the grid has: the loops stop at the grid's own columns and rows too.
    uint32_t valid = 0;
    uint32_t r = 0;
    for (float z = min.z; z < max.z && r < rows; z += kCellSize, ++r) {
        uint32_t c = 0;
        for (float x = min.x; x < max.x && c < columns; x += kCellSize, ++c) {
            SegmentHit hit;
            // The ray starts 1 above the mesh's top and runs down kFieldRay; cells the field does
            // not cover stay invalid, and valid cells are numbered consecutively in row order.
            if (!HitFieldBelow(field, DV{x, max.y + 1.0f, z}, EPlantMgr::kFieldRay, &hit)) continue;
            GroundCell& cell = m_pGround[r * columns + c];
            cell.m_bValid = 1;
            cell.m_vPoint = hit.m_vPoint;
            cell.m_dwIndex = valid++;
        }
    }
    g_Console.PrintInt("Wertexow: ", static_cast<int>(valid));
}

// Recounts valid and worked cells on every call and hands each valid, unworked cell to `work`; a
// cell marked during this pass is counted only on the next pass, so progress lags one update.
template <class Work>
void EPlantMgr::ForEachUnworkedCell(Work&& work) {
    m_dwValidCells = m_dwWorkedCells = 0;
    for (uint32_t i = 0; i < m_dwGroundCells; ++i) {
        GroundCell& cell = m_pGround[i];
        if (!cell.m_bValid) continue;
        ++m_dwValidCells;
        if (cell.m_bWorked)
            ++m_dwWorkedCells;
        else
            work(cell);
    }
}

void EPlantMgr::UpdatePloughing() {
    if (!CurrentRoute() || !CurrentRoute()->m_bPloughing || !g_Player.m_pVehicle || !m_pGround) return;
    EObjectSlot* plough = CoupledImplement();
    if (!plough || !plough->m_hTruck || !plough->m_hTruck->m_bPlug) return;
    const int32_t lift = plough->m_hTruck->m_iPloughLiftState;
    // Only lift states 1 and -1 do any ploughing; any other state leaves the grid and counters as
    // they are.
    if (lift != 1 && lift != -1) return;
    // Cleared before the shares are read: a plough without shares leaves no count, and the
    // progress stays where it was.
    m_dwValidCells = m_dwWorkedCells = 0;
    DV shares[kMaxShares];
    uint32_t shareCount = 0;
    char socket[16];
    // Sockets are read until the first missing one; heights are dropped so all distances are
    // measured flat.
    for (; shareCount < kMaxShares; ++shareCount) {
        std::snprintf(socket, sizeof socket, "plug%u", shareCount);
        if (!g_Engine.GetObjectSocket(plough, socket, &shares[shareCount], nullptr)) break;
        shares[shareCount] = WithoutHeight(shares[shareCount]);
    }
    if (shareCount == 0) {
        g_Console.Print("Brak lemieszy plugu!");
        return;
    }
    // Pre-filter radius around the first share: shares 2.0 apart give 3.0, while a single share
    // gives 0 and so the floor of 1.2.
    const float reach = std::max(1.5f * PointDistance(shares[0], shares[shareCount - 1]), kMinPloughReach);
    const DV& front = plough->m_Orientation.m_Front;
    const DV up{0, 1, 0};
    ForEachUnworkedCell([&](GroundCell& cell) {
        const DV at = WithoutHeight(cell.m_vPoint);
        if (PointDistance(at, shares[0]) > reach) return;
        // Each share is tested separately, so a cell within reach of two shares gets the ground
        // effect and FX once per share.
        for (uint32_t s = 0; s < shareCount; ++s) {
            if (PointDistance(at, shares[s]) > kShareReach) continue;
            cell.m_bWorked = 1;
            g_GroundMgr.AddGroundEffect(kPloughedKind, &cell.m_vPoint, &front, &up);
            g_FXMgr.AddFXByName("e_oranie", &cell.m_vPoint, nullptr);
        }
    });
}

void EPlantMgr::UpdateSowing() {
    if (!CurrentRoute() || !CurrentRoute()->m_bSowing || !g_Player.m_pVehicle || !m_pGround) return;
    EObjectSlot* seeder = CoupledImplement();
    if (!seeder || !seeder->m_hTruck || !Lowered(seeder->m_hTruck->m_iSeederLiftState)) return;
    Truck& t = *seeder->m_hTruck;
    DV left = seeder->m_vPosition, right = seeder->m_vPosition;
    g_Engine.GetObjectSocket(seeder, "siewnikl", &left, nullptr);
    g_Engine.GetObjectSocket(seeder, "siewnikr", &right, nullptr);
    const DV middle = WithoutHeight((left + right) * 0.5f);
    // On the large seeder the test points sit at 20% and 80% across: with left at x=0 and right at
    // x=10 they are x=2 and x=8, beside the middle at 5. Otherwise all three points are the
    // middle.
    const DV p1 = t.m_bSiewnikDuzy ? WithoutHeight(left + (right - left) * 0.2f) : middle;
    const DV p2 = t.m_bSiewnikDuzy ? WithoutHeight(left + (right - left) * 0.8f) : middle;
    ForEachUnworkedCell([&](GroundCell& cell) {
        const DV at = WithoutHeight(cell.m_vPoint);
        if (PointDistance(at, middle) > kSeederReach && PointDistance(at, p1) > kSeederReach &&
            PointDistance(at, p2) > kSeederReach)
            return;
        // A cell is marked only while seed remains, and the stock is clamped at 0; the FX still
        // play on an empty seeder.
        if (t.m_fSeederFactor > 0) {
            cell.m_bWorked = 1;
            t.m_fSeederFactor = std::max(0.0f, t.m_fSeederFactor - kSeedPerCell);
        }
        for (const DV* at3 : {&cell.m_vPoint, &left, &right}) g_FXMgr.AddFXByName("e_belowanie", at3, nullptr);
    });
}

void EPlantMgr::UpdatePlanting() {
    if (!CurrentRoute() || !CurrentRoute()->m_bPlanting || !g_Player.m_pVehicle || !m_pGround) return;
    EObjectSlot* planter = CoupledImplement();
    if (!planter || !planter->m_hTruck || !Lowered(planter->m_hTruck->m_iPlanterLiftState)) return;
    Truck& t = *planter->m_hTruck;
    DV spout = planter->m_vPosition;
    g_Engine.GetObjectSocket(planter, "ziemniaki", &spout, nullptr);
    spout = WithoutHeight(spout);
    ForEachUnworkedCell([&](GroundCell& cell) {
        if (PointDistance(WithoutHeight(cell.m_vPoint), spout) > kPlanterReach) return;
        // Same stock rule as sowing, at 0.0014 potatoes per cell, so 1.0 lasts about 714 cells.
        if (t.m_fPlanterFactor > 0) {
            cell.m_bWorked = 1;
            t.m_fPlanterFactor = std::max(0.0f, t.m_fPlanterFactor - kPotatoesPerCell);
        }
        g_FXMgr.AddFXByName("e_belowanie", &cell.m_vPoint, nullptr);
    });
}

// Percentage of valid cells worked: 150 of 600 gives 25. With no task flag or no valid cells, the
// previous value is kept.
void EPlantMgr::UpdateGroundProgress(uint8_t taskFlag, Progress progress) {
    if (!taskFlag || m_dwValidCells == 0) return;
    m_fProgress[progress] = 100.0f * static_cast<float>(m_dwWorkedCells) / static_cast<float>(m_dwValidCells);
}

void EPlantMgr::UpdatePloughingProgress() {
    if (CurrentRoute()) UpdateGroundProgress(CurrentRoute()->m_bPloughing, kPloughing);
}

void EPlantMgr::UpdateSowingProgress() {
    if (CurrentRoute()) UpdateGroundProgress(CurrentRoute()->m_bSowing, kSowing);
}

void EPlantMgr::UpdatePlantingProgress() {
    if (CurrentRoute()) UpdateGroundProgress(CurrentRoute()->m_bPlanting, kPlanting);
}

// Projects the point onto the field with a segment from 1 above it down 9; the point is changed
// only on a hit.
bool EPlantMgr::ProjectOntoField(DV* point) {
    EObjectSlot* field = CurrentRoute() ? g_Engine.FindObject(CurrentRoute()->m_szField, false) : nullptr;
    if (!field) {
        // With no route, the message is printed with an empty field name.
        g_Console.PrintStr2(kSowingFieldMissing, CurrentRoute() ? CurrentRoute()->m_szField : "");
        return false;
    }
    SegmentHit hit;
    if (!HitFieldBelow(field, *point + DV{0, 1, 0}, 9.0f, &hit)) return false;
    *point = hit.m_vPoint;
    return true;
}

void EPlantMgr::UpdatePlantingTracks() {
    if (CurrentRoute() && CurrentRoute()->m_bPlanting && g_Player.m_pVehicle) UpdateTracks(true);
}

void EPlantMgr::UpdateSowingTracks() {
    if (CurrentRoute() && CurrentRoute()->m_bSowing && g_Player.m_pVehicle) UpdateTracks(false);
}

// Places the two ends of the implement's working width on the field each update, then opens,
// extends or closes the strip the ground manager draws between them.
void EPlantMgr::UpdateTracks(bool planter) {
    EObjectSlot* implement = CoupledImplement();
    if (!implement || !implement->m_hTruck) return;
    Truck& t = *implement->m_hTruck;
    const DV& front = implement->m_Orientation.m_Front;
    const DV& side = implement->m_Orientation.m_Side;
    DV left, right;
    bool large;
    bool lowered;
    if (planter) {
        DV spout = implement->m_vPosition;
        g_Engine.GetObjectSocket(implement, "ziemniaki", &spout, nullptr);
        // Planter ends lie 1.8 ahead of the spout and 3.2 or 1.2 to each side, a width of 6.4 or
        // 2.4.
        const DV centre = spout + front * 1.8f;
        const DV spacing = side * (t.m_bSadzarkaDuza ? 3.2f : 1.2f);
        left = centre - spacing;
        right = centre + spacing;
        large = t.m_bSadzarkaDuza;
        lowered = Lowered(t.m_iPlanterLiftState);
    } else {
        left = right = implement->m_vPosition;
        g_Engine.GetObjectSocket(implement, "siewnikl", &left, nullptr);
        g_Engine.GetObjectSocket(implement, "siewnikr", &right, nullptr);
        // Seeder ends lie 1.4 ahead of their sockets and are pushed 0.4 further outward.
        left = left + front * 1.4f - side * 0.4f;
        right = right + front * 1.4f + side * 0.4f;
        large = t.m_bSiewnikDuzy;
        lowered = Lowered(t.m_iSeederLiftState);
    }
    const bool leftHit = ProjectOntoField(&left);
    const bool rightHit = ProjectOntoField(&right);
    const float lift = large ? 0.12f : 0.06f;
    left.y += static_cast<float>(plat::Random()) / 32768.0f * kTrackLift + lift;
    right.y += static_cast<float>(plat::Random()) / 32768.0f * kTrackLift + lift;
    auto addStrip = [&] { planter ? g_GroundMgr.AddPlantingStrip(&t) : g_GroundMgr.AddSowingStrip(&t); };
    const DV raise{0, kTrackLift, 0};
    // An open track is closed when the implement is raised or both ends miss the field: its last
    // ends keep the current x and z, take the previous heights plus the lift, and one final strip
    // is added.
    if (t.m_bTrackOpen && !((leftHit || rightHit) && lowered)) {
        t.m_vTrackEnds[0] = DV{left.x, t.m_vPreviousTrackEnds[0].y + kTrackLift, left.z};
        t.m_vTrackEnds[1] = DV{right.x, t.m_vPreviousTrackEnds[1].y + kTrackLift, right.z};
        t.m_bTrackOpen = 0;
        addStrip();
    }
    // Nothing more is done while raised or off the field, so no new track opens.
    if (!lowered || !(leftHit || rightHit)) return;
    // An end that missed the field takes the other end's height.
    if (!leftHit) left.y = right.y;
    if (!rightHit) right.y = left.y;
    // The first frame on the field only records the starting ends; no strip is added yet.
    if (!t.m_bTrackOpen) {
        t.m_vPreviousTrackEnds[0] = left + raise;
        t.m_vPreviousTrackEnds[1] = right + raise;
        t.m_bTrackOpen = 1;
        return;
    }
    t.m_vTrackEnds[0] = left + raise;
    t.m_vTrackEnds[1] = right + raise;
    // addStrip runs while both pairs of ends still describe the finished segment; the previous
    // ends then advance, so consecutive strips join end to end.
    if (PointDistance(t.m_vTrackEnds[0], t.m_vPreviousTrackEnds[0]) > kSegmentLength ||
        PointDistance(t.m_vTrackEnds[1], t.m_vPreviousTrackEnds[1]) > kSegmentLength) {
        addStrip();
        t.m_vPreviousTrackEnds[0] = t.m_vTrackEnds[0];
        t.m_vPreviousTrackEnds[1] = t.m_vTrackEnds[1];
    }
}
