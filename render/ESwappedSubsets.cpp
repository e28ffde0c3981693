/*
 * Keeps subsets whose object wears a replacement texture, up to capacity, and sorts them so each
 * replacement is bound once.
 */
#include "render/ESwappedSubsets.h"

#include <algorithm>

bool ESwappedSubsets::Defer(const DrawVisibility& object, uint32_t texture, const DrawMesh& mesh, uint32_t subset) {
    uint32_t replacement = object.TextureReplacement(texture);
    if (replacement == 0) return false;
    if (m_count < kCapacity) m_subsets[m_count++] = Subset{replacement, &object, &mesh, subset};
    return true;
}

const ESwappedSubsets::Subset* ESwappedSubsets::Sorted() {
    // std::sort is not stable: subsets sharing a replacement may change their order.
    std::sort(m_subsets, m_subsets + m_count,
              [](const Subset& a, const Subset& b) { return a.replacement < b.replacement; });
    return m_subsets;
}
