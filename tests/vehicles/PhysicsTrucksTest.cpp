// Trucks: what building one makes, the drivers' wishes, teleport, coupling and destruction.
#include "PhysicsFixture.h"

#include <limits>
#include <memory>
#include <vector>

#include "platform/xfile/XFileWriter.h"
#include "support/XFiles.h"

namespace test {
namespace {

const std::string kPloughType = "Vehicle Plough\nprefab prefabs\\t\\plough.x\nplug\nprzyczepa\nhak hak\n"
                                "wheel prefabs\\t\\wheel.x kolo_lt 0.5 0 0\nwheel prefabs\\t\\wheel.x kolo_pt 0.5 0 0\n";
const std::string kCountryType = "Vehicle Abroad\nprefab prefabs\\t\\abroad.x\nklasa 0\nFR\nUS\n";
// A drivable tractor's file cut short in its second wheel's line: two wheels.
const std::string kCutTractorType = "Vehicle Cut Tractor\nprefab prefabs\\t\\cut.x\ntraktor\nplayer_can_drive\n"
                                    "front_wheel prefabs\\t\\wheel.x kolo_lp 0.5 0 0\n"
                                    "front_wheel prefabs\\t\\wheel.x kolo_pp 0.5";

class TrucksTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        WriteFile("prefabs\\t\\plough.x", BoxModel({-1, 0.3f, -1}, {1, 1, 1}));
        WriteFile("prefabs\\t\\abroad.x", BoxModel({-1, 0.3f, -1}, {1, 1, 1}));
        WriteFile("prefabs\\t\\cut.x", BoxModel({-0.8f, 0.4f, -1.5f}, {0.8f, 2.0f, 1.5f}));
        WriteFile("scripts\\mesh_sockets\\cut.txt",
                  "mesh_filename prefabs\\t\\cut.x\nsocket kolo_lp -0.9 0.5 1.0\nsocket kolo_pp 0.9 0.5 1.0\n");
        InitPhysics({{"tractor.txt", kTractorType}, {"trailer.txt", kTrailerType}, {"plough.txt", kPloughType},
                     {"abroad.txt", kCountryType}, {"cut.txt", kCutTractorType}});
        AddGround();
    }

    static int WorldObjects() { return g_Physics.m_dynamicsWorld->getNumCollisionObjects(); }
    static VehicleType* Type(const std::string& name) {
        for (uint32_t i = 0; i < g_Physics.m_uVehicleCount; ++i)
            if (name == g_Physics.m_Vehicles[i].m_szName) return &g_Physics.m_Vehicles[i];
        return nullptr;
    }
};

TEST_F(TrucksTest, BuildingATractorMakesItsChassisVehicleWheelsAndParts) {
    EObjectSlot* tractor = AddObject(kTractorModel, {4, 0, 2}, 0, "tractor");
    Truck* t = tractor->m_hTruck;
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->m_pOwner, tractor);
    EXPECT_EQ(tractor->m_uFlags & 0x03000000u, 0x03000000u);
    EXPECT_EQ(tractor->m_uFlags & FLAG_STATIC_LEVEL_MESH, 0u);
    EXPECT_EQ(tractor->m_uFlags3, 0x4000u);
    EXPECT_TRUE(tractor->m_bVehicleMarker);
    EXPECT_FLOAT_EQ(t->m_pChassis->getFriction(), 0.02f);
    EXPECT_FLOAT_EQ(1.0f / t->m_pChassis->getInvMass(), 800);
    ASSERT_NE(t->m_pVehicle, nullptr);
    ASSERT_EQ(t->m_pVehicle->getNumWheels(), 4);
    const DV sockets[4] = {{-0.9f, 0, 1}, {0.9f, 0, 1}, {-0.9f, 0, -1}, {0.9f, 0, -1}};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const btWheelInfo& w = t->m_pVehicle->getWheelInfo(k);
        EXPECT_FLOAT_EQ(w.m_suspensionStiffness, 100);
        EXPECT_FLOAT_EQ(w.m_wheelsDampingRelaxation, 20.3f);
        EXPECT_FLOAT_EQ(w.m_wheelsDampingCompression, 1.4f);
        EXPECT_FLOAT_EQ(w.m_frictionSlip, 10);
        EXPECT_FLOAT_EQ(w.m_rollInfluence, 0.1f);
        EXPECT_FLOAT_EQ(w.m_brake, 40);
        EXPECT_FLOAT_EQ(w.m_wheelsRadius, kWheelRadius);
        EXPECT_FLOAT_EQ(w.getSuspensionRestLength(), 0.01f);
        EXPECT_EQ(w.m_bIsFrontWheel, k < 2);
        // The wheel hangs from the socket's x and z at its own radius.
        EXPECT_NEAR(w.m_chassisConnectionPointCS.x(), sockets[k].x, 1e-5f);
        EXPECT_NEAR(w.m_chassisConnectionPointCS.y(), kWheelRadius, 1e-5f);
        EXPECT_NEAR(w.m_chassisConnectionPointCS.z(), sockets[k].z, 1e-5f);
        EXPECT_EQ(t->m_pWheelObjects[k]->m_uFlags3, 0x2000u);
    }
    EXPECT_FLOAT_EQ(Type("Test Tractor")->m_fWheelB[0], 0.01f);
    EXPECT_NE(t->m_pSteeringWheel, nullptr);
    EXPECT_FLOAT_EQ(t->m_fBrake, 40);
    EXPECT_NEAR(t->m_Hooks[HOOK_MAIN].m_vPoint.z, -1.9f, 1e-5f);
    // Driver models are skinned: none can be made here, so the socket alone makes no driver.
    EXPECT_EQ(t->m_pDriver, nullptr);
}

