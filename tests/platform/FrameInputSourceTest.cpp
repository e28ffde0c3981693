// Input decided while the game runs: the source is asked once for each frame however often the
// queue is pumped, and what it reports reaches the queue and the key state like scripted input.
#include <SDL2/SDL_scancode.h>
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "platform/input/InputPump.h"
#include "platform/input/InputState.h"
#include "platform/input/KeyCodes.h"
#include "platform/os/Message.h"
#include "support/TestSupport.h"

namespace {

class FrameInputSourceTest : public ::testing::Test {
protected:
    void SetUp() override { test::ResetPlatform(); }
    void TearDown() override { plat::SetFrameInputSource({}); }
};

TEST_F(FrameInputSourceTest, IsAskedOncePerFrameAndItsKeysGoDownAndUp) {
    std::vector<uint64_t> asked;
    plat::SetFrameInputSource([&](uint64_t frame, std::vector<plat::ScriptEvent>& events) {
        asked.push_back(frame);
        if (frame == 5 || frame == 7) {
            plat::ScriptEvent e;
            e.kind = frame == 5 ? plat::ScriptEvent::Kind::KeyDown : plat::ScriptEvent::Kind::KeyUp;
            e.code = SDL_SCANCODE_LEFT;
            events.push_back(e);
        }
    });
    const int scanCode = plat::KeyFromSdlScancode(SDL_SCANCODE_LEFT).scanCode;
    std::deque<plat::Message> queue;
    for (uint64_t frame : {4, 5, 5, 5, 6}) plat::PumpInput(frame, queue);
    EXPECT_EQ(asked, (std::vector<uint64_t>{4, 5, 6}));
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(queue.front().id, plat::msg::KeyDown);
    EXPECT_TRUE(plat::CurrentInput().keys[scanCode] & 0x80);

    plat::PumpInput(7, queue);
    EXPECT_EQ(queue.size(), 2u);
    EXPECT_FALSE(plat::CurrentInput().keys[scanCode] & 0x80);

    // Once removed, nothing is asked.
    plat::SetFrameInputSource({});
    plat::PumpInput(8, queue);
    EXPECT_EQ(asked.size(), 4u);
}

}  // namespace
