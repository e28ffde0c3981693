#include "collision/ECollisionFaceGrid.h"

#include <algorithm>
#include <cmath>

#include "collision/ECollisionObject.h"

namespace {

// Cells along one axis at most, and about how many slots a cell holds.
constexpr int32_t kMaxCellsPerAxis = 1024;
constexpr uint32_t kSlotsPerCell = 1;

bool IsNumber(float v) { return v == v; }

// Cells along x and z for about `cells` cells over extents ex by ez (either may be 0).
void Divide(float ex, float ez, uint32_t cells, int32_t* nx, int32_t* nz) {
    const auto clamp = [](double n) { return static_cast<int32_t>(std::clamp(std::lround(n), 1L, long{kMaxCellsPerAxis})); };
    if (ex > 0 && ez > 0) {
        *nx = clamp(std::sqrt(static_cast<double>(cells) * ex / ez));
        *nz = clamp(static_cast<double>(cells) / *nx);
    } else {
        *nx = ex > 0 ? clamp(cells) : 1;
        *nz = ez > 0 ? clamp(cells) : 1;
    }
}

}  // namespace

int32_t ECollisionFaceGrid::CellOf(float value, float origin, float perCell, int32_t cells) const {
    // Never decreasing in the value, so that bounds that overlap lie over cells that overlap.
    const float cell = std::floor((value - origin) * perCell);
    if (!(cell > 0)) return 0;
    return cell >= static_cast<float>(cells - 1) ? cells - 1 : static_cast<int32_t>(cell);
}

bool ECollisionFaceGrid::SpanOf(const DV& min, const DV& max, CellSpan* span) const {
    if (!IsNumber(min.x) || !IsNumber(min.z) || !IsNumber(max.x) || !IsNumber(max.z)) return false;
    span->x0 = CellOf(min.x, m_fOriginX, m_fPerCellX, m_iCellsX);
    span->x1 = CellOf(max.x, m_fOriginX, m_fPerCellX, m_iCellsX);
    span->z0 = CellOf(min.z, m_fOriginZ, m_fPerCellZ, m_iCellsZ);
    span->z1 = CellOf(max.z, m_fOriginZ, m_fPerCellZ, m_iCellsZ);
    return true;
}

void ECollisionFaceGrid::Build(const std::vector<ECollisionBox>& boxes, const std::vector<DV>& faceMin,
                               const std::vector<DV>& faceMax) {
    *this = ECollisionFaceGrid{};
    m_BoxSlotStart.resize(boxes.size() + 1);
    for (size_t b = 0; b < boxes.size(); ++b) m_BoxSlotStart[b + 1] = m_BoxSlotStart[b] + boxes[b].m_uFaces;
    const uint32_t slots = m_BoxSlotStart.back();
    if (slots < kMinSlots) return;

    // A face whose x or z bounds are not numbers meets no segment: it has no cell.
    auto placed = [&](uint32_t f) {
        return IsNumber(faceMin[f].x) && IsNumber(faceMin[f].z) && IsNumber(faceMax[f].x) && IsNumber(faceMax[f].z);
    };
    bool any = false;
    float minX = 0, minZ = 0, maxX = 0, maxZ = 0;
    for (const ECollisionBox& box : boxes)
        for (uint32_t f = box.m_uFirstFace; f < box.m_uFirstFace + box.m_uFaces; ++f) {
            if (!placed(f)) continue;
            minX = any ? std::min(minX, faceMin[f].x) : faceMin[f].x;
            minZ = any ? std::min(minZ, faceMin[f].z) : faceMin[f].z;
            maxX = any ? std::max(maxX, faceMax[f].x) : faceMax[f].x;
            maxZ = any ? std::max(maxZ, faceMax[f].z) : faceMax[f].z;
            any = true;
        }
    const float ex = maxX - minX, ez = maxZ - minZ;
    if (!any || !(ex > 0 || ez > 0)) return;
    Divide(std::isfinite(ex) ? ex : 0, std::isfinite(ez) ? ez : 0, slots / kSlotsPerCell, &m_iCellsX, &m_iCellsZ);
    m_fOriginX = minX;
    m_fOriginZ = minZ;
    m_fPerCellX = std::isfinite(ex) && ex > 0 ? static_cast<float>(m_iCellsX) / ex : 0.0f;
    m_fPerCellZ = std::isfinite(ez) && ez > 0 ? static_cast<float>(m_iCellsZ) / ez : 0.0f;

    // Counted, then filled in slot order, so that each cell's slots ascend.
    m_CellStart.assign(static_cast<size_t>(m_iCellsX) * m_iCellsZ + 1, 0);
    auto forEachCell = [&](auto visit) {
        for (size_t b = 0; b < boxes.size(); ++b)
            for (uint32_t k = 0; k < boxes[b].m_uFaces; ++k) {
                const uint32_t f = boxes[b].m_uFirstFace + k;
                CellSpan span;
                if (!placed(f) || !SpanOf(faceMin[f], faceMax[f], &span)) continue;
                for (int32_t z = span.z0; z <= span.z1; ++z)
                    for (int32_t x = span.x0; x <= span.x1; ++x) visit(z * m_iCellsX + x, m_BoxSlotStart[b] + k);
            }
    };
    forEachCell([&](int32_t cell, uint32_t) { ++m_CellStart[cell + 1]; });
    for (size_t c = 1; c < m_CellStart.size(); ++c) m_CellStart[c] += m_CellStart[c - 1];
    m_Slots.resize(m_CellStart.back());
    std::vector<uint32_t> next(m_CellStart.begin(), m_CellStart.end() - 1);
    forEachCell([&](int32_t cell, uint32_t slot) { m_Slots[next[cell]++] = slot; });
}

uint32_t ECollisionFaceGrid::BoxOf(uint32_t slot) const {
    // The last box starting at or before the slot, past any empty boxes starting there too.
    const auto after = std::upper_bound(m_BoxSlotStart.begin(), m_BoxSlotStart.end(), slot);
    return static_cast<uint32_t>(after - m_BoxSlotStart.begin()) - 1;
}

bool ECollisionFaceGrid::Gather(const DV& min, const DV& max, uint32_t* slots, int* count) const {
    *count = 0;
    CellSpan span;
    if (m_iCellsX == 0 || !SpanOf(min, max, &span)) return false;
    if (int64_t{span.x1 - span.x0 + 1} * (span.z1 - span.z0 + 1) > kMaxQueryCells) return false;
    int n = 0;
    for (int32_t z = span.z0; z <= span.z1; ++z)
        for (int32_t x = span.x0; x <= span.x1; ++x) {
            const size_t cell = static_cast<size_t>(z) * m_iCellsX + x;
            const uint32_t first = m_CellStart[cell], last = m_CellStart[cell + 1];
            if (n + static_cast<int64_t>(last - first) > kMaxGathered) return false;
            std::copy(m_Slots.begin() + first, m_Slots.begin() + last, slots + n);
            n += static_cast<int>(last - first);
        }
    // A face over several of the cells came once from each.
    if (span.x0 != span.x1 || span.z0 != span.z1) {
        std::sort(slots, slots + n);
        n = static_cast<int>(std::unique(slots, slots + n) - slots);
    }
    *count = n;
    return true;
}
