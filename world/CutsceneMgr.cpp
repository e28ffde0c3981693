/*
 * Reads the cutscene scripts into scenes of linked cuts, then plays one scene at a time.
 * ReadScriptText hands each line to ReadLine, which appends scenes to m_Scenes and cuts to the
 * scene being read, with m_pCurrentCut marking the cut that later lines fill. StartScene finds the
 * scene, gathers its machines and total time, and then either loads recorded frames or starts
 * recording; when there are no actors or the folder cannot be written, it sets live play instead.
 * NextCut then starts the first cut. Each frame, Update advances the cut clock and runs the
 * physics hook or the replay. UpdateCamera aims the camera for a recording or live scene and
 * captures frames. RenderFade draws the fade quad. m_pCurrentCut is shared by the reader and the
 * player, so reading clears it at both ends.
 */
#include "world/CutsceneMgr.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/BoundedFile.h"
#include "core/CCommandMgr.h"
#include "core/EConsole.h"
#include "core/ESettings.h"
#include "core/FaultTable.h"
#include "core/FieldRange.h"
#include "core/ScriptLine.h"
#include "core/StringHelpers.h"
#include "platform/os/Files.h"
#include "render/EFXMgr.h"
#include "render/ERenderer.h"
#include "render/ESky.h"
#include "world/CutsceneMgrHooks.h"
#include "world/ECamera.h"
#include "world/EEngine.h"
#include "world/EEngineObject.h"
#include "world/TextLines.h"

CutsceneMgr g_CutsceneMgr;

// Where a script line stands, for what is said of its numbers.
struct CutsceneScriptPlace {
    const char* source;
    size_t line;
    // Collects each out-of-range field so that it is reported once per script, not once per line.
    FaultTable& faults;
};

namespace {

// Scanned for "*.txt" scripts; FramesPath also puts each scene's ".bin" frames file here.
constexpr const char* kCutsceneScripts = "scripts\\cutscenes";
constexpr const char* kFadeTexture = "bialy.tga";
// The fade starts this long before a cut ends.
constexpr float kFadeLead = 0.25f;
// The fade falls by this much per second of capped frame time, so a full kFade of 1.6 clears in
// 0.4 s.
constexpr float kFadeRate = 4.0f;
constexpr float kMaxFadeStep = 0.05f;
// Frames of a cut in which the camera jumps to its target; later it turns towards it.
constexpr uint32_t kSnapFrames = 6;
// The per-frame slerp fraction is the frame time times this, capped at 1; for example, a 0.01 s
// frame turns about 0.126 of the way to the target.
constexpr float kTurnRate = 12.566370964050293f;
// A scene shorter than this in total neither records nor switches to live play.
constexpr float kMinRecordedDuration = 0.1f;

// A word of a script line copied into its field: a longer one is cut to the field, and the console
// says so.
template <size_t N>
void CopyWord(char (&out)[N], const char* line, int word) {
    // CopyBounded reports a cut word by returning false; the field still gets the truncated text.
    if (!CopyBounded(out, GetWord(line, word)))
        g_Console.PrintStr2("Cutscene script: word cut to its field in ", line);
}

// A null or empty name gives null without asking the engine.
EObjectSlot* Find(const char* name) { return name && *name ? g_Engine.FindObject(name, false) : nullptr; }

// The numbers of a script's lines, each word 1 of its line: a cut's seconds (a shot of more than
// two minutes is no cut, and its first play records 30 frames of each second); the field of view
// factor, as the recorded frames hold it (vertical field of view = factor x pi/4); the time of day,
// one of the sky's.
constexpr FieldRange kCutsceneScriptFields[] = {
    {"cut", 1, 0, 120, Beyond::Clamped},
    {"fov", 1, 0.05, 3.5, Beyond::Kept},
    {"pora", 1, 0, ESky::kTimesOfDay - 1, Beyond::Kept},
};
constexpr FileFields kCutsceneScriptFormat{"cutscene script", kCutsceneScriptFields};
const DeclaredFields kCutsceneScriptListed{kCutsceneScriptFormat};

// Word 1 of the line as its field takes it: the number the word starts with (0 when none), or, when
// that is outside the field's range, what the field's declaration makes of it (the fallback kept,
// or the nearest end), said once for the script. `instead` says what a kept fallback means.
float CutsceneScriptNumber(const char* line, const char* keyword, double fallback, const CutsceneScriptPlace& at,
                   const char* instead = nullptr) {
    // Dereferenced unchecked: the keyword must be one of the three in kCutsceneScriptFields.
    const FieldRange& field = *kCutsceneScriptFormat.Find(keyword);
    // A word that does not start with a number reads as 0.
    const double value = std::strtod(GetWord(line, 1), nullptr);
    if (field.Holds(value)) return static_cast<float>(value);
    const std::string taken = instead ? std::string(instead) : TakenInstead(field, value, fallback);
    at.faults.Note(field.field, SaidOutside(at.source, at.line, field, value, taken));
    // For example, "cut 150" is clamped to 120, while "fov 5" yields the fallback, the base FOV.
    return static_cast<float>(field.beyond == Beyond::Clamped ? field.Within(value, fallback) : fallback);
}

}  // namespace

