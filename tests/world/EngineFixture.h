/*
 * Sets up a null device and the world's globals in their start state for each engine test, and
 * installs world hooks that record in order what the engine asks of the floors above it. Each hook
 * either appends its name, and the object's name where it has one, to g_EngineCalls, or answers
 * from one of the g_* values a test sets beforehand. EngineTest::SetUp creates the device, puts
 * the camera at the origin, installs those hooks, reports focus as always held and writes the
 * one-triangle model that AddMesh uses by default. Tests then create objects through AddMesh and
 * AddLight, and read back what happened through TakeCalls and ConsoleLines.
 */
#pragma once
// A null device, the world's globals and those below in their start state, and world hooks that
// record what the engine asks of the floors above it, in order.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "collision/ECollisionMgr.h"
#include "core/CoreHooks.h"
#include "core/EConsole.h"
#include "core/EDebug.h"
#include "core/ESettings.h"
#include "mesh/EMeshMgr.h"
#include "render/CShadowMaps.h"
#include "render/ERenderer.h"
#include "render/RenderHooks.h"
#include "support/DeviceTest.h"
#include "support/GameGlobals.h"
#include "world/ECamera.h"
#include "world/EEngine.h"
#include "world/EEngineObject.h"
#include "world/WorldHooks.h"

namespace test {

// The hook calls the engine made, by name; "name arg" where the call has one worth telling.
inline std::vector<std::string> g_EngineCalls;
// What the recording hooks answer.
inline uint32_t g_LevelFrame = 0;
// The recording hooks answer with these; a test sets them before the engine call whose answer it
// wants to control.
inline bool g_MenuActive = false;
inline bool g_HasPlayerMachine = false;
// Handed out only together with g_HasPlayerMachine; while that is false, this position is still
// copied out but the hook reports no machine.
inline DV g_PlayerMachine;
inline bool g_HudForcedLook = false;
inline float g_Steering = 0;

// Appends in call order, so a test can compare the whole sequence of hook calls at once.
inline void Record(const std::string& call) { g_EngineCalls.push_back(call); }
// Gives "(null)" for a null object, so a recorded line never dereferences null.
inline std::string Name(const EObjectSlot* o) { return o ? o->m_szName : "(null)"; }

// The answers are reset before the hooks are installed, so values set by one test do not reach the
// next.
inline void InstallRecordingWorldHooks() {
    g_EngineCalls.clear();
    g_LevelFrame = 0;
    g_MenuActive = g_HasPlayerMachine = g_HudForcedLook = false;
    g_Steering = 0;
    WorldHooks& h = g_WorldHooks;
    // Every hook not assigned below goes back to the default of a fresh WorldHooks.
    h = WorldHooks{};
    h.mainGameInit = [] { Record("mainGameInit"); };
    h.mainGameWorldStart = [] { Record("mainGameWorldStart"); };
    h.mainGameLoadResources = [] { Record("mainGameLoadResources"); };
    h.mainGameReleaseResources = [] { Record("mainGameReleaseResources"); };
    h.mainGameUpdateMusic = [] { Record("mainGameUpdateMusic"); };
    // A null file is recorded as "(null)" rather than being appended to the string.
    h.mainGamePlayMusic = [](const char* file) { Record(std::string("mainGamePlayMusic ") + (file ? file : "(null)")); };
    h.levelFrame = [] { return g_LevelFrame; };
    h.menuInit = [] { Record("menuInit"); };
    h.menuRelease = [] { Record("menuRelease"); };
    h.menuActive = [] { return g_MenuActive; };
    h.beginLoadingScreen = [](const char* world) { Record(std::string("beginLoadingScreen ") + world); };
    h.createLoadingBar = [] { Record("createLoadingBar"); };
    h.autoMapLoad = [] { Record("autoMapLoad"); };
    h.autoMapRelease = [] { Record("autoMapRelease"); };
    h.autoMapUpdate = [] { Record("autoMapUpdate"); };
    // Stores the flag and records nothing, so the call order never shows it; tests read
    // g_HudForcedLook instead.
    h.hudForcedLook = [](bool on) { g_HudForcedLook = on; };
    h.physicsInit = [] { Record("physicsInit"); };
    h.physicsShutdown = [] { Record("physicsShutdown"); };
    h.physicsExitWorld = [] { Record("physicsExitWorld"); };
    h.physicsResetRunCounters = [] { Record("physicsResetRunCounters"); };
    h.createTruckForObject = [](EObjectSlot* o) { Record("createTruckForObject " + Name(o)); };
    h.createObjectBody = [](EObjectSlot* o, const RigidBodyPhysicsParams*) { Record("createObjectBody " + Name(o)); };
    h.removeObjectBody = [](EObjectSlot* o) { Record("removeObjectBody " + Name(o)); };
    h.applyImpulseToObject = [](EObjectSlot* o, const DV&) { Record("applyImpulseToObject " + Name(o)); };
    h.physicsDeleteObject = [](EObjectSlot* o) { Record("physicsDeleteObject " + Name(o)); };
    h.releaseTruckControls = [](EObjectSlot* o) { Record("releaseTruckControls " + Name(o)); };
    h.disableTruckDeactivation = [](EObjectSlot* o) { Record("disableTruckDeactivation " + Name(o)); };
    h.truckHitchToMarker = [](EObjectSlot* o) { Record("truckHitchToMarker " + Name(o)); };
    h.truckUnhitchFromMarker = [](EObjectSlot* o) { Record("truckUnhitchFromMarker " + Name(o)); };
    // Only the steering argument is kept; the other float is dropped.
    h.driveTruck = [](EObjectSlot* o, float, float steering) {
        Record("driveTruck " + Name(o));
        g_Steering = steering;
    };
    // Always copies g_PlayerMachine out, and the return value tells whether it counts: for
    // example, with g_HasPlayerMachine false the caller gets the position but false.
    h.playerMachinePosition = [](DV& position) {
        position = g_PlayerMachine;
        return g_HasPlayerMachine;
    };
    h.plantLoadGrass = [] { Record("plantLoadGrass"); };
    h.plantRelease = [] { Record("plantRelease"); };
    h.plantUpdateFieldWork = [] { Record("plantUpdateFieldWork"); };
    h.groundInit = [] { Record("groundInit"); };
    h.groundResolveTextures = [] { Record("groundResolveTextures"); };
    h.groundClearEffects = [] { Record("groundClearEffects"); };
    h.groundTrimDefinitions = [] { Record("groundTrimDefinitions"); };
    h.groundUpdateVB = [] { Record("groundUpdateVB"); };
    h.groundRender = [] { Record("groundRender"); };
}

// A model file the mesh loader reads: one triangle.
inline constexpr const char* kTriangleModel =
    "xof 0303txt 0032\n"
    "Mesh {\n 3;\n 0.0;0.0;0.0;,\n 1.0;0.0;0.0;,\n 0.0;0.0;1.0;;\n 1;\n 3;0,1,2;;\n}\n";

// The demo game's driver, a skinned model with its clips, in the models copied from the built game.
inline constexpr const char* kDemoDriverModel = "models\\postacie\\kierowcy\\english\\english.x";

class EngineTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        // A fatal assertion here stops the test before its body runs when no device can be made.
        ASSERT_TRUE(CreateDevice());
        // The tests place their objects around an eye at the origin, not at the camera's start.
        g_Camera.m_vPosition = DV{};
        InstallRecordingWorldHooks();
        g_CoreHooks.hasFocus = [] { return true; };
        // The model AddMesh loads when a test names no file of its own.
        WriteFile("m\\box.x", kTriangleModel);
    }
    // Each test starts from reset world globals rather than from whatever the previous test left
    // behind.
    void ResetGlobals() override { ResetWorldGlobals(); }

    // Returns null if CreateObject fails; only then is no name written. The name is truncated to
    // fit m_szName, and a null name leaves the slot's own name.
    static EObjectSlot* AddMesh(const char* name, DV position = {}, const char* file = "m\\box.x") {
        EObjectSlot* o = g_Engine.CreateObject(OT_MESH, file, kDefaultObjectFlags, 0, &position, nullptr);
        if (o && name) std::snprintf(o->m_szName, sizeof o->m_szName, "%s", name);
        return o;
    }

    static EObjectSlot* AddLight(const char* name, DV position = {}) {
        ObjectCreateParams params;
        // Only the kind and position are set; every other creation parameter keeps its default.
        params.m_bKind = OT_LIGHT;
        params.m_vPosition = position;
        EObjectSlot* o = g_Engine.AddObject(&params);
        if (o && name) std::snprintf(o->m_szName, sizeof o->m_szName, "%s", name);
        return o;
    }

    // The calls recorded since the last look, then forgotten.
    static std::vector<std::string> TakeCalls() {
        std::vector<std::string> calls;
        calls.swap(g_EngineCalls);
        return calls;
    }

    // Reads the console's log file afresh on each call, so tests take the size first and compare
    // only the lines added after it.
    std::vector<std::string> ConsoleLines() const { return ReadLines("!console.txt"); }
};

}  // namespace test
