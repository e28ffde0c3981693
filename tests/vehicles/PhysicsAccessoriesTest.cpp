// The parts that ride on a machine: trailer steering, the driver's pose, the steering wheel,
// grain heaps and unloading, and the machines' sounds.
#include "PhysicsFixture.h"
#include "support/MathSupport.h"

#include "audio/CSoundMgr.h"
#include "mesh/ESkinMesh.h"
#include "platform/sound/NullSound.h"
#include "tools/SoundSynth.h"

namespace test {
namespace {

// A combine with one rear wheel on kolo_lt and three plain or grain attachments. The last
// attachment names socket nowhere, which combine.txt does not define; the unloading test expects
// the logged failure for it.
const std::string kCombineType =
    "Vehicle Combine\nprefab prefabs\\t\\combine.x\nkombajn\nplayer_can_drive\n"
    "wheel prefabs\\t\\wheel.x kolo_lt 0.5 0 0\n"
    "rotate_cmd1 1.2 0\nattachment prefabs\\t\\wheel.x rura\n"
    "attachment_zboze prefabs\\t\\wheel.x kupa\nattachment prefabs\\t\\wheel.x nowhere\n";
// The grain trailer's only attachment is the heap on socket kupa, so the heap test reads it as
// m_pAttachments[0].
const std::string kGrainTrailerType = "Vehicle Grain\nprefab prefabs\\t\\grain.x\nprzyczepa\nattachment_zboze prefabs\\t\\wheel.x kupa\n";
// A combine whose reel spins: its start turn places the cutter bar.
constexpr const char* kReelModel = "prefabs\\t\\reel.x";
// The reel machine's attachment sits on socket heder, which reel.txt puts at 0 1 1.
const std::string kReelType = "Vehicle Reel\nprefab prefabs\\t\\reel.x\nkombajn\nrotate_cmd0 4.0\nattachment prefabs\\t\\wheel.x heder\n";
// An implement with a hydraulic cylinder between it and the machine it is coupled to.
constexpr const char* kPlanterModel = "prefabs\\t\\planter.x";
// The tlok line gives the planter its cylinder parts, which the cylinder test reads as m_pPistonA
// and m_pPistonB.
const std::string kPlanterType = "Vehicle Planter\nprefab prefabs\\t\\planter.x\nprzyczepa\ntlok prefabs\\t\\wheel.x prefabs\\t\\wheel.x\n";
// The large trailer adds przyczepa_duza to the grain trailer's lines. At full fill the heap test
// expects scale 12 and a rise of 1.2 for it, against 11 and 0.5 for the grain trailer.
const std::string kLargeTrailerType =
    "Vehicle Large\nprefab prefabs\\t\\large.x\nprzyczepa\nprzyczepa_duza\nattachment_zboze prefabs\\t\\wheel.x kupa\n";

class AccessoriesTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        // Every model here is the same box from (-1, 0.3, -1) to (1, 1, 1), so only their socket
        // files and vehicle types tell them apart.
        for (const char* model : {"prefabs\\t\\combine.x", "prefabs\\t\\grain.x", "prefabs\\t\\large.x", kReelModel, kPlanterModel})
            WriteFile(model, BoxModel({-1, 0.3f, -1}, {1, 1, 1}));
        // The three machines share one socket list. The heap's socket kupa at height 1 is the base
        // height the heap test adds its rise to.
        for (const char* name : {"combine", "grain", "large"})
            WriteFile(std::string("scripts\\mesh_sockets\\") + name + ".txt",
                      std::string("mesh_filename prefabs\\t\\") + name + ".x\n"
                      "socket kolo_lt 0 0.5 0\nsocket rura 0 2 0\nsocket kupa 0 1 0\nsocket zboze 0 3 1\n");
        WriteFile("scripts\\mesh_sockets\\reel.txt", "mesh_filename prefabs\\t\\reel.x\nsocket heder 0 1 1\n");
        // The planter's tlok socket is one end of the cylinder; the tractor's tlok at 0 1.0 -1.6,
        // from the base fixture's socket file, is the other end.
        WriteFile("scripts\\mesh_sockets\\planter.txt", "mesh_filename prefabs\\t\\planter.x\nsocket tlok 0 0.8 0.9\n");
        // Passing a list replaces InitPhysics' default pair, so the tractor and trailer are listed
        // again. The socket files must already be written here, because InitPhysics loads them
        // before g_Physics.Init.
        InitPhysics({{"tractor.txt", kTractorType}, {"trailer.txt", kTrailerType}, {"combine.txt", kCombineType},
                     {"grain.txt", kGrainTrailerType}, {"large.txt", kLargeTrailerType}, {"reel.txt", kReelType},
                     {"planter.txt", kPlanterType}});
        // Most tests here call the update functions directly rather than Step, which would set the
        // frame time on every frame, so it is set once here.
        g_Engine.m_fFrameTime = kStep;
    }

