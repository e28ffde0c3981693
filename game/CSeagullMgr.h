#pragma once
// Seven seagulls circling high over the world's "grass" marker, each on its own oval inside the
// marker's area, now flapping ("leci"), now gliding ("szybuje"), and turning to face where they fly.
// They exist only with the "Draw birds" video option; the reduced render hides them.
#include <cstdint>

#include "core/DV.h"

class EObjectSlot;

inline constexpr const char* kSeagullModel = "models\\postacie\\mewa\\mewa.x";

struct SeagullRecord {
    static constexpr int32_t kFlapping = 0;
    static constexpr int32_t kGliding = 1;

    uint8_t m_bUsed = 0;
    uint32_t m_uIndex = 0;
    uint8_t m_bStarted = 0;
    EObjectSlot* m_pObject = nullptr;
    DV m_vPosition;
    // The oval's stretch along x and z, 1 to 2.
    float m_fFactor1 = 1;
    float m_fFactor2 = 1;
    // The oval: its centre, and its radii along x and z before the stretch.
    DV m_vCircleCentre;
    float m_fRadiusX = 0;
    float m_fRadiusZ = 0;
    float m_fAngle = 0;
    int32_t m_iAnimationState = kFlapping;
    float m_fAnimationTimer = 0;
};

class CSeagullMgr {
public:
    static constexpr int kBirds = 7;
    static constexpr float kScale = 0.08f;
    static constexpr float kFlightHeight = 100.0f;
    static constexpr float kHeightWithoutGround = 30.0f;
    static constexpr float kMaxAreaSize = 900.0f;
    // The birds keep within this share of the area's size from its centre.
    static constexpr float kAreaShare = 0.7f;
    static constexpr float kFlappingRate = 0.06f;
    static constexpr float kGlidingRate = 0.02f;
    static constexpr float kCreatedTimer = 300.0f;
    // The widest oval a bird flies, before its stretch.
    static constexpr float kMaxRadius = 60.0f;

    CSeagullMgr() = default;
    // The engine owns the birds' objects and is gone by then: nothing is deleted.
    ~CSeagullMgr() = default;

    // A world's start: with "Draw birds", no birds yet.
    void Reset();
    // At the level's start: the birds made over the "grass" marker.
    void Load();
    void Update();
    // Deletes the birds' objects.
    void Release();

    // Where a bird is on its oval at its angle.
    static DV CirclePoint(const SeagullRecord& bird);

    SeagullRecord m_Birds[kBirds];
    float m_fFrameTime = 0;

private:
    // The flight centre over the marker, and the area's size along x and z; false when the marker
    // is missing or is no mesh.
    bool FlightArea(DV* centre, float* sizeX, float* sizeZ) const;
    void Create(SeagullRecord& bird, uint32_t index, const DV& centre, float sizeX, float sizeZ);
    void Animate(SeagullRecord& bird);
    void Fly(SeagullRecord& bird);
};

extern CSeagullMgr g_SeagullMgr;
