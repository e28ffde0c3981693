/*
 * Implements the 2-D quad and the shared 2-D state bracket. Create looks up the texture, makes a
 * six-vertex buffer and writes it; each setter stores the frame-unit values and rewrites the whole
 * buffer, converting them to back-buffer pixels with the screen's LayoutFrame as it is at that
 * moment. Render only binds and draws, so callers either wrap it in BeginStates and EndStates or
 * use RenderWithStates. BeginStates, EndStates and RenderWithStates all share m_uSaved, so a
 * second keep before EndStates replaces the values the first one saved.
 */
#include "render/ERect.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/EConsole.h"
#include "core/EDebug.h"
#include "render/D3DDevice.h"
#include "render/ERenderer.h"
#include "render/LayoutFrame.h"
#include "render/VertexBufferLock.h"

namespace {

// Allocation-counting tags: the first counts ERect objects, the second their vertex buffers.
constexpr const char* kRectTag = "::ERect";
constexpr const char* kRectBufferTag = "ERect";

// Seven four-byte fields, 28 bytes; the static_assert keeps this layout in step with kVertexSize
// and the buffer sizes built from it.
struct RectVertex {
    float x, y, z, rhw;
    uint32_t colour;
    float u, v;
};
static_assert(sizeof(RectVertex) == ERect::kVertexSize);

// The kept values: render state, or stage 0's state when the number is a stage state's.
struct KeptValue {
    bool stage;
    uint32_t number;
};
// Slot i of every saved array holds entry i's value, so KeepDeviceValues and RestoreDeviceValues
// must walk this same table; it has exactly kSavedStates entries.
constexpr KeptValue kKept[ERect::kSavedStates] = {
    {false, gfx::RS_ALPHABLENDENABLE}, {true, gfx::TSS_ALPHAARG1},        {true, gfx::TSS_ALPHAARG2},
    {true, gfx::TSS_ALPHAOP},          {true, gfx::TSS_COLORARG1},        {true, gfx::TSS_COLORARG2},
    {true, gfx::TSS_COLOROP},          {false, gfx::RS_SRCBLEND},         {false, gfx::RS_DESTBLEND},
    {false, gfx::RS_BLENDOP},          {false, gfx::RS_ALPHAREF},         {false, gfx::RS_ALPHATESTENABLE},
    {false, gfx::RS_ALPHAFUNC},        {false, gfx::RS_CULLMODE},         {false, gfx::RS_ZWRITEENABLE},
    {false, gfx::RS_ZENABLE},
};

// Argument 1 of both stage 0 operations is always the texture; the second argument and the
// operations vary per caller.
void SetStage0(gfx::Device& d, uint32_t colourOp, uint32_t colourArg2, uint32_t alphaOp, uint32_t alphaArg2) {
    d.SetTextureStageState(0, gfx::TSS_ALPHAARG1, gfx::TA_TEXTURE);
    d.SetTextureStageState(0, gfx::TSS_ALPHAARG2, alphaArg2);
    d.SetTextureStageState(0, gfx::TSS_ALPHAOP, alphaOp);
    d.SetTextureStageState(0, gfx::TSS_COLORARG1, gfx::TA_TEXTURE);
    d.SetTextureStageState(0, gfx::TSS_COLORARG2, colourArg2);
    d.SetTextureStageState(0, gfx::TSS_COLOROP, colourOp);
}

// The states both the bracket and the self-contained draw end with.
void SetCommonStates(gfx::Device& d) {
    d.SetRenderState(gfx::RS_SRCBLEND, gfx::BLEND_SRCALPHA);
    d.SetRenderState(gfx::RS_DESTBLEND, gfx::BLEND_INVSRCALPHA);
    d.SetRenderState(gfx::RS_BLENDOP, gfx::BLENDOP_ADD);
    // Only takes effect while alpha testing is on: pixels whose alpha is below 6 are then
    // discarded.
    d.SetRenderState(gfx::RS_ALPHAREF, 6);
    d.SetRenderState(gfx::RS_ALPHAFUNC, gfx::CMP_GREATEREQUAL);
    d.SetRenderState(gfx::RS_CULLMODE, gfx::CULL_NONE);
    d.SetRenderState(gfx::RS_ZWRITEENABLE, 0);
    d.SetRenderState(gfx::RS_ZENABLE, 0);
}

}  // namespace