CutsceneMgr::CutsceneMgr()
    : m_pCurrentCut(nullptr), m_pScenes(nullptr), m_bRecording(0), m_uRecordedFrames(0), m_fLastCaptureTime(0),
      m_fRecordingTime(0), m_bPlayWithoutRecording(0), m_uPlaybackFrame(0), m_fFraction(0), m_fPlaybackTime(0),
      m_fSpeed(1.0f), m_pActiveScene(nullptr), m_fFade(0), m_pReadScene(nullptr), m_bSceneFinished(0),
      m_bFramesOverflow(0) {}

CutsceneMgr::~CutsceneMgr() = default;

// Release runs first, so the white fade quad and every scene are dropped before the scripts are
// read again.
void CutsceneMgr::Init() {
    // A second start without a release in between reads the scripts once, not twice.
    Release();
    LoadAllScripts();
    m_pActiveScene = nullptr;
    m_pCurrentCut = nullptr;
    // An installation without the white texture shows its cuts without the fade.
    if (g_Renderer.FindTextureDescription(kFadeTexture))
        m_FadeQuad.Create(kFadeTexture, 0, 0, 1, 1, 0);
}

void CutsceneMgr::LoadAllScripts() {
    for (const std::string& name : plat::ListDirectory(kCutsceneScripts, "*.txt")) {
        // Skips names beginning with a dot.
        if (name[0] == '.') continue;
        char path[512];
        std::snprintf(path, sizeof path, "%s\\%s", kCutsceneScripts, name.c_str());
        ReadScript(path);
    }
}

void CutsceneMgr::ReadScript(const char* path) {
    std::vector<char> bytes;
    // A file over kTextFileBytes, or one that cannot be read, is reported and contributes no
    // scenes.
    if (!ReadBounded(path, bytes, kTextFileBytes)) {
        SayUnreadable(path, "its scenes are not played");
        return;
    }
    ReadScriptText(std::string_view(bytes.data(), bytes.size()), path);
}

void CutsceneMgr::ReadScriptText(std::string_view text, const char* source) {
    // Cuts belong to a scene of their own file.
    m_pReadScene = nullptr;
    m_pCurrentCut = nullptr;
    TextLines lines(text, kLineLimit);
    FaultTable faults;
    // One byte more than kLineLimit, for the terminator.
    char line[kLineLimit + 1];
    while (lines.NextScriptLine(line, sizeof line)) ReadLine(line, CutsceneScriptPlace{source, lines.LineNumber(), faults});
    lines.ReportOverlong(source);
    // Each script reports its own faults, so the same bad field in two scripts is said twice.
    faults.Report(SaidIn::ConsoleAndFaultReport);
    // Leaves m_pCurrentCut null, so the player never starts from the reader's last cut.
    m_pReadScene = nullptr;
    m_pCurrentCut = nullptr;
}

