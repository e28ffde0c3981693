#pragma once
// The eight player profiles. Each is one file "save\N.prf": the version 37, then the record, written
// and read field by field in little-endian order. One profile is current for the menu, the player
// and the opponents; the manager also grants the achievements and draws their pop-up.
#include <cstdint>
#include <string>

#include "vehicles/MachineRecord.h"

// The achievement flags and counters: 36 bytes, the flags at the byte positions the achievements
// page names (0, 1, 2, 8, 16, 17, 18, 24, 32). The m_Reserved fields are read by nothing and kept
// only so that every later field stays where the profile file has it: do not remove them.
struct ProfileAchievements {
    uint8_t m_bAllRoutes = 0;
    uint8_t m_bMoney = 0;
    uint8_t m_bPlayTime = 0;
    uint8_t m_Reserved0 = 0;
    float m_fPlayTime = 0;
    uint8_t m_bRaceTime = 0;
    uint8_t m_Reserved1[3] = {};
    uint32_t m_uMachinesBought = 0;
    uint8_t m_bMachines = 0;
    uint8_t m_bRoute10 = 0;
    uint8_t m_bRoute21 = 0;
    uint8_t m_Reserved2 = 0;
    uint32_t m_uOvertakes = 0;
    uint8_t m_bOvertakes = 0;
    uint8_t m_Reserved3[3] = {};
    uint32_t m_uHensScared = 0;
    uint8_t m_bHens = 0;
    uint8_t m_Reserved4[3] = {};
};
static_assert(sizeof(ProfileAchievements) == 36, "the achievement block is 36 bytes");

// One profile (57,760 bytes in the file).
struct ProfileRecord {
    static constexpr int kNameSize = 35;
    // Results are kept for routes 0..59; the reserved areas after both arrays stay unused, kept
    // only for the profile file's layout: do not remove them.
    static constexpr int kRoutes = 60;
    static constexpr int kMachines = 64;
    static constexpr int kReservedSize = 272;
    static constexpr int kNoMachine = 64;

    uint8_t m_bUsed;
    char m_szName[kNameSize];
    uint32_t m_uBestPlace[kRoutes];
    uint8_t m_Reserved1[kReservedSize];
    uint32_t m_uCarouselPos;
    float m_fBestTime[kRoutes];
    uint8_t m_Reserved2[kReservedSize];
    int32_t m_iMoney;
    // -1 not chosen yet, 0 easy, 1 normal, 2 hard.
    int32_t m_iDifficulty;
    uint32_t m_uOwnedCount;
    MachineRecord m_Machines[kMachines];
    uint8_t m_bOwned[kMachines];
    // The machine slot the profile drives; -1 or 64 when none.
    int32_t m_iSelectedMachine;
    uint32_t m_uUpgrade1Price1[kMachines];
    uint32_t m_uUpgrade1Price2[kMachines];
    uint32_t m_uUpgrade3Price1[kMachines];
    uint32_t m_uUpgrade3Price2[kMachines];
    uint32_t m_uUpgrade2Price[kMachines];
    uint32_t m_uDriver;
    ProfileAchievements m_Achievements;

    // The best place of a route, 0 for a route without a result or beyond the kept routes.
    uint32_t BestPlace(int route) const;
    float BestTime(int route) const;
};

// A gearbox: the number of forward gears, then the ratios by gear position (0 reverse, 1 neutral,
// then the forward gears; the last float is the gear-change time).
struct GearTable {
    int32_t m_iGears;
    float m_fRatios[8];
};
extern GearTable g_GearTables[3];

class CProfileMgr {
public:
    static constexpr uint32_t kSlots = 8;
    static constexpr uint32_t kVersion = 37;
    static constexpr uint32_t kFileSize = 57764;
    static constexpr int32_t kStartMoney = 21000;
    static constexpr float kNoTime = 1800.0f;
    static constexpr float kPopupSeconds = 10.0f;

    // Whether a profile file was taken. A file of another version and a damaged one look alike
    // (the version word is all that tells them apart): both are unreadable.
    enum class LoadResult { Loaded, Missing, Unreadable };

    CProfileMgr();
    virtual ~CProfileMgr();

    // At start-up: every slot loaded, then saved again; a farmer's file whose numbers the loading
    // put right stays as it is until the game next saves that profile.
    void Init();
    // "save\N.prf".
    const char* GetProfilePath(uint32_t slot);
    // Writes the slot's file whole or not at all (the platform's whole-file write). A free slot's
    // file is deleted. A file kept in place because it could not be read is neither. A save that
    // wrote the file ends what ResultLost says.
    void SaveProfile(uint32_t slot);
    // An unreadable file is set aside (see SetAsidePath) and its slot made free, so that the slot
    // can take a new farmer and nothing the player had is lost. A number out of its range is
    // replaced (the machine's own value, the start's) and one console line names what was.
    LoadResult LoadProfile(uint32_t slot);
    void ResetProfile(uint32_t slot);
    void NewProfile(uint32_t slot);
    void SelectProfile(uint32_t slot);
    // The current profile as last saved. When its file cannot be read (it was never written, or it
    // is damaged), the profile in memory goes on as it is.
    void ReloadCurrent();
    // Saves the current profile when one is selected.
    void SaveCurrent();
    void CountOwnedMachines();
    // Points the current machine at the current profile's selected slot.
    void UpdateCurrentMachine();

