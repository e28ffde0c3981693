#include "drive/MachineDriver.h"

#include <SDL2/SDL_scancode.h>

#include <algorithm>
#include <cmath>

#include "vehicles/CPlayer.h"

namespace drive {

void MachineDriver::Hold(int scancode, bool down) {
    if (scancode > 0 && scancode < kKeys) m_bWanted[scancode] = down;
}

void MachineDriver::Tap(int scancode) {
    if (scancode <= 0 || scancode >= kKeys) return;
    m_bWanted[scancode] = true;
    m_Tapped.push_back(scancode);
}

void MachineDriver::MoveMouse(int dx, int dy) {
    plat::ScriptEvent e;
    e.kind = plat::ScriptEvent::Kind::MouseMove;
    e.dx = dx;
    e.dy = dy;
    m_Mouse.push_back(e);
}

void MachineDriver::HoldMouseButton(bool down) {
    plat::ScriptEvent e;
    e.kind = down ? plat::ScriptEvent::Kind::MouseDown : plat::ScriptEvent::Kind::MouseUp;
    m_Mouse.push_back(e);
}

float MachineDriver::HeadingError(const DV& target) {
    const DV& p = g_Player.m_vPosition;
    const DV& f = g_Player.m_vFront;
    const float dx = target.x - p.x, dz = target.z - p.z;
    // Positive when the target lies to the left of the front, looking down on the ground.
    return std::atan2(f.x * dz - f.z * dx, f.x * dx + f.z * dz);
}

void MachineDriver::SteerTowards(const DV& target, float gain) {
    // The wheel is turned in proportion to the heading error (the steering input is negative to
    // the left); the keys move the input toward that, and it springs back while neither is held.
    const float wanted = std::clamp(-gain * HeadingError(target), -1.0f, 1.0f);
    const float now = g_Player.m_fSteeringInput;
    Hold(SDL_SCANCODE_LEFT, now > wanted + kSteeringSlack);
    Hold(SDL_SCANCODE_RIGHT, now < wanted - kSteeringSlack);
}

void MachineDriver::SteerStraight() {
    Hold(SDL_SCANCODE_LEFT, false);
    Hold(SDL_SCANCODE_RIGHT, false);
}

void MachineDriver::KeepSpeed(float speed, float margin) {
    const float now = g_Player.m_fSpeed;
    Hold(SDL_SCANCODE_UP, now < speed);
    Hold(SDL_SCANCODE_DOWN, now > speed + margin);
}

void MachineDriver::TakeEvents(std::vector<plat::ScriptEvent>& out) {
    for (int key = 1; key < kKeys; ++key) {
        if (m_bWanted[key] == m_bHeld[key]) continue;
        plat::ScriptEvent e;
        e.kind = m_bWanted[key] ? plat::ScriptEvent::Kind::KeyDown : plat::ScriptEvent::Kind::KeyUp;
        e.code = key;
        out.push_back(e);
        m_bHeld[key] = m_bWanted[key];
    }
    // A tap is released in the next frame, after the game has seen it down.
    for (int key : m_Tapped) m_bWanted[key] = false;
    m_Tapped.clear();
    out.insert(out.end(), m_Mouse.begin(), m_Mouse.end());
    m_Mouse.clear();
}

}  // namespace drive
