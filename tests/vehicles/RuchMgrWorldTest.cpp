// The opponents as machines of the physics world on a flat ground with a straight path: the flicker
// rules by the pose a car is left in, the free-spot search, the return from flicker, two touching
// opponents and the combine taking an opponent's slot.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "PhysicsFixture.h"

#include "core/IntersectionTests.h"
#include "vehicles/MachineRecord.h"
#include "vehicles/RaceStanding.h"
#include "vehicles/RuchMgr.h"
#include "vehicles/VehiclesHooks.h"
#include "world/BezierMgr.h"
#include "world/CollisionFixture.h"

namespace test {
namespace {

// A straight path "trasa" along +z from z = -150 to z = 150 (the distance d lies at z = d - 150),
// and the grain route's combine's beside it.
constexpr const char* kPath =
    "bezier_node trasa\nnr 1\npos 0 0.9 -150\nksztalt1 0 0.9 -50\nksztalt2 0 0.9 50\nnext_in_path_nr 2\n"
    "bezier_node trasa_koniec\nnr 2\npos 0 0.9 150\nksztalt1 0 0.9 150\nksztalt2 0 0.9 150\nnext_in_path_nr -1\n"
    "bezier_node kombajn\nnr 31\npos 30 0.9 -100\nksztalt1 30 0.9 -50\nksztalt2 30 0.9 50\nnext_in_path_nr 32\n"
    "bezier_node kombajn_koniec\nnr 32\npos 30 0.9 100\nnext_in_path_nr -1\n";

class OpponentsWorldTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        InstallRoadQueries();
        InitPhysics();
        AddGround();
        WriteFile("prefabs\\t\\road.x", SolidQuad({-200, 0, -200}, {-200, 0, 200}, {200, 0, 200}, {200, 0, -200}));
        AddObject("prefabs\\t\\road.x", {}, 0, "road");
        g_BezierMgr.ReadPaths(kPath);
        m_route.Reset();
        std::snprintf(m_route.m_szStartPath, sizeof m_route.m_szStartPath, "trasa");
        g_RoutesMgr.m_pCurrentRoute = &m_route;
        g_Player.m_Progress.Start("trasa", 0);
        g_Player.m_iCountdown = -1;
        FarPlayer();
        g_RaceStanding.Start();
        g_RuchMgr.m_fStep = kStep;
    }
    void TearDown() override {
        g_RuchMgr.RemoveAllCars();
        PhysicsTest::TearDown();
    }
    // The segment queries that find the road under a car see the world's solid meshes where they
    // stand, as the program wires them.
    static void InstallRoadQueries() {
        InstallCollisionQueries();
        static void (*s_physicsTransformed)(EObjectSlot*, const DV&, const pmath::Quaternion&);
        s_physicsTransformed = g_MeshHooks.ownerTransformed;
        g_MeshHooks.ownerTransformed = [](EObjectSlot* o, const DV& scale, const pmath::Quaternion& rotation) {
            s_physicsTransformed(o, scale, rotation);
            FollowInCollision(o);
        };
    }
    static void FarPlayer() {
        g_Player.m_vPosition = DV{300, 0, 300};
        g_Player.m_Progress.SetDownAt(290);
    }
    // A car placed on the path at the distance, as before the start, and released to physics.
    static RuchCar& PlacedCar(uint32_t index, double distance, int32_t type = RuchCar::kOpponent) {
        g_RuchMgr.DodajCar(index, distance, 1, static_cast<uint32_t>(type), 0);
        RuchCar& car = g_RuchMgr.m_Cars[index];
        EXPECT_EQ(car.m_pObject != nullptr, type == RuchCar::kOpponent);
        g_RaceStanding.Reset();
        g_RuchMgr.PlaceStep(car);
        g_RaceStanding.Start();
        EXPECT_TRUE(car.m_bPhysics);
        return car;
    }
    // The frames of rule checks until the car flickers; -1 when it never does within the limit.
    static int FramesUntilFlicker(RuchCar& car, int limit, bool combine = false) {
        for (int frame = 1; frame <= limit; ++frame) {
            if (combine) g_RuchMgr.CheckCombineFlickerRules(car);
            else g_RuchMgr.CheckFlickerRules(car);
            if (car.m_bFlicker) return frame;
        }
        return -1;
    }
    RouteRecord m_route;
};