void CutsceneMgr::ReadLine(const char* line, const CutsceneScriptPlace& at) {
    if (IsKeyword(line, "cutscene")) {
        // A repeated name adds a second scene; FindScene searches from the back, so the later one
        // wins.
        m_Scenes.push_back(std::make_unique<strScene>());
        // m_pScenes ends up pointing at the last scene read.
        m_pReadScene = m_pScenes = m_Scenes.back().get();
        CopyWord(m_pReadScene->m_szName, line, 1);
        m_pCurrentCut = nullptr;
        return;
    }
    if (IsKeyword(line, "cut")) {
        if (!m_pReadScene) return;
        auto cut = std::make_unique<strCut>();
        // Clamped to 0..120 seconds.
        cut->m_fDuration = CutsceneScriptNumber(line, "cut", 0, at);
        // Starts at the base FOV until a "fov" line changes it.
        cut->m_fFov = g_Settings.m_fBaseFOV;
        strCut* added = cut.get();
        // m_Cuts owns the cuts; m_pNext chains them in script order for NextCut.
        if (!m_pReadScene->m_Cuts.empty()) m_pReadScene->m_Cuts.back()->m_pNext = added;
        else m_pReadScene->m_pFirstCut = added;
        m_pReadScene->m_Cuts.push_back(std::move(cut));
        m_pCurrentCut = added;
        return;
    }
    strCut* cut = m_pCurrentCut;
    // Lines after "cutscene" but before its first "cut" are ignored.
    if (!cut) return;
    if (IsKeyword(line, "camera")) {
        CopyWord(cut->m_szCamera, line, 1);
        CopyWord(cut->m_szLookAt, line, 2);
    } else if (IsKeyword(line, "camera_socket")) {
        CopyWord(cut->m_szCameraSocket, line, 1);
    } else if (IsKeyword(line, "move")) {
        // At most kMaxEntries (31) lines of each kind are kept, one fewer than the arrays hold.
        if (cut->m_uMoveCount >= strCut::kMaxEntries) return;
        CopyWord(cut->m_szMoveObjects[cut->m_uMoveCount], line, 1);
        // The count rises only after both words are copied, so the object and its node share one
        // index.
        CopyWord(cut->m_szMoveNodes[cut->m_uMoveCount++], line, 2);
    } else if (IsKeyword(line, "animate")) {
        if (cut->m_uAnimateCount >= strCut::kMaxEntries) return;
        CopyWord(cut->m_szAnimateObjects[cut->m_uAnimateCount], line, 1);
        CopyWord(cut->m_szAnimations[cut->m_uAnimateCount++], line, 2);
    } else if (IsKeyword(line, "action")) {
        if (cut->m_uActionCount >= strCut::kMaxEntries) return;
        CopyWord(cut->m_szActionObjects[cut->m_uActionCount++], line, 1);
    } else if (IsKeyword(line, "fov")) {
        cut->m_fFov = CutsceneScriptNumber(line, "fov", g_Settings.m_fBaseFOV, at);
    } else if (IsKeyword(line, "pora")) {
        // An out-of-range value gives -1, which NextCut skips; a value such as 2.7 is truncated to
        // 2.
        const float pora = CutsceneScriptNumber(line, "pora", -1, at, "the time of day is left as it is");
        cut->m_iPora = static_cast<int32_t>(pora);
    } else if (IsKeyword(line, "black")) {
        cut->m_bBlack = 1;
    }
}

// Pointers into the owned scenes are cleared before m_Scenes frees them.
void CutsceneMgr::Release() {
    m_pActiveScene = nullptr;
    m_pCurrentCut = nullptr;
    m_pReadScene = nullptr;
    m_pScenes = nullptr;
    m_Scenes.clear();
    m_bRecording = 0;
    m_bPlayWithoutRecording = 0;
    m_uRecordedFrames = 0;
    m_fFade = 0;
    m_FadeQuad.Release();
}

strScene* CutsceneMgr::FindScene(const char* name) const {
    if (!name) return nullptr;
    // Case-insensitive.
    for (auto it = m_Scenes.rbegin(); it != m_Scenes.rend(); ++it)
        if (StrICmp((*it)->m_szName, name) == 0) return it->get();
    return nullptr;
}

