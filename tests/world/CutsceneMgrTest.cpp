// Cutscenes: the script reader and its limits, live scenes, the recording of a scene with a machine
// and its replay from the frames file, and the rules on which frames files are used and kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <filesystem>
#include <string>
#include <vector>

#include "core/CCommandMgr.h"
#include "mesh/ESkinMeshMgr.h"
#include "world/CutsceneMgr.h"
#include "world/CutsceneMgrHooks.h"
#include "world/WorldFixture.h"

namespace {

constexpr float kStep = 1.0f / 60;
constexpr const char* kFrames = "scripts\\cutscenes\\drive.bin";

// The machines' physics as the recording sees it: the machine moves on a known curve of the time
// its steps add up to.
float g_PhysicsTime = 0;
std::vector<std::string> g_Routes;
int g_Truck;

DV Curve(float t) { return DV{3 * t, 0.5f, std::sin(t)}; }

class CutsceneMgrTest : public test::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        g_PhysicsTime = 0;
        g_Routes.clear();
        g_Settings.m_fBaseFOV = g_Settings.m_fFOV = 1.1f;
        g_Settings.m_bGameMode = 0;
        CutsceneMgrHooks& h = g_CutsceneMgrHooks;
        h.machine = [](EObjectSlot* o, CutsceneMachine& out) {
            out = CutsceneMachine{};
            out.currentSteering = 0.25f;
            return o->m_hTruck != nullptr;
        };
        h.physicsUpdate = [] {
            g_PhysicsTime += g_Engine.m_fFrameTime;
            EObjectSlot* machine = Find("ciagnik");
            machine->m_vPosition = Curve(g_PhysicsTime);
        };
        h.openMenu = [] { g_Routes.push_back("menu"); };
        h.showResult = [] { g_Routes.push_back("result"); };
        g_Engine.m_fFrameTime = kStep;
    }

    // A machine, a camera and a target, and a scene of two cuts of 0.5 s that moves the machine.
    void MakeDriveScene() {
        EObjectSlot* machine = AddMesh("ciagnik");
        machine->m_hTruck = reinterpret_cast<HTRUCK>(&g_Truck);
        AddMesh("kamera", DV{0, 5, -10});
        WriteFile("scripts\\cutscenes\\drive.txt", test::Text({"cutscene drive", "cut 0.5", "camera kamera ciagnik",
                                                             "move ciagnik droga", "cut 0.5", "camera kamera ciagnik"}));
        g_CutsceneMgr.LoadAllScripts();
    }

    // One frame as the main game runs it: the scene's step, then its camera before drawing.
    static void Frame() {
        g_CutsceneMgr.Update();
        g_CutsceneMgr.UpdateCamera();
    }

    static void PlayToTheEnd() {
        for (int i = 0; i < 600 && g_CutsceneMgr.m_pActiveScene; ++i) Frame();
    }

    bool Logged(const std::string& text) const {
        for (const std::string& line : ConsoleLines())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
};

TEST_F(CutsceneMgrTest, TheReaderKeepsAtMost31EntriesOfAKindAndNeedsASceneAndACut) {
    std::vector<std::string> lines = {"cut 9", "camera nowhere nothing", "cutscene busy", "fov 2", "cut 1.5", "pora 3.7"};
    for (int i = 0; i < 33; ++i) lines.push_back("animate krowa" + std::to_string(i) + " stoi1");
    lines.push_back("cut 2.5");
    lines.push_back("black");
    g_CutsceneMgr.ReadScriptText(test::Text(lines));
    const strScene* scene = g_CutsceneMgr.FindScene("BUSY");
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->m_Cuts.size(), 2u);
    const strCut& first = *scene->m_pFirstCut;
    EXPECT_EQ(first.m_fDuration, 1.5f);
    EXPECT_EQ(first.m_fFov, 1.1f);
    EXPECT_EQ(first.m_iPora, 3);
    EXPECT_EQ(first.m_uAnimateCount, 31u);
    EXPECT_STREQ(first.m_szAnimateObjects[30], "krowa30");
    EXPECT_EQ(first.m_pNext->m_bBlack, 1);
    EXPECT_EQ(first.m_pNext->m_iPora, -1);
}