TEST_F(OpponentsWorldTest, EachStuckPoseStartsFlickerAfterItsTime) {
    struct Case {
        const char* pose;
        int frames;  // the frame of the check that starts flicker; -1 for none within 6 s
    } cases[] = {{"backwards", 30}, {"backwards near the player", -1}, {"upside down", 30}, {"standing", 121},
                 {"standing in the countdown", -1}, {"standing at the finish", -1}, {"off the road", 1},
                 {"driving well", -1}};
    for (const Case& c : cases) {
        const std::string pose = c.pose;
        FarPlayer();
        g_Player.m_iCountdown = -1;
        RuchCar& car = PlacedCar(0, 100);
        car.m_dSpeed = 8.0;
        car.m_fAlignment = 1.0f;
        if (pose.starts_with("backwards")) car.m_fAlignment = -0.9f;
        if (pose == "backwards near the player") car.m_fPlayerDistance = 8.0f;
        if (pose == "upside down") car.m_Orientation.m_Up = DV{0, -1, 0};
        if (pose.starts_with("standing")) car.m_dSpeed = 0.05;
        if (pose == "standing in the countdown") g_Player.m_iCountdown = 2;
        if (pose == "standing at the finish") car.m_bFinished = 1;
        if (pose == "off the road") car.m_vPosition = DV{1000, 0, 1000};
        EXPECT_EQ(FramesUntilFlicker(car, 360), c.frames) << c.pose;
        g_RuchMgr.RemoveCar(car);
    }
}

TEST_F(OpponentsWorldTest, TheCombineKeepsDrivingOverAGapAndOffRoadKeepsNoGoodDistance) {
    RuchCar& combine = PlacedCar(1, 100, RuchCar::kCombine);
    EXPECT_EQ(combine.m_pObject, nullptr);  // no combine model in this world: the record drives nothing
    RuchCar& car = PlacedCar(0, 100);
    car.m_dDistance = 120;
    car.m_dSpeed = 8;
    car.m_fAlignment = 1;
    EXPECT_EQ(FramesUntilFlicker(car, 1), -1);
    EXPECT_DOUBLE_EQ(car.m_dGoodDistance, 120.0);  // on the road: the place to come back to
    car.m_iType = RuchCar::kCombine;
    car.m_vPosition = DV{1000, 0, 1000};
    car.m_dDistance = 140;
    EXPECT_EQ(FramesUntilFlicker(car, 60, true), -1);
    EXPECT_DOUBLE_EQ(car.m_dGoodDistance, 120.0);
}

TEST_F(OpponentsWorldTest, AFlickeringCarGoesBackToItsGoodDistanceAndGainsEightWhenFarBehind) {
    RuchCar& car = PlacedCar(0, 100);
    car.m_dGoodDistance = 90;
    g_Player.m_Progress.SetDownAt(200);  // far ahead
    g_RuchMgr.StartFlicker(car);
    EXPECT_TRUE(car.m_bFlicker);
    EXPECT_DOUBLE_EQ(car.m_dDistance, 98.0);
    EXPECT_NEAR(car.m_pObject->m_vPosition.z, 98.0f - 150.0f, 0.01f);
    EXPECT_NEAR(car.m_vPosition.y, 0.4f, 1e-4f);  // on the road, lifted
    EXPECT_LE(car.m_fFlickerTime, 0.0f);
    EXPECT_GT(car.m_fFlickerTime, -0.5f);
}

// Far behind a player who is far ahead, an opponent is brought forward once it has driven ten
// seconds since it was last moved, however well it drives.
TEST_F(OpponentsWorldTest, AnOpponentFarBehindIsMovedUpAfterTenSecondsOfDriving) {
    RuchCar& car = PlacedCar(0, 20);
    g_Player.m_Progress.SetDownAt(200);
    g_Player.m_vPosition = DV{0, 0.9f, 50};
    int frames = 0;
    while (!car.m_bFlicker && frames < 20 * 60) {
        car.m_fLimitTimer = 1;  // no new target needed: only the time counts
        g_RuchMgr.DriveOpponent(car);
        ++frames;
    }
    EXPECT_NEAR(frames, 10 * 60, 2);
    EXPECT_FLOAT_EQ(car.m_fSinceRelocation, 0.0f);
}

