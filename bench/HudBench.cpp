// The HUD on the GL backend at 1024 x 768, in the demo race with the race tractor driving: the time
// of one HUD draw (the dashboard, the map window, the panel and their texts) and of one overview
// map render into its target, whose sum has a goal of under 0.5 ms of CPU a frame; the HUD's own
// work alone (its draw onto a canvas that draws nothing: the layout, the quads' vertices, the heat
// model); and the whole game frame with the HUD and the map against the same frames with both
// hidden, and at each shadow setting of the video options. Every case of the race's frame checks
// that the camera stays on the machine, where the race puts it, and the cases' repetitions run
// shuffled among each other. On Mesa's software rasterizer the pixels of the HUD's large blended
// quads are drawn on the CPU too, and count in its times.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "BenchGame.h"
#include "BenchSupport.h"
#include "app/D3DMain.h"
#include "app/EFocusMgr.h"
#include "app/FloorHooks.h"
#include "app/WinMain.h"
#include "core/EConsole.h"
#include "core/EInput.h"
#include "core/ESettings.h"
#include "core/FrameFacts.h"
#include "game/CHudPanel.h"
#include "game/HudCanvas.h"
#include "game/CLoadingScreen.h"
#include "game/CMainGame.h"
#include "game/PAutoMap.h"
#include "platform/gfx/Device.h"
#include "platform/os/Backends.h"
#include "platform/os/Files.h"
#include "platform/os/MessageQueue.h"
#include "platform/os/Window.h"
#include "render/CShadowMaps.h"
#include "render/D3DDevice.h"
#include "render/RenderHooks.h"
#include "support/TestSupport.h"
#include "vehicles/CPlayer.h"
#include "vehicles/RaceStanding.h"
#include "world/CRoutesMgr.h"
#include "world/ECamera.h"
#include "world/EEngine.h"

namespace {

// The start prompt, then the throttle; once out of the start's lane the machine circles on the
// meadow however long the benchmarks run.
constexpr const char* kScript = "240 keydown Space\n241 keyup Space\n453 keydown Up\n813 keydown Left\n";
constexpr int kWarmUpFrames = 900;
// The screen the race's frame rate is judged at.
constexpr int kWidth = 1024, kHeight = 768;

// The demo race, started once for every benchmark, driven past its countdown.
class Race {
public:
    static Race& Get() {
        static Race race;
        return race;
    }
    static bool Ready() { return Get().m_ready; }
    // The game's own way out: the world, the device and the log go before the program ends.
    void Close() {
        if (!m_started) return;
        RequestQuit();
        g_Console.CloseLog();
        g_Console.FreeVariables();
        g_Input.Release();
        plat::SetStartDirectory(std::filesystem::current_path());
        m_started = m_ready = false;
    }

private:
    Race() {
        if (!bench::StartGameIn(m_dir.path(), kScript, plat::VideoBackend::Gl, "hud bench", kWidth, kHeight)) return;
        m_started = true;
        g_MainGame.Start();
        for (int i = 0; i < kWarmUpFrames; ++i) bench::LoopPass();
        m_ready = g_Player.m_pVehicle && g_RaceStanding.Racing() && g_AutoMap.m_pTexture;
    }