void CutsceneMgr::FramesPath(const char* scene, char* out, size_t size) {
    // For example, "intro" gives "scripts\cutscenes\intro.bin".
    std::snprintf(out, size, "%s\\%s.bin", kCutsceneScripts, scene);
}

void CutsceneMgr::StartScene(const char* name) {
    // Reset on every start; only an intro with loaded frames goes faster.
    m_fSpeed = 1.0f;
    g_Console.PrintStr2("StartScene ", name ? name : "");
    m_fFade = 0;
    strScene* scene = FindScene(name);
    // An unknown name leaves any playing scene running; only its fade is cleared.
    if (!scene) {
        g_Console.Print("Scene NOT found!");
        return;
    }
    m_pActiveScene = scene;
    m_pCurrentCut = nullptr;
    m_bSceneFinished = 0;
    // Must come before LoadFrames and StartRecording, which rely on the actor count and total
    // duration it sets.
    PrepareFramesAndActors();
    m_bRecording = 0;
    m_bPlayWithoutRecording = 0;
    LoadFrames();
    if (!scene->m_Frames.empty()) {
        // m_fSpeed scales both the cut clock and the playback clock, so the intro's cuts and
        // frames stay in step.
        if (StrICmp(scene->m_szName, "intro") == 0) m_fSpeed = kIntroSpeed;
    } else {
        StartRecording();
    }
    m_uPlaybackFrame = 0;
    m_fPlaybackTime = 0;
    // Clears the dust marks, so the first replayed frame leaves dust at each wheel away from the
    // origin.
    for (auto& wheels : m_vDust)
        for (DV& d : wheels) d = DV{};
    // A scene with no cuts stops at once.
    NextCut();
}

void CutsceneMgr::PrepareFramesAndActors() {
    g_Console.Print("PrepareFramesAndActors");
    strScene& scene = *m_pActiveScene;
    scene.m_uActorCount = 0;
    scene.m_fTotalDuration = 0;
    for (strCut* cut = scene.m_pFirstCut; cut; cut = cut->m_pNext) {
        // For example, cuts of 4, 5 and 6 s total 15 s.
        scene.m_fTotalDuration += cut->m_fDuration;
        for (uint32_t i = 0; i < cut->m_uMoveCount; ++i) {
            EObjectSlot* o = Find(cut->m_szMoveObjects[i]);
            // Only objects with m_hTruck become actors; one named by several cuts is counted once.
            if (!o || !o->m_hTruck) continue;
            const auto end = scene.m_pActors + scene.m_uActorCount;
            if (std::find(scene.m_pActors, end, o) != end) continue;
            // A machine past the eighth ends only this cut's loop; later cuts meet the check
            // again.
            if (scene.m_uActorCount >= CUTSCENE_MAX_OBJECTS) {
                g_Console.PrintStr2("Aktor przekracza CUTSCENE_MAX_OBJECTS: ", o->m_szName);
                break;
            }
            CopyBounded(scene.m_szActorNames[scene.m_uActorCount], 64, o->m_szName);
            scene.m_pActors[scene.m_uActorCount++] = o;
        }
    }
}

void CutsceneMgr::StartRecording() {
    strScene& scene = *m_pActiveScene;
    if (scene.m_fTotalDuration < kMinRecordedDuration) return;
    if (scene.m_uActorCount == 0) {
        m_bPlayWithoutRecording = 1;
        g_Console.Print("Set to play without recording");
        return;
    }
    // Where the frames cannot be kept, the scene plays live every time.
    if (!FramesFolderWritable()) {
        m_bPlayWithoutRecording = 1;
        g_Console.PrintStr2("Cannot write the frames of scene ", scene.m_szName);
        g_Console.Print("Set to play without recording");
        return;
    }
    g_Console.PrintStr2("Start recording ", scene.m_szName);
    g_Console.PrintInt("Actors: ", static_cast<int>(scene.m_uActorCount));
    // Thirty frames per second plus one: 15 s predicts 451 frames.
    scene.m_uFramesPredicted = 1 + static_cast<uint32_t>(30.0f * scene.m_fTotalDuration);
    g_Console.PrintInt("Frames predicted: ", static_cast<int>(scene.m_uFramesPredicted));
    scene.m_Frames.clear();
    // Reserving up front keeps RecordFrame's emplace_back from reallocating until the prediction
    // is reached.
    scene.m_Frames.reserve(scene.m_uFramesPredicted);
    m_uRecordedFrames = 0;
    m_fRecordingTime = 0;
    m_fLastCaptureTime = 0;
    m_bFramesOverflow = 0;
    m_bRecording = 1;
}