// m_uSaved starts as zeros, which EndStates would write back if called before any keep.
ERect::ERect()
    : m_uFVF(kVertexFormat), m_uSaved{}, m_bCreated(false), m_uTexture(0), m_fLeft(0), m_fTop(0), m_fRight(0),
      m_fBottom(0), m_uColour(0) {
    g_Debug.AddAlloc(kRectTag);
}

// Owners release the buffer first; the destructor only uncounts the object.
ERect::~ERect() { g_Debug.RemoveAlloc(kRectTag); }

// Releasing first means a re-create cannot leave a second counted buffer; if the texture is
// unknown the quad stays uncreated with its old rectangle and colour.
void ERect::Create(const char* textureName, float left, float top, float right, float bottom, uint32_t colour) {
    if (m_bCreated) Release();
    uint32_t id = g_Renderer.GetTextureByName(textureName, false, false);
    if (id == 0) return;
    m_uTexture = id;
    m_fLeft = left;
    m_fTop = top;
    m_fRight = right;
    m_fBottom = bottom;
    m_uColour = colour;
    // Six vertices, two separate triangles without an index buffer: 6 x 28 = 168 bytes.
    if (!g_pd3dDevice || gfx::Failed(g_pd3dDevice->CreateVertexBuffer(6 * kVertexSize, gfx::USAGE_WRITEONLY, m_uFVF,
                                                                       gfx::POOL_MANAGED, m_pVB))) {
        m_pVB.reset();
        return;
    }
    // Counted only on success, matching Release, which uncounts only when a buffer exists.
    g_Debug.AddAlloc(kRectBufferTag);
    m_bCreated = true;
    // WriteVertices returns early unless m_bCreated is set, so the flag must come first.
    WriteVertices();
}

void ERect::Release() {
    if (m_pVB) {
        m_pVB.reset();
        g_Debug.RemoveAlloc(kRectBufferTag);
    }
    m_bCreated = false;
}

void ERect::SetRect(float left, float top, float right, float bottom) {
    if (!m_bCreated) return;
    m_fLeft = left;
    m_fTop = top;
    m_fRight = right;
    m_fBottom = bottom;
    WriteVertices();
}

// Unlike SetRect, the colour is stored even on an uncreated quad, though a later Create replaces
// it.
void ERect::SetColor(uint32_t colour) {
    m_uColour = colour;
    WriteVertices();
}

void ERect::SetAlpha(float alpha) {
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    // Example: alpha 0.5 gives trunc(127.5) = 127, so 0x20FF8000 becomes 0x7FFF8000; alpha 1 gives
    // 0xFF.
    m_uColour = (m_uColour & 0x00FFFFFF) | static_cast<uint32_t>(std::trunc(alpha * 255.0f)) << 24;
    WriteVertices();
}

// The frame is read at write time, so after a screen-size change the quad keeps its old pixel
// positions until the next setter call; z and rhw are 1 and the texture spans 0..1.
void ERect::WriteVertices() {
    if (!m_bCreated || !m_pVB) return;
    VertexBufferLock lock(*m_pVB, "Failed to lock ERect VB!", "FAILED to unlock ERect VB");
    if (!lock) return;
    const LayoutFrame f = LayoutFrame::OfScreen();
    const float left = f.X(m_fLeft), top = f.Y(m_fTop), right = f.X(m_fRight), bottom = f.Y(m_fBottom);
    const uint32_t c = m_uColour;
    const RectVertex quad[6] = {{left, top, 1, 1, c, 0, 0},     {left, bottom, 1, 1, c, 0, 1},
                                {right, bottom, 1, 1, c, 1, 1}, {right, bottom, 1, 1, c, 1, 1},
                                {right, top, 1, 1, c, 1, 0},    {left, top, 1, 1, c, 0, 0}};
    std::memcpy(lock.As<RectVertex>(), quad, sizeof quad);
}

