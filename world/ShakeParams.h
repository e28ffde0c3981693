#pragma once
// The parameters of the camera's two screen shakes, as an object's action block carries them and
// the camera copies them when the action starts a shake. Each shake swings the view about three
// axes, in this order: the camera's side axis (pitch), its up axis (yaw) and its front axis (roll).
#include <cstdint>

struct ShakeAxisParams {
    // The widest swing in degrees and the time of one swing in seconds.
    float m_fAmplitude;
    float m_fPeriod;
};

// A shake that dies away over its duration, seen from a point in the world.
struct ShortShakeParams {
    // The action starts this shake.
    uint8_t m_bOn = 0;
    ShakeAxisParams m_Axes[3] = {{20.0f, 1.0f}, {12.0f, 1.4f}, {8.0f, 1.4f}};
    // The distance from the source at which the shake has faded to nothing; 0 does not fade.
    float m_fRange = 640.0f;
    float m_fDuration = 4.0f;
    // The first swing always goes the negative way, not either way at random.
    uint8_t m_bNegative = 0;
};

// A shake that lasts until it is stopped, coming from an object.
struct ConstantShakeParams {
    uint8_t m_bOn = 0;
    ShakeAxisParams m_Axes[3] = {{0.3f, 0.1f}, {0.1f, 0.2f}, {0.3f, 1.0f}};
    float m_fRange = 0.0f;
};
