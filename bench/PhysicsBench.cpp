// The machines' world stepped with 1, 8, 32 and 128 machines driving circles on a triangle-mesh
// ground: once through Physics as a frame of the game pays it (wishes, the step, poses copied back
// onto the engine objects, parts placed on their sockets, each wheel's place worked out on the
// ground its ray touched and shown there: its position and the matrix it is drawn with), with the
// wheels' whole places taken as often as the game's visibility pass reads them, and once through
// Bullet alone, side by side in this process.
// Prints how many times Bullet's own step our frame takes and the time per machine, twice: from
// the medians of the repetitions, and from blocks of frames the two sides drive in turn (below);
// the goal is at most 1.15x at 32 and 128 machines, and the time per machine flat from 1 to 128.
// Then where the blocks' time goes: how much longer Bullet's substeps take in our world than the
// same substeps in Bullet's, and what the rest of our frame adds.
// The baseline is a twin of the machines Physics builds, so that both sides do the same Bullet work
// and the ratio is what the game adds: the same chassis, masses, suspension, friction, damping,
// solver and wishes, and also the ground's triangles in the order the game's model loader keeps
// them and the wheels fastened where the game reads their sockets (through the model's placed
// matrix, a few ten-millionths of a metre off the typed place). With either taken from the typed
// figures instead, a wheel's ray that starts on its chassis's face or on a triangle's edge comes
// out otherwise on the two sides, and within a second the machines drive different lines. Before
// timing, both sides drive the same frames in step and the bench prints how far apart their
// machines end: 0 when the twin holds.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "app/FloorHooks.h"
#include "mesh/EMeshMgr.h"
#include "mesh/EMeshSocketsMgr.h"
#include "platform/gfx/Device.h"
#include "platform/os/Backends.h"
#include "platform/os/Files.h"
#include "render/D3DDevice.h"
#include "vehicles/Physics.h"
#include "vehicles/StaticMeshGeometry.h"
#include "world/EEngine.h"
#include "world/IntersectFilters.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr int kGrid = 60;              // 60 x 60 quads: 7,200 triangles
constexpr float kCell = 4.0f;          // over 240 x 240
constexpr float kSpacing = 16.0f;      // between the machines' starts
constexpr float kForce = 800.0f;
constexpr float kSteering = 0.35f;
constexpr float kMass = 800.0f;
// The machines start a little above the ground; both worlds drive this many frames, untimed, so
// that the timed frames are of machines on their wheels. A case with many machines runs fewer
// timed frames, and the fall, whose wheels in the air probe for their ground, would weigh more in
// them than in a case with few.
constexpr int kSettleFrames = 60;
// The engine's visibility pass tests every object again at least every 0.3 s, and a wheel it tests
// (one farther than 40 from the camera and nearer than the far plane) is read there and takes its
// whole place: every wheel does so once in this many frames of 1/60 s.
constexpr int kVisibilityRetestFrames = 18;
constexpr float kWheelRadius = 0.5f;
// The frames both sides drive in step to show that they drive the same line.
constexpr int kTwinFrames = 600;
// The pairs of blocks the two sides drive in turn.
constexpr int kBlockPairs = 60;
constexpr std::array kMachineCounts{1, 8, 32, 128};

std::unique_ptr<bench::ScratchDirectory> g_dir;

float Height(int x, int z) { return 0.4f * std::sin(x * 0.3f) * std::cos(z * 0.25f); }

// One textured material for every face: a mesh without one has nothing a segment query can hit,
// and the machines' wheels would find no ground under them.
std::string MaterialList(size_t faces) {
    std::string list = " MeshMaterialList {\n  1;\n  " + std::to_string(faces) + ";\n  ";
    for (size_t f = 0; f < faces; ++f) list += f + 1 < faces ? "0," : "0;;\n";
    return list + "  Material { 1.0;1.0;1.0;1.0;; 8.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; TextureFilename { \"bench.tga\"; } }\n }\n";
}

// The gently rolling ground as a text .x.
void WriteGround() {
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
    g_dir->Write("bench/ground.x", x + MaterialList(indices.size() / 3) + "}\n");
}

// The shared box with the textured material inside its mesh, before the mesh's closing brace.
std::string TexturedBox(float x0, float y0, float z0, float x1, float y1, float z1) {
    std::string box = bench::BoxX(x0, y0, z0, x1, y1, z1);
    return box.insert(box.rfind('}'), MaterialList(12));
}

