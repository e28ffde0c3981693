// What machines tow, carry and lift: direct couplings by kind, parking at a marker, balers making
// and throwing out bales, the front loader's pick-up, carry and push, and the implements' lifts.
#include "PhysicsFixture.h"

#include <cmath>
#include <vector>

#include "audio/CSoundMgr.h"
#include "mesh/MeshParams.h"
#include "platform/sound/NullSound.h"
#include "tools/SoundSynth.h"

namespace test {
namespace {

// Builds the vehicle script for a towed machine from fixed text: its prefab, the przyczepa and hak
// lines, the kind lines passed in, then two front wheels on the kolo_lp and kolo_pp sockets. The
// kinds text must end in a newline, or its last line runs into the first wheel line.
std::string Implement(const char* name, const char* kinds) {
    return std::string("Vehicle ") + name + "\nprefab prefabs\\t\\" + name + ".x\nprzyczepa\nhak hak\n" + kinds +
           "front_wheel prefabs\\t\\wheel.x kolo_lp 0.5 0 0\nfront_wheel prefabs\\t\\wheel.x kolo_pp 0.5 0 0\n";
}

// SetUp writes a box mesh and a socket file for every name here, so a machine placed by Machine()
// must be listed or its prefab file will not exist.
const char* const kImplements[] = {"plough", "planter", "seeder", "bigseeder", "mower", "mower3", "bigtrailer",
                                   "baler", "cubebaler", "loader", "pusher"};

class ImplementsTest : public PhysicsTest {
protected:
    // Writes each machine's files, then the arm and the two bale meshes, and then calls
    // InitPhysics with every vehicle script. Both frame times are set to kStep, so the rates the
    // tests check turn into whole frame counts.
    void SetUp() override {
        PhysicsTest::SetUp();
        for (const char* name : kImplements) {
            // Each machine is the same box: 2 wide and 2 long, standing from y 0.3 to y 1.2.
            WriteFile(std::string("prefabs\\t\\") + name + ".x", BoxModel({-1, 0.3f, -1}, {1, 1.2f, 1}));
            // Every machine gets a hak socket at the front (z 1.2), a bela socket at the back (z
            // -1) and two wheel sockets named as in Implement. The bale tests read the bela
            // socket's z of -1.
            WriteFile(std::string("scripts\\mesh_sockets\\") + name + ".txt",
                      std::string("mesh_filename prefabs\\t\\") + name +
                          ".x\nsocket hak 0 0.6 1.2\nsocket bela 0 1 -1\n"
                          "socket kolo_lp -1 0.5 0.5\nsocket kolo_pp 1 0.5 0.5\n");
        }
        // The arm is a thin plate whose only socket, bela, sits 1 up and 2 ahead; LoaderTest
        // builds every bale position from it.
        WriteFile("prefabs\\t\\arm.x", BoxModel({-0.5f, 0, 0}, {0.5f, 0.2f, 0.5f}));
        WriteFile("scripts\\mesh_sockets\\arm.txt", "mesh_filename prefabs\\t\\arm.x\nsocket bela 0 1 2\n");
        // The round bale is a 1.2 cube, and snopek is 0.4 by 0.4 by 0.9.
        WriteFile("prefabs\\obiekty\\bala.x", BoxModel({-0.6f, -0.6f, -0.6f}, {0.6f, 0.6f, 0.6f}));
        WriteFile("prefabs\\obiekty\\snopek.x", BoxModel({-0.2f, -0.2f, -0.45f}, {0.2f, 0.2f, 0.45f}));
        InitPhysics({{"tractor.txt", kTractorType},
                     {"trailer.txt", kTrailerType},
                     {"plough.txt", Implement("plough", "plug\n")},
                     {"planter.txt", Implement("planter", "sadzarka\n")},
                     {"seeder.txt", Implement("seeder", "siewnik\n")},
                     {"bigseeder.txt", Implement("bigseeder", "siewnik\nsiewnik_duzy\n")},
                     {"mower.txt", Implement("mower", "kosa\n")},
                     {"mower3.txt", Implement("mower3", "kosa\nkosa3x\n")},
                     {"bigtrailer.txt", Implement("bigtrailer", "przyczepa_duza\n")},
                     {"baler.txt", Implement("baler", "prasa\n")},
                     {"cubebaler.txt", Implement("cubebaler", "prasa\nkostkujaca\n")},
                     {"loader.txt", "Vehicle loader\nprefab prefabs\\t\\loader.x\ntraktor\ntur\n"},
                     {"pusher.txt", Implement("pusher", "attachment_physics prefabs\\t\\wheel.x bela\n")}});
        AddGround();
        g_Engine.m_fFrameTime = kStep;
        g_Physics.m_fFrameTime = kStep;
    }

