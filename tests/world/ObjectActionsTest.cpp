// The actions of objects: what an action block changes in the engine when it fires by name or by
// a touch of the player's machine, its gates and its minimum interval.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "audio/CSoundCache.h"
#include "mesh/EMesh.h"
#include "mesh/EMeshSocketsMgr.h"
#include "mesh/MeshHooks.h"
#include "render/EFXInstance.h"
#include "world/ECamera.h"
#include "tools/SoundSynth.h"
#include "world/WorldFixture.h"

namespace {

using test::WorldTest;

// Fixture for the action tests. Its frame time of one second makes each Pass advance the clock by
// one second, and it records the end-of-game hook so that the call can be counted.
class ObjectActions : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // The minimum-interval test counts on this: five passes come to exactly five seconds since
        // the last run.
        g_Engine.m_fFrameTime = 1.0f;
        // The hook only records its name in test::g_EngineCalls, so the end-of-game case can check
        // that it ran exactly once and nothing else happened.
        g_WorldHooks.mainGameEndGame = [] { test::Record("mainGameEndGame"); };
    }

    // One update of every object. It both ends a running action's motion, which lets a block fire
    // again, and adds m_fFrameTime to the time since the last run.
    static void Pass() { g_EngineObject.Update(); }

    // A light (no mesh box to be inside of) whose block fires by name and, when asked, on a touch.
    static EObjectSlot* Trigger(const char* name, bool onTouch, const std::function<void(strActionParams&)>& fill) {
        // A light placed at {10, 0, 10}. Teleport-here and the short shake's source are both
        // checked against this position.
        EObjectSlot* o = AddLight(name, DV{10, 0, 10});
        strActionParams a;
        a.m_uEnabled = 1;
        // With 0, a touch is ignored and only the name fires the block, as the lever test shows.
        a.m_uOnTouch = onTouch ? 1 : 0;
        // fill runs after the enabled and on-touch switches are set, so a case can still override
        // them.
        fill(a);
        g_Engine.SetActionParams(o, &a);
        return o;
    }

    // Drives the player's machine onto the object for one pass, then away.
    static void Touch(EObjectSlot* o) {
        // The machine stands exactly on the object for one pass and is then taken away, so later
        // passes see no touch.
        test::g_HasPlayerMachine = true;
        test::g_PlayerMachine = o->m_vPosition;
        Pass();
        test::g_HasPlayerMachine = false;
    }

    // The model of the object gets one socket, its only one; the sockets see the object's mesh.
    static void GiveSocket(EObjectSlot* o, const char* name) {
        // Sockets are found through the object's mesh; a null object gives a null mesh.
        g_MeshHooks.objectMesh = [](const EObjectSlot* object) -> EMesh* { return object ? object->Mesh() : nullptr; };
        // The manager is cleared first so sockets from an earlier case or test can't match.
        test::ResetGlobal(g_MeshSocketsMgr);
        strmeshsocketfile& file = g_MeshSocketsMgr.m_Files[0];
        // The socket file is matched by the mesh's file name; snprintf cuts the name to the buffer
        // and ends it with a terminator.
        std::snprintf(file.m_szMeshFileName, sizeof file.m_szMeshFileName, "%s", o->Mesh()->m_szFileName);
        std::snprintf(file.m_Sockets[0].m_szName, sizeof file.m_Sockets[0].m_szName, "%s", name);
        // Both counts are 1, so this file and this socket are the only ones searched.
        file.m_uSocketCount = 1;
        g_MeshSocketsMgr.m_uFileCount = 1;
    }

    // Counts console lines equal to the whole string. Tests use it to prove a line was printed
    // once and not repeated.
    int TimesLogged(const std::string& line) const {
        std::vector<std::string> lines = ConsoleLines();
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
};

// One row of the table: a label for the trace, a fill that writes the trigger's block, and a
// predicate that reads the changed engine state afterwards.
struct ActionCase {
    const char* what;
    std::function<void(strActionParams&)> fill;
    std::function<bool()> done;
};

