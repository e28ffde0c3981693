/*
 * Reads the current world's power-line script into a list of lines, each holding a list of poles
 * whose object and socket positions come from the render hooks. It then turns the spans between
 * neighbouring poles into cable triangles in one managed vertex buffer and draws them.
 * OnStartWorld loads the script. Update rebuilds the buffer after camera travel and advances the
 * sway phase. RebuildVB holds the buffer locked and points m_pWrite into it while
 * BuildCableGeometry and AddSegment append vertices. RenderCables draws m_uTriangleCount triangles
 * with the skylight effect and then puts the sampler filters and render states back.
 */
#include "render/CPowerLines.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/BoundedFile.h"
#include "core/EConsole.h"
#include "core/EDebug.h"
#include "core/EOrientation.h"
#include "core/ESettings.h"
#include "core/FaultTable.h"
#include "core/FrameFacts.h"
#include "core/NumericHelpers.h"
#include "core/OverlongLines.h"
#include "core/ScriptLine.h"
#include "core/StringHelpers.h"
#include "platform/os/Files.h"
#include "render/D3DDevice.h"
#include "render/ERenderStateCache.h"
#include "render/ERenderer.h"
#include "render/RenderHooks.h"
#include "render/VertexBufferLock.h"

CPowerLines g_PowerLines;

namespace {

constexpr const char* kPowerLineScripts = "scripts\\slupy";
constexpr const char* kLineTag = "strLinia";
constexpr const char* kPoleTag = "strSlup";
constexpr const char* kPowerLineBufferTag = "SlupVB";
using angles::kTwoPi;
// Cables are rebuilt after this much camera travel, for spans with a pole this near.
constexpr float kRebuildTravel = 10.0f;
// A span is skipped only when both of its poles are farther than this from the camera; one near
// pole is enough to build it.
constexpr float kBuildDistance = 1200.0f;
constexpr float kSwaySpeed = 1.6f;
// The screen height the cables' width is given for.
constexpr float kReferenceLines = 768.0f;
// Far enough away that the first Update after a world starts always counts more than 10 units of
// travel and builds the buffer.
const DV kNowhere{999999.0f, 999999.0f, 999999.0f};
const DV kUp{0.0f, 1.0f, 0.0f};

// The eleven points of a sagging cable: where along the span, how far down (of the sag), and how
// much each sways (nothing at the poles, most in the middle).
constexpr float kAlong[11] = {0, 0.05f, 0.125f, 0.225f, 0.375f, 0.5f, 0.625f, 0.775f, 0.875f, 0.95f, 1};
// Shares of the sag depth s: the middle point hangs 0.8 s below the straight line between the
// sockets.
constexpr float kDip[11] = {0, 0.2f, 0.4f, 0.6f, 0.75f, 0.8f, 0.75f, 0.6f, 0.4f, 0.2f, 0};
constexpr float kSwayWeight[11] = {0, 0.1f, 0.2f, 0.3f, 0.375f, 0.4f, 0.375f, 0.3f, 0.2f, 0.1f, 0};

// The sway word of a corner: the weight in its low byte, the phase (as a share of a turn) in the
// next one; the upper-edge mark goes above them, so no field reaches into another.
uint32_t SwayWord(float weight, float phase) {
    // For example, weight 0.4 scales to 102 in the low byte, and a phase of pi scales to about 127
    // in the next byte.
    return ChannelByte(weight * 255.0f) | ChannelByte(phase / kTwoPi * 255.0f) << 8;
}
constexpr uint32_t kUpperEdge = 0xFF0000u;

CableVertex Vertex(const DV& p, uint32_t sway, const DV& side, float u, float v) { return CableVertex{p, sway, side, u, v}; }

// A power line's sockets after the 15th would hang no cable: said, once for the script.
void NoteSocketBeyondTheLast(FaultTable& faults, const char* path, size_t lineNumber, const char* socket) {
    char text[256];
    std::snprintf(text, sizeof text, "ERROR: %s line %zu: a power line takes %d sockets; socket %.63s and those after it are ignored",
                  path, lineNumber, CPowerLines::kMaxSockets, socket);
    faults.Note("sockets beyond the last", text);
}

}  // namespace

