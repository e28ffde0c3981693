/*
 * Builds glyph atlases from TrueType fonts and draws strings as screen-space textured quads.
 * Create sizes and allocates an atlas texture for TrueType slots 1 and 2; BuildGlyphs then draws
 * every code into a system-memory surface, records each glyph's pixel box and texture coordinates,
 * and copies the result into the texture with a glow added by AddHalo. BuildText turns a string
 * into six vertices per glyph, in the shared dynamic buffer or in a buffer of its own; RenderText
 * draws them and FreeText releases them. Begin saves device states and sets up blending for text,
 * Flush restores them, and the shared buffer is dropped on device loss and remade on reset.
 */
#include "render/EFont.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/EConsole.h"
#include "core/EDebug.h"
#include "render/CTTFonts.h"
#include "render/D3DDevice.h"
#include "render/LayoutFrame.h"
#include "render/VertexBufferLock.h"

EFont g_Font;

namespace {

constexpr const char* kFontTag = "::EFont";
constexpr const char* kSharedTag = "FontVB";
constexpr const char* kTextObjectTag = "::EText";
constexpr const char* kTextTag = "EText";
constexpr const char* kTextBufferTag = "ETextVB";
// Codes are laid out kCodesPerRow to a row, each row kRowHeight pixels below the last.
constexpr uint32_t kCodesPerRow = 16;
constexpr uint32_t kRowHeight = 40;
// The space has no ink to measure by: it takes this many pixels in every atlas.
constexpr uint32_t kSpaceWidth = 10;

// A pretransformed vertex holds screen x and y, depth, reciprocal w, diffuse colour and texture u,
// v. Its size must equal kVertexSize, which sizes both kinds of buffer.
struct FontVertex {
    float x, y, z, rhw;
    uint32_t colour;
    float u, v;
};
static_assert(sizeof(FontVertex) == EFont::kVertexSize);

// The pixel width of one character in the current TrueType font, as the atlas lays it out.
uint32_t MeasuredWidth(int code) {
    if (code == ' ') return kSpaceWidth;
    const char text[2] = {static_cast<char>(code), 0};
    // A negative measurement counts as 0.
    return static_cast<uint32_t>(std::max(0, g_TTFonts.MeasureText(text)));
}

}  // namespace

EText::EText() : m_uCount(0), m_uFont(0) { g_Debug.AddAlloc(kTextObjectTag); }

EText::~EText() { g_Debug.RemoveAlloc(kTextObjectTag); }

EFontRecord::EFontRecord() : m_bBuilt(false), m_uWidth(0), m_uHeight(0), m_uTTSlot(0) {
    // Until BuildGlyphs fills them, every code's coordinates hold kNoGlyph. Code 0 is never
    // filled. PixelWidth and BuildText skip any code whose left u is above 1.
    std::fill(std::begin(m_fULeft), std::end(m_fULeft), kNoGlyph);
    std::fill(std::begin(m_fURight), std::end(m_fURight), kNoGlyph);
    std::fill(std::begin(m_fVTop), std::end(m_fVTop), kNoGlyph);
    std::fill(std::begin(m_fVBottom), std::end(m_fVBottom), kNoGlyph);
    std::fill(std::begin(m_uLeft), std::end(m_uLeft), 0u);
    std::fill(std::begin(m_uRight), std::end(m_uRight), 0u);
    std::fill(std::begin(m_uTop), std::end(m_uTop), 0u);
    std::fill(std::begin(m_uBottom), std::end(m_uBottom), 0u);
}

EFont::EFont()
    : m_bCreated(false), m_uFVF(kVertexFormat), m_uCapacity(kCapacity), m_uFontCount(0), m_uSaved{}, m_bBegun(false) {
    g_Debug.AddAlloc(kFontTag);
}

EFont::~EFont() { g_Debug.RemoveAlloc(kFontTag); }

