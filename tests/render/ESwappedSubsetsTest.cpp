// Which subsets of a texture's list an object wears a replacement for, and the order they are
// drawn in: grouped by replacement, so each replacement is bound once.
#include "render/ESwappedSubsets.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

DrawVisibility Swapping(uint32_t slot0From, uint32_t slot0To, uint32_t slot1From = 0, uint32_t slot1To = 0) {
    DrawVisibility object;
    object.m_uTextureSwap[0][0] = slot0From;
    object.m_uTextureSwap[0][1] = slot0To;
    object.m_uTextureSwap[1][0] = slot1From;
    object.m_uTextureSwap[1][1] = slot1To;
    return object;
}

TEST(DrawVisibilityTextureReplacement, TheSlotThatSwapsTheTextureNamesTheReplacement) {
    struct Case {
        const char* what;
        DrawVisibility object;
        uint32_t texture;
        uint32_t replacement;
    } cases[] = {
        {"no swap", Swapping(0, 0), 7, 0},
        {"slot 0 swaps it", Swapping(7, 9), 7, 9},
        {"slot 1 swaps it", Swapping(3, 4, 7, 12), 7, 12},
        {"another texture is swapped", Swapping(3, 4), 7, 0},
        {"the replacement failed to load", Swapping(7, 0), 7, 0},
        {"swapped to itself (the base paint)", Swapping(7, 7), 7, 0},
        {"both slots: the first wins", Swapping(7, 9, 7, 12), 7, 9},
        {"a cleared slot never matches texture 0", Swapping(0, 0), 0, 0},
        {"a base that failed to load swaps nothing", Swapping(0, 9), 0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.object.TextureReplacement(c.texture), c.replacement) << c.what;
}

TEST(ESwappedSubsets, KeepsOnlySwappedSubsetsAndGroupsThemByReplacement) {
    auto swapped = std::make_unique<ESwappedSubsets>();
    const DrawMesh mesh;
    const DrawVisibility plain, red = Swapping(7, 20), blue = Swapping(7, 10), other = Swapping(8, 30);
    EXPECT_FALSE(swapped->Defer(plain, 7, mesh, 0));
    EXPECT_FALSE(swapped->Defer(other, 7, mesh, 0));
    EXPECT_TRUE(swapped->Defer(red, 7, mesh, 1));
    EXPECT_TRUE(swapped->Defer(blue, 7, mesh, 2));
    EXPECT_TRUE(swapped->Defer(red, 7, mesh, 3));
    ASSERT_EQ(swapped->Count(), 3u);
    const ESwappedSubsets::Subset* s = swapped->Sorted();
    EXPECT_EQ(s[0].replacement, 10u);
    EXPECT_EQ(s[0].object, &blue);
    EXPECT_EQ(s[1].replacement, 20u);
    EXPECT_EQ(s[2].replacement, 20u);
    EXPECT_EQ(s[1].object, &red);
    swapped->Clear();
    EXPECT_EQ(swapped->Count(), 0u);
}

// Past the capacity a swapped subset is still kept out of the texture's own batch (it must not be
// drawn in the wrong paint), and left out as the batch leaves out what it cannot take.
TEST(ESwappedSubsets, PastTheCapacityTheSubsetIsLeftOut) {
    auto swapped = std::make_unique<ESwappedSubsets>();
    const DrawMesh mesh;
    const DrawVisibility red = Swapping(7, 20);
    for (uint32_t i = 0; i < ESwappedSubsets::kCapacity; ++i) ASSERT_TRUE(swapped->Defer(red, 7, mesh, 0));
    EXPECT_TRUE(swapped->Defer(red, 7, mesh, 0));
    EXPECT_EQ(swapped->Count(), ESwappedSubsets::kCapacity);
}

}  // namespace