TEST_F(CutsceneMgrTest, ANameLongerThanItsFieldIsCutWithALine) {
    g_CutsceneMgr.ReadScriptText(test::Text({"cutscene long", "cut 1", "camera " + std::string(80, 'k') + " cel"}));
    const strScene* scene = g_CutsceneMgr.FindScene("long");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(std::string(scene->m_pFirstCut->m_szCamera), std::string(63, 'k'));
    EXPECT_STREQ(scene->m_pFirstCut->m_szLookAt, "cel");
    EXPECT_TRUE(Logged("Cutscene script: word cut to its field"));
}

TEST_F(CutsceneMgrTest, ASceneWithoutMachinesPlaysLiveFromItsCameraAndWritesNothing) {
    AddMesh("kamera", DV{0, 5, -10});
    AddMesh("cel", DV{0, 5, 10});
    g_CutsceneMgr.ReadScriptText(test::Text({"cutscene look", "cut 0.3", "camera kamera cel", "fov 0.5"}));
    g_CutsceneMgr.StartScene("look");
    EXPECT_TRUE(Logged("Set to play without recording"));
    Frame();
    EXPECT_EQ(g_Camera.m_vPosition, (DV{0, 5, -10}));
    EXPECT_NEAR(g_Camera.m_Orientation.m_Front.z, 1.0f, 1e-5);
    EXPECT_EQ(g_Camera.m_fFovFactor, 0.5f);
    PlayToTheEnd();
    EXPECT_FALSE(std::filesystem::exists(Path("scripts\\cutscenes\\look.bin")));
    // The end gives the field of view back and goes to the result outside the intro.
    EXPECT_EQ(g_Settings.m_fFOV, 1.1f);
    EXPECT_EQ(g_Routes, std::vector<std::string>{"result"});
}

// At the start of a cut its lines act once: "animate" starts the named clip looping on a
// character, "action" runs an object's actions, and "move" sets an object going along the path from
// the named node, put at that node at once.
TEST_F(CutsceneMgrTest, ACutsLinesStartItsAnimationsActionsAndMovesAtItsStart) {
    namespace fs = std::filesystem;
    fs::copy(fs::path(FURROW_GAME_DIR) / "models", m_dir.path() / "models", fs::copy_options::recursive);
    g_SkinMeshMgr.Init();
    ASSERT_TRUE(LoadWorld({"mesh prefabs\\box.x", "name brama", "action_general_opt 1 0",
                           "action_console_print Brama sie otwiera", "", "mesh prefabs\\box.x", "name ciagnik", "",
                           "mesh prefabs\\box.x", "name kamera", "ypos 5", "zpos -10"}));
    g_BezierMgr.ReadPaths("bezier_node droga\nnr 1\npos 10 0 20\nksztalt1 10 0 30\nksztalt2 10 0 40\nnext_in_path_nr 2\n"
                          "bezier_node droga_koniec\nnr 2\npos 10 0 50\nksztalt1 10 0 50\nksztalt2 10 0 50\n"
                          "next_in_path_nr -1\n");
    const DV seat{0, 1, 0};
    EObjectSlot* driver =
        g_Engine.CreateObject(OT_SKINMESH, test::kDemoDriverModel, kDefaultObjectFlags, 0, &seat, nullptr);
    ASSERT_NE(driver, nullptr);
    std::snprintf(driver->m_szName, sizeof driver->m_szName, "kierowca");
    g_CutsceneMgr.ReadScriptText(test::Text({"cutscene start", "cut 0.5", "camera kamera ciagnik",
                                             "animate kierowca macha", "action brama", "move ciagnik droga"}));
    EXPECT_FALSE(Logged("Brama sie otwiera"));
    g_CutsceneMgr.StartScene("start");
    EXPECT_STREQ(driver->m_szAnimation, "macha");
    EXPECT_EQ(driver->m_bAnimationLoop, 1);
    EXPECT_TRUE(Logged("Brama sie otwiera"));
    const EObjectSlot* machine = Find("ciagnik");
    ASSERT_NE(machine->m_pBezierState, nullptr);
    EXPECT_TRUE(machine->m_pBezierState->m_bActive);
    EXPECT_NEAR(machine->m_vPosition.x, 10.0f, 1e-3f);
    EXPECT_NEAR(machine->m_vPosition.z, 20.0f, 1e-3f);
    g_CutsceneMgr.StopScene();
}