void EFont::CreateVB() {
    if (!g_pd3dDevice) return;
    // Room for m_uCapacity glyphs of six vertices each. As a default-pool buffer it is dropped by
    // OnLostDevice and remade by OnResetDevice.
    if (gfx::Failed(g_pd3dDevice->CreateVertexBuffer(m_uCapacity * 6 * kVertexSize,
                                                     gfx::USAGE_DYNAMIC | gfx::USAGE_WRITEONLY, m_uFVF,
                                                     gfx::POOL_DEFAULT, m_pVB))) {
        // On failure the pointer is cleared and nothing is counted, so a later OnLostDevice does
        // nothing.
        m_pVB.reset();
        g_Console.Print("EFont FAILED to create m_pVB!");
        return;
    }
    g_Debug.AddAlloc(kSharedTag);
}

void EFont::OnLostDevice() {
    // A release is counted only when a buffer existed, which keeps the FontVB tally matched to
    // CreateVB.
    if (!m_pVB) return;
    m_pVB.reset();
    g_Debug.RemoveAlloc(kSharedTag);
}

void EFont::OnResetDevice() {
    // Releasing first means a reset never leaves two buffers counted.
    OnLostDevice();
    CreateVB();
}

void EFont::Release() {
    // Every record returns to its empty state, releasing its atlas; a later Create builds the
    // atlases again.
    for (EFontRecord& record : m_Fonts) record = EFontRecord();
    m_uFontCount = 0;
    OnLostDevice();
    m_bCreated = false;
}

void EFont::Create() {
    if (m_bCreated) return;
    // Slots are added in order, so font 0 is slot 1 and font 1 is slot 2 when both succeed. A
    // failed slot leaves no record, which shifts later indices down.
    CreateFontTexture(1);
    CreateFontTexture(2);
    for (uint32_t i = 0; i < m_uFontCount; ++i)
        if (!m_Fonts[i].m_bBuilt) BuildGlyphs(i);
    m_bCreated = true;
}

void EFont::CreateFontTexture(uint32_t slot) {
    // Slots above 7 and a full table are refused. Otherwise the next free record is sized for the
    // selected TrueType font.
    if (slot > 7) return;
    if (m_uFontCount >= kMaxFonts) {
        g_Console.Print("Font not created - overflow!");
        return;
    }
    g_TTFonts.SelectFont(slot);
    EFontRecord& record = m_Fonts[m_uFontCount];
    record.m_uTTSlot = slot;
    record.m_bBuilt = false;
    uint32_t width = 0;
    // Width is the widest row, with each code but 0 counting its measured width plus 8.
    // BuildGlyphs packs with 2 + 6 per glyph, so a row of sixteen 10-pixel glyphs reserves 288 and
    // uses 258.
    for (uint32_t row = 0; row < EFontRecord::kCodes / kCodesPerRow; ++row) {
        uint32_t rowWidth = 0;
        for (uint32_t c = row * kCodesPerRow; c < (row + 1) * kCodesPerRow; ++c)
            if (c != 0) rowWidth += 8 + MeasuredWidth(static_cast<int>(c));
        width = std::max(width, rowWidth);
    }
    record.m_uWidth = width;
    record.m_uHeight = kAtlasHeight;

    // Each failing step prints its message and resets the record, releasing anything made. The
    // count is not advanced, so the next slot reuses the record.
    const char* failure = nullptr;
    if (!g_pd3dDevice) {
        failure = "failed 2";
    } else if (gfx::Failed(g_pd3dDevice->CreateOffscreenPlainSurface(width, kAtlasHeight, gfx::FMT_A8R8G8B8,
                                                                    gfx::POOL_SYSTEMMEM, record.m_pSystemSurface))) {
        failure = "failed 2";
    } else if (gfx::Failed(g_pd3dDevice->CreateTexture(width, kAtlasHeight, 1, 0, gfx::FMT_A8R8G8B8,
                                                       gfx::POOL_MANAGED, record.m_pTexture))) {
        failure = "Unable to create font target texture";
    }
    if (failure) {
        g_Console.Print(failure);
        record = EFontRecord();
    } else {
        ++m_uFontCount;
    }
    // Leaves slot 0 selected, as BuildGlyphs also does.
    g_TTFonts.SelectFont(0);
}