    // A skinned driver on the machine: skinned models cannot be read yet, so the slot is made
    // by hand and the engine deletes it as its own.
    static EObjectSlot* HandMadeDriver(Truck* t) {
        // The slot is filled in place rather than through g_Engine.AddObject; setting m_bUsed and
        // Type is what marks it as a live skinned object.
        EObjectSlot* d = &g_Engine.m_Objects[EEngine::kFirstSkinMeshSlot];
        d->m_bUsed = 1;
        d->Type = OT_SKINMESH;
        auto* skin = new ESkinMesh;
        // The skin and its slot point at each other, so each can be reached from the other.
        skin->m_hObject = d;
        d->Object = skin;
        g_Debug.AddAlloc("ESkinMesh");
        // Hanging the slot on the truck is what UpdateDriver poses.
        t->m_pDriver = d;
        return d;
    }
};

TEST_F(AccessoriesTest, ATowedTrailerSteersByTheAngleToItsTractorUpToAcosOfSixTenths) {
    EObjectSlot* tractor = AddObject(kTractorModel, {0, 0, 0});
    EObjectSlot* trailer = AddObject(kTrailerModel, {0, 0, -5.7f});
    g_Physics.CoupleImplement(tractor, trailer);
    ASSERT_EQ(trailer->m_hTruck->m_pTowing, tractor);
    struct Case {
        float tractorYaw;
        float steering;
    };
    // About 0.9273 radians, the widest the trailer may steer.
    const float widest = std::acos(0.6f);
    // The trailer stays at yaw 0, so the tractor's yaw is the whole angle. ±0.3 passes through
    // unchanged; ±π/2 is clamped to ±widest with its sign kept; 3.0, nearly reversed, is clamped
    // to +widest.
    for (const Case c : {Case{0, 0}, Case{0.3f, 0.3f}, Case{-0.3f, -0.3f}, Case{1.5708f, widest}, Case{-1.5708f, -widest},
                         Case{3.0f, widest}}) {
        tractor->m_Orientation = EOrientation::EOrientationFromYawPitchRoll(c.tractorYaw, 0, 0);
        g_Physics.UpdateTrailerSteering();
        EXPECT_NEAR(trailer->m_hTruck->m_fTargetSteering, c.steering, 1e-4f) << c.tractorYaw;
        // Wheel 0 is a front wheel and takes the steering; wheel 2 is a rear one.
        EXPECT_NEAR(trailer->m_hTruck->m_pVehicle->getWheelInfo(0).m_steering, c.steering, 1e-4f) << c.tractorYaw;
        EXPECT_FLOAT_EQ(trailer->m_hTruck->m_pVehicle->getWheelInfo(2).m_steering, 0) << "rear wheels never steer";
    }
}

