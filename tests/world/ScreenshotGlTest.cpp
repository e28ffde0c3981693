// Screenshots on the GL device: the picture is saved after the frame was presented, and holds
// that frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "platform/gfx/Image.h"
#include "platform/os/Files.h"
#include "render/D3DDevice.h"
#include "support/GameGlobals.h"
#include "support/GlDeviceTest.h"
#include "support/TestSupport.h"
#include "world/EEngine.h"

namespace {

class ScreenshotGl : public test::GlDeviceTest {
protected:
    void SetUp() override {
        GlDeviceTest::SetUp();
        // The screenshots are saved and read back by bare file names, so the start directory is
        // pointed at this test's temporary directory.
        plat::SetStartDirectory(m_dir.path());
        // The engine's screenshot code and PresentFrame both draw through the global device, so
        // the fixture's own device is handed over to it.
        g_pd3dDevice = std::move(m_device);
    }
    void TearDown() override {
        plat::SetStartDirectory(std::filesystem::current_path());
        GlDeviceTest::TearDown();
    }
    void ResetGlobals() override { test::ResetWorldGlobals(); }

    static void PresentFrame(uint32_t colour) {
        // An empty scene after the clear leaves the whole frame filled with the one colour.
        g_pd3dDevice->Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, colour, 1.0f, 0);
        g_pd3dDevice->BeginScene();
        g_pd3dDevice->EndScene();
        g_pd3dDevice->Present();
    }

    // The picture's pixels as ARGB, read back through the texture loader.
    static uint32_t SavedPixel(const char* file, uint32_t x, uint32_t y) {
        std::unique_ptr<gfx::Texture> picture;
        EXPECT_EQ(gfx::CreateTextureFromFile(*g_pd3dDevice, file, picture), gfx::OK);
        // If loading failed, 0 is returned so that the colour check fails instead of touching a
        // missing texture.
        if (!picture) return 0;
        gfx::LockedRect rect;
        picture->LockRect(0, rect, 0);
        // The pitch counts bytes, so a row holds pitch / 4 pixels of 32 bits; with a pitch of 256,
        // pixel (2, 1) is at index 66.
        uint32_t pixel = static_cast<const uint32_t*>(rect.bits)[y * (rect.pitch / 4) + x];
        picture->UnlockRect(0);
        return pixel;
    }

    test::TempDir m_dir;
};

TEST_F(ScreenshotGl, EachScreenshotHoldsTheFrameJustPresented) {
    PresentFrame(0xFFC03010u);
    ASSERT_EQ(g_Engine.SaveScreenshot(), gfx::OK);
    PresentFrame(0xFF2080F0u);
    ASSERT_EQ(g_Engine.SaveScreenshot(), gfx::OK);
    gfx::ImageInfo info;
    ASSERT_EQ(gfx::GetImageInfoFromFile("qv_screen0001.bmp", info), gfx::OK);
    EXPECT_EQ(info.width, kWidth);
    EXPECT_EQ(info.height, kHeight);
    // The first save is number 0000 and the second 0001, and opposite corners are checked, so each
    // file shows the frame presented just before it.
    test::ExpectColourNear(SavedPixel("qv_screen0000.bmp", 0, 0), 0xFFC03010u);
    test::ExpectColourNear(SavedPixel("qv_screen0001.bmp", kWidth - 1, kHeight - 1), 0xFF2080F0u);
}

}  // namespace
