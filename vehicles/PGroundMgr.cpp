/*
 * Keeps the marks that field work leaves on the ground, with one record per kind from the table
 * below: swaths, ploughed earth, planting strips and sowing strips. A kind's mark table and vertex
 * buffer are made at its first mark. AddGroundEffect writes a square stamp into the mark's own
 * slot of the buffer, while the strip calls append two triangles at the buffer's end between an
 * implement's current and previous track ends. Each frame UpdateVB raises the alpha of stamps
 * still fading in, and Render draws every kind's buffer in a translucent skylight pass. Init must
 * fill the records before any mark is added, and ResolveTextures sets their textures once those
 * can be loaded.
 */
#include "vehicles/PGroundMgr.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/EConsole.h"
#include "core/EDebug.h"
#include "core/EOrientation.h"
#include "core/GeometryHelpers.h"
#include "core/NumericHelpers.h"
#include "core/StringHelpers.h"
#include "platform/os/Random.h"
#include "render/D3DDevice.h"
#include "render/ERenderStateCache.h"
#include "render/ERenderer.h"
#include "render/ESky.h"
#include "vehicles/FieldVertex.h"
#include "vehicles/Truck.h"
#include "world/EEngine.h"

PGroundMgr g_GroundMgr;

namespace {

constexpr const char* kBufferTag = "PGroundMgrVB";
// One stamp's vertices in bytes; the stamp of mark i starts at i times this.
constexpr uint32_t kStampBytes = PGroundMgr::kStampVertices * sizeof(FieldVertex);
// Strips are placed by triangle count: triangle t starts at t times 108 bytes (3 vertices of 36).
constexpr uint32_t kTriangleBytes = 3 * sizeof(FieldVertex);
// Hidden marks are moved to this height, far below the ground.
constexpr float kHidden = -1000.0f;
// A quarter turn in radians.
constexpr float kMarkQuarterTurn = 1.5707963f;
// Strips are written fully opaque at once and never faded.
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;

// Per-kind settings: texture, half diagonal of the square, height above the ground, jitter
// amplitude, random quarter turn, and whether the texture is a 4 x 4 atlas.
struct KindSetup {
    const char* texture;
    float halfDiagonal, height, jitter;
    bool randomTurn, atlas;
};

// Kinds are indexed by their row here; AddStrip relies on 3 being planting and 4 sowing.
constexpr KindSetup kKindSetups[PGroundMgr::kKinds] = {
    {"spr_siano.tga", 2.5f, 0.4f, 2.5f, true, false},      // straw swaths behind a combine
    {"spr_siano.tga", 3.0f, 0.6f, 1.5f, true, false},      // hay swaths for baling
    {"spr_orka.tga", 1.2f, 0.24f, 0.0f, false, true},      // ploughed earth
    {"spr_sadzenie.tga", 1.6f, 0.1f, 0.8f, false, true},   // planting strips
    {"spr_sianie.tga", 2.0f, 0.1f, 0.8f, false, true},     // sowing strips
};

// Maps a fade of 0 to 1 onto the alpha byte over white. Example: 0.5 gives 127, so 0x7FFFFFFF.
uint32_t FadeColour(float fade) { return static_cast<uint32_t>(fade * 255.0f) << 24 | 0x00FFFFFFu; }

FieldVertex Vertex(const DV& position, uint32_t colour, const DV& normal, float u, float v) {
    return FieldVertex{position, colour, normal, u, v};
}

// A stamp's four triangles fanned round its centre.
void WriteStamp(FieldVertex* out, const PGroundMgr::Mark& m, uint32_t colour) {
    const FieldVertex centre = Vertex(m.m_vCentre, colour, m.m_vNormal, m.m_fU[0], m.m_fV[0]);
    for (int k = 0; k < 4; ++k) {
        const int next = (k + 1) % 4;
        *out++ = centre;
        *out++ = Vertex(m.m_vCorners[k], colour, m.m_vNormal, m.m_fU[k + 1], m.m_fV[k + 1]);
        *out++ = Vertex(m.m_vCorners[next], colour, m.m_vNormal, m.m_fU[next + 1], m.m_fV[next + 1]);
    }
}

}  // namespace

