#pragma once
// The flock of four hens on the road ahead of the player in races. Every two seconds the flock is
// moved 90 along the player's route path once the player is more than 90 from it; there the hens
// scratch and peck until a machine comes close. A hen runs straight away from the player's machine
// (below 6, and calms again beyond 7) or from a computer-driven machine (below 8), dropping feathers
// and clucking, and every hen that starts to run counts once in the profile's hens-scared counter.
//
// The hen model, its clips and the helpers below are shared with the menu's farmyard, whose hens
// only scratch and peck.
#include <cstdint>

#include "core/DV.h"
#include "core/EOrientation.h"
#include "platform/os/Random.h"

class EObjectSlot;

inline constexpr const char* kHenModel = "models\\postacie\\kura\\kura.x";
inline constexpr const char* kHenScratchClip = "kura_drapie";
inline constexpr const char* kHenPeckClip = "kura_dziobie";
inline constexpr const char* kHenRunClip = "kura_biegnie";
// A hen is visible and no target of the queries that look for live characters.
inline constexpr uint32_t kHenObjectFlags = 0x81;

// A horizontal unit direction at random: x and z each a random 15-bit number / 65,536 with a
// random sign, then normalised. The shared generator unless a draw can decide a result.
DV RandomHorizontalDirection(int (*draw)() = plat::Random);
// Scratching or pecking, by one random bit.
const char* RandomHenIdleClip();
// A hen of the model with the flags at the position and uniform scale, every clip of hers loaded,
// scratching; null when the model cannot be made.
EObjectSlot* CreateHenObject(const DV& position, float scale, uint32_t flags = kHenObjectFlags);
// The point dropped onto the level's ground: lifted by 1 and probed 1000 down, leaving out the
// object. Unchanged, and false, when there is no ground below.
bool DropHenOntoGround(DV* position, EObjectSlot* object);

struct HenRecord {
    // What the hen does: calm, scared this frame, or running and counted.
    static constexpr uint8_t kCalm = 0;
    static constexpr uint8_t kScared = 1;
    static constexpr uint8_t kRunning = 3;

    EObjectSlot* m_pObject = nullptr;
    DV m_vPosition;
    DV m_vFleeFrom;
    uint8_t m_bScared = kCalm;
    float m_fFleeDistance = 0;
    // Seconds since the last feathers.
    float m_fEffectTimer = 0;
    DV m_vRunDirection;
    EOrientation m_Orientation;
};

class CHens {
public:
    static constexpr int kHens = 4;
    static constexpr float kScale = 0.024f;
    static constexpr float kScareDistance = 6.0f;
    static constexpr float kCalmDistance = 7.0f;
    static constexpr float kCarScareDistance = 8.0f;
    static constexpr float kRunSpeed = 4.0f;
    static constexpr float kFlockAhead = 90.0f;
    static constexpr float kRelocationSeconds = 2.0f;
    static constexpr float kFeatherSeconds = 0.2f;
    // The flock centre before the flock is first placed: far from anything.
    static constexpr float kNowhere = 100000000.0f;

    CHens();
    // The engine owns the hens' objects and is gone by then: nothing is deleted.
    ~CHens() = default;

    // A world's start: no flock yet; on a route with opponents the four hens are made.
    void Load();
    // Every frame of a running world and of its cutscenes.
    void Update();
    // Deletes the hens' objects.
    void Release();

    // The threat test of one hen: the player's machine at the point, then the computer-driven
    // machines in use.
    void TestThreats(HenRecord& hen, const DV& player) const;

    HenRecord m_Hens[kHens];
    DV m_vFlockCentre;
    float m_fRelocationTimer = 0;
    // Shared by the four hens, so the flock clucks one at a time.
    float m_fCluckTimer = 0;

private:
    bool HasFlock() const;
    void PlaceFlock();
    void UpdateHen(HenRecord& hen, float dt);
    void Flee(HenRecord& hen, bool wasScared, float dt);
    void Idle(HenRecord& hen, bool wasScared);
    void Move(HenRecord& hen);
};

extern CHens g_Hens;