// A texel's alpha is its own luminance and a glow from the luminance of the 5 x 5 texels round it
// that lie inside the image. The sums are taken along the rows first and then down the columns,
// and each glow is read from a table of every sum's: the same bytes as summing the 25 texels of
// each one, for a fifth of the work of building a font's atlas (the loading of every start).
void EFont::AddHalo(const uint8_t* source, uint8_t* atlas, uint32_t width, uint32_t height, int32_t pitch) {
    constexpr int kReach = 2;
    constexpr uint32_t kMostSum = (2 * kReach + 1) * (2 * kReach + 1) * 255;
    // Built once per process. The entry at index i is trunc(256 * sqrt(i / 256)), looked up with
    // sum / 9. A fully white neighbourhood sums to 6375, giving index 708 and glow 425, which the
    // cap later cuts to 255.
    static const std::vector<uint32_t> glowOfSum = [] {
        std::vector<uint32_t> glow(kMostSum / 9 + 1);
        for (uint32_t s = 0; s < glow.size(); ++s)
            glow[s] = static_cast<uint32_t>(std::trunc(256.0 * std::sqrt(s / 256.0)));
        return glow;
    }();
    auto pixel = [&](uint32_t x, uint32_t y) {
        return reinterpret_cast<const uint32_t*>(source + static_cast<ptrdiff_t>(y) * pitch)[x];
    };
    // Luminance is the plain mean of red, green and blue, in 0..255.
    auto lum = [](uint32_t p) { return (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3; };
    const size_t w = width;
    std::vector<uint32_t> lums(w * height), rowSums(w * height);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) lums[y * w + x] = lum(pixel(x, y));
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            // Windows are clipped at the image edges, so edge texels sum fewer neighbours: x 0
            // sums columns 0 to 2.
            const uint32_t from = x >= kReach ? x - kReach : 0, to = std::min(width - 1, x + kReach);
            uint32_t sum = 0;
            for (uint32_t nx = from; nx <= to; ++nx) sum += lums[y * w + nx];
            rowSums[y * w + x] = sum;
        }
    for (uint32_t y = 0; y < height; ++y) {
        auto* out = reinterpret_cast<uint32_t*>(atlas + static_cast<ptrdiff_t>(y) * pitch);
        const uint32_t from = y >= kReach ? y - kReach : 0, to = std::min(height - 1, y + kReach);
        for (uint32_t x = 0; x < width; ++x) {
            uint32_t sum = 0;
            for (uint32_t ny = from; ny <= to; ++ny) sum += rowSums[ny * w + x];
            // The colour bits come from the source; only the alpha byte is rewritten, as the
            // texel's own luminance plus glow, capped at 255.
            const uint32_t alpha = std::min(255u, lums[y * w + x] + glowOfSum[sum / 9]);
            out[x] = alpha << 24 | (pixel(x, y) & 0x00FFFFFF);
        }
    }
}