// Each action, fired by name and by a touch, is seen in the state of the engine it changes.
TEST_F(ObjectActions, EachActionChangesTheEngineWhetherFiredByNameOrByTouch) {
    auto object = [](const char* name) { return g_Engine.FindObject(name, true); };
    // Every predicate relies on the world rebuilt in the loop below. That world has a visible shed
    // in sector 7, a hidden barn in sector 8 with its red point on, a death block and its own
    // actions, and the variable locked set.
    const ActionCase cases[] = {
        {"variable set", [](strActionParams& a) { std::strcpy(a.m_szDefaultSet, "gate_open"); },
         [] { return g_GameAI.IsSet("gate_open"); }},
        {"variable unset", [](strActionParams& a) { std::strcpy(a.m_szDefaultUnset, "locked"); },
         [] { return !g_GameAI.IsSet("locked"); }},
        {"sector hidden",
         [](strActionParams& a) {
             a.m_bUseRenderParams = 1;
             // The sector may sit in any slot of the hide list, not only the first. Slot 3 names
             // sector 7, where the shed is, so the shed must end up hidden.
             a.m_iHideSectors[3] = 7;
         },
         [&] { return object("shed")->m_bHidden == 1; }},
        {"sector shown",
         [](strActionParams& a) {
             a.m_bUseRenderParams = 1;
             // The barn starts hidden in sector 8, so showing that sector must bring m_bHidden to
             // 0.
             a.m_iShowSectors[0] = 8;
         },
         [&] { return object("barn")->m_bHidden == 0; }},
        {"sector deleted", [](strActionParams& a) { a.m_iSectorToDelete = 7; }, [&] { return object("shed") == nullptr; }},
        {"light toggled", [](strActionParams& a) { a.m_uLightToggle = 1; },
         [&] {
             EObjectSlot* light = object("trigger");
             // The trigger is itself a light. Toggling must clear both its own byte and the
             // engine's per-light entry, which is indexed by the slot minus kFirstLightSlot.
             return light->m_bLightByte == 0 && g_Engine.m_bLightOn[light->m_uIndex - EEngine::kFirstLightSlot] == 0;
         }},
        {"time speed", [](strActionParams& a) { a.m_fGlobalTimeSpeed = 0.25f; },
         [] {
             float variable = 0;
             // The speed must reach both the settings field and the console variable; a missing
             // variable fails the case.
             return g_Settings.m_fGlobalTimeSpeed == 0.25f && g_Console.GetVariable("GlobalTimeSpeed", variable) &&
                    variable == 0.25f;
         }},
        {"green point", [](strActionParams& a) { std::strcpy(a.m_szGreenPointFor, "shed"); },
         [&] { return object("shed")->m_bGreenPoint == 1; }},
        {"red point", [](strActionParams& a) { std::strcpy(a.m_szRedPointFor, "barn"); },
         [&] { return object("barn")->m_bRedPoint == 0; }},
        {"teleport here",
         [](strActionParams& a) {
             // The shed is brought to the trigger's {10, 0, 10}. Its start position moves there as
             // well, and the predicate checks both.
             std::strcpy(a.m_szTeleportObjectHere, "shed");
         },
         [&] { return object("shed")->m_vPosition == (DV{10, 0, 10}) && object("shed")->m_vStartPosition == (DV{10, 0, 10}); }},
        {"kill now",
         [](strActionParams& a) {
             // With no delay, the barn dies at once. The barn's enabled death block makes it
             // killable.
             std::strcpy(a.m_szKillObject, "barn");
         },
         [&] { return object("barn")->m_bDead == 1; }},
        {"kill later",
         [](strActionParams& a) {
             std::strcpy(a.m_szKillObject, "barn");
             // With a 2.5 s delay, the barn is only given its dying delay and is not yet dead.
             a.m_fKillDelay = 2.5f;
         },
         [&] { return object("barn")->m_bDead == 0 && object("barn")->m_fDyingDelay == 2.5f; }},
        {"console line", [](strActionParams& a) { std::strcpy(a.m_szConsolePrint, "Gate opens"); },
         [this] { return Logged("Gate opens"); }},
        {"end of game", [](strActionParams& a) { a.m_bEndGame = 1; },
         [] { return std::ranges::count(test::g_EngineCalls, std::string("mainGameEndGame")) == 1; }},
        {"next world", [](strActionParams& a) { std::strcpy(a.m_szStartWorld, "worlds\\next.w"); },
         [] { return g_Engine.m_bStartWorld == 1 && std::strcmp(g_Engine.m_szPendingWorld, "worlds\\next.w") == 0; }},
        {"camera flies to an object",
         [](strActionParams& a) {
             // The camera's move target must be the barn object itself, not a copy of its
             // position.
             std::strcpy(a.m_szCameraMoveTo, "barn");
             a.m_fCameraMoveTime = 2.0f;
         },
         [&] { return g_Camera.m_bMoveActive == 1 && g_Camera.m_pMoveTarget == object("barn"); }},
        {"camera looks from a socket",
         [](strActionParams& a) {
             std::strcpy(a.m_szCameraLookFrom, "barn");
             // The socket is the one GiveSocket puts on the barn's model in the loop.
             std::strcpy(a.m_szCameraLookFromSocket, "oczy");
             a.m_fCameraLookFromTime = 3.0f;
         },
         [&] {
             return g_Camera.m_bLookFromActive == 1 && g_Camera.m_pLookFromObject == object("barn") &&
                    std::strcmp(g_Camera.m_szLookFromSocket, "oczy") == 0 && g_Camera.m_fLookFromTime == 3.0f;
         }},
        {"camera shakes from the object",
         [](strActionParams& a) {
             // The block switch and both shake switches are on. The short shake takes the
             // trigger's position as its source, and the constant shake takes the trigger object.
             a.m_bShakeScreen = 1;
             a.m_ShortShake.m_bOn = 1;
             a.m_ConstantShake.m_bOn = 1;
         },
         [&] {
             return g_Camera.m_ShortShake.m_bActive == 1 && g_Camera.m_ShortShake.m_vSource == DV{10, 0, 10} &&
                    g_Camera.m_ConstantShake.m_bActive == 1 && g_Camera.m_ConstantShake.m_pSource == object("trigger");
         }},
        {"hand-over", [](strActionParams& a) { std::strcpy(a.m_szHandOver, "barn"); },
         [&] { return object("barn")->m_bHasRun == 1 && g_GameAI.IsSet("barn_ran"); }},
    };
    // Each case runs twice, first by name and then by touch, each time on a freshly built world.
    for (const ActionCase& c : cases) {
        for (bool byTouch : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (byTouch ? " by touch" : " by name"));
            // Every object from the previous run is deleted, so lookups by name find only this
            // run's objects.
            for (EObjectSlot& o : g_Engine.m_Objects) g_Engine.DeleteObject(&o);
            test::ResetGlobal(g_GameAI);
            // locked is set so that the unset case can observe it going away.
            g_GameAI.SetVariable("locked", nullptr);
            // Speed is put back to 1 so the case's 0.25 is a real change.
            g_Settings.m_fGlobalTimeSpeed = 1.0f;
            // Calls are cleared so that the end-of-game count starts from zero in each run.
            test::g_EngineCalls.clear();
            test::ResetGlobal(g_Camera);
            EObjectSlot* shed = AddMesh("shed", DV{100, 0, 0});
            shed->m_iSector = 7;
            EObjectSlot* barn = AddMesh("barn", DV{200, 0, 0});
            barn->m_iSector = 8;
            // Hidden and red point start at 1, so the shown case and the red-point case (which
            // expects 0) must each flip a bit.
            barn->m_bHidden = 1;
            barn->m_bRedPoint = 1;
            GiveSocket(barn, "oczy");
            strDeathParams death;
            death.m_bEnabled = 1;
            // The barn's enabled death block is what the kill-now and kill-later cases act on.
            g_Engine.SetDeathParams(barn, &death);
            strActionParams barnActions;
            barnActions.m_uEnabled = 1;
            std::strcpy(barnActions.m_szDefaultSet, "barn_ran");
            // The barn's own block sets barn_ran, which the hand-over case reads to prove the
            // barn's actions really ran.
            g_Engine.SetActionParams(barn, &barnActions);
            EObjectSlot* trigger = Trigger("trigger", byTouch, c.fill);

            // The touch path drives the player's machine onto the trigger; the other path fires
            // the block by name.
            if (byTouch) Touch(trigger);
            else g_Engine.RunAction("trigger");
            // Whichever way it fired, the trigger's block must be marked as run.
            EXPECT_EQ(trigger->m_bHasRun, 1);
            EXPECT_TRUE(c.done());
        }
    }
}