void CutsceneMgr::NextCut() {
    strScene& scene = *m_pActiveScene;
    // With no current cut, the scene begins at its first cut.
    strCut* cut = m_pCurrentCut ? m_pCurrentCut->m_pNext : scene.m_pFirstCut;
    if (!cut) {
        // Set before StopScene, so a recording that ran to the end is saved.
        m_bSceneFinished = 1;
        StopScene();
        return;
    }
    m_pCurrentCut = cut;
    scene.m_fTimeInCut = 0;
    scene.m_uFramesInCut = 0;
    // Each cut opens fully faded.
    m_fFade = kFade;
    if (cut->m_iPora >= 0) g_Sky.SetPora(cut->m_iPora);
    StartCutObjects(*cut);
}

void CutsceneMgr::StartCutObjects(const strCut& cut) {
    for (uint32_t i = 0; i < cut.m_uAnimateCount; ++i)
        if (EObjectSlot* o = Find(cut.m_szAnimateObjects[i])) g_Engine.SetObjectAnimation(o, cut.m_szAnimations[i], true, 0);
    for (uint32_t i = 0; i < cut.m_uActionCount; ++i)
        if (EObjectSlot* o = Find(cut.m_szActionObjects[i])) g_EngineObject.UpdateObjectActions(o, false);
    for (uint32_t i = 0; i < cut.m_uMoveCount; ++i) {
        EObjectSlot* o = Find(cut.m_szMoveObjects[i]);
        if (!o) continue;
        // Stops any running path, then restarts from the cut's node with the object's other path
        // settings kept.
        g_Engine.StopBezierMoving(o);
        strBezierMovingParameters params;
        g_Engine.GetBezierMovingParameters(o, &params);
        params.m_bEnabled = 1;
        params.m_bStartAtLoad = 1;
        params.m_bPlaceOnPathAtLoad = 1;
        CopyBounded(params.m_szStartNode, cut.m_szMoveNodes[i]);
        g_Engine.SetBezierMovingParameters(o, &params);
        g_Engine.StartBezierMoving(o);
    }
}

void CutsceneMgr::StopScene() {
    if (m_bRecording) {
        m_bRecording = 0;
        // Only a scene played to its end is kept: a part of it would be replayed for ever.
        if (m_bSceneFinished) SaveFrames();
        else g_Console.Print("Cutscene stopped before its end: its frames are not kept");
    }
    g_Console.Print("StopScene");
    if (m_pActiveScene) {
        // The frames are dropped after each play; the next start reads them from the file again.
        m_pActiveScene->m_Frames.clear();
        m_pActiveScene->m_Frames.shrink_to_fit();
    }
    m_pActiveScene = nullptr;
    m_pCurrentCut = nullptr;
    m_bPlayWithoutRecording = 0;
    g_Settings.RestoreBaseFov();
    // In game mode the menu opens; otherwise the result hook runs.
    if (g_Settings.m_bGameMode) g_CutsceneMgrHooks.openMenu();
    else g_CutsceneMgrHooks.showResult();
}

