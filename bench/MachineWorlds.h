// The machines' worlds the physics benches time, which a test drives too, so that what a bench
// times is machines that drive:
// - PhysicsBench's: machines driving circles on a triangle-mesh ground, once through Physics as a
//   frame of the game pays it, and once through a twin of the same machines in Bullet alone. The
//   twin is of the machines Physics builds, so that both sides do the same Bullet work: the same
//   chassis, masses, suspension, friction, damping, solver and wishes, and also the ground's
//   triangles in the order the game's model loader keeps them and the wheels fastened where the
//   game reads their sockets (through the model's placed matrix, a few ten-millionths of a metre
//   off the typed place). With either taken from the typed figures instead, a wheel's ray that
//   starts on its chassis's face or on a triangle's edge comes out otherwise on the two sides, and
//   within a second the machines drive different lines.
// - ImplementsBench's: tractors driving circles on flat ground, each with a trailer behind, towed
//   on its drawbar or standing uncoupled.
// The machines' controls apply only while a run races, as in the game: each world starts its run
// as the game does when the countdown ends, and a world whose run never started would have its
// machines stand while the twin drives.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchScene.h"
#include "app/FloorHooks.h"
#include "mesh/EMeshSocketsMgr.h"
#include "vehicles/Physics.h"
#include "vehicles/RaceStanding.h"
#include "vehicles/StaticMeshGeometry.h"
#include "vehicles/Truck.h"
#include "world/EEngine.h"