TEST_F(TrucksTest, APloughHasAChassisButNoVehicleAndItsWheelsSwapSockets) {
    EObjectSlot* plough = AddObject("prefabs\\t\\plough.x", {0, 0, 10});
    Truck* t = plough->m_hTruck;
    ASSERT_NE(t, nullptr);
    EXPECT_NE(t->m_pChassis, nullptr);
    EXPECT_EQ(t->m_pVehicle, nullptr);
    g_Physics.ReleaseTruckControls(plough);
    g_Physics.SetTruckDrive(plough, 500, 0.2f);
    g_Physics.SetTruckControls(plough);
    Step(2);
    EXPECT_EQ(g_Physics.m_dynamicsWorld->GetNumActions(), 0);
}

TEST_F(TrucksTest, AnUnreleasedTruckHoldsItsWheelsWhateverItsDriversWish) {
    EObjectSlot* tractor = AddObject(kTractorModel, {0, 0.1f, 0});
    Step(60);
    const DV start = tractor->m_vPosition;
    Drive(tractor, 2000, 0.3f);
    Step(120);
    for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(tractor->m_hTruck->m_pVehicle->getWheelInfo(k).m_brake, 10) << k;
        EXPECT_FLOAT_EQ(tractor->m_hTruck->m_pVehicle->getWheelInfo(k).m_engineForce, 0) << k;
    }
    EXPECT_LT(pmath::Length(tractor->m_vPosition - start), 0.01f);
}

TEST_F(TrucksTest, WishesLastOneFrameAndSteeringEasesAtFourPerSecond) {
    EObjectSlot* tractor = AddObject(kTractorModel, {0, 0.1f, 0});
    Truck* t = tractor->m_hTruck;
    g_Physics.ReleaseTruckControls(tractor);
    g_Engine.m_fFrameTime = kStep;
    std::vector<float> steering;
    for (int frame = 0; frame < 6; ++frame) {
        g_Physics.SetTruckDrive(tractor, 100, 0.3f);
        g_Physics.SetTruckBrake(tractor, 5);
        g_Physics.SetTruckControls(tractor);
        steering.push_back(t->m_fCurrentSteering);
    }
    // 0.3 is reached after 0.075 s: the fifth frame of 1/60 s, not the fourth.
    EXPECT_LT(steering[3], 0.3f);
    EXPECT_FLOAT_EQ(steering[4], 0.3f);
    EXPECT_FLOAT_EQ(t->m_pVehicle->getWheelInfo(0).m_steering, 0.3f);
    EXPECT_FLOAT_EQ(t->m_pVehicle->getWheelInfo(0).m_engineForce, 100);
    EXPECT_FLOAT_EQ(t->m_pVehicle->getWheelInfo(2).m_brake, 5);
    EXPECT_EQ(t->m_fEngineForce, 0);
    EXPECT_EQ(t->m_fTargetSteering, 0);
    EXPECT_EQ(t->m_fBrake, 0);
    // Not renewed: the next frame applies nothing.
    g_Physics.SetTruckControls(tractor);
    EXPECT_FLOAT_EQ(t->m_pVehicle->getWheelInfo(0).m_engineForce, 0);
    EXPECT_FLOAT_EQ(t->m_pVehicle->getWheelInfo(2).m_brake, 0);
}

