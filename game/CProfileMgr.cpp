#include "game/CProfileMgr.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "core/BoundedFile.h"
#include "core/EConsole.h"
#include "core/ESettings.h"
#include "core/ETextMgr.h"
#include "core/FaultTable.h"
#include "core/FieldRange.h"
#include "core/StringHelpers.h"
#include "game/Achievements.h"
#include "platform/os/Files.h"
#include "render/EFont.h"
#include "vehicles/Physics.h"
#include "world/CRoutesMgr.h"
#include "world/EEngine.h"

CProfileMgr g_ProfileMgr;

GearTable g_GearTables[3];

namespace {

constexpr GearTable kGearTables[3] = {
    {4, {3.0f, 0.0f, 2.8f, 1.8f, 1.1f, 0.9f, 0.6f, 0.4f}},
    {5, {3.0f, 0.0f, 2.8f, 2.0f, 1.4f, 1.1f, 0.8f, 0.15f}},
    {5, {3.0f, 0.0f, 2.8f, 1.8f, 1.2f, 0.9f, 0.6f, 0.1f}},
};

// Prices of a machine by its class 0..3; a fifth class costs as much as the fourth.
constexpr uint32_t kMachinePrices[5] = {20000, 30000, 40000, 50000, 50000};
constexpr const char* kHornSound = "sounds\\horn1.wav";
constexpr const char* kStartSound = "sounds\\engine_start01.wav";
constexpr const char* kIdleSound = "sounds\\engine_idle02.wav";
constexpr float kLongFrame = 0.5f;
constexpr int kAllRoutesLast = 32;
constexpr uint32_t kPopupCaptionColour = 0xFFFFB630;
constexpr uint32_t kPopupTextColour = 0xFFD9D5BF;
// Names an unreadable profile file may be set aside under: "N.prf.bad", then "N.prf.bad2" and on.
constexpr int kSetAsideNames = 9;

// Every field of a record in file order; the writer and the reader walk the same list.
template <class Record, class Visit>
void VisitMachine(Record& m, Visit&& visit) {
    visit(m.m_uVehicleType);
    visit(m.m_uVehicleType2);
    visit(m.m_szHornSound);
    visit(m.m_szStartSound);
    visit(m.m_szEngineSound);
    visit(m.m_uPrice);
    visit(m.m_fTuning0);
    visit(m.m_fPowerFactor);
    visit(m.m_fTuning2);
    visit(m.m_fTuning3);
    visit(m.m_iUpgrade1);
    visit(m.m_iUpgrade3);
    visit(m.m_uTuningHook);
    visit(m.m_iUpgrade2);
    visit(m.m_uSkin);
    visit(m.m_Reserved);
    visit(m.m_uPaint);
}

template <class Record, class Visit>
void VisitAchievements(Record& a, Visit&& visit) {
    visit(a.m_bAllRoutes);
    visit(a.m_bMoney);
    visit(a.m_bPlayTime);
    visit(a.m_Reserved0);
    visit(a.m_fPlayTime);
    visit(a.m_bRaceTime);
    visit(a.m_Reserved1);
    visit(a.m_uMachinesBought);
    visit(a.m_bMachines);
    visit(a.m_bRoute10);
    visit(a.m_bRoute21);
    visit(a.m_Reserved2);
    visit(a.m_uOvertakes);
    visit(a.m_bOvertakes);
    visit(a.m_Reserved3);
    visit(a.m_uHensScared);
    visit(a.m_bHens);
    visit(a.m_Reserved4);
}

template <class Record, class Visit>
void VisitProfile(Record& r, Visit&& visit) {
    visit(r.m_bUsed);
    visit(r.m_szName);
    visit(r.m_uBestPlace);
    visit(r.m_Reserved1);
    visit(r.m_uCarouselPos);
    visit(r.m_fBestTime);
    visit(r.m_Reserved2);
    visit(r.m_iMoney);
    visit(r.m_iDifficulty);
    visit(r.m_uOwnedCount);
    for (auto& machine : r.m_Machines) VisitMachine(machine, visit);
    visit(r.m_bOwned);
    visit(r.m_iSelectedMachine);
    visit(r.m_uUpgrade1Price1);
    visit(r.m_uUpgrade1Price2);
    visit(r.m_uUpgrade3Price1);
    visit(r.m_uUpgrade3Price2);
    visit(r.m_uUpgrade2Price);
    visit(r.m_uDriver);
    VisitAchievements(r.m_Achievements, visit);
}

// The prices a machine slot takes on a reset, from its vehicle type's class: the machine's, then
// the upgrades' (engine levels 1 and 2, gearbox levels 1 and 2, brakes).
struct MachinePrices {
    uint32_t machine, upgrade1Level1, upgrade1Level2, upgrade3Level1, upgrade3Level2, upgrade2;
};

MachinePrices PricesOfClass(uint32_t c) {
    return {kMachinePrices[c], c * 2000 + 3000, c * 3000 + 5000, c * 1500 + 2000, c * 2500 + 3000, (c + 2) * 1000};
}

// The vehicle type's price class, held to the table.
uint32_t PriceClass(const VehicleType& type) {
    return static_cast<uint32_t>(std::clamp(type.m_iKlasa, 0, 4));
}

// The prices of a slot as its type sets them; a slot of a type not loaded costs as class 0.
MachinePrices OwnPrices(int slot) {
    const bool known = static_cast<uint32_t>(slot) < g_Physics.m_uVehicleCount;
    return PricesOfClass(known ? PriceClass(g_Physics.m_Vehicles[slot]) : 0);
}

// The numbers of a profile record, declared at their byte offsets in it. A field of the routes' or
// the machine slots' tables stands at its first entry's offset: entry n follows 4 n bytes on in a
// route's or a price table, 864 n bytes on in the machine slots. What picks a table entry or a
// model is held to the entries there are; money and prices are what a signed 32-bit sum can pay; a
// best time is one the clock kept (the start's 1800 s is none yet). A machine's tuning value lies
// from half to four times the machine's own: the shop's upgrades stay well within, and below half
// its power a machine crawls (at a power factor of 0 it drives at 1 m/s). The counters (machines
// bought, overtakes, hens scared) hold any count, the paint any colour; the carousel position, the
// tuning hook's value and the owned count are not read (the last is counted again).
constexpr double kMoneyLimit = std::numeric_limits<int32_t>::max();
constexpr double kMachineSlots = ProfileRecord::kMachines - 1;

constexpr FieldRange kUsedField{"used", 0, 0, 1, Beyond::Clamped, Stored::U8};
constexpr FieldRange kBestPlaceField{"best place", 36, 0, 3, Beyond::Clamped, Stored::U32};
constexpr FieldRange kBestTimeField{"best time", 552, 0, CProfileMgr::kNoTime, Beyond::Kept, Stored::F32};
constexpr FieldRange kMoneyField{"money", 1064, 0, kMoneyLimit, Beyond::Clamped, Stored::I32};
constexpr FieldRange kDifficultyField{"difficulty", 1068, -1, 2, Beyond::Kept, Stored::I32};
constexpr FieldRange kVehicleTypeField{"vehicle type", 1076, 0, kMachineSlots, Beyond::Kept, Stored::U32};
constexpr FieldRange kVehicleType2Field{"vehicle type again", 1080, 0, kMachineSlots, Beyond::Kept, Stored::U32};
constexpr FieldRange kPriceField{"price", 1852, 0, kMoneyLimit, Beyond::Kept, Stored::U32};
constexpr FieldRange kTuning0Field{"tuning 0", 1856, 18750, 150000, Beyond::Kept, Stored::F32};
constexpr FieldRange kPowerFactorField{"power factor", 1860, 0.45, 3.6, Beyond::Kept, Stored::F32};
constexpr FieldRange kTuning2Field{"tuning 2", 1864, 0.45, 3.6, Beyond::Kept, Stored::F32};
constexpr FieldRange kTuning3Field{"tuning 3", 1868, 0.6, 4.8, Beyond::Kept, Stored::F32};
constexpr FieldRange kEngineUpgradeField{"engine upgrade", 1872, 0, 2, Beyond::Clamped, Stored::I32};
constexpr FieldRange kGearboxUpgradeField{"gearbox upgrade", 1876, 0, 2, Beyond::Clamped, Stored::I32};
constexpr FieldRange kBrakesUpgradeField{"brakes upgrade", 1884, 0, 1, Beyond::Clamped, Stored::I32};
constexpr FieldRange kSkinField{"skin", 1888, 0, 5, Beyond::Clamped, Stored::U32};
constexpr FieldRange kOwnedField{"owned", 56372, 0, 1, Beyond::Clamped, Stored::U8};
constexpr FieldRange kSelectedMachineField{"selected machine", 56436, -1, ProfileRecord::kNoMachine, Beyond::Kept, Stored::I32};
constexpr FieldRange kEngine1PriceField{"engine level 1 price", 56440, 0, kMoneyLimit, Beyond::Kept, Stored::U32};
constexpr FieldRange kEngine2PriceField{"engine level 2 price", 56696, 0, kMoneyLimit, Beyond::Kept, Stored::U32};
constexpr FieldRange kGearbox1PriceField{"gearbox level 1 price", 56952, 0, kMoneyLimit, Beyond::Kept, Stored::U32};
constexpr FieldRange kGearbox2PriceField{"gearbox level 2 price", 57208, 0, kMoneyLimit, Beyond::Kept, Stored::U32};
constexpr FieldRange kBrakesPriceField{"brakes price", 57464, 0, kMoneyLimit, Beyond::Kept, Stored::U32};
constexpr FieldRange kDriverField{"driver", 57720, 0, 4, Beyond::Clamped, Stored::U32};
constexpr FieldRange kPlayTimeField{"play time", 57728, 0, std::numeric_limits<float>::max(), Beyond::Kept, Stored::F32};
// The achievements' flags, granted (1) or not.
constexpr FieldRange kAchievementFields[] = {
    {"all routes achievement", 57724, 0, 1, Beyond::Clamped, Stored::U8}, {"money achievement", 57725, 0, 1, Beyond::Clamped, Stored::U8},
    {"play time achievement", 57726, 0, 1, Beyond::Clamped, Stored::U8},  {"race time achievement", 57732, 0, 1, Beyond::Clamped, Stored::U8},
    {"machines achievement", 57740, 0, 1, Beyond::Clamped, Stored::U8},   {"route 10 achievement", 57741, 0, 1, Beyond::Clamped, Stored::U8},
    {"route 21 achievement", 57742, 0, 1, Beyond::Clamped, Stored::U8},   {"overtakes achievement", 57748, 0, 1, Beyond::Clamped, Stored::U8},
    {"hens achievement", 57756, 0, 1, Beyond::Clamped, Stored::U8},
};
constexpr uint8_t ProfileAchievements::*kAchievementFlags[] = {
    &ProfileAchievements::m_bAllRoutes, &ProfileAchievements::m_bMoney,     &ProfileAchievements::m_bPlayTime,
    &ProfileAchievements::m_bRaceTime,  &ProfileAchievements::m_bMachines,  &ProfileAchievements::m_bRoute10,
    &ProfileAchievements::m_bRoute21,  &ProfileAchievements::m_bOvertakes, &ProfileAchievements::m_bHens,
};

constexpr FieldRange kProfileFields[] = {
    kUsedField,          kBestPlaceField,       kBestTimeField,       kMoneyField,         kDifficultyField,
    kVehicleTypeField,   kVehicleType2Field,    kPriceField,          kTuning0Field,       kPowerFactorField,
    kTuning2Field,       kTuning3Field,         kEngineUpgradeField,  kGearboxUpgradeField, kBrakesUpgradeField,
    kSkinField,          kOwnedField,           kSelectedMachineField, kEngine1PriceField,  kEngine2PriceField,
    kGearbox1PriceField, kGearbox2PriceField,   kBrakesPriceField,    kDriverField,        kPlayTimeField,
    kAchievementFields[0], kAchievementFields[1], kAchievementFields[2], kAchievementFields[3], kAchievementFields[4],
    kAchievementFields[5], kAchievementFields[6], kAchievementFields[7], kAchievementFields[8],
};
constexpr FileFields kProfileFormat{"player profile", kProfileFields};
const DeclaredFields kProfileListed{kProfileFormat};

// The file's record is the struct's bytes, field by field: the declared offsets are the struct's.
constexpr size_t kMachine0 = offsetof(ProfileRecord, m_Machines);
static_assert(offsetof(ProfileRecord, m_uBestPlace) == kBestPlaceField.at);
static_assert(offsetof(ProfileRecord, m_fBestTime) == kBestTimeField.at);
static_assert(offsetof(ProfileRecord, m_iMoney) == kMoneyField.at);
static_assert(offsetof(ProfileRecord, m_iDifficulty) == kDifficultyField.at);
static_assert(kMachine0 + offsetof(MachineRecord, m_uVehicleType) == kVehicleTypeField.at);
static_assert(kMachine0 + offsetof(MachineRecord, m_uPrice) == kPriceField.at);
static_assert(kMachine0 + offsetof(MachineRecord, m_fPowerFactor) == kPowerFactorField.at);
static_assert(kMachine0 + offsetof(MachineRecord, m_uSkin) == kSkinField.at);
static_assert(offsetof(ProfileRecord, m_bOwned) == kOwnedField.at);
static_assert(offsetof(ProfileRecord, m_iSelectedMachine) == kSelectedMachineField.at);
static_assert(offsetof(ProfileRecord, m_uUpgrade2Price) == kBrakesPriceField.at);
static_assert(offsetof(ProfileRecord, m_uDriver) == kDriverField.at);
static_assert(offsetof(ProfileRecord, m_Achievements) + offsetof(ProfileAchievements, m_fPlayTime) ==
              kPlayTimeField.at);
static_assert(offsetof(ProfileRecord, m_Achievements) + offsetof(ProfileAchievements, m_bHens) ==
              kAchievementFields[8].at);

// What loading a record brought back into range: each number outside its field's range taken as
// the field is declared, each field said once for the file with the first entry that had it, and
// whether any number checked was within its range.
class Repairs {
public:
    explicit Repairs(const char* path) : m_szPath(path) {}