void EFont::BuildGlyphs(uint32_t index) {
    // Runs once per record. It fills the surface with opaque black, draws codes 1 onward in white
    // into their cells, converts the surface into the texture and frees the surface.
    if (index >= m_uFontCount || m_Fonts[index].m_bBuilt) return;
    EFontRecord& record = m_Fonts[index];
    // A stored slot at or above kMaxFonts falls back to slot 0.
    g_TTFonts.SelectFont(record.m_uTTSlot < kMaxFonts ? record.m_uTTSlot : 0);
    gfx::Surface& target = *record.m_pSystemSurface;
    gfx::LockedRect source;
    if (!gfx::Failed(target.LockRect(source, 0))) {
        for (uint32_t y = 0; y < target.Height(); ++y)
            std::fill_n(reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(source.bits) + size_t{y} * source.pitch),
                        target.Width(), 0xFF000000u);
        target.UnlockRect();
    }
    const float w = static_cast<float>(record.m_uWidth), h = static_cast<float>(record.m_uHeight);
    // Each row restarts at x 2. A glyph's ink begins 2 pixels into its cell, and the next cell
    // begins 4 past the ink's right edge. Row r's top is 3 + 40r, so code 17 has its top at y 43
    // with a box 32 tall.
    uint32_t x = 2;
    for (uint32_t c = 1; c < EFontRecord::kCodes; ++c) {
        if (c % kCodesPerRow == 0) x = 2;
        uint32_t y = 3 + kRowHeight * (c / kCodesPerRow);
        uint32_t left = x + 2, right = left + MeasuredWidth(static_cast<int>(c));
        record.m_uLeft[c] = left;
        record.m_uRight[c] = right;
        record.m_uTop[c] = y;
        record.m_uBottom[c] = y + 32;
        const char text[2] = {static_cast<char>(c), 0};
        g_TTFonts.DrawTextOnSurface(target, text, static_cast<int32_t>(left), static_cast<int32_t>(y), 0xFFFFFFFF);
        // The coordinates add a margin: u from the cell start to 2 past the ink, and v from 2
        // above the top to 34 below it, so the glow round the ink is sampled too.
        record.m_fULeft[c] = static_cast<float>(x) / w;
        record.m_fURight[c] = static_cast<float>(right + 2) / w;
        record.m_fVTop[c] = (static_cast<float>(y) - 2.0f) / h;
        record.m_fVBottom[c] = static_cast<float>(y + 34) / h;
        x = right + 4;
    }
    gfx::LockedRect atlas;
    // The texture is written only if both locks succeed. Either way the surface is released and
    // the record marked built, so a failed build is not retried.
    if (gfx::Failed(target.LockRect(source, gfx::LOCK_READONLY))) {
        g_Console.Print("LockRect r0 FAILED");
    } else if (gfx::Failed(record.m_pTexture->LockRect(0, atlas, 0))) {
        g_Console.Print("LockRect r1 FAILED");
    } else {
        AddHalo(static_cast<const uint8_t*>(source.bits), static_cast<uint8_t*>(atlas.bits), record.m_uWidth,
                record.m_uHeight, source.pitch);
        record.m_pTexture->UnlockRect(0);
    }
    target.UnlockRect();
    record.m_pSystemSurface.reset();
    record.m_bBuilt = true;
    g_TTFonts.SelectFont(0);
}

float EFont::GetTextWidth(const char* text, float size, uint32_t font) const {
    // `size` is in layout units: the frame turns it into pixels, and the pixel width is divided
    // back by the frame's scale.
    const LayoutFrame f = LayoutFrame::OfScreen();
    return PixelWidth(text, f.Length(size), font) / f.Scale();
}

float EFont::PixelWidth(const char* text, float pixelSize, uint32_t font) const {
    if (!ValidFont(font) || !text || !*text) return 0.0f;
    const EFontRecord& record = m_Fonts[font];
    // Glyphs are cut from 32-pixel cells; k scales them to the requested pixel size.
    const float k = pixelSize / 32.0f;
    float width = 0.0f;
    uint32_t glyphs = 0;
    for (const char* p = text; *p; ++p) {
        auto c = static_cast<uint8_t>(*p);
        if (record.m_fULeft[c] > 1.0f) continue;
        // Each glyph adds its advance (ink plus 4) minus the 2-pixel overlap, both scaled, then
        // truncated. Ink 10 at pixel size 16 (k 0.5) adds trunc(7 - 1) = 6.
        width += std::trunc(static_cast<float>(record.m_uRight[c] - record.m_uLeft[c] + 4) * k - 2.0f * k);
        // Stops at kMaxGlyphs, the same cap that BuildText applies.
        if (++glyphs == kMaxGlyphs) break;
    }
    return width;
}