    // Places a listed machine by its prefab path at `at`.
    static EObjectSlot* Machine(const char* name, DV at) {
        return AddObject((std::string("prefabs\\t\\") + name + ".x").c_str(), at);
    }
};

// Couples each kind in turn to the same tractor. Deleting the implement at the end of a case must
// clear the tractor's partner and leave no constraint, so the next case starts from an uncoupled
// tractor.
TEST_F(ImplementsTest, DirectCouplingTakesItsSlotAndLimitsByKind) {
    // Slot 1 is taken by the plough, planter, seeders and mowers; slot 0 by bigtrailer and baler.
    // Each limit is compared as a vector within 1e-6.
    struct Case {
        const char* name;
        int slot;
        btVector3 angularLower, angularUpper, linearLower, linearUpper;
    } cases[] = {
        {"plough", 1, {0, 0.3f, 0}, {0, 0.3f, 0}, {0, 0, 0}, {0, 0, 0}},
        {"planter", 1, {-0.4f, -0.05f, 0}, {-0.4f, 0.05f, 0}, {0, -0.01f, 0}, {0, 0.01f, 0}},
        {"seeder", 1, {-0.4f, -0.05f, 0}, {-0.4f, 0.05f, 0}, {0, -0.01f, 0}, {0, 0.01f, 0}},
        {"bigseeder", 1, {0.05f, -0.05f, 0}, {0.25f, 0.05f, 0}, {0, -0.4f, 0}, {0, 0.4f, 0}},
        {"mower3", 1, {-0.01f, -0.04f, 0}, {0.01f, 0.04f, 0}, {0, 0, 0}, {0, 0, 0}},
        {"mower", 1, {-0.01f, -0.01f, 0}, {0.01f, 0.01f, 0}, {0, 0, 0}, {0, 0, 0}},
        {"bigtrailer", 0, {0, -0.8f, 0}, {0, 0.8f, 0}, {0, -0.1f, 0}, {0, 0.1f, 0}},
        {"baler", 0, {0, -0.8f, 0}, {0, 0.8f, 0}, {0, -0.4f, 0}, {0, 0.4f, 0}},
    };
    EObjectSlot* tractor = AddObject(kTractorModel, {0, 0.05f, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EObjectSlot* implement = Machine(c.name, {0, 0.05f, -4});
        g_Physics.CoupleImplement(tractor, implement);
        Truck* t = tractor->m_hTruck;
        // ASSERT ends the case here so the missing coupling is never dereferenced below.
        ASSERT_NE(t->m_pCoupling[c.slot], nullptr);
        // 1 - c.slot is the other of the two slots, which must stay empty.
        EXPECT_EQ(t->m_pCoupling[1 - c.slot], nullptr);
        // The implement's truck records the tractor as its partner.
        EXPECT_EQ(implement->m_hTruck->m_pPartner, tractor);
        btVector3 v;
        t->m_pCoupling[c.slot]->getAngularLowerLimit(v);
        EXPECT_LT((v - c.angularLower).length(), 1e-6f);
        t->m_pCoupling[c.slot]->getAngularUpperLimit(v);
        EXPECT_LT((v - c.angularUpper).length(), 1e-6f);
        t->m_pCoupling[c.slot]->getLinearLowerLimit(v);
        EXPECT_LT((v - c.linearLower).length(), 1e-6f);
        t->m_pCoupling[c.slot]->getLinearUpperLimit(v);
        EXPECT_LT((v - c.linearUpper).length(), 1e-6f);
        g_Engine.DeleteObject(implement);
        EXPECT_EQ(t->m_pPartner, nullptr);
        EXPECT_EQ(g_Physics.m_dynamicsWorld->getNumConstraints(), 0);
    }
}

TEST_F(ImplementsTest, AMachineFartherThanItsToleranceFromItsMarkerIsMovedThere) {
    // The ground model scaled to 1% in x and z becomes a small marker at z 30.
    EObjectSlot* marker = AddObject(kGroundModel, {0, 0, 30});
    g_Engine.SetObjectScaling(marker, DV{0.01f, 1, 0.01f});
    // Its front axle, 1 ahead, comes 0.8 beside the marker.
    EObjectSlot* tractor = AddObject(kTractorModel, {0.8f, 0.05f, 28.0f});
    // The marker is linked first: TruckPrzyczepDoDummy parks the tractor at whatever object it is
    // linked to.
    tractor->m_pLinkedObject = marker;
    g_Physics.TruckPrzyczepDoDummy(tractor);
    EXPECT_NEAR(tractor->m_vPosition.x, 0.0f, 1e-4f);
    EXPECT_NEAR(tractor->m_vPosition.y, 0.15f, 1e-4f) << "moved as a teleport moves";
    // Besides the move, the tractor is pinned by a dummy constraint.
    EXPECT_NE(tractor->m_pDummyConstraint, nullptr);
    // After 30 frames the front axle point must still lie within 0.05 of the marker in x and z.
    Step(30);
    DV axle;
    g_Physics.GetFrontAxlePoint(tractor, &axle, 1.0f, 1);
    EXPECT_LT(std::hypot(axle.x, axle.z - 30), 0.05f) << "the pin holds the axle on the marker";
}

// Frames until the baler's bale state leaves `from`.
int FramesWhile(EObjectSlot* baler, int from) {
    // Each EjectBale call advances the bale by one frame. The cap of 1000 ends the loop if the
    // state never leaves `from`, and the test then sees 1000.
    int frames = 0;
    while (baler->m_hTruck->m_iBaleState == from && frames < 1000) {
        g_Physics.EjectBale(baler);
        ++frames;
    }
    return frames;
}

TEST_F(ImplementsTest, ARoundBaleWaitsForTheGateRollsOutAndFallsFree) {
    EObjectSlot* baler = Machine("baler", {0, 0.05f, 0});
    Truck* t = baler->m_hTruck;
    // A leftover progress of 1.3 shows that StartBale resets it to 0.
    t->m_dBaleProgress = 1.3;
    g_Physics.StartBale(baler);
    ASSERT_EQ(t->m_iBaleState, 0);
    EXPECT_EQ(t->m_dBaleProgress, 0);
    EObjectSlot* bale = t->m_pBaleInFlight;
    ASSERT_NE(bale, nullptr);
    // A new bale waits at y -1000 until it is placed on the socket.
    EXPECT_EQ(bale->m_vPosition.y, -1000.0f);
    // A second start while the bale is under way changes nothing.
    g_Physics.StartBale(baler);
    EXPECT_EQ(t->m_pBaleInFlight, bale);

    // The gate opens at 0.6 rad/s past 1.2 rad: 2 s. The bale sits on the socket meanwhile.
    EXPECT_NEAR(FramesWhile(baler, 0), 121, 1);
    // While the gate opens, the bale sits on the bela socket at z -1 and has no body.
    EXPECT_NEAR(bale->m_vPosition.z, -1, 1e-4f);
    EXPECT_EQ(bale->m_pPhysicsBody, nullptr);
    // Travel at 1.4 per second past 3.0, then a cylinder body and a push backwards.
    EXPECT_NEAR(FramesWhile(baler, 1), 129, 1);
    EXPECT_EQ(t->m_pBaleInFlight, nullptr);
    auto* body = static_cast<btRigidBody*>(bale->m_pPhysicsBody);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->getCollisionShape()->getShapeType(), CYLINDER_SHAPE_PROXYTYPE);
    // A cylinder of mass 400 × 0.3 = 120, read back through the inverse mass.
    EXPECT_NEAR(1.0f / body->getInvMass(), 400 * 0.3f, 1e-3f);
    // The push sends it backwards, along negative z, at more than 0.5.
    EXPECT_LT(body->getLinearVelocity().z(), -0.5f);
    EXPECT_TRUE(Logged("Wyrzucam bele z fizyka!"));
    // The gate closes again at the same rate: 2 s more, then the baler is idle.
    EXPECT_NEAR(FramesWhile(baler, 2), 121, 1);
    // The gate ends exactly at 0, not just below it.
    EXPECT_EQ(t->m_fGateAngle, 0);
    EXPECT_EQ(t->m_iBaleState, -1);
}

TEST_F(ImplementsTest, ACubeBaleLeavesAtOnceAsAHalfWeightBox) {
    EObjectSlot* baler = Machine("cubebaler", {0, 0.05f, 0});
    Truck* t = baler->m_hTruck;
    // A cube baler already has a chamber bale when it is placed.
    ASSERT_NE(t->m_pChamberBale, nullptr);
    g_Physics.StartBale(baler);
    EObjectSlot* bale = t->m_pBaleInFlight;
    ASSERT_NE(bale, nullptr);
    // There is no gate to open, so state 0 ends after a single frame.
    EXPECT_EQ(FramesWhile(baler, 0), 1);
    // 1.6 per second past 3.0.
    EXPECT_NEAR(FramesWhile(baler, 1), 113, 1);
    auto* body = static_cast<btRigidBody*>(bale->m_pPhysicsBody);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->getCollisionShape()->getShapeType(), BOX_SHAPE_PROXYTYPE);
    // A box of mass 30, against the round bale's 120.
    EXPECT_NEAR(1.0f / body->getInvMass(), 30, 1e-3f);
    // There is no gate to close either: state 2 also ends after one frame.
    EXPECT_EQ(FramesWhile(baler, 2), 1);
}

TEST_F(ImplementsTest, TheChamberBaleStepsBackAnEighthAtATime) {
    EObjectSlot* baler = Machine("cubebaler", {0, 0.05f, 0});
    Truck* t = baler->m_hTruck;
    struct Case {
        double progress;
        float z;
    } cases[] = {{0, -1}, {0.078, -1}, {0.0782, -1.125f}, {0.16, -1.25f}};
    for (const Case& c : cases) {
        t->m_dBaleProgress = c.progress;
        g_Physics.UpdateCubeBale(baler);
        EXPECT_NEAR(t->m_pChamberBale->m_vPosition.z, c.z, 1e-4f) << c.progress;
    }
}

class LoaderTest : public ImplementsTest {
protected:
    // The loader's arm as a plain mesh on the machine's slot for it: skinned models cannot be
    // read here, and its "bela" socket is all the pick-up reads.
    void SetUp() override {
        ImplementsTest::SetUp();
        m_machine = Machine("loader", {0, 0.05f, 0});
        m_loader = AddObject("prefabs\\t\\arm.x", {0, 0, 0});
        // Slot 0 of m_pSkinAttachments is where the loader tests expect the machine's arm to be
        // found.
        m_machine->m_hTruck->m_pSkinAttachments[0] = m_loader;
        // The arm is at the origin, so m_socket is the bela socket in world space. The ASSERT
        // stops SetUp if the socket file was not read.
        ASSERT_TRUE(g_Engine.GetObjectSocket(m_loader, "bela", &m_socket, nullptr));
    }
    void TearDown() override {
        // The arm slot is cleared before the base TearDown runs.
        m_machine->m_hTruck->m_pSkinAttachments[0] = nullptr;
        ImplementsTest::TearDown();
    }
    // Makes a bale with its own physics body, so the tests can see a pick-up remove the body and a
    // drop or push act on it.
    static EObjectSlot* Bale(DV at) {
        EObjectSlot* bale = AddObject("prefabs\\obiekty\\bala.x", at);
        g_Physics.CreateObjectBody(bale, nullptr);
        return bale;
    }
    EObjectSlot* m_machine = nullptr;
    EObjectSlot* m_loader = nullptr;
    DV m_socket;
};

TEST_F(LoaderTest, ABaleIsPickedUpWithinReachOfTheSocketOnlyAndSmallEnough) {
    struct Case {
        float offset, radius;
        bool taken;
    } cases[] = {{1.05f, 1.0f, true}, {1.06f, 1.0f, false}, {0.5f, 5.0f, true}, {0.5f, 5.01f, false}};
    Truck* t = m_machine->m_hTruck;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        SCOPED_TRACE(c.radius);
        EObjectSlot* bale = Bale(m_socket + DV{c.offset, 0, 0});
        bale->m_fRadius = c.radius;
        g_Physics.FrontLoaderGrabBale(m_machine);
        EXPECT_EQ(t->m_pHeldBale == bale, c.taken);
        // A bale that is taken loses its physics body while it is held.
        EXPECT_EQ(bale->m_pPhysicsBody == nullptr, c.taken);
        // The hold is cleared by hand so the next case starts empty and nothing refers to the
        // deleted bale.
        t->m_pHeldBale = nullptr;
        g_Engine.DeleteObject(bale);
    }
}