// The stored rectangle is untouched, so a later SetRect, SetColor or SetAlpha rewrites the plain
// rectangle and drops these corners and texture coordinates.
void ERect::SetCorners(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, float uLeft,
                       float uRight, float vTop, float vBottom, float depth) {
    if (!m_bCreated || !m_pVB) return;
    VertexBufferLock lock(*m_pVB, "Failed to lock ERect VB!", "FAILED to unlock ERect VB");
    if (!lock) return;
    const LayoutFrame f = LayoutFrame::OfScreen();
    const uint32_t c = m_uColour;
    const RectVertex v1{f.X(x1), f.Y(y1), depth, depth, c, uLeft, vTop};
    const RectVertex v2{f.X(x2), f.Y(y2), depth, depth, c, uRight, vTop};
    const RectVertex v3{f.X(x3), f.Y(y3), depth, depth, c, uRight, vBottom};
    const RectVertex v4{f.X(x4), f.Y(y4), depth, depth, c, uLeft, vBottom};
    const RectVertex quad[6] = {v1, v3, v4, v1, v2, v3};
    std::memcpy(lock.As<RectVertex>(), quad, sizeof quad);
}

// Does nothing on an uncreated quad, since SetRect returns early.
void ERect::CoverScreen() {
    const LayoutFrame f = LayoutFrame::OfScreen();
    SetRect(f.Left(), f.Top(), f.Right(), f.Bottom());
}

float ERect::PictureAspect() const {
    const strtexture* t = g_Renderer.GetTexture(m_uTexture);
    return t && t->m_uWidth && t->m_uHeight ? static_cast<float>(t->m_uWidth) / static_cast<float>(t->m_uHeight)
                                             : 1.0f;
}

void ERect::FillScreen() {
    const LayoutFrame f = LayoutFrame::OfScreen();
    const float screen = f.ScreenWidth() / f.ScreenHeight(), picture = PictureAspect();
    // The part of the picture the screen shows: all of its height and the middle of its width on a
    // screen narrower than the picture, all of its width and the middle of its height on a wider one.
    const float across = std::min(1.0f, screen / picture), down = std::min(1.0f, picture / screen);
    const float u0 = (1 - across) / 2, v0 = (1 - down) / 2;
    const float l = f.Left(), t = f.Top(), r = f.Right(), b = f.Bottom();
    SetCorners(l, t, r, t, r, b, l, b, u0, u0 + across, v0, v0 + down, 1);
}

// Example: a 16:9 picture is 768 x 1.778 = 1365.3 wide with its left at -170.7; on a frame
// spanning 0..1024 the quad covers 0..1024 and u runs from 0.125 to 0.875.
void ERect::FillFrameHeight() {
    const LayoutFrame f = LayoutFrame::OfScreen();
    const float width = LayoutFrame::kHeight * PictureAspect();
    const float pictureLeft = (LayoutFrame::kWidth - width) / 2;
    const float l = std::max(pictureLeft, f.Left()), r = std::min(pictureLeft + width, f.Right());
    SetCorners(l, 0, r, 0, r, LayoutFrame::kHeight, l, LayoutFrame::kHeight, (l - pictureLeft) / width,
               (r - pictureLeft) / width, 0, 1, 1);
}

// Sets neither FVF nor blend states; the caller's bracket must have set them.
void ERect::Render(bool textured) {
    if (!m_bCreated || !g_pd3dDevice) return;
    if (textured) g_Renderer.SetTexture(0, m_uTexture);
    g_pd3dDevice->SetStreamSource(0, m_pVB.get(), 0, kVertexSize);
    g_pd3dDevice->DrawPrimitive(gfx::PT_TRIANGLELIST, 0, 2);
}

// Uses the device without a null check; every caller in this file checks it first.
void ERect::KeepDeviceValues(uint32_t (&saved)[kSavedStates]) {
    for (uint32_t i = 0; i < kSavedStates; ++i) {
        if (kKept[i].stage) g_pd3dDevice->GetTextureStageState(0, kKept[i].number, saved[i]);
        else g_pd3dDevice->GetRenderState(static_cast<gfx::RenderState>(kKept[i].number), saved[i]);
    }
}

void ERect::RestoreDeviceValues(const uint32_t (&saved)[kSavedStates]) {
    for (uint32_t i = 0; i < kSavedStates; ++i) {
        if (kKept[i].stage) g_pd3dDevice->SetTextureStageState(0, kKept[i].number, saved[i]);
        else g_pd3dDevice->SetRenderState(static_cast<gfx::RenderState>(kKept[i].number), saved[i]);
    }
}