CPowerLines::CPowerLines() : m_vLastBuild(kNowhere) {}

CPowerLines::~CPowerLines() = default;

void CPowerLines::OnStartWorld() {
    // Resetting this makes the next Update rebuild for the new world.
    m_vLastBuild = kNowhere;
    // New lines are pushed onto m_pLines; only Release, through OnEndWorld, empties the list.
    LoadAll();
    // With no triangles counted, RenderCables draws nothing until the first rebuild.
    m_uVertexCount = m_uTriangleCount = 0;
    m_fSwayPhase = 0;
}

void CPowerLines::Release() {
    // Each line's poles are freed before the line itself, and every delete is matched with a
    // RemoveAlloc under the tag its AddAlloc used.
    while (Line* line = m_pLines) {
        while (Pole* pole = line->m_pPoles) {
            line->m_pPoles = pole->m_pNext;
            delete pole;
            g_Debug.RemoveAlloc(kPoleTag);
        }
        m_pLines = line->m_pNext;
        delete line;
        g_Debug.RemoveAlloc(kLineTag);
    }
    // CreateVB makes the buffer again on the next rebuild.
    if (m_pVB) {
        m_pVB.reset();
        g_Debug.RemoveAlloc(kPowerLineBufferTag);
    }
    m_uVertexCount = m_uTriangleCount = 0;
}

void CPowerLines::LoadAll() {
    const char* world = g_RenderHooks.worldName();
    // Files are taken in listing order; the first one whose "world" line names the current world
    // is loaded, and the rest are not read.
    for (const std::string& file : plat::ListDirectory(kPowerLineScripts, "*.txt")) {
        if (file[0] == '.') continue;
        std::string path = std::string(kPowerLineScripts) + "\\" + file;
        // The script's reader says what of the file it leaves out.
        FILE* f = plat::OpenFileUpTo(path, "r", kTextFileBytes, nullptr);
        if (!f) {
            SayUnreadable(path.c_str(), "the power lines it places are not made");
            continue;
        }
        bool ours = false;
        char line[kScriptLineMax];
        // This pass only looks for the world line; LoadFile then reads the chosen file again from
        // its start.
        while (!ours && !std::feof(f)) {
            ReadLineCut(f, line, kScriptLineMax - 1, sizeof line);
            ours = IsKeyword(line, "world") && StrICmp(GetKeywordValue(line), world) == 0;
        }
        std::fclose(f);
        if (ours) {
            LoadFile(path.c_str());
            return;
        }
    }
}

void CPowerLines::LoadFile(const char* path) {
    FILE* f = OpenBounded(path ? path : "", "r");
    if (!f) return;
    Line* current = nullptr;
    char line[kScriptLineMax];
    OverlongLines overlong(kScriptLineMax - 1, OverlongLines::Fate::ReadUpToTheLimit);
    FaultTable faults;
    // Line numbers are kept only for the overlong-line and fault reports.
    for (size_t lineNumber = 1; !std::feof(f); ++lineNumber) {
        const size_t length = ReadLineCut(f, line, kScriptLineMax - 1, sizeof line);
        if (length > kScriptLineMax - 1) overlong.Note(lineNumber, length);
        // Each "linia" starts a new line at the head of the list; keywords that come before the
        // first one are skipped by the check below.
        if (IsKeyword(line, "linia")) {
            current = new Line{};
            g_Debug.AddAlloc(kLineTag);
            current->m_pNext = m_pLines;
            m_pLines = current;
        }
        if (!current) continue;
        // A value that atof cannot parse gives 0, and AddSegment then draws nothing for that line,
        // since the thickness is under 0.01.
        if (IsKeyword(line, "grubosc_kabla")) current->m_fThickness = static_cast<float>(std::atof(GetKeywordValue(line)));
        // A name longer than its field keeps its first 63 characters.
        if (IsKeyword(line, "socket") && current->m_uSocketCount < kMaxSockets)
            CopyBounded(current->m_szSockets[current->m_uSocketCount++], kSocketNameSize, GetKeywordValue(line));
        else if (IsKeyword(line, "socket")) NoteSocketBeyondTheLast(faults, path, lineNumber, GetKeywordValue(line));
        // AddPole resolves only the sockets named so far on this line, so a socket line that
        // follows a pole is not looked up for that pole.
        if (IsKeyword(line, "slup")) AddPole(*current, GetKeywordValue(line), faults);
    }
    std::fclose(f);
    // The reports are made after the file is closed, once per file.
    overlong.Report(path);
    faults.Report();
}