TEST_F(LoaderTest, AHeldBaleRidesOnTheSocketAndFallsWithAPushWhenDropped) {
    // 0.3 from the socket is within the 1.05 reach found above.
    EObjectSlot* bale = Bale(m_socket + DV{0.3f, 0, 0});
    g_Physics.FrontLoaderGrabBale(m_machine);
    ASSERT_EQ(m_machine->m_hTruck->m_pHeldBale, bale);
    // One hold step puts the bale exactly on the socket.
    g_Physics.HoldFrontLoaderBale(m_machine);
    EXPECT_LT(pmath::Length(bale->m_vPosition - m_socket), 1e-5f);
    // Its axis runs along the machine's side.
    EXPECT_NEAR(std::fabs(bale->m_Orientation.m_Up.x), 1.0f, 1e-5f);
    g_Physics.FrontLoaderDropBale(m_machine);
    EXPECT_EQ(m_machine->m_hTruck->m_pHeldBale, nullptr);
    auto* body = static_cast<btRigidBody*>(bale->m_pPhysicsBody);
    ASSERT_NE(body, nullptr);
    EXPECT_GT(body->getLinearVelocity().z(), 0.0f) << "pushed along the machine's front";
}

TEST_F(LoaderTest, TheLoweringArmPushesBalesBelowItAwayFromTheMachine) {
    // The near bale is 2 out along x and below the socket; the far one is 3.7 out; the high one is
    // 1 out at the socket's height.
    EObjectSlot* near = Bale(DV{m_socket.x + 2.0f, 0.5f, m_socket.z});
    EObjectSlot* far = Bale(DV{m_socket.x + 3.7f, 0.5f, m_socket.z});
    EObjectSlot* high = Bale(DV{m_socket.x + 1.0f, m_socket.y, m_socket.z});
    g_Physics.FrontLoaderPushBales(m_machine);
    const auto velocity = [](EObjectSlot* o) { return static_cast<btRigidBody*>(o->m_pPhysicsBody)->getLinearVelocity(); };
    // Only the near bale is pushed, outward in x and upward. The far and high bales keep zero
    // velocity, so 3.7 is past the push's reach and a bale level with the socket is not below the
    // arm.
    EXPECT_GT(velocity(near).x(), 0.0f);
    EXPECT_GT(velocity(near).y(), 0.0f);
    EXPECT_EQ(velocity(far).length(), 0.0f);
    EXPECT_EQ(velocity(high).length(), 0.0f);
}

