// The recording device: the bookkeeping that tests of device loss rely on.
#include <gtest/gtest.h>

#include "platform/gfx/NullSystem.h"
#include "support/TestSupport.h"

namespace {

// Fixture: each test starts from ResetPlatform(), gets a fresh system and a device made with
// hardware vertex processing at 320 x 200, and ends by resetting the null backend that the tests
// script through gfx::NullBackend().
class NullDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::ResetPlatform();
        m_system = gfx::CreateSystem();
        ASSERT_EQ(m_system->CreateDevice(nullptr, gfx::CREATE_HARDWARE_VERTEXPROCESSING, Parameters(), m_device),
                  gfx::OK);
    }
    // The tests below write cooperative levels, reset results and display modes into
    // gfx::NullBackend(), and TearDown calls ResetNullBackend() after every test.
    void TearDown() override { gfx::ResetNullBackend(); }

    // Shared by device creation and every Reset, so a reset never changes the back-buffer size;
    // ReadBackGivesTheLastClearColour depends on the 320 x 200 size.
    static gfx::PresentParameters Parameters() {
        gfx::PresentParameters pp;
        pp.backBufferWidth = 320;
        pp.backBufferHeight = 200;
        return pp;
    }

    std::unique_ptr<gfx::System> m_system;
    std::unique_ptr<gfx::Device> m_device;
};

// A default-pool vertex buffer and a back-buffer surface from GetRenderTarget both block Reset
// with ERR_INVALIDCALL, while managed and system-memory buffers do not; once the case's object is
// released the live default-pool count is back to 0 and Reset succeeds.
TEST_F(NullDeviceTest, ResetIsRefusedWhileDefaultPoolResourcesAreAlive) {
    struct Case {
        const char* what;
        gfx::Pool pool;
        bool backBuffer;
        gfx::Result whileHeld;
    } cases[] = {
        {"default-pool buffer", gfx::POOL_DEFAULT, false, gfx::ERR_INVALIDCALL},
        {"managed buffer", gfx::POOL_MANAGED, false, gfx::OK},
        {"system-memory buffer", gfx::POOL_SYSTEMMEM, false, gfx::OK},
        {"back-buffer surface", gfx::POOL_DEFAULT, true, gfx::ERR_INVALIDCALL},
    };
    for (const Case& c : cases) {
        std::unique_ptr<gfx::VertexBuffer> buffer;
        std::unique_ptr<gfx::Surface> surface;
        // Each case fills exactly one of buffer and surface; the other stays null, so resetting it
        // below does nothing.
        if (c.backBuffer) ASSERT_EQ(m_device->GetRenderTarget(0, surface), gfx::OK);
        else ASSERT_EQ(m_device->CreateVertexBuffer(256, 0, 0, c.pool, buffer), gfx::OK);
        EXPECT_EQ(m_device->Reset(Parameters()), c.whileHeld) << c.what;
        // Both are released before the count is checked; a held default-pool object would leave
        // the count at 1 and make the second Reset fail again.
        buffer.reset();
        surface.reset();
        EXPECT_EQ(m_device->LiveDefaultPoolResources(), 0) << c.what;
        EXPECT_EQ(m_device->Reset(Parameters()), gfx::OK) << c.what;
    }
}

// The device goes first and its default-pool buffer second, the reverse of the usual order; the
// buffer's destruction must still succeed.
TEST_F(NullDeviceTest, ResourcesMayOutliveTheirDevice) {
    std::unique_ptr<gfx::VertexBuffer> buffer;
    ASSERT_EQ(m_device->CreateVertexBuffer(256, 0, 0, gfx::POOL_DEFAULT, buffer), gfx::OK);
    m_device.reset();
    buffer.reset();  // must not touch the destroyed device
}

TEST_F(NullDeviceTest, FollowsTheScriptedLossAndAcceptsAResetOnlyOnceNotReset) {
    // Trace: the first TestCooperativeLevel reads ERR_DEVICELOST, and while lost both Present and
    // Reset answer ERR_DEVICELOST; the next check reads ERR_DEVICENOTRESET and keeps reading it;
    // only then does Reset return OK, after which the level and Present are OK again.
    gfx::NullBackend().cooperativeLevels = {gfx::ERR_DEVICELOST, gfx::ERR_DEVICENOTRESET};
    EXPECT_EQ(m_device->TestCooperativeLevel(), gfx::ERR_DEVICELOST);
    EXPECT_EQ(m_device->Present(), gfx::ERR_DEVICELOST);
    EXPECT_EQ(m_device->Reset(Parameters()), gfx::ERR_DEVICELOST);
    EXPECT_EQ(m_device->TestCooperativeLevel(), gfx::ERR_DEVICENOTRESET);
    EXPECT_EQ(m_device->TestCooperativeLevel(), gfx::ERR_DEVICENOTRESET);  // stays until reset
    EXPECT_EQ(m_device->Reset(Parameters()), gfx::OK);
    EXPECT_EQ(m_device->TestCooperativeLevel(), gfx::OK);
    EXPECT_EQ(m_device->Present(), gfx::OK);
}

