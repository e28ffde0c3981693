#pragma once
// A test's driver at the keyboard: it looks at the player's machine each frame and presses and
// releases keys as a player would, so that a run is driven to its end whatever the content's
// distances and the machines' speeds are.
#include <cstdint>
#include <vector>

#include "core/DV.h"
#include "platform/input/ScriptInput.h"

namespace drive {

class MachineDriver {
public:
    // The keys it holds now go down or up in this frame's events.
    void Hold(int scancode, bool down);
    // Down in this frame, up in the next.
    void Tap(int scancode);
    // Left or Right held to turn the wheel in proportion to how far the machine's heading is off
    // the target (gain: steering per radian of error, full lock at 1).
    void SteerTowards(const DV& target, float gain = 1.5f);
    // A driver that follows a path of its own (a field's passes, a haul's road) aims this far ahead
    // along it, and turns this hard per radian off that point: far enough ahead that the machine
    // settles onto a line without weaving.
    static constexpr float kPathLookAhead = 8.0f;
    static constexpr float kPathSteering = 2.5f;
    // The steering keys released.
    void SteerStraight();
    // Up held below the speed, Down held above it by more than the margin, neither between.
    void KeepSpeed(float speed, float margin = 1.0f);
    // The mouse moved by the counts in this frame, and its left button pressed or let go: a page of
    // the menu shown over the event is used with the mouse.
    void MoveMouse(int dx, int dy);
    void HoldMouseButton(bool down);
    // The signed horizontal angle (radians, positive to the left) from the machine's front to the
    // target.
    static float HeadingError(const DV& target);

    // The frame's events: the releases of the last frame's taps, then what changed, then the mouse's.
    void TakeEvents(std::vector<plat::ScriptEvent>& out);

    // The run has shown what it was driven for: the game is closed now, as at its time limit, and
    // drives no further frames.
    void StopTheRun() { m_bStopped = true; }
    bool RunStopped() const { return m_bStopped; }

private:
    static constexpr int kKeys = 512;
    static constexpr float kSteeringSlack = 0.05f;
    bool m_bHeld[kKeys] = {};
    bool m_bWanted[kKeys] = {};
    std::vector<int> m_Tapped;
    std::vector<plat::ScriptEvent> m_Mouse;
    bool m_bStopped = false;
};

}  // namespace drive