void CPowerLines::AddPole(Line& line, const char* objectName, FaultTable& faults) {
    // The pole is linked in even when its object is missing; with m_bFound at 0 it breaks the
    // spans to both of its neighbours rather than joining them.
    auto* pole = new Pole{};
    g_Debug.AddAlloc(kPoleTag);
    pole->m_pNext = line.m_pPoles;
    line.m_pPoles = pole;
    const DrawVisibility* object = g_RenderHooks.findObject(objectName);
    EffectObject facts;
    if (!object || !g_RenderHooks.effectObject(object, facts)) {
        faults.Note("Brak slupa", std::string("Brak slupa ") + objectName);
        return;
    }
    CopyBounded(pole->m_szObject, objectName);
    pole->m_vPosition = facts.position;
    pole->m_bFound = 1;
    for (uint32_t i = 0; i < line.m_uSocketCount; ++i) {
        // On success the socket's world position is written into m_vSockets[i].
        pole->m_bSocketFound[i] = g_RenderHooks.objectSocket(object, line.m_szSockets[i], pole->m_vSockets[i], nullptr);
        if (!pole->m_bSocketFound[i])
            faults.Note(std::string("brak socketa ") + line.m_szSockets[i],
                        std::string("Slup ") + objectName + " - brak socketa " + line.m_szSockets[i]);
        // Sag and phase are drawn once at load, so a cable keeps its shape through every rebuild.
        pole->m_fSag[i] = 0.9f + RandomFloat(0.44f);
        pole->m_fPhase[i] = RandomFloat(kTwoPi);
    }
}

void CPowerLines::Update() {
    DV camera = g_RenderHooks.cameraPosition();
    if (pmath::Length(camera - m_vLastBuild) > kRebuildTravel) {
        RebuildVB();
        m_vLastBuild = camera;
    }
    m_fSwayPhase += g_FrameFacts.frameTime * kSwaySpeed;
    // One subtraction keeps the phase within a turn as long as a frame adds less than 2 pi.
    if (m_fSwayPhase > kTwoPi) m_fSwayPhase -= kTwoPi;
}

void CPowerLines::CreateVB() {
    if (g_pd3dDevice)
        g_pd3dDevice->CreateVertexBuffer(kCapacity * sizeof(CableVertex), gfx::USAGE_WRITEONLY, 0, gfx::POOL_MANAGED, m_pVB);
    // On failure RebuildVB returns without geometry and tries again at its next call.
    if (!m_pVB) {
        g_Console.Print("Failed to create cable VB!");
        return;
    }
    g_Debug.AddAlloc(kPowerLineBufferTag);
}

