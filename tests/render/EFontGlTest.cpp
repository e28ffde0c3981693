// Text on a real GL device: ink lies where the measured widths say, and nowhere beyond. The
// device is 512 x 384: the 1024 x 768 frame at half scale, a unit half a pixel.
#include <gtest/gtest.h>

#include <cmath>

#include "render/CTTFonts.h"
#include "render/D3DDevice.h"
#include "render/EFont.h"
#include "support/RenderGlTest.h"

namespace {

// Each test starts on a fresh 512 x 384 GL device with both the TrueType fonts and the glyph fonts
// built. TearDown releases them in the reverse order of SetUp.
class EFontGlTest : public test::RenderGlTest {
protected:
    void SetUp() override {
        RenderGlTest::SetUp();
        // If the device cannot be made, the ASSERT returns from SetUp before any font is created.
        ASSERT_TRUE(CreateGlDevice(512, 384));
        // No font lists: every slot is drawn by the stand-in face.
        g_TTFonts.CreateFonts();
        g_Font.Create();
        // Print draws through this shared vertex buffer; without it Print draws nothing.
        g_Font.CreateVB();
    }
    // The pixel of a point of the frame.
    static uint32_t Pixel(float units) { return static_cast<uint32_t>(units / 2); }
    // The fonts are released before the base class tears the device down.
    void TearDown() override {
        g_Font.Release();
        g_TTFonts.ReleaseFonts();
        RenderGlTest::TearDown();
    }
};

TEST_F(EFontGlTest, AGlyphTextHasInkUpToItsMeasuredWidthAndNoneBeyond) {
    const char* text = "Furrow Cup";
    const float x = 40, y = 100, size = 40;
    const float width = g_Font.GetTextWidth(text, size, 0);
    // A width this large keeps every box below from shrinking to a column or two.
    ASSERT_GT(width, 60.0f);
    BeginFrame();
    g_Font.Begin();
    g_Font.Print(text, x, y, 0xFFFFFFFF, size, 0, false, false);
    g_Font.Flush();
    EndFrame();
    // For example, a width of 200 gives end = Pixel(240) = 120, and rows top = 50 to bottom = 80,
    // which is y to y + 1.5 × size.
    const uint32_t end = Pixel(x + width);
    const uint32_t top = Pixel(y), bottom = Pixel(y + 60);
    EXPECT_TRUE(InkIn(Pixel(x), top, Pixel(x) + 5, bottom, 0xFF000000));
    EXPECT_TRUE(InkIn(end - 4, top, end + 1, bottom, 0xFF000000));  // the last glyph reaches the end
    // One pixel of slack is allowed past the measured end.
    EXPECT_FALSE(InkIn(end + 1, 0, 512, 384, 0xFF000000));
    EXPECT_FALSE(InkIn(0, 0, Pixel(x), 384, 0xFF000000));
}

// x = 256 is pixel 128, the device's middle. The text is measured once with font 1 and drawn
// twice, centred and then right-aligned, each time in a frame of its own.
TEST_F(EFontGlTest, CentredAndRightAlignedTextsEndWhereTheirWidthPutsThem) {
    const char* text = "Harvest";
    const float x = 256, y = 150, size = 32;
    const float width = g_Font.GetTextWidth(text, size, 1);
    for (bool centre : {true, false}) {
        BeginFrame();
        g_Font.Begin();
        // Exactly one alignment flag is set on each pass.
        g_Font.Print(text, x, y, 0xFFFFFFFF, size, 1, centre, !centre);
        g_Font.Flush();
        EndFrame();
        const float left = centre ? x - width / 2 : x - width;
        EXPECT_FALSE(InkIn(Pixel(left + width) + 1, 0, 512, 384, 0xFF000000)) << centre;
        EXPECT_FALSE(InkIn(0, 0, Pixel(left), 384, 0xFF000000)) << centre;
        EXPECT_TRUE(InkIn(Pixel(left), 0, Pixel(left + width) + 1, 384, 0xFF000000));
    }
}

// The font must be selected before DrawText.
TEST_F(EFontGlTest, ATrueTypeTextAlignedRightEndsAtItsPointOfTheFrame) {
    g_TTFonts.SelectFont(0);
    const float x = 600, y = 300;  // pixel (300, 150) here
    BeginFrame();
    g_TTFonts.DrawText("abc", x, y, 0xFFFFFFFF, false, true);
    EndFrame();
    // Right alignment puts the ink in the ten columns before pixel 300, within 24 rows from row
    // 150.
    EXPECT_TRUE(InkIn(290, 150, 300, 174, 0xFF000000));
    EXPECT_FALSE(InkIn(300, 0, 512, 384, 0xFF000000));
}

// The calls run in a fixed order: both font systems are told the device is lost, then the device
// is reset, then both are told it is back.
TEST_F(EFontGlTest, TextDrawsAgainAfterADeviceResetWithoutRebuildingTheAtlases) {
    const gfx::Texture* atlas = g_Font.m_Fonts[0].m_pTexture.get();
    g_Font.OnLostDevice();
    g_TTFonts.OnLostDevice();
    ASSERT_EQ(g_pd3dDevice->Reset(g_d3dpp), gfx::OK);
    g_Font.OnResetDevice();
    g_TTFonts.OnResetDevice();
    // The atlas pointer is the same as before the reset, so the reset did not rebuild the atlas.
    EXPECT_EQ(g_Font.m_Fonts[0].m_pTexture.get(), atlas);
    BeginFrame();
    g_Font.Begin();
    g_Font.Print("Reset", 40, 40, 0xFFFFFFFF, 32, 0, false, false);
    g_Font.Flush();
    g_TTFonts.SelectFont(0);
    g_TTFonts.DrawText("Reset", 40, 400, 0xFFFFFFFF, false, false);
    EndFrame();
    // Frame point (40, 40) is pixel (20, 20), and frame point (40, 400) is pixel (20, 200).
    EXPECT_TRUE(InkIn(20, 20, 120, 60, 0xFF000000));
    EXPECT_TRUE(InkIn(20, 200, 120, 230, 0xFF000000));
}

}  // namespace