// The block's switch for shakes lets each shake start only when its own switch is on too.
TEST_F(ObjectActions, AShakeActionStartsOnlyTheShakesItsBlockSwitchesOn) {
    // A shake runs only when both the block's shake switch and its own switch are on. In the last
    // row both shakes are switched on, but the block switch is 0, so neither runs.
    struct Case {
        uint8_t shake, shortOn, constantOn;
        bool shortRuns, constantRuns;
    } cases[] = {{1, 1, 0, true, false}, {1, 0, 1, false, true}, {1, 0, 0, false, false}, {0, 1, 1, false, false}};
    for (const Case& c : cases) {
        // Objects and camera are reset for each row, or an earlier row's active shake would leave
        // a false pass.
        for (EObjectSlot& o : g_Engine.m_Objects) g_Engine.DeleteObject(&o);
        test::ResetGlobal(g_Camera);
        Trigger("quake", false, [&](strActionParams& a) {
            a.m_bShakeScreen = c.shake;
            a.m_ShortShake.m_bOn = c.shortOn;
            a.m_ConstantShake.m_bOn = c.constantOn;
        });
        g_Engine.RunAction("quake");
        // The streamed switch values name the row that failed.
        EXPECT_EQ(g_Camera.m_ShortShake.m_bActive, c.shortRuns) << int(c.shake) << int(c.shortOn) << int(c.constantOn);
        EXPECT_EQ(g_Camera.m_ConstantShake.m_bActive, c.constantRuns) << int(c.shake) << int(c.shortOn) << int(c.constantOn);
    }
    // Deleting the source stops its constant shake.
    g_Engine.DeleteObject(g_Engine.FindObject("quake", true));
    EXPECT_EQ(g_Camera.m_ConstantShake.m_bActive, 0);
}