PGroundMgr::PGroundMgr() = default;

PGroundMgr::~PGroundMgr() = default;

// Resets every slot and then refills the kinds from the table.
void PGroundMgr::Init() {
    for (uint32_t i = 0; i < kRecordSlots; ++i) m_Records[i] = Record{};
    m_dwRecords = 0;
    LoadTextures();
}

// Appends one record per table row after m_dwRecords; from Init this starts at 0, so kinds match
// the table's rows. Only texture names are stored here, and ResolveTextures loads them.
void PGroundMgr::LoadTextures() {
    for (const KindSetup& setup : kKindSetups) {
        Record& r = m_Records[m_dwRecords];
        r = Record{};
        r.m_uKind = m_dwRecords;
        CopyBounded(r.m_szTexture, setup.texture);
        r.m_fHalfDiagonal = setup.halfDiagonal;
        r.m_fHeight = setup.height;
        r.m_fJitter = setup.jitter;
        r.m_bRandomTurn = setup.randomTurn;
        r.m_bAtlas = setup.atlas;
        ++m_dwRecords;
    }
}

// A race makes no marks and a field task one or two kinds: a kind's table and buffer (over ten
// megabytes) are made at its first mark, once, and its table's slots are written before they are
// read, so nothing of them is cleared in advance.
bool PGroundMgr::MakeStorage(uint32_t kind) {
    // The made flag is set even when creating the buffer fails, so creation is not retried. The
    // result says whether a buffer exists.
    Record& r = m_Records[kind];
    if (!r.m_bStorageMade) {
        r.m_bStorageMade = 1;
        r.m_pMarks = std::make_unique_for_overwrite<Mark[]>(MAX_GROUND_EFFECTS);
        CreateVB(kind);
    }
    return m_pVB[kind] != nullptr;
}

// Creates a managed buffer of kBufferBytes. On failure the slot stays empty and the failure is
// logged.
void PGroundMgr::CreateVB(uint32_t index) {
    if (index >= kRecordSlots) return;
    m_pVB[index].reset();
    if (!g_pd3dDevice || gfx::Failed(g_pd3dDevice->CreateVertexBuffer(kBufferBytes, 0, 0, gfx::POOL_MANAGED,
                                                                       m_pVB[index]))) {
        m_pVB[index].reset();
        g_Console.PrintInt("Failed to create PGroundMgr pVB dla ", static_cast<int>(index));
    } else {
        g_Console.PrintInt("Created PGroundMgr pVB #", static_cast<int>(index));
    }
    g_Debug.AddAlloc(kBufferTag);
}

// A kind whose texture cannot be loaded keeps its previous pointer, which is null after
// ClearEffects.
void PGroundMgr::ResolveTextures() {
    for (uint32_t i = 0; i < m_dwRecords; ++i)
        if (const strtexture* t = g_Renderer.LoadRegisteredTexture(m_Records[i].m_szTexture))
            m_Records[i].m_pTexture = t->DeviceTexture();
}

// Keeps the tables and buffers but empties the kinds and drops their textures, so ResolveTextures
// must run again. Example: with 10 marks, 11 slots are cleared.
void PGroundMgr::ClearEffects() {
    for (uint32_t i = 0; i < m_dwRecords; ++i) {
        Record& r = m_Records[i];
        // Only the slots marks were written to (a strip writes the one after the last mark).
        if (r.m_pMarks) std::fill_n(r.m_pMarks.get(), std::min(r.m_dwMarks + 1, MAX_GROUND_EFFECTS), Mark{});
        r.m_dwMarks = r.m_dwTriangles = r.m_dwFirstFading = 0;
        r.m_pTexture = nullptr;
    }
}

