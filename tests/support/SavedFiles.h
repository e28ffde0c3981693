#pragma once
// The bytes of the files the game saves, as the tests read and write them: 4-byte fields, the
// offsets of the player profile file "save\<slot>.prf" (its version word and then the profile's
// record) and those of the key bindings' file "save\keys.cfg". The offsets are the files'; the
// owners' own tests check that the game writes each field where it is said to be
// (tests/game/CProfileMgrTest.cpp, tests/core/CCommandMgrTest.cpp).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace test {

namespace profile {

inline constexpr size_t kFileSize = 57764;
inline constexpr size_t kVersion = 0;
// The record, after the version word: its "used" byte, then the farmer's name.
inline constexpr size_t kRecord = 4;
inline constexpr size_t kUsed = kRecord;
inline constexpr size_t kName = kRecord + 1;
// Each route's best place (0 for none) and best time, one field a route.
inline constexpr size_t kBestPlace0 = kRecord + 36;
inline constexpr size_t kBestTime0 = kRecord + 552;
inline constexpr size_t kMoney = kRecord + 1064;
inline constexpr size_t kDifficulty = kRecord + 1068;
inline constexpr size_t kOwnedCount = kRecord + 1072;
// The machine slots, one a vehicle type.
inline constexpr size_t kMachineSlot0 = kRecord + 1076;
inline constexpr size_t kMachineSlotSize = 864;
// Whether the farmer owns each vehicle type, a byte a type.
inline constexpr size_t kOwned0 = kRecord + 56372;
inline constexpr size_t kSelectedMachine = kRecord + 56436;
// The upgrades' price tables, a price a vehicle type: the first upgrade's two levels, the third's
// (the gearbox's) two levels, and the second upgrade.
inline constexpr size_t kUpgrade1Level1Prices = kRecord + 56440;
inline constexpr size_t kUpgrade1Level2Prices = kRecord + 56696;
inline constexpr size_t kUpgrade3Level1Prices = kRecord + 56952;
inline constexpr size_t kUpgrade3Level2Prices = kRecord + 57208;
inline constexpr size_t kUpgrade2Prices = kRecord + 57464;
inline constexpr size_t kDriver = kRecord + 57720;
// The achievements' counters.
inline constexpr size_t kPlayTime = kRecord + 57728;
inline constexpr size_t kMachinesBought = kRecord + 57736;
inline constexpr size_t kHensScared = kRecord + 57752;

constexpr size_t BestPlaceOf(int route) { return kBestPlace0 + 4 * static_cast<size_t>(route); }
constexpr size_t BestTimeOf(int route) { return kBestTime0 + 4 * static_cast<size_t>(route); }
constexpr size_t MachineSlot(int slot) { return kMachineSlot0 + kMachineSlotSize * static_cast<size_t>(slot); }
// A vehicle type's price in one of the upgrades' tables.
constexpr size_t PriceOf(size_t table, int slot) { return table + 4 * static_cast<size_t>(slot); }

}  // namespace profile

namespace keys {

// Two 32-bit input codes a command (the first and the second key), then the options, packed:
// bytes for the switches, 4-byte floats and counts.
inline constexpr size_t kFileSize = 3148;
inline constexpr size_t kCommands = 388;
inline constexpr size_t kMouseInversion = 3104;
inline constexpr size_t kMouseSensitivity = 3105;
inline constexpr size_t kMusicSwitch = 3109;
inline constexpr size_t kSoundSwitch = 3110;
inline constexpr size_t kOptionsSwitch = 3111;
inline constexpr size_t kMusicVolume = 3112;
inline constexpr size_t kEffectsVolume = 3116;
inline constexpr size_t kGamma = 3120;
inline constexpr size_t kSimpleDriving = 3124;
inline constexpr size_t kStoredOption = 3125;
inline constexpr size_t kCameraView = 3126;
inline constexpr size_t kOverviewMap = 3134;
inline constexpr size_t kSteeringSpeed = 3135;
inline constexpr size_t kSteeringReturnSpeed = 3139;
inline constexpr size_t kLoaded = 3143;
inline constexpr size_t kSteeringLinearity = 3144;

constexpr size_t BindingOf(uint32_t command, int column) { return (command * 2 + static_cast<size_t>(column)) * 4; }

}  // namespace keys

// The 4-byte field at the offset; 0 where the bytes end before it.
template <class T>
T FieldAt(const std::string& bytes, size_t offset) {
    static_assert(sizeof(T) == 4);
    T value{};
    if (offset + sizeof value <= bytes.size()) std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}
inline int32_t IntAt(const std::string& bytes, size_t offset) { return FieldAt<int32_t>(bytes, offset); }
inline float FloatAt(const std::string& bytes, size_t offset) { return FieldAt<float>(bytes, offset); }

// The field at the offset, which the bytes hold, set to the value.
template <class T>
void PutField(std::string& bytes, size_t offset, T value) {
    static_assert(sizeof(T) == 4);
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

}  // namespace test