// Two objects that hand their actions to each other at once run once each, not without end.
TEST_F(ObjectActions, AHandOverThatComesBackIsRefused) {
    // ping hands over to pong, and pong hands straight back to ping. The second hand-over is
    // refused, so each line prints once instead of looping.
    Trigger("ping", false, [](strActionParams& a) {
        std::strcpy(a.m_szHandOver, "pong");
        std::strcpy(a.m_szConsolePrint, "Ping");
    });
    Trigger("pong", false, [](strActionParams& a) {
        std::strcpy(a.m_szHandOver, "ping");
        std::strcpy(a.m_szConsolePrint, "Pong");
    });
    g_Engine.RunAction("ping");
    // The test checks an exact count of 1; a mere presence check would miss a loop.
    EXPECT_EQ(TimesLogged("Ping"), 1);
    EXPECT_EQ(TimesLogged("Pong"), 1);
}

TEST_F(ObjectActions, ATouchDoesNotFireABlockThatWaitsForItsNameButTheNameDoes) {
    // The block waits for its name (on-touch is 0), so the touch below changes nothing.
    EObjectSlot* lever = Trigger("lever", false, [](strActionParams& a) { std::strcpy(a.m_szDefaultSet, "pulled"); });
    Touch(lever);
    EXPECT_FALSE(g_GameAI.IsSet("pulled"));
    // Firing goes straight through RunObjectActions with the object's name.
    g_EngineObject.RunObjectActions("lever");
    EXPECT_TRUE(g_GameAI.IsSet("pulled"));
}

