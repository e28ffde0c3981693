/*
 * Finds a flight area over the world's "grass" marker, makes the birds there and moves them each
 * frame. FlightArea gives Load a centre and the area's size. Create draws each bird's oval inside
 * that area and puts its object on the oval's first point. Update copies the frame time into
 * m_fFrameTime, which Animate and Fly then read. Reset only clears the records, and Release
 * deletes the engine objects.
 */
#include "game/CSeagullMgr.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/EConsole.h"
#include "core/ESettings.h"
#include "core/NumericHelpers.h"
#include "mesh/EMesh.h"
#include "platform/os/Random.h"
#include "world/EEngine.h"
#include "world/IntersectFilters.h"

CSeagullMgr g_SeagullMgr;

namespace {

constexpr const char* kMarker = "grass";
constexpr const char* kFlappingClip = "leci";
constexpr const char* kGlidingClip = "szybuje";
constexpr float kBlend = 0.3f;
constexpr float kProbeAbove = 100.0f;
constexpr float kProbeLength = 200.0f;
constexpr float kStartHeightRandom = 10.0f;
constexpr int kPlacementTries = 64;
constexpr float kTwoPi = 6.28318530718f;
// Seagulls are visible and no target of the queries that look for live characters.
constexpr uint32_t kSeagullObjectFlags = 0x81;

// A value up to range away from zero on either side, its sign taken from one random bit.
float SignedRandom(float range) { return (plat::Random() & 1) ? -RandomFloat(range) : RandomFloat(range); }

const char* Clip(int32_t state) { return state == SeagullRecord::kGliding ? kGlidingClip : kFlappingClip; }

}  // namespace

// The records are cleared without deleting their objects; Release is the call that deletes them.
void CSeagullMgr::Reset() {
    if (!g_Settings.m_bDrawBirds) return;
    for (SeagullRecord& bird : m_Birds) bird = SeagullRecord{};
}

// Runs whatever the option says, so birds made before the option was turned off are still deleted.
void CSeagullMgr::Release() {
    for (SeagullRecord& bird : m_Birds) {
        if (bird.m_pObject) g_Engine.DeleteObject(bird.m_pObject);
        bird.m_pObject = nullptr;
        bird.m_bUsed = 0;
    }
}

// The area is the marker mesh's bounding box along x and z, each side capped at 900: a 1200 by 400
// box gives 900 by 400.
bool CSeagullMgr::FlightArea(DV* centre, float* sizeX, float* sizeZ) const {
    EObjectSlot* marker = g_Engine.FindObject(kMarker, false);
    if (!marker) return false;
    if (marker->Type != OT_MESH) {
        g_Console.Print("Object \"grass\" must be a mesh!");
        return false;
    }
    const EMesh* mesh = marker->Mesh();
    if (!mesh) {
        g_Console.Print("Object \"grass\" does not have EMesh object created!");
        return false;
    }
    // The probe runs from 100 above the marker to 100 below it. A hit puts the centre 100 over the
    // ground; a miss puts it 30 over the marker itself.
    const DV from = marker->m_vPosition + DV{0, kProbeAbove, 0};
    DV ground;
    if (LevelSurfaceHit(from, from - DV{0, kProbeLength, 0}, marker, &ground)) {
        *centre = ground + DV{0, kFlightHeight, 0};
    } else {
        *centre = marker->m_vPosition + DV{0, kHeightWithoutGround, 0};
        g_Console.Print("BRAK ziemi pod markerem grass.");
    }
    *sizeX = std::min(mesh->m_vMax.x - mesh->m_vMin.x, kMaxAreaSize);
    *sizeZ = std::min(mesh->m_vMax.z - mesh->m_vMin.z, kMaxAreaSize);
    return true;
}

void CSeagullMgr::Load() {
    if (!g_Settings.m_bDrawBirds) return;
    DV centre;
    float sizeX = 0, sizeZ = 0;
    if (!FlightArea(&centre, &sizeX, &sizeZ)) return;
    for (uint32_t i = 0; i < kBirds; ++i) Create(m_Birds[i], i, centre, sizeX, sizeZ);
}

