#pragma once
// The crowd along a route: standing spectators made at the world's spawn markers, turned towards
// the player's machine, hidden when the camera is far, and put in the machine's way (running one
// down loses the run, or, in a race, puts the machine back at the start); at the end of the cup
// race the spectators standing on the podium's places give way to the drivers, who celebrate.
#include <cstdint>

#include "core/DV.h"
#include "core/EOrientation.h"

class EObjectSlot;

// One spectator model: its file and the animations it may stand with.
struct SpectatorModel {
    static constexpr int kNameSize = 256;
    static constexpr int kAnimations = 16;
    static constexpr int kAnimationNameSize = 64;
    char m_szFile[kNameSize];
    char m_szAnimations[kAnimations][kAnimationNameSize];
    uint32_t m_uAnimationCount;
};

struct Spectator {
    EObjectSlot* m_pObject;
    const SpectatorModel* m_pModel;
    DV m_vPosition;
    EOrientation m_Orientation;
    // The marker's orientation, which cutscenes show the spectator in.
    EOrientation m_InitialOrientation;
};

class CSpectators {
public:
    static constexpr int kModelSlots = 32;
    static constexpr uint32_t kModels = 14;
    static constexpr int kSlots = 200;
    static constexpr uint32_t kMaxSpectators = 199;
    static constexpr const char* kSpawnMarker = "prefabs\\special\\spawn.x";

    CSpectators();
    ~CSpectators();

    // Clears the tables, builds the model table and puts a spectator at the world's spawn
    // markers: with post-processing off only about one marker in three, except on the cup route
    // and in the intro, where every marker gets one.
    void Load();
    // Every spectator's frame: shown or hidden by its distance from the camera, turned towards the
    // player (or back to its marker's way during a cutscene), and tested against the machine.
    void Update();
    // Deletes every spectator's object.
    void Release();
    // The player's driver takes podium place 1 to 3.
    void Podium(int place);
    // Another driver takes a podium place (1 to 6; 4 to 6 are 1 to 3 again): the profile's driver
    // moved on by the offset, past the last driver round to the first.
    void PlaceOpponentOnPodium(int place, int driverOffset);

    // The model table: 14 models, each standing with "stoi".
    void BuildModels();
    // A spectator of the model at the marker, standing on the ground below it; false when the
    // table is full or its object cannot be made.
    bool AddSpectator(EObjectSlot* marker, uint32_t model);

    SpectatorModel m_Models[kModelSlots];
    uint32_t m_uModelCount;
    Spectator m_Spectators[kSlots];
    uint32_t m_uCount;
    uint32_t m_uNextModel;

private:
    // Whether the marker is passed over without a spectator this time.
    static bool SkipMarker();
    void UpdateVisibility(Spectator& s) const;
    void TurnTowardsPlayer(Spectator& s) const;
    // The machine, its implement or its front loader runs into the spectator.
    static bool TouchesMachine(const Spectator& s);
    // The spectator on podium place 1 to 3 swapped for the profile's driver moved on by the
    // offset, celebrating the place.
    void PutDriverOnPodium(int place, int driverOffset);
};

extern CSpectators g_Spectators;
