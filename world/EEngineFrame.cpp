// The engine's world lifecycle and its frame: start and end of a world, the timer, the hot keys,
// the update of the objects and the render pass.
#include "world/EEngine.h"

#include <cstdio>
#include <cstring>

#include "audio/CSoundCache.h"
#include "audio/CSoundMgr.h"
#include "collision/ERigidBodySimulation.h"
#include "core/CCommandMgr.h"
#include "core/CoreHooks.h"
#include "core/EConsole.h"
#include "core/EDebug.h"
#include "core/EMouse.h"
#include "core/EProfiler.h"
#include "core/ESettings.h"
#include "core/ETextMgr.h"
#include "core/FaultTable.h"
#include "core/QueryAppTimer.h"
#include "mesh/EMeshMgr.h"
#include "mesh/EMeshSocketsMgr.h"
#include "mesh/ESkinMesh.h"
#include "mesh/ESkinMeshMgr.h"
#include "render/AmbientProbe.h"
#include "render/CPowerLines.h"
#include "render/CTTFonts.h"
#include "render/EEffectMgr.h"
#include "render/EFXMgr.h"
#include "render/EFont.h"
#include "render/EPostProcess.h"
#include "render/ERenderStateCache.h"
#include "render/ERenderer.h"
#include "render/ESky.h"
#include "render/ESurface.h"
#include "world/BezierMgr.h"
#include "world/CVisibilityBlockers.h"
#include "world/ECamera.h"
#include "world/EEngineBlocks.h"
#include "world/EEngineObject.h"
#include "world/EFenceGenerator.h"
#include "world/EWorldMgr.h"
#include "world/WorldHooks.h"

using namespace engine_blocks;

namespace {

// UpdateTimer ignores steps shorter than kMinimumFrameTime and cuts longer ones to
// kMaximumFrameTime before any fast-forward. It averages the frame rate over at least kFPSWindow
// of time.
constexpr float kMinimumFrameTime = 0.001f;
constexpr float kMaximumFrameTime = 0.5f;
constexpr float kFastForward = 100.0f;
constexpr float kFPSWindow = 0.05f;

constexpr int kSectionMusic = 10;
constexpr int kSectionSky = 20;
constexpr int kSectionEngineObjects = 30;
constexpr int kSectionRenderer = 50;
constexpr int kTimerHotKeys = 416;
constexpr int kTimerEngineObjects = 408;
constexpr int kTimerRenderer = 409;

// Key-binding commands of the hot keys.
constexpr uint32_t kCommandConsole = 10;
constexpr uint32_t kCommandScreenshot = 13;
constexpr uint32_t kCommandGammaUp = 22;
constexpr uint32_t kCommandGammaDown = 23;

}  // namespace

// Brings up the engine's managers once for the window. m_bReady lets Update and RenderScene run
// from here on.
void EEngine::Init(plat::WindowHandle window) {
    m_iFPSFrames = 0;
    m_bReady = 1;
    g_WorldHooks.mainGameInit();
    g_Profiler.RegisterSections();
    g_Camera.SetFarZ(100.0f);
    m_hWnd = window;
    QueryAppTimer(TIMER_RESET);
    QueryAppTimer(TIMER_START);
    // The timer was reset and started just above, so this call measures from a fresh clock. The
    // next line throws away the step it measured, so start-up time never becomes a frame's time.
    UpdateTimer();
    m_fFrameTime = 0;
    g_Font.CreateVB();
    g_WorldHooks.physicsInit();
    g_Renderer.InitTextures();
    // The console can be drawn before the first world starts.
    g_Console.CreateConsoleBar();
    g_MeshMgr.Init();
    g_SkinMeshMgr.Init();
    g_MeshSocketsMgr.LoadAll();
    g_Console.Reset();
    g_EffectMgr.Init();
    g_SoundMgr.Initialize(window);
    g_Mouse.Init(window);
    g_WorldHooks.menuInit();
    g_WorldHooks.groundInit();
}