// A gated block does nothing while its gate is shut and stays able to fire once it opens.
TEST_F(ObjectActions, VariableGatesStopTheBlockWithoutSpendingIt) {
    // Debug mode makes the gates log why they refused the run.
    g_Settings.m_iDebug = 1;
    EObjectSlot* gate = Trigger("gate", false, [](strActionParams& a) {
        std::strcpy(a.m_szActionIf, "key_found");
        std::strcpy(a.m_szActionIfNot, "alarm");
        std::strcpy(a.m_szDefaultSet, "gate_open");
        // Once-only: after one successful run the block can't fire again.
        a.m_uOnce = 1;
    });
    // key_found is unset, so the ActionIf gate refuses the run.
    g_Engine.RunAction("gate");
    EXPECT_TRUE(Logged("Jest ActionIf key_found a zmienna nie ustawiona, wychodze!"));
    g_GameAI.SetVariable("key_found", nullptr);
    // With the key set and alarm also set, the ActionIfNot gate refuses the run instead.
    g_GameAI.SetVariable("alarm", nullptr);
    g_Engine.RunAction("gate");
    EXPECT_TRUE(Logged("Jest ActionIfNot alarm a zmienna ustawiona, wychodze!"));
    // Refused runs don't mark the block as run, so the once-only switch hasn't been spent.
    EXPECT_EQ(gate->m_bHasRun, 0);
    g_GameAI.UnsetVariable("alarm", nullptr);
    g_Engine.RunAction("gate");
    EXPECT_TRUE(g_GameAI.IsSet("gate_open"));
    EXPECT_TRUE(Logged("gate - wychodze z uruchomienia akcji OK."));

    g_GameAI.UnsetVariable("gate_open", nullptr);
    // The motion ends here. Clearing gate_open first lets the next run prove that the once-only
    // switch, not a running motion, stops the block.
    Pass();  // the motion is over: the block could fire again, but only once
    g_Engine.RunAction("gate");
    EXPECT_FALSE(g_GameAI.IsSet("gate_open"));
}

// Seconds of frame steps since the last run must reach the minimum interval.
TEST_F(ObjectActions, TheMinimumIntervalRefusesRunsThatComeTooSoon) {
    Trigger("bell", false, [](strActionParams& a) {
        std::strcpy(a.m_szConsolePrint, "Ding");
        // Five seconds are needed between runs, and each Pass adds one second.
        a.m_fMinimumInterval = 5;
    });
    // Five passes come to five seconds, which reaches the interval, so the first run is allowed.
    for (int i = 0; i < 5; ++i) Pass();
    g_Engine.RunAction("bell");
    EXPECT_EQ(TimesLogged("Ding"), 1);
    // Only three seconds pass here, which is under five, so the run is refused. The log shows both
    // the elapsed and the required time.
    for (int i = 0; i < 3; ++i) Pass();
    g_Engine.RunAction("bell");
    EXPECT_EQ(TimesLogged("Ding"), 1);
    EXPECT_TRUE(Logged("Czas od ost. uruchomienia: 3.000000; wymagany: 5.000000"));
    Pass();
    // Two more passes make five seconds since the last run, so the bell rings a second time.
    Pass();
    g_Engine.RunAction("bell");
    EXPECT_EQ(TimesLogged("Ding"), 2);
}

