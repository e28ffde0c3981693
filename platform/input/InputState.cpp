/*
 * Holds the program's one input state in a function-local static, written by backends and read by
 * devices; the helpers change it in place.
 */
#include "platform/input/InputState.h"

namespace plat {

InputState& CurrentInput() {
    static InputState state;
    return state;
}

void ResetInput() { CurrentInput() = InputState{}; }

void EndReadKeyPresses() {
    for (KeyPress& press : CurrentInput().keyPresses)
        if (press == KeyPress::Read) press = KeyPress::None;
}

void PushMouseItem(MouseOffset offset, int32_t value) {
    InputState& input = CurrentInput();
    // A full buffer keeps its oldest items: this one is lost and the flag tells the next read.
    if (input.mouseItemCount == kMouseBufferCapacity) {
        input.mouseOverflow = true;
        return;
    }
    input.mouseItems[input.mouseItemCount++] = {offset, value};
}

void SetInputFault(DeviceKind kind, InputStep step, InputResult result) {
    CurrentInput().faults[int(kind)][int(step)] = result;
}

InputResult InputFault(DeviceKind kind, InputStep step) { return CurrentInput().faults[int(kind)][int(step)]; }

}  // namespace plat
