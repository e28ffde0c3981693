// Screen rectangles on a real GL device: positions, colours and blending as read back.
#include <gtest/gtest.h>

#include <algorithm>

#include "render/D3DDevice.h"
#include "render/ERect.h"
#include "support/GlDeviceTest.h"
#include "support/RenderGlTest.h"

namespace {

class ERectGlTest : public test::RenderGlTest {};

// The frame is scaled to fit the screen and centred: on a wide screen it stands between margins.
TEST_F(ERectGlTest, ARectangleOfTheFrameLandsAtItsPixelsAtEveryScreenSize) {
    for (auto [width, height] : {std::pair{512u, 384u}, std::pair{256u, 192u}, std::pair{1024u, 576u}}) {
        SetUp();
        ASSERT_TRUE(CreateGlDevice(width, height));
        AddTexture("bialy.tga", 0xFFFFFFFF);
        const float scale = std::min(width / 1024.0f, height / 768.0f), margin = (width - 1024 * scale) / 2;
        // The rectangle (200, 300) - (600, 500) of the frame, whole pixels at every size.
        const uint32_t left = static_cast<uint32_t>(margin + 200 * scale), top = static_cast<uint32_t>(300 * scale);
        const uint32_t right = static_cast<uint32_t>(margin + 600 * scale), bottom = static_cast<uint32_t>(500 * scale);
        ERect rect;
        rect.Create("bialy.tga", 200, 300, 600, 500, 0xFFFF0000);
        BeginFrame();
        rect.BeginStates(false);
        rect.Render(true);
        rect.EndStates();
        EndFrame();
        for (auto [x, y] : {std::pair{left, top}, std::pair{right - 1, top}, std::pair{left, bottom - 1},
                            std::pair{right - 1, bottom - 1}})
            test::ExpectColourNear(PixelAt(x, y), 0xFFFF0000);
        for (auto [x, y] : {std::pair{left - 1, top}, std::pair{right, top}, std::pair{left, top - 1},
                            std::pair{left, bottom}})
            test::ExpectColourNear(PixelAt(x, y), 0xFF000000);
        rect.Release();
        TearDown();
    }
}

TEST_F(ERectGlTest, TheColoursAlphaBlendsOverTheTargetAndTheSelfContainedDrawDoesNotTint) {
    ASSERT_TRUE(CreateGlDevice(64, 48));
    AddTexture("bialy.tga", 0xFFFFFFFF);
    // The screen's left half and its right half.
    ERect rect;
    rect.Create("bialy.tga", 0, 0, 512, 768, 0x80FF0000);
    BeginFrame();
    rect.BeginStates(false);
    rect.Render(true);
    rect.EndStates();
    // The self-contained draw takes the texture's colour, not the quad's.
    ERect plain;
    plain.Create("bialy.tga", 512, 0, 1024, 768, 0xFF0000FF);
    plain.RenderWithStates(true, false);
    EndFrame();
    test::ExpectColourNear(PixelAt(10, 10), 0xFF800000);
    test::ExpectColourNear(PixelAt(50, 10), 0xFFFFFFFF);
    rect.Release();
    plain.Release();
}

}  // namespace
