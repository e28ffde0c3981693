// Screen rectangles on the recording device: what they store, their buffer and their state block.
#include "render/ERect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/EDebug.h"
#include "core/ESettings.h"
#include "platform/gfx/NullSystem.h"
#include "render/D3DDevice.h"
#include "render/ERenderer.h"
#include "support/DeviceTest.h"
#include "support/TextureFiles.h"

namespace {

struct Vertex {
    float x, y, z, rhw;
    uint32_t colour;
    float u, v;
};

class ERectTest : public test::DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        g_Settings.m_iSystemDebug = 1;  // the registry counts only then
        ASSERT_TRUE(CreateDevice());
        // The frame on a screen of its own size: one unit a pixel.
        g_Settings.SetScreenSize(1024, 768);
        WriteFile("textures\\bialy.tga", test::TgaFile(4, 4, 0xFFFFFFFF));
        WriteFile("textures\\wide.tga", test::TgaFile(64, 36, 0xFFFFFFFF));
        WriteFile("textures\\square.tga", test::TgaFile(32, 32, 0xFFFFFFFF));
        g_Renderer.InitTextures();
    }
    static Vertex VertexOf(const ERect& rect, int i) {
        Vertex v;
        std::memcpy(&v, rect.m_pVB->Data() + i * sizeof(Vertex), sizeof v);
        return v;
    }
};

TEST_F(ERectTest, SettersBeforeCreateStoreOnlyTheColourWhichCreateThenReplaces) {
    ERect rect;
    rect.SetRect(1, 2, 3, 4);
    rect.SetColor(0xFF123456);
    EXPECT_EQ(rect.m_fRight, 0.0f);
    EXPECT_EQ(rect.m_uColour, 0xFF123456u);
    rect.Create("bialy.tga", 10, 20, 110, 60, 0x80FFFFFF);
    ASSERT_TRUE(rect.m_bCreated);
    EXPECT_EQ(rect.m_uColour, 0x80FFFFFFu);
    // Two triangles: top-left, bottom-left, bottom-right, bottom-right, top-right, top-left.
    const float expected[6][4] = {{10, 20, 0, 0}, {10, 60, 0, 1}, {110, 60, 1, 1},
                                  {110, 60, 1, 1}, {110, 20, 1, 0}, {10, 20, 0, 0}};
    for (int i = 0; i < 6; ++i) {
        Vertex v = VertexOf(rect, i);
        EXPECT_EQ((std::vector<float>{v.x, v.y, v.u, v.v}),
                  (std::vector<float>{expected[i][0], expected[i][1], expected[i][2], expected[i][3]}));
        EXPECT_EQ(v.z, 1.0f);
        EXPECT_EQ(v.rhw, 1.0f);
        EXPECT_EQ(v.colour, 0x80FFFFFFu);
    }
    rect.Release();
}

struct Screen {
    int width, height;
};
// 4:3, 16:9 at two sizes, wider than 16:9, narrower than 4:3.
constexpr Screen kScreens[] = {{800, 600}, {1280, 720}, {1920, 1080}, {2560, 1080}, {1280, 1024}};

// The pixel rectangle the quad's vertices span.
struct Span {
    float left, top, right, bottom, u0, v0, u1, v1;
};
Span SpanOf(const ERect& rect) {
    Span s{1e9f, 1e9f, -1e9f, -1e9f, 1e9f, 1e9f, -1e9f, -1e9f};
    for (int i = 0; i < 6; ++i) {
        Vertex v;
        std::memcpy(&v, rect.m_pVB->Data() + i * sizeof(Vertex), sizeof v);
        s = {std::min(s.left, v.x), std::min(s.top, v.y), std::max(s.right, v.x), std::max(s.bottom, v.y),
             std::min(s.u0, v.u),   std::min(s.v0, v.v),  std::max(s.u1, v.u),    std::max(s.v1, v.v)};
    }
    return s;
}

// A rectangle of the 1024 x 768 frame stands where the frame stands: scaled by the largest factor
// at which the frame fits the screen, and centred; its shape is kept.
TEST_F(ERectTest, ARectangleOfTheFrameStandsInTheFrameCentredOnTheScreen) {
    ERect rect;
    rect.Create("bialy.tga", 0, 0, 1, 1, 0xFFFFFFFF);
    for (const Screen& c : kScreens) {
        g_Settings.SetScreenSize(c.width, c.height);
        const float w = static_cast<float>(c.width), h = static_cast<float>(c.height);
        const float scale = std::min(w / 1024, h / 768), left = (w - 1024 * scale) / 2, top = (h - 768 * scale) / 2;
        rect.SetRect(100, 600, 300, 700);
        const Span s = SpanOf(rect);
        EXPECT_FLOAT_EQ(s.left, left + 100 * scale) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(s.top, top + 600 * scale) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(s.right - s.left, 200 * scale) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(s.bottom - s.top, 100 * scale) << c.width << "x" << c.height;
        // The frame's whole width or whole height spans the screen's.
        rect.SetRect(0, 0, 1024, 768);
        const Span frame = SpanOf(rect);
        EXPECT_TRUE(std::abs(frame.right - frame.left - w) < 0.01f || std::abs(frame.bottom - frame.top - h) < 0.01f)
            << c.width << "x" << c.height;
    }
    rect.Release();
}