// As built: the country-derived class is written back into the shared type, so later picks by
// class see it.
TEST_F(TrucksTest, TheCountryDecidesTheClassAndTheTypeKeepsIt) {
    VehicleType* type = Type("Abroad");
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->m_iKlasa, 0);
    EObjectSlot* abroad = AddObject("prefabs\\t\\abroad.x", {20, 0, 0});
    EXPECT_EQ(abroad->m_hTruck->m_iKlasa, 3);
    EXPECT_EQ(type->m_iKlasa, 3);
}

TEST_F(TrucksTest, WhileTheIntroRunsOnlyDrivableTypesBecomeMachines) {
    g_Settings.m_bGameMode = 1;
    EXPECT_NE(AddObject(kTractorModel, {0, 0, 0})->m_hTruck, nullptr);
    EXPECT_EQ(AddObject(kTrailerModel, {10, 0, 0})->m_hTruck, nullptr);
}

TEST_F(TrucksTest, TeleportPutsTheMachineALittleHigherAtRestAndUncoupled) {
    EObjectSlot* tractor = AddObject(kTractorModel, {0, 0.05f, 0});
    EObjectSlot* trailer = AddObject(kTrailerModel, {0, 0.05f, -5.7f});
    g_Physics.CoupleImplement(tractor, trailer);
    g_Physics.ReleaseTruckControls(tractor);
    Drive(tractor, 1500);
    Step(60);
    const DV to{30, 2, 40};
    const pmath::Quaternion turned = EOrientation::EOrientationFromYawPitchRoll(1.0f, 0, 0).m_Quaternion;
    g_Physics.TeleportTruck(tractor, &to, &turned);
    Truck* t = tractor->m_hTruck;
    EXPECT_EQ(tractor->m_vPosition, (DV{30, 2.1f, 40}));
    EXPECT_NEAR(t->m_pChassis->getWorldTransform().getOrigin().y(), 2.1f, 1e-6f);
    EXPECT_EQ(t->m_pChassis->getLinearVelocity(), btVector3(0, 0, 0));
    EXPECT_EQ(t->m_pPartner, nullptr);
    EXPECT_EQ(trailer->m_hTruck->m_pPartner, nullptr);
    EXPECT_EQ(g_Physics.m_dynamicsWorld->getNumConstraints(), 1) << "the trailer's own hinge stays";
    EXPECT_FALSE(tractor->m_bMovedByPhysics);
    // Its wheels were placed at once at the new place.
    EXPECT_NEAR(WheelPosition(t, 0).x, tractor->m_vPosition.x + tractor->m_Orientation.m_Side.x * -0.9f +
                                           tractor->m_Orientation.m_Front.x * 1.0f, 1e-3f);
}

TEST_F(TrucksTest, CouplingAgainReplacesTheConstraintsAndTheOldPartnerLetsGo) {
    EObjectSlot* tractor = AddObject(kTractorModel, {0, 0.05f, 0});
    EObjectSlot* first = AddObject(kTrailerModel, {0, 0.05f, -5.7f});
    EObjectSlot* second = AddObject(kTrailerModel, {20, 0.05f, -5.7f});
    const int hinges = 2;
    g_Physics.CoupleImplement(tractor, first);
    g_Physics.CoupleImplement(tractor, first);
    EXPECT_EQ(g_Physics.m_dynamicsWorld->getNumConstraints(), hinges + 1);
    g_Physics.CoupleImplement(tractor, second);
    EXPECT_EQ(g_Physics.m_dynamicsWorld->getNumConstraints(), hinges + 1);
    EXPECT_EQ(first->m_hTruck->m_pPartner, nullptr);
    EXPECT_EQ(first->m_hTruck->m_pTowing, nullptr);
    EXPECT_FLOAT_EQ(first->m_hTruck->m_fBrake, 40);
    // The stale implement cannot uncouple the live one any more.
    g_Physics.DetachImplement(first);
    EXPECT_EQ(tractor->m_hTruck->m_pPartner, second);
    // Letting go from the implement's side clears both links and the constraint.
    g_Physics.DetachImplement(second);
    EXPECT_EQ(tractor->m_hTruck->m_pPartner, nullptr);
    EXPECT_EQ(second->m_hTruck->m_pPartner, nullptr);
    EXPECT_EQ(g_Physics.m_dynamicsWorld->getNumConstraints(), hinges);
}

