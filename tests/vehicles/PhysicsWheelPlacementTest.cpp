// A driving machine's wheels, judged by what reads them between the machines' frames: the engine's
// accessors, the drawing and its shaders' matrices, the collision manager's finders and records, a
// socket on a wheel and a segment query. The frame works out where each wheel stands and shows it
// there (its position and the matrix it is drawn with); its object takes the rest of the place
// when something reads it, and must be found there by every reader.
#include <cstring>
#include <functional>

#include "PhysicsFixture.h"
#include "support/MathSupport.h"
#include "core/SegmentHit.h"
#include "core/SegmentQuery.h"
#include "render/RenderHooks.h"
#include "world/IntersectFilters.h"

namespace test {
namespace {

constexpr float kHubOffset = 0.3f;

class WheelPlacementTest : public CollidingPhysicsTest {
protected:
    void SetUp() override {
        CollidingPhysicsTest::SetUp();
        // The wheel's box with a texture on its faces, which segment queries can hit, and a socket
        // on its hub.
        std::string wheel = BoxModel({-0.2f, -kWheelRadius, -kWheelRadius}, {0.2f, kWheelRadius, kWheelRadius});
        wheel.insert(wheel.rfind('}'), " MeshMaterialList {\n  1;\n  12;\n  0,0,0,0,0,0,0,0,0,0,0,0;;\n"
                                       "  Material { 1.0;1.0;1.0;1.0;; 8.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; "
                                       "TextureFilename { \"wheel.tga\"; } }\n }\n");
        WriteFile("prefabs\\t\\wheel.x", wheel);
        WriteFile("scripts\\mesh_sockets\\wheel.txt", "mesh_filename prefabs\\t\\wheel.x\nsocket piasta 0.3 0 0\n");
        InitPhysics();
        AddGround();
        m_pTractor = AddObject(kTractorModel, {0, 1, 0}, 0, "tractor");
        ASSERT_NE(m_pTractor->m_hTruck, nullptr);
        Step(120);
        g_Physics.ReleaseTruckControls(m_pTractor);
        Drive(m_pTractor, 1500, 0.3f);
        Step(120);
    }

    Truck* T() const { return m_pTractor->m_hTruck; }
    // Where the frame put wheel k, from what the machine keeps of its own (the wheel-position
    // table the field work reads, and its vehicle's wheel), not from the wheel's object.
    DV ExpectedPosition(int k) const { return T()->m_vWheelPositions[0][k]; }
    btMatrix3x3 ExpectedTurn(int k) const { return T()->m_pVehicle->getWheelInfo(k).m_worldTransform.getBasis(); }