// Deletes every object slot before the managers behind them are released. It clears m_bReady, so
// Update and RenderScene do nothing afterwards.
void EEngine::Release() {
    g_WorldHooks.groundTrimDefinitions();
    g_WorldHooks.menuRelease();
    ReleaseMouse();
    for (EObjectSlot& o : m_Objects) DeleteObject(&o);
    m_bReady = 0;
    g_EffectMgr.Release();
    g_Console.OnDeleteAllObjects();
    g_SkinMeshMgr.DeleteAll();
    g_MeshMgr.ReleaseAll();
    g_Renderer.Release();
    g_SoundMgr.Release();
    g_WorldHooks.physicsShutdown();
    g_Font.Release();
    g_TTFonts.ReleaseFonts();
    g_TTFonts.RemoveFontResources();
    g_Console.ReleaseConsoleBar();
    ReleaseKeyboard();
    m_hWnd = nullptr;
}

void EEngine::Quit() { m_bQuit = 1; }

// Returns false without touching m_dLastTime when less than 1 ms has passed, so short steps add up
// into the next call. A 0.8 s stall is cut to 0.5 s and becomes 50 s under fast-forward. Only then
// is it scaled by the global time speed into m_fFrameTime.
bool EEngine::UpdateTimer() {
    const double now = QueryAppTimer(TIMER_GETABSOLUTETIME);
    float step = static_cast<float>(now - m_dLastTime);
    if (step < kMinimumFrameTime) return false;
    if (step > kMaximumFrameTime) step = kMaximumFrameTime;
    if (m_bFastForward) step *= kFastForward;
    m_dLastTime = now;
    m_fFPSTime += step;
    m_fFrameTime = step * g_Settings.m_fGlobalTimeSpeed;
    ++m_iFPSFrames;
    // The frame rate is frames over elapsed step time once that passes 0.05 s: 4 frames over 0.06
    // s give about 66.7 FPS. The step counted is taken after fast-forward but before the time
    // speed.
    if (m_fFPSTime > kFPSWindow) {
        m_fFPS = static_cast<float>(m_iFPSFrames) / m_fFPSTime;
        m_iFPSFrames = 0;
        m_fFPSTime = 0;
    }
    // Level time grows only once started, while the running clock grows on every accepted step.
    if (m_bLevelTimeStarted) m_fLevelTime += m_fFrameTime;
    m_fRunningClock += m_fFrameTime;
    return true;
}

// Runs one frame of a ready, focused window. Music, sky, fences, hot keys, objects, renderer and
// post process come in that order, and requested deletions come near the end. Without focus or
// readiness it returns false and does nothing else.
bool EEngine::Update() {
    if (!g_CoreHooks.hasFocus() || !m_bReady) return false;
    ++m_uFrameCounter;
    if (g_Settings.m_iDebug > 3) g_Console.PrintInt("*** Klatka: ", static_cast<int>(m_uFrameCounter));
    // The keyboard is taken back only while neither the console nor the menu is open.
    if (!m_bKeyboardAcquired && !g_Console.m_bOpen && !g_WorldHooks.menuActive()) AcquireKeyboard();
    g_Profiler.Update();
    if (g_Settings.m_bRecalculateCamera) std::memset(g_Renderer.m_FrameStats, 0, sizeof g_Renderer.m_FrameStats);
    // BeginWorld and ProcessStartWorld clear this flag, so level time starts from zero on the
    // first frame a world runs.
    if (!m_bLevelTimeStarted) {
        m_bLevelTimeStarted = 1;
        m_fLevelTime = 0;
    }

    g_Profiler.Begin(kSectionMusic);
    g_WorldHooks.mainGameUpdateMusic();
    g_Profiler.End(kSectionMusic);
    g_Profiler.Begin(kSectionSky);
    g_Sky.UpdateFrame();
    g_Profiler.End(kSectionSky);
    g_FenceGenerator.Update();

    bool timed = g_Settings.m_bDebugPerformance != 0;
    if (timed) g_Debug.StartTimer(kTimerHotKeys);
    UpdateHotKeys();

    g_Profiler.Begin(kSectionEngineObjects);
    if (timed) g_Debug.StartTimer(kTimerEngineObjects);
    g_EngineObject.Update();
    if (timed) g_Debug.KeepTimerElapsed(kTimerEngineObjects, &EDebug::m_dEngineObjectsTime);
    g_Profiler.End(kSectionEngineObjects);

    g_Profiler.Begin(kSectionRenderer);
    if (timed) g_Debug.StartTimer(kTimerRenderer);
    g_Renderer.Update();
    if (timed) g_Debug.KeepTimerElapsed(kTimerRenderer, &EDebug::m_dRendererTime);
    g_Profiler.End(kSectionRenderer);

    if (g_Settings.m_bPostProcess) g_PostProcess.Update();
    g_Console.Update();
    g_PowerLines.Update();
    g_WorldHooks.plantUpdateFieldWork();
    g_WorldHooks.groundUpdateVB();
    DeleteRequestedObjects();
    g_WorldHooks.autoMapUpdate();
    g_Console.SetVariable("TotalObjects", static_cast<float>(TotalObjects), 0);
    return true;
}