namespace bench {

constexpr float kStep = 1.0f / 60.0f;
constexpr float kWheelRadius = 0.5f;

// The game's hooks, the sockets written and the machines' world made; the run counted down and
// started, as the game starts it, so that the machines' controls apply.
inline void StartTheMachines() {
    InstallFloorHooks();
    g_MeshSocketsMgr.LoadAll();
    g_Physics.Init();
    g_RaceStanding.Reset();
    g_RaceStanding.BeginCountdown();
    g_RaceStanding.Start();
}

// Every machine and part gone from the engine and the physics.
inline void TakeTheMachinesApart() {
    for (EObjectSlot& o : g_Engine.m_Objects) g_Engine.DeleteObject(&o);
    g_Physics.OnExitWorld();
}

// How far each machine has driven: the way its chassis went, a frame at a time, seen from above.
class WayDriven {
public:
    explicit WayDriven(size_t machines) : m_Last(machines), m_Way(machines, 0.0f), m_Seen(machines, 0) {}
    void Look(size_t machine, const btVector3& at) {
        if (m_Seen[machine]) m_Way[machine] += std::hypot(at.x() - m_Last[machine].x(), at.z() - m_Last[machine].z());
        m_Last[machine] = at;
        m_Seen[machine] = 1;
    }
    // The least way any machine drove.
    float Least() const { return m_Way.empty() ? 0.0f : *std::min_element(m_Way.begin(), m_Way.end()); }

private:
    std::vector<btVector3> m_Last;
    std::vector<float> m_Way;
    std::vector<char> m_Seen;
};

// ---- PhysicsBench's machines and their twin ------------------------------------------------------

namespace twins {

constexpr int kGrid = 60;          // 60 x 60 quads: 7,200 triangles
constexpr float kCell = 4.0f;      // over 240 x 240
constexpr float kSpacing = 16.0f;  // between the machines' starts
constexpr float kForce = 800.0f;
constexpr float kSteering = 0.35f;
constexpr float kMass = 800.0f;
// The engine's visibility pass tests every object again at least every 0.3 s, and a wheel it tests
// (one farther than 40 from the camera and nearer than the far plane) is read there and takes its
// whole place: every wheel does so once in this many frames of 1/60 s.
constexpr int kVisibilityRetestFrames = 18;

inline float Height(int x, int z) { return 0.4f * std::sin(x * 0.3f) * std::cos(z * 0.25f); }

// One textured material for every face: a mesh without one has nothing a segment query can hit,
// and the machines' wheels would find no ground under them.
inline std::string MaterialList(size_t faces) {
    std::string list = " MeshMaterialList {\n  1;\n  " + std::to_string(faces) + ";\n  ";
    for (size_t f = 0; f < faces; ++f) list += f + 1 < faces ? "0," : "0;;\n";
    return list + "  Material { 1.0;1.0;1.0;1.0;; 8.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; TextureFilename { \"bench.tga\"; } }\n }\n";
}

// The gently rolling ground as a text .x.
inline std::string Ground() {
    std::string x = "xof 0303txt 0032\nMesh {\n " + std::to_string((kGrid + 1) * (kGrid + 1)) + ";\n";
    const float half = kGrid * kCell / 2;
    for (int z = 0; z <= kGrid; ++z)
        for (int c = 0; c <= kGrid; ++c)
            x += " " + std::to_string(c * kCell - half) + ";" + std::to_string(Height(c, z)) + ";" +
                 std::to_string(z * kCell - half) + ";" + (z == kGrid && c == kGrid ? ";\n" : ",\n");
    std::vector<int> indices;
    for (int z = 0; z < kGrid; ++z)
        for (int c = 0; c < kGrid; ++c) {
            const int a = z * (kGrid + 1) + c, b = a + kGrid + 1;
            indices.insert(indices.end(), {a, b, b + 1, a, b + 1, a + 1});
        }
    x += " " + std::to_string(indices.size() / 3) + ";\n";
    for (size_t i = 0; i < indices.size(); i += 3)
        x += " 3;" + std::to_string(indices[i]) + "," + std::to_string(indices[i + 1]) + "," +
             std::to_string(indices[i + 2]) + ";" + (i + 3 == indices.size() ? ";\n" : ",\n");
    return x + MaterialList(indices.size() / 3) + "}\n";
}

// The shared box with the textured material inside its mesh, before the mesh's closing brace.
inline std::string TexturedBox(float x0, float y0, float z0, float x1, float y1, float z1) {
    std::string box = BoxX(x0, y0, z0, x1, y1, z1);
    return box.insert(box.rfind('}'), MaterialList(12));
}

// The ground, the tractor and its wheels, written below the start directory.
inline void WriteScene(const std::filesystem::path& folder) {
    WriteBelow(folder, "bench/ground.x", Ground());
    WriteBelow(folder, "bench/tractor.x", TexturedBox(-0.8f, 0.4f, -1.5f, 0.8f, 2.0f, 1.5f));
    WriteBelow(folder, "bench/wheel.x", TexturedBox(-0.2f, -kWheelRadius, -kWheelRadius, 0.2f, kWheelRadius, kWheelRadius));
    WriteBelow(folder, "scripts/mesh_sockets/tractor.txt",
               "mesh_filename bench\\tractor.x\nsocket fl -0.9 0.5 1\nsocket fr 0.9 0.5 1\nsocket rl -0.9 0.5 -1\n"
               "socket rr 0.9 0.5 -1\n");
    WriteBelow(folder, "scripts/vehicles/tractor.txt",
               "Vehicle Bench\nprefab bench\\tractor.x\ntraktor\nplayer_can_drive\nMass 800\n"
               "front_wheel bench\\wheel.x fl 0.5 0 0\nfront_wheel bench\\wheel.x fr 0.5 0 0\n"
               "wheel bench\\wheel.x rl 0.5 0 0\nwheel bench\\wheel.x rr 0.5 0 0\n");
}

// The machines start on a square grid round the ground's middle.
inline DV Start(int i, int machines) {
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(machines))));
    const float middle = (side - 1) * 0.5f;
    return DV{(i % side - middle) * kSpacing, 1.0f, (i / side - middle) * kSpacing};
}

// ---- Through Physics ---------------------------------------------------------------------------

struct OurMachines {
    const EObjectSlot* ground = nullptr;
    std::vector<EObjectSlot*> trucks;
};

inline OurMachines BuildOurs(int machines) {
    TakeTheMachinesApart();
    OurMachines ours;
    EObjectSlot* ground = g_Engine.CreateObject(OT_MESH, "bench\\ground.x", kDefaultObjectFlags, 0, nullptr, nullptr);
    g_Physics.CreateStaticTriMesh(ground);
    ours.ground = ground;
    for (int i = 0; i < machines; ++i) {
        const DV at = Start(i, machines);
        EObjectSlot* o = g_Engine.CreateObject(OT_MESH, "bench\\tractor.x", kDefaultObjectFlags, 0, &at, nullptr);
        g_Physics.DisableTruckDeactivation(o);
        g_Physics.ReleaseTruckControls(o);
        ours.trucks.push_back(o);
    }
    return ours;
}

