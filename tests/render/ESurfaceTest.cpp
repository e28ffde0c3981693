// Surfaces and the view-line arrow on the recording device.
#include "render/ESurface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/EDebug.h"
#include "core/ESettings.h"
#include "platform/gfx/NullSystem.h"
#include "render/D3DDevice.h"
#include "support/DeviceTest.h"
#include "support/TextureFiles.h"

namespace {

class ESurfaceTest : public test::DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        // The debug setting is switched on before the device is created, and the ASSERT stops the
        // test if no device could be made.
        g_Settings.m_iSystemDebug = 1;
        ASSERT_TRUE(CreateDevice());
    }
};

TEST_F(ESurfaceTest, ANameThatIsNoFileNameIsLoggedAndNothingIsRead) {
    ESurface surface;
    // A name with a space is rejected: -1 is returned, the name is logged to !error.txt with a
    // newline, and no surface is left.
    EXPECT_EQ(surface.LoadScreenSized("misc\\end game.bmp"), -1);
    EXPECT_EQ(ReadFile("!error.txt"), "misc\\end game.bmp\n");
    EXPECT_EQ(surface.m_pSurface, nullptr);
}

TEST_F(ESurfaceTest, APictureIsStretchedOverTheWholeSurfaceAndASecondLoadReplacesTheFirst) {
    WriteFile("misc\\a.tga", test::TgaFile(2, 2, 0xFF20C040));
    WriteFile("misc\\b.tga", test::TgaFile(4, 4, 0xFF000000));  // opaque black: the colour key
    ESurface surface;
    // The 2 x 2 picture is stretched to 6 x 3, so m_Info keeps the picture's width of 2 while the
    // surface is 6 wide.
    ASSERT_EQ(surface.LoadSized("misc\\a.tga", 6, 3), 0);
    EXPECT_EQ(surface.m_pSurface->Width(), 6u);
    EXPECT_EQ(surface.m_Info.width, 2u);
    EXPECT_EQ((std::vector<int32_t>{surface.m_SourceRect.left, surface.m_SourceRect.top, surface.m_SourceRect.right,
                                    surface.m_SourceRect.bottom}),
              (std::vector<int32_t>{0, 0, 6, 3}));
    auto* pixels = reinterpret_cast<const uint32_t*>(surface.m_pSurface->Pixels());
    EXPECT_EQ(pixels[0], 0xFF20C040u);
    // 6 x 3 is 18 pixels, so index 17 is the bottom-right corner, which still carries the
    // picture's colour.
    EXPECT_EQ(pixels[17], 0xFF20C040u);
    ASSERT_EQ(surface.LoadScreenSized("misc\\b.tga"), 0);
    EXPECT_EQ(surface.m_pSurface->Width(), static_cast<uint32_t>(g_Settings.m_iScreenWidth));
    // The opaque black pixel is the colour key and reads back as 0.
    EXPECT_EQ(reinterpret_cast<const uint32_t*>(surface.m_pSurface->Pixels())[0], 0u);
    // Only one tagged surface remains, so the second load released the first.
    EXPECT_EQ(TagCount("ESurface"), 1u);
    surface.Release();
    EXPECT_EQ(TagCount("ESurface"), 0u);
    // A failed load leaves no surface.
    EXPECT_EQ(surface.LoadSized("misc\\none.tga", 4, 4), -1);
    EXPECT_EQ(surface.m_pSurface, nullptr);
    // Calls are cleared first, so the empty check sees only what Draw issued with no surface.
    gfx::NullBackend().calls.clear();
    surface.Draw(nullptr);
    EXPECT_TRUE(gfx::NullBackend().calls.empty());
}

TEST_F(ESurfaceTest, TheArrowIsAShaftAndTwoBarbsInItsOwnBufferForEachWorld) {
    ViewLines lines;
    lines.CreateVB();
    EXPECT_EQ(TagCount("StrzalkaVB"), 1u);
    DV start{0, 0, 0}, end{0, 0, 100}, nearEnd{0, 0.5f, 0};
    lines.DrawArrow(&start, &nearEnd, 0xFFFF0000, nullptr);  // shorter than 1: nothing
    lines.DrawArrow(&start, nullptr, 0xFFFF0000, nullptr);
    gfx::NullBackend().calls.clear();
    // Both earlier calls run before the clear, so only this arrow's single DrawPrimitive is
    // counted.
    lines.DrawArrow(&start, &end, 0xFFFF0000, nullptr);
    EXPECT_EQ(gfx::NullBackend().calls, std::vector<std::string>{"DrawPrimitive"});
    // Six vertices of four floats each; only the first three of each, the position, are compared.
    float v[6][4];
    std::memcpy(v, lines.m_pVB->Data(), sizeof v);
    // Along +z the side axis is +x: the barbs end 8 to either side, 12 back from the tip.
    const float expected[6][3] = {{0, 0, 0}, {0, 0, 100}, {0, 0, 100}, {8, 0, 88}, {0, 0, 100}, {-8, 0, 88}};
    for (int i = 0; i < 6; ++i)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(v[i][c], expected[i][c], 1e-4f) << i << " " << c;
    lines.ReleaseVB();
    // A second ReleaseVB on an already released buffer must leave the tag count at 0.
    lines.ReleaseVB();
    EXPECT_EQ(TagCount("StrzalkaVB"), 0u);
}

}  // namespace
