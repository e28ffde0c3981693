#pragma once
// The bytes of the files the game saves, as the tests read and write them: 4-byte fields, and the
// offsets of the player profile file "save\<slot>.prf", its version word and then the profile's
// record. The offsets are the file's; the profile's own tests check that the game writes each
// field where it is said to be (tests/game/CProfileMgrTest.cpp).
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
inline constexpr size_t kMachinesBought = kRecord + 57736;

constexpr size_t BestPlaceOf(int route) { return kBestPlace0 + 4 * static_cast<size_t>(route); }
constexpr size_t BestTimeOf(int route) { return kBestTime0 + 4 * static_cast<size_t>(route); }
constexpr size_t MachineSlot(int slot) { return kMachineSlot0 + kMachineSlotSize * static_cast<size_t>(slot); }

}  // namespace profile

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