inline void OurFrame(const std::vector<EObjectSlot*>& trucks) {
    for (EObjectSlot* o : trucks) {
        g_Physics.SetTruckDrive(o, kForce, kSteering);
        g_Physics.SetTruckControls(o);
    }
    g_Physics.Update();
    static int frame = 0;
    if (++frame % kVisibilityRetestFrames) return;
    for (EObjectSlot* o : trucks)
        for (const EObjectSlot* wheel : o->m_hTruck->m_pWheelObjects)
            if (wheel) wheel->TakePlacement();
}

// ---- Through Bullet alone ------------------------------------------------------------------------

// The game's ground as its loader keeps it: the same triangles in the same order.
struct GroundArrays {
    std::vector<btVector3> vertices;
    std::vector<int> indices;
    explicit GroundArrays(const EObjectSlot* ground) {
        const StaticMeshGeometry g = ReadStaticMeshGeometry(ground);
        for (uint32_t v = 0; v < g.vertexCount; ++v) {
            float p[3];
            std::memcpy(p, g.positions + v * g.stride, sizeof p);
            vertices.emplace_back(p[0], p[1], p[2]);
        }
        indices.assign(g.indices, g.indices + 3 * g.triangleCount);
    }
};

using WheelPoints = std::array<btVector3, 4>;

// Where the wheels of the machines Physics built are fastened on their chassis.
inline std::vector<WheelPoints> WheelPointsOf(const std::vector<EObjectSlot*>& trucks) {
    std::vector<WheelPoints> points(trucks.size());
    for (size_t i = 0; i < trucks.size(); ++i)
        for (int k = 0; k < 4; ++k)
            points[i][k] = trucks[i]->m_hTruck->m_pVehicle->getWheelInfo(k).m_chassisConnectionPointCS;
    return points;
}

struct DirectWorld {
    GroundArrays ground;
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::unique_ptr<btTriangleIndexVertexArray> mesh;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btDefaultMotionState>> states;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    btRaycastVehicle::btVehicleTuning tuning;
    std::vector<std::unique_ptr<btDefaultVehicleRaycaster>> raycasters;
    std::vector<std::unique_ptr<btRaycastVehicle>> vehicles;

    btRigidBody* Add(float mass, btCollisionShape* shape, const btVector3& at) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        states.push_back(std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), at)));
        bodies.push_back(std::make_unique<btRigidBody>(mass, states.back().get(), shape, inertia));
        // The same dynamics as Physics keeps: no implicit gyroscopic term.
        bodies.back()->setFlags(bodies.back()->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
        world.addRigidBody(bodies.back().get());
        return bodies.back().get();
    }

    // The twin of the machines Physics built: ours' ground and wheel points.
    explicit DirectWorld(const OurMachines& ours) : ground(ours.ground) {
        const std::vector<WheelPoints> wheelPoints = WheelPointsOf(ours.trucks);
        const int machines = static_cast<int>(wheelPoints.size());
        world.setGravity(btVector3(0, -10, 0));
        world.setLatencyMotionStateInterpolation(false);
        mesh = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(ground.indices.size() / 3), ground.indices.data(), 3 * sizeof(int),
            static_cast<int>(ground.vertices.size()), ground.vertices[0].m_floats, sizeof(btVector3));
        shapes.push_back(std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true, true));
        Add(0, shapes.back().get(), btVector3(0, 0, 0))->setFriction(2.11f);
        for (int i = 0; i < machines; ++i) {
            auto compound = std::make_unique<btCompoundShape>(true);
            shapes.push_back(std::make_unique<btBoxShape>(btVector3(1.0f, 1.0f, 1.5f)));
            compound->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 1.5f, 0)), shapes.back().get());
            const DV at = Start(i, machines);
            btRigidBody* chassis = Add(kMass, compound.get(), btVector3(at.x, at.y, at.z));
            shapes.push_back(std::move(compound));
            chassis->setFriction(0.02f);
            chassis->setDamping(0.1f, 0.1f);
            chassis->setActivationState(DISABLE_DEACTIVATION);
            raycasters.push_back(std::make_unique<btDefaultVehicleRaycaster>(&world));
            vehicles.push_back(std::make_unique<btRaycastVehicle>(tuning, chassis, raycasters.back().get()));
            btRaycastVehicle* v = vehicles.back().get();
            world.addAction(v);
            v->setCoordinateSystem(0, 1, 2);
            for (int k = 0; k < 4; ++k) {
                btWheelInfo& w = v->addWheel(wheelPoints[i][k], btVector3(0, -1, 0), btVector3(-1, 0, 0), 0.01f,
                                             kWheelRadius, tuning, k < 2);
                w.m_suspensionStiffness = 100;
                w.m_wheelsDampingRelaxation = 20.3f;
                w.m_wheelsDampingCompression = 1.4f;
                w.m_frictionSlip = 10;
                w.m_rollInfluence = 0.1f;
            }
        }
    }
    ~DirectWorld() {
        for (auto& v : vehicles) world.removeAction(v.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
    }
    DirectWorld(const DirectWorld&) = delete;
    DirectWorld& operator=(const DirectWorld&) = delete;
};