TEST_F(NullDeviceTest, ScriptedResetResultsComeBackInOrder) {
    // Each Reset takes the next scripted result in order; because the second one is
    // ERR_DEVICELOST, the device afterwards reports itself lost through TestCooperativeLevel.
    gfx::NullBackend().resetResults = {gfx::ERR_OUTOFVIDEOMEMORY, gfx::ERR_DEVICELOST};
    EXPECT_EQ(m_device->Reset(Parameters()), gfx::ERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(m_device->Reset(Parameters()), gfx::ERR_DEVICELOST);
    EXPECT_EQ(m_device->TestCooperativeLevel(), gfx::ERR_DEVICELOST);
}

// Reset between BeginScene and EndScene is refused with ERR_INVALIDCALL, and the same Reset
// succeeds once the scene is ended.
TEST_F(NullDeviceTest, ResetIsRefusedInsideAScene) {
    ASSERT_EQ(m_device->BeginScene(), gfx::OK);
    EXPECT_EQ(m_device->Reset(Parameters()), gfx::ERR_INVALIDCALL);
    ASSERT_EQ(m_device->EndScene(), gfx::OK);
    EXPECT_EQ(m_device->Reset(Parameters()), gfx::OK);
}

TEST_F(NullDeviceTest, ReadBackGivesTheLastClearColour) {
    m_device->Clear(gfx::CLEAR_TARGET, 0xFF102030u, 1.0f, 0);
    // The flags decide what is cleared: without CLEAR_TARGET the white colour passed here must not
    // reach the back buffer.
    m_device->Clear(gfx::CLEAR_ZBUFFER, 0xFFFFFFFFu, 1.0f, 0);  // no target: colour unchanged
    uint32_t pixels[2] = {};
    // With the 320 x 200 back buffer, a 2 x 1 read at column 318 covers columns 318 and 319, the
    // last two pixels of the last row.
    ASSERT_EQ(m_device->ReadBackBuffer(318, 199, 2, 1, pixels), gfx::OK);
    EXPECT_EQ(pixels[0], 0xFF102030u);
    EXPECT_EQ(pixels[1], 0xFF102030u);
    // Starting at column 319, a width of 2 would reach column 320, one past the edge, so the read
    // is refused as a whole.
    EXPECT_EQ(m_device->ReadBackBuffer(319, 199, 2, 1, pixels), gfx::ERR_INVALIDCALL);
}

TEST_F(NullDeviceTest, VertexDeclarationsNeedAnEndAndKnownTypes) {
    // Two elements and the DECL_END marker: Elements() reports 2, so the marker is not counted as
    // an element.
    const gfx::VertexElement good[] = {{0, 0, gfx::DECLTYPE_FLOAT3, 0, gfx::DECLUSAGE_POSITION, 0},
                                       {0, 12, gfx::DECLTYPE_FLOAT2, 0, gfx::DECLUSAGE_TEXCOORD, 0},
                                       gfx::DECL_END};
    // A DeclType value outside the known types makes the whole declaration fail, even though it
    // ends correctly.
    const gfx::VertexElement unknownType[] = {
        {0, 0, static_cast<gfx::DeclType>(42), 0, gfx::DECLUSAGE_POSITION, 0}, gfx::DECL_END};
    std::unique_ptr<gfx::VertexDeclaration> declaration;
    ASSERT_EQ(m_device->CreateVertexDeclaration(good, declaration), gfx::OK);
    EXPECT_EQ(declaration->Elements().size(), 2u);
    EXPECT_EQ(m_device->CreateVertexDeclaration(unknownType, declaration), gfx::ERR_INVALIDCALL);
    // A null element array is also refused with ERR_INVALIDCALL.
    EXPECT_EQ(m_device->CreateVertexDeclaration(nullptr, declaration), gfx::ERR_INVALIDCALL);
}

TEST_F(NullDeviceTest, EnumeratesTheScriptedDisplayModesOfOneFormat) {
    // Only two of the three scripted modes are X8R8G8B8; the A8R8G8B8 mode sits between them in
    // the script and is not counted.
    gfx::NullBackend().displayModes = {{800, 600, 60, gfx::FMT_X8R8G8B8}, {640, 480, 60, gfx::FMT_A8R8G8B8},
                                       {1024, 768, 75, gfx::FMT_X8R8G8B8}};
    ASSERT_EQ(m_system->GetAdapterModeCount(gfx::FMT_X8R8G8B8), 2u);
    gfx::DisplayMode mode;
    // Indices count within the asked format: index 0 is 800 x 600 and index 1 is 1024 x 768 at 75,
    // so index 2 is out of range.
    ASSERT_EQ(m_system->EnumAdapterModes(gfx::FMT_X8R8G8B8, 1, mode), gfx::OK);
    EXPECT_EQ(mode.width, 1024u);
    EXPECT_EQ(mode.refreshRate, 75u);
    EXPECT_EQ(m_system->EnumAdapterModes(gfx::FMT_X8R8G8B8, 2, mode), gfx::ERR_INVALIDCALL);
    EXPECT_EQ(m_system->GetAdapterModeCount(gfx::FMT_D16), 0u);
}

// A long headless run draws without end: the device's records stop at their limit.
TEST_F(NullDeviceTest, ItsRecordsStopGrowingAtTheirLimit) {
    // Each pass adds a clear and a render-state change, so after kMaxRecords + 10 passes both
    // records have been offered more entries than the limit and must stop at exactly kMaxRecords.
    for (size_t i = 0; i < gfx::NullScript::kMaxRecords + 10; ++i) {
        m_device->Clear(gfx::CLEAR_TARGET, 0, 1.0f, 0);
        m_device->SetRenderState(gfx::RS_ZENABLE, 1);
    }
    const gfx::NullScript& script = gfx::NullBackend();
    EXPECT_EQ(script.calls.size(), gfx::NullScript::kMaxRecords);
    EXPECT_EQ(script.renderStates.size(), gfx::NullScript::kMaxRecords);
}

}  // namespace