    // `own` is the value a field that keeps its default takes; `where` names the entry ("machine
    // 3", "route 6", "record"). A value within its range is a sign of a sound record unless told.
    template <class T>
    void Keep(T& value, const FieldRange& field, T own, const std::string& where = "record", bool sign = true) {
        const double read = static_cast<double>(value);
        if (field.Holds(read)) {
            m_bAnySound = m_bAnySound || sign;
            return;
        }
        ++m_iCount;
        m_Faults.Note(field.field, SaidOutside(m_szPath, where, field, read, TakenInstead(field, read, own)));
        value = field.beyond == Beyond::Clamped ? static_cast<T>(field.Within(read, own)) : own;
    }
    int Count() const { return m_iCount; }
    bool AnySound() const { return m_bAnySound; }
    // Says on the console what was brought back.
    void Report() { m_Faults.Report(); }

private:
    const char* m_szPath;
    int m_iCount = 0;
    bool m_bAnySound = false;
    FaultTable m_Faults;
};

std::string MachinePlace(int slot) { return "machine " + std::to_string(slot); }

// A machine slot that holds no machine, as a reset leaves the slot of a type the player cannot
// drive: no price and no tuning.
bool BlankMachine(const MachineRecord& m) {
    return m.m_uPrice == 0 && m.m_fTuning0 == 0 && m.m_fPowerFactor == 0 && m.m_fTuning2 == 0 && m.m_fTuning3 == 0;
}

void KeepMachine(ProfileRecord& r, int slot, Repairs& repairs) {
    MachineRecord& m = r.m_Machines[slot];
    const MachineRecord own;
    const MachinePrices prices = OwnPrices(slot);
    const std::string at = MachinePlace(slot);
    m.m_szHornSound[MachineRecord::kSoundNameSize - 1] = 0;
    m.m_szStartSound[MachineRecord::kSoundNameSize - 1] = 0;
    m.m_szEngineSound[MachineRecord::kSoundNameSize - 1] = 0;
    const auto type = static_cast<uint32_t>(slot);
    repairs.Keep(m.m_uVehicleType, kVehicleTypeField, type, at);
    repairs.Keep(m.m_uVehicleType2, kVehicleType2Field, type, at);
    repairs.Keep(m.m_iUpgrade1, kEngineUpgradeField, 0, at);
    repairs.Keep(m.m_iUpgrade3, kGearboxUpgradeField, 0, at);
    repairs.Keep(m.m_iUpgrade2, kBrakesUpgradeField, 0, at);
    repairs.Keep(m.m_uSkin, kSkinField, 0u, at);
    if (!BlankMachine(m)) {
        repairs.Keep(m.m_fTuning0, kTuning0Field, own.m_fTuning0, at);
        repairs.Keep(m.m_fPowerFactor, kPowerFactorField, own.m_fPowerFactor, at);
        repairs.Keep(m.m_fTuning2, kTuning2Field, own.m_fTuning2, at);
        repairs.Keep(m.m_fTuning3, kTuning3Field, own.m_fTuning3, at);
    }
    repairs.Keep(m.m_uPrice, kPriceField, prices.machine, at);
    repairs.Keep(r.m_uUpgrade1Price1[slot], kEngine1PriceField, prices.upgrade1Level1, at);
    repairs.Keep(r.m_uUpgrade1Price2[slot], kEngine2PriceField, prices.upgrade1Level2, at);
    repairs.Keep(r.m_uUpgrade3Price1[slot], kGearbox1PriceField, prices.upgrade3Level1, at);
    repairs.Keep(r.m_uUpgrade3Price2[slot], kGearbox2PriceField, prices.upgrade3Level2, at);
    repairs.Keep(r.m_uUpgrade2Price[slot], kBrakesPriceField, prices.upgrade2, at);
    repairs.Keep(r.m_bOwned[slot], kOwnedField, uint8_t{0}, at);
}

// A loaded record is taken only within its declared ranges: the name ends inside its field, and
// every number is brought back into what the game can play.
void KeepInRange(ProfileRecord& r, Repairs& repairs) {
    // Whether the slot holds a farmer is no sign of what the record holds.
    repairs.Keep(r.m_bUsed, kUsedField, uint8_t{0}, "record", false);
    r.m_szName[ProfileRecord::kNameSize - 1] = 0;
    repairs.Keep(r.m_uDriver, kDriverField, 0u);
    repairs.Keep(r.m_iDifficulty, kDifficultyField, -1);
    repairs.Keep(r.m_iSelectedMachine, kSelectedMachineField, ProfileRecord::kNoMachine);
    repairs.Keep(r.m_iMoney, kMoneyField, 0);
    repairs.Keep(r.m_Achievements.m_fPlayTime, kPlayTimeField, 0.0f);
    for (size_t i = 0; i < std::size(kAchievementFlags); ++i)
        repairs.Keep(r.m_Achievements.*kAchievementFlags[i], kAchievementFields[i], uint8_t{0});
    for (int route = 0; route < ProfileRecord::kRoutes; ++route) {
        const std::string at = "route " + std::to_string(route);
        repairs.Keep(r.m_uBestPlace[route], kBestPlaceField, 0u, at);
        repairs.Keep(r.m_fBestTime[route], kBestTimeField, CProfileMgr::kNoTime, at);
    }
    for (int slot = 0; slot < ProfileRecord::kMachines; ++slot) KeepMachine(r, slot, repairs);
}

// Whether a record holds anything of a farmer: a name, money other than a blank or a new record's,
// a result, a machine or an achievement. A record that says its slot is empty while it holds one
// has a damaged used byte.
bool HoldsAFarmer(const ProfileRecord& r) {
    const auto nonZero = [](auto value) { return value != 0; };
    const auto driven = [](float time) { return time != 0 && time != CProfileMgr::kNoTime; };
    const uint8_t* achievements = reinterpret_cast<const uint8_t*>(&r.m_Achievements);
    return r.m_szName[0] != 0 || (r.m_iMoney != 0 && r.m_iMoney != CProfileMgr::kStartMoney) ||
           std::any_of(std::begin(r.m_uBestPlace), std::end(r.m_uBestPlace), nonZero) ||
           std::any_of(std::begin(r.m_fBestTime), std::end(r.m_fBestTime), driven) ||
           std::any_of(std::begin(r.m_bOwned), std::end(r.m_bOwned), nonZero) ||
           std::any_of(achievements, achievements + sizeof r.m_Achievements, nonZero);
}

uint32_t OwnedCount(const ProfileRecord& r) {
    return static_cast<uint32_t>(std::count_if(std::begin(r.m_bOwned), std::end(r.m_bOwned), [](uint8_t b) { return b != 0; }));
}


// The record as the file holds it: the version, then every field in file order.
std::vector<char> ProfileFileBytes(const ProfileRecord& record) {
    std::vector<char> bytes;
    bytes.reserve(CProfileMgr::kFileSize);
    auto append = [&bytes](const auto& field) {
        const char* at = reinterpret_cast<const char*>(&field);
        bytes.insert(bytes.end(), at, at + sizeof field);
    };
    append(CProfileMgr::kVersion);
    VisitProfile(record, append);
    return bytes;
}

// The file's bytes when it holds exactly a profile file's size. Only one byte more than that is
// read: a file of a gigabyte costs no more than one of the right size.
bool ReadProfileBytes(const char* path, std::vector<char>& bytes) {
    FILE* file = plat::OpenFile(path, "rb");
    if (!file) return false;
    bytes.resize(CProfileMgr::kFileSize + 1);
    const size_t read = std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    return read == CProfileMgr::kFileSize;
}

// A whole profile file of this version read into the record, its numbers brought into range (what
// was put right goes to `repairs`). A missing file, or one that is not such a file (an empty slot's
// record that holds a farmer, or a farmer's record none of whose numbers is within its range),
// leaves the record as it was.
CProfileMgr::LoadResult ReadProfileFile(const char* path, ProfileRecord& record, Repairs& repairs) {
    if (!plat::FileExists(path)) return CProfileMgr::LoadResult::Missing;
    std::vector<char> bytes;
    if (!ReadProfileBytes(path, bytes)) return CProfileMgr::LoadResult::Unreadable;
    uint32_t version;
    std::memcpy(&version, bytes.data(), sizeof version);
    if (version != CProfileMgr::kVersion) return CProfileMgr::LoadResult::Unreadable;
    ProfileRecord read;
    size_t at = sizeof version;
    VisitProfile(read, [&](auto& field) {
        std::memcpy(&field, bytes.data() + at, sizeof field);
        at += sizeof field;
    });
    if (!read.m_bUsed && HoldsAFarmer(read)) return CProfileMgr::LoadResult::Unreadable;
    KeepInRange(read, repairs);
    if (read.m_bUsed && !repairs.AnySound()) return CProfileMgr::LoadResult::Unreadable;
    read.m_uOwnedCount = OwnedCount(read);
    std::memcpy(static_cast<void*>(&record), &read, sizeof record);
    return CProfileMgr::LoadResult::Loaded;
}

void ResetMachine(MachineRecord& m, uint32_t type, uint32_t priceClass) {
    m = MachineRecord{};
    m.m_uVehicleType = m.m_uVehicleType2 = type;
    m.m_uPrice = PricesOfClass(priceClass).machine;
    CopyBounded(m.m_szHornSound, kHornSound);
    CopyBounded(m.m_szStartSound, kStartSound);
    CopyBounded(m.m_szEngineSound, kIdleSound);
}

// The machine of a start straight into a world, before any profile was chosen.
const MachineRecord& DirectStartMachine() {
    static MachineRecord machine = [] {
        MachineRecord m;
        ResetMachine(m, 0, 0);
        return m;
    }();
    return machine;
}

}  // namespace