// Objects may ask for their own deletion while their update runs; they go here, after it.
void EEngine::DeleteRequestedObjects() {
    // Scans the slots below m_iLightMark, the same range the object loop updates.
    for (int i = 0; i < m_iLightMark; ++i) {
        EObjectSlot& o = m_Objects[i];
        if (!o.m_bUsed || !o.m_bToDelete) continue;
        o.m_bToDelete = 0;
        DeleteObject(&o);
    }
}

// Screenshot and console keys act on the press only, compared with the last frame's state, so
// holding one fires once. Gamma keys act on every frame they are held, at half a unit per second:
// 0.01 per frame at 0.02 s frames. An active menu blocks gamma but not the other two keys.
void EEngine::UpdateHotKeys() {
    if (!m_bKeyboardAcquired) return;
    bool screenshot = g_CommandMgr.IsCommandActive(kCommandScreenshot);
    if (screenshot && !m_bScreenshotKeyDown) SaveScreenshot();
    m_bScreenshotKeyDown = screenshot;
    bool command = g_CommandMgr.IsCommandActive(kCommandConsole);
    if (command && !m_bCommandKeyDown) g_Console.OnCommandKey();
    m_bCommandKeyDown = command;
    if (g_WorldHooks.menuActive()) return;
    for (auto [key, sign] : {std::pair{kCommandGammaUp, 1.0f}, std::pair{kCommandGammaDown, -1.0f}}) {
        if (!g_CommandMgr.IsCommandActive(key)) continue;
        float gamma = 1.0f;
        g_Camera.GetGamma(gamma);
        g_Camera.SetGamma(gamma + sign * m_fFrameTime * 0.5f);
        g_CommandMgr.SaveKeys();
    }
}

// Only stores the name and raises m_bStartWorld with world rendering off. ProcessStartWorld does
// the loading.
void EEngine::RequestStartWorld(const char* worldFile) {
    if (!worldFile) return;
    // A cut name would start another world: the request is refused whole.
    if (!CopyName(m_szPendingWorld, worldFile)) {
        g_Console.Print("!!! 1");
        return;
    }
    m_bWorldRender = 0;
    m_bStartWorld = 1;
}

