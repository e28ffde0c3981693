// The recorded frames of a cutscene: their file form, capture, saving, loading and replay.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/EConsole.h"
#include "core/ESettings.h"
#include "core/FaultTable.h"
#include "core/FieldRange.h"
#include "core/GeometryHelpers.h"
#include "core/WorldExtent.h"
#include "platform/os/Files.h"
#include "render/EFXMgr.h"
#include "world/CutsceneMgr.h"
#include "world/CutsceneMgrHooks.h"
#include "world/ECamera.h"
#include "world/EEngine.h"

namespace {

constexpr uint32_t kActorBytes = 648;
constexpr uint32_t kFirstActor = 140;
constexpr size_t kCountBytes = 4;
// A wheel that moved this far from where it last left dust leaves dust again.
constexpr float kDustSpacing = 0.5f;
constexpr const char* kDustEffect = "zwir";

// Little-endian fields, as the file holds them on every machine.
void PutU32(uint8_t* out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t GetU32(const uint8_t* in) {
    return uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 | uint32_t(in[3]) << 24;
}
void PutF32(uint8_t* out, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    PutU32(out, bits);
}
float GetF32(const uint8_t* in) {
    const uint32_t bits = GetU32(in);
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
}
void PutDV(uint8_t* out, const DV& v) {
    PutF32(out, v.x);
    PutF32(out + 4, v.y);
    PutF32(out + 8, v.z);
}
DV GetDV(const uint8_t* in) { return DV{GetF32(in), GetF32(in + 4), GetF32(in + 8)}; }

// A rotation as the file holds it: the quaternion of the orientation's binary form, made of unit
// length (one of no length is none: the identity). The matrix and the axes stored after it are
// what the quaternion makes: they are made again from it rather than taken from the file.
EOrientation RotationFromBytes(const uint8_t* in) {
    const double q[4] = {GetF32(in), GetF32(in + 4), GetF32(in + 8), GetF32(in + 12)};
    const double length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    EOrientation o;
    if (length > 0) {
        o.m_Quaternion = pmath::Quaternion{static_cast<float>(q[0] / length), static_cast<float>(q[1] / length),
                                           static_cast<float>(q[2] / length), static_cast<float>(q[3] / length)};
        o.UpdateMatrix();
    }
    return o;
}

// The numbers of a frame record, at their byte offsets in it. Every position lies within the
// world's extent; a rotation's quaternion holds components of -1 to 1; the field of view factor
// (vertical field of view = factor x pi/4) stays short of the half turn the projection cannot make
// and above the sliver nothing shows in; a wheel's steering turns at most half a turn either way
// (radians); a capture's time lies within an hour, longer than any scene plays. A frames file with
// any number outside is not taken: its scene plays as if it had none (it records, or plays live).
constexpr double kFrameRotation = 1;
constexpr double kSteeringHalfTurn = 3.14159265358979;
constexpr double kLongestRecording = 3600;

constexpr FieldRange kFrameCameraFields[] = {
    {"time", 0, 0, kLongestRecording, Beyond::Refused, Stored::F32},
    {"camera x", 4, -kWorldExtent, kWorldExtent, Beyond::Refused, Stored::F32},
    {"camera y", 8, -kWorldExtent, kWorldExtent, Beyond::Refused, Stored::F32},
    {"camera z", 12, -kWorldExtent, kWorldExtent, Beyond::Refused, Stored::F32},
    {"camera rotation x", 16, -kFrameRotation, kFrameRotation, Beyond::Refused, Stored::F32},
    {"camera rotation y", 20, -kFrameRotation, kFrameRotation, Beyond::Refused, Stored::F32},
    {"camera rotation z", 24, -kFrameRotation, kFrameRotation, Beyond::Refused, Stored::F32},
    {"camera rotation w", 28, -kFrameRotation, kFrameRotation, Beyond::Refused, Stored::F32},
    {"fov", 132, 0.05, 3.5, Beyond::Refused, Stored::F32},
};

// An actor's numbers, at their offsets in its block; the blocks of the eight actors follow each
// other from kFirstActor on.
constexpr FieldRange kFrameActorFields[] = {
    {"actor x", 0, -kWorldExtent, kWorldExtent, Beyond::Refused, Stored::F32},
    {"actor y", 4, -kWorldExtent, kWorldExtent, Beyond::Refused, Stored::F32},
    {"actor z", 8, -kWorldExtent, kWorldExtent, Beyond::Refused, Stored::F32},
    {"actor rotation x", 12, -kFrameRotation, kFrameRotation, Beyond::Refused, Stored::F32},
    {"actor rotation y", 16, -kFrameRotation, kFrameRotation, Beyond::Refused, Stored::F32},
    {"actor rotation z", 20, -kFrameRotation, kFrameRotation, Beyond::Refused, Stored::F32},
    {"actor rotation w", 24, -kFrameRotation, kFrameRotation, Beyond::Refused, Stored::F32},
    {"wheel 1 x", 128, -kWorldExtent, kWorldExtent, Beyond::Refused, Stored::F32},
    {"wheel 1 y", 132, -kWorldExtent, kWorldExtent, Beyond::Refused, Stored::F32},
    {"wheel 1 z", 136, -kWorldExtent, kWorldExtent, Beyond::Refused, Stored::F32},
    {"wheel 2 x", 140, -kWorldExtent, kWorldExtent, Beyond::Refused, Stored::F32},
    {"wheel 2 y", 144, -kWorldExtent, kWorldExtent, Beyond::Refused, Stored::F32},
    {"wheel 2 z", 148, -kWorldExtent, kWorldExtent, Beyond::Refused, Stored::F32},
    {"wheel 3 x", 152, -kWorldExtent, kWorldExtent, Beyond::Refused, Stored::F32},
    {"wheel 3 y", 156, -kWorldExtent, kWorldExtent, Beyond::Refused, Stored::F32},
    {"wheel 3 z", 160, -kWorldExtent, kWorldExtent, Beyond::Refused, Stored::F32},
    {"wheel 4 x", 164, -kWorldExtent, kWorldExtent, Beyond::Refused, Stored::F32},
    {"wheel 4 y", 168, -kWorldExtent, kWorldExtent, Beyond::Refused, Stored::F32},
    {"wheel 4 z", 172, -kWorldExtent, kWorldExtent, Beyond::Refused, Stored::F32},
    {"wheel 1 rotation x", 176, -kFrameRotation, kFrameRotation, Beyond::Refused, Stored::F32},
    {"wheel 1 rotation y", 180, -kFrameRotation, kFrameRotation, Beyond::Refused, Stored::F32},
    {"wheel 1 rotation z", 184, -kFrameRotation, kFrameRotation, Beyond::Refused, Stored::F32},
    {"wheel 1 rotation w", 188, -kFrameRotation, kFrameRotation, Beyond::Refused, Stored::F32},
    {"wheel 2 rotation x", 292, -kFrameRotation, kFrameRotation, Beyond::Refused, Stored::F32},
    {"wheel 2 rotation y", 296, -kFrameRotation, kFrameRotation, Beyond::Refused, Stored::F32},
    {"wheel 2 rotation z", 300, -kFrameRotation, kFrameRotation, Beyond::Refused, Stored::F32},
    {"wheel 2 rotation w", 304, -kFrameRotation, kFrameRotation, Beyond::Refused, Stored::F32},
    {"wheel 3 rotation x", 408, -kFrameRotation, kFrameRotation, Beyond::Refused, Stored::F32},
    {"wheel 3 rotation y", 412, -kFrameRotation, kFrameRotation, Beyond::Refused, Stored::F32},
    {"wheel 3 rotation z", 416, -kFrameRotation, kFrameRotation, Beyond::Refused, Stored::F32},
    {"wheel 3 rotation w", 420, -kFrameRotation, kFrameRotation, Beyond::Refused, Stored::F32},
    {"wheel 4 rotation x", 524, -kFrameRotation, kFrameRotation, Beyond::Refused, Stored::F32},
    {"wheel 4 rotation y", 528, -kFrameRotation, kFrameRotation, Beyond::Refused, Stored::F32},
    {"wheel 4 rotation z", 532, -kFrameRotation, kFrameRotation, Beyond::Refused, Stored::F32},
    {"wheel 4 rotation w", 536, -kFrameRotation, kFrameRotation, Beyond::Refused, Stored::F32},
    {"steering", 640, -kSteeringHalfTurn, kSteeringHalfTurn, Beyond::Refused, Stored::F32},
    {"target steering", 644, -kSteeringHalfTurn, kSteeringHalfTurn, Beyond::Refused, Stored::F32},
};

// The frame's own fields, then each actor's at its block's offset in the frame.
constexpr auto FrameFields() {
    constexpr size_t kCount = std::size(kFrameCameraFields) + CUTSCENE_MAX_OBJECTS * std::size(kFrameActorFields);
    std::array<FieldRange, kCount> fields{};
    size_t n = 0;
    for (const FieldRange& f : kFrameCameraFields) fields[n++] = f;
    for (uint32_t actor = 0; actor < CUTSCENE_MAX_OBJECTS; ++actor)
        for (FieldRange f : kFrameActorFields) {
            f.at += kFirstActor + kActorBytes * actor;
            fields[n++] = f;
        }
    return fields;
}

constexpr auto kFrameFields = FrameFields();
constexpr FileFields kFrameFormat{"cutscene frames", kFrameFields};
const DeclaredFields kCutsceneFramesListed{kFrameFormat};

// Where in the file a field stands: "frame 7", or "frame 7, actor 2" for an actor's.
std::string FramePlace(uint64_t frame, uint32_t at) {
    std::string place = "frame " + std::to_string(frame);
    if (at >= kFirstActor) place += ", actor " + std::to_string((at - kFirstActor) / kActorBytes);
    return place;
}

// Whether every number of every frame is one the game can play. Each field outside is said once,
// at the first frame that has it, in the log and in the fault report.
bool FramesPlayable(const char* path, const uint8_t* records, uint64_t count) {
    FaultTable faults;
    bool playable = true;
    for (uint64_t i = 0; i < count; ++i)
        for (const FieldRange& f : kFrameFields) {
            const float value = GetF32(records + i * strFrame::kBytes + f.at);
            if (f.Holds(value)) continue;
            playable = false;
            faults.Note(f.field, SaidOutside(path, FramePlace(i, f.at), f, value, "the frames are not taken"));
        }
    faults.Report(SaidIn::ConsoleAndFaultReport);
    return playable;
}

EOrientation Slerp(const EOrientation& a, const EOrientation& b, float t) {
    EOrientation o = a;
    o.Slerp(&b, t);
    return o;
}

}  // namespace

void FrameToBytes(const strFrame& f, uint8_t* out) {
    std::memset(out, 0, strFrame::kBytes);
    PutF32(out, f.time);
    PutDV(out + 4, f.cameraPosition);
    OrientationToBytes(f.cameraOrientation, out + 16);
    PutF32(out + 132, f.fov);
    for (int i = 0; i < CUTSCENE_MAX_OBJECTS; ++i) {
        const CutsceneActorFrame& a = f.actors[i];
        uint8_t* p = out + kFirstActor + kActorBytes * i;
        PutDV(p, a.position);
        OrientationToBytes(a.orientation, p + 12);
        for (int w = 0; w < 4; ++w) {
            PutDV(p + 128 + 12 * w, a.wheelPositions[w]);
            OrientationToBytes(a.wheelOrientations[w], p + 176 + kOrientationBytes * w);
        }
        PutF32(p + 640, a.currentSteering);
        PutF32(p + 644, a.targetSteering);
    }
}

strFrame FrameFromBytes(const uint8_t* in) {
    strFrame f;
    f.time = GetF32(in);
    f.cameraPosition = GetDV(in + 4);
    f.cameraOrientation = RotationFromBytes(in + 16);
    f.fov = GetF32(in + 132);
    for (int i = 0; i < CUTSCENE_MAX_OBJECTS; ++i) {
        CutsceneActorFrame& a = f.actors[i];
        const uint8_t* p = in + kFirstActor + kActorBytes * i;
        a.position = GetDV(p);
        a.orientation = RotationFromBytes(p + 12);
        for (int w = 0; w < 4; ++w) {
            a.wheelPositions[w] = GetDV(p + 128 + 12 * w);
            a.wheelOrientations[w] = RotationFromBytes(p + 176 + kOrientationBytes * w);
        }
        a.currentSteering = GetF32(p + 640);
        a.targetSteering = GetF32(p + 644);
    }
    return f;
}

// A file is used only when its size is exactly that of the frames its count announces and every
// number in it can be played; anything else (cut short by a crash, grown, not a frames file, or
// holding a NaN or a place outside the world) is set aside and the scene records again.
void CutsceneMgr::LoadFrames() {
    strScene& scene = *m_pActiveScene;
    scene.m_Frames.clear();
    char path[256];
    FramesPath(scene.m_szName, path, sizeof path);
    std::vector<char> bytes;
    if (!plat::ReadFileBytes(path, bytes)) return;
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    const uint64_t count = bytes.size() >= kCountBytes ? GetU32(data) : 0;
    if (count == 0 || bytes.size() != kCountBytes + count * strFrame::kBytes) {
        g_Console.PrintStr3("Cutscene frames ", path, " ignored: the size does not match the frame count");
        return;
    }
    if (!FramesPlayable(path, data + kCountBytes, count)) return;
    scene.m_Frames.reserve(count);
    for (uint64_t i = 0; i < count; ++i) scene.m_Frames.push_back(FrameFromBytes(data + kCountBytes + i * strFrame::kBytes));
    g_Console.PrintInt("Loaded cutscene frames: ", static_cast<int>(count));
}

bool CutsceneMgr::FramesFolderWritable() const {
    char path[256];
    FramesPath(m_pActiveScene->m_szName, path, sizeof path);
    std::strncat(path, ".tmp", sizeof path - std::strlen(path) - 1);
    FILE* probe = plat::OpenFile(path, "wb");
    if (!probe) return false;
    std::fclose(probe);
    plat::DeleteFile(path);
    return true;
}

// Written under a temporary name and renamed over the old file, so a run that dies while saving
// never leaves a half file for the next run to replay.
void CutsceneMgr::SaveFrames() {
    const strScene& scene = *m_pActiveScene;
    char path[256];
    char temporary[260];
    FramesPath(scene.m_szName, path, sizeof path);
    std::snprintf(temporary, sizeof temporary, "%s.tmp", path);
    FILE* file = plat::OpenFile(temporary, "wb");
    if (!file) {
        g_Console.PrintStr2("ERROR: CutsceneMgr::SaveFrames cannot write ", temporary);
        return;
    }
    std::vector<uint8_t> record(strFrame::kBytes);
    uint8_t count[kCountBytes];
    PutU32(count, static_cast<uint32_t>(scene.m_Frames.size()));
    bool written = std::fwrite(count, 1, sizeof count, file) == sizeof count;
    for (const strFrame& f : scene.m_Frames) {
        FrameToBytes(f, record.data());
        written = written && std::fwrite(record.data(), 1, record.size(), file) == record.size();
    }
    written = std::fclose(file) == 0 && written;
    if (!written || !plat::RenameFile(temporary, path)) {
        plat::DeleteFile(temporary);
        g_Console.PrintStr2("ERROR: CutsceneMgr::SaveFrames failed for ", path);
        return;
    }
    g_Console.PrintInt("Saved cutscene frames: ", static_cast<int>(scene.m_Frames.size()));
}

void CutsceneMgr::RecordFrame() {
    strScene& scene = *m_pActiveScene;
    m_fRecordingTime += g_Engine.m_fFrameTime;
    if (m_fRecordingTime < m_fLastCaptureTime + kCaptureInterval) return;
    // A frame due with no room left is lost; the console says so once.
    if (m_uRecordedFrames >= scene.m_uFramesPredicted) {
        if (!m_bFramesOverflow) g_Console.Print("FATAL! - m_dwRecordingFrame>=m_pActScene->dwFramesPredicted");
        m_bFramesOverflow = 1;
        return;
    }
    // Captures keep to a 30 Hz grid, so that a frame caught a step late does not delay the next; a
    // step longer than the grid's spacing starts it again from now.
    m_fLastCaptureTime += kCaptureInterval;
    if (m_fLastCaptureTime + kCaptureInterval <= m_fRecordingTime) m_fLastCaptureTime = m_fRecordingTime;
    strFrame& f = scene.m_Frames.emplace_back();
    f.time = m_fRecordingTime;
    f.cameraPosition = g_Camera.m_vPosition;
    f.cameraOrientation = g_Camera.m_Orientation;
    f.fov = g_Camera.m_fFovFactor;
    for (uint32_t i = 0; i < scene.m_uActorCount; ++i) {
        EObjectSlot* o = scene.m_pActors[i];
        CutsceneMachine machine;
        if (!o || !o->m_hTruck || !g_CutsceneMgrHooks.machine(o, machine)) continue;
        CutsceneActorFrame& a = f.actors[i];
        a.position = o->m_vPosition;
        a.orientation = o->m_Orientation;
        for (int w = 0; w < CutsceneMachine::kWheels; ++w)
            if (const EObjectSlot* wheel = machine.wheels[w]) {
                wheel->TakePlacement();
                a.wheelPositions[w] = wheel->m_vPosition;
                a.wheelOrientations[w] = wheel->m_Orientation;
            }
        a.currentSteering = machine.currentSteering;
        a.targetSteering = machine.targetSteering;
    }
    ++m_uRecordedFrames;
}

void CutsceneMgr::PlayFrames() {
    const std::vector<strFrame>& frames = m_pActiveScene->m_Frames;
    while (m_uPlaybackFrame + 1 < frames.size()) {
        const strFrame& a = frames[m_uPlaybackFrame];
        const strFrame& b = frames[m_uPlaybackFrame + 1];
        if (m_fPlaybackTime >= b.time) {
            ++m_uPlaybackFrame;
            continue;
        }
        const float span = b.time - a.time;
        m_fFraction = span > 0 ? std::clamp((m_fPlaybackTime - a.time) / span, 0.0f, 1.0f) : 0.0f;
        g_Camera.SetPosition(LerpPoint(a.cameraPosition, b.cameraPosition, m_fFraction));
        g_Camera.SetOrientation(Slerp(a.cameraOrientation, b.cameraOrientation, m_fFraction));
        g_Settings.SetFov(a.fov);
        g_Camera.m_fFovFactor = a.fov;
        g_Camera.Update(true);
        for (uint32_t i = 0; i < m_pActiveScene->m_uActorCount; ++i) PlaceActor(static_cast<int>(i), a, b, m_fFraction);
        m_fPlaybackTime += m_fSpeed * g_Engine.m_fFrameTime;
        return;
    }
}

void CutsceneMgr::PlaceActor(int i, const strFrame& fa, const strFrame& fb, float t) {
    EObjectSlot* o = m_pActiveScene->m_pActors[i];
    CutsceneMachine machine;
    if (!o || !o->m_hTruck || !g_CutsceneMgrHooks.machine(o, machine)) return;
    const CutsceneActorFrame& a = fa.actors[i];
    const CutsceneActorFrame& b = fb.actors[i];
    g_Engine.SetObjectTransform(o, LerpPoint(a.position, b.position, t), Slerp(a.orientation, b.orientation, t), false,
                                true);
    g_CutsceneMgrHooks.setSteering(o, a.currentSteering, a.targetSteering);
    for (int w = 0; w < CutsceneMachine::kWheels; ++w) {
        EObjectSlot* wheel = machine.wheels[w];
        if (!wheel) continue;
        const DV position = LerpPoint(a.wheelPositions[w], b.wheelPositions[w], t);
        g_Engine.SetObjectTransform(wheel, position, Slerp(a.wheelOrientations[w], b.wheelOrientations[w], t), false, false);
        if (PointDistance(position, m_vDust[i][w]) > kDustSpacing) {
            DV dust = position;
            dust.y -= machine.wheelOffset - 0.1f;
            g_FXMgr.AddFXByName(kDustEffect, &dust, nullptr);
            m_vDust[i][w] = position;
        }
    }
    g_CutsceneMgrHooks.updateMachineParts(o);
}