// Stage 0 colour is the texture alone; alpha is the texture's when blended and the stage's alpha
// is disabled otherwise, with alpha testing at 6 on. Only the kept values are restored, so the FVF
// and cleared vertex shader stay set.
void ERect::RenderWithStates(bool textured, bool blended) {
    if (!m_bCreated || !g_pd3dDevice) return;
    gfx::Device& d = *g_pd3dDevice;
    KeepDeviceValues(m_uSaved);
    d.SetRenderState(gfx::RS_ALPHABLENDENABLE, blended ? 1 : 0);
    SetStage0(d, gfx::TOP_SELECTARG1, gfx::TA_DIFFUSE, blended ? gfx::TOP_SELECTARG1 : gfx::TOP_DISABLE,
              gfx::TA_CURRENT);
    SetCommonStates(d);
    d.SetRenderState(gfx::RS_ALPHATESTENABLE, 1);
    d.SetFVF(m_uFVF);
    d.SetVertexShader(nullptr);
    Render(textured);
    RestoreDeviceValues(m_uSaved);
}

// Linear filtering on samplers 0 and 1, the disabled higher stages and the cleared shaders are not
// kept values, so EndStates leaves them as set here.
void ERect::BeginStates(bool additive) {
    if (!g_pd3dDevice) return;
    gfx::Device& d = *g_pd3dDevice;
    KeepDeviceValues(m_uSaved);
    for (uint32_t sampler : {0u, 1u})
        for (gfx::SamplerState s : {gfx::SAMP_MAGFILTER, gfx::SAMP_MINFILTER, gfx::SAMP_MIPFILTER})
            d.SetSamplerState(sampler, s, gfx::TEXF_LINEAR);
    d.SetRenderState(gfx::RS_ALPHABLENDENABLE, 1);
    SetStage0(d, gfx::TOP_MODULATE, additive ? gfx::TA_CURRENT : gfx::TA_DIFFUSE, gfx::TOP_MODULATE, gfx::TA_DIFFUSE);
    SetCommonStates(d);
    if (additive) {
        // Additive weights the source by its own colour rather than its alpha and adds it to the
        // target.
        d.SetRenderState(gfx::RS_SRCBLEND, gfx::BLEND_SRCCOLOR);
        d.SetRenderState(gfx::RS_DESTBLEND, gfx::BLEND_ONE);
    }
    // Alpha testing is off here, so pixels with alpha below 6 still blend, unlike in
    // RenderWithStates.
    d.SetRenderState(gfx::RS_ALPHATESTENABLE, 0);
    for (uint32_t stage = 1; stage < gfx::kMaxTextureStages; ++stage) {
        d.SetTextureStageState(stage, gfx::TSS_COLOROP, gfx::TOP_DISABLE);
        d.SetTextureStageState(stage, gfx::TSS_ALPHAOP, gfx::TOP_DISABLE);
    }
    d.SetFVF(m_uFVF);
    d.SetVertexShader(nullptr);
    d.SetPixelShader(nullptr);
}

// Writes back whatever the last keep stored in m_uSaved, including one made by RenderWithStates.
void ERect::EndStates() {
    if (g_pd3dDevice) RestoreDeviceValues(m_uSaved);
}

// Additive here weights the source by its alpha, unlike BeginStates(true); both blend factors are
// kept values, so EndStates undoes this.
void ERect::SetBlendAdditive(bool additive) {
    if (!g_pd3dDevice) return;
    g_pd3dDevice->SetRenderState(gfx::RS_SRCBLEND, gfx::BLEND_SRCALPHA);
    g_pd3dDevice->SetRenderState(gfx::RS_DESTBLEND, additive ? gfx::BLEND_ONE : gfx::BLEND_INVSRCALPHA);
}

// Sampler states are not kept, so EndStates does not undo this; the next BeginStates sets linear
// again.
void ERect::SetPointFilter(bool point) {
    if (!g_pd3dDevice) return;
    for (uint32_t sampler : {0u, 1u})
        for (gfx::SamplerState s : {gfx::SAMP_MAGFILTER, gfx::SAMP_MINFILTER, gfx::SAMP_MIPFILTER})
            g_pd3dDevice->SetSamplerState(sampler, s, point ? gfx::TEXF_NONE : gfx::TEXF_LINEAR);
}

// A null pointer skips that coordinate.
void ERect::GetTopLeft(float* x, float* y) const {
    if (x) *x = m_fLeft;
    if (y) *y = m_fTop;
}

void ERect::GetBottomRight(float* x, float* y) const {
    if (x) *x = m_fRight;
    if (y) *y = m_fBottom;
}