// While an implement is coupled, its cylinder reaches from its own "tlok" socket to the machine's
// after every step, wherever the two stand; once uncoupled it is left where it was.
TEST_F(AccessoriesTest, AnImplementsCylinderFollowsTheTwoMachinesWhileTheyAreCoupled) {
    AddGround();
    EObjectSlot* tractor = AddObject(kTractorModel, {0, 0.05f, 0});
    EObjectSlot* planter = AddObject(kPlanterModel, {0, 0.05f, -3.5f});
    const Truck* t = planter->m_hTruck;
    ASSERT_TRUE(t->m_pPistonA && t->m_pPistonB);
    // The expected ends: A on the planter's tlok socket, and B 0.3 past the tractor's socket along
    // the line from the planter to the tractor. For sockets 1 apart, B lies 1.3 from A.
    const auto cylinder = [&] {
        DV onTractor, onPlanter;
        EXPECT_TRUE(g_Engine.GetObjectSocket(tractor, "tlok", &onTractor, nullptr));
        EXPECT_TRUE(g_Engine.GetObjectSocket(planter, "tlok", &onPlanter, nullptr));
        const DV along = pmath::Normalize(onTractor - onPlanter);
        return std::pair{onPlanter, onTractor + along * 0.3f};
    };
    // A teleport uncouples: the machines are coupled where they stand.
    for (const DV at : {DV{0, 0.05f, 0}, DV{4, 0.05f, 2}}) {
        g_Physics.TeleportTruck(tractor, &at, &tractor->m_Orientation.m_Quaternion);
        g_Physics.CoupleImplementDirect(tractor, planter);
        ASSERT_EQ(t->m_pPartner, tractor);
        // The cylinder is checked only after steps, so the check shows that it is updated each
        // frame and not only when the machines are coupled.
        Step(3);
        const auto [a, b] = cylinder();
        EXPECT_TRUE(Near(t->m_pPistonA->m_vPosition, a, 1e-4f)) << "on the planter";
        EXPECT_TRUE(Near(t->m_pPistonB->m_vPosition, b, 1e-4f)) << "towards the tractor";
    }
    g_Physics.DetachImplement(planter);
    // The end is recorded after detaching. Moving the planter 6 away must leave it unchanged to
    // within 1e-6.
    const DV left = t->m_pPistonA->m_vPosition;
    const DV away{-6, 0.05f, 0};
    g_Physics.TeleportTruck(planter, &away, &planter->m_Orientation.m_Quaternion);
    Step(3);
    EXPECT_TRUE(Near(t->m_pPistonA->m_vPosition, left, 1e-6f));
}

TEST_F(AccessoriesTest, TheDriverTurnsWithTheSteeringOnlyNearTheCamera) {
    EObjectSlot* tractor = AddObject(kTractorModel, {0, 0, 0});
    Truck* t = tractor->m_hTruck;
    EObjectSlot* driver = HandMadeDriver(t);
    const ESkinMesh* skin = driver->SkinMesh();
    struct Case {
        float steering;
        const char* animation;
        float held;
    };
    // A steering magnitude of exactly 0.004 still gives "drive", and 0.0041 turns. Both held times
    // are 6.25 times the steering's size: 0.0041 gives 0.025625 and 0.08 gives 0.5.
    const Case cases[] = {{-0.0041f, "turn_left", 0.025625f}, {0.004f, "drive", 0}, {0.08f, "turn_right", 0.5f},
                          {-0.004f, "drive", 0}};
    for (const Case& c : cases) {
        t->m_fCurrentSteering = c.steering;
        g_Physics.UpdateDriver(kStep, tractor);
        EXPECT_STREQ(driver->m_szAnimation, c.animation) << c.steering;
        EXPECT_NEAR(skin->m_dExternalTime, c.held, 1e-5f) << c.steering;
        // The animation time is set from outside and not advanced by the skin itself.
        EXPECT_FALSE(skin->m_bAdvanceTime) << c.steering;
    }
    // On its socket; 30 or more from the camera it keeps its pose.
    EXPECT_NEAR(driver->m_vPosition.y, 1.4f, 1e-5f);
    // The last case left "drive", so a steering of 0.5 that does not turn the driver right shows
    // the pose is kept at this distance.
    tractor->m_fCameraDistance = 30;
    t->m_fCurrentSteering = 0.5f;
    g_Physics.UpdateDriver(kStep, tractor);
    EXPECT_STREQ(driver->m_szAnimation, "drive");
    // The player's own driver sinks out of sight in the cockpit cameras once the countdown is over.
    g_Player.m_pVehicle = tractor;
    g_Physics.UpdateDriver(kStep, tractor);
    EXPECT_NEAR(driver->m_vPosition.y, 1.4f, 1e-4f);
    // While the player's countdown is still running, the driver stays at the 1.4 of socket
    // kierowca. At -1 it drops by 16.
    g_Player.m_iCountdown = -1;
    g_Physics.UpdateDriver(kStep, tractor);
    EXPECT_NEAR(driver->m_vPosition.y, 1.4f - 16, 1e-4f);
}