// A fade covers the screen edge to edge; a backdrop does too, its picture cut at two opposite edges
// alike so that it keeps its shape (a texel as wide on the screen as it is high).
TEST_F(ERectTest, AFadeAndABackdropFillTheScreenTheBackdropUndistorted) {
    const struct {
        const char* picture;
        float width, height;
    } pictures[] = {{"wide.tga", 64, 36}, {"square.tga", 32, 32}};
    for (const Screen& c : kScreens) {
        g_Settings.SetScreenSize(c.width, c.height);
        const float w = static_cast<float>(c.width), h = static_cast<float>(c.height);
        const std::string at = std::to_string(c.width) + "x" + std::to_string(c.height);
        ERect fade;
        fade.Create("bialy.tga", 0, 0, 1, 1, 0xFF000000);
        fade.CoverScreen();
        const Span f = SpanOf(fade);
        EXPECT_NEAR(f.left, 0, 0.01f) << at;
        EXPECT_NEAR(f.top, 0, 0.01f) << at;
        EXPECT_NEAR(f.right, w, 0.01f) << at;
        EXPECT_NEAR(f.bottom, h, 0.01f) << at;
        fade.Release();
        for (const auto& p : pictures) {
            ERect backdrop;
            backdrop.Create(p.picture, 0, 0, 1, 1, 0xFFFFFFFF);
            backdrop.FillScreen();
            const Span b = SpanOf(backdrop);
            EXPECT_NEAR(b.left, 0, 0.01f) << at << " " << p.picture;
            EXPECT_NEAR(b.top, 0, 0.01f) << at << " " << p.picture;
            EXPECT_NEAR(b.right, w, 0.01f) << at << " " << p.picture;
            EXPECT_NEAR(b.bottom, h, 0.01f) << at << " " << p.picture;
            const float texelWide = w / ((b.u1 - b.u0) * p.width), texelHigh = h / ((b.v1 - b.v0) * p.height);
            EXPECT_NEAR(texelWide / texelHigh, 1.0f, 1e-4f) << at << " " << p.picture;
            EXPECT_NEAR(b.u0, 1 - b.u1, 1e-5f) << at << " " << p.picture;
            EXPECT_NEAR(b.v0, 1 - b.v1, 1e-5f) << at << " " << p.picture;
            // Only what the screen cannot show is cut: the picture's whole height or whole width.
            EXPECT_TRUE((b.u0 == 0 && b.u1 == 1) || (b.v0 == 0 && b.v1 == 1)) << at << " " << p.picture;
            backdrop.Release();
        }
    }
}

TEST_F(ERectTest, SetAlphaClampsAndTruncates) {
    ERect rect;
    rect.Create("bialy.tga", 0, 0, 1, 1, 0x00ABCDEF);
    for (auto [alpha, byte] : {std::pair{1.7f, 255u}, std::pair{-0.2f, 0u}, std::pair{0.5f, 127u}}) {
        rect.SetAlpha(alpha);
        EXPECT_EQ(rect.m_uColour, byte << 24 | 0xABCDEF) << alpha;
        EXPECT_EQ(VertexOf(rect, 3).colour, rect.m_uColour);
    }
    rect.Release();
}

TEST_F(ERectTest, CreatingTwiceKeepsOneBufferAndReleasingLeavesNone) {
    ERect rect;
    rect.Create("bialy.tga", 0, 0, 1, 1, 0);
    rect.Create("bialy.tga", 0, 0, 2, 2, 0);
    EXPECT_EQ(TagCount("ERect"), 1u);
    EXPECT_EQ(TagCount("LockVB"), 0u);
    rect.Release();
    rect.Release();
    EXPECT_EQ(TagCount("ERect"), 0u);
    EXPECT_FALSE(rect.m_bCreated);
}

TEST_F(ERectTest, AFailedBufferLeavesTheRectangleUndrawn) {
    gfx::NullBackend().vertexBufferFailures = 1;
    ERect rect;
    rect.Create("bialy.tga", 0, 0, 1, 1, 0);
    EXPECT_FALSE(rect.m_bCreated);
    gfx::NullBackend().calls.clear();
    rect.Render(true);
    rect.RenderWithStates(true, true);
    EXPECT_TRUE(gfx::NullBackend().calls.empty());
}

TEST_F(ERectTest, TheStateBlockPutsBackEveryValueItChanged) {
    gfx::Device& d = *g_pd3dDevice;
    // Values no 2-D draw would choose, so every one the block touches is seen to come back.
    const gfx::RenderState states[] = {gfx::RS_ALPHABLENDENABLE, gfx::RS_SRCBLEND,        gfx::RS_DESTBLEND,
                                       gfx::RS_BLENDOP,          gfx::RS_ALPHAREF,        gfx::RS_ALPHATESTENABLE,
                                       gfx::RS_ALPHAFUNC,        gfx::RS_CULLMODE,        gfx::RS_ZWRITEENABLE,
                                       gfx::RS_ZENABLE};
    uint32_t value = 0;
    for (gfx::RenderState s : states) d.SetRenderState(s, 77);
    for (uint32_t t = gfx::TSS_COLOROP; t <= gfx::TSS_ALPHAARG2; ++t) d.SetTextureStageState(0, t, 40 + t);
    for (bool additive : {true, false}) {
        ERect rect;
        rect.BeginStates(additive);
        d.GetRenderState(gfx::RS_DESTBLEND, value);
        EXPECT_EQ(value, additive ? gfx::BLEND_ONE : gfx::BLEND_INVSRCALPHA);
        rect.EndStates();
        for (gfx::RenderState s : states) {
            d.GetRenderState(s, value);
            EXPECT_EQ(value, 77u) << s;
        }
        for (uint32_t t = gfx::TSS_COLOROP; t <= gfx::TSS_ALPHAARG2; ++t) {
            d.GetTextureStageState(0, t, value);
            EXPECT_EQ(value, 40 + t) << t;
        }
    }
}

}  // namespace