EText* EFont::BuildText(const char* text, float x, float y, uint32_t colour, float size, uint32_t font, bool centre,
                        bool right, bool shared) {
    // Returns null without allocating for a bad font or empty text, and returns null after freeing
    // the record on any buffer failure. The caller owns the result and frees it with FreeText.
    if (!ValidFont(font) || !text || !*text) return nullptr;
    const LayoutFrame frame = LayoutFrame::OfScreen();
    const float pixelSize = frame.Length(size), k = pixelSize / 32.0f;
    x = frame.X(x);
    y = frame.Y(y);
    // Centring moves the start left by half the measured width; right alignment moves it by the
    // whole width.
    if (centre || right) {
        const float w = PixelWidth(text, pixelSize, font);
        x -= centre ? w / 2.0f : w;
    }

    auto* record = new EText();
    g_Debug.AddAlloc(kTextTag);
    if (!m_pVB) g_Console.Print("EFont - !m_pVB!");
    gfx::VertexBuffer* target = m_pVB.get();
    // An unshared text gets its own managed, write-only buffer. A shared text writes into m_pVB,
    // so the next shared BuildText overwrites it; Print therefore draws each one at once.
    if (!shared) {
        if (!g_pd3dDevice || gfx::Failed(g_pd3dDevice->CreateVertexBuffer(m_uCapacity * 6 * kVertexSize,
                                                                          gfx::USAGE_WRITEONLY, m_uFVF,
                                                                          gfx::POOL_MANAGED, record->m_pVB))) {
            FreeText(record);
            return nullptr;
        }
        g_Debug.AddAlloc(kTextBufferTag);
        target = record->m_pVB.get();
    }
    if (!target) {
        FreeText(record);
        return nullptr;
    }
    VertexBufferLock lock(*target, "Failed to lock text", "FAILED to unlock Font VB");
    if (!lock) {
        FreeText(record);
        return nullptr;
    }
    const EFontRecord& f = m_Fonts[font];
    auto* out = lock.As<FontVertex>();
    record->m_uFont = font;
    uint32_t count = 0;
    for (const char* p = text; *p; ++p) {
        auto c = static_cast<uint8_t>(*p);
        // Codes without a glyph add no quad and take no space.
        if (f.m_fULeft[c] > 1.0f) continue;
        float advance = static_cast<float>(f.m_uRight[c] - f.m_uLeft[c] + 4);
        float x1 = x + advance * k, y1 = y + 32.0f * k;
        // Two triangles per glyph, drawn as a list, all at depth 1 with rhw 1.
        const FontVertex quad[6] = {{x, y, 1, 1, colour, f.m_fULeft[c], f.m_fVTop[c]},
                                    {x, y1, 1, 1, colour, f.m_fULeft[c], f.m_fVBottom[c]},
                                    {x1, y1, 1, 1, colour, f.m_fURight[c], f.m_fVBottom[c]},
                                    {x1, y1, 1, 1, colour, f.m_fURight[c], f.m_fVBottom[c]},
                                    {x1, y, 1, 1, colour, f.m_fURight[c], f.m_fVTop[c]},
                                    {x, y, 1, 1, colour, f.m_fULeft[c], f.m_fVTop[c]}};
        std::memcpy(out + count * 6, quad, sizeof quad);
        if (++count == kMaxGlyphs) break;
        // The next glyph starts on a whole pixel, over this one's margin.
        x = std::trunc(x1 - 2.0f * k);
    }
    lock.Release();
    record->m_uCount = count;
    return record;
}

void EFont::RenderText(EText* text, bool shared) {
    if (!text || !g_pd3dDevice || text->m_uCount == 0) return;
    // `shared` must match how the text was built, since it chooses which buffer is drawn.
    const gfx::VertexBuffer* buffer = shared ? m_pVB.get() : text->m_pVB.get();
    if (!buffer) return;
    g_pd3dDevice->SetTexture(0, m_Fonts[text->m_uFont].m_pTexture.get());
    g_pd3dDevice->SetStreamSource(0, buffer, 0, kVertexSize);
    g_pd3dDevice->DrawPrimitive(gfx::PT_TRIANGLELIST, 0, 2 * text->m_uCount);
}

void EFont::FreeText(EText* text) {
    // The buffer tally goes down only for a text that owned a buffer.
    if (!text) return;
    if (text->m_pVB) {
        text->m_pVB.reset();
        g_Debug.RemoveAlloc(kTextBufferTag);
    }
    delete text;
    g_Debug.RemoveAlloc(kTextTag);
}

void EFont::Print(const char* text, float x, float y, uint32_t colour, float size, uint32_t font, bool centre,
                  bool right) {
    // Builds into the shared buffer, draws and frees at once, so nothing outlives the call. Empty
    // text builds nothing, and the null result passes harmlessly through RenderText and FreeText.
    if (!ValidFont(font) || !text) return;
    EText* built = BuildText(text, x, y, colour, size, font, centre, right, true);
    RenderText(built, true);
    FreeText(built);
}