// The arm's step: a new loader is raised first; a lowering arm ends lowered and lets its bale go;
// while raised it keeps trying to pick up a bale.
TEST_F(LoaderTest, TheArmStepRaisesANewLoaderAndDropsTheBaleWhenDown) {
    Truck* t = m_machine->m_hTruck;
    // State 0 is a new loader; one update moves it to 2, raising.
    t->m_iFrontLoaderState = 0;
    g_Physics.UpdateFrontLoader(m_machine);
    EXPECT_EQ(t->m_iFrontLoaderState, 2);
    // The plain arm has no clip to play: each movement ends on the next step.
    g_Physics.UpdateFrontLoader(m_machine);
    // 4 is raised.
    EXPECT_EQ(t->m_iFrontLoaderState, 4);
    EObjectSlot* bale = Bale(m_socket);
    // While raised, the update picks up a bale sitting right on the socket.
    g_Physics.UpdateFrontLoader(m_machine);
    EXPECT_EQ(t->m_pHeldBale, bale);
    float dt = kStep;
    // A toggle on a raised arm starts lowering (3). The next update ends lowered (1) and drops the
    // bale, whose body comes back.
    g_Physics.ToggleFrontLoader(dt, m_machine, 0);
    EXPECT_EQ(t->m_iFrontLoaderState, 3);
    g_Physics.UpdateFrontLoader(m_machine);
    EXPECT_EQ(t->m_iFrontLoaderState, 1);
    EXPECT_EQ(t->m_pHeldBale, nullptr);
    EXPECT_NE(bale->m_pPhysicsBody, nullptr);
}