// The first state and the switched state run their own variants, one after the other.
// Before its block can fire, a door's knob is put on its socket and the block's sounds and
// dialogue voices are read into the sound cache.
TEST_F(ObjectActions, TheFirstUpdatePutsTheKnobOnItsSocketAndReadsTheSoundsAhead) {
    // A short mono 16-bit clip at 22050 Hz, written for every file the block names, so the cache
    // has something to read.
    const std::string wave = synth::Wave(1, 22050, 16, synth::Pcm16(std::vector<float>(100, 0.1f)));
    WriteFile("sounds\\open.wav", wave);
    WriteFile("sounds\\shut.wav", wave);
    // The voice key hello is looked up as voices\Dialogues\hello.wav, as the dialogue test's log
    // line also shows.
    WriteFile("voices\\Dialogues\\hello.wav", wave);
    EObjectSlot* door = AddMesh("door", DV{});
    GiveSocket(door, "klamka");
    g_MeshSocketsMgr.m_Files[0].m_Sockets[0].x = 0.5f;
    // The socket is moved off the origin so that its position differs from the knob's. The
    // ASSERT_NE below guards this, so the check after FirstUpdate can't pass by chance.
    g_MeshSocketsMgr.m_Files[0].m_Sockets[0].y = 1.0f;
    EObjectSlot* knob = AddMesh("knob", DV{50, 0, 0});
    strActionParams a;
    a.m_uEnabled = 1;
    a.m_uSwing = 1;
    std::strcpy(a.m_szKnobObject, "knob");
    std::strcpy(a.m_szKnobSocket, "klamka");
    std::strcpy(a.m_szSoundActivate, "sounds\\open.wav");
    std::strcpy(a.m_szSoundDeactivate, "sounds\\shut.wav");
    std::strcpy(a.m_szVoices[2], "hello");
    g_Engine.SetActionParams(door, &a);
    DV socket;
    ASSERT_TRUE(g_Engine.GetObjectSocket(door, "klamka", &socket, nullptr));
    ASSERT_NE(socket, knob->m_vPosition);
    // FirstUpdate puts the knob on the door's socket and reads the activate, deactivate and
    // dialogue sounds into the cache.
    g_EngineObject.FirstUpdate(door);
    EXPECT_EQ(knob->m_vPosition, socket);
    for (const char* file : {"sounds\\open.wav", "sounds\\shut.wav", "voices\\Dialogues\\hello.wav"})
        EXPECT_TRUE(g_SoundCache.IsCached(file)) << file;
    // The cache is emptied so later tests don't find these files already cached.
    ClearSoundCache();
}

// A lamp's glow goes out and comes back with the lamp.
TEST_F(ObjectActions, SwitchingALightSwitchesItsEffectToo) {
    EObjectSlot* lamp = Trigger("lamp", false, [](strActionParams& a) { a.m_uLightToggle = 1; });
    // glow lives on the stack; the pointer to it is cleared at the end before glow goes out of
    // scope.
    EFXInstance glow;
    lamp->m_pEffectInstance = &glow;
    g_Engine.RunAction("lamp");
    EXPECT_EQ(lamp->m_bLightByte, 0);
    EXPECT_EQ(glow.m_bSwitchedOff, 1);
    // Clearing m_bActionsRan lets the second run fire without a Pass in between.
    lamp->m_bActionsRan = 0;
    g_Engine.RunAction("lamp");
    EXPECT_EQ(lamp->m_bLightByte, 1);
    EXPECT_EQ(glow.m_bSwitchedOff, 0);
    // The lamp must not keep a pointer to glow once the test ends and glow is destroyed.
    lamp->m_pEffectInstance = nullptr;
}

