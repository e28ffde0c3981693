// The finish's fade on a real GL device: it tints the picture by its own colour and never shows a
// texture that the frame's earlier drawing left bound.
#include <gtest/gtest.h>

#include "render/ERect.h"
#include "support/GameGlobals.h"
#include "support/GlDeviceTest.h"
#include "support/RenderGlTest.h"
#include "support/TestSupport.h"
#include "vehicles/CPlayer.h"

namespace {

class CPlayerRunEndGlTest : public test::RenderGlTest {
protected:
    void ResetGlobals() override { test::ResetVehiclesGlobals(); }
};

// Just after the finish the fade is at its faintest: the scene stays as it was drawn, even where a
// bright sprite's texture is still bound from the drawing before it.
TEST_F(CPlayerRunEndGlTest, TheFadeLeavesTheSceneAsDrawnWhateverTextureIsBound) {
    ASSERT_TRUE(CreateGlDevice(64, 48));
    AddTexture("bialy.tga", 0xFFFFFFFF);
    AddTexture("glow.tga", 0xFFFFFFF0);
    ERect sprite;
    sprite.Create("glow.tga", 0, 0, 256, 256, 0xFFFFFFFF);  // the screen's top left 16 x 16 pixels
    for (float fade : {0.0f, 0.5f, 1.0f}) {
        BeginFrame(0xFF204010);
        sprite.BeginStates(false);
        sprite.Render(true);
        sprite.EndStates();
        g_Player.m_fFade = fade;
        g_Player.RenderFade();
        EndFrame();
        test::ExpectColourNear(PixelAt(40, 30), 0xFF204010);
        test::ExpectColourNear(PixelAt(8, 8), 0xFFFFFFF0);
    }
    sprite.Release();
}

}  // namespace
