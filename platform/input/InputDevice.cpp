/*
 * Implements the shared setup and acquisition steps of input devices. Before its own checks, each
 * step consults a scripted fault first. Acquisition needs a data format and, for foreground
 * devices, the window in front. Reads go through CheckRead, which ends an acquisition that has
 * been lost.
 */
#include "platform/input/InputDevice.h"

namespace plat {

InputResult InputDevice::SetDataFormat() {
    // The format cannot change while the device is acquired.
    if (m_acquired) return InputResult::Failed;  // not while acquired
    InputResult fault = Fault(InputStep::DataFormat);
    if (fault != InputResult::Ok) return fault;
    m_formatSet = true;
    return InputResult::Ok;
}

InputResult InputDevice::SetCooperativeLevel(WindowHandle window, uint32_t flags) {
    InputResult fault = Fault(InputStep::CooperativeLevel);
    if (fault != InputResult::Ok) return fault;
    // Each pair of flags is compared as an exclusive-or, so exactly one flag of each pair must be
    // set. Exclusive | NonExclusive fails, and so does passing neither.
    bool oneAccess = !(flags & coop::Exclusive) != !(flags & coop::NonExclusive);
    bool oneScope = !(flags & coop::Foreground) != !(flags & coop::Background);
    if (!oneAccess || !oneScope) return InputResult::InvalidParam;
    m_window = window;
    m_flags = flags;
    return InputResult::Ok;
}

InputResult InputDevice::Acquire() {
    InputResult fault = Fault(InputStep::Acquire);
    if (fault != InputResult::Ok) return fault;
    if (!m_formatSet) return InputResult::InvalidParam;
    if (NeedsForeground() && !CurrentInput().foreground) return InputResult::OtherAppHasPriority;
    // Acquiring again while acquired succeeds without calling OnAcquire a second time.
    if (!m_acquired) {
        m_acquired = true;
        OnAcquire();
    }
    return InputResult::Ok;
}

InputResult InputDevice::Unacquire() {
    DropAcquisition();
    return InputResult::Ok;
}

InputResult InputDevice::CheckRead() {
    InputResult fault = Fault(InputStep::Read);
    // A scripted loss drops the acquisition before it is reported, so the device must be acquired
    // again.
    if (fault == InputResult::InputLost) DropAcquisition();
    if (fault != InputResult::Ok) return fault;
    if (!m_acquired) return InputResult::NotAcquired;
    if (NeedsForeground() && !CurrentInput().foreground) {
        DropAcquisition();
        return InputResult::InputLost;
    }
    return InputResult::Ok;
}

void InputDevice::DropAcquisition() {
    if (!m_acquired) return;
    m_acquired = false;
    OnUnacquire();
}

}  // namespace plat