void SetUp() {
    g_dir = std::make_unique<bench::ScratchDirectory>("physics_bench");
    bench::CreateNullDevice();
    WriteGround();
    g_dir->Write("bench/tractor.x", TexturedBox(-0.8f, 0.4f, -1.5f, 0.8f, 2.0f, 1.5f));
    g_dir->Write("bench/wheel.x", TexturedBox(-0.2f, -kWheelRadius, -kWheelRadius, 0.2f, kWheelRadius, kWheelRadius));
    g_dir->Write("scripts/mesh_sockets/tractor.txt",
          "mesh_filename bench\\tractor.x\nsocket fl -0.9 0.5 1\nsocket fr 0.9 0.5 1\nsocket rl -0.9 0.5 -1\n"
          "socket rr 0.9 0.5 -1\n");
    g_dir->Write("scripts/vehicles/tractor.txt",
          "Vehicle Bench\nprefab bench\\tractor.x\ntraktor\nplayer_can_drive\nMass 800\n"
          "front_wheel bench\\wheel.x fl 0.5 0 0\nfront_wheel bench\\wheel.x fr 0.5 0 0\n"
          "wheel bench\\wheel.x rl 0.5 0 0\nwheel bench\\wheel.x rr 0.5 0 0\n");
    InstallFloorHooks();
    g_MeshSocketsMgr.LoadAll();
    g_Physics.Init();
}

// The machines start on a square grid round the ground's middle.
DV Start(int i, int machines) {
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(machines))));
    const float middle = (side - 1) * 0.5f;
    return DV{(i % side - middle) * kSpacing, 1.0f, (i / side - middle) * kSpacing};
}

// ---- Through Physics ---------------------------------------------------------------------------

struct OurMachines {
    const EObjectSlot* ground = nullptr;
    std::vector<EObjectSlot*> trucks;
};

void TakeOursApart() {
    for (EObjectSlot& o : g_Engine.m_Objects) g_Engine.DeleteObject(&o);
    g_Physics.OnExitWorld();
}