void PGroundMgr::Shutdown() { TnijGroundDefs(); }

// Releases every kind and sets the count to 0; Init is needed again before new marks can be added.
void PGroundMgr::TnijGroundDefs() {
    g_Console.Print("PGroundMgr.TnijGroundDefs");
    for (uint32_t i = 0; i < m_dwRecords; ++i) ReleaseRecord(i);
    m_dwRecords = 0;
}

void PGroundMgr::ReleaseRecord(uint32_t index) {
    g_Console.PrintInt("Kolejny ", static_cast<int>(index));
    Record& r = m_Records[index];
    r.m_pMarks.reset();
    r.m_dwMarks = r.m_dwTriangles = r.m_dwFirstFading = 0;
    r.m_pTexture = nullptr;
    if (!m_pVB[index]) {
        // A kind that never made a mark never asked for its buffer: nothing is missing then.
        if (r.m_bStorageMade) g_Console.Print("Nie ma pVB");
        return;
    }
    g_Console.Print("Jest pVB");
    m_pVB[index].reset();
    g_Console.PrintInt("GroundMgr p->pVB->Release() OK for ", static_cast<int>(index));
    g_Debug.RemoveAlloc(kBufferTag);
}

// ---- Adding, writing and hiding marks -----------------------------------------------------------

void PGroundMgr::AddGroundEffect(uint32_t kind, const DV* position, const DV* direction, const DV* normal) {
    // Unknown kinds and a null position or normal are ignored. A null direction gives a heading
    // along x.
    if (kind >= m_dwRecords || !position || !normal) return;
    Record& r = m_Records[kind];
    if (r.m_dwMarks >= kMaxStamps) {
        g_Console.PrintInt("MAX_GROUND_EFFECTS OVERFLOW for ", static_cast<int>(r.m_dwMarks));
        return;
    }
    if (!MakeStorage(kind)) return;
    // A mark's centre is where the field work finds it (a baler picks a hay swath up by it): its
    // jitter draws from the rules' generator, its turn and its texture cell from the shared one.
    float jx = 0, jz = 0;
    if (r.m_fJitter > 0) {
        jx = RulesRandomJitter(r.m_fJitter);
        jz = RulesRandomJitter(r.m_fJitter);
    }
    Mark& m = r.m_pMarks[r.m_dwMarks];
    m = Mark{};
    m.m_vCentre = DV{position->x + jx, position->y + r.m_fHeight, position->z + jz};
    // The heading is flattened to the horizontal before the square is turned.
    DV heading = direction ? UnitOrZero(DV{direction->x, 0, direction->z}) : DV{1, 0, 0};
    m.m_vNormal = UnitOrZero(*normal);
    // Corners at half diagonals 45 degrees off the heading: a square with its edges along it.
    const DV up{0, 1, 0};
    // Starts from the heading, turns 45 degrees and, for swaths, a random 0 to 3 more quarter
    // turns. Each corner then lies half a diagonal out, 90 degrees on from the last. Example: a
    // half diagonal of 2.5 gives a square with sides of about 3.54.
    EOrientation o = EOrientation::EOrientationFromDirection(&heading);
    o.RotateAxis(&up, kMarkQuarterTurn / 2);
    if (r.m_bRandomTurn) o.RotateAxis(&up, static_cast<float>(plat::Random() % 4) * kMarkQuarterTurn);
    for (DV& corner : m.m_vCorners) {
        corner = m.m_vCentre + o.m_Front * r.m_fHalfDiagonal;
        o.RotateAxis(&up, kMarkQuarterTurn);
    }
    float ua = 0, va = 0, ub = 1, vb = 1;
    // Picks one of the atlas's 16 cells. Example: draws of 2 and 1 give u 0.5 to 0.75 and v 0.25
    // to 0.5.
    if (r.m_bAtlas) {
        ua = static_cast<float>(plat::Random() % 4) * 0.25f;
        va = static_cast<float>(plat::Random() % 4) * 0.25f;
        ub = ua + 0.25f;
        vb = va + 0.25f;
    }
    // The centre takes the middle of the cell, and the corners take (ua,va), (ub,va), (ub,vb) and
    // (ua,vb) in order.
    const float u[5] = {(ua + ub) / 2, ua, ub, ub, ua}, v[5] = {(va + vb) / 2, va, va, vb, vb};
    std::copy(u, u + 5, m.m_fU);
    std::copy(v, v + 5, m.m_fV);
    // The mark keeps its slot whether or not its vertices could be written.
    WriteMarkToVB(kind, r.m_dwMarks);
    ++r.m_dwMarks;
}