// Tears down whatever world is left and clears world-level managers and state, then loads and
// begins the new world. On a failed load the world is marked failed and refused, and the call
// returns false.
bool EEngine::ProcessStartWorld(const char* worldFile) {
    const char* requested = worldFile ? worldFile : "";
    if (g_Settings.m_iDebug > 0) g_Console.PrintStr2("StartWorld ", requested);
    g_Console.PrintStr2("EEngine::ProcessStartWorld ", requested);
    m_bWorldRender = 0;
    m_bStartWorld = 1;
    g_Console.ExecuteLine("EnableAntialiasing 0");

    // The name may be the pending name itself, which is cleared below.
    char world[kWorldNameSize] = {};
    // A name starting with '*' is not copied, so world stays empty, exactly as for an empty name.
    // No file is loaded and BeginWorld still runs, but the world is then not counted as running.
    bool fits = requested[0] == '*' || CopyName(world, requested);
    m_szPendingWorld[0] = 0;

    // Objects left from a failed start would outlive the meshes released below.
    if (m_bWorldRunning || m_bWorldFailed) EndWorld();
    m_bWorldRunning = 0;
    m_bWorldFailed = 0;
    m_Refusal = {};
    m_bRefusalPending = 0;
    g_MeshMgr.ReleaseAll();
    g_SkinMeshMgr.ReleaseUnusedModels();
    g_SkinMeshMgr.ForgetFailedModels();
    g_Console.Print("EEngine::ProcessStartWorld 10");
    g_WorldHooks.physicsExitWorld();
    // A new world says the faults of its own (a machine that cannot be made) anew.
    g_WorldFaults.Clear();
    g_Console.Print("EEngine::ProcessStartWorld 20");
    g_Renderer.ClearTextures();
    g_Renderer.m_bMeshesInShadowRange = g_Renderer.m_bSkinMeshesInShadowRange = 0;
    g_Console.Print("EEngine::ProcessStartWorld 30");
    g_WorldHooks.mainGamePlayMusic(nullptr);
    g_Console.Print("EEngine::ProcessStartWorld 40");
    ClearSoundCache();
    if (!fits) g_Console.Print("!!! 1");
    std::memcpy(m_szStartingWorld, world, sizeof world);
    m_szSecondWorldName[0] = 0;
    g_Console.Print("EEngine::ProcessStartWorld 50");
    m_bLevelTimeStarted = 0;
    g_Console.Print("EEngine::ProcessStartWorld 60");
    g_WorldHooks.mainGameWorldStart();
    g_Console.Print("EEngine::ProcessStartWorld 70");
    g_Console.ShowLoadingScreen(world);
    g_WorldHooks.beginLoadingScreen(world);
    g_Console.Print("EEngine::ProcessStartWorld 80");
    // A name too long for the world's name field names no file that can be loaded.
    if (!fits || (world[0] && !g_WorldMgr.LoadWorld(world))) {
        m_bStartWorld = 0;
        m_bWorldFailed = 1;
        RefuseUnloadedWorld(world);
        return false;
    }
    g_Console.Print("EEngine::ProcessStartWorld 90");
    g_MeshMgr.OnWorldStarted();
    m_bWorldRunning = 1;
    m_bWorldRender = 0;
    g_Console.Print("EEngine::ProcessStartWorld 100");
    BeginWorld();
    g_Console.Print("EEngine::ProcessStartWorld 110");
    g_Console.ReapplyVariables();
    // An empty world has begun but is not running, so RefuseLevel and EndRefusedLevel leave it
    // alone.
    if (!m_szStartingWorld[0]) m_bWorldRunning = 0;
    m_bStartWorld = 0;
    g_Console.Print("EEngine::ProcessStartWorld 120");
    g_WorldHooks.createLoadingBar();
    g_Console.Print("exiting EEngine::ProcessStartWorld");
    return true;
}

void EEngine::LeaveWorld() {
    EndWorld();
    m_bWorldRunning = 0;
}

void EEngine::RefuseLevel(const std::string& playerLine, const std::vector<std::string>& why) {
    // Without a running world (one that failed to load, said already, or an empty one) there is no
    // level to refuse; a level is refused once, for the first reason found.
    if (!m_bWorldRunning || m_bRefusalPending) return;
    m_Refusal.playerLine = playerLine;
    // The first line names the level, followed by the given reasons in order.
    m_Refusal.lines = {std::string("The level ") + m_szStartingWorld + " cannot be played:"};
    m_Refusal.lines.insert(m_Refusal.lines.end(), why.begin(), why.end());
    m_bRefusalPending = 1;
}

// Used when loading failed, and unlike RefuseLevel it needs no running world. The loader's error
// lines are kept only if it reports this very file as failed; otherwise the refusal carries the
// player line alone.
void EEngine::RefuseUnloadedWorld(const char* worldFile) {
    m_Refusal.playerLine = g_TextMgr.GetText(">MRefusedWorld");
    m_Refusal.lines.clear();
    if (g_WorldMgr.FailedToLoad(worldFile))
        m_Refusal.lines.assign(g_WorldMgr.m_szErrorLines, g_WorldMgr.m_szErrorLines + g_WorldMgr.m_uErrorLines);
    m_bRefusalPending = 1;
}

// Clears a pending refusal in every case. Only a running world is also reported and ended, and it
// is left marked failed, so the next ProcessStartWorld calls EndWorld first.
void EEngine::EndRefusedLevel() {
    if (!m_bRefusalPending) return;
    m_bRefusalPending = 0;
    if (!m_bWorldRunning) return;
    g_WorldMgr.ReportLevelRefused(m_szStartingWorld, m_Refusal.lines);
    EndWorld();
    m_bWorldRunning = 0;
    m_bWorldFailed = 1;
}

