#include "platform/input/Keyboard.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace plat {

InputResult Keyboard::GetState(uint8_t (&keys)[256]) {
    InputResult r = CheckRead();
    if (r != InputResult::Ok) return r;
    InputState& input = CurrentInput();
    std::memcpy(keys, input.keys, sizeof keys);
    for (int i = 0; i < 256; ++i) {
        if (input.keyPresses[i] == KeyPress::None) continue;
        keys[i] = 0x80;
        input.keyPresses[i] = KeyPress::Read;
    }
    return InputResult::Ok;
}

// Keys pressed while the game did not have the keyboard (the console open, another window in
// front) were meant for something else.
void Keyboard::OnAcquire() {
    KeyPress(&presses)[256] = CurrentInput().keyPresses;
    std::fill(std::begin(presses), std::end(presses), KeyPress::None);
}

}  // namespace plat
