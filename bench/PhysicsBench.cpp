// The machines' world stepped with 1, 8, 32 and 128 machines driving circles on a triangle-mesh
// ground: once through Physics as a frame of the game pays it (wishes, the step, poses copied back
// onto the engine objects, parts placed on their sockets, each wheel's place worked out on the
// ground its ray touched and shown there: its position and the matrix it is drawn with), with the
// wheels' whole places taken as often as the game's visibility pass reads them, and once through
// Bullet alone, side by side in this process (the two worlds: MachineWorlds.h).
// Prints how many times Bullet's own step our frame takes and the time per machine, twice: from
// the medians of the repetitions, and from blocks of frames the two sides drive in turn (below);
// the goal is at most 1.15x at 32 and 128 machines, and the time per machine flat from 1 to 128.
// Then where the blocks' time goes: how much longer Bullet's substeps take in our world than the
// same substeps in Bullet's, and what the rest of our frame adds.
// Before timing, both sides drive the same frames in step and the bench prints how far apart their
// machines end and the least way a machine of each side drove: it times nothing and fails unless
// the two sides end 0 m apart, their machines driving, so that its ratios compare the same work.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "MachineWorlds.h"
#include "mesh/EMeshMgr.h"
#include "platform/gfx/Device.h"
#include "platform/os/Backends.h"
#include "platform/os/Files.h"
#include "render/D3DDevice.h"
#include "vehicles/Physics.h"
#include "world/EEngine.h"
#include "world/IntersectFilters.h"

namespace {

// The machines start a little above the ground; both worlds drive this many frames, untimed, so
// that the timed frames are of machines on their wheels. A case with many machines runs fewer
// timed frames, and the fall, whose wheels in the air probe for their ground, would weigh more in
// them than in a case with few.
constexpr int kSettleFrames = 60;
// The frames both sides drive in step to show that they drive the same line, and the least way a
// machine drives in them: driving circles, each drives some 50 m.
constexpr int kTwinFrames = 600;
constexpr float kLeastWay = 10.0f;
// The pairs of blocks the two sides drive in turn.
constexpr int kBlockPairs = 60;
constexpr std::array kMachineCounts{1, 8, 32, 128};

using namespace bench::twins;
using bench::kStep;

std::unique_ptr<bench::ScratchDirectory> g_dir;

void SetUp() {
    g_dir = std::make_unique<bench::ScratchDirectory>("physics_bench");
    bench::CreateNullDevice();
    bench::twins::WriteScene(g_dir->Path());
    bench::StartTheMachines();
}

void TearDown() {
    bench::TakeTheMachinesApart();
    g_MeshMgr.ReleaseAll();
    g_pd3dDevice.reset();
    g_dir->Remove();
}

// Both sides' machines at every count, after the same frames driven in step: how far apart they
// end and the least way a machine of each side drove. They drive the same when they end 0 m apart
// and every machine drove.
bool TwinsDriveTheSame() {
    std::printf("the two sides' machines after %d frames driven in step: farthest apart, and the least way a machine "
                "drove on our side and on Bullet's\n",
                kTwinFrames);
    bool same = true;
    for (int n : kMachineCounts) {
        const InStep twins = DriveTwins(n, kTwinFrames);
        std::printf("%8d machines  %g m apart  drove %.1f m and %.1f m\n", n, twins.apart, twins.oursDrove, twins.bulletDrove);
        same = same && twins.apart == 0 && twins.oursDrove >= kLeastWay && twins.bulletDrove >= kLeastWay;
    }
    return same;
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

[[gnu::noinline]] void TimedBulletFrames(benchmark::State& state, DirectWorld& direct) {
    for (auto _ : state) BulletFrame(direct);
}

// Ours are built first (untimed) for the twin to copy, and taken apart once it stands.
void BM_Bullet(benchmark::State& state) {
    DirectWorld direct(BuildOurs(static_cast<int>(state.range(0))));
    bench::TakeTheMachinesApart();
    for (int i = 0; i < kSettleFrames; ++i) BulletFrame(direct);
    TimedBulletFrames(state, direct);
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
    if (!TwinsDriveTheSame()) {
        std::printf("the two sides do not drive the same: the bench times nothing\n");
        TearDown();
        return 1;
    }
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
    TearDown();
    return 0;
}
