/*
 * Tests the platform input layer against fake state in plat::CurrentInput(), which a test writes
 * to stand for keys, the foreground, the pointer, controller axes and buttons. Each test starts
 * from a platform reset with one fake controller named "Wheel", then creates an InputSystem from
 * which keyboards, mice and controllers are made. Devices are prepared by setting their data
 * format and then an exclusive foreground cooperative level, and must be acquired before they
 * report anything. Losing the foreground makes the next read return InputLost and unacquires the
 * device, and scripted faults make a chosen creation step fail.
 */
#include <gtest/gtest.h>

#include "platform/input/InputSystem.h"
#include "support/TestSupport.h"

namespace {

using plat::InputResult;

class InputDevicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::ResetPlatform();
        plat::CurrentInput().fakeControllers = std::vector<plat::FakeController>{{"Wheel", true, true, false}};
        system = plat::InputSystem::Create();
        ASSERT_TRUE(system);
    }
    // Resetting again after each test keeps fake input and scripted faults from reaching the next
    // test.
    void TearDown() override { test::ResetPlatform(); }

    // Every test device goes through the same two steps, data format first and then an exclusive,
    // foreground cooperative level, before a test acquires it.
    template <class Device>
    void Prepare(Device& device) {
        ASSERT_EQ(device.SetDataFormat(), InputResult::Ok);
        ASSERT_EQ(device.SetCooperativeLevel(nullptr, plat::coop::Exclusive | plat::coop::Foreground), InputResult::Ok);
    }

    std::unique_ptr<plat::InputSystem> system;
};

TEST_F(InputDevicesTest, ForegroundDeviceLosesItsInputWithTheForegroundAndAcquiresOnlyInIt) {
    std::unique_ptr<plat::Keyboard> keyboard;
    ASSERT_EQ(system->CreateKeyboard(keyboard), InputResult::Ok);
    Prepare(*keyboard);
    uint8_t keys[256];
    // A prepared but unacquired keyboard returns NotAcquired and reports no state.
    EXPECT_EQ(keyboard->GetState(keys), InputResult::NotAcquired);
    ASSERT_EQ(keyboard->Acquire(), InputResult::Ok);
    // The key byte set in the fake state comes back unchanged in the caller's 256-byte array.
    plat::CurrentInput().keys[0x1E] = 0x80;
    ASSERT_EQ(keyboard->GetState(keys), InputResult::Ok);
    EXPECT_EQ(keys[0x1E], 0x80);

    plat::CurrentInput().foreground = false;
    // Going to the background is noticed on the next read, which returns InputLost and also leaves
    // the device unacquired.
    EXPECT_EQ(keyboard->GetState(keys), InputResult::InputLost);
    EXPECT_FALSE(keyboard->Acquired());
    // A foreground device cannot be acquired in the background and gets OtherAppHasPriority until
    // the foreground returns.
    EXPECT_EQ(keyboard->Acquire(), InputResult::OtherAppHasPriority);
    plat::CurrentInput().foreground = true;
    EXPECT_EQ(keyboard->Acquire(), InputResult::Ok);
    EXPECT_EQ(keyboard->GetState(keys), InputResult::Ok);
}

// The program draws its own pointer while its mouse is exclusive; the system's comes back whenever
// the mouse is not the program's.
TEST_F(InputDevicesTest, AnExclusiveMouseHidesTheSystemPointerWhileAcquired) {
    std::unique_ptr<plat::Mouse> mouse;
    ASSERT_EQ(system->CreateMouse(mouse), InputResult::Ok);
    Prepare(*mouse);
    ASSERT_EQ(mouse->Acquire(), InputResult::Ok);
    EXPECT_FALSE(plat::CurrentInput().pointerShown);
    plat::CurrentInput().foreground = false;
    plat::MouseItem items[4];
    uint32_t count = 4;
    // The read is what notices the lost foreground, and the same read shows the system pointer
    // again.
    EXPECT_EQ(mouse->GetData(items, count), InputResult::InputLost);
    EXPECT_TRUE(plat::CurrentInput().pointerShown);
    plat::CurrentInput().foreground = true;
    ASSERT_EQ(mouse->Acquire(), InputResult::Ok);
    EXPECT_FALSE(plat::CurrentInput().pointerShown);
    // Unacquire shows the pointer again; it is hidden only while an exclusive mouse is acquired.
    mouse->Unacquire();
    EXPECT_TRUE(plat::CurrentInput().pointerShown);

    std::unique_ptr<plat::Mouse> shared;
    ASSERT_EQ(system->CreateMouse(shared), InputResult::Ok);
    ASSERT_EQ(shared->SetDataFormat(), InputResult::Ok);
    // A non-exclusive mouse leaves the system pointer shown even while it is acquired.
    ASSERT_EQ(shared->SetCooperativeLevel(nullptr, plat::coop::NonExclusive | plat::coop::Foreground), InputResult::Ok);
    ASSERT_EQ(shared->Acquire(), InputResult::Ok);
    EXPECT_TRUE(plat::CurrentInput().pointerShown);
}

