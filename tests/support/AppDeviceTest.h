#pragma once
// A DeviceTest whose device is made by the program's own creation (D3DMain::Create, which also
// starts the engine), with the program's hooks installed and every global of the game in its start
// state.
#include "support/DeviceTest.h"

namespace test {

class AppDeviceTest : public DeviceTest {
protected:
    void SetUp() override;
    void ResetGlobals() override;
    // Runs the device creation; true when the device was made.
    bool CreateDevice();
};

}  // namespace test