OurMachines BuildOurs(int machines) {
    TakeOursApart();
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

void OurFrame(const std::vector<EObjectSlot*>& trucks) {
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

// The timed frames of each side run in a function of their own, so that an instruction count
// takes them apart from the settling frames:
// valgrind --tool=callgrind --toggle-collect='*TimedOurFrames*' (or '*TimedBulletFrames*').
[[gnu::noinline]] void TimedOurFrames(benchmark::State& state, const std::vector<EObjectSlot*>& trucks) {
    for (auto _ : state) OurFrame(trucks);
}

void BM_Physics(benchmark::State& state) {
    const std::vector<EObjectSlot*> trucks = BuildOurs(static_cast<int>(state.range(0))).trucks;
    g_Engine.m_fFrameTime = kStep;
    for (int i = 0; i < kSettleFrames; ++i) OurFrame(trucks);
    TimedOurFrames(state, trucks);
    // 1 when the segment queries find the ground under the first machine, as a wheel's probe does
    // when its ray touches nothing.
    const DV at = trucks[0]->m_vPosition;
    state.counters["ground"] = LevelSurfaceHit(at + DV{0, 4, 0}, at - DV{0, 4, 0}, nullptr, nullptr) ? 1 : 0;
    // The share of the wheels whose ray touched the ground in the last step: those take their
    // ground from it, the others probe for theirs.
    int wheels = 0, touching = 0;
    for (EObjectSlot* o : trucks) {
        const btRaycastVehicle* vehicle = o->m_hTruck->m_pVehicle;
        for (int k = 0; k < vehicle->getNumWheels(); ++k, ++wheels)
            touching += vehicle->getWheelInfo(k).m_raycastInfo.m_isInContact ? 1 : 0;
    }
    state.counters["touching"] = static_cast<double>(touching) / wheels;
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
std::vector<WheelPoints> WheelPointsOf(const std::vector<EObjectSlot*>& trucks) {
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
};

void BulletFrame(DirectWorld& direct) {
    for (auto& v : direct.vehicles)
        for (int k = 0; k < 2; ++k) {
            v->setSteeringValue(kSteering, k);
            v->applyEngineForce(kForce, k);
        }
    direct.world.stepSimulation(kStep, 3, kStep);
}

[[gnu::noinline]] void TimedBulletFrames(benchmark::State& state, DirectWorld& direct) {
    for (auto _ : state) BulletFrame(direct);
}

// Ours are built first (untimed) for the twin to copy, and taken apart once it stands.
void BM_Bullet(benchmark::State& state) {
    DirectWorld direct(BuildOurs(static_cast<int>(state.range(0))));
    TakeOursApart();
    for (int i = 0; i < kSettleFrames; ++i) BulletFrame(direct);
    TimedBulletFrames(state, direct);
}

// Both sides drive the same frames, one frame each in turn.
void DriveInStep(const OurMachines& ours, DirectWorld& direct, int frames) {
    for (int f = 0; f < frames; ++f) {
        OurFrame(ours.trucks);
        BulletFrame(direct);
    }
}

// How far apart the two sides' machines stand after both drove the same frames in step: 0 when
// the baseline does the same Bullet work as the game.
float TwinApart(int machines) {
    const OurMachines ours = BuildOurs(machines);
    g_Engine.m_fFrameTime = kStep;
    DirectWorld direct(ours);
    DriveInStep(ours, direct, kTwinFrames);
    float apart = 0;
    for (int i = 0; i < machines; ++i) {
        const btVector3& a = ours.trucks[i]->m_hTruck->m_pChassis->getWorldTransform().getOrigin();
        const btVector3& b = direct.vehicles[i]->getRigidBody()->getWorldTransform().getOrigin();
        apart = std::max(apart, a.distance(b));
    }
    return apart;
}

// ---- Side by side in blocks ----------------------------------------------------------------------

// This machine's speed drifts by up to half within seconds (its cores are shared), more than the
// two sides differ, and a repetition of one side may run at another speed than the next of the
// other. So both worlds also stand at once and drive in turn, a block of frames each (some 20 ms):
// the two blocks of a pair run at nearly the same speed, and the median of the pairs' ratios is the
// figure drift moves least. Which side goes first alternates from pair to pair, so that neither
// always starts with the other's data in the cache, and a block holds whole visibility retests.
struct BlockPairs {
    double ratio = 0;             // the median of the pairs' ratios
    double ours = 0, bullet = 0;  // us per frame, the medians of the blocks
    // Where our frame's time goes, medians of the pairs: Bullet's substeps in our world against
    // the same substeps in Bullet's, and the rest of our frame against Bullet's whole frame.
    double substeps = 0, rest = 0;
};

double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9;
}

// The thread's clock is a system call, as long as a few per cent of a one-machine substep: the
// substeps and the blocks they are set against are read on the clock a call of which costs little.
double WallSeconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// The time a world spends in Bullet's substeps while the clock stands, from the world's own calls
// as a substep begins and ends: Bullet's work without what stands round it in the frame.
class SubstepClock {
public:
    explicit SubstepClock(btDynamicsWorld& world) : m_world(world) {
        world.setInternalTickCallback(Begins, this, true);
        world.setInternalTickCallback(Ends, this, false);
    }
    ~SubstepClock() {
        m_world.setInternalTickCallback(nullptr, nullptr, true);
        m_world.setInternalTickCallback(nullptr, nullptr, false);
    }
    SubstepClock(const SubstepClock&) = delete;
    SubstepClock& operator=(const SubstepClock&) = delete;

    double Seconds() const { return m_seconds; }

private:
    static void Begins(btDynamicsWorld* world, btScalar) {
        static_cast<SubstepClock*>(world->getWorldUserInfo())->m_started = WallSeconds();
    }
    static void Ends(btDynamicsWorld* world, btScalar) {
        auto* clock = static_cast<SubstepClock*>(world->getWorldUserInfo());
        clock->m_seconds += WallSeconds() - clock->m_started;
    }

    btDynamicsWorld& m_world;
    double m_started = 0, m_seconds = 0;
};

double Median(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

BlockPairs TimeInBlocks(int machines) {
    const OurMachines ours = BuildOurs(machines);
    g_Engine.m_fFrameTime = kStep;
    DirectWorld direct(ours);
    DriveInStep(ours, direct, kSettleFrames);
    // Bullet's calls write the clocks as the substeps run, through the pointer each clock gave its
    // world: they are no const objects.
    SubstepClock clocks[2] = {SubstepClock(*g_Physics.m_dynamicsWorld), SubstepClock(direct.world)};  // ours, Bullet's
    const int frames = kVisibilityRetestFrames * std::max(2, 256 / machines);
    std::vector<double> ratios, ourTimes, bulletTimes, substeps, rests;
    for (int pair = 0; pair < kBlockPairs; ++pair) {
        double seconds[2] = {}, wall[2] = {}, inSubsteps[2] = {};
        for (int turn = 0; turn < 2; ++turn) {
            const int side = (pair + turn) % 2;
            const double substepsBefore = clocks[side].Seconds();
            const double start = ThreadSeconds(), wallStart = WallSeconds();
            for (int f = 0; f < frames; ++f) side == 0 ? OurFrame(ours.trucks) : BulletFrame(direct);
            wall[side] = WallSeconds() - wallStart;
            seconds[side] = ThreadSeconds() - start;
            inSubsteps[side] = clocks[side].Seconds() - substepsBefore;
        }
        ratios.push_back(seconds[0] / seconds[1]);
        ourTimes.push_back(seconds[0] * 1e6 / frames);
        bulletTimes.push_back(seconds[1] * 1e6 / frames);
        substeps.push_back(inSubsteps[0] / inSubsteps[1]);
        rests.push_back((wall[0] - inSubsteps[0]) / wall[1]);
    }
    return BlockPairs{Median(ratios), Median(ourTimes), Median(bulletTimes), Median(substeps), Median(rests)};
}

// One row of a table: the frame's times on both sides, their ratio and the times per machine.
void PrintRow(int machines, double ours, double bullet, double ratio) {
    std::printf("%8d  %10.1f us  %8.1f us  %5.2fx  %16.2f us  %4.2f us\n", machines, ours, bullet, ratio, ours / machines,
                bullet / machines);
}

// The machine is shared with other work: each case runs five times (--benchmark_repetitions=N
// for another number) and the medians are compared.
BENCHMARK(BM_Physics)->Arg(1)->Arg(8)->Arg(32)->Arg(128)->Unit(benchmark::kMicrosecond)->MinTime(0.3)->ReportAggregatesOnly(true);
BENCHMARK(BM_Bullet)->Arg(1)->Arg(8)->Arg(32)->Arg(128)->Unit(benchmark::kMicrosecond)->MinTime(0.3)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    bench::InitializeInterleaved(argc, argv, 5);
    SetUp();
    std::printf("the two sides' machines after %d frames driven in step, farthest apart:", kTwinFrames);
    for (int n : kMachineCounts) std::printf(" %d machines %g m;", n, TwinApart(n));
    std::printf("\n");
    bench::MedianReporter summary;
    benchmark::RunSpecifiedBenchmarks(&summary);
    std::printf("\nmachines  Physics frame  Bullet step  ratio  per machine: Physics  Bullet (medians of CPU time)\n");
    for (int n : kMachineCounts) {
        const double ours = summary.Median("BM_Physics/" + std::to_string(n));
        const double bullet = summary.Median("BM_Bullet/" + std::to_string(n));
        PrintRow(n, ours, bullet, bullet > 0 ? ours / bullet : 0.0);
    }
    std::printf("\nside by side in blocks: %d pairs of blocks the two sides drive in turn, each 20 ms or so\n", kBlockPairs);
    std::printf("machines  Physics frame  Bullet step  ratio  per machine: Physics  Bullet (ratio: median of the pairs')\n");
    std::vector<BlockPairs> blocks;
    for (int n : kMachineCounts) {
        blocks.push_back(TimeInBlocks(n));
        PrintRow(n, blocks.back().ours, blocks.back().bullet, blocks.back().ratio);
    }
    std::printf("\nwhere the blocks' time goes: Bullet's substeps in our frame against the same substeps in Bullet's,\n"
                "and the rest of our frame (the wishes, the poses copied back, the parts placed) against Bullet's frame\n");
    std::printf("machines  substeps  rest\n");
    for (size_t i = 0; i < blocks.size(); ++i)
        std::printf("%8d  %7.2fx  %4.2f\n", kMachineCounts[i], blocks[i].substeps, blocks[i].rest);
    std::printf("goal: at most 1.15x at 32 and 128 machines, the time per machine flat\n");
    TakeOursApart();
    g_MeshMgr.ReleaseAll();
    g_pd3dDevice.reset();
    g_dir->Remove();
    return 0;
}