TEST_F(InputDevicesTest, CooperativeLevelNeedsOneAccessAndOneScope) {
    std::unique_ptr<plat::Mouse> mouse;
    ASSERT_EQ(system->CreateMouse(mouse), InputResult::Ok);
    using namespace plat::coop;
    // Each rejected set breaks the rule: 0 has neither access nor scope, the second has both
    // accesses, Exclusive alone has no scope, and the last has both scopes.
    for (uint32_t flags : {0u, Exclusive | NonExclusive | Foreground, Exclusive, Foreground | Background | Exclusive})
        EXPECT_EQ(mouse->SetCooperativeLevel(nullptr, flags), InputResult::InvalidParam) << flags;
    EXPECT_EQ(mouse->SetCooperativeLevel(nullptr, NonExclusive | Background), InputResult::Ok);
}

TEST_F(InputDevicesTest, MouseBufferKeepsItemsInOrderAndReportsOverflowOnce) {
    std::unique_ptr<plat::Mouse> mouse;
    ASSERT_EQ(system->CreateMouse(mouse), InputResult::Ok);
    Prepare(*mouse);
    // The buffer is sized to its full capacity so the overflow below comes from items pushed past
    // it.
    ASSERT_EQ(mouse->SetBufferSize(plat::kMouseBufferCapacity), InputResult::Ok);
    plat::PushMouseItem(plat::MouseOffset::X, 5);  // before the acquisition: not kept
    ASSERT_EQ(mouse->Acquire(), InputResult::Ok);
    plat::PushMouseItem(plat::MouseOffset::Y, -3);
    plat::PushMouseItem(plat::MouseOffset::Button1, 0x80);
    plat::MouseItem items[4];
    uint32_t count = 4;
    // count goes in as the room in items and comes back as the number written; only the two items
    // pushed after Acquire come back, in the order they were pushed.
    ASSERT_EQ(mouse->GetData(items, count), InputResult::Ok);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(items[0].offset, plat::MouseOffset::Y);
    EXPECT_EQ(items[0].value, -3);
    EXPECT_EQ(items[1].offset, plat::MouseOffset::Button1);

    // capacity + 5 items are pushed, five more than the buffer holds.
    for (uint32_t i = 0; i < plat::kMouseBufferCapacity + 5; ++i) plat::PushMouseItem(plat::MouseOffset::X, int32_t(i));
    std::vector<plat::MouseItem> all(plat::kMouseBufferCapacity);
    count = plat::kMouseBufferCapacity;
    // A full read returns BufferOverflow with capacity items, starting at value 0, so the five
    // newest were dropped.
    EXPECT_EQ(mouse->GetData(all.data(), count), InputResult::BufferOverflow);
    EXPECT_EQ(count, plat::kMouseBufferCapacity);
    EXPECT_EQ(all[0].value, 0);  // the oldest are kept
    count = 4;
    // The next read is Ok with nothing in it: the overflow is reported only once, and the dropped
    // items never arrive.
    EXPECT_EQ(mouse->GetData(items, count), InputResult::Ok);
    EXPECT_EQ(count, 0u);
}

TEST_F(InputDevicesTest, ControllerScalesAxesToTheirRangeAndListsItsSlider) {
    std::unique_ptr<plat::Controller> controller;
    ASSERT_EQ(system->ControllerCount(), 1);
    ASSERT_EQ(system->CreateController(0, controller), InputResult::Ok);
    EXPECT_EQ(controller->ProductName(), "Wheel");
    Prepare(*controller);
    int sliders = 0;
    for (const plat::ControllerObject& o : controller->Objects()) {
        // Adds up the controller's objects that are sliders while giving every object's axis the
        // range -1000..1000.
        sliders += o.slider;
        ASSERT_EQ(controller->SetAxisRange(o.axis, -1000, 1000), InputResult::Ok);
    }
    EXPECT_EQ(sliders, 1);
    ASSERT_EQ(controller->Acquire(), InputResult::Ok);
    plat::CurrentInput().axes[0] = -1.0f;
    plat::CurrentInput().axes[1] = 0.25f;
    plat::CurrentInput().buttons[7] = true;
    // The fake state is set first and then Poll is called, and GetState returns what that poll
    // read.
    ASSERT_EQ(controller->Poll(), InputResult::Ok);
    plat::ControllerState state;
    ASSERT_EQ(controller->GetState(state), InputResult::Ok);
    EXPECT_EQ(state.axes[0], -1000);
    // Fake axis values scale linearly into the set range: -1.0 gives -1000 and 0.25 of 1000 gives
    // 250; the untouched third axis reads 0.
    EXPECT_EQ(state.axes[1], 250);
    EXPECT_EQ(state.axes[2], 0);
    // A pressed fake button reads 0x80 and a released one 0.
    EXPECT_EQ(state.buttons[7], 0x80);
    EXPECT_EQ(state.buttons[6], 0);
}

TEST_F(InputDevicesTest, ScriptedFaultsAnswerTheirStep) {
    plat::SetInputFault(plat::DeviceKind::System, plat::InputStep::Create, InputResult::Failed);
    // A fault on the System create step makes Create return an empty pointer.
    EXPECT_FALSE(plat::InputSystem::Create());
    plat::SetInputFault(plat::DeviceKind::Mouse, plat::InputStep::Create, InputResult::Failed);
    std::unique_ptr<plat::Mouse> mouse;
    // A mouse fault applies to the system already created in SetUp, and it leaves the out pointer
    // empty.
    EXPECT_EQ(system->CreateMouse(mouse), InputResult::Failed);
    EXPECT_FALSE(mouse);
}

}  // namespace