TEST_F(TrucksTest, DestroyingTrucksLeavesTheWorldAsItWas) {
    const int bodies = WorldObjects();
    const int objects = g_Engine.TotalObjects;
    EObjectSlot* tractor = AddObject(kTractorModel, {0, 0.05f, 0}, 0, "tractor");
    EObjectSlot* trailer = AddObject(kTrailerModel, {0, 0.05f, -5.7f}, 0, "trailer");
    g_Physics.CoupleImplement(tractor, trailer);
    Step(10);
    // The trailer goes first: the tractor's coupling to its hitch goes with it.
    g_Engine.DeleteObject(trailer);
    EXPECT_EQ(tractor->m_hTruck->m_pPartner, nullptr);
    EXPECT_EQ(g_Physics.m_dynamicsWorld->getNumConstraints(), 0);
    Step(10);
    g_Engine.DeleteObject(tractor);
    EXPECT_EQ(WorldObjects(), bodies);
    EXPECT_EQ(g_Physics.m_dynamicsWorld->GetNumActions(), 0);
    EXPECT_EQ(g_Engine.TotalObjects, objects);
    EXPECT_TRUE(Logged("DestroyTruck tractor"));
    g_Physics.DestroyTruck(nullptr);
    EXPECT_TRUE(Logged("DestroyTruck EMPTY"));
}

TEST_F(TrucksTest, AMachinePinnedToItsMarkerStaysThereAndLetsGo) {
    EObjectSlot* marker = AddObject(kGroundModel, {0, 0, 30});
    g_Engine.SetObjectScaling(marker, DV{0.01f, 1, 0.01f});
    // Its front axle, 1 ahead, comes 0.3 beside the marker.
    EObjectSlot* tractor = AddObject(kTractorModel, {0.3f, 0.05f, 28.0f});
    tractor->m_pLinkedObject = marker;
    g_Physics.TruckPrzyczepDoDummy(tractor);
    // Within 0.7 of the marker the machine is not moved before it is pinned.
    EXPECT_NEAR(tractor->m_vPosition.x, 0.3f, 1e-5f);
    EXPECT_NE(tractor->m_pDummyConstraint, nullptr);
    EXPECT_TRUE(marker->m_bStaticMeshBody);
    g_Physics.TruckPrzyczepDoDummy(tractor);
    EXPECT_EQ(g_Physics.m_dynamicsWorld->getNumConstraints(), 1);
    EXPECT_EQ(g_Physics.m_VertexArrays.size(), 2u) << "the marker keeps its one static body";
    // Deleting the marker takes the pin out before its body goes.
    g_Engine.DeleteObject(marker);
    EXPECT_EQ(tractor->m_pDummyConstraint, nullptr);
    Step(5);
}

// A machine destroyed while pinned to its marker takes the pin with it; the world steps on.
TEST_F(TrucksTest, AMachineDestroyedWhilePinnedLeavesNoPinBehind) {
    EObjectSlot* marker = AddObject(kGroundModel, {0, 0, 30});
    g_Engine.SetObjectScaling(marker, DV{0.01f, 1, 0.01f});
    EObjectSlot* tractor = AddObject(kTractorModel, {0.3f, 0.05f, 28.0f});
    tractor->m_pLinkedObject = marker;
    g_Physics.TruckPrzyczepDoDummy(tractor);
    ASSERT_EQ(g_Physics.m_dynamicsWorld->getNumConstraints(), 1);
    g_Physics.DestroyTruck(tractor);
    EXPECT_EQ(tractor->m_pDummyConstraint, nullptr);
    EXPECT_EQ(g_Physics.m_dynamicsWorld->getNumConstraints(), 0);
    Step(5);
}