    test::TempDir m_dir;
    bool m_started = false;
    bool m_ready = false;
};

// A canvas that draws nothing: what is left is the HUD's own work.
class NoCanvas final : public HudCanvas {
public:
    void BeginStates(ERect&) override {}
    void EndStates(ERect&) override {}
    void Quad(ERect&) override {}
    void QuadInViewport(ERect&, const gfx::BaseTexture*, uint32_t, uint32_t, uint32_t, uint32_t) override {}
    void Print(const char*, float, float, uint32_t, float, bool) override {}
};

// Argument 1: drawn on the screen; 0: onto a canvas that draws nothing.
void HudDraw(benchmark::State& state) {
    if (!Race::Ready()) return state.SkipWithError("the race did not start");
    static NoCanvas nothing;
    g_HudPanel.m_pCanvas = state.range(0) ? &g_HudScreen : static_cast<HudCanvas*>(&nothing);
    gfx::Device& device = *g_pd3dDevice;
    for (auto _ : state) {
        device.BeginScene();
        g_HudPanel.Draw();
        device.EndScene();
        state.PauseTiming();
        device.Present();
        state.ResumeTiming();
    }
    g_HudPanel.m_pCanvas = &g_HudScreen;
}

void MapRender(benchmark::State& state) {
    if (!Race::Ready()) return state.SkipWithError("the race did not start");
    for (auto _ : state) {
        g_AutoMap.RenderToTarget();
        state.PauseTiming();
        g_pd3dDevice->Present();
        state.ResumeTiming();
    }
}

// The chase camera stands a few machine lengths from the machine; a camera farther away is not
// showing the race (the free camera would have flown off at its speed).
constexpr float kCameraReach = 30.0f;

// The frames of the race, with the farthest the camera stood from the player's machine, and the
// frame rate. A case whose camera left the machine measured something else and says so.
void RaceFrames(benchmark::State& state) {
    int frames = 0;
    float farthest = 0;
    for (auto _ : state) {
        bench::LoopPass();
        ++frames;
        farthest = std::max(farthest, pmath::Length(g_Camera.m_vPosition - g_Player.m_pVehicle->m_vPosition));
    }
    state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["camera_m"] = farthest;
    if (farthest > kCameraReach) state.SkipWithError("the camera left the machine");
}

// The HUD drawn onto the canvas that draws nothing and the overview map left unrendered, for as
// long as it lives: the frame without what either puts on the screen, the camera and everything
// else as in the race. The HUD's own work stays (HudDraw/0 times it).
class HudAndMapHidden {
public:
    HudAndMapHidden() : m_renderMap(g_RenderHooks.renderOverviewMap) {
        g_HudPanel.m_pCanvas = &m_nothing;
        g_RenderHooks.renderOverviewMap = [] {};
    }
    ~HudAndMapHidden() {
        g_HudPanel.m_pCanvas = &g_HudScreen;
        g_RenderHooks.renderOverviewMap = m_renderMap;
    }
    HudAndMapHidden(const HudAndMapHidden&) = delete;
    HudAndMapHidden& operator=(const HudAndMapHidden&) = delete;

private:
    NoCanvas m_nothing;
    void (*m_renderMap)();
};

// The whole frame at the default shadows; argument 1 with the HUD and the map, 0 with both hidden.
void RaceFrame(benchmark::State& state) {
    if (!Race::Ready()) return state.SkipWithError("the race did not start");
    if (state.range(0)) return RaceFrames(state);
    HudAndMapHidden hidden;
    RaceFrames(state);
}

// The whole frame with the HUD at each shadow setting of the video options: argument 0 to 2 the
// shadow quality (0, the default, the largest maps), 3 shadows off.
void RaceShadows(benchmark::State& state) {
    if (!Race::Ready()) return state.SkipWithError("the race did not start");
    const int setting = static_cast<int>(state.range(0));
    g_Settings.m_bDrawShadows = setting < 3 ? 1 : 0;
    g_Settings.m_iShadowQuality = setting < 3 ? setting : 0;
    g_ShadowMaps.CreateRenderTextures();
    RaceFrames(state);
    g_Settings.m_bDrawShadows = 1;
    g_Settings.m_iShadowQuality = 0;
    g_ShadowMaps.CreateRenderTextures();
}

// The race's frames are timed in the CPU time of every thread of the process, the rasteriser's
// too: what a frame costs, however busy the machine. Three repetitions of each, shuffled among
// the others' (main), so that a spell of load falls on every case alike.
BENCHMARK(HudDraw)->Arg(1)->Arg(0)->Iterations(2000)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(MapRender)->Iterations(2000)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(RaceFrame)
    ->Arg(1)
    ->Arg(0)
    ->Iterations(600)
    ->Repetitions(3)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(RaceShadows)
    ->DenseRange(0, 3)
    ->Iterations(600)
    ->Repetitions(3)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

// What a part of the frame costs: the share of the whole frame's time that the frame without it
// saves.
double ShareOf(double whole, double without) { return 100.0 * (1.0 - without / whole); }

// Each share from the cases of one benchmark, when both ran: the HUD's from the race's frame with
// and without it, the shadows' from the default shadows against none.
void PrintShares(const bench::MedianReporter& summary) {
    const double race = summary.Median("RaceFrame/1"), hidden = summary.Median("RaceFrame/0");
    const double shadows = summary.Median("RaceShadows/0"), noShadows = summary.Median("RaceShadows/3");
    std::printf("\nthe race's frame, median CPU time of all threads:\n");
    if (race > 0 && hidden > 0)
        std::printf("the HUD and the map: %.1f %% of it (%.1f ms with them, %.1f ms with both hidden)\n",
                    ShareOf(race, hidden), race / 1000.0, hidden / 1000.0);
    if (shadows > 0 && noShadows > 0)
        std::printf("the shadow maps: %.1f %% of it (%.1f ms with the default shadows, %.1f ms without: %.2f times "
                    "the frames a CPU second)\n",
                    ShareOf(shadows, noShadows), shadows / 1000.0, noShadows / 1000.0, shadows / noShadows);
}

}  // namespace

int main(int argc, char** argv) {
    bench::InitializeInterleaved(argc, argv);
    bench::MedianReporter summary;
    benchmark::RunSpecifiedBenchmarks(&summary);
    PrintShares(summary);
    Race::Get().Close();
    benchmark::Shutdown();
    return 0;
}