inline void BulletFrame(DirectWorld& direct) {
    for (auto& v : direct.vehicles)
        for (int k = 0; k < 2; ++k) {
            v->setSteeringValue(kSteering, k);
            v->applyEngineForce(kForce, k);
        }
    direct.world.stepSimulation(kStep, 3, kStep);
}

// Both sides drive the same frames, one frame each in turn.
inline void DriveInStep(const OurMachines& ours, DirectWorld& direct, int frames) {
    for (int f = 0; f < frames; ++f) {
        OurFrame(ours.trucks);
        BulletFrame(direct);
    }
}

// After both sides drove the same frames in step: how far apart their machines stand (0 when the
// twin does the same Bullet work as the game), and the least way a machine of each side drove.
struct InStep {
    float apart = 0;
    float oursDrove = 0;
    float bulletDrove = 0;
};

inline InStep DriveTwins(int machines, int frames) {
    const OurMachines ours = BuildOurs(machines);
    g_Engine.m_fFrameTime = kStep;
    DirectWorld direct(ours);
    auto ourChassis = [&](size_t i) { return ours.trucks[i]->m_hTruck->m_pChassis->getWorldTransform().getOrigin(); };
    auto bulletChassis = [&](size_t i) { return direct.vehicles[i]->getRigidBody()->getWorldTransform().getOrigin(); };
    const size_t n = ours.trucks.size();
    WayDriven oursWay(n), bulletWay(n);
    for (int f = 0; f < frames; ++f) {
        DriveInStep(ours, direct, 1);
        for (size_t i = 0; i < n; ++i) {
            oursWay.Look(i, ourChassis(i));
            bulletWay.Look(i, bulletChassis(i));
        }
    }
    InStep result{0, oursWay.Least(), bulletWay.Least()};
    for (size_t i = 0; i < n; ++i) result.apart = std::max(result.apart, ourChassis(i).distance(bulletChassis(i)));
    return result;
}

}  // namespace twins

// ---- ImplementsBench's tractors and trailers -------------------------------------------------