// A drivable machine needs four wheels: one with fewer says so once when it is built, whatever
// the number of frames it then runs, and runs on.
TEST_F(TrucksTest, AMachineWithTooFewWheelsSaysSoOnceAndRunsOn) {
    EObjectSlot* first = AddObject("prefabs\\t\\cut.x", {0, 0.1f, 0}, 0, "first");
    EObjectSlot* second = AddObject("prefabs\\t\\cut.x", {6, 0.1f, 0}, 0, "second");
    ASSERT_NE(first->m_hTruck, nullptr);
    ASSERT_NE(second->m_hTruck, nullptr);
    EXPECT_EQ(first->m_hTruck->m_uWheelCount, 2u);
    Drive(first, 500);
    Step(300);
    const std::string log = ConsoleLog();
    size_t said = 0;
    const std::string line = "prefabs\\t\\cut.x has not enough wheels! 2";
    for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++said;
    EXPECT_EQ(said, 2u);
    EXPECT_NE(first->m_hTruck, nullptr);
    EXPECT_TRUE(std::isfinite(first->m_vPosition.x) && std::isfinite(first->m_vPosition.y));
}

// Parts held fast on a machine's sockets: the types differ from case to case.
class MachinePartsTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        WriteFile("prefabs\\t\\crate.x", BoxModel({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}));
        WriteFile("prefabs\\t\\big.x", BoxModel({-0.8f, -0.8f, -0.8f}, {0.8f, 0.8f, 0.8f}));
    }
};

// A box model of half width 0.2 whose height and length are the wheel's diameter.
std::string WheelModel(float radius) { return BoxModel({-0.2f, -radius, -radius}, {0.2f, radius, radius}); }

// The wheel of radius 0.5 with the height of a vertex other than its first a NaN, in the binary
// form, which holds any float (the text form has no word for one).
void WriteWheelWithANaN(const char* model) {
    std::vector<xfile::ExtendedMaterial> materials;
    std::shared_ptr<xfile::Mesh> mesh;
    const std::string text = WheelModel(kWheelRadius);
    ASSERT_FALSE(gfx::Failed(LoadText(text.substr(kXHeader.size()), materials, mesh)));
    void* data = nullptr;
    ASSERT_FALSE(gfx::Failed(mesh->LockVertexBuffer(0, &data)));
    reinterpret_cast<float*>(static_cast<uint8_t*>(data) + 3 * mesh->GetNumBytesPerVertex())[1] =
        std::numeric_limits<float>::quiet_NaN();
    mesh->UnlockVertexBuffer();
    ASSERT_FALSE(gfx::Failed(xfile::SaveMeshToX(model, *mesh, nullptr, materials.data(),
                                                static_cast<uint32_t>(materials.size()), xfile::FILEFORMAT_BINARY)));
}

