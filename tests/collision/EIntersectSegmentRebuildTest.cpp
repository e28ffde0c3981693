// Rebuilding the segment tables from the engine's objects: the tables come out as registering the
// objects one by one would make them, whatever state they were in, and queries find the objects
// where the rebuilt tables put them.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "CollisionTest.h"
#include "collision/EIntersectSegment.h"
#include "core/SegmentHit.h"
#include "core/SegmentQuery.h"

namespace {

using test::FakeCollider;
using test::Translation;

// One entry in use, as a query reads it.
struct Row {
    int slot;
    EObjectSlot* object;
    DV centre, min, max;
    float radiusSq, radius;
    uint32_t flags, flags2, record;
    bool operator==(const Row&) const = default;
};

struct Tables {
    int intersectCount, canSeeThruCount, skinCount;
    std::vector<Row> intersect, canSeeThru, skin;
    // Where each object believes its entries are.
    std::vector<std::tuple<uint32_t, uint32_t>> indices;
    bool operator==(const Tables&) const = default;
};

// Every entry in use, those past the count too.
template <size_t N>
std::vector<Row> Rows(const EIntersectObject (&table)[N]) {
    std::vector<Row> rows;
    for (int i = 0; i < static_cast<int>(N); ++i) {
        const EIntersectObject& e = table[i];
        if (e.m_bUsed)
            rows.push_back({i, e.m_hObject, e.m_vCentre, e.m_vMin, e.m_vMax, e.m_fRadiusSq, e.m_fRadius, e.m_uFlags,
                            e.m_uFlags2, e.m_uRecord});
    }
    return rows;
}

class EIntersectSegmentRebuild : public test::CollisionTest {
protected:
    Tables Snapshot() const {
        const EIntersectSegment& s = g_IntersectSegment;
        Tables t{s.m_Max_Intersect,
                 s.m_Max_CanSeeThru,
                 s.m_Max_SkinMeshes,
                 Rows(s.m_IntersectObjects),
                 Rows(s.m_CanSeeThruObjects),
                 Rows(s.m_SkinMeshes),
                 {}};
        for (const FakeCollider& f : m_objects)
            if (f.facts.kind != CollisionObjectFacts::NONE)
                t.indices.emplace_back(f.indices.m_uIntersectIndex, f.indices.m_uCanSeeThruIndex);
        return t;
    }

    // The tables made by registering every object in use, one by one in table order.
    Tables RegisteredOneByOne() {
        test::ResetGlobal(g_IntersectSegment);
        for (FakeCollider& f : m_objects)
            if (f.facts.kind != CollisionObjectFacts::NONE) g_IntersectSegment.AddEngineObject(f.Handle());
        return Snapshot();
    }

    static bool Down(const DV& over, SegmentHit* hit, uint8_t canSeeThru = 0) {
        const DV start = over + DV{0, 50, 0}, end = over - DV{0, 50, 0};
        SegmentQuery query;
        query.m_pStart = &start;
        query.m_pEnd = &end;
        query.m_bCanSeeThru = canSeeThru;
        return g_IntersectSegment.Intersect(&query, hit);
    }
};

TEST_F(EIntersectSegmentRebuild, GivesTheTablesOfRegisteringObjectByObject) {
    const auto cube = test::Cube(1.0f);
    FakeCollider& gone = AddMesh(cube, Translation({0, 0, 0}));
    FakeCollider& seeThrough = AddMesh(cube, Translation({10, 0, 0}), {}, 0x5 | EIntersectSegment::kFlagSeeThrough);
    FakeCollider& solid = AddMesh(cube, Translation({20, 0, 0}), {}, 0x5, EIntersectSegment::kFlag2Solid);
    FakeCollider& unlisted = AddMesh(cube, Translation({30, 0, 0}), {}, 0x5, EIntersectSegment::kFlag2NeverHit);
    FakeCollider& goneSkin = AddSkinMesh({0, 0, 50}, 2.0f);
    FakeCollider& skin = AddSkinMesh({10, 0, 50}, 2.0f);
    FakeCollider& stale = AddMesh(cube, Translation({40, 0, 0}));
    // Holes where objects left, and two flag changes the tables were never told of.
    Remove(gone);
    Remove(goneSkin);
    unlisted.facts.flags2 = 0;
    stale.facts.flags2 = EIntersectSegment::kFlag2NeverHit;

    g_IntersectSegment.RebuildFromEngine();
    const Tables rebuilt = Snapshot();
    EXPECT_EQ(rebuilt, RegisteredOneByOne());

    g_IntersectSegment.RebuildFromEngine();
    ASSERT_EQ(rebuilt, Snapshot());
    EXPECT_EQ(rebuilt.intersectCount, 2);
    EXPECT_EQ(rebuilt.canSeeThruCount, 2);
    EXPECT_EQ(rebuilt.skinCount, 1);
    EXPECT_EQ(rebuilt.skin[0].object, skin.Handle());

    // The queries follow the rebuilt tables.
    SegmentHit hit;
    EXPECT_FALSE(Down({0, 0, 0}, &hit));
    EXPECT_FALSE(Down({40, 0, 0}, &hit));
    ASSERT_TRUE(Down({30, 0, 0}, &hit));
    EXPECT_EQ(hit.m_pObject, unlisted.Handle());
    ASSERT_TRUE(Down({20, 0, 0}, &hit));
    EXPECT_EQ(hit.m_pObject, solid.Handle());
    EXPECT_FALSE(Down({10, 0, 0}, &hit));
    ASSERT_TRUE(Down({10, 0, 0}, &hit, 1));
    EXPECT_EQ(hit.m_pObject, seeThrough.Handle());
}

TEST_F(EIntersectSegmentRebuild, OfAnEmptyEngineEmptiesTheTables) {
    FakeCollider& box = AddMesh(test::Cube(1.0f), Translation({0, 0, 0}));
    FakeCollider& skin = AddSkinMesh({0, 0, 20}, 2.0f);
    Remove(box);
    skin.facts = CollisionObjectFacts{};
    g_IntersectSegment.RebuildFromEngine();
    EXPECT_EQ(Snapshot(), (Tables{0, 0, 0, {}, {}, {}, {}}));
}

}  // namespace