bool PGroundMgr::WriteMarkToVB(uint32_t kind, uint32_t index) {
    if (kind >= m_dwRecords) return false;
    if (!m_pVB[kind]) {
        g_Console.PrintInt("Fatal: brak PGroundMgr VB #", static_cast<int>(kind));
        return false;
    }
    Record& r = m_Records[kind];
    if (index >= kMaxStamps) {
        g_Console.Print("MAX_GROUND_EFFECTS overflow!");
        return false;
    }
    const VertexBufferLock lock = LockRange(kind, index * kStampBytes, kStampBytes, "FAILED to unlock PGroundMgrVB");
    if (!lock) return false;
    Mark& m = r.m_pMarks[index];
    // The stamp is written with colour 0, so it starts with alpha 0 and UpdateVB fades it in.
    WriteStamp(lock.As<FieldVertex>(), m, 0);
    m.m_bWritten = 1;
    // The triangle count reaches the highest stamp written: index 9 gives 40 triangles, covering
    // any gaps before it.
    r.m_dwTriangles = std::max(r.m_dwTriangles, 4 * (index + 1));
    return true;
}

// Moves the mark far below the ground. When it has been written, its vertices are rewritten with
// its current fade colour; otherwise only the record changes.
void PGroundMgr::HideMark(uint32_t kind, uint32_t index) {
    if (kind >= m_dwRecords || index >= m_Records[kind].m_dwMarks) return;
    Mark& m = m_Records[kind].m_pMarks[index];
    m.m_vCentre.y = kHidden;
    for (DV& corner : m.m_vCorners) corner.y = kHidden;
    m.m_bRemoved = 1;
    if (!m_pVB[kind] || !m.m_bWritten) return;
    const VertexBufferLock lock = LockRange(kind, index * kStampBytes, kStampBytes, "FAILED to unlock PoZiemie VB");
    if (lock) WriteStamp(lock.As<FieldVertex>(), m, FadeColour(m.m_fFade));
}

void PGroundMgr::AddPlantingStrip(const Truck* implement) {
    // The large planter's u of 2 repeats the texture twice across the strip.
    AddStrip(3, implement, implement && implement->m_bSadzarkaDuza ? 2.0f : 1.0f, "FAILED to unlock sadzenie VB");
}

void PGroundMgr::AddSowingStrip(const Truck* implement) { AddStrip(4, implement, 1.0f, "FAILED to unlock sianie VB"); }

