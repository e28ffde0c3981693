/*
 * Serves the buffered mouse from the shared input state: reads take the oldest items, the pointer
 * comes from the state and is warped through SDL, and an exclusive mouse hides the system pointer
 * while acquired.
 */
#include "platform/input/Mouse.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/os/Window.h"
#include "platform/os/WindowRecord.h"

namespace plat {
namespace {

// SDL hides the pointer only over its own windows: elsewhere on the screen it shows as usual.
void ShowSystemPointer(bool shown) {
    CurrentInput().pointerShown = shown;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

}  // namespace

InputResult Mouse::SetBufferSize(uint32_t items) {
    InputResult fault = Fault(InputStep::BufferSize);
    if (fault != InputResult::Ok) return fault;
    // The size cannot change while acquired, so every read of one acquisition keeps the same
    // number of items.
    if (Acquired()) return InputResult::Failed;
    if (items > kMouseBufferCapacity) return InputResult::InvalidParam;
    m_bufferSize = items;
    return InputResult::Ok;
}

InputResult Mouse::GetData(MouseItem* items, uint32_t& count) {
    uint32_t wanted = count;
    count = 0;
    InputResult r = CheckRead();
    if (r != InputResult::Ok) return r;
    InputState& input = CurrentInput();
    // Items past this device's buffer size count as lost even though the shared array kept them.
    bool overflow = input.mouseOverflow || input.mouseItemCount > m_bufferSize;
    // Like the buffer of the backend, the device keeps the oldest items and drops the rest.
    uint32_t kept = std::min(input.mouseItemCount, m_bufferSize);
    // Example: buffer size 16, 20 items stored, count 10: overflow is reported, 10 are copied out,
    // the next 6 move to the front and the last 4 are dropped.
    count = std::min(wanted, kept);
    std::memcpy(items, input.mouseItems, count * sizeof(MouseItem));
    uint32_t rest = kept - count;
    std::memmove(input.mouseItems, input.mouseItems + count, rest * sizeof(MouseItem));
    input.mouseItemCount = rest;
    input.mouseOverflow = false;
    return overflow ? InputResult::BufferOverflow : InputResult::Ok;
}

bool Mouse::GetPointer(float& x, float& y) const {
    const InputState& input = CurrentInput();
    if (!input.pointerKnown) return false;
    x = input.pointerX;
    y = input.pointerY;
    return true;
}

void Mouse::SetPointer(float x, float y) {
    InputState& input = CurrentInput();
    // With no pointer known nothing changes, so scripted input never moves the system pointer.
    if (!input.pointerKnown) return;
    input.pointerX = std::clamp(x, 0.0f, 1.0f);
    input.pointerY = std::clamp(y, 0.0f, 1.0f);
    WindowHandle window = MainWindow();
    // The state keeps the clamped position even when there is no window or SDL video to warp.
    if (!SDL_WasInit(SDL_INIT_VIDEO) || !window || !window->sdlWindow) return;
    int width = 0, height = 0;
    SDL_GetWindowSize(window->sdlWindow, &width, &height);
    SDL_WarpMouseInWindow(window->sdlWindow, static_cast<int>(input.pointerX * static_cast<float>(width)),
                          static_cast<int>(input.pointerY * static_cast<float>(height)));
}

void Mouse::OnAcquire() {
    CurrentInput().mouseItemCount = 0;
    CurrentInput().mouseOverflow = false;
    if (Exclusive()) ShowSystemPointer(false);
}

void Mouse::OnUnacquire() {
    if (Exclusive()) ShowSystemPointer(true);
}

}  // namespace plat
