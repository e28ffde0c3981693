// Collision elements: the two files that describe them, their binding to an instance's nodes,
// their place as the instance moves and animates, and the segment test with its hit zones.
#include "mesh/ESkinMeshCollision.h"

#include <gtest/gtest.h>

#include <cmath>

#include "SkinMeshTest.h"
#include "core/SegmentHit.h"
#include "support/MathSupport.h"
#include "support/XFiles.h"

namespace {

// Each test starts from the arm model written to models\arm\arm.x and a "bend" clip in its
// animations folder. A test that needs collision elements writes collisions.txt before creating an
// instance, because the file is read when the model loads.
class ESkinMeshCollisionTest : public test::SkinMeshTest {
protected:
    void SetUp() override {
        SkinMeshTest::SetUp();
        // m_arm is set before the clip is built, because ArmBend takes the model whose bones it
        // turns.
        m_arm = test::Arm();
        WriteModel("models\\arm\\arm.x", m_arm);
        WriteClip("models\\arm\\animations\\bend.bin", test::ArmBend(m_arm, "bend", 90));
    }
    // The nearest element hit by the segment, from a fresh record.
    static SkinMeshHit Hit(const ESkinMesh& skin, const DV& a, const DV& b) {
        SkinMeshHit hit;
        // TestSegment replaces the record only with a nearer hit, as the preloaded record further
        // down shows. A fresh record holds no hit, so the nearest element hit wins.
        skin.m_Collisions.TestSegment(SkinMeshSegment::Between(a, b), hit);
        return hit;
    }
    // The collisions text must be on disk before the instance is created, since the model's folder
    // is read during creation.
    bool Create(ESkinMesh& skin, const char* collisions) {
        WriteFile("models\\arm\\collisions.txt", collisions);
        return SkinMeshTest::Create(skin, m_owner, "models\\arm\\arm.x");
    }