// Near the player every candidate is taken: the search walks back, but never before the start.
TEST_F(OpponentsWorldTest, TheFreeSpotSearchStopsAtThePathsStart) {
    RuchCar& car = PlacedCar(0, 100);
    g_Player.m_vPosition = DV{0, 0.9f, -147};  // at distance 3
    EXPECT_DOUBLE_EQ(g_RuchMgr.FindFreeSpot(car, 6.0), 0.0);
    // Away from the player another car 12 around a spot pushes the search back past it.
    FarPlayer();
    RuchCar& other = PlacedCar(2, 60);
    EXPECT_DOUBLE_EQ(g_RuchMgr.FindFreeSpot(car, 80.0), 80.0);
    const double spot = g_RuchMgr.FindFreeSpot(car, 62.0);
    EXPECT_LE(spot, 60.0 - 11.0);
    EXPECT_GE(pmath::Length(other.m_pObject->m_vPosition - DV{0, 0.9f, static_cast<float>(spot) - 150}), 12.0f);
}

TEST_F(OpponentsWorldTest, AFlickeringOpponentReturnsBesideAnotherOpponentButWaitsForTheCombine) {
    RuchCar& car = PlacedCar(0, 100);
    RuchCar& other = PlacedCar(2, 103);
    g_RuchMgr.StartFlicker(car);
    g_RuchMgr.StartFlicker(other);
    car.m_fFlickerTime = 0.6f;
    g_RuchMgr.EndFlickerOnContact(car);
    EXPECT_FALSE(car.m_bFlicker);
    EXPECT_TRUE(car.m_bPhysics);

    // The same other machine as a combine blocks the return while it is within 6.
    g_RuchMgr.StartFlicker(car);
    other.m_iType = RuchCar::kCombine;
    other.m_bFlicker = 0;
    g_Engine.SetObjectPosition(other.m_pObject, car.m_pObject->m_vPosition + DV{3, 0, 0}, false);
    for (int frame = 0; frame < 60; ++frame) g_RuchMgr.EndFlickerOnContact(car);
    EXPECT_TRUE(car.m_bFlicker);
    g_Engine.SetObjectPosition(other.m_pObject, car.m_pObject->m_vPosition + DV{7, 0, 0}, false);
    g_RuchMgr.EndFlickerOnContact(car);
    EXPECT_FALSE(car.m_bFlicker);
}

// A blinking car whose way back the player's machine holds says so once a blink, however many
// frames the contact lasts, and again at its next blink.
TEST_F(OpponentsWorldTest, ABlinkingCarHeldBackByThePlayerSaysSoOnceABlink) {
    RuchCar& car = PlacedCar(0, 100);
    EObjectSlot* player = AddObject(kTractorModel, {}, 0, "PlayerTruck");
    ASSERT_NE(player->m_hTruck, nullptr);
    g_Player.m_pVehicle = player;
    const auto said = [this] {
        int n = 0;
        for (const std::string& line : LinesOf(ConsoleLog())) n += line == "Jest kolizja z graczem";
        return n;
    };
    for (int blink = 1; blink <= 2; ++blink) {
        g_RuchMgr.StartFlicker(car);
        g_Engine.SetObjectPosition(player, car.m_pObject->m_vPosition + DV{1, 0, 0}, false);
        for (int frame = 0; frame < 120; ++frame) g_RuchMgr.EndFlickerOnContact(car);
        EXPECT_TRUE(car.m_bFlicker) << "held back";
        EXPECT_EQ(said(), blink);
        g_Engine.SetObjectPosition(player, DV{300, 0, 300}, false);
        g_RuchMgr.EndFlickerOnContact(car);
        EXPECT_FALSE(car.m_bFlicker) << "back once the way is free";
    }
    g_Player.m_pVehicle = nullptr;
}

