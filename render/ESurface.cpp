/*
 * Loads a picture into a system-memory surface and copies a rectangle of it onto the back buffer.
 * It also keeps a vertex buffer that ViewLines fills with an arrow and draws as three lines. Each
 * holder counts its resource with the debug registry while it holds it ("ESurface" or
 * "StrzalkaVB"), so a missing release shows as a leftover count.
 */
#include "render/ESurface.h"

#include <cmath>
#include <cstring>

#include "core/EConsole.h"
#include "core/EDebug.h"
#include "core/ScriptLine.h"
#include "core/StringHelpers.h"
#include "platform/gfx/Image.h"
#include "render/D3DDevice.h"
#include "render/VertexBufferLock.h"

ViewLines g_ViewLines;

namespace {

constexpr const char* kSurfaceTag = "ESurface";
constexpr const char* kArrowTag = "StrzalkaVB";
// Opaque black in a picture shows as transparent black.
constexpr uint32_t kColourKey = 0xFF000000;

struct SurfaceLineVertex {
    float x, y, z;
    uint32_t colour;
};
static_assert(sizeof(SurfaceLineVertex) == ViewLines::kVertexSize);

}  // namespace

ESurface::ESurface() : m_Info{}, m_SourceRect{0, 0, 256, 256}, m_Destination{0, 0} {}

ESurface::~ESurface() { Release(); }

int ESurface::Load(const char* file, bool screenSized, uint32_t width, uint32_t height) {
    if (!file || !IsValidName(file)) {
        LogError(file ? file : "");
        return -1;
    }
    // The back buffer is asked for only its size and format, so the new surface can be copied onto
    // it without conversion.
    std::unique_ptr<gfx::Surface> backBuffer;
    if (!g_pd3dDevice || gfx::Failed(g_pd3dDevice->GetBackBuffer(backBuffer))) return -1;
    uint32_t screenWidth = backBuffer->Width(), screenHeight = backBuffer->Height();
    gfx::Format format = backBuffer->GetFormat();
    backBuffer.reset();
    // The old surface goes before the new one is made, so any later failure leaves the object with
    // no surface at all.
    Release();
    // Screen-sized ignores the width and height passed in: a 1280 x 720 back buffer gives a 1280 x
    // 720 surface.
    if (screenSized) width = screenWidth, height = screenHeight;
    std::unique_ptr<gfx::Surface> surface;
    if (gfx::Failed(g_pd3dDevice->CreateOffscreenPlainSurface(width, height, format, gfx::POOL_SYSTEMMEM, surface)))
        return -1;
    if (gfx::Failed(gfx::LoadSurfaceFromFile(*surface, file, kColourKey, &m_Info))) return -1;
    m_pSurface = std::move(surface);
    // The source rectangle is reset to cover the whole new surface, dropping any earlier SetRect.
    m_SourceRect = gfx::Rect{0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)};
    // Counted only on success; Release uncounts only when a surface is held, so the counts stay
    // paired.
    g_Debug.AddAlloc(kSurfaceTag);
    return 0;
}

int ESurface::LoadScreenSized(const char* file) { return Load(file, true, 0, 0); }

int ESurface::LoadSized(const char* file, uint32_t width, uint32_t height) { return Load(file, false, width, height); }

void ESurface::SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    m_SourceRect = gfx::Rect{left, top, right, bottom};
}

// Copies m_SourceRect of the given surface (this object's own when null) to m_Destination. The
// rectangle applies to a surface passed in as well.
void ESurface::Draw(const gfx::Surface* surface) {
    if (!surface) surface = m_pSurface.get();
    if (!surface || !g_pd3dDevice) return;
    std::unique_ptr<gfx::Surface> backBuffer;
    if (gfx::Failed(g_pd3dDevice->GetBackBuffer(backBuffer))) return;
    g_pd3dDevice->UpdateSurface(*surface, &m_SourceRect, *backBuffer, &m_Destination);
}

void ESurface::DrawAt(int32_t x, int32_t y) {
    // The destination stays set for later Draw calls.
    m_Destination = gfx::Point{x, y};
    Draw(nullptr);
}

void ESurface::Release() {
    if (!m_pSurface) return;
    m_pSurface.reset();
    g_Debug.RemoveAlloc(kSurfaceTag);
}

ViewLines::ViewLines() : m_uFVF(kVertexFormat) {}

ViewLines::~ViewLines() = default;

void ViewLines::CreateVB() {
    if (!g_pd3dDevice || gfx::Failed(g_pd3dDevice->CreateVertexBuffer(kVertices * kVertexSize, gfx::USAGE_WRITEONLY,
                                                                       m_uFVF, gfx::POOL_MANAGED, m_pVB)))
        m_pVB.reset();
    if (m_pVB) g_Debug.AddAlloc(kArrowTag);
    else g_Console.Print("Failed to create VB for View Lines");
}

void ViewLines::ReleaseVB() {
    if (!m_pVB) return;
    m_pVB.reset();
    g_Debug.RemoveAlloc(kArrowTag);
}

void ViewLines::DrawArrow(const DV* start, const DV* end, uint32_t colour, const EOrientation* orientation) {
    if (!start || !end || !m_pVB || !g_pd3dDevice) return;
    DV along = *end - *start;
    float length = pmath::Length(along);
    // Arrows shorter than one unit are skipped, which also keeps the normalising division away
    // from zero.
    if (length < 1.0f) return;
    DV d = along * (1.0f / length);
    EOrientation built;
    if (!orientation) {
        built = EOrientation::EOrientationFromDirection(&d);
        orientation = &built;
    }
    const DV& side = orientation->m_Side;
    VertexBufferLock lock(*m_pVB, "Strzalka failed to lock VB for Line", "FAILED to unlock StrzalkaVB");
    if (!lock) return;
    // Each barb sits 12 units back from the tip and 8 to one side. With the end at (0,0,100), d
    // (0,0,1) and side (1,0,0), the barbs are (8,0,88) and (-8,0,88).
    const DV barb1 = *end + side * 8.0f - d * 12.0f, barb2 = *end - side * 8.0f - d * 12.0f;
    // Three line segments (shaft, tip to barb1, tip to barb2) match the line-list draw of 3
    // primitives.
    const SurfaceLineVertex lines[kVertices] = {
        {start->x, start->y, start->z, colour}, {end->x, end->y, end->z, colour}, {end->x, end->y, end->z, colour},
        {barb1.x, barb1.y, barb1.z, colour},    {end->x, end->y, end->z, colour}, {barb2.x, barb2.y, barb2.z, colour}};
    std::memcpy(lock.As<SurfaceLineVertex>(), lines, sizeof lines);
    // Unlocks before the buffer is bound and drawn.
    lock.Release();

    gfx::Device& dev = *g_pd3dDevice;
    dev.SetTransform(gfx::TS_WORLD, pmath::Identity());
    // Culling is turned off for the draw, then set back to counter-clockwise whatever it was
    // before.
    dev.SetRenderState(gfx::RS_CULLMODE, gfx::CULL_NONE);
    dev.SetStreamSource(0, m_pVB.get(), 0, kVertexSize);
    dev.SetVertexShader(nullptr);
    dev.SetPixelShader(nullptr);
    dev.SetFVF(m_uFVF);
    dev.SetTexture(0, nullptr);
    dev.DrawPrimitive(gfx::PT_LINELIST, 0, 3);
    dev.SetRenderState(gfx::RS_CULLMODE, gfx::CULL_CCW);
}