void CPowerLines::RebuildVB() {
    if (!m_pLines) return;
    if (!m_pVB) CreateVB();
    if (!m_pVB) return;
    VertexBufferLock lock(*m_pVB, "Failed to lock cable VB!", "FAILED to unlock SlupVB", 0,
                          kCapacity * sizeof(CableVertex));
    if (!lock) return;
    // m_pWrite is valid only inside this lock; it is cleared again below, so AddSegment called
    // outside a rebuild writes nothing.
    m_pWrite = lock.As<CableVertex>();
    m_uVertexCount = m_uTriangleCount = 0;
    const DV camera = g_RenderHooks.cameraPosition();
    for (const Line* line = m_pLines; line; line = line->m_pNext) {
        // Poles were pushed at the head of the list, so neighbouring entries are neighbouring
        // poles of the script in reverse order; each pair gives one span.
        for (const Pole* a = line->m_pPoles; a && a->m_pNext; a = a->m_pNext) {
            const Pole* b = a->m_pNext;
            if (!a->m_bFound || !b->m_bFound) continue;
            if (pmath::Length(a->m_vPosition - camera) > kBuildDistance &&
                pmath::Length(b->m_vPosition - camera) > kBuildDistance)
                continue;
            for (uint32_t i = 0; i < line->m_uSocketCount; ++i) {
                if (!a->m_bSocketFound[i] || !b->m_bSocketFound[i]) continue;
                // The span's sag and phase belong to pole a, the first end of the span in list
                // order.
                BuildCableGeometry(a->m_vSockets[i], b->m_vSockets[i], line->m_fThickness, a->m_fSag[i], a->m_fPhase[i]);
            }
        }
    }
    m_pWrite = nullptr;
}

void CPowerLines::BuildCableGeometry(const DV& a, const DV& b, float thickness, float sag, float phase) {
    // For example, a 50-unit span with sag 1.0 gives s = 1.5, so the middle point hangs 1.2 units
    // low.
    const float s = pmath::Length(b - a) * 0.03f * sag;
    DV points[11];
    for (int k = 0; k < 11; ++k) {
        points[k] = LerpDV(&a, &b, kAlong[k]);
        points[k].y -= kDip[k] * s;
    }
    // Eleven points give ten segments, each carrying the sway weights of both of its ends.
    for (int k = 0; k < 10; ++k) AddSegment(points[k], points[k + 1], thickness, kSwayWeight[k], kSwayWeight[k + 1], phase);
}

void CPowerLines::AddSegment(const DV& p, const DV& q, float thickness, float weightStart, float weightEnd, float phase) {
    // The count check keeps all 12 vertices inside the buffer: at 23987 the segment fills the
    // buffer up to vertex 23999, and at 23988 it is skipped. The buffer holds at most 2000
    // segments, that is 200 cables.
    if (thickness < 0.01f || !m_pWrite || m_uVertexCount > kCapacity - 13 || pmath::Length(q - p) < 0.01f) return;
    DV d = pmath::Normalize(q - p);
    const DV side = EOrientation::EOrientationFromDirection(&d).m_Side;
    // The horizontal ribbon is 1.4 times the thickness wide, and the vertical one is 1.0 times the
    // thickness tall.
    const DV h = side * (0.7f * thickness), v = kUp * (0.5f * thickness);
    const uint32_t cS = SwayWord(weightStart, phase), cE = SwayWord(weightEnd, phase);
    CableVertex* out = m_pWrite + m_uVertexCount;
    // The horizontal ribbon, then the vertical one.
    *out++ = Vertex(p - h, cS, side, 0, 1);
    *out++ = Vertex(q - h, cE, side, 0, 0);
    *out++ = Vertex(p + h, cS, side, 1, 1);
    *out++ = Vertex(p + h, cS, side, 1, 1);
    *out++ = Vertex(q - h, cE, side, 0, 0);
    *out++ = Vertex(q + h, cE, side, 1, 0);
    *out++ = Vertex(p - v, cS, side, 1, 1);
    *out++ = Vertex(p + v, cS | kUpperEdge, side, 0, 1);
    *out++ = Vertex(q - v, cE, side, 1, 0);
    *out++ = Vertex(p + v, cS | kUpperEdge, side, 0, 1);
    *out++ = Vertex(q + v, cE | kUpperEdge, side, 0, 0);
    *out++ = Vertex(q - v, cE, side, 1, 0);
    // Each segment adds two triangles per ribbon.
    m_uVertexCount += 12;
    m_uTriangleCount += 4;
}