TEST_F(AccessoriesTest, TheSteeringWheelTurnsWithTheSteeringOnItsSocket) {
    EObjectSlot* tractor = AddObject(kTractorModel, {0, 0, 0});
    Truck* t = tractor->m_hTruck;
    // With no correction the wheel's turn comes from the steering alone: 0.2 of steering gives 0.5
    // of yaw about up.
    t->m_fSteeringCorrection = 0;
    t->m_fCurrentSteering = 0.2f;
    g_Physics.UpdateSteeringWheel(tractor);
    const EObjectSlot* wheel = t->m_pSteeringWheel;
    // The socket kierownica at 0 1.6 0.4, unchanged because the tractor stands unturned at the
    // origin.
    EXPECT_EQ(wheel->m_vPosition, (DV{0, 1.6f, 0.4f}));
    EXPECT_NEAR(std::atan2(wheel->m_Orientation.m_Front.x, wheel->m_Orientation.m_Front.z), 0.5f, 1e-4f);
    // A socket name that tractor.txt does not define; the failure is logged with the socket and
    // the vehicle's type name.
    std::snprintf(t->m_szSteeringWheelSocket, sizeof t->m_szSteeringWheelSocket, "gone");
    g_Physics.UpdateSteeringWheel(tractor);
    EXPECT_TRUE(Logged("FAILED reading socket gone dla Test Tractor"));
}

TEST_F(AccessoriesTest, AGrainHeapGrowsAndRisesWithTheFill) {
    struct Case {
        const char* model;
        double fill;
        float scale;
        float rise;
    };
    // For the grain trailer the scale is 1 + 10 × fill and the rise 0.5 × fill, stopping at fill
    // 1: 0.5 gives 6 and 0.25, and 3.0 gives the same as 1.0.
    const Case cases[] = {{"prefabs\\t\\grain.x", 0, 1, 0},
                          {"prefabs\\t\\grain.x", 0.5, 6, 0.25f},
                          {"prefabs\\t\\grain.x", 1.0, 11, 0.5f},
                          {"prefabs\\t\\grain.x", 3.0, 11, 0.5f},
                          {"prefabs\\t\\large.x", 1.0, 12, 1.2f}};
    float x = 0;
    for (const Case& c : cases) {
        // Each trailer stands 10 further along x, the first at 10, so the 2-wide boxes never
        // overlap.
        EObjectSlot* trailer = AddObject(c.model, {x += 10, 0, 0});
        Truck* t = trailer->m_hTruck;
        t->m_dGrainFill = c.fill;
        g_Physics.UpdateTruckAttachments(kStep, trailer);
        const EObjectSlot* heap = t->m_pAttachments[0];
        EXPECT_EQ(heap->m_vScale, (DV{1, c.scale, 1})) << c.model << " " << c.fill;
        EXPECT_NEAR(heap->m_vPosition.y, 1 + c.rise, 1e-5f) << c.model << " " << c.fill;
    }
}

TEST_F(AccessoriesTest, UnloadingEmptiesALowTankInOneStepAndStopsTheFrameAfter) {
    EObjectSlot* combine = AddObject("prefabs\\t\\combine.x", {0, 0, 0});
    Truck* t = combine->m_hTruck;
    // Less grain than one 0.06 s frame of unloading takes, so the tank comes to exactly 0 rather
    // than going below it.
    t->m_dGrainFill = 0.004;
    g_Physics.SetCombinePipeOut(combine, 1);
    g_Physics.SetCombineUnloading(combine, 1);
    g_Physics.UpdateTruckAttachments(0.06f, combine);
    EXPECT_EQ(t->m_dGrainFill, 0.0);
    EXPECT_TRUE(t->m_bUnloading);
    // After one frame: 0.9 × 0.06 = 0.054.
    EXPECT_NEAR(t->m_fSwingAngle[0], 0.9f * 0.06f, 1e-6f) << "the pipe swings out at 0.9 per second";
    g_Physics.UpdateTruckAttachments(0.06f, combine);
    // With the tank empty on the second frame, unloading switches itself off.
    EXPECT_FALSE(t->m_bUnloading);
    // An attachment whose socket is missing is still placed, and said so every frame.
    EXPECT_TRUE(Logged("FAILED reading attachment socket nowhere dla Combine"));
}