    skinned::Model m_arm;
    // Every instance in these tests reports to this owner, so a hit's m_pObject is expected to
    // equal m_owner.Slot().
    test::SkinOwner m_owner;
};

// The leading "radius 99" comes before any element, so it has nowhere to go. Keywords match in any
// letter case and leading spaces are skipped. "thickness" sets a cylinder's radius (bone gets 1.5)
// but not a sphere's (knob keeps 2.5). The stray "node_name nowhere" after the cylinder leaves its
// start node "upper".
TEST_F(ESkinMeshCollisionTest, KeywordBlocksMakeElementsAndMisplacedKeywordsAreIgnored) {
    WriteFile("c.txt",
              "radius 99\n"
              "SPHERE knob\n  Node_Name lower\nhit_zone_name glowa\nradius 2.5\nthickness 7\n"
              "cylinder bone\nstart_node_name upper\nfinish_node_name lower\nhit_zone_name lewa_reka\nthickness 1.5\n"
              "node_name nowhere\n"
              "mesh plate\nprefab_filename prefabs\\plate.x\ntie_node_name upper\ntranslation 1 2 3\nrotation 0 90 0\n");
    ESkinMeshCollision model;
    ASSERT_TRUE(model.ReadCollisionsFile("c.txt"));
    // Only the three keyword blocks make elements; the stray lines add none.
    ASSERT_EQ(model.Count(), 3u);
    const strSkinMeshCollisionElement& s = model.Element(0);
    EXPECT_EQ(s.uKind, ELEMENT_SPHERE);
    EXPECT_STREQ(s.szName, "knob");
    EXPECT_STREQ(s.szNodeName, "lower");
    EXPECT_STREQ(s.szHitZoneName, "glowa");
    EXPECT_DOUBLE_EQ(s.dRadius, 2.5);  // the radius before any element and the thickness changed nothing
    const strSkinMeshCollisionElement& c = model.Element(1);
    EXPECT_STREQ(c.szNodeName, "upper");
    EXPECT_STREQ(c.szFinishNodeName, "lower");
    EXPECT_DOUBLE_EQ(c.dRadius, 1.5);
    const strSkinMeshCollisionElement& m = model.Element(2);
    EXPECT_STREQ(m.szPrefabFileName, "prefabs\\plate.x");
    EXPECT_TRUE(test::Near(m.vTranslation, {1, 2, 3}));
    // Rotation is given in degrees with yaw second, so "0 90 0" becomes a yaw of 1.5707964
    // radians.
    EXPECT_TRUE(test::Near(m.mRotation, pmath::MatrixFromYawPitchRoll(1.5707964f, 0, 0)));
    EXPECT_FALSE(model.ReadCollisionsFile("missing.txt"));
}

TEST_F(ESkinMeshCollisionTest, TheWriterWritesWhatTheReaderReads) {
    WriteFile("c.txt", "sphere s\nnode_name lower\nhit_zone_name glowa\nradius 2\n"
                       "mesh m\nprefab_filename p.x\ntie_node_name upper\nhit_zone_name tulow\nrotation 10 20 30\n");
    ESkinMeshCollision model;
    ASSERT_TRUE(model.ReadCollisionsFile("c.txt"));
    FILE* f = std::fopen(Path("written.txt").string().c_str(), "w");
    // The reader and the writer must agree: the hit zone and the rotation degrees read back
    // unchanged.
    model.Write(f);
    std::fclose(f);
    ESkinMeshCollision again;
    ASSERT_TRUE(again.ReadCollisionsFile("written.txt"));
    ASSERT_EQ(again.Count(), 2u);
    EXPECT_STREQ(again.Element(1).szHitZoneName, "tulow");
    EXPECT_TRUE(test::Near(again.Element(1).vRotation, {10, 20, 30}));
    // The sphere's block fills the first four lines, so the fifth is the blank that closes it.
    EXPECT_EQ(ReadLines("written.txt")[4], "");  // each block ends with an empty line
}

TEST_F(ESkinMeshCollisionTest, ReadingStopsAtTheElementLimitAndNamesKeepToTheirFields) {
    std::string text;
    // 102 sphere blocks against a limit of 100: the last two are dropped.
    for (int i = 0; i < 102; ++i) text += "sphere s" + std::to_string(i) + "\n";
    text += "node_name " + std::string(300, 'n') + "\n";
    WriteFile("c.txt", text);
    ESkinMeshCollision model;
    ASSERT_TRUE(model.ReadCollisionsFile("c.txt"));
    EXPECT_EQ(model.Count(), 100u);
    // The limit is logged once, with the file name, not once per block past it.
    EXPECT_EQ(LoggedContaining("iNumCollisionElements>=MAX_SKINMESH_COLLISIONS_ELEMENTS"), 1);
    EXPECT_EQ(LoggedContaining("filename: c.txt"), 1);
    WriteFile("long.txt", "sphere " + std::string(100, 'a') + "\nnode_name " + std::string(300, 'n') + "\n");
    ESkinMeshCollision bounded;
    ASSERT_TRUE(bounded.ReadCollisionsFile("long.txt"));
    // A 100-character name is cut to 63 characters and a 300-character node name to 127.
    EXPECT_EQ(std::string(bounded.Element(0).szName).size(), 63u);
    EXPECT_EQ(std::string(bounded.Element(0).szNodeName).size(), 127u);
}

// Without collisions.txt, physics.txt gives one sphere per line whose second field is a nonzero
// number. "lower 1" and "upper 3" qualify; "upper 0" and "upper x" are skipped. The spheres are
// named sphere_<node>.
TEST_F(ESkinMeshCollisionTest, WithoutCollisionsTheModelTakesOneSpherePerPhysicsLine) {
    WriteFile("models\\arm\\physics.txt", "lower 1 2.0 glowa\nupper 0 9.0 tulow\nupper x 9.0 tulow\nupper 3 1.0 tulow\n");
    ESkinMesh skin;
    ASSERT_TRUE(SkinMeshTest::Create(skin, m_owner, "models\\arm\\arm.x"));
    // The element list lives on the shared base; the instance's m_Collisions holds the placed
    // shapes.
    const ESkinMeshCollision& model = skin.m_pSkinMeshBase->m_Collisions;
    ASSERT_EQ(model.Count(), 2u);
    EXPECT_STREQ(model.Element(0).szName, "sphere_lower");
    EXPECT_STREQ(model.Element(0).szHitZoneName, "glowa");
    EXPECT_DOUBLE_EQ(model.Element(1).dRadius, 1.0);
    EXPECT_EQ(skin.m_Collisions.Spheres().size(), 2u);
}

// The arm's nodes lie 10 apart along x, so the instance at (100, 0, 0) puts "upper" at 100 and
// "lower" at 110. Each sphere has radius 2.
TEST_F(ESkinMeshCollisionTest, ASegmentThroughTwoSpheresHitsTheNearerWithItsZone) {
    ESkinMesh skin;
    ASSERT_TRUE(Create(skin, "sphere a\nnode_name upper\nhit_zone_name tulow\nradius 2\n"
                             "sphere b\nnode_name lower\nhit_zone_name glowa\nradius 2\n"));
    skin.SetPosition({100, 0, 0});
    // Spheres at (100, 0, 0) and (110, 0, 0).
    SkinMeshHit hit = Hit(skin, {130, 0, 0}, {80, 0, 0});
    ASSERT_TRUE(hit.m_bHit);
    EXPECT_STREQ(hit.m_szHitZoneName, "glowa");
    EXPECT_STREQ(hit.m_szNodeName, "lower");
    // Coming from 130, the segment enters the lower sphere at 110 + 2 = 112. That is 18 from the
    // start, and the normal points back toward the start.
    EXPECT_TRUE(test::Near(hit.m_vPoint, {112, 0, 0}, 1e-3f));
    EXPECT_NEAR(hit.m_fDistance, 18.0f, 1e-3f);
    EXPECT_TRUE(test::Near(hit.m_vNormal, {1, 0, 0}));
    EXPECT_EQ(hit.m_pObject, m_owner.Slot());
    // Reversed, the segment meets the upper sphere first, at 98.
    hit = Hit(skin, {80, 0, 0}, {130, 0, 0});
    EXPECT_STREQ(hit.m_szHitZoneName, "tulow");
    // At y = 5 the segment passes beyond both radii of 2.
    EXPECT_FALSE(Hit(skin, {80, 5, 0}, {130, 5, 0}).m_bHit);
    // A record holding a nearer hit keeps it.
    SkinMeshHit nearer;
    nearer.m_bHit = 1;
    nearer.m_fDistance = 1.0f;
    skin.m_Collisions.TestSegment(SkinMeshSegment::Between({130, 0, 0}, {80, 0, 0}), nearer);
    // The new hit at 18 is farther than the recorded 1, so the record is kept.
    EXPECT_FLOAT_EQ(nearer.m_fDistance, 1.0f);
}

// The cylinder runs from the start node to the finish node, and thickness 1 is its radius.
TEST_F(ESkinMeshCollisionTest, ACapsuleIsHitWhereTheSegmentPassesClosestToItsAxis) {
    ESkinMesh skin;
    ASSERT_TRUE(Create(skin, "cylinder c\nstart_node_name upper\nfinish_node_name lower\nhit_zone_name prawa_reka\n"
                             "thickness 1\n"));
    // The axis from (0, 0, 0) to (10, 0, 0); the segment comes down through x = 4.
    const SkinMeshHit hit = Hit(skin, {4, 20, 0.5f}, {4, -20, 0.5f});
    ASSERT_TRUE(hit.m_bHit);
    EXPECT_STREQ(hit.m_szNodeName, "upper");
    // The hit point is where the segment comes closest to the axis, not where it crosses the
    // surface. It lies at y = 0, halfway along the 40-long segment, so the distance is 0.5 × 40 =
    // 20. The hit reports the start node.
    EXPECT_TRUE(test::Near(hit.m_vPoint, {4, 0, 0.5f}, 1e-3f));
    EXPECT_NEAR(hit.m_fDistance, 20.0f, 1e-3f);  // t x length
    // z = 1.5 is past the radius of 1.
    EXPECT_FALSE(Hit(skin, {4, 20, 1.5f}, {4, -20, 1.5f}).m_bHit);
    // x = 14 is 4 beyond the finish end at 10, outside the rounded end of radius 1.
    EXPECT_FALSE(Hit(skin, {14, 20, 0}, {14, -20, 0}).m_bHit);
}

TEST_F(ESkinMeshCollisionTest, AMeshElementTakesItsPrefabsTrianglesOnItsTieNode) {
    // The prefab holds one triangle, so the base element stores three local-space vertices.
    WriteFile("prefabs\\plate.x", test::kXHeader + test::TriangleMesh(0));
    ESkinMesh skin;
    ASSERT_TRUE(Create(skin, "mesh plate\nprefab_filename prefabs\\plate.x\ntie_node_name lower\nhit_zone_name lewa_noga\n"
                             "translation 0 5 0\nrotation 0 0 0\n"));
    const strSkinMeshCollisionElement& e = skin.m_pSkinMeshBase->m_Collisions.Element(0);
    EXPECT_EQ(e.vVerticesLocalSpace.size(), 3u);
    ASSERT_EQ(skin.m_Collisions.Meshes().size(), 1u);
    // The prefab is centred about its box; it stands 5 above the elbow at (10, 0, 0).
    const SkinMeshHit hit = Hit(skin, {9.9f, 20, -0.1f}, {9.9f, -20, -0.1f});
    ASSERT_TRUE(hit.m_bHit);
    EXPECT_STREQ(hit.m_szHitZoneName, "lewa_noga");
    // Tie node "lower" at (10, 0, 0) plus the translation (0, 5, 0) puts the triangle at y = 5.
    EXPECT_NEAR(hit.m_vPoint.y, 5.0f, 1e-3f);
    // arm's own file is rewritten too. skin still holds arm, so it is not read again; only arm2
    // reads the missing prefab, and one line of each kind is logged.
    WriteFile("models\\arm\\collisions.txt", "mesh gone\nprefab_filename prefabs\\gone.x\ntie_node_name lower\n");
    WriteModel("models\\arm2\\arm2.x", m_arm);
    WriteFile("models\\arm2\\collisions.txt", "mesh gone\nprefab_filename prefabs\\gone.x\ntie_node_name lower\n");
    ESkinMesh other;
    ASSERT_TRUE(SkinMeshTest::Create(other, m_owner, "models\\arm2\\arm2.x"));
    EXPECT_EQ(LoggedContaining("Collision Element Prefab Not Found: prefabs\\gone.x"), 1);
    EXPECT_EQ(LoggedContaining("ERROR in SkinMeshCollisions: SkinMesh=models\\arm2\\arm2.x"), 1);
}

TEST_F(ESkinMeshCollisionTest, AnElementWithANodeThatIsMissingIsNeverHit) {
    ESkinMesh skin;
    // The sphere's node "elbow" and the cylinder's finish node "wrist" are both absent. Each
    // binding failure is logged and names the model, but only the sphere's message names "elbow".
    ASSERT_TRUE(Create(skin, "sphere lost\nnode_name elbow\nhit_zone_name glowa\nradius 5\n"
                             "cylinder half\nstart_node_name upper\nfinish_node_name wrist\nhit_zone_name tulow\n"
                             "thickness 5\n"));
    EXPECT_EQ(LoggedContaining("ERROR in SkinMeshCollisions: Node not found!"), 2);
    EXPECT_EQ(LoggedContaining("bad node name: elbow"), 1);
    EXPECT_EQ(LoggedContaining("skin mesh: models\\arm\\arm.x"), 2);
    // Every other character of the model binds the same elements: what it lacks has been said.
    ESkinMesh others[5];
    // Five more instances of the already loaded model add no binding errors: they are said once
    // per model.
    for (ESkinMesh& other : others) ASSERT_TRUE(SkinMeshTest::Create(other, m_owner, "models\\arm\\arm.x"));
    EXPECT_EQ(LoggedContaining("ERROR in SkinMeshCollisions: Node not found!"), 2);
    skin.SetPosition({50, 0, 0});
    // Not at the origin, not as a capsule to the origin.
    EXPECT_FALSE(Hit(skin, {0, -10, 0}, {0, 10, 0}).m_bHit);
    EXPECT_FALSE(Hit(skin, {25, -10, 0}, {25, 10, 0}).m_bHit);
    EXPECT_FALSE(Hit(skin, {50, -10, 0}, {50, 10, 0}).m_bHit);
    // Nothing bound: the radius keeps its start value.
    EXPECT_DOUBLE_EQ(skin.m_dRadius, ESkinMesh::kDefaultRadius);
}

// The tip sphere of radius 1 sits on "lower", 10 along x from the instance's position.
TEST_F(ESkinMeshCollisionTest, ElementsFollowEveryMoveAndThePoseOfTheFrameAtOnce) {
    ESkinMesh skin;
    ASSERT_TRUE(Create(skin, "sphere tip\nnode_name lower\nhit_zone_name glowa\nradius 1\n"));
    m_owner.moves = 0;
    skin.SetPosition({0, 0, 100});
    // Where the move put it, without waiting for the next frame's matrices.
    EXPECT_TRUE(test::Near(skin.m_Collisions.Spheres()[0].centre, {10, 0, 100}));
    // The box is the centre (10, 0, 100) minus the radius of 1 on each axis.
    EXPECT_TRUE(test::Near(skin.m_vCollisionMin, {9, -1, 99}));
    // The radius reaches the box's farthest corner (11, ±1, 101 or 99) from the position (0, 0,
    // 100): sqrt(11² + 1 + 1) = sqrt(123).
    EXPECT_NEAR(skin.m_dRadius, std::sqrt(11.0f * 11 + 1 + 1), 1e-4f);
    EXPECT_EQ(m_owner.moves, 1);  // the segment tables learn of it
    // A clip turning the shoulder a quarter round swings the elbow with the frame's matrices.
    WriteClip("models\\arm\\animations\\swing.bin",
              skinned::MakeClip(m_arm, "swing", 1.0, 2, [](float t, skinned::Pose& p) {
                  // At t = 1 the upper frame is yawed a quarter turn, swinging "lower" from +x
                  // around the shoulder.
                  p.angles["upper"] = {0, t * 1.5707964f, 0};
              }));
    // The clip was written after the model loaded, so its name is added to the base's list for
    // SetAnimation to find it.
    skin.m_pSkinMeshBase->m_szAnimationNames.push_back("swing");
    skin.SetAnimation("swing", false);
    Frame(skin, 1.0f);
    const DV elbow = pmath::TransformPoint({10, 0, 0}, pmath::MatrixFromYawPitchRoll(1.5707964f, 0, 0)) + DV{0, 0, 100};
    EXPECT_TRUE(test::Near(skin.m_Collisions.Spheres()[0].centre, elbow, 1e-4f));
    EXPECT_TRUE(Hit(skin, elbow + DV{0, 5, 0}, elbow - DV{0, 5, 0}).m_bHit);
}

}  // namespace