namespace towing {

constexpr int kMachines = 16;
constexpr float kSpacing = 24.0f;
constexpr float kForce = 1500.0f;
constexpr float kSteering = 0.3f;

// The bench's tractor, trailer with its drawbar, wheels and a flat ground of 400 x 400.
inline void WriteScene(const std::filesystem::path& folder) {
    WriteBelow(folder, "bench/ground.x",
               "xof 0303txt 0032\nMesh {\n 4;\n -200;0;-200;, -200;0;200;, 200;0;200;, 200;0;-200;;\n"
               " 2;\n 3;0,1,2;, 3;0,2,3;;\n}\n");
    WriteBelow(folder, "bench/tractor.x", BoxX(-0.8f, 0.4f, -1.5f, 0.8f, 2.0f, 1.5f));
    WriteBelow(folder, "bench/trailer.x", BoxX(-1, 0.8f, -2, 1, 2.0f, 2));
    WriteBelow(folder, "bench/drawbar.x", BoxX(-0.1f, -0.1f, -0.75f, 0.1f, 0.1f, 0.75f));
    WriteBelow(folder, "bench/wheel.x", BoxX(-0.2f, -0.5f, -0.5f, 0.2f, 0.5f, 0.5f));
    WriteBelow(folder, "scripts/mesh_sockets/tractor.txt",
               "mesh_filename bench\\tractor.x\nsocket fl -0.9 0.5 1\nsocket fr 0.9 0.5 1\nsocket rl -0.9 0.5 -1\n"
               "socket rr 0.9 0.5 -1\nsocket hak 0 0.6 -1.9\n");
    WriteBelow(folder, "scripts/mesh_sockets/trailer.txt",
               "mesh_filename bench\\trailer.x\nsocket fl -1.1 0.5 1.5\nsocket fr 1.1 0.5 1.5\nsocket rl -1.1 0.5 -1.5\n"
               "socket rr 1.1 0.5 -1.5\nsocket hak 0 0.6 -2.2\nsocket zaczep 0 0.6 2.3\n");
    WriteBelow(folder, "scripts/mesh_sockets/drawbar.txt",
               "mesh_filename bench\\drawbar.x\nsocket przyczepa 0 0 -0.75\nsocket traktor 0 0 0.75\n");
    const std::string wheels = "front_wheel bench\\wheel.x fl 0.5 0 0\nfront_wheel bench\\wheel.x fr 0.5 0 0\n"
                               "wheel bench\\wheel.x rl 0.5 0 0\nwheel bench\\wheel.x rr 0.5 0 0\nhak hak\n";
    WriteBelow(folder, "scripts/vehicles/tractor.txt",
               "Vehicle Bench\nprefab bench\\tractor.x\ntraktor\nplayer_can_drive\nMass 800\n" + wheels);
    WriteBelow(folder, "scripts/vehicles/trailer.txt",
               "Vehicle Bench Trailer\nprefab bench\\trailer.x\nprzyczepa\nMass 600\n" + wheels +
                   "zaczep bench\\drawbar.x zaczep przyczepa traktor\n");
}

// The tractors in rows, each with its trailer behind.
struct Rows {
    std::vector<EObjectSlot*> tractors;
    std::vector<EObjectSlot*> trailers;
};

// A fresh world: the ground and the rows, each trailer coupled when asked (the drawbar's tractor
// end on the tractor's hook). A trailer is kept awake either way, as a towed one is.
inline Rows Build(bool coupled) {
    TakeTheMachinesApart();
    EObjectSlot* ground = g_Engine.CreateObject(OT_MESH, "bench\\ground.x", kDefaultObjectFlags, 0, nullptr, nullptr);
    g_Physics.CreateStaticTriMesh(ground);
    Rows rows;
    for (int i = 0; i < kMachines; ++i) {
        const DV at{(i % 4 - 1.5f) * kSpacing, 0.05f, (i / 4 - 1.5f) * kSpacing};
        EObjectSlot* o = g_Engine.CreateObject(OT_MESH, "bench\\tractor.x", kDefaultObjectFlags, 0, &at, nullptr);
        g_Physics.DisableTruckDeactivation(o);
        g_Physics.ReleaseTruckControls(o);
        rows.tractors.push_back(o);
        const DV behind = at + DV{0, 0, -5.7f};
        EObjectSlot* trailer = g_Engine.CreateObject(OT_MESH, "bench\\trailer.x", kDefaultObjectFlags, 0, &behind, nullptr);
        g_Physics.DisableTruckDeactivation(trailer);
        if (coupled) g_Physics.CoupleImplement(o, trailer);
        rows.trailers.push_back(trailer);
    }
    return rows;
}

inline void Frame(const std::vector<EObjectSlot*>& tractors) {
    for (EObjectSlot* o : tractors) {
        g_Physics.SetTruckDrive(o, kForce, kSteering);
        g_Physics.SetTruckControls(o);
    }
    g_Physics.Update();
}

// After the frames from a fresh world: the least way a tractor drove, and a trailer.
struct Driven {
    float tractors = 0;
    float trailers = 0;
};

inline Driven Drive(bool coupled, int frames) {
    g_Engine.m_fFrameTime = kStep;
    const Rows rows = Build(coupled);
    auto chassis = [](const EObjectSlot* o) { return o->m_hTruck->m_pChassis->getWorldTransform().getOrigin(); };
    WayDriven tractors(rows.tractors.size()), trailers(rows.trailers.size());
    for (int f = 0; f < frames; ++f) {
        Frame(rows.tractors);
        for (size_t i = 0; i < rows.tractors.size(); ++i) {
            tractors.Look(i, chassis(rows.tractors[i]));
            trailers.Look(i, chassis(rows.trailers[i]));
        }
    }
    return {tractors.Least(), trailers.Least()};
}

}  // namespace towing

}  // namespace bench
