#include "collision/EIntersectGrid.h"

#include <algorithm>
#include <iterator>

namespace {

// Farther out than this a box is on the wide list, so that its cells fit in 32 bits.
constexpr float kReach = 1.0e6f;

// The cell of a coordinate within reach: the floor of v / kCellSize, without a call into the
// maths library (the cell size is a power of two, so the quotient is exact, and well within the
// range of an integer).
int32_t CellOf(float v) {
    const float q = v / EIntersectGrid::kCellSize;
    const auto cell = static_cast<int32_t>(q);
    return q < static_cast<float>(cell) ? cell - 1 : cell;
}

}  // namespace

bool EIntersectGrid::RangeOf(const DV& min, const DV& max, CellRange* range) {
    // Written so that a NaN fails it.
    const auto inReach = [](float v) { return v > -kReach && v < kReach; };
    if (!inReach(min.x) || !inReach(min.z) || !inReach(max.x) || !inReach(max.z) || min.x > max.x || min.z > max.z)
        return false;
    range->x0 = CellOf(min.x);
    range->z0 = CellOf(min.z);
    range->x1 = CellOf(max.x);
    range->z1 = CellOf(max.z);
    return true;
}

int EIntersectGrid::Bucket(int32_t x, int32_t z) {
    // Neighbouring and mirrored cells fall into different buckets.
    uint32_t h = static_cast<uint32_t>(x) * 0x9E3779B1u + static_cast<uint32_t>(z);
    h ^= h >> 15;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    return static_cast<int>(h & (kBuckets - 1));
}

void EIntersectGrid::Link(int link, int bucket) {
    m_iBucketOf[link] = static_cast<int16_t>(bucket);
    m_iPrev[link] = -1;
    m_iNext[link] = m_iHead[bucket];
    if (m_iHead[bucket] >= 0) m_iPrev[m_iHead[bucket]] = link;
    m_iHead[bucket] = link;
}

void EIntersectGrid::Unlink(int link) {
    if (m_iPrev[link] >= 0) m_iNext[m_iPrev[link]] = m_iNext[link];
    else m_iHead[m_iBucketOf[link]] = m_iNext[link];
    if (m_iNext[link] >= 0) m_iPrev[m_iNext[link]] = m_iPrev[link];
}

void EIntersectGrid::Take(int entry) {
    if (m_iLinks[entry] == kWide) {
        if (m_iWidePrev[entry] >= 0) m_iWideNext[m_iWidePrev[entry]] = m_iWideNext[entry];
        else m_iWideHead = m_iWideNext[entry];
        if (m_iWideNext[entry] >= 0) m_iWidePrev[m_iWideNext[entry]] = m_iWidePrev[entry];
    }
    for (int k = 0; k < m_iLinks[entry]; ++k) Unlink(entry * kCellsPerEntry + k);
    m_iLinks[entry] = kAbsent;
}

void EIntersectGrid::Place(int entry, const DV& min, const DV& max) {
    if (entry < 0 || entry >= kEntries) return;
    CellRange range;
    const bool wide = !RangeOf(min, max, &range) || range.Cells() > kCellsPerEntry;
    // Most moves stay within the cells the entry is linked in (or on the wide list): its links
    // stand, and a gathering, which sorts what it finds, finds the same.
    if (wide ? m_iLinks[entry] == kWide : m_iLinks[entry] > 0 && m_Range[entry] == range) return;
    Take(entry);
    if (wide) {
        m_iLinks[entry] = kWide;
        m_iWidePrev[entry] = -1;
        m_iWideNext[entry] = m_iWideHead;
        if (m_iWideHead >= 0) m_iWidePrev[m_iWideHead] = entry;
        m_iWideHead = entry;
        return;
    }
    int k = 0;
    for (int32_t z = range.z0; z <= range.z1; ++z)
        for (int32_t x = range.x0; x <= range.x1; ++x) Link(entry * kCellsPerEntry + k++, Bucket(x, z));
    m_iLinks[entry] = static_cast<int8_t>(k);
    m_Range[entry] = range;
}

void EIntersectGrid::Remove(int entry) {
    if (entry >= 0 && entry < kEntries) Take(entry);
}

bool EIntersectGrid::Gather(const DV& min, const DV& max, const int32_t** entries, int* count) {
    *entries = m_iGathered;
    *count = 0;
    CellRange range;
    if (!RangeOf(min, max, &range) || range.Cells() > kQueryCells) return false;
    if (++m_uStamp == 0) {
        std::fill(std::begin(m_uStampOf), std::end(m_uStampOf), 0u);
        m_uStamp = 1;
    }
    int n = 0;
    for (int32_t z = range.z0; z <= range.z1; ++z)
        for (int32_t x = range.x0; x <= range.x1; ++x)
            for (int32_t link = m_iHead[Bucket(x, z)]; link >= 0; link = m_iNext[link]) {
                const int entry = link / kCellsPerEntry;
                if (m_uStampOf[entry] == m_uStamp) continue;
                m_uStampOf[entry] = m_uStamp;
                m_iGathered[n++] = entry;
            }
    for (int32_t entry = m_iWideHead; entry >= 0; entry = m_iWideNext[entry]) m_iGathered[n++] = entry;
    std::sort(m_iGathered, m_iGathered + n);
    *count = n;
    return true;
}
