#pragma once
// The subsets of one texture's list whose objects wear a replacement texture (a machine's paint).
// A pass draws the rest of the list as one batch with the texture bound, then these grouped by
// replacement, each replacement bound once, so a swap costs its own object a draw and leaves the
// batching of the others untouched.
#include <cstdint>

#include "render/DrawRecord.h"
#include "render/EDrawBatch.h"

class ESwappedSubsets {
public:
    static constexpr uint32_t kCapacity = EDrawBatch::kCapacity;

    struct Subset {
        uint32_t replacement = 0;
        const DrawVisibility* object = nullptr;
        const DrawMesh* mesh = nullptr;
        uint32_t subset = 0;
    };

    // Keeps the subset when its object wears a replacement for the texture; false (nothing kept)
    // when the object wears the texture itself. A subset beyond the capacity is left out, as the
    // batch leaves it out.
    bool Defer(const DrawVisibility& object, uint32_t texture, const DrawMesh& mesh, uint32_t subset);
    // The kept subsets ordered by replacement.
    const Subset* Sorted();
    uint32_t Count() const { return m_count; }
    void Clear() { m_count = 0; }

private:
    Subset m_subsets[kCapacity];
    uint32_t m_count = 0;
};