TEST_F(CutsceneMgrTest, AnUnknownSceneSaysSoAndPlaysNothing) {
    g_CutsceneMgr.StartScene("nothing");
    EXPECT_TRUE(Logged("Scene NOT found!"));
    EXPECT_EQ(g_CutsceneMgr.m_pActiveScene, nullptr);
}

TEST_F(CutsceneMgrTest, ARecordedSceneReplaysTheSameMachinePositionsAtEvery30HzFrame) {
    MakeDriveScene();
    g_CutsceneMgr.StartScene("drive");
    EXPECT_TRUE(Logged("Start recording drive"));
    EXPECT_TRUE(Logged("Frames predicted: 31"));
    // The machine's position at each capture.
    std::vector<std::pair<float, DV>> recorded;
    while (g_CutsceneMgr.m_pActiveScene) {
        const uint32_t before = g_CutsceneMgr.m_uRecordedFrames;
        Frame();
        if (g_CutsceneMgr.m_uRecordedFrames > before) recorded.push_back({g_CutsceneMgr.m_fRecordingTime, Find("ciagnik")->m_vPosition});
    }
    ASSERT_GE(recorded.size(), 29u);
    const auto size = std::filesystem::file_size(Path(kFrames));
    EXPECT_EQ(size, 4 + recorded.size() * strFrame::kBytes);
    EXPECT_TRUE(Logged("Saved cutscene frames: " + std::to_string(recorded.size())));

    // The replay: the machine goes where it went, the physics never runs.
    Find("ciagnik")->m_vPosition = DV{100, 100, 100};
    g_PhysicsTime = -1000;
    g_CutsceneMgr.StartScene("drive");
    EXPECT_TRUE(Logged("Loaded cutscene frames: " + std::to_string(recorded.size())));
    EXPECT_EQ(g_CutsceneMgr.m_bRecording, 0);
    size_t compared = 0;
    while (g_CutsceneMgr.m_pActiveScene) {
        const float t = g_CutsceneMgr.m_fPlaybackTime;
        Frame();
        // The frame that ends the scene places nothing.
        if (!g_CutsceneMgr.m_pActiveScene) break;
        for (const auto& [time, position] : recorded)
            if (std::fabs(time - t) < 1e-6f) {
                const DV replayed = Find("ciagnik")->m_vPosition;
                EXPECT_NEAR(replayed.x, position.x, 1e-4) << "at " << time;
                EXPECT_NEAR(replayed.z, position.z, 1e-4) << "at " << time;
                ++compared;
            }
    }
    // Every frame is met on the way but the last two: the last has no frame after it, and the scene
    // ends at the one before.
    EXPECT_GE(compared, recorded.size() - 2);
    EXPECT_EQ(g_PhysicsTime, -1000.0f);
}

TEST_F(CutsceneMgrTest, TheIntroReplaysFasterThanItWasRecorded) {
    MakeDriveScene();
    std::snprintf(g_CutsceneMgr.FindScene("drive")->m_szName, 64, "intro");
    g_CutsceneMgr.StartScene("intro");
    EXPECT_EQ(g_CutsceneMgr.m_fSpeed, 1.0f);
    PlayToTheEnd();
    g_CutsceneMgr.StartScene("intro");
    EXPECT_EQ(g_CutsceneMgr.m_fSpeed, CutsceneMgr::kIntroSpeed);
}