TEST_F(OpponentsWorldTest, TheRearOfTwoTouchingOpponentsGivesWayAndMovesOverOnlyAfterFiveSeconds) {
    g_Player.m_Progress.SetDownAt(60);
    for (float laneTimer : {2.0f, 6.0f}) {
        RuchCar& rear = PlacedCar(0, 50);
        RuchCar& front = PlacedCar(2, 52.8);
        Step(1);
        for (RuchCar* c : {&rear, &front}) {
            c->m_dPathToPlayer = 10;
            c->m_fPhysicsWait = 2;
            c->m_dTargetSpeed = 12;
            c->m_fLaneTimer = laneTimer;
        }
        g_RuchMgr.OpponentContacts(rear);
        EXPECT_DOUBLE_EQ(front.m_dTargetSpeed, 16.0) << laneTimer;
        EXPECT_FLOAT_EQ(front.m_fLimitTimer, 5.0f);
        EXPECT_FLOAT_EQ(rear.m_fPhysicsWait, 0.0f);
        EXPECT_DOUBLE_EQ(rear.m_dDriveOffset, laneTimer > 5 ? -2.5 : 2.5) << laneTimer;
        EXPECT_DOUBLE_EQ(front.m_dDriveOffset, 2.5);

        rear.m_fPhysicsWait = front.m_fPhysicsWait = 2;
        g_RuchMgr.OpponentContacts(front);
        EXPECT_DOUBLE_EQ(rear.m_dTargetSpeed, 8.0);
        EXPECT_FLOAT_EQ(rear.m_fLimitTimer, 3.0f);
        g_RuchMgr.RemoveAllCars();
    }
}

// An opponent at 10 brought down to a target of 1 slows to 3 in the same time at twenty, thirty and
// sixty frames a second: its brake, which grows with the excess over the target, is given in every
// 1/60 s step of the physics, and a frame of two or three steps brakes no harder for it.
TEST_F(OpponentsWorldTest, AnOpponentBrakesAsHardAtEveryFrameRate) {
    std::vector<double> seconds;
    for (float frameTime : {1.0f / 60, 1.0f / 30, 1.0f / 20}) {
        RuchCar& car = PlacedCar(0, 20);
        // The target is held: the car would draw its own only while it stands.
        const auto frame = [&car, frameTime](double target) {
            car.m_dTargetSpeed = target;
            car.m_fLimitTimer = 1000;
            g_Engine.m_fFrameTime = g_RuchMgr.m_fStep = frameTime;
            g_RuchMgr.DriveOpponent(car);
            g_Physics.SetTruckControls(car.m_pObject);
            g_Physics.Update();
            g_RuchMgr.SyncCarObjects();
            return static_cast<double>(frameTime);
        };
        for (double driven = 0; car.m_dSpeed < 10 && driven < 30;) driven += frame(16);
        ASSERT_GE(car.m_dSpeed, 10.0) << frameTime;
        double braking = 0;
        while (car.m_dSpeed > 3 && braking < 30) braking += frame(1);
        seconds.push_back(braking);
        g_RuchMgr.RemoveCar(car);
    }
    g_Engine.m_fFrameTime = 0;
    std::printf("from 10 to 3: %.2f s at 60 frames a second, %.2f s at 30, %.2f s at 20\n", seconds[0], seconds[1],
                seconds[2]);
    EXPECT_GT(seconds[0], 0.5);
    EXPECT_NEAR(seconds[1], seconds[0], 0.05 * seconds[0]);
    EXPECT_NEAR(seconds[2], seconds[0], 0.05 * seconds[0]);
}

