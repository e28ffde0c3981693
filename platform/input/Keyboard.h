#pragma once
// The system keyboard: a 256-byte state by DirectInput scan code, 0x80 while a key is held, or
// pressed since the last read (a tap shorter than the time between two reads is not lost).
#include <cstdint>

#include "platform/input/InputDevice.h"

namespace plat {

class Keyboard : public InputDevice {
public:
    Keyboard() : InputDevice(DeviceKind::Keyboard) {}
    InputResult GetState(uint8_t (&keys)[256]);

private:
    void OnAcquire() override;
};

}  // namespace plat