uint32_t ProfileRecord::BestPlace(int route) const {
    return route >= 0 && route < kRoutes ? m_uBestPlace[route] : 0;
}

float ProfileRecord::BestTime(int route) const {
    return route >= 0 && route < kRoutes ? m_fBestTime[route] : CProfileMgr::kNoTime;
}

CProfileMgr::CProfileMgr()
    : m_fFrameTime(0), m_szPopupCaption{}, m_szPopupText{}, m_fPopupTimer(0), m_bProfileSelected(0),
      m_iCurrentSlot(0), m_Profiles{}, m_uPopupValue(0), m_pCurrentProfile(&m_Profiles[0]),
      m_pCurrentMachine(nullptr), m_szPath{}, m_szSetAside{}, m_bKeepFile{}, m_bSaveFailed{}, m_bResultLost{},
      m_bRepaired{}, m_UnchosenMachine{}, m_bUnchosenMachineSet(false) {
    for (uint32_t slot = 0; slot < kSlots; ++slot) ResetProfile(slot);
}

CProfileMgr::~CProfileMgr() = default;

void CProfileMgr::Init() {
    for (uint32_t slot = 0; slot < kSlots; ++slot) {
        LoadProfile(slot);
        ReadResultLost(slot);
        // The file written again as it was read still lacks the lost result.
        if (!m_bRepaired[slot]) WriteProfile(slot);
    }
    UpdateCurrentMachine();
    std::memcpy(g_GearTables, kGearTables, sizeof g_GearTables);
    ClearPopup();
}

