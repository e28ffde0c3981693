// The demo race on the null backends: five opponents and a sixth machine driven as the combine
// (the demo has no combine model, so a tractor stands in for it) follow the race's road while the
// player holds the throttle, 60 simulated seconds a repetition. Reports the opponents' own step
// (RuchMgr::Update, without the physics step it leaves to the player's frame) in microseconds per
// frame, goal under 50, and the whole frame's time with the opponents and, in the same race once
// they are removed, without them. The game starts once, as a program starts once: its input
// script counts the process's frames and its quit is for good, so every repetition drives on in
// the same race.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "BenchGame.h"
#include "app/D3DMain.h"
#include "app/EFocusMgr.h"
#include "app/FloorHooks.h"
#include "app/WinMain.h"
#include "core/EConsole.h"
#include "core/EInput.h"
#include "core/FrameFacts.h"
#include "game/CLoadingScreen.h"
#include "game/CMainGame.h"
#include "platform/gfx/Device.h"
#include "platform/os/Backends.h"
#include "platform/os/Files.h"
#include "platform/os/MessageQueue.h"
#include "platform/os/Window.h"
#include "render/D3DDevice.h"
#include "support/TestSupport.h"
#include "vehicles/CPlayer.h"
#include "vehicles/RaceStanding.h"
#include "vehicles/RuchMgr.h"
#include "world/CRoutesMgr.h"
#include "world/EEngine.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kScript = "240 keydown Space\n241 keyup Space\n453 keydown Up\n";
// Through the loading, the countdown and the start: the race runs.
constexpr int kWarmUpFrames = 460;
constexpr int kRaceFrames = 60 * 60;

// One pass of the main loop; with timeOpponents the opponents' step is held out of the program's
// frame (only their own update reads the started flag) and timed on its own right after it.
double Frame(bool timeOpponents) {
    const uint8_t started = g_RuchMgr.m_bStarted;
    if (timeOpponents) g_RuchMgr.m_bStarted = 0;
    bench::LoopPass();
    g_RuchMgr.m_bStarted = started;
    if (!timeOpponents) return 0;
    const Clock::time_point start = Clock::now();
    g_RuchMgr.Update();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

bool StartRace(const std::filesystem::path& dir) {
    if (!bench::StartGameIn(dir, kScript, plat::VideoBackend::Null, "race bench")) return false;
    g_MainGame.Start();
    for (int i = 0; i < kWarmUpFrames; ++i) bench::LoopPass();
    return g_RuchMgr.m_bStarted && g_RaceStanding.Released();
}

void EndRace() {
    RequestQuit();
    g_Console.CloseLog();
    g_Console.FreeVariables();
    g_Input.Release();
    plat::SetStartDirectory(std::filesystem::current_path());
}

// A sixth machine on the race's road, driven by the combine's rules.
void AddStandInCombine() {
    g_RuchMgr.DodajCar(5, g_Player.m_Progress.Distance() + 10.0, 1, RuchCar::kOpponent, 0);
    g_RuchMgr.m_Cars[5].m_iType = RuchCar::kCombine;
}

int ActiveCars() {
    int active = 0;
    for (const RuchCar& car : g_RuchMgr.m_Cars) active += car.m_bActive && car.m_pObject;
    return active;
}

// The race with the opponents and the combine, timed by the benchmark.
void RaceFrame(benchmark::State& state) {
    state.counters["machines"] = ActiveCars();
    double opponentSeconds = 0;
    const Clock::time_point start = Clock::now();
    for (auto _ : state) opponentSeconds += Frame(true);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double frames = static_cast<double>(state.iterations());
    state.counters["opponents_us"] = opponentSeconds / frames * 1e6;
    state.counters["frame_us"] = seconds / frames * 1e6;
}

BENCHMARK(RaceFrame)->Iterations(kRaceFrames)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The same race once every machine is removed, as many frames as a repetition, for the comparison.
double FrameWithoutMachines() {
    g_RuchMgr.RemoveAllCars();
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kRaceFrames; ++i) Frame(false);
    return std::chrono::duration<double>(Clock::now() - start).count() / kRaceFrames;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    test::TempDir dir;
    if (!StartRace(dir.path())) {
        std::fprintf(stderr, "the race did not start\n");
        return 1;
    }
    AddStandInCombine();
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\nthe frame without the machines, after the repetitions: %.1f us\n", FrameWithoutMachines() * 1e6);
    EndRace();
    return 0;
}