void CPowerLines::RenderCables() {
    if (!g_pd3dDevice) return;
    HEFFECT effect = g_Renderer.PassEffect("skylight", "skylight");
    // With no buffer or no triangles built, no pass is begun.
    if (!effect || !m_pVB || !m_uTriangleCount) return;
    gfx::Device& d = *g_pd3dDevice;
    gfx::Effect& fx = *effect->m_pEffect;
    if (!g_Renderer.BeginPass(effect, "RenderCable")) return;
    g_Renderer.SetShadowConstants(effect, true, 1.0f);
    fx.SetFloat(Param(effect, "g_fFarZ1"), 1.0f / g_DrawCamera.farZ);
    // The far cables widen by a part of a pixel: more of the world's width on a screen of fewer lines.
    const float lines = static_cast<float>(std::max(1, g_Settings.m_iScreenHeight));
    // At 768 screen lines the factor is 4; at 1080 lines it is 4 x 768 / 1080, about 2.84. The max
    // keeps the division off zero.
    fx.SetFloat(Param(effect, "fMnoznikGrubosci"), 4.0f * kReferenceLines / lines);
    if (g_Settings.m_bDrawShadows) {
        // Point filtering is set on samplers 3 to 7 only when shadows are drawn; the linear reset
        // below runs every time.
        for (uint32_t sampler = 3; sampler <= 7; ++sampler)
            for (gfx::SamplerState s : {gfx::SAMP_MAGFILTER, gfx::SAMP_MINFILTER, gfx::SAMP_MIPFILTER})
                d.SetSamplerState(sampler, s, gfx::TEXF_POINT);
    }
    g_RenderStateCache.BeginTransparent(effect);
    d.SetRenderState(gfx::RS_ZENABLE, 1);
    d.SetRenderState(gfx::RS_ZWRITEENABLE, 1);
    g_RenderStateCache.SetCulling(false);
    const pmath::Matrix& view = g_DrawCamera.view;
    // Cable vertices are already in world space, so the world matrix is the identity.
    const pmath::Matrix world = pmath::Identity(), viewProjection = view * g_DrawCamera.projection;
    fx.SetMatrix(effect->g_mWorldViewProjection, &viewProjection.m[0][0]);
    fx.SetMatrix(effect->g_mWorld, &world.m[0][0]);
    fx.SetMatrix(effect->g_mWorldView, &view.m[0][0]);
    g_Renderer.SetCameraParameters(effect, view);
    g_Renderer.SetFogAndAmbient(effect);
    fx.SetBool(effect->g_bUseSkyLight, true);
    fx.SetFloat(Param(effect, "g_fFogMax"), 1.0f);
    // The sway phase reaches the shader through the g_fGrassX0 parameter.
    fx.SetFloat(Param(effect, "g_fGrassX0"), m_fSwayPhase);
    fx.CommitChanges();
    const strtexture* texture = g_Renderer.LoadRegisteredTexture("SlupMgr.tga");
    // A missing texture is reported, and the cables are drawn with no texture bound.
    if (!texture) g_RunFaults.Say("Brak tekstury!");
    g_RenderStateCache.SetTexture(0, texture ? texture->DeviceTexture() : nullptr);
    d.SetStreamSource(0, m_pVB.get(), 0, sizeof(CableVertex));
    d.DrawPrimitive(gfx::PT_TRIANGLELIST, 0, m_uTriangleCount);
    // The filters are set back to linear for whatever is drawn after the cables.
    for (uint32_t sampler = 3; sampler <= 7; ++sampler)
        for (gfx::SamplerState s : {gfx::SAMP_MAGFILTER, gfx::SAMP_MINFILTER, gfx::SAMP_MIPFILTER})
            d.SetSamplerState(sampler, s, gfx::TEXF_LINEAR);
    g_RenderStateCache.ForceCulling();
    g_RenderStateCache.EndTransparent(effect);
    g_RenderStateCache.EndTranslucent(effect);
    g_RenderStateCache.EndEffect(effect->m_pEffect.get());
}