    EObjectSlot* m_pTractor = nullptr;
};

DV Column(const btMatrix3x3& basis, int i) {
    const btVector3 c = basis.getColumn(i);
    return {c.x(), c.y(), c.z()};
}

DV Row(const pmath::Matrix& m, int i) { return {m.m[i][0], m.m[i][1], m.m[i][2]}; }

bool SameMatrix(const pmath::Matrix& a, const pmath::Matrix& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// After every few frames of driving, each reader in turn finds each wheel where the frame put
// it, turned as its vehicle's wheel: nothing had brought the wheel's object there before the
// reader asked.
TEST_F(WheelPlacementTest, EveryReaderFindsADrivenWheelWhereItsFramePutIt) {
    ECollisionFinder* finder = g_CollisionMgr.AddSphereFinder(&m_pTractor->m_vPosition, 0.05f);
    ASSERT_NE(finder, nullptr);
    using Check = std::function<void(EObjectSlot* wheel, const DV& at, const btMatrix3x3& turn)>;
    const struct {
        const char* name;
        Check check;
    } readers[] = {
        {"the engine's accessors",
         [](EObjectSlot* wheel, const DV& at, const btMatrix3x3& turn) {
             DV position;
             EOrientation orientation;
             g_Engine.GetObjectPosition(wheel, &position);
             g_Engine.GetObjectOrientation(wheel, &orientation);
             EXPECT_TRUE(Near(position, at, 1e-5f)) << "position";
             EXPECT_TRUE(Near(orientation.m_Side, Column(turn, 0), 1e-4f)) << "axle";
             EXPECT_TRUE(Near(orientation.m_Front, Column(turn, 2), 1e-4f)) << "front";
         }},
        {"the drawing",
         [](EObjectSlot* wheel, const DV& at, const btMatrix3x3& turn) {
             g_Engine.PrepareCamera();
             const pmath::Matrix drawn = wheel->m_pDrawMesh->world;
             EXPECT_TRUE(Near(Row(drawn, 3), at, 1e-5f)) << "drawn at";
             EXPECT_TRUE(Near(Row(drawn, 0), Column(turn, 0), 1e-4f)) << "drawn axle";
             // A reader that places the wheel afterwards finds the very matrix it was drawn with.
             EXPECT_TRUE(SameMatrix(wheel->PlacedMesh()->m_WorldMatrix, drawn)) << "placed as drawn";
         }},
        {"the shaders' matrices",
         [](EObjectSlot* wheel, const DV& at, const btMatrix3x3& turn) {
             ShaderLights constants;
             g_Engine.SetShaderLights(constants);
             // The wheel's own origin and axle, taken into the camera's space by its matrices, are
             // where its place and turn are in that space.
             const pmath::Matrix& view = constants.m_View;
             EXPECT_TRUE(Near(Row(wheel->m_WorldView, 3), pmath::TransformPoint(at, view), 1e-4f)) << "at";
             EXPECT_TRUE(Near(pmath::TransformDirection(DV{1, 0, 0}, wheel->m_WorldView),
                              pmath::TransformDirection(Column(turn, 0), view), 1e-4f))
                 << "axle";
         }},
        {"a finder of the collision manager",
         [finder](EObjectSlot* wheel, const DV& at, const btMatrix3x3&) {
             g_CollisionMgr.UpdateSphereFinder(finder, &at, 0.05f);
             EXPECT_TRUE(g_CollisionMgr.IsObjectInFinder(finder, wheel, 0));
         }},
        {"its collision record",
         [](EObjectSlot* wheel, const DV& at, const btMatrix3x3&) {
             const ECollisionObject* record = g_CollisionMgr.GetObjectRecord(wheel);
             ASSERT_NE(record, nullptr);
             const pmath::Matrix& world = record->m_World;
             EXPECT_TRUE(Near({world.m[3][0], world.m[3][1], world.m[3][2]}, at, 1e-5f)) << "record at";
             EXPECT_TRUE(Near((record->m_vWorldMin + record->m_vWorldMax) * 0.5f, at, 1e-4f)) << "record's box";
         }},
        {"a socket on it",
         [](EObjectSlot* wheel, const DV& at, const btMatrix3x3& turn) {
             DV hub;
             ASSERT_TRUE(g_Engine.GetObjectSocket(wheel, "piasta", &hub, nullptr));
             EXPECT_TRUE(Near(hub, at + Column(turn, 0) * kHubOffset, 1e-4f)) << "hub";
         }},
    };
    for (const auto& reader : readers) {
        SCOPED_TRACE(reader.name);
        const DV before = ExpectedPosition(0);
        Step(40);
        ASSERT_GT(pmath::Length(ExpectedPosition(0) - before), 1.0f) << "the wheels moved on";
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE(k);
            reader.check(T()->m_pWheelObjects[k], ExpectedPosition(k), ExpectedTurn(k));
        }
    }
    g_CollisionMgr.RemoveFinder(finder);
}

// A hidden machine (the menu hides its showcase machines but the one on the spot) shows no wheels:
// they leave the drawing in the frame that hides it, with nothing reading them, and come back with it.
TEST_F(WheelPlacementTest, AHiddenMachineShowsNoWheels) {
    for (const bool visible : {false, true, false}) {
        SCOPED_TRACE(visible);
        g_Engine.SetObjectFlags(m_pTractor, visible ? FLAG_VISIBLE : 0, FLAG_VISIBLE);
        Step(1);
        for (int k = 0; k < 4; ++k) {
            const EObjectSlot* wheel = T()->m_pWheelObjects[k];
            EXPECT_EQ(wheel->m_uFlags & FLAG_VISIBLE, visible ? FLAG_VISIBLE : 0u) << k;
            EXPECT_EQ(wheel->m_bVisibleThisFrame != 0, visible) << k;
        }
    }
}

// A seeder's wheels roll with the seeder's own spin: each is drawn, and placed when read, turned
// about its axle by that angle from its vehicle's wheel.
TEST_F(WheelPlacementTest, ASeedersWheelsAreDrawnTurnedByItsSpin) {
    T()->m_bSiewnik = 1;
    for (const float spin : {0.0f, 0.9f, 2.5f}) {
        SCOPED_TRACE(spin);
        T()->m_fSeederSpin = spin;
        Step(1);
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE(k);
            const pmath::Matrix drawn = T()->m_pWheelObjects[k]->m_pDrawMesh->world;
            const btMatrix3x3 turn = ExpectedTurn(k);
            EXPECT_TRUE(Near(Row(drawn, 0), Column(turn, 0), 1e-4f)) << "the axle stays";
            const float cosine = std::clamp(pmath::Dot(Row(drawn, 2), Column(turn, 2)), -1.0f, 1.0f);
            EXPECT_NEAR(std::acos(cosine), spin, 1e-3f) << "the front turned by the spin";
            EXPECT_TRUE(SameMatrix(T()->m_pWheelObjects[k]->PlacedMesh()->m_WorldMatrix, drawn)) << "placed as drawn";
        }
    }
}

// A wheel placed directly (as a cutscene places the machines it replays) stands where it was put:
// the place its machine's frame left to be taken before is not taken after it.
TEST_F(WheelPlacementTest, AWheelPlacedDirectlyStaysWhereItWasPut) {
    Step(20);
    EObjectSlot* wheel = T()->m_pWheelObjects[1];
    const DV put = ExpectedPosition(1) + DV{0, 2, 0};
    g_Engine.SetObjectTransform(wheel, put, EOrientation{}, false, false);
    g_Engine.PrepareCamera();
    DV position;
    g_Engine.GetObjectPosition(wheel, &position);
    EXPECT_TRUE(Near(position, put, 1e-6f)) << "the direct place";
    // The next frame places it with its machine again.
    Step(1);
    g_Engine.GetObjectPosition(wheel, &position);
    EXPECT_TRUE(Near(position, ExpectedPosition(1), 1e-5f)) << "the frame's place";
}

// A query that sees through dead objects meets a wheel only once the wheel's flags let queries
// hit it; from then on it meets the wheel where the frame puts it, frame after frame.
TEST_F(WheelPlacementTest, AWheelThatQueriesCanHitIsMetWhereItStands) {
    EObjectSlot* wheel = T()->m_pWheelObjects[2];
    const auto meets = [wheel](const DV& at) {
        const DV top = at + DV{0, 2, 0}, bottom = at - DV{0, 2, 0};
        SegmentQuery query;
        query.m_pStart = &top;
        query.m_pEnd = &bottom;
        query.m_pFilter = IntersectFilterOnlyTargetAny;
        query.m_pFilterArgument = wheel;
        query.m_bCanSeeThru = 1;
        SegmentHit hit;
        // The rolling box's top, somewhere above the wheel's centre within its half diagonal.
        return g_IntersectSegment.Intersect(&query, &hit) && hit.m_pObject == wheel && hit.m_vPoint.y > at.y &&
               pmath::Length(hit.m_vPoint - at) < kWheelRadius * 1.5f;
    };
    Step(20);
    EXPECT_FALSE(meets(ExpectedPosition(2))) << "a wheel is never hit";
    g_Engine.SetObjectFlags2(wheel, 0, EIntersectSegment::kFlag2NeverHit);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const DV before = ExpectedPosition(2);
        Step(40);
        ASSERT_GT(pmath::Length(ExpectedPosition(2) - before), 1.0f) << "the wheels moved on";
        EXPECT_TRUE(meets(ExpectedPosition(2)));
    }
}

}  // namespace
}  // namespace test