const char* CProfileMgr::GetProfilePath(uint32_t slot) {
    std::snprintf(m_szPath, sizeof m_szPath, "save\\%u.prf", slot);
    return m_szPath;
}

void CProfileMgr::SaveProfile(uint32_t slot) {
    if (!WriteProfile(slot)) return;
    // The file now holds the farmer as he is: what it lacked of an earlier run is no longer missing
    // from a file "as saved before it".
    UnmarkResultLost(slot);
    m_bResultLost[slot] = false;
}

bool CProfileMgr::WriteProfile(uint32_t slot) {
    if (slot >= kSlots || m_bKeepFile[slot]) return false;
    const char* path = GetProfilePath(slot);
    const ProfileRecord& record = m_Profiles[slot];
    m_bSaveFailed[slot] = false;
    if (!record.m_bUsed) {
        plat::DeleteFile(path);
        return true;
    }
    plat::CreateDirectory("save");
    const std::vector<char> bytes = ProfileFileBytes(record);
    m_bSaveFailed[slot] = !plat::WriteFileBytes(path, bytes.data(), bytes.size());
    // A farmer's file is saved again and again (each result, each reload): a folder that keeps
    // refusing it is said once.
    SayUnwritten(path, !m_bSaveFailed[slot]);
    return !m_bSaveFailed[slot];
}

