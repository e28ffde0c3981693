#pragma once
// The system mouse as a buffered device: movement and button changes arrive as items in order.
// Items that come while the device is not acquired are not kept; an acquisition starts with an
// empty buffer. While an exclusive mouse is acquired the system pointer is hidden over the
// program's windows: the program draws its own.
#include <cstdint>

#include "platform/input/InputDevice.h"

namespace plat {

class Mouse : public InputDevice {
public:
    Mouse() : InputDevice(DeviceKind::Mouse) {}
    // Items kept between reads, 1..kMouseBufferCapacity.
    InputResult SetBufferSize(uint32_t items);
    // Takes up to count items, oldest first; count becomes the number taken. BufferOverflow
    // (a success) when items were lost since the last read.
    InputResult GetData(MouseItem* items, uint32_t& count);
    // Where the (hidden) system pointer is over the window, as fractions 0..1 of its client area;
    // false while that is not known (no pointer has moved over it, or the input is scripted).
    bool GetPointer(float& x, float& y) const;
    // Puts the system pointer at fractions x, y of the window's client area, where the program has
    // put its own pointer; nothing while no pointer has been over the window.
    void SetPointer(float x, float y);

private:
    void OnAcquire() override;
    void OnUnacquire() override;

    uint32_t m_bufferSize = 0;
};

}  // namespace plat