// With the road taken all the way back to its start, the player's machine is set down beside it
// where nothing solid stands between it and the road: a wall along the road's right sends it left.
TEST_F(OpponentsWorldTest, APutBackBesideTheRoadIsNeverBehindAWall) {
    // A mesh stands at its middle: the wall's is 3.25 to the right of the road, 2 up. It leans a
    // little, so that its bounds have a width.
    WriteFile("prefabs\\t\\wall.x", SolidQuad({0, 0, -150}, {0, 0, 150}, {0.5f, 4, 150}, {0.5f, 4, -150}));
    AddObject("prefabs\\t\\wall.x", {3.25f, 2, 0}, 0, "wall");
    for (int i = 0; i < 4; ++i) {
        g_RuchMgr.m_Cars[i].m_bActive = 1;
        g_RuchMgr.m_Cars[i].m_vPosition = DV{0, 0.9f, -150.0f + 4.0f * static_cast<float>(i)};
    }
    RouteProgress progress;
    progress.Start("trasa", 10);
    // The test tractor's box about its middle, as its model is read.
    const RuchMgr::SpawnSpot spot = g_RuchMgr.FindSpawnPoint(progress, {{-0.8f, -0.8f, -1.5f}, {0.8f, 0.8f, 1.5f}});
    EXPECT_DOUBLE_EQ(spot.along, 10);
    EXPECT_EQ(spot.beside, -8.0f);
    for (RuchCar& car : g_RuchMgr.m_Cars) car.m_bActive = 0;
}

// The walls' heights: lower than a machine's body reaches up, and up to well over it. Under the
// sanitizers a low wall and a high one: the same code of the put-back, with half the walls.
#if defined(__SANITIZE_ADDRESS__)
constexpr float kWallHeights[] = {0.6f, 4.0f};
#else
constexpr float kWallHeights[] = {0.6f, 1.1f, 2.5f, 4.0f};
#endif

// A wall the test stands beside the road: a box of its height, 0.5 thick and 10 long, turned from
// the road's way by its angle, its nearest point that far to the right of the road's middle (to the
// left when negative), level with where the machine's progress stands.
struct Wall {
    float height;
    float nearest;
    float degrees;
};

// The wall's corners, numbered as GetBoxCorners numbers them, on the road "trasa" (along +z at
// x = 0, its right +x) at z.
std::array<DV, 8> WallCorners(const Wall& w, float z) {
    const DV low{0, 0, -5}, high{0.5f, w.height, 5};
    DV corners[8];
    GetBoxCorners(&low, &high, corners);
    const float a = w.degrees * 3.14159265f / 180.0f;
    float nearest = 1e9f;
    for (DV& c : corners) {
        c = DV{c.x * std::cos(a) + c.z * std::sin(a), c.y, -c.x * std::sin(a) + c.z * std::cos(a)};
        nearest = std::min(nearest, c.x);
    }
    std::array<DV, 8> placed;
    const float side = w.nearest < 0 ? -1.0f : 1.0f;
    for (int i = 0; i < 8; ++i)
        placed[i] = DV{side * (corners[i].x - nearest + std::fabs(w.nearest)), corners[i].y, corners[i].z + z};
    return placed;
}

// The corners of the box min..max of the frame at the position with the orientation's axes.
std::array<DV, 8> FrameBox(const DV& min, const DV& max, const DV& at, const EOrientation& o) {
    DV corners[8];
    GetBoxCorners(&min, &max, corners);
    std::array<DV, 8> placed;
    for (int i = 0; i < 8; ++i) placed[i] = at + o.m_Side * corners[i].x + o.m_Up * corners[i].y + o.m_Front * corners[i].z;
    return placed;
}

