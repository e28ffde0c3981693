/*
 * Opens a real GL device on a window for render tests, then gives them frames, textures and
 * back-buffer reads. OpenGlDevice switches the video backend, opens the window, sizes the settings
 * and puts the device in the program's globals. The test class adds textures by rebuilding the
 * renderer's list, and judges drawing by reading pixels back.
 */
#include "support/RenderGlTest.h"

#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "core/ESettings.h"
#include "platform/os/Backends.h"
#include "platform/os/Window.h"
#include "render/D3DDevice.h"
#include "render/ERenderer.h"
#include "support/TextureFiles.h"

namespace test {
namespace {

// Window procedure answering every message with 0.
int64_t IgnoreMessages(plat::WindowHandle, uint32_t, uint64_t, int64_t) { return 0; }

}  // namespace

void RenderGlTest::TearDown() {
    DeviceTest::TearDown();
    plat::ResetWindows();
}

// Only the video backend changes; the other choices stay. The title carries the process id, so
// windows of test programs running side by side differ.
bool OpenGlDevice(const char* name, uint32_t width, uint32_t height) {
    plat::BackendChoice choice = plat::Backends();
    choice.video = plat::VideoBackend::Gl;
    plat::SetBackends(choice);
    plat::RegisterWindowClass({name, IgnoreMessages});
    plat::WindowDesc desc;
    desc.className = name;
    desc.title = std::string("furrow ") + name + " " + std::to_string(::getpid());
    desc.width = static_cast<int>(width);
    desc.height = static_cast<int>(height);
    plat::WindowHandle window = plat::CreateMainWindow(desc);
    if (!window) return false;
    g_Settings.SetScreenSize(static_cast<int>(width), static_cast<int>(height));
    g_pD3D = gfx::CreateSystem();
    gfx::PresentParameters pp;
    pp.backBufferWidth = width;
    pp.backBufferHeight = height;
    pp.autoDepthStencilFormat = gfx::FMT_D24S8;
    // False when the system or device cannot be made; the present parameters are kept only on
    // success.
    if (!g_pD3D || gfx::Failed(g_pD3D->CreateDevice(window, gfx::CREATE_HARDWARE_VERTEXPROCESSING, pp, g_pd3dDevice)))
        return false;
    g_d3dpp = pp;
    return true;
}

bool RenderGlTest::CreateGlDevice(uint32_t width, uint32_t height) { return OpenGlDevice("render gl test", width, height); }

void RenderGlTest::AddTexture(const std::string& name, uint32_t argb) {
    WriteFile("textures\\" + name, TgaFile(4, 4, argb));
    // The renderer is released and rebuilt so InitTextures registers every file written so far,
    // this one included.
    g_Renderer.Release();
    ResetGlobal(g_Renderer);
    g_Renderer.InitTextures();
}

uint32_t RenderGlTest::PixelAt(uint32_t x, uint32_t y) const {
    uint32_t argb = 0;
    // A failed read marks the test failed yet still returns argb.
    EXPECT_EQ(g_pd3dDevice->ReadBackBuffer(x, y, 1, 1, &argb), gfx::OK);
    return argb;
}

bool RenderGlTest::InkIn(uint32_t left, uint32_t top, uint32_t right, uint32_t bottom, uint32_t background) const {
    if (right <= left || bottom <= top) return false;
    // size_t widens before the product, so a large rectangle cannot overflow 32 bits.
    std::vector<uint32_t> pixels(size_t{right - left} * (bottom - top));
    EXPECT_EQ(g_pd3dDevice->ReadBackBuffer(left, top, right - left, bottom - top, pixels.data()), gfx::OK);
    // Only red, green and blue count, with alpha ignored. Background 0xFF000000 against pixel
    // 0xFF0A0000 differs by 10 in red, which is over 8, so it is ink.
    for (uint32_t p : pixels)
        for (int shift : {16, 8, 0})
            if (std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((background >> shift) & 0xFF)) > 8)
                return true;
    return false;
}

void RenderGlTest::BeginFrame(uint32_t colour) {
    g_pd3dDevice->Clear(gfx::CLEAR_TARGET | gfx::CLEAR_ZBUFFER, colour, 1.0f, 0);
    g_pd3dDevice->BeginScene();
}

void RenderGlTest::EndFrame() { g_pd3dDevice->EndScene(); }

}  // namespace test
