#pragma once
// A collision record's faces indexed over the record's local x and z. A record walks its boxes in
// order and each box's faces in order, so every face has a slot in that walk (a face in two boxes
// has two); the grid lists, per cell, the slots whose faces' bounds reach into the cell. A short
// segment (a wheel's or a plant's probe down to the ground) then tests only the faces of its cells,
// in the walk's order, instead of every box of a ground of thousands of faces.
#include <cstdint>
#include <vector>

#include "core/DV.h"

struct ECollisionBox;

class ECollisionFaceGrid {
public:
    // The most slots one gathering hands back: a segment that meets more is walked box by box.
    static constexpr int kMaxGathered = 256;
    // The most cells one gathering looks into.
    static constexpr int64_t kMaxQueryCells = 16;
    // A record with fewer slots is walked box by box: its walk is short anyway.
    static constexpr uint32_t kMinSlots = 200;

    // Indexes the boxes' slots by their faces' bounds; a record with few slots, or whose faces
    // have no extent in x and z, gets no grid.
    void Build(const std::vector<ECollisionBox>& boxes, const std::vector<DV>& faceMin, const std::vector<DV>& faceMax);
    // Every slot whose face's bounds may meet the box min..max (each whose bounds do meet it is
    // there), each once and ascending; false when there is no grid or the box is too large for
    // it (or not a box), and the record is then walked box by box.
    bool Gather(const DV& min, const DV& max, uint32_t* slots, int* count) const;
    // Slots start..end-1 are the faces of box b, in order.
    uint32_t SlotStart(uint32_t box) const { return m_BoxSlotStart[box]; }
    uint32_t SlotEnd(uint32_t box) const { return m_BoxSlotStart[box + 1]; }
    // The box the slot belongs to.
    uint32_t BoxOf(uint32_t slot) const;

private:
    struct CellSpan {
        int32_t x0, z0, x1, z1;
    };
    // The cells the bounds lie over, clamped to the grid; false for bounds that are not numbers.
    bool SpanOf(const DV& min, const DV& max, CellSpan* span) const;
    int32_t CellOf(float value, float origin, float perCell, int32_t cells) const;

    // Per box, its first slot; one more entry for the end of the last.
    std::vector<uint32_t> m_BoxSlotStart;
    int32_t m_iCellsX = 0;
    int32_t m_iCellsZ = 0;
    float m_fOriginX = 0.0f;
    float m_fOriginZ = 0.0f;
    // Cells per unit along x and z.
    float m_fPerCellX = 0.0f;
    float m_fPerCellZ = 0.0f;
    // Cell c's slots are m_Slots[m_CellStart[c]] up to m_Slots[m_CellStart[c + 1]], ascending.
    std::vector<uint32_t> m_CellStart;
    std::vector<uint32_t> m_Slots;
};