// With the road taken all the way back to its start, the player's machine is put back beside it:
// whatever wall stands there (low or high, near the road or far, along it or across it, on either
// side), the machine's box meets no wall, no wall stands in the box's way across from the road's
// middle, and it stands 4 to 16 m from the road's middle with 6 m of room to every other machine.
// The machines queue on the road 4 m apart, or 11 m apart, which leaves room beside the road
// right where the progress stands.
TEST_F(OpponentsWorldTest, APutBackBesideTheRoadHoldsTheMachineClearOfEveryWall) {
    m_route.m_bWithOpponents = 1;
    EObjectSlot* machine = AddObject(kTractorModel, {300, 0.3f, 300});
    ASSERT_NE(machine, nullptr);
    g_Player.m_pVehicle = machine;
    struct Queue {
        const char* what;
        float apart;
        double along;
    } queues[] = {{"4 m apart", 4, 40}, {"11 m apart", 11, 38.5}};
    std::vector<Wall> walls;
    for (float height : kWallHeights)
        for (float nearest : {2.5f, 3.2f, 4.35f, 5.5f, 7.2f, 9.5f, 12.5f, 15.5f})
            for (float degrees : {0.0f, 30.0f, 60.0f, 90.0f})
                for (float side : {1.0f, -1.0f}) walls.push_back({height, side * nearest, degrees});
    int putBacks = 0, failed = 0;
    for (const Queue& q : queues) {
        for (RuchCar& car : g_RuchMgr.m_Cars) car.m_bActive = 0;
        std::vector<DV> cars;
        for (float z = -150; z <= static_cast<float>(q.along) - 150 + q.apart; z += q.apart) cars.push_back({0, 0.9f, z});
        ASSERT_LE(cars.size(), static_cast<size_t>(RuchMgr::kCars));
        for (size_t i = 0; i < cars.size(); ++i) {
            g_RuchMgr.m_Cars[i].m_bActive = 1;
            g_RuchMgr.m_Cars[i].m_vPosition = cars[i];
        }
        for (const Wall& w : walls) {
            const std::array<DV, 8> wall = WallCorners(w, static_cast<float>(q.along) - 150);
            char model[64];
            std::snprintf(model, sizeof model, "prefabs\\t\\wall%d_nocenter.x", putBacks);
            DV corners[8];
            std::copy(wall.begin(), wall.end(), corners);
            WriteFile(model, SolidBox(corners));
            EObjectSlot* placed = AddObject(model, {}, 0, "wall");
            g_Player.m_Progress.SetDownAt(q.along);
            ASSERT_TRUE(g_Player.PlaceAtStartPoint(false));
            ++putBacks;
            const DV at = machine->m_vPosition;
            const EOrientation& o = machine->m_Orientation;
            const DV& low = machine->Mesh()->m_vMin;
            const DV& high = machine->Mesh()->m_vMax;
            const std::array<DV, 8> body = FrameBox(low, high, at, o);
            // The road's middle beside the machine, in the machine's own frame: the box's way across.
            const float across = pmath::Dot(DV{0, at.y, at.z} - at, o.m_Side);
            const DV wayMin{std::min(low.x, low.x + across), low.y, low.z};
            const DV wayMax{std::max(high.x, high.x + across), high.y, high.z};
            const std::array<DV, 8> way = FrameBox(wayMin, wayMax, at, o);
            float room = 1e9f;
            for (const DV& car : cars) room = std::min(room, std::hypot(car.x - at.x, car.z - at.z));
            std::string why;
            if (BoxesOverlap(body.data(), wall.data())) why += " its box meets the wall;";
            else if (BoxesOverlap(way.data(), wall.data())) why += " the wall stands between it and the road;";
            if (std::fabs(at.x) < 3.99f || std::fabs(at.x) > 16.01f) why += " not 4 to 16 m beside the road;";
            if (room < 5.99f) why += " another machine within 6 m;";
            if (!why.empty() && ++failed <= 8)
                ADD_FAILURE() << "queue " << q.what << ", wall " << w.height << " m high, " << w.nearest << " m beside, "
                              << w.degrees << " degrees: the machine at x " << at.x << ", z " << at.z << ":" << why;
            g_Engine.DeleteObject(placed);
        }
    }
    for (RuchCar& car : g_RuchMgr.m_Cars) car.m_bActive = 0;
    g_Player.m_pVehicle = nullptr;
    g_Engine.DeleteObject(machine);
    std::printf("%d put-backs beside walls, %d with the machine in or behind a wall\n", putBacks, failed);
    EXPECT_EQ(failed, 0);
}