// A machine is made from sizes the physics can step or not at all: a wheel flat or far too tall,
// taller than its chassis is wide, or of a model whose vertices are no numbers; a chassis of no
// length or wider than a road; a type whose own line refused it. What it lacks is the machine's
// fault, for its makers to say (the test's tractor: wheels of 0.5 under a chassis box 1.0 half
// wide and 1.5 half long).
TEST_F(MachinePartsTest, AMachineOfSizesThePhysicsCannotStepIsNotMadeAndItsFaultNamesTheFile) {
    const struct {
        const char* name;
        const char* wheel;  // the wheel's model, or null for the fixture's
        const char* body;
        const char* typeLine;
        std::string fault;
    } cases[] = {
        {"a flat wheel", "flat", nullptr, "",
         "wheel prefabs\\t\\wheel.x: wheel radius 0 is outside the 0.1 to 3 the game can play"},
        {"a wheel far too tall", "tall", nullptr, "",
         "wheel prefabs\\t\\wheel.x: wheel radius 4 is outside the 0.1 to 3 the game can play"},
        {"a wheel taller than its chassis is wide", "wide", nullptr, "",
         "wheel prefabs\\t\\wheel.x: wheel radius 1.5 is more than its chassis box's half width 1: the machine turns "
         "over on it"},
        {"a wheel with a vertex that is no number", "nan", nullptr, "",
         "wheel prefabs\\t\\wheel.x: wheel radius nan is outside the 0.1 to 3 the game can play"},
        {"a body of no length", nullptr, "short", "",
         "model prefabs\\t\\tractor.x: body half length 0 is outside the 0.1 to 10 the game can play"},
        {"a body wider than a road", nullptr, "broad", "",
         "model prefabs\\t\\tractor.x: body half width 15.2 is outside the 0.1 to 10 the game can play"},
        {"a factor that narrows the box to nothing", nullptr, nullptr, "mnoznik_fizyki_x 0.05\n",
         "model prefabs\\t\\tractor.x: body half width 0.05 is outside the 0.1 to 10 the game can play"},
        {"a chassis of 1e30 kg", nullptr, nullptr, "Mass 1e30\n",
         "vehicle type scripts\\vehicles\\tractor.txt: line 12: Mass 1e+30 is outside the 100 to 12000 the game can play"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const std::string wheel = c.wheel ? c.wheel : "";
        if (wheel == "nan") WriteWheelWithANaN("prefabs\\t\\wheel.x");
        else WriteFile("prefabs\\t\\wheel.x", WheelModel(wheel == "flat" ? 0 : wheel == "tall" ? 4 : wheel == "wide" ? 1.5f : kWheelRadius));
        if (c.body)
            WriteFile(kTractorModel, std::string(c.body) == "short" ? BoxModel({-0.8f, 0.4f, 0}, {0.8f, 2.0f, 0})
                                                                    : BoxModel({-15, 0.4f, -1.5f}, {15, 2.0f, 1.5f}));
        InitPhysics({{"tractor.txt", kTractorType + c.typeLine}});
        AddGround();
        const DV start{0, 0.1f, 0};
        const Physics::MadeMachine tractor = g_Physics.MakeMachine(kTractorModel, kDefaultObjectFlags, &start);
        EXPECT_FALSE(tractor);
        EXPECT_EQ(tractor.object, nullptr);
        EXPECT_EQ(tractor.fault.Said(), c.fault);
        EXPECT_TRUE(g_Physics.m_TruckObjects.empty());
        TearDown();
    }
    SetUp();
}

// The ends of the ranges make machines that stand on their wheels and drive: a wheel of 0.1, one
// as tall as its chassis is half wide, the lightest chassis. One heavier than its wheels hold up
// is made too, resting on its body, and said once for its type.
TEST_F(MachinePartsTest, AMachineAtTheEndsOfItsRangesStandsAndDrivesAndOneTooHeavyForItsWheelsIsSaid) {
    const struct {
        const char* name;
        float wheel;
        const char* typeLine;
        bool drives;
    } cases[] = {
        {"wheels of 0.1", 0.1f, "", true},
        {"wheels as tall as the chassis is half wide", 1.0f, "", true},
        {"a chassis of 100 kg", kWheelRadius, "Mass 100\n", true},
        {"a chassis too heavy for its wheels", kWheelRadius, "Mass 6000\n", false},
    };
    const std::string heavy = "ERROR: vehicle Test Tractor (scripts\\vehicles\\tractor.txt): Mass 6000 puts 1500 on each of "
                              "its 4 wheels, more than the 750 a wheel holds up: its body rests on the ground";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        WriteFile("prefabs\\t\\wheel.x", WheelModel(c.wheel));
        InitPhysics({{"tractor.txt", kTractorType + c.typeLine}});
        AddGround();
        EObjectSlot* tractor = AddObject(kTractorModel, {0, 0.1f, 0}, 0, "tractor");
        ASSERT_NE(tractor->m_hTruck, nullptr);
        AddObject(kTractorModel, {8, 0.1f, 0}, 0, "another");
        Step(60);
        g_Physics.DisableTruckDeactivation(tractor);
        g_Physics.ReleaseTruckControls(tractor);
        Drive(tractor, 2000);
        Step(180);
        s_Driven.clear();
        const DV at = tractor->m_vPosition;
        EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z));
        EXPECT_GT(tractor->m_Orientation.m_Up.y, 0.95f) << "on its wheels";
        EXPECT_EQ(at.z > 1.0f, c.drives) << at.z;
        const std::string log = ConsoleLog();
        EXPECT_EQ(log.find(heavy) != std::string::npos, !c.drives) << log;
        EXPECT_EQ(log.find(heavy), log.rfind(heavy)) << "once for the type";
        TearDown();
    }
    SetUp();
}