void CutsceneMgr::Update() {
    if (!m_pActiveScene) return;
    if (!m_pCurrentCut) {
        m_pActiveScene = nullptr;
        return;
    }
    // Stopping by key leaves m_bSceneFinished clear, so a recording in progress is not saved.
    if (g_CommandMgr.IsCommandActive(kStopCommand1) || g_CommandMgr.IsCommandActive(kStopCommand2)) {
        StopScene();
        return;
    }
    strScene& scene = *m_pActiveScene;
    ++scene.m_uFramesInCut;
    scene.m_fTimeInCut += m_fSpeed * g_Engine.m_fFrameTime;
    // For example, in a 4 s cut the fade is held full from 3.75 s.
    if (scene.m_fTimeInCut + kFadeLead > m_pCurrentCut->m_fDuration) m_fFade = kFade;
    // At most one cut is advanced per frame, however long the frame.
    if (scene.m_fTimeInCut > m_pCurrentCut->m_fDuration) {
        NextCut();
        // The last cut ended, and StopScene has cleared the scene.
        if (!m_pActiveScene) return;
    }
    // A black cut holds the fade full on every frame.
    if (m_pCurrentCut->m_bBlack) m_fFade = kFade;
    // During live play m_Frames is empty, so PlayFrames does nothing and the cut's objects move on
    // their own.
    if (m_bRecording) g_CutsceneMgrHooks.physicsUpdate();
    else PlayFrames();
}

void CutsceneMgr::UpdateCamera() {
    if (!m_pActiveScene) return;
    if (!m_pCurrentCut) {
        m_pActiveScene = nullptr;
        return;
    }
    ApplyCameraFrame();
    if (m_bRecording) RecordFrame();
    g_FXMgr.Update(false);
}

void CutsceneMgr::ApplyCameraFrame() {
    // During replay PlayFrames sets the camera, so only recording and live play aim it here.
    if (!m_bRecording && !m_bPlayWithoutRecording) return;
    const strCut& cut = *m_pCurrentCut;
    g_Settings.SetFov(cut.m_fFov);
    g_Camera.m_fFovFactor = cut.m_fFov;
    g_Camera.Update(true);
    DV position = g_Camera.m_vPosition;
    if (EObjectSlot* camera = Find(cut.m_szCamera)) {
        position = camera->m_vPosition;
        // The socket's position, when named, replaces the object's origin.
        if (cut.m_szCameraSocket[0]) g_Engine.GetObjectSocket(camera, cut.m_szCameraSocket, &position, nullptr);
    }
    EOrientation target = g_Camera.m_Orientation;
    if (const EObjectSlot* lookAt = Find(cut.m_szLookAt)) {
        DV direction = lookAt->m_vPosition - position;
        float length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
        // Avoids dividing by zero when the camera stands on its target.
        if (length == 0) length = 1;
        direction = direction * (1.0f / length);
        target = EOrientation::EOrientationFromDirection(&direction);
    }
    EOrientation orientation = target;
    // Through frame 6 of a cut the camera jumps to the target; after that it turns towards it.
    if (m_pActiveScene->m_uFramesInCut > kSnapFrames) {
        orientation = g_Camera.m_Orientation;
        orientation.Slerp(&target, std::min(1.0f, g_Engine.m_fFrameTime * kTurnRate));
    }
    g_Camera.SetPosition(position);
    g_Camera.SetOrientation(orientation);
}

void CutsceneMgr::RenderFade() {
    if (!m_pActiveScene || m_fFade <= 0) return;
    // The fade saturates: from 1.6 down to 1.0 the quad stays fully opaque.
    const uint32_t alpha = static_cast<uint32_t>(std::min(255.0f, m_fFade * 255.0f));
    m_FadeQuad.BeginStates(false);
    m_FadeQuad.CoverScreen();
    // Alpha goes in the top byte; the colour bytes are zero.
    m_FadeQuad.SetColor(alpha << 24);
    m_FadeQuad.Render(true);
    m_FadeQuad.EndStates();
    // A frame over 0.05 s counts as 0.05, so a hitch removes at most 0.2 of fade.
    m_fFade = std::max(0.0f, m_fFade - kFadeRate * std::min(g_Engine.m_fFrameTime, kMaxFadeStep));
}

void StartScene(const char* name) { g_CutsceneMgr.StartScene(name); }
