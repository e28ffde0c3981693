/*
 * Holds the one FakeGame record and points each core hook at it. A core test sets the record's
 * fields to stand for the game above and reads them to see what the core asked for.
 * InstallFakeGame resets the record before it installs the hooks, so each test starts from the
 * record's defaults.
 */
#include "support/FakeGame.h"

#include "core/CoreHooks.h"

namespace test {

FakeGame g_FakeGame;

void InstallFakeGame() {
    g_FakeGame = FakeGame{};
    CoreHooks& h = g_CoreHooks;
    h.hasFocus = [] { return g_FakeGame.focus; };
    // There is never a main window: the handle is always null.
    h.mainWindow = []() -> plat::WindowHandle { return nullptr; };
    h.gameFrame = [] { return g_FakeGame.frame; };
    h.gameKeyInputEnabled = [] { return g_FakeGame.keyInputEnabled; };
    h.enableGameKeyInput = [] { g_FakeGame.keyInputEnabled = true; };
    h.menuActive = [] { return g_FakeGame.menuActive; };
    h.loadingScreenActive = [] { return g_FakeGame.loadingActive; };
    h.cameraOverride = [] { return g_FakeGame.cameraOverride; };
    h.cameraPositioning = [] { return g_FakeGame.cameraPositioning; };
    h.hudDiscardsMouse = [] { return g_FakeGame.hudDiscardsMouse; };
    h.surfaceForceFeedback = [] { return g_FakeGame.surfaceForceFeedback; };
    h.getGamma = [] { return g_FakeGame.gamma; };
    h.setGamma = [](float gamma) { g_FakeGame.gamma = gamma; };
    h.applyMusic = [](float volume, bool playing) {
        g_FakeGame.musicVolume = volume;
        g_FakeGame.musicPlaying = playing;
        // musicApplied counts the calls, so a test can tell one apply from several.
        ++g_FakeGame.musicApplied;
    };
    h.keysFileOptions = [] {
        FakeGame& g = g_FakeGame;
        // The options are handed out as pointers into the record. The core's reads and writes of
        // keys-file options therefore land directly in g_FakeGame.
        return KeysFileOptions{&g.simpleDriving, &g.storedOption, &g.cameraMode, &g.overviewMap,
                               &g.steeringSpeed,    &g.steeringReturnSpeed,    &g.keysLoaded,       &g.steeringLinearity};
    };
    h.acquireKeyboard = [] { g_FakeGame.keyboardAcquired = true; };
    h.releaseKeyboard = [] { g_FakeGame.keyboardAcquired = false; };
    h.requestScreenshot = [] { ++g_FakeGame.screenshotRequests; };
    h.quit = [] { g_FakeGame.quitRequested = true; };
    h.currentRouteTasks = [] { return g_FakeGame.routeTasks; };
}

}  // namespace test
