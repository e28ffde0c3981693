// The camera's saved state: the shakes, the zoom, the flight to an object, the look from a socket
// and from an object, the far plane and the frame's clear colour, the orientations, the eye and
// its axes, in that order. Objects go by name and are found again when the state is read. The
// state keeps places for a few values this camera has no use for (an orthographic projection among
// them); they are written as constants and passed over when read.
//
// The reader fills a copy of the camera and takes it only when the whole state was there and makes
// sense, so a state that ends early or is damaged changes nothing.
#include "core/BinaryStream.h"
#include "core/EConsole.h"
#include "core/StringHelpers.h"
#include "world/ECamera.h"
#include "world/EEngine.h"

namespace {

// A place the state keeps: written as given, read and dropped.
template <class T>
void Reserved(BinaryTransfer& f, T value) {
    f.Value(value);
}

// An object as a present byte and its name; read back, the object of that name in this world.
void TransferObject(BinaryTransfer& f, EObjectSlot*& object) {
    char name[EObjectSlot::kNameSize] = {};
    uint8_t present = 0;
    if (f.Writing() && object && object->m_bUsed) {
        present = 1;
        CopyBounded(name, object->m_szName);
    }
    f.Value(present);
    if (present) f.Text(name);
    if (!f.Writing()) object = present ? g_Engine.FindObject(name, false) : nullptr;
}

void TransferShortShake(BinaryTransfer& f, ECamera::ShortShake& s) {
    f.Value(s.m_Params.m_bOn), f.Value(s.m_Params.m_Axes), f.Value(s.m_Params.m_fRange);
    f.Value(s.m_Params.m_fDuration), f.Value(s.m_Params.m_bNegative);
    f.Value(s.m_vSource), f.Value(s.m_bActive), f.Value(s.m_Axes);
    f.Value(s.m_fRemaining), f.Value(s.m_fDirection);
}

void TransferConstantShake(BinaryTransfer& f, ECamera::ConstantShake& c) {
    f.Value(c.m_Params.m_bOn), f.Value(c.m_Params.m_Axes), f.Value(c.m_Params.m_fRange);
    f.Value(c.m_bActive), f.Value(c.m_Axes);
    TransferObject(f, c.m_pSource);
}

bool IsFlag(uint8_t value) { return value <= 1; }

}  // namespace

void ECamera::TransferState(BinaryTransfer& f, uint32_t& clearColour) {
    TransferShortShake(f, m_ShortShake);
    TransferConstantShake(f, m_ConstantShake);
    f.Value(m_bZoomRequested), f.Value(m_fZoomAmount), f.Value(m_fFovFactor);
    f.Value(m_bMoveActive), f.Value(m_vMoveStart), f.Orientation(m_MoveStartOrientation);
    f.Value(m_fMoveDuration), f.Value(m_fMoveElapsed);
    TransferObject(f, m_pMoveTarget);
    f.Value(m_bLookFromActive);
    TransferObject(f, m_pLookFromObject);
    f.Text(m_szLookFromSocket), f.Value(m_fLookFromTime);
    Reserved<uint8_t>(f, 0);
    f.Value(m_bPositioning), f.Text(m_szPositioningObject), f.Value(m_fPositioningAngle);
    Reserved<uint8_t>(f, 1);
    Reserved<uint8_t>(f, 0);  // orthographic projection: never
    f.Value(clearColour);
    Reserved(f, 0.0f), Reserved(f, 0.0f);
    f.Value(m_fFarZ);
    Reserved(f, 0.0f);
    Reserved(f, 0.0f);  // the orthographic projection's height
    // The saved effective orientation has two places.
    f.Orientation(m_EffectiveOrientation);
    f.Orientation(m_SavedEffectiveOrientation), f.Orientation(m_SavedEffectiveOrientation);
    f.Orientation(m_Orientation), f.Orientation(m_SavedOrientation);
    f.Value(m_vDirection), f.Value(m_vLookAt);
    Reserved(f, DV{});
    f.Value(m_vPosition), f.Value(m_vSide), f.Value(m_vUp);
}

// Switches hold 0 or 1; a running flight and a running short shake divide by their durations; the
// far plane lies ahead of the eye.
bool ECamera::StateIsPlausible() const {
    const uint8_t flags[] = {m_ShortShake.m_bActive, m_ConstantShake.m_bActive, m_bZoomRequested, m_bMoveActive,
                             m_bLookFromActive, m_bPositioning};
    for (uint8_t flag : flags)
        if (!IsFlag(flag)) return false;
    if (m_bMoveActive && !(m_fMoveDuration > 0)) return false;
    if (m_ShortShake.m_bActive && !(m_ShortShake.m_Params.m_fDuration > 0)) return false;
    return m_fFarZ > 0;
}

bool ECamera::SaveState(FILE* file) {
    if (!file) return false;
    BinaryTransfer out(file, true);
    uint32_t clearColour = g_Engine.m_uBackgroundColour;
    TransferState(out, clearColour);
    return !std::ferror(file);
}

bool ECamera::LoadState(FILE* file) {
    if (!file) return false;
    ECamera loaded(*this);
    BinaryTransfer in(file, false);
    uint32_t clearColour = 0;
    loaded.TransferState(in, clearColour);
    if (!FileReadComplete(file) || !loaded.StateIsPlausible()) {
        g_Console.Print("ERROR: ECamera::LoadState: damaged state file");
        return false;
    }
    *this = loaded;
    g_Engine.SetBackgroundColour(clearColour);
    SaveOrientation();
    return true;
}