// Releases the world's resources and objects. The forced look is cleared before DeleteAllObjects,
// so the look-from object gets its saved flags back while it still exists. The keyboard released
// here is taken again by BeginWorld.
void EEngine::EndWorld() {
    g_PostProcess.ReleaseTargets();
    g_PostProcess.ReleaseDecl();
    g_AmbientProbe.OnEndWorld();
    g_FenceGenerator.OnEndWorld();
    g_PowerLines.Release();
    g_Profiler.Release();
    g_ViewLines.ReleaseVB();
    g_Debug.OnEndWorld();
    ReleaseKeyboard();
    g_Sky.OnEndWorld();
    ForceCameraToLook(nullptr, nullptr);
    m_bForcedLookActive = 0;
    g_WorldHooks.mainGameReleaseResources();
    DeleteAllObjects(true);
    g_Console.ReleaseConsoleBar();
    g_WorldHooks.plantRelease();
    g_WorldHooks.groundClearEffects();
    g_BezierMgr.Release();
    g_VisibilityBlockers.Reset();
    g_EffectMgr.OnEndWorld();
    g_EngineObject.OnEndWorld();
    if (g_Console.m_bOpen) g_Console.Close();
    g_Renderer.OnEndWorld();
    g_SoundMgr.ReleaseAllSounds();
    ClearSoundCache();
    g_WorldHooks.autoMapRelease();
    g_RigidBodySimulation.Shutdown();
    g_Camera.OnEndWorld();
}

void EEngine::BeginWorld() {
    m_bLevelTimeStarted = 0;
    g_WorldHooks.physicsResetRunCounters();
    g_AmbientProbe.OnStartWorld();
    g_FenceGenerator.OnStartWorld();
    g_PowerLines.OnStartWorld();
    g_WorldHooks.groundResolveTextures();
    g_WorldHooks.plantLoadGrass();
    g_Camera.OnStartWorld();
    g_Profiler.Disable();
    g_RigidBodySimulation.Init();
    ResolveTieCaches();
    g_ViewLines.CreateVB();
    g_WorldHooks.autoMapLoad();
    g_Renderer.OnStartWorld();
    g_EngineObject.OnStartWorld();
    g_Console.CreateConsoleBar();
    m_uFrameCounter = 0;
    m_fLevelTime = 0;
    g_EffectMgr.OnStartWorld();
    g_Sky.OnStartWorld();
    g_WorldHooks.mainGameLoadResources();
    AcquireKeyboard();
    g_Debug.OnBeginWorld();
    g_PostProcess.Create();
    // Not-important objects are deleted at the start when the settings do not draw them.
    if (!g_Settings.m_bDrawNotImportant) DeleteFlaggedObjects();
}

// Sets the camera for the frame. Visible skinned meshes update their frame matrices, and the
// camera follows its move and look-from targets. When both look objects are set, the forced look
// overrides position and orientation. The forced-look flag and the HUD are reset first and set
// again only while that look holds.
void EEngine::PrepareCamera() {
    m_bForcedLookActive = 0;
    g_WorldHooks.hudForcedLook(false);
    for (int i = kFirstSkinMeshSlot; i < kFirstLightSlot; ++i) {
        EObjectSlot& o = m_Objects[i];
        // Only used, visible slots from kFirstSkinMeshSlot up to kFirstLightSlot that have a
        // skinned mesh are updated.
        if (ESkinMesh* skin = o.SkinMesh(); o.m_bUsed && o.m_bVisibleThisFrame && skin) skin->UpdateFrameMatrices();
    }
    g_WorldHooks.updatePlayerFrontLoader();
    g_Camera.UpdateMoveToObject();
    g_Camera.UpdateLookFrom();
    if (m_pLookFrom && m_pLookAt) {
        g_Camera.SetPosition(m_pLookFrom->m_vPosition);
        DV direction = m_pLookAt->m_vPosition - m_pLookFrom->m_vPosition;
        g_Camera.SetOrientation(EOrientation::EOrientationFromDirection(&direction));
        m_bForcedLookActive = 1;
        g_WorldHooks.hudForcedLook(true);
        if (g_Settings.m_iDebug >= 3) {
            char line[256];
            std::snprintf(line, sizeof line, "%s->%s: %f", m_pLookFrom->m_szName, m_pLookAt->m_szName,
                          static_cast<double>(m_pLookAt->m_fCameraDistance));
            g_Console.Print(line);
        }
    }
    g_Camera.UpdateViewMatrix();
    if (g_Settings.m_bSound) g_Camera.UpdateSoundListener();
}