// The mark of a lost result: an empty file "N.prf.unsaved", left when a result could not be written
// into the farmer's file. The game's memory of the result ends with the run; the mark tells the
// next start that the file lacks it. It goes into "save\", and where that folder takes not even an
// empty file (made read-only) into the game's folder, which the log is written in.
std::string CProfileMgr::ResultLostMark(uint32_t slot, bool inSaveFolder) {
    char path[sizeof m_szPath + 16];
    std::snprintf(path, sizeof path, "%s%u.prf.unsaved", inSaveFolder ? "save\\" : "", slot);
    return path;
}

void CProfileMgr::MarkResultLost(uint32_t slot) {
    const char none = 0;
    for (bool inSaveFolder : {true, false})
        if (plat::WriteFileBytes(ResultLostMark(slot, inSaveFolder), &none, 0)) return;
    g_Console.PrintStr3("Can't write file ", ResultLostMark(slot, true).c_str(),
                        " nor its copy in the game's folder: the next start cannot tell that the result was lost");
}

void CProfileMgr::UnmarkResultLost(uint32_t slot) {
    for (bool inSaveFolder : {true, false}) {
        const std::string mark = ResultLostMark(slot, inSaveFolder);
        if (plat::FileExists(mark)) plat::DeleteFile(mark);
    }
}