TEST_F(CutsceneMgrTest, AFramesFileOfAnyOtherSizeThanItsCountSaysIsIgnoredAndRecordedAgain) {
    MakeDriveScene();
    g_CutsceneMgr.StartScene("drive");
    PlayToTheEnd();
    std::string good = ReadFile(kFrames);
    const uint32_t count = static_cast<uint32_t>((good.size() - 4) / strFrame::kBytes);
    struct Case {
        const char* name;
        std::string bytes;
    };
    std::string wrongCount = good;
    wrongCount[0] = static_cast<char>(count + 1);
    const std::vector<Case> cases = {
        {"truncated", good.substr(0, good.size() - 1)},
        {"one byte over", good + "x"},
        {"a record over", good + std::string(strFrame::kBytes, '\0')},
        {"a count that disagrees", wrongCount},
        {"shorter than its count", good.substr(0, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(kFrames, c.bytes);
        g_CutsceneMgr.StartScene("drive");
        EXPECT_TRUE(Logged("ignored: the size does not match the frame count"));
        EXPECT_EQ(g_CutsceneMgr.m_bRecording, 1);
        PlayToTheEnd();
        EXPECT_EQ(ReadFile(kFrames).size(), good.size());
    }
}

// A field of the frames file at a frame record's byte offset.
void PutFrameField(std::string& bytes, size_t frame, size_t at, float value) {
    std::memcpy(bytes.data() + 4 + frame * strFrame::kBytes + at, &value, 4);
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// A frames file whose records hold a number the game cannot play (a NaN, an infinity, a place
// outside the world, a rotation or a steering no machine has) is not taken, whatever the frame and
// the field: it is said once, with the frame, in the log and in the fault report; the scene records
// again, and the file it saves holds only numbers.
TEST_F(CutsceneMgrTest, AFramesFileHoldingANumberTheGameCannotPlayIsNotTakenAndRecordedAgain) {
    MakeDriveScene();
    g_CutsceneMgr.StartScene("drive");
    PlayToTheEnd();
    const std::string good = ReadFile(kFrames);
    const struct {
        const char* name;
        size_t frame, at;
        float value;
        const char* said;
    } cases[] = {
        {"time", 2, 0, kNaN, "frame 2: time nan is outside the 0 to 3600"},
        {"camera", 3, 4, kNaN, "frame 3: camera x nan is outside the -100000 to 100000"},
        {"camera outside the world", 0, 12, 100001, "frame 0: camera z 100001 is outside the -100000 to 100000"},
        {"camera rotation", 5, 28, 1e30f, "frame 5: camera rotation w 1e+30 is outside the -1 to 1"},
        {"field of view", 1, 132, kInfinity, "frame 1: fov inf is outside the 0.05 to 3.5"},
        {"field of view of nothing", 1, 132, 0, "frame 1: fov 0 is outside the 0.05 to 3.5"},
        {"machine", 7, 140 + 4, 1e30f, "frame 7, actor 0: actor y 1e+30 is outside the -100000 to 100000"},
        {"last actor's wheel", 9, 140 + 648 * 7 + 152, -kInfinity,
         "frame 9, actor 7: wheel 3 x -inf is outside the -100000 to 100000"},
        {"wheel rotation", 4, 140 + 292 + 12, kNaN, "frame 4, actor 0: wheel 2 rotation w nan is outside the -1 to 1"},
        {"steering", 6, 140 + 640, 7, "frame 6, actor 0: steering 7 is outside the -3.14159 to 3.14159"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = good;
        PutFrameField(bytes, c.frame, c.at, c.value);
        // The same field of a later frame too: said once all the same.
        PutFrameField(bytes, c.frame + 1, c.at, c.value);
        WriteFile(kFrames, bytes);
        std::filesystem::remove(Path("!error.txt"));
        const size_t before = ConsoleLines().size();
        g_CutsceneMgr.StartScene("drive");
        const std::string said = std::string("ERROR: scripts\\cutscenes\\drive.bin ") + c.said +
                                 " the game can play; the frames are not taken (and 1 more line like it)";
        const std::vector<std::string> lines = ConsoleLines();
        EXPECT_EQ(std::count(lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end(), said), 1)
            << test::Text(std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end()));
        EXPECT_EQ(ReadLines("!error.txt"), std::vector<std::string>{said});
        EXPECT_EQ(g_CutsceneMgr.m_bRecording, 1);
        PlayToTheEnd();
        EXPECT_EQ(ReadFile(kFrames).size(), good.size());
        g_CutsceneMgr.StartScene("drive");
        EXPECT_EQ(g_CutsceneMgr.m_bRecording, 0);
        PlayToTheEnd();
    }
}

// A scene without machines with a frames file of NaN (the cup's outro) plays live from its cameras
// to its end: the camera is never placed at a NaN.
TEST_F(CutsceneMgrTest, ASceneWithoutMachinesAndAFramesFileOfNaNPlaysLiveToItsEnd) {
    AddMesh("kamera", DV{0, 5, -10});
    AddMesh("cel", DV{0, 5, 10});
    g_CutsceneMgr.ReadScriptText(test::Text({"cutscene look", "cut 0.3", "camera kamera cel"}));
    const uint32_t count = 12;
    std::string bytes(4 + count * strFrame::kBytes, '\0');
    std::memcpy(bytes.data(), &count, 4);
    for (size_t i = 0; i < count * strFrame::kBytes / 4; ++i) std::memcpy(bytes.data() + 4 + 4 * i, &kNaN, 4);
    WriteFile("scripts\\cutscenes\\look.bin", bytes);
    g_CutsceneMgr.StartScene("look");
    EXPECT_TRUE(Logged("ERROR: scripts\\cutscenes\\look.bin frame 0: time nan is outside"));
    EXPECT_EQ(g_CutsceneMgr.m_bPlayWithoutRecording, 1);
    while (g_CutsceneMgr.m_pActiveScene) {
        Frame();
        for (const float c : {g_Camera.m_vPosition.x, g_Camera.m_vPosition.y, g_Camera.m_vPosition.z, g_Settings.m_fFOV})
            ASSERT_TRUE(std::isfinite(c));
    }
    EXPECT_EQ(g_Routes, std::vector<std::string>{"result"});
}

// A rotation is read from its quaternion, made of unit length (one of no length is none); the
// matrix and axes stored after it are made from it, not read.
TEST_F(CutsceneMgrTest, AFramesRotationIsItsQuaternionMadeOfUnitLength) {
    const struct {
        float q[4];
        DV front;
    } cases[] = {
        {{0, 0, 0, 2}, DV{0, 0, 1}},
        {{0, 0, 0, 0}, DV{0, 0, 1}},
        {{0, 0.5f, 0, 0.5f}, DV{1, 0, 0}},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes(strFrame::kBytes);
        std::memcpy(bytes.data() + 16, c.q, sizeof c.q);
        for (size_t at = 32; at < 132; at += 4) std::memcpy(bytes.data() + at, &kNaN, 4);
        const strFrame f = FrameFromBytes(bytes.data());
        const EOrientation& o = f.cameraOrientation;
        const float length = std::sqrt(o.m_Quaternion.x * o.m_Quaternion.x + o.m_Quaternion.y * o.m_Quaternion.y +
                                       o.m_Quaternion.z * o.m_Quaternion.z + o.m_Quaternion.w * o.m_Quaternion.w);
        EXPECT_NEAR(length, 1.0f, 1e-6) << c.q[1];
        EXPECT_NEAR(o.m_Front.x, c.front.x, 1e-6) << c.q[1];
        EXPECT_NEAR(o.m_Front.z, c.front.z, 1e-6) << c.q[1];
        EXPECT_NEAR(o.m_Matrix.m[2][0], c.front.x, 1e-6) << c.q[1];
    }
}

// A script's number outside its field's range is said with its line and taken as the field is
// declared: a cut's length at the nearest end (a cut of 1e30 s would never end, nor could its
// frames be counted), a field of view or a time of day the sky does not have left as they are.
TEST_F(CutsceneMgrTest, AScriptsNumberOutsideItsRangeIsSaidWithItsLineAndTakenAsDeclared) {
    g_CutsceneMgr.ReadScriptText(test::Text({"cutscene odd", "cut 1e30", "fov 0", "pora 99", "cut nan", "fov 1e30",
                                             "cut -2", "pora 3", "fov 0.7"}),
                                 "scripts\\cutscenes\\odd.txt");
    const strScene* scene = g_CutsceneMgr.FindScene("odd");
    ASSERT_NE(scene, nullptr);
    const strCut& first = *scene->m_pFirstCut;
    EXPECT_EQ(first.m_fDuration, 120.0f);
    EXPECT_EQ(first.m_fFov, 1.1f);
    EXPECT_EQ(first.m_iPora, -1);
    EXPECT_EQ(first.m_pNext->m_fDuration, 0.0f);
    EXPECT_EQ(first.m_pNext->m_pNext->m_fDuration, 0.0f);
    EXPECT_EQ(first.m_pNext->m_pNext->m_iPora, 3);
    EXPECT_EQ(first.m_pNext->m_pNext->m_fFov, 0.7f);
    const std::string file = "ERROR: scripts\\cutscenes\\odd.txt ";
    const std::vector<std::string> said = {
        file + "line 2: cut 1e+30 is outside the 0 to 120 the game can play; 120 is taken (and 2 more lines like it)",
        file + "line 3: fov 0 is outside the 0.05 to 3.5 the game can play; the default 1.1 is kept (and 1 more line like it)",
        file + "line 4: pora 99 is outside the 0 to 7 the game can play; the time of day is left as it is",
    };
    for (const std::string& line : said) EXPECT_TRUE(Logged(line)) << line;
    EXPECT_EQ(ReadLines("!error.txt"), said);
}

TEST_F(CutsceneMgrTest, AFirstPlayStoppedBeforeItsEndLeavesNoFramesFile) {
    MakeDriveScene();
    g_CommandMgr.m_Bindings[CutsceneMgr::kStopCommand2][0] = 30;
    g_CutsceneMgr.StartScene("drive");
    for (int i = 0; i < 10; ++i) Frame();
    g_CommandMgr.m_State[30] = 1;
    Frame();
    EXPECT_EQ(g_CutsceneMgr.m_pActiveScene, nullptr);
    EXPECT_FALSE(std::filesystem::exists(Path(kFrames)));
    EXPECT_FALSE(std::filesystem::exists(Path("scripts\\cutscenes\\drive.bin.tmp")));
    EXPECT_TRUE(Logged("its frames are not kept"));
}

TEST_F(CutsceneMgrTest, AFolderThatCannotTakeTheFramesPlaysTheSceneLive) {
    MakeDriveScene();
    // The temporary name is taken by a folder, so no file can be written under it.
    std::filesystem::create_directories(Path("scripts\\cutscenes\\drive.bin.tmp"));
    g_CutsceneMgr.StartScene("drive");
    EXPECT_EQ(g_CutsceneMgr.m_bRecording, 0);
    EXPECT_EQ(g_CutsceneMgr.m_bPlayWithoutRecording, 1);
    PlayToTheEnd();
    EXPECT_FALSE(std::filesystem::exists(Path(kFrames)));
}

TEST_F(CutsceneMgrTest, TheEndOfASceneDuringTheIntroOpensTheMenu) {
    AddMesh("kamera");
    g_CutsceneMgr.ReadScriptText(test::Text({"cutscene intro", "cut 0.2", "camera kamera kamera"}));
    g_Settings.m_bGameMode = 1;
    g_CutsceneMgr.StartScene("intro");
    PlayToTheEnd();
    EXPECT_EQ(g_Routes, std::vector<std::string>{"menu"});
}

TEST_F(CutsceneMgrTest, TheFadeStartsAt16OnEachCutAndFallsBy4TimesTheFrameTimeCappedAt005) {
    AddMesh("kamera");
    g_CutsceneMgr.ReadScriptText(test::Text({"cutscene fade", "cut 5", "camera kamera kamera"}));
    g_CutsceneMgr.StartScene("fade");
    EXPECT_EQ(g_CutsceneMgr.m_fFade, CutsceneMgr::kFade);
    g_Engine.m_fFrameTime = 0.1f;
    g_CutsceneMgr.RenderFade();
    EXPECT_NEAR(g_CutsceneMgr.m_fFade, 1.4f, 1e-6);
    g_Engine.m_fFrameTime = 0.01f;
    g_CutsceneMgr.RenderFade();
    EXPECT_NEAR(g_CutsceneMgr.m_fFade, 1.36f, 1e-6);
}

TEST_F(CutsceneMgrTest, FrameRecordsRoundTripThroughTheirFileForm) {
    strFrame f;
    f.time = 1.25f;
    f.cameraPosition = DV{1, 2, 3};
    f.cameraOrientation = EOrientation::EOrientationFromYawPitchRoll(0.3f, 0.1f, 0);
    f.fov = 0.8f;
    f.actors[7].position = DV{-4, 5, 6};
    f.actors[7].wheelPositions[3] = DV{7, 8, 9};
    f.actors[7].targetSteering = -0.5f;
    std::vector<uint8_t> bytes(strFrame::kBytes);
    FrameToBytes(f, bytes.data());
    // The first actor's block starts at 140, each is 648 bytes; steering ends the block.
    float target;
    std::memcpy(&target, bytes.data() + 140 + 648 * 7 + 644, 4);
    EXPECT_EQ(target, -0.5f);
    const strFrame g = FrameFromBytes(bytes.data());
    EXPECT_EQ(g.time, 1.25f);
    EXPECT_EQ(g.cameraPosition, f.cameraPosition);
    EXPECT_EQ(g.actors[7].wheelPositions[3], f.actors[7].wheelPositions[3]);
    EXPECT_NEAR(g.cameraOrientation.m_Front.x, f.cameraOrientation.m_Front.x, 1e-6);
}

}  // namespace
