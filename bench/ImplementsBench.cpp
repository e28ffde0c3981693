// The machines' world with 16 tractors driving circles on flat ground for 10 simulated seconds and
// 16 trailers: once each trailer towed on its tractor's drawbar (the hitch body, hinge and
// coupling, its wheels steered after the tractor) and once standing uncoupled where it started
// (the world: MachineWorlds.h). Both worlds step the same 32 ray-cast vehicles, so the ratio of
// their physics frames is what the couplings and the implements' work cost; a baseline of the
// tractors alone would count the trailers' own vehicles against them, and Bullet's own step would
// count the whole frame's placing of objects, which PhysicsBench measures. The goal is at most
// 1.5x. Before timing, both worlds drive their 10 seconds and the bench prints the least way a
// tractor drove in each and a towed trailer: it times nothing and fails unless every tractor
// drove and every towed trailer with it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "BenchSupport.h"
#include "MachineWorlds.h"
#include "mesh/EMeshMgr.h"
#include "platform/gfx/Device.h"
#include "platform/os/Backends.h"
#include "render/D3DDevice.h"
#include "world/EEngine.h"

namespace {

using namespace bench::towing;

constexpr int kFrames = 600;
// The least way a tractor, and a towed trailer, drives in the 10 seconds: driving circles, each
// drives some 50 m or more.
constexpr float kLeastWay = 10.0f;

std::unique_ptr<bench::ScratchDirectory> g_dir;

void SetUp() {
    g_dir = std::make_unique<bench::ScratchDirectory>("implements_bench");
    bench::CreateNullDevice();
    WriteScene(g_dir->Path());
    bench::StartTheMachines();
}

void TearDown() {
    bench::TakeTheMachinesApart();
    g_MeshMgr.ReleaseAll();
    g_pd3dDevice.reset();
    g_dir->Remove();
}

// Every tractor drives its 10 seconds, towing and uncoupled, and every towed trailer with it.
bool TheMachinesDrive() {
    const bench::towing::Driven towing = Drive(true, kFrames), uncoupled = Drive(false, kFrames);
    std::printf("after %d frames the least way a tractor drove: towing %.1f m, uncoupled %.1f m; a towed trailer %.1f m\n",
                kFrames, towing.tractors, uncoupled.tractors, towing.trailers);
    return towing.tractors >= kLeastWay && uncoupled.tractors >= kLeastWay && towing.trailers >= kLeastWay;
}

// One iteration drives 10 simulated seconds from a fresh world.
void DriveTimed(benchmark::State& state, bool coupled) {
    g_Engine.m_fFrameTime = bench::kStep;
    for (auto _ : state) {
        state.PauseTiming();
        const std::vector<EObjectSlot*> tractors = Build(coupled).tractors;
        state.ResumeTiming();
        for (int frame = 0; frame < kFrames; ++frame) Frame(tractors);
    }
}

void BM_Towing(benchmark::State& state) { DriveTimed(state, true); }
void BM_Uncoupled(benchmark::State& state) { DriveTimed(state, false); }

// The two cases' repetitions run shuffled among each other (main), so that a spell of load on the
// shared machine falls on both alike.
BENCHMARK(BM_Towing)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Uncoupled)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    bench::InitializeInterleaved(argc, argv);
    SetUp();
    if (!TheMachinesDrive()) {
        std::printf("the machines stand: the bench times nothing\n");
        TearDown();
        return 1;
    }
    bench::MedianReporter summary;
    benchmark::RunSpecifiedBenchmarks(&summary);
    // The medians are of 10 simulated seconds (600 frames), in milliseconds.
    const double towing = summary.Median("BM_Towing") * 1000.0 / kFrames;
    const double uncoupled = summary.Median("BM_Uncoupled") * 1000.0 / kFrames;
    std::printf("\n16 tractors and 16 trailers, physics frame (median CPU time): towing %.1f us, uncoupled %.1f us, "
                "ratio %.2fx\n",
                towing, uncoupled, uncoupled > 0 ? towing / uncoupled : 0.0);
    std::printf("goal: the couplings and implements cost at most 1.5x the same machines uncoupled\n");
    TearDown();
    return 0;
}