TEST_F(AccessoriesTest, HarvestingTwiceLeavesOneRunningSound) {
    snd::ResetNullSoundBackend();
    ResetGlobal(g_SoundMgr);
    // The global sound manager is reset and started with no window on the null backend, and
    // released at the end of the test.
    g_SoundMgr.Initialize(nullptr);
    std::vector<float> samples(400, 0.1f);
    // 400 mono samples at 22050 Hz and 16 bits, written so that harvesting has a mowing sound to
    // load.
    WriteFile("sounds\\combine_mowing.wav", synth::Wave(1, 22050, 16, synth::Pcm16(samples)));
    EObjectSlot* combine = AddObject("prefabs\\t\\combine.x", {0, 0, 0});
    auto sounds = [] {
        int n = 0;
        // Counts the manager's linked list of live sounds.
        for (SoundRecord* s = g_SoundMgr.m_pSounds; s; s = s->m_pNext) ++n;
        return n;
    };
    g_Physics.SetCombineHarvesting(combine, true);
    // A second request to start harvesting adds no second sound.
    g_Physics.SetCombineHarvesting(combine, true);
    EXPECT_EQ(sounds(), 1);
    EXPECT_NE(combine->m_hTruck->m_pSound, nullptr);
    g_Physics.ToggleCombineHarvesting(combine);
    EXPECT_EQ(sounds(), 0);
    EXPECT_FALSE(combine->m_hTruck->m_bMowingOn);
    g_Physics.SetCombineHarvesting(combine, true);
    // Deleting the combine while it harvests must also free its sound.
    g_Engine.DeleteObject(combine);
    EXPECT_EQ(sounds(), 0);
    g_SoundMgr.Release();
}

// A push lands at a random point of the body, which turns it, and a combine's reel starts at a
// random turn, which places its cutter bar: both change what the machine does, so from the same
// seed they come out alike whatever was drawn for looks in between.
TEST_F(AccessoriesTest, APushAndAReelsStartFollowTheSeedNotTheDrawsForLooks) {
    EObjectSlot* tractor = AddObject(kTractorModel, {0, 0, 0});
    btRigidBody* chassis = tractor->m_hTruck->m_pChassis;
    const DV push{0, 0, 400};
    float firstReel = 0;
    btVector3 firstTurn;
    // Each pass seeds 3 and then draws 0, 1 or 6 extra numbers. The reel's angle and the push's
    // turn must exactly equal those of the pass with no extra draws.
    for (int looks : {0, 1, 6}) {
        plat::SeedRandom(3);
        for (int i = 0; i < looks; ++i) plat::Random();
        EObjectSlot* combine = AddObject(kReelModel, {10, 0, 0});
        ASSERT_NE(combine->m_hTruck, nullptr);
        const float reel = combine->m_hTruck->m_fSpinAngle[0];
        // The spin is zeroed so that the turn measured comes from this push alone.
        chassis->setAngularVelocity(btVector3(0, 0, 0));
        g_Physics.ApplyImpulseToObject(tractor, &push);
        const btVector3 turn = chassis->getAngularVelocity();
        // Deleted each pass, so the next combine is made afresh at the same spot.
        g_Engine.DeleteObject(combine);
        if (looks == 0) {
            firstReel = reel;
            firstTurn = turn;
        }
        EXPECT_GT(turn.length(), 0.0f);
        EXPECT_EQ(reel, firstReel) << looks << " draws for looks";
        // The vectors are compared exactly, not within a tolerance.
        EXPECT_TRUE(turn == firstTurn) << looks << " draws for looks: " << turn.x() << " " << turn.y() << " "
                                       << turn.z() << " against " << firstTurn.x() << " " << firstTurn.y() << " "
                                       << firstTurn.z();
    }
}

TEST_F(AccessoriesTest, TheFrontAxlePointLiesBetweenTheTwoSteeredWheels) {
    // Turned a quarter turn, the tractor's front (+z) points along world +x.
    EObjectSlot* tractor = AddObject(kTractorModel, {5, 0, 5}, static_cast<float>(M_PI) / 2);
    DV point;
    // In world space: the midpoint of kolo_lp and kolo_pp (x ±0.9, z 1.0) is carried by the turn
    // to x 6, z 5.
    g_Physics.GetFrontAxlePoint(tractor, &point, 0, 1);
    EXPECT_NEAR(point.x, 6, 1e-4f);
    EXPECT_NEAR(point.z, 5, 1e-4f);
    g_Physics.GetFrontAxlePoint(tractor, &point, 2, 0);
    EXPECT_NEAR(point.z, 3, 1e-4f) << "in the mesh's own frame, 2 further ahead";
    // With one steered wheel shown, the machine's own position (moved ahead).
    g_Engine.DeleteObject(tractor->m_hTruck->m_pWheelObjects[1]);
    tractor->m_hTruck->m_pWheelObjects[1] = nullptr;
    g_Physics.GetFrontAxlePoint(tractor, &point, 1, 1);
    EXPECT_NEAR(point.x, 6, 1e-4f);
    EXPECT_NEAR(point.z, 5, 1e-4f);
}

}  // namespace
}  // namespace test