void CProfileMgr::ReadResultLost(uint32_t slot) {
    const bool marked = plat::FileExists(ResultLostMark(slot, true)) || plat::FileExists(ResultLostMark(slot, false));
    m_bResultLost[slot] = m_Profiles[slot].m_bUsed && marked;
    if (m_bResultLost[slot])
        g_Console.PrintStr5("CProfileMgr::Init: the last result of farmer ", m_Profiles[slot].m_szName,
                            " was not saved; ", GetProfilePath(slot), " holds the farmer as saved before it");
    UnmarkResultLost(slot);
}

CProfileMgr::LoadResult CProfileMgr::LoadProfile(uint32_t slot) {
    if (slot >= kSlots) return LoadResult::Missing;
    m_szSetAside[slot][0] = 0;
    m_bKeepFile[slot] = false;
    m_bRepaired[slot] = false;
    const char* path = GetProfilePath(slot);
    Repairs repairs(path);
    const LoadResult result = ReadProfileFile(path, m_Profiles[slot], repairs);
    if (result == LoadResult::Loaded) {
        m_bRepaired[slot] = repairs.Count() > 0;
        repairs.Report();
        return result;
    }
    ResetProfile(slot);
    if (result == LoadResult::Unreadable) SetAside(slot);
    return result;
}

// The file goes under the first set-aside name not in use, never over a file set aside before. When
// none is left, or the file cannot be moved, it stays where it is and its slot keeps it.
void CProfileMgr::SetAside(uint32_t slot) {
    char path[sizeof m_szPath];
    CopyBounded(path, GetProfilePath(slot));
    char aside[sizeof m_szSetAside[slot]];
    for (int n = 1; n <= kSetAsideNames; ++n) {
        if (n == 1) std::snprintf(aside, sizeof aside, "%s.bad", path);
        else std::snprintf(aside, sizeof aside, "%s.bad%i", path, n);
        if (plat::FileExists(aside) || plat::DirectoryExists(aside)) continue;
        if (!plat::RenameFile(path, aside)) break;
        CopyBounded(m_szSetAside[slot], aside);
        g_Console.PrintStr4("CProfileMgr::LoadProfile: ", path, " could not be read; it is kept as ", aside);
        return;
    }
    m_bKeepFile[slot] = true;
    g_Console.PrintStr3("ERROR CProfileMgr::LoadProfile: ", path,
                        " could not be read nor set aside; it stays, and its slot takes no new farmer");
}

const char* CProfileMgr::SetAsidePath(uint32_t slot) const { return slot < kSlots ? m_szSetAside[slot] : ""; }

bool CProfileMgr::FileKept(uint32_t slot) const { return slot < kSlots && m_bKeepFile[slot]; }

bool CProfileMgr::SaveFailed(uint32_t slot) const { return slot < kSlots && m_bSaveFailed[slot]; }

bool CProfileMgr::ResultLost(uint32_t slot) const { return slot < kSlots && m_bResultLost[slot]; }

bool CProfileMgr::SlotFree(uint32_t slot) const {
    return slot < kSlots && !m_Profiles[slot].m_bUsed && !m_bKeepFile[slot];
}

void CProfileMgr::ResetProfile(uint32_t slot) {
    if (slot >= kSlots) return;
    ProfileRecord& r = m_Profiles[slot];
    r.m_iDifficulty = -1;
    r.m_bUsed = 0;
    r.m_uCarouselPos = 0;
    r.m_uDriver = 0;
    r.m_Achievements = ProfileAchievements{};
    std::memset(r.m_szName, 0, sizeof r.m_szName);
    r.m_iMoney = kStartMoney;
    for (int route = 0; route < ProfileRecord::kRoutes; ++route) {
        r.m_uBestPlace[route] = 0;
        r.m_fBestTime[route] = kNoTime;
    }
    std::memset(r.m_Reserved1, 0, sizeof r.m_Reserved1);
    std::memset(r.m_Reserved2, 0, sizeof r.m_Reserved2);
    r.m_iSelectedMachine = -1;
    for (int t = 0; t < ProfileRecord::kMachines; ++t) {
        r.m_bOwned[t] = 0;
        std::memset(static_cast<void*>(&r.m_Machines[t]), 0, sizeof r.m_Machines[t]);
        r.m_uUpgrade1Price1[t] = r.m_uUpgrade1Price2[t] = 0;
        r.m_uUpgrade3Price1[t] = r.m_uUpgrade3Price2[t] = r.m_uUpgrade2Price[t] = 0;
    }
    r.m_uOwnedCount = 0;
    const uint32_t types = std::min<uint32_t>(g_Physics.m_uVehicleCount, ProfileRecord::kMachines);
    for (uint32_t t = 0; t < types; ++t) {
        const VehicleType& type = g_Physics.m_Vehicles[t];
        if (!type.m_bPlayerCanDrive) continue;
        ResetMachine(r.m_Machines[t], t, PriceClass(type));
        const MachinePrices prices = OwnPrices(static_cast<int>(t));
        r.m_uUpgrade2Price[t] = prices.upgrade2;
        r.m_uUpgrade1Price1[t] = prices.upgrade1Level1;
        r.m_uUpgrade1Price2[t] = prices.upgrade1Level2;
        r.m_uUpgrade3Price1[t] = prices.upgrade3Level1;
        r.m_uUpgrade3Price2[t] = prices.upgrade3Level2;
        r.m_iSelectedMachine = ProfileRecord::kNoMachine;
    }
    if (&r == m_pCurrentProfile) UpdateCurrentMachine();
}