// Physics parts held fast where they reach into the ground under the wheels, or overlap each
// other, hold the machine where it stands: the type is named once, with its file, however many
// machines of it are made; parts standing clear, and plain parts stacked, say nothing.
TEST_F(MachinePartsTest, PhysicsPartsThatHoldTheMachineAreNamedOnceForTheType) {
    const struct {
        const char* name;
        std::vector<const char*> parts;
        const char* said;  // null: nothing
    } cases[] = {
        {"one physics part standing clear", {"attachment_physics prefabs\\t\\crate.x hak"}, nullptr},
        {"plain parts stacked", {"attachment prefabs\\t\\crate.x kierownica", "attachment prefabs\\t\\crate.x kierownica"},
         nullptr},
        {"two physics parts on one socket",
         {"attachment_physics prefabs\\t\\crate.x kierownica", "attachment_physics prefabs\\t\\crate.x kierownica"},
         "ERROR: scripts\\vehicles\\tractor.txt: vehicle Test Tractor cannot move for its own parts: its physics "
         "attachment 2 (prefabs\\t\\crate.x on socket kierownica) overlaps attachment 1"},
        {"a physics part into the ground", {"attachment prefabs\\t\\crate.x kierownica", "attachment_physics prefabs\\t\\big.x hak"},
         "ERROR: scripts\\vehicles\\tractor.txt: vehicle Test Tractor cannot move for its own parts: its physics "
         "attachment 2 (prefabs\\t\\big.x on socket hak) reaches 0.20 into the ground under its wheels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        std::string type = kTractorType;
        for (const char* part : c.parts) type += std::string(part) + "\n";
        InitPhysics({{"tractor.txt", type}});
        AddGround();
        for (const float x : {0.0f, 8.0f}) ASSERT_NE(AddObject(kTractorModel, {x, 0.1f, 0})->m_hTruck, nullptr);
        const std::string log = ConsoleLog();
        EXPECT_EQ(log.find("cannot move for its own parts") == std::string::npos, c.said == nullptr) << log;
        if (c.said) {
            EXPECT_NE(log.find(c.said), std::string::npos) << log;
            EXPECT_EQ(log.find(c.said), log.rfind(c.said)) << log;
        }
        TearDown();
    }
    SetUp();
}

// A part whose model is a machine type's model is made as a part: it would otherwise be built
// into that machine, with parts of its own that would be machines too, until the object table is
// full. Said once for the type.
TEST_F(MachinePartsTest, APartWhoseModelIsAMachinesStaysAPart) {
    InitPhysics({{"tractor.txt", kTractorType + "attachment prefabs\\t\\tractor.x hak\n"}});
    AddGround();
    EObjectSlot* tractor = AddObject(kTractorModel, {0, 0.1f, 0});
    ASSERT_NE(tractor->m_hTruck, nullptr);
    EObjectSlot* part = tractor->m_hTruck->m_pAttachments[0];
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->m_hTruck, nullptr);
    // The engine offers every object to the machines at its first update, the part too.
    g_Physics.CreateTruckForObject(part);
    EXPECT_EQ(part->m_hTruck, nullptr);
    EXPECT_EQ(g_Physics.m_TruckObjects.size(), 1u);
    const std::string said = "ERROR: prefabs\\t\\tractor.x, the model of vehicle Test Tractor (scripts\\vehicles\\tractor.txt), is "
                             "also a machine's part; as a part it is made without a machine of its own";
    const std::string log = ConsoleLog();
    EXPECT_NE(log.find(said), std::string::npos) << log;
    EXPECT_EQ(log.find(said), log.rfind(said)) << log;
}

}  // namespace
}  // namespace test
