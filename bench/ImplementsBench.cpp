// The machines' world with 16 tractors driving circles on flat ground for 10 simulated seconds and
// 16 trailers: once each trailer towed on its tractor's drawbar (the hitch body, hinge and
// coupling, its wheels steered after the tractor) and once standing uncoupled where it started.
// Both worlds step the same 32 ray-cast vehicles, so the ratio of their physics frames is what the
// couplings and the implements' work cost; a baseline of the tractors alone would count the
// trailers' own vehicles against them, and Bullet's own step would count the whole frame's
// placing of objects, which PhysicsBench measures. The goal is at most 1.5x.
#include <benchmark/benchmark.h>

#include <cstdio>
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
#include "world/EEngine.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr int kFrames = 600;
constexpr int kMachines = 16;
constexpr float kSpacing = 24.0f;
constexpr float kForce = 1500.0f;
constexpr float kSteering = 0.3f;

std::unique_ptr<bench::ScratchDirectory> g_dir;

// The bench's tractor, trailer with its drawbar, wheels and a flat ground of 400 x 400.
void SetUp() {
    g_dir = std::make_unique<bench::ScratchDirectory>("implements_bench");
    bench::CreateNullDevice();
    g_dir->Write("bench/ground.x",
          "xof 0303txt 0032\nMesh {\n 4;\n -200;0;-200;, -200;0;200;, 200;0;200;, 200;0;-200;;\n"
          " 2;\n 3;0,1,2;, 3;0,2,3;;\n}\n");
    g_dir->Write("bench/tractor.x", bench::BoxX(-0.8f, 0.4f, -1.5f, 0.8f, 2.0f, 1.5f));
    g_dir->Write("bench/trailer.x", bench::BoxX(-1, 0.8f, -2, 1, 2.0f, 2));
    g_dir->Write("bench/drawbar.x", bench::BoxX(-0.1f, -0.1f, -0.75f, 0.1f, 0.1f, 0.75f));
    g_dir->Write("bench/wheel.x", bench::BoxX(-0.2f, -0.5f, -0.5f, 0.2f, 0.5f, 0.5f));
    g_dir->Write("scripts/mesh_sockets/tractor.txt",
          "mesh_filename bench\\tractor.x\nsocket fl -0.9 0.5 1\nsocket fr 0.9 0.5 1\nsocket rl -0.9 0.5 -1\n"
          "socket rr 0.9 0.5 -1\nsocket hak 0 0.6 -1.9\n");
    g_dir->Write("scripts/mesh_sockets/trailer.txt",
          "mesh_filename bench\\trailer.x\nsocket fl -1.1 0.5 1.5\nsocket fr 1.1 0.5 1.5\nsocket rl -1.1 0.5 -1.5\n"
          "socket rr 1.1 0.5 -1.5\nsocket hak 0 0.6 -2.2\nsocket zaczep 0 0.6 2.3\n");
    g_dir->Write("scripts/mesh_sockets/drawbar.txt",
          "mesh_filename bench\\drawbar.x\nsocket przyczepa 0 0 -0.75\nsocket traktor 0 0 0.75\n");
    const std::string wheels = "front_wheel bench\\wheel.x fl 0.5 0 0\nfront_wheel bench\\wheel.x fr 0.5 0 0\n"
                               "wheel bench\\wheel.x rl 0.5 0 0\nwheel bench\\wheel.x rr 0.5 0 0\nhak hak\n";
    g_dir->Write("scripts/vehicles/tractor.txt", "Vehicle Bench\nprefab bench\\tractor.x\ntraktor\nplayer_can_drive\nMass 800\n" + wheels);
    g_dir->Write("scripts/vehicles/trailer.txt", "Vehicle Bench Trailer\nprefab bench\\trailer.x\nprzyczepa\nMass 600\n" + wheels +
                                              "zaczep bench\\drawbar.x zaczep przyczepa traktor\n");
    InstallFloorHooks();
    g_MeshSocketsMgr.LoadAll();
    g_Physics.Init();
}

// A fresh world: the ground and the tractors in rows, each with its trailer behind, coupled when
// asked (the drawbar's tractor end on the tractor's hook). A trailer is kept awake either way, as
// a towed one is.
std::vector<EObjectSlot*> Build(bool coupled) {
    for (EObjectSlot& o : g_Engine.m_Objects) g_Engine.DeleteObject(&o);
    g_Physics.OnExitWorld();
    EObjectSlot* ground = g_Engine.CreateObject(OT_MESH, "bench\\ground.x", kDefaultObjectFlags, 0, nullptr, nullptr);
    g_Physics.CreateStaticTriMesh(ground);
    std::vector<EObjectSlot*> tractors;
    for (int i = 0; i < kMachines; ++i) {
        const DV at{(i % 4 - 1.5f) * kSpacing, 0.05f, (i / 4 - 1.5f) * kSpacing};
        EObjectSlot* o = g_Engine.CreateObject(OT_MESH, "bench\\tractor.x", kDefaultObjectFlags, 0, &at, nullptr);
        g_Physics.DisableTruckDeactivation(o);
        g_Physics.ReleaseTruckControls(o);
        tractors.push_back(o);
        const DV behind = at + DV{0, 0, -5.7f};
        EObjectSlot* trailer = g_Engine.CreateObject(OT_MESH, "bench\\trailer.x", kDefaultObjectFlags, 0, &behind, nullptr);
        g_Physics.DisableTruckDeactivation(trailer);
        if (coupled) g_Physics.CoupleImplement(o, trailer);
    }
    return tractors;
}

// One iteration drives 10 simulated seconds from a fresh world.
void Drive(benchmark::State& state, bool coupled) {
    g_Engine.m_fFrameTime = kStep;
    for (auto _ : state) {
        state.PauseTiming();
        const std::vector<EObjectSlot*> tractors = Build(coupled);
        state.ResumeTiming();
        for (int frame = 0; frame < kFrames; ++frame) {
            for (EObjectSlot* o : tractors) {
                g_Physics.SetTruckDrive(o, kForce, kSteering);
                g_Physics.SetTruckControls(o);
            }
            g_Physics.Update();
        }
    }
}

void BM_Towing(benchmark::State& state) { Drive(state, true); }
void BM_Uncoupled(benchmark::State& state) { Drive(state, false); }

// The two cases' repetitions run shuffled among each other (main), so that a spell of load on the
// shared machine falls on both alike.
BENCHMARK(BM_Towing)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Uncoupled)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    bench::InitializeInterleaved(argc, argv);
    SetUp();
    bench::MedianReporter summary;
    benchmark::RunSpecifiedBenchmarks(&summary);
    // The medians are of 10 simulated seconds (600 frames), in milliseconds.
    const double towing = summary.Median("BM_Towing") * 1000.0 / kFrames;
    const double uncoupled = summary.Median("BM_Uncoupled") * 1000.0 / kFrames;
    std::printf("\n16 tractors and 16 trailers, physics frame (median CPU time): towing %.1f us, uncoupled %.1f us, "
                "ratio %.2fx\n",
                towing, uncoupled, uncoupled > 0 ? towing / uncoupled : 0.0);
    std::printf("goal: the couplings and implements cost at most 1.5x the same machines uncoupled\n");
    for (EObjectSlot& o : g_Engine.m_Objects) g_Engine.DeleteObject(&o);
    g_Physics.OnExitWorld();
    g_MeshMgr.ReleaseAll();
    g_pd3dDevice.reset();
    g_dir->Remove();
    return 0;
}