TEST_F(OpponentsWorldTest, TheCombineTakingTheFirstSlotRemovesThatOpponentsMachine) {
    m_route.m_bWithOpponents = 1;
    m_route.m_bGrain = 1;
    g_VehiclesHooks.profileDifficulty = [] { return 0; };
    g_RuchMgr.DodajCar(0, 30, 1, RuchCar::kOpponent, 0);
    ASSERT_NE(g_Engine.FindObject("EnemyTruck0", false), nullptr);
    g_RuchMgr.Start();
    EXPECT_EQ(g_Engine.FindObject("EnemyTruck0", false), nullptr);
    EXPECT_EQ(g_RuchMgr.m_Cars[0].m_iType, RuchCar::kCombine);
    EXPECT_NE(g_Engine.FindObject("EnemyTruck1", false), nullptr);
    EXPECT_NE(g_Engine.FindObject("EnemyTruck2", false), nullptr);
    g_RuchMgr.Reset();
    EXPECT_EQ(g_Engine.FindObject("EnemyTruck1", false), nullptr);
    for (const RuchCar& c : g_RuchMgr.m_Cars) EXPECT_FALSE(c.m_bActive);
}

// Opponents wear the skins in turn, 0 to 5 and round again, passing over the player's own; the
// player's machine wears the profile's.
TEST_F(OpponentsWorldTest, OpponentsWearTheSkinsInTurnButNeverThePlayers) {
    static std::vector<int> worn;
    static MachineRecord player;
    worn.clear();
    player.m_uSkin = 2;
    g_VehiclesHooks.applySkin = [](EObjectSlot*, int skin) { worn.push_back(skin); };
    g_VehiclesHooks.currentMachine = []() -> const MachineRecord* { return &player; };
    for (uint32_t i = 0; i < 7; ++i) g_RuchMgr.DodajCar(i, 10.0 + 20 * i, 1, RuchCar::kOpponent, 0);
    EXPECT_EQ(worn, (std::vector<int>{0, 1, 3, 4, 5, 0, 1}));
    g_RuchMgr.RemoveAllCars();
    g_RuchMgr.ResetRunState();
    worn.clear();
    player.m_uSkin = 5;
    for (uint32_t i = 0; i < 7; ++i) g_RuchMgr.DodajCar(i, 10.0 + 20 * i, 1, RuchCar::kOpponent, 0);
    EXPECT_EQ(worn, (std::vector<int>{0, 1, 2, 3, 4, 0, 1}));
    g_VehiclesHooks = VehiclesHooks{};
}

// The opponents are drawn from the drivable tractors of the route's class (the test's tractor is
// of class 0). Without one, the start says once which class has no machine, and the race runs on
// without the opponents' machines.
TEST_F(OpponentsWorldTest, WithoutADrivableTractorOfTheRoutesClassTheStartSaysWhichClass) {
    m_route.m_bWithOpponents = 1;
    g_VehiclesHooks.profileDifficulty = [] { return 0; };
    const struct {
        int route;
        int klasa;  // the class said to have no machine, or -1
    } cases[] = {{3, -1}, {15, 1}, {30, 2}};
    for (const auto& c : cases) {
        g_RuchMgr.RemoveAllCars();
        ResetGlobal(g_RuchMgr);
        g_RoutesMgr.m_iCurrentRoute = c.route;
        const std::string before = ConsoleLog();
        g_RuchMgr.Start();
        const std::string said = ConsoleLog().substr(before.size());
        int lines = 0, machines = 0;
        for (size_t at = said.find("is a drivable tractor"); at != std::string::npos;
             at = said.find("is a drivable tractor", at + 1))
            ++lines;
        for (const RuchCar& car : g_RuchMgr.m_Cars) machines += car.m_bActive && car.m_pObject;
        EXPECT_EQ(lines, c.klasa >= 0 ? 1 : 0) << c.route;
        if (c.klasa >= 0) {
            EXPECT_NE(said.find("ERROR: no vehicle type of klasa " + std::to_string(c.klasa) +
                                " in scripts\\vehicles is a drivable tractor (\"traktor\" and \"player_can_drive\"): the race has no opponents"),
                      std::string::npos)
                << said;
        }
        EXPECT_EQ(machines, c.klasa >= 0 ? 0 : 3) << c.route;
        EXPECT_TRUE(g_RuchMgr.m_bStarted) << c.route;
    }
}

}  // namespace
}  // namespace test