void PGroundMgr::AddStrip(uint32_t kind, const Truck* implement, float u, const char* unlockFailure) {
    // Ignored for an unknown kind, a null implement or storage that cannot be made.
    if (kind >= m_dwRecords || !implement || !MakeStorage(kind)) return;
    Record& r = m_Records[kind];
    // The buffer holds so many triangles and no more: a segment past it is refused.
    if (r.m_dwTriangles + 2 > kBufferTriangles) {
        g_Console.Print("MAX_GROUND_EFFECTS overflow!");
        return;
    }
    const DV& first = implement->m_vTrackEnds[0];
    const DV& second = implement->m_vTrackEnds[1];
    const DV& previousFirst = implement->m_vPreviousTrackEnds[0];
    const DV& previousSecond = implement->m_vPreviousTrackEnds[1];
    // The strip stores its newest front point in the slot after the last mark without counting it;
    // ClearEffects clears that slot too.
    if (r.m_dwMarks < MAX_GROUND_EFFECTS) r.m_pMarks[r.m_dwMarks].m_vCentre = first + DV{0, r.m_fHeight, 0};
    const VertexBufferLock lock =
        LockRange(kind, r.m_dwTriangles * kTriangleBytes, kStripVertices * sizeof(FieldVertex), unlockFailure);
    if (!lock) return;
    const DV up{0, 1, 0};
    auto* out = lock.As<FieldVertex>();
    // These are the two triangles of the quad between the current track ends (v 0) and the
    // previous ones (v 1). Strips leave m_dwMarks unchanged, so fading never touches them.
    out[0] = Vertex(first, kOpaqueWhite, up, 0, 0);
    out[1] = Vertex(second, kOpaqueWhite, up, u, 0);
    out[2] = Vertex(previousFirst, kOpaqueWhite, up, 0, 1);
    out[3] = Vertex(previousFirst, kOpaqueWhite, up, 0, 1);
    out[4] = Vertex(second, kOpaqueWhite, up, u, 0);
    out[5] = Vertex(previousSecond, kOpaqueWhite, up, u, 1);
    r.m_dwTriangles += 2;
}

// Builds the lock failure message with the kind's number and passes the unlock message through;
// callers test the lock before writing.
VertexBufferLock PGroundMgr::LockRange(uint32_t kind, uint32_t offset, uint32_t size, const char* unlockFailure) {
    char lockFailure[48];
    std::snprintf(lockFailure, sizeof lockFailure, "Failed to lock Ground VB for %u", kind);
    return VertexBufferLock(*m_pVB[kind], lockFailure, unlockFailure, offset, size);
}

// ---- The frame ----------------------------------------------------------------------------------

// Marks fade at one rate from when they are added, so the ones still fading are the newest: the
// step walks from the first of them and locks only their vertices.
void PGroundMgr::UpdateVB() {
    // Fade rises by the frame time, so a mark is fully shown once frame times summing to 1 have
    // passed. Example: at 0.02 per frame that takes 50 frames.
    m_fFadeStep = g_Engine.m_fFrameTime;
    for (uint32_t kind = 0; kind < m_dwRecords; ++kind) {
        Record& r = m_Records[kind];
        if (!r.m_pMarks) continue;
        while (r.m_dwFirstFading < r.m_dwMarks && r.m_pMarks[r.m_dwFirstFading].m_fFade >= 1.0f) ++r.m_dwFirstFading;
        const uint32_t first = r.m_dwFirstFading, end = std::min(r.m_dwMarks, kMaxStamps);
        if (first >= end) continue;
        if (!m_pVB[kind]) {
            // Without a buffer only the fade values advance.
            FadeMarks(r, first, end, nullptr);
            continue;
        }
        // Locks only the fading stamps. Example: first 5 and end 8 lock three stamps starting at 5
        // times kStampBytes.
        const VertexBufferLock lock = LockRange(kind, first * kStampBytes, (end - first) * kStampBytes,
                                                "Failed to unlock PGroundMgr update VB");
        FadeMarks(r, first, end, lock.As<FieldVertex>());
    }
}

// The vertices point at stamp first, so stamp i lies at i minus first. Stamps never written keep
// their vertices untouched.
void PGroundMgr::FadeMarks(Record& r, uint32_t first, uint32_t end, FieldVertex* vertices) {
    for (uint32_t i = first; i < end; ++i) {
        Mark& m = r.m_pMarks[i];
        if (m.m_fFade >= 1.0f) continue;
        m.m_fFade = std::min(m.m_fFade + m_fFadeStep, 1.0f);
        if (!vertices || !m.m_bWritten) continue;
        FieldVertex* stamp = vertices + (i - first) * kStampVertices;
        for (uint32_t v = 0; v < kStampVertices; ++v) stamp[v].colour = FadeColour(m.m_fFade);
    }
}