TEST_F(LoaderTest, WithoutItsSocketTheLoaderSaysSoAndTakesNothing) {
    // A far ground object with no bela socket replaces the arm, so the socket lookup fails and the
    // message is logged. The real arm is put back at the end for TearDown to clear.
    m_machine->m_hTruck->m_pSkinAttachments[0] = AddObject(kGroundModel, {50, 0, 50});
    Bale(m_socket);
    g_Physics.FrontLoaderGrabBale(m_machine);
    EXPECT_EQ(m_machine->m_hTruck->m_pHeldBale, nullptr);
    EXPECT_TRUE(Logged("Tur nie ma socketa \"bela\""));
    m_machine->m_hTruck->m_pSkinAttachments[0] = m_loader;
}

// Seconds until the lift leaves its moving state, stepping at 1/60 s.
float SecondsToSettle(void (Physics::*update)(float&, EObjectSlot*), EObjectSlot* implement, const int32_t& state) {
    // `state` refers to the Truck's own field, so the loop sees each update's change, while
    // `moving` keeps the state the loop started in. The cap of 600 frames stops after 10 s if it
    // never settles.
    const int32_t moving = state;
    float dt = kStep;
    int frames = 0;
    while (state == moving && frames < 600) {
        (g_Physics.*update)(dt, implement);
        ++frames;
    }
    return frames * kStep;
}