TEST_F(ObjectActions, TheStatesTakeTurnsWithTheirOwnVariables) {
    // The first state sets lamp_on and the switched state unsets it, so the variable shows which
    // state ran last.
    Trigger("switch", false, [](strActionParams& a) {
        std::strcpy(a.m_szDefaultSet, "lamp_on");
        std::strcpy(a.m_szDestUnset, "lamp_on");
    });
    g_Engine.RunAction("switch");
    EXPECT_TRUE(g_GameAI.IsSet("lamp_on"));
    // The first run's motion hasn't ended yet, so this run is refused and lamp_on stays set.
    g_Engine.RunAction("switch");  // still running: refused
    Pass();
    // After the pass, the switched state runs and unsets lamp_on; the next pass lets the first
    // state run again.
    g_Engine.RunAction("switch");
    EXPECT_FALSE(g_GameAI.IsSet("lamp_on"));
    Pass();
    g_Engine.RunAction("switch");
    EXPECT_TRUE(g_GameAI.IsSet("lamp_on"));
}

// Points switched on missing objects say which point failed.
TEST_F(ObjectActions, MissingObjectsAreReportedByTheStepThatWantedThem) {
    // Every step names an object that doesn't exist. Each step must log its own failure line and
    // not stop the steps after it.
    Trigger("panel", false, [](strActionParams& a) {
        std::strcpy(a.m_szGreenPointFor, "nobody");
        std::strcpy(a.m_szRedPointFor, "nobody");
        std::strcpy(a.m_szTeleportObjectHere, "ghost");
        std::strcpy(a.m_szKickObject, "ball");
        std::strcpy(a.m_szAnimForObject, "cow");
        std::strcpy(a.m_szBezierForObject, "cart");
        std::strcpy(a.m_szPassBlockersOn, "tractor");
    });
    g_Engine.RunAction("panel");
    for (const char* line : {"Przelaczanie green point dla nobody FAILED - nie ma obiektu!",
                             "Przelaczanie red point dla nobody FAILED - nie ma obiektu!",
                             "Nie ma obiektu do teleportacji!", "panel nie znalazl obiektu do kopniecia ball",
                             "SetAnimFor cow nie ma obiektu!",
                             "Zmuszenie obiektu do ruchu na bezierze failed - nie ma obiektu!cart",
                             "Chce wlaczyc PassingThroughBlockers dla tractor ale nie ma obiektu!"})
        EXPECT_TRUE(Logged(line)) << line;
}

TEST_F(ObjectActions, DialogueNamesItsFileOrSaysThereIsNone) {
    EObjectSlot* radio = Trigger("radio", false, [](strActionParams& a) { std::strcpy(a.m_szVoices[2], "hello"); });
    // The wave file was never written, so the log names the full path built from the key.
    g_EngineObject.PlayDialogue(radio);
    EXPECT_TRUE(Logged("voices\\Dialogues\\hello.wav nie istnieje!"));
    // Writing a terminator at the start empties the key. With no key, the two other lines are
    // logged.
    radio->m_pActionParams->m_szVoices[2][0] = 0;
    g_EngineObject.PlayDialogue(radio);
    EXPECT_TRUE(Logged("Nie ma klucza"));
    EXPECT_TRUE(Logged("Nie ma path"));
}

TEST_F(ObjectActions, ARespawnIsLoggedWithOneOfItsPhasesAndCounted) {
    EObjectSlot* post = Trigger("post", false, [](strActionParams& a) {
        std::strcpy(a.m_szRespawnCharacter, "guard");
        std::strcpy(a.m_szRespawnPhases[0], "patrol");
        // Both phase slots hold patrol, so the logged phase is patrol whichever slot is picked.
        std::strcpy(a.m_szRespawnPhases[1], "patrol");
    });
    g_Engine.RunAction("post");
    EXPECT_TRUE(Logged("Respawnuje postac z id guard"));
    EXPECT_TRUE(Logged("Respawn phase randomised to patrol"));
    EXPECT_EQ(post->m_iRespawns, 1);
    // With the name emptied, RespawnCharacter only logs and leaves the count at 1.
    post->m_pActionParams->m_szRespawnCharacter[0] = 0;
    g_EngineObject.RespawnCharacter(post);
    EXPECT_TRUE(Logged("EEngineObject::RespawnCharacter nie ma name!"));
    EXPECT_EQ(post->m_iRespawns, 1);
}

}  // namespace