void CProfileMgr::NewProfile(uint32_t slot) {
    if (slot >= kSlots) return;
    ResetProfile(slot);
    SaveProfile(slot);
}

void CProfileMgr::SelectProfile(uint32_t slot) {
    m_iCurrentSlot = -1;
    m_bProfileSelected = 0;
    if (slot >= kSlots || !m_Profiles[slot].m_bUsed) return;
    m_iCurrentSlot = static_cast<int32_t>(slot);
    m_pCurrentProfile = &m_Profiles[slot];
    m_bProfileSelected = 1;
    UpdateCurrentMachine();
    CountOwnedMachines();
}

void CProfileMgr::ReloadCurrent() {
    // -1, no slot, is beyond them all.
    const uint32_t slot = static_cast<uint32_t>(m_iCurrentSlot);
    if (slot >= kSlots) return;
    // A profile whose last save failed holds what its file lacks (a prize, a fee): it is written
    // now if the folder takes it, and the older file never replaces it.
    if (m_bSaveFailed[slot]) SaveProfile(slot);
    const char* path = GetProfilePath(slot);
    if (m_bSaveFailed[slot]) {
        g_Console.PrintStr3("CProfileMgr::ReloadCurrent: ", path, " is older than the profile; the profile goes on as it is");
        UpdateCurrentMachine();
        return;
    }
    // A profile whose file was never written (its folder refused it) or was damaged since goes on
    // as it is in memory.
    // What its loading put right was said then.
    Repairs repairs(path);
    if (ReadProfileFile(path, m_Profiles[slot], repairs) == LoadResult::Unreadable)
        g_Console.PrintStr3("CProfileMgr::ReloadCurrent: ", path, " could not be read; the profile goes on as it is");
    UpdateCurrentMachine();
}

void CProfileMgr::SaveCurrent() {
    if (m_bProfileSelected) SaveProfile(static_cast<uint32_t>(m_iCurrentSlot));
}

void CProfileMgr::CountOwnedMachines() { m_pCurrentProfile->m_uOwnedCount = OwnedCount(*m_pCurrentProfile); }

void CProfileMgr::UpdateCurrentMachine() {
    const int32_t selected = m_pCurrentProfile->m_iSelectedMachine;
    m_pCurrentMachine = selected >= 0 && selected < ProfileRecord::kMachines ? &m_pCurrentProfile->m_Machines[selected]
                                                                              : nullptr;
}

const MachineRecord* CProfileMgr::CurrentMachine() const {
    if (m_bProfileSelected) return m_pCurrentMachine;
    if (m_bUnchosenMachineSet) return &m_UnchosenMachine;
    return m_pCurrentMachine ? m_pCurrentMachine : &DirectStartMachine();
}

int CProfileMgr::UnchosenMachineSlot() const {
    const int32_t selected = m_pCurrentProfile->m_iSelectedMachine;
    return selected >= 0 && selected < ProfileRecord::kMachines ? selected : 0;
}

void CProfileMgr::SetUnchosenMachine(int slot) {
    m_bUnchosenMachineSet = slot >= 0 && slot < ProfileRecord::kMachines;
    if (!m_bUnchosenMachineSet) return;
    const auto type = static_cast<uint32_t>(slot);
    // A farmer's record keeps the machine's upgrades, skin and paint; a slot no farmer took holds
    // no record (the types were not loaded when it was reset).
    if (m_pCurrentProfile->m_bUsed) m_UnchosenMachine = m_pCurrentProfile->m_Machines[slot];
    else if (type < g_Physics.m_uVehicleCount) ResetMachine(m_UnchosenMachine, type, PriceClass(g_Physics.m_Vehicles[type]));
    else m_UnchosenMachine = DirectStartMachine();
}