TEST_F(ImplementsTest, LiftsMoveAtTheirRatesOnlyWhileCoupled) {
    EObjectSlot* tractor = AddObject(kTractorModel, {0, 0.05f, 0});
    // The tractor is made the player's vehicle before any lift is toggled.
    g_Player.m_pVehicle = tractor;
    // Each case names the machine's toggle, update, state and lift members, so one loop drives all
    // four lifts. Lowering and raising are the travel over the rate: the plough falls 0.29 at 0.81
    // per second (about 0.36 s) and rises at 0.3 per second (about 0.97 s). The mower's lift state
    // is m_iMowerSoundState.
    struct Case {
        const char* name;
        void (Physics::*toggle)(EObjectSlot*);
        void (Physics::*update)(float&, EObjectSlot*);
        int32_t Truck::*state;
        float Truck::*lift;
        float start, lowered, lowering, raised, raising;
    } cases[] = {
        {"plough", &Physics::TogglePloughLift, &Physics::UpdatePloughLift, &Truck::m_iPloughLiftState,
         &Truck::m_fPloughLift, 0.3f, 0.01f, 0.29f / 0.81f, 0.3f, 0.29f / 0.3f},
        {"planter", &Physics::TogglePlanterLift, &Physics::UpdatePlanterLift, &Truck::m_iPlanterLiftState,
         &Truck::m_fPlanterLift, -0.4f, 0.05f, 0.45f / 0.8f, -0.4f, 0.45f / 0.4f},
        {"seeder", &Physics::ToggleSeederLift, &Physics::UpdateSeederLift, &Truck::m_iSeederLiftState,
         &Truck::m_fSeederLift, -0.4f, 0.05f, 0.45f / 0.88f, -0.4f, 0.45f / 0.44f},
        {"mower", &Physics::ToggleMowerLift, &Physics::UpdateMowerLift, &Truck::m_iMowerSoundState,
         &Truck::m_fMowerLift, -0.4f, 0.05f, 0.45f / 0.9f, -0.4f, 0.45f / 0.9f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EObjectSlot* implement = Machine(c.name, {0, 0.05f, -4});
        Truck* t = implement->m_hTruck;
        g_Physics.CoupleImplement(tractor, implement);
        // Starts raised (4), so the first toggle begins lowering (3).
        t->*c.state = 4;
        t->*c.lift = c.start;
        (g_Physics.*c.toggle)(implement);
        ASSERT_EQ(t->*c.state, 3);
        // A key pressed while it moves is ignored.
        (g_Physics.*c.toggle)(implement);
        EXPECT_EQ(t->*c.state, 3);
        // A tolerance of one and a half frames allows for the last step passing the end.
        EXPECT_NEAR(SecondsToSettle(c.update, implement, t->*c.state), c.lowering, 1.5f * kStep);
        EXPECT_EQ(t->*c.state, 1);
        // The lift ends exactly at the lowered value, not past it.
        EXPECT_FLOAT_EQ(t->*c.lift, c.lowered);
        (g_Physics.*c.toggle)(implement);
        EXPECT_EQ(t->*c.state, 2);
        EXPECT_NEAR(SecondsToSettle(c.update, implement, t->*c.state), c.raising, 1.5f * kStep);
        EXPECT_EQ(t->*c.state, 4);
        EXPECT_FLOAT_EQ(t->*c.lift, c.raised);
        // Uncoupled, a toggled lift stays where it is.
        g_Physics.DetachImplement(implement);
        (g_Physics.*c.toggle)(implement);
        float dt = kStep;
        (g_Physics.*c.update)(dt, implement);
        EXPECT_FLOAT_EQ(t->*c.lift, c.raised);
        g_Engine.DeleteObject(implement);
    }
}

// Each frame the tractor's coupling follows the implement's lift: a plough rides at 1.5 times its
// lift, turned over and pitched by its lift with the tractor; a planter and a seeder tilt by theirs
// and hang below; a mower only sways, a triple mower more.
TEST_F(ImplementsTest, TheCouplingFollowsTheImplementsLiftEveryFrame) {
    // At lift 0.2 the plough's linear y is 1.5 × 0.2 = 0.3 with 0.01 either side. The planter
    // tilts to 0.2 ± 0.05 about x and the seeder to 0.15 ± 0.05. Both mowers keep the limits of
    // the direct-coupling test.
    struct Case {
        const char* name;
        float Truck::*lift;
        float value;
        btVector3 angularLower, angularUpper, linearLower, linearUpper;
    } cases[] = {
        {"plough", &Truck::m_fPloughLift, 0.2f, {0, 0.3f, 0}, {0, 0.3f, 0}, {0, 0.29f, 0}, {0, 0.31f, 0}},
        {"planter", &Truck::m_fPlanterLift, 0.2f, {0.15f, -0.02f, 0}, {0.25f, 0.02f, 0}, {0, -0.09f, 0}, {0, -0.07f, 0}},
        {"seeder", &Truck::m_fSeederLift, 0.2f, {0.1f, -0.02f, 0}, {0.2f, 0.02f, 0}, {0, 0.2f, 0}, {0, 0.22f, 0}},
        {"mower", &Truck::m_fMowerLift, 0.05f, {-0.01f, -0.01f, 0}, {0.01f, 0.01f, 0}, {0, 0, 0}, {0, 0, 0}},
        {"mower3", &Truck::m_fMowerLift, 0.05f, {-0.01f, -0.04f, 0}, {0.01f, 0.04f, 0}, {0, 0, 0}, {0, 0, 0}},
    };
    EObjectSlot* tractor = AddObject(kTractorModel, {0, 0.05f, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EObjectSlot* implement = Machine(c.name, {0, 0.05f, -4});
        g_Physics.CoupleImplement(tractor, implement);
        implement->m_hTruck->*c.lift = c.value;
        // SyncTruckObjects must succeed before the limits it sets are read.
        ASSERT_TRUE(g_Physics.SyncTruckObjects(implement));
        // Every kind in these cases uses slot 1.
        btGeneric6DofConstraint* coupling = tractor->m_hTruck->m_pCoupling[1];
        ASSERT_NE(coupling, nullptr);
        btVector3 v;
        coupling->getAngularLowerLimit(v);
        EXPECT_LT((v - c.angularLower).length(), 1e-5f);
        coupling->getAngularUpperLimit(v);
        EXPECT_LT((v - c.angularUpper).length(), 1e-5f);
        coupling->getLinearLowerLimit(v);
        EXPECT_LT((v - c.linearLower).length(), 1e-5f);
        coupling->getLinearUpperLimit(v);
        EXPECT_LT((v - c.linearUpper).length(), 1e-5f);
        g_Engine.DeleteObject(implement);
    }
}

// The plough takes the tractor's orientation turned over about its front, then pitched by its lift.
TEST_F(ImplementsTest, APloughTurnsOverAndPitchesWithTheTractor) {
    EObjectSlot* tractor = AddObject(kTractorModel, {0, 0.05f, 0});
    EObjectSlot* plough = Machine("plough", {0, 0.05f, -4});
    g_Physics.CoupleImplement(tractor, plough);
    Truck* t = plough->m_hTruck;
    // The cases are: level; pitched by lift 0.3, so the front's y has size sin 0.3; turned over by
    // π, so up points down; and turned a quarter, so up lies flat.
    struct Case {
        float turnOver, lift, frontY, upY;
    } cases[] = {{0, 0, 0, 1}, {0, 0.3f, -std::sin(0.3f), std::cos(0.3f)}, {static_cast<float>(M_PI), 0, 0, -1},
                 {static_cast<float>(M_PI) / 2, 0, 0, 0}};
    for (const Case& c : cases) {
        t->m_fPloughTurnOver = c.turnOver;
        t->m_fPloughLift = c.lift;
        ASSERT_TRUE(g_Physics.SyncTruckObjects(plough));
        const DV front = pmath::Normalize(plough->m_Orientation.m_Front);
        const DV up = pmath::Normalize(plough->m_Orientation.m_Up);
        // Only the size of front.y is compared, so the pitch's sign is not checked.
        EXPECT_NEAR(std::fabs(front.y), std::fabs(c.frontY), 1e-3f) << c.turnOver << " " << c.lift;
        EXPECT_NEAR(up.y, c.upY, 1e-3f) << c.turnOver << " " << c.lift;
    }
}

// The mower's sound: a start request (4) starts the mowing sound and plays (3); a stop request (1)
// stops it (2); playing and stopped stay as they are.
TEST_F(ImplementsTest, TheMowerSoundStartsAndStopsOnRequestOnly) {
    // A fresh g_SoundMgr on the null backend, with a short synthesized tractor_mowing.wav written
    // before the mower is placed.
    snd::ResetNullSoundBackend();
    ResetGlobal(g_SoundMgr);
    g_SoundMgr.Initialize(nullptr);
    std::vector<float> samples(400, 0.1f);
    WriteFile("sounds\\tractor_mowing.wav", synth::Wave(1, 22050, 16, synth::Pcm16(samples)));
    EObjectSlot* mower = Machine("mower", {0, 0.05f, -4});
    Truck* t = mower->m_hTruck;
    struct Case {
        int32_t before, after;
        bool playing;
    } cases[] = {{4, 3, true}, {3, 3, true}, {1, 2, false}, {2, 2, false}, {4, 3, true}};
    for (const Case& c : cases) {
        t->m_iMowerSoundState = c.before;
        g_Physics.UpdateMowerSound(mower);
        EXPECT_EQ(t->m_iMowerSoundState, c.after) << c.before;
        // m_pSound is held while the sound plays and cleared once it stops.
        EXPECT_EQ(t->m_pSound != nullptr, c.playing) << c.before;
    }
    g_Engine.DeleteObject(mower);
    g_SoundMgr.Release();
}

TEST_F(ImplementsTest, APloughLandingExactlyOnTopStillRaisesUntilItPassesIt) {
    EObjectSlot* tractor = AddObject(kTractorModel, {0, 0.05f, 0});
    EObjectSlot* plough = Machine("plough", {0, 0.05f, -4});
    g_Physics.CoupleImplement(tractor, plough);
    Truck* t = plough->m_hTruck;
    t->m_iPloughLiftState = 2;
    t->m_fPloughLift = 0.25f;
    // At 0.3 per second this dt moves the lift exactly 0.05, from 0.25 onto 0.3. Landing on the
    // top does not end the raise. The second update passes it, and the lift is held at 0.3 with
    // state 4.
    float dt = 0.05f / 0.3f;
    g_Physics.UpdatePloughLift(dt, plough);
    EXPECT_EQ(t->m_iPloughLiftState, 2);
    g_Physics.UpdatePloughLift(dt, plough);
    EXPECT_EQ(t->m_iPloughLiftState, 4);
    EXPECT_FLOAT_EQ(t->m_fPloughLift, 0.3f);
}

// A part with a body of its own rides locked on its socket and goes with its machine.
TEST_F(ImplementsTest, APhysicalAttachmentHasABodyHeldOnItsSocket) {
    // Counted first, so deletion can be shown to remove the attachment body again.
    const int bodies = g_Physics.m_dynamicsWorld->getNumCollisionObjects();
    EObjectSlot* pusher = Machine("pusher", {0, 0.3f, 0});
    Truck* t = pusher->m_hTruck;
    ASSERT_NE(t->m_pAttachmentBodies[0], nullptr);
    ASSERT_NE(t->m_pAttachmentConstraints[0], nullptr);
    // The attachment's lock is the only constraint in the world.
    EXPECT_EQ(g_Physics.m_dynamicsWorld->getNumConstraints(), 1);
    // After 60 frames of simulation the attachment body must still be within 0.05 of the machine's
    // bela socket.
    Step(60);
    DV socket;
    ASSERT_TRUE(g_Engine.GetObjectSocket(pusher, "bela", &socket, nullptr));
    const btVector3 at = t->m_pAttachmentBodies[0]->getWorldTransform().getOrigin();
    EXPECT_LT(pmath::Length(DV{at.x(), at.y(), at.z()} - socket), 0.05f);
    g_Engine.DeleteObject(pusher);
    EXPECT_EQ(g_Physics.m_dynamicsWorld->getNumConstraints(), 0);
    EXPECT_EQ(g_Physics.m_dynamicsWorld->getNumCollisionObjects(), bodies);
}

TEST_F(ImplementsTest, TheTruckPassRunsTheLiftsAndTheBaleInFlight) {
    EObjectSlot* tractor = AddObject(kTractorModel, {0, 0.05f, 0});
    EObjectSlot* mower = Machine("mower", {0, 0.05f, -4});
    g_Physics.CoupleImplement(tractor, mower);
    Truck* t = mower->m_hTruck;
    // State 3 with lift -0.4 is a mower being lowered. It is driven here only by Step, not by a
    // direct update.
    t->m_iMowerSoundState = 3;
    t->m_fMowerLift = -0.4f;
    EObjectSlot* baler = Machine("baler", {10, 0.05f, 0});
    g_Physics.StartBale(baler);
    Step(40);
    // 40 frames is about 0.67 s, more than the 0.5 s that 0.45 of travel takes at 0.9 per second.
    EXPECT_EQ(t->m_iMowerSoundState, 1);
    EXPECT_FLOAT_EQ(t->m_fMowerLift, 0.05f);
    // In the same frames the baler's gate turns about 0.6 × 40/60 = 0.4 rad.
    EXPECT_GT(baler->m_hTruck->m_fGateAngle, 0.3f);
}

}  // namespace
}  // namespace test