void EFont::Begin() {
    // A second Begin before Flush does nothing, so states are saved only once. Text is
    // alpha-blended, with texture times vertex colour, depth test and writes off, and stages from
    // 1 up disabled.
    if (m_bBegun || !g_pd3dDevice) return;
    gfx::Device& d = *g_pd3dDevice;
    ERect::KeepDeviceValues(m_uSaved);
    for (uint32_t sampler : {0u, 1u})
        for (gfx::SamplerState s : {gfx::SAMP_MAGFILTER, gfx::SAMP_MINFILTER, gfx::SAMP_MIPFILTER})
            d.SetSamplerState(sampler, s, gfx::TEXF_ANISOTROPIC);
    d.SetRenderState(gfx::RS_ALPHABLENDENABLE, 1);
    d.SetTextureStageState(0, gfx::TSS_COLOROP, gfx::TOP_MODULATE);
    d.SetTextureStageState(0, gfx::TSS_COLORARG1, gfx::TA_TEXTURE);
    d.SetTextureStageState(0, gfx::TSS_COLORARG2, gfx::TA_DIFFUSE);
    d.SetTextureStageState(0, gfx::TSS_ALPHAOP, gfx::TOP_MODULATE);
    d.SetTextureStageState(0, gfx::TSS_ALPHAARG1, gfx::TA_TEXTURE);
    d.SetTextureStageState(0, gfx::TSS_ALPHAARG2, gfx::TA_DIFFUSE);
    for (uint32_t stage = 1; stage < gfx::kMaxTextureStages; ++stage) {
        d.SetTextureStageState(stage, gfx::TSS_COLOROP, gfx::TOP_DISABLE);
        d.SetTextureStageState(stage, gfx::TSS_ALPHAOP, gfx::TOP_DISABLE);
    }
    d.SetRenderState(gfx::RS_SRCBLEND, gfx::BLEND_SRCALPHA);
    d.SetRenderState(gfx::RS_DESTBLEND, gfx::BLEND_INVSRCALPHA);
    d.SetRenderState(gfx::RS_BLENDOP, gfx::BLENDOP_ADD);
    d.SetRenderState(gfx::RS_ALPHAREF, 6);
    d.SetRenderState(gfx::RS_ALPHATESTENABLE, 0);
    d.SetRenderState(gfx::RS_ALPHAFUNC, gfx::CMP_GREATEREQUAL);
    d.SetRenderState(gfx::RS_ZWRITEENABLE, 0);
    d.SetRenderState(gfx::RS_ZENABLE, 0);
    d.SetRenderState(gfx::RS_CULLMODE, gfx::CULL_NONE);
    d.SetVertexShader(nullptr);
    d.SetFVF(m_uFVF);
    m_bBegun = true;
}

void EFont::Flush() {
    // m_bBegun is cleared even without a device, but the saved states are restored only when one
    // exists.
    if (!m_bBegun) return;
    m_bBegun = false;
    if (g_pd3dDevice) ERect::RestoreDeviceValues(m_uSaved);
}

void EFont::SetAdditive(bool additive) {
    if (!g_pd3dDevice) return;
    // Additive mode keeps source alpha but adds onto the destination instead of blending over it.
    g_pd3dDevice->SetRenderState(gfx::RS_SRCBLEND, gfx::BLEND_SRCALPHA);
    g_pd3dDevice->SetRenderState(gfx::RS_DESTBLEND, additive ? gfx::BLEND_ONE : gfx::BLEND_INVSRCALPHA);
}

void EFont::SetLinearFilter(bool linear) {
    // Off means no filtering on samplers 0 and 1, and on means linear; Begin itself sets
    // anisotropic filtering.
    if (!g_pd3dDevice) return;
    for (uint32_t sampler : {0u, 1u})
        for (gfx::SamplerState s : {gfx::SAMP_MAGFILTER, gfx::SAMP_MINFILTER, gfx::SAMP_MIPFILTER})
            g_pd3dDevice->SetSamplerState(sampler, s, linear ? gfx::TEXF_LINEAR : gfx::TEXF_NONE);
}