// Draws each kind's buffer in a translucent pass with its own texture. Depth is tested but not
// written, so marks never hide one another; culling is off.
void PGroundMgr::Render() {
    if (m_dwRecords == 0 || !g_pd3dDevice) return;
    HEFFECT e = g_Renderer.PassEffect("skylight", "skylight");
    if (!e) return;
    gfx::Device& device = *g_pd3dDevice;
    gfx::Effect& fx = *e->m_pEffect;
    g_Renderer.BeginPass(e, "RenderGround0");
    g_Renderer.SetShadowConstants(e, true, g_Sky.m_fSkyLightPower);
    const pmath::Matrix world = pmath::Identity(), view = g_DrawCamera.view;
    const pmath::Matrix viewProjection = view * g_DrawCamera.projection;
    fx.SetMatrix(e->g_mWorld, &world.m[0][0]);
    fx.SetMatrix(e->g_mWorldView, &view.m[0][0]);
    fx.SetMatrix(e->g_mWorldViewProjection, &viewProjection.m[0][0]);
    g_Renderer.SetCameraParameters(e, view);
    g_Renderer.SetFogAndAmbient(e);
    fx.SetBool(e->g_bUseSkyLight, true);
    const strtexture* clouds = g_Renderer.LoadRegisteredTexture("tc_clouds.tga");
    const gfx::BaseTexture* cloudTexture = clouds ? clouds->DeviceTexture() : nullptr;
    device.SetTexture(kFieldCloudStage, cloudTexture);
    fx.SetFloat(Param(e, "g_fCzas01"), g_Renderer.m_fSceneTime);
    g_RenderStateCache.EndTransparent(e);
    g_RenderStateCache.BeginTranslucent(e);
    device.SetRenderState(gfx::RS_ZENABLE, 1);
    device.SetRenderState(gfx::RS_ZWRITEENABLE, 0);
    device.SetRenderState(gfx::RS_CULLMODE, gfx::CULL_NONE);
    for (uint32_t kind = 0; kind < m_dwRecords; ++kind) {
        if (m_Records[kind].m_dwTriangles == 0 || !m_pVB[kind]) continue;
        device.SetTexture(0, m_Records[kind].m_pTexture);
        // The cloud texture is bound again for each kind before committing.
        device.SetTexture(kFieldCloudStage, cloudTexture);
        fx.CommitChanges();
        device.SetStreamSource(0, m_pVB[kind].get(), 0, sizeof(FieldVertex));
        device.DrawPrimitive(gfx::PT_TRIANGLELIST, 0, m_Records[kind].m_dwTriangles);
    }
    // Turns depth writes back on and restores culling and the effect states.
    device.SetRenderState(gfx::RS_ZWRITEENABLE, 1);
    g_RenderStateCache.ForceCulling();
    g_RenderStateCache.EndTransparent(e);
    g_RenderStateCache.EndTranslucent(e);
    g_RenderStateCache.EndEffect(&fx);
}

// Draws every kind's buffer with whatever effect and states the caller has set.
void PGroundMgr::DrawBuffers() {
    if (!g_pd3dDevice) return;
    for (uint32_t kind = 0; kind < m_dwRecords; ++kind) {
        if (m_Records[kind].m_dwTriangles == 0 || !m_pVB[kind]) continue;
        g_pd3dDevice->SetStreamSource(0, m_pVB[kind].get(), 0, sizeof(FieldVertex));
        g_pd3dDevice->DrawPrimitive(gfx::PT_TRIANGLELIST, 0, m_Records[kind].m_dwTriangles);
    }
}