namespace test {
namespace {

// A drawbar that carries the front axle's sockets: the trailer's front wheels ride on it.
class HitchWheelsTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        // The hitch's sockets: zaczep_przyczepa at its trailer end, zaczep_traktor 1.5 ahead, and
        // the two front wheel sockets 1.1 to each side.
        WriteFile("scripts\\mesh_sockets\\hitch.txt",
                  "mesh_filename prefabs\\t\\hitch.x\n"
                  "socket zaczep_przyczepa 0 0.6 0\nsocket zaczep_traktor 0 0.6 1.5\n"
                  "socket kolo_lp -1.1 0.5 0.4\nsocket kolo_pp 1.1 0.5 0.4\n");
        InitPhysics();
        AddGround();
    }
};

TEST_F(HitchWheelsTest, TheFrontWheelsRideOnTheHitchAndTheRearOnTheTrailer) {
    EObjectSlot* tractor = AddObject(kTractorModel, {0, 0.05f, 0});
    EObjectSlot* trailer = AddObject(kTrailerModel, {0, 0.05f, -5.7f});
    Truck* t = trailer->m_hTruck;
    // The trailer reports its wheels on the hitch as soon as it is placed.
    EXPECT_TRUE(t->m_bWheelsOnHitch);
    g_Physics.CoupleImplement(tractor, trailer);
    // Five frames after coupling, wheel 0 must sit on the hitch's kolo_lp socket, both by
    // WheelPosition and in m_vWheelPositions[1][0].
    Step(5);
    DV onHitch;
    ASSERT_TRUE(g_Engine.GetObjectSocket(t->m_pHitchModel, "kolo_lp", &onHitch, nullptr));
    EXPECT_LT(pmath::Length(WheelPosition(t, 0) - onHitch), 1e-4f);
    EXPECT_LT(pmath::Length(t->m_vWheelPositions[1][0] - onHitch), 1e-4f);
    DV rear;
    ASSERT_TRUE(g_Engine.GetObjectSocket(trailer, "kolo_lt", &rear, nullptr));
    // Wheel 2 stays with the trailer: its z matches the trailer's own kolo_lt socket.
    EXPECT_NEAR(WheelPosition(t, 2).z, rear.z, 1e-3f);
}

}  // namespace
}  // namespace test
