#pragma once
// The game camera: where the view is and where it looks, view and projection, zoom and the
// sniper view, the screen gamma ramp, the scripted flight to an object and view from an object's
// socket, the two screen shakes, the look from one object at another, the sound listener that
// follows the eye, and the camera's saved state.
#include <cstdint>
#include <cstdio>

#include "core/DV.h"
#include "core/EOrientation.h"
#include "platform/math/Matrix.h"
#include "world/ShakeParams.h"

class BinaryTransfer;
class EObjectSlot;

class ECamera {
public:
    static constexpr int kSocketNameSize = 64;
    static constexpr int kPositioningNameSize = 67;
    // The widest angle of the look from an object (degrees).
    static constexpr float kMaxPositioningAngle = 88.0f;
    // The listener is moved at most this often (seconds).
    static constexpr float kListenerPeriod = 0.25f;

    // One axis of a running shake: where its swing is, how wide (radians) and long (seconds) the
    // current swing is, and the angle it turns the view by.
    struct ShakeAxis {
        float m_fPhase;
        float m_fAmplitude;
        float m_fPeriod;
        float m_fOutput;
    };
    struct ShortShake {
        ShortShakeParams m_Params;
        DV m_vSource;
        uint8_t m_bActive;
        ShakeAxis m_Axes[3];
        float m_fRemaining;
        // +1 or -1: the way the first swing goes.
        float m_fDirection;
    };
    struct ConstantShake {
        ConstantShakeParams m_Params;
        uint8_t m_bActive;
        ShakeAxis m_Axes[3];
        EObjectSlot* m_pSource;
    };

    ECamera();
    virtual ~ECamera();

    // Clamped to 0.5 .. 3.0 and applied to all channels.
    void SetGamma(float gamma);
    // One channel, as given.
    void SetGammaR(float gamma);
    void SetGammaG(float gamma);
    void SetGammaB(float gamma);
    void GetGamma(float& gamma) const;
    // Hands the ramp of the current gamma values to the device; nothing without a device.
    void ApplyGammaRamp();

    // The frame's step: the frame time, the zoom (unless skipped) and the projection.
    void Update(bool skipZoom);
    // The field-of-view factor from the FOV setting, widened by the held zoom; 0.35 in the
    // sniper view. The request lasts one frame.
    void UpdateZoom();
    // The projection (and its copies with the far plane at 40 and at infinity), handed to the device.
    void SetupProjection();
    // The far plane distance; setting it rebuilds the projection.
    void SetFarZ(float distance);
    void GetFarZ(float& distance) const;
    // The eye, and the direction it looks along with its axes; both rebuild the view.
    void SetPosition(const DV& position);
    void SetOrientation(const EOrientation& orientation);
    // The view from the position along the orientation, turned by the running shakes.
    void UpdateViewMatrix();
    // The orientation turned by the running shakes' angles about its side, up and front axes.
    void ApplyShake(EOrientation& out, const EOrientation& in) const;
    // Kept while the menu runs and given back after it.
    void SaveOrientation();
    void RestoreOrientation();

    // A flight from where the eye is to the named object over time seconds; nothing starts for
    // an unknown object or a time of 0 or less.
    void MoveToObject(const char* objectName, float time);
    void UpdateMoveToObject();
    // The view from the socket of the named object for time seconds.
    void LookFromObject(const char* objectName, const char* socketName, float time);
    void UpdateLookFrom();
    // The listener takes the eye every kListenerPeriod.
    void UpdateSoundListener();

    // The world's start and end.
    void OnStartWorld();
    void OnEndWorld();

    // A shake seen from the source point that dies away over the block's duration; nothing starts
    // without amplitudes or duration.
    void StartShortShake(const ShortShakeParams* params, const DV* source);
    // A shake from the object that runs until it is stopped; it starts when the block has an
    // amplitude, and a running one takes the new block.
    void SetConstantShakeParams(const ConstantShakeParams* params, EObjectSlot* source);
    // A deleted object stops the constant shake it started.
    void StopConstantShakeFrom(const EObjectSlot* object);
    void StopShakes();
    // Both shakes off and back to their default blocks.
    void ResetShakes();
    // The shakes' step for one frame: each axis swings on and the angles fade with the distance
    // from the source; the short shake dies away with its remaining time.
    void UpdateShakeScreen();

    // Looks from the named object (at most kMaxPositioningAngle wide), the mouse's look angles
    // starting again from 0; with no such object the look ends and the mouse takes over from
    // where the camera looks.
    void SetCameraPositioning(const char* objectName, float angle);

    // The camera's state: shakes, zoom, flight, look from a socket, look from an object, far
    // plane and clear colour, orientations and axes. Loading refuses a state that ends early or
    // is damaged and then changes nothing.
    bool SaveState(FILE* file);
    bool LoadState(FILE* file);

    DV m_vPosition;
    // The front axis, unit length, with the side and up axes.
    DV m_vDirection{0, 0, 1};
    DV m_vSide{1, 0, 0};
    DV m_vUp{0, 1, 0};
    // The point the view looks at: one unit ahead of the eye along the shaken front axis.
    DV m_vLookAt;
    // The orientation last set, and the one the view is built from. Nothing rolls the camera, so
    // each set makes them equal; until the first they differ (the axes above follow the second).
    EOrientation m_Orientation;
    EOrientation m_EffectiveOrientation;
    EOrientation m_SavedOrientation;
    EOrientation m_SavedEffectiveOrientation;
    pmath::Matrix m_View = pmath::Identity();
    pmath::Matrix m_Projection = pmath::Identity();
    pmath::Matrix m_ProjectionNear = pmath::Identity();
    pmath::Matrix m_ProjectionInfinite = pmath::Identity();
    float m_fGamma;
    float m_fGammaR;
    float m_fGammaG;
    float m_fGammaB;
    // While set, mouse movement at the start of a level is not discarded.
    uint8_t m_bOverride;
    float m_fFarZ;
    float m_fFrameTime;

    // Zoom: held by whoever asks each frame, amount 0..1; the vertical field of view is the
    // factor times a quarter turn.
    uint8_t m_bZoomRequested;
    float m_fZoomAmount;
    float m_fFovFactor;
    // The size of the far plane.
    float m_fFrustumHeight;
    float m_fFrustumWidth;

    float m_fListenerTimer;
    DV m_vListenerUp{0, 1, 0};

    uint8_t m_bMoveActive;
    DV m_vMoveStart;
    EOrientation m_MoveStartOrientation;
    float m_fMoveDuration;
    float m_fMoveElapsed;
    EObjectSlot* m_pMoveTarget;

    uint8_t m_bLookFromActive;
    EObjectSlot* m_pLookFromObject;
    char m_szLookFromSocket[kSocketNameSize];
    float m_fLookFromTime;

    ShortShake m_ShortShake;
    ConstantShake m_ConstantShake;

    // The look from an object: while on, the mouse does not turn the view.
    uint8_t m_bPositioning;
    char m_szPositioningObject[kPositioningNameSize];
    float m_fPositioningAngle;

private:
    // The state's fields in file order, in either direction.
    void TransferState(BinaryTransfer& f, uint32_t& clearColour);
    bool StateIsPlausible() const;
};

extern ECamera g_Camera;