// The stretch factors fall between 1 and 2, and the bounds are 0.7 of the area: a 900-wide area
// gives 630 either side of its centre.
void CSeagullMgr::Create(SeagullRecord& bird, uint32_t index, const DV& centre, float sizeX, float sizeZ) {
    bird = SeagullRecord{};
    bird.m_uIndex = index;
    // Only a placeholder: Animate's first call replaces it, since m_bStarted is cleared below.
    bird.m_fAnimationTimer = kCreatedTimer;
    bird.m_fFactor1 = 1.0f + RandomFloat(1.0f);
    bird.m_fFactor2 = 1.0f + RandomFloat(1.0f);
    const float boundX = kAreaShare * sizeX;
    const float boundZ = kAreaShare * sizeZ;
    // The oval's centre: a point of the area drawn until it lies within the bounds (the area's
    // centre when none does).
    bird.m_vCircleCentre = centre;
    // Offsets are drawn up to the whole size either side but kept only within the bounds. The
    // height offset of up to 10 stays with the accepted point.
    for (int k = 0; k < kPlacementTries; ++k) {
        const DV p = centre + DV{SignedRandom(sizeX), SignedRandom(kStartHeightRandom), SignedRandom(sizeZ)};
        if (std::fabs(p.x - centre.x) <= boundX && std::fabs(p.z - centre.z) <= boundZ) {
            bird.m_vCircleCentre = p;
            break;
        }
    }
    // The oval reaches no farther than the bounds from the area's centre.
    bird.m_fRadiusX =
        std::min(kMaxRadius, (boundX - std::fabs(bird.m_vCircleCentre.x - centre.x)) / bird.m_fFactor1);
    bird.m_fRadiusZ =
        std::min(kMaxRadius, (boundZ - std::fabs(bird.m_vCircleCentre.z - centre.z)) / bird.m_fFactor2);
    bird.m_fAngle = RandomFloat(kTwoPi);
    bird.m_vPosition = CirclePoint(bird);
    const DV scaling{kScale, kScale, kScale};
    // The object starts on the oval's current point, so the first Fly finds no heading and only
    // sets the position.
    bird.m_pObject = g_Engine.CreateObject(OT_SKINMESH, kSeagullModel, kSeagullObjectFlags, 0, &bird.m_vPosition, &scaling);
    if (bird.m_pObject) {
        std::snprintf(bird.m_pObject->m_szName, sizeof bird.m_pObject->m_szName, "mewa%u", index);
        // Both clips are read now, so no bird reads a file while the game runs.
        g_Engine.SetObjectAnimation(bird.m_pObject, kGlidingClip, false, 0);
        g_Engine.SetObjectAnimation(bird.m_pObject, kFlappingClip, false, 0);
    }
    // Set even when no object was made: Update then drops the bird with one console line.
    bird.m_bUsed = 1;
    bird.m_bStarted = 0;
}

// At angle 0 the bird sits the stretched z radius from the centre on the negative z side. A
// quarter turn puts it the stretched x radius away on the negative x side.
DV CSeagullMgr::CirclePoint(const SeagullRecord& bird) {
    return bird.m_vCircleCentre - DV{std::sin(bird.m_fAngle) * bird.m_fRadiusX * bird.m_fFactor1, 0,
                                     std::cos(bird.m_fAngle) * bird.m_fRadiusZ * bird.m_fFactor2};
}

void CSeagullMgr::Update() {
    if (!g_Settings.m_bDrawBirds) return;
    m_fFrameTime = g_Engine.m_fFrameTime;
    // The hidden flag is written to every live bird each frame, so switching the reduced render
    // either way takes effect. Hidden birds neither animate nor move.
    const uint8_t hidden = g_Settings.m_bSimpleRender ? 1 : 0;
    for (SeagullRecord& bird : m_Birds)
        if (bird.m_bUsed && bird.m_pObject) bird.m_pObject->m_bHidden = hidden;
    if (hidden) return;
    for (SeagullRecord& bird : m_Birds) {
        if (!bird.m_bUsed) continue;
        if (!bird.m_pObject || !bird.m_pObject->SkinMesh()) {
            // Told once: the bird is given up rather than reported every frame.
            g_Console.Print("Brak eM");
            bird.m_bUsed = 0;
            continue;
        }
        Animate(bird);
        Fly(bird);
    }
}

// The first call draws a state and a 2 to 10 timer, with no countdown that frame. A clip changes
// only when the current one has finished. If the timer has then run out, a new state is drawn:
// flapping lasts 2 to 4 and gliding 3 to 9. Either way the clip is restarted with a 0.3 blend.
void CSeagullMgr::Animate(SeagullRecord& bird) {
    if (!bird.m_bStarted) {
        bird.m_iAnimationState = plat::Random() & 1;
        bird.m_fAnimationTimer = 2.0f + RandomFloat(8.0f);
        bird.m_bStarted = 1;
    } else {
        bird.m_fAnimationTimer -= m_fFrameTime;
    }
    if (!g_Engine.IsObjectAnimationFinished(bird.m_pObject)) return;
    if (bird.m_fAnimationTimer <= 0) {
        bird.m_iAnimationState = plat::Random() & 1;
        bird.m_fAnimationTimer = bird.m_iAnimationState == SeagullRecord::kFlapping ? 2.0f + RandomFloat(2.0f)
                                                                                    : 3.0f + RandomFloat(6.0f);
    }
    g_Engine.SetObjectAnimation(bird.m_pObject, Clip(bird.m_iAnimationState), false, kBlend);
}

void CSeagullMgr::Fly(SeagullRecord& bird) {
    const DV from = bird.m_vPosition;
    // The point comes from the angle before this frame's step, and the heading runs from last
    // frame's point to it, so the bird faces the way it moved.
    bird.m_vPosition = CirclePoint(bird);
    const DV heading = bird.m_vPosition - from;
    if (pmath::Length(heading) > 0)
        g_Engine.SetObjectTransform(bird.m_pObject, bird.m_vPosition, EOrientation::EOrientationFromDirection(&heading),
                                    false, false);
    else
        g_Engine.SetObjectPosition(bird.m_pObject, bird.m_vPosition, false);
    const float rate = bird.m_iAnimationState == SeagullRecord::kGliding ? kGlidingRate : kFlappingRate;
    // Gliding advances three times slower than flapping (0.02 against 0.06 times the frame time);
    // fmod keeps the angle below a full turn.
    bird.m_fAngle = std::fmod(bird.m_fAngle + m_fFrameTime * rate, kTwoPi);
}