int32_t CProfileMgr::BookResult(int route, uint32_t place, float runTime, int32_t prize) {
    if (!m_bProfileSelected) return prize;
    ProfileRecord& r = *m_pCurrentProfile;
    const int32_t paid = AddMoney(prize);
    if (paid != prize) {
        char line[200];
        std::snprintf(line, sizeof line,
                      "CProfileMgr::BookResult: the money has reached its limit of %d: of the prize %d, %d is paid",
                      std::numeric_limits<int32_t>::max(), prize, paid);
        g_Console.Print(line);
    }
    if (route >= 0 && route < ProfileRecord::kRoutes) {
        uint32_t& best = r.m_uBestPlace[route];
        if (place >= 1 && place <= 3 && (best == 0 || place < best)) best = place;
        // The best time is the route's fastest finish, whatever place it earned.
        r.m_fBestTime[route] = std::min(r.m_fBestTime[route], runTime);
    }
    const auto slot = static_cast<uint32_t>(m_iCurrentSlot);
    SaveProfile(slot);
    if (m_bSaveFailed[slot]) MarkResultLost(slot);
    CheckRaceAchievements(place, runTime);
    return paid;
}

int32_t CProfileMgr::AddMoney(int32_t amount) {
    int32_t& current = m_pCurrentProfile->m_iMoney;
    int64_t money = static_cast<int64_t>(current) + amount;
    money = std::clamp<int64_t>(money, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    const auto added = static_cast<int32_t>(money - current);
    current = static_cast<int32_t>(money);
    return added;
}

void CProfileMgr::ChargeEntryFee(int32_t fee) {
    AddMoney(-fee);
    m_iEntryFeeHeld = fee;
    SaveProfile(static_cast<uint32_t>(m_iCurrentSlot));
}

void CProfileMgr::RefundEntryFee() {
    if (!m_iEntryFeeHeld || !m_bProfileSelected) return;
    AddMoney(m_iEntryFeeHeld);
    m_iEntryFeeHeld = 0;
    SaveProfile(static_cast<uint32_t>(m_iCurrentSlot));
}

void CProfileMgr::Grant(uint8_t ProfileAchievements::*flag, const char* caption, const char* text, bool saveFirst) {
    m_pCurrentProfile->m_Achievements.*flag = 1;
    if (saveFirst) SaveProfile(static_cast<uint32_t>(m_iCurrentSlot));
    CopyBounded(m_szPopupCaption, caption);
    CopyBounded(m_szPopupText, text);
    m_fPopupTimer = kPopupSeconds;
    if (!saveFirst) SaveProfile(static_cast<uint32_t>(m_iCurrentSlot));
}

namespace {

// Grants an achievement of the table when its rule holds and it was not granted yet.
void GrantWhen(CProfileMgr& mgr, AchievementId id, bool holds) {
    const Achievement& a = kAchievements[id];
    if (!holds || mgr.m_pCurrentProfile->m_Achievements.*a.flag) return;
    char caption[256];
    FormatAchievement(a, true, caption, sizeof caption);
    // The machines' grant is saved before its pop-up is filled, the others after.
    mgr.Grant(a.flag, caption, g_TextMgr.GetText(a.textKey), id == kAchMachines);
}

}  // namespace

void CProfileMgr::CheckRaceAchievements(uint32_t, float raceTime) {
    if (!m_bProfileSelected) return;
    const ProfileRecord& r = *m_pCurrentProfile;
    const int route = g_RoutesMgr.m_iCurrentRoute;
    GrantWhen(*this, kAchRaceTime, raceTime < kAchievements[kAchRaceTime].goal);
    GrantWhen(*this, kAchRoute10, route == static_cast<int>(kAchievements[kAchRoute10].goal));
    GrantWhen(*this, kAchRoute21, route == static_cast<int>(kAchievements[kAchRoute21].goal));
    bool allRoutes = true;
    for (int i = 0; i <= kAllRoutesLast; ++i) allRoutes = allRoutes && r.m_uBestPlace[i] != 0;
    GrantWhen(*this, kAchAllRoutes, allRoutes);
}

void CProfileMgr::CheckAchievements() {
    m_fFrameTime = g_Engine.m_fFrameTime;
    if (!m_bProfileSelected) return;
    ProfileAchievements& a = m_pCurrentProfile->m_Achievements;
    GrantWhen(*this, kAchMachines, a.m_uMachinesBought >= kAchievements[kAchMachines].goal);
    GrantWhen(*this, kAchMoney, m_pCurrentProfile->m_iMoney >= kAchievements[kAchMoney].goal);
    if (!a.m_bPlayTime) a.m_fPlayTime += m_fFrameTime;
    GrantWhen(*this, kAchPlayTime, a.m_fPlayTime > kAchievements[kAchPlayTime].goal);
    GrantWhen(*this, kAchOvertakes, a.m_uOvertakes >= kAchievements[kAchOvertakes].goal);
    GrantWhen(*this, kAchHens, a.m_uHensScared >= kAchievements[kAchHens].goal);
}

void CProfileMgr::DrawAchievementPopup() {
    if (g_Engine.m_fFrameTime < kLongFrame) m_fPopupTimer -= g_Engine.m_fFrameTime;
    if (m_fPopupTimer <= 0 || !m_szPopupCaption[0]) return;
    char line[512];
    std::snprintf(line, sizeof line, "%s %s", g_TextMgr.GetText(">Ac01"), m_szPopupText);
    // The pop-up is drawn first over whatever the frame drew before: its text takes the font's
    // states itself.
    g_Font.Begin();
    g_Font.Print(line, 512, 96, kPopupTextColour, 26, 0, true, false);
    g_Font.Print(m_szPopupCaption, 512, 128, kPopupCaptionColour, 26, 0, true, false);
    g_Font.Flush();
}

void CProfileMgr::ClearPopup() {
    m_szPopupCaption[0] = 0;
    m_szPopupText[0] = 0;
    m_fPopupTimer = 0;
    m_uPopupValue = 0;
}