void EEngine::RenderTranslucent() {
    g_WorldHooks.groundRender();
    g_Renderer.RenderTranslucent();
    g_FXMgr.Render();
}

// Draws nothing while not ready, during a loading screen, or without a device. Opaque geometry
// goes before RenderTranslucent. Shaders and the declaration are cleared before post-processing
// ends its capture and draws.
void EEngine::RenderScene() {
    if (!m_bReady || g_WorldHooks.loadingScreenActive() || !g_pd3dDevice) return;
    gfx::Device& d = *g_pd3dDevice;
    d.SetRenderState(gfx::RS_ZENABLE, 1);
    g_RenderStateCache.SetCulling(true);
    d.SetRenderState(gfx::RS_FILLMODE, g_Settings.m_bWireFrame ? gfx::FILL_WIREFRAME : gfx::FILL_SOLID);
    d.SetRenderState(gfx::RS_DITHERENABLE, 0);
    d.SetRenderState(gfx::RS_CLIPPING, 1);
    d.SetRenderState(gfx::RS_NORMALIZENORMALS, 1);
    d.SetRenderState(gfx::RS_SPECULARENABLE, 0);
    d.SetRenderState(gfx::RS_DEPTHBIAS, 0);
    d.SetRenderState(gfx::RS_DITHERENABLE, 1);
    g_Renderer.Render();
    RenderTranslucent();
    d.SetRenderState(gfx::RS_DEPTHBIAS, 0);
    d.SetVertexShader(nullptr);
    d.SetPixelShader(nullptr);
    d.SetVertexDeclaration(nullptr);
    if (g_Settings.m_bPostProcess) {
        g_PostProcess.EndCapture();
        g_PostProcess.Render();
    }
}

// The console key opens the console; while it is open it takes every key. Other keys go to the
// front end, which picks the menu or the main game.
void EEngine::OnKeyDown(uint32_t virtualKey) {
    if (g_Console.m_bOpen) g_Console.OnKeyDown(virtualKey);
    else if (virtualKey == EConsole::kConsoleKey) g_Console.Open();
    else g_WorldHooks.frontEndKeyDown(virtualKey);
}

void EEngine::OnKeyUp(uint32_t virtualKey) {
    if (g_Console.m_bOpen) g_Console.OnKeyUp(virtualKey);
    else g_WorldHooks.frontEndKeyUp(virtualKey);
}

void EEngine::InitMouse() { g_Mouse.Init(m_hWnd); }

void EEngine::ReleaseMouse() { g_Mouse.Release(); }

// m_bKeyboardAcquired makes acquire and release harmless to repeat. This lets Update try every
// frame, and lets both EndWorld and Release release.
void EEngine::AcquireKeyboard() {
    if (m_bKeyboardAcquired) return;
    g_CommandMgr.CreateKeyboard(m_hWnd);
    m_bKeyboardAcquired = 1;
}

void EEngine::ReleaseKeyboard() {
    if (!m_bKeyboardAcquired) return;
    g_CommandMgr.ReleaseKeyboard();
    m_bKeyboardAcquired = 0;
}

// Looks the object up by name and runs its actions; a missing object only prints a message.
void EEngine::RunAction(const char* objectName) {
    EObjectSlot* object = FindObject(objectName, true);
    if (!object) {
        g_Console.PrintStr2("EEngine chce akcje, ale nie znaleziono obiektu ", objectName ? objectName : "");
        return;
    }
    if (g_Settings.m_iDebug > 0) g_Console.PrintStr2("EEngine: Odpalam akcje na ", objectName);
    g_EngineObject.UpdateObjectActions(object, false);
}

// Sector 0 is skipped. FirstUpdate moves every object with actions into sector 0, so those are
// never hidden or shown here.
void EEngine::SetSectorHidden(int sector, uint8_t hidden) {
    if (sector == 0) return;
    for (EObjectSlot& object : m_Objects)
        if (object.m_bUsed && object.m_iSector == sector) object.m_bHidden = hidden;
}