    // After a result screen; every game frame; in the 2-D pass; on a world's load.
    void CheckRaceAchievements(uint32_t place, float raceTime);
    void CheckAchievements();
    void DrawAchievementPopup();
    void ClearPopup();

    // A finished run of a route booked into the current profile: the prize paid, a better place
    // (1..3) and a better time (of any place) kept for a route of 0..59 (a route beyond keeps no
    // result), the profile saved, then the race achievements checked. The prize paid: all of it,
    // or (said on the console) what the money takes below its limit; without a profile chosen,
    // nothing is booked and the whole prize counts as paid.
    int32_t BookResult(int route, uint32_t place, float runTime, int32_t prize);

    // Adds to the current profile's money, held within the 32-bit range: what was added.
    int32_t AddMoney(int32_t amount);
    // A route's entry fee, charged from the current profile when the route starts and saved, is
    // held until the level stands (its player's machine, its road, its computer's machines made):
    // a level that cannot be played gives it back, and the profile is saved again.
    void ChargeEntryFee(int32_t fee);
    void KeepEntryFee() { m_iEntryFeeHeld = 0; }
    void RefundEntryFee();

    // The machine the current profile drives: null when its selected slot is none. Before the menu
    // selected a profile, a start straight into a world drives the machine fitted to its route (see
    // SetUnchosenMachine), else the profile's own choice, else a new machine of type 0.
    const MachineRecord* CurrentMachine() const;
    // The slot a start with no farmer chosen drives unless its route needs another machine: the
    // current profile's choice when it names one, else the first vehicle type.
    int UnchosenMachineSlot() const;
    // A start with no farmer chosen drives the slot's machine: the current profile's record of it
    // when the profile is a farmer's, else a new machine of its type. The profile is not changed.
    void SetUnchosenMachine(int slot);

    // What became of a slot's file, for the profiles page: where an unreadable file was set aside
    // ("" when none was); whether one could be neither read nor set aside and stays where it is
    // (the slot then takes no new farmer); whether the slot's last save failed.
    const char* SetAsidePath(uint32_t slot) const;
    bool FileKept(uint32_t slot) const;
    bool SaveFailed(uint32_t slot) const;
    // Whether the farmer's last result was not saved in the run before this one: the file then
    // holds the farmer as saved before it, until this run saves the farmer.
    bool ResultLost(uint32_t slot) const;
    // A slot a new farmer may take: no profile in it and no kept file.
    bool SlotFree(uint32_t slot) const;

    // The achievement granted last: caption and text, shown while the timer runs.
    void Grant(uint8_t ProfileAchievements::*flag, const char* caption, const char* text, bool saveFirst);

    float m_fFrameTime;
    char m_szPopupCaption[256];
    char m_szPopupText[256];
    float m_fPopupTimer;
    uint32_t m_bProfileSelected;
    int32_t m_iCurrentSlot;
    ProfileRecord m_Profiles[kSlots];
    uint32_t m_uPopupValue;
    ProfileRecord* m_pCurrentProfile;
    MachineRecord* m_pCurrentMachine;

private:
    void SetAside(uint32_t slot);
    // The slot's file written (a free slot's deleted) as SaveProfile does; false when it was not.
    bool WriteProfile(uint32_t slot);
    // The mark of a lost result, in the save folder or the game's: left, taken away, and read (and
    // taken away) at start.
    static std::string ResultLostMark(uint32_t slot, bool inSaveFolder);
    void MarkResultLost(uint32_t slot);
    void UnmarkResultLost(uint32_t slot);
    void ReadResultLost(uint32_t slot);
    char m_szPath[32];
    char m_szSetAside[kSlots][40];
    bool m_bKeepFile[kSlots];
    bool m_bSaveFailed[kSlots];
    bool m_bResultLost[kSlots];
    bool m_bRepaired[kSlots];
    MachineRecord m_UnchosenMachine;
    bool m_bUnchosenMachineSet;
    int32_t m_iEntryFeeHeld = 0;
};

extern CProfileMgr g_ProfileMgr;

// The profile being played.
inline ProfileRecord& CurrentProfile() { return *g_ProfileMgr.m_pCurrentProfile; }
