/*
 * Rules for the machines a player may choose: which vehicle slots can be driven, which class the
 * completed cup routes open, which country a combine or loader fits, the skin cycle, and the texts
 * that describe a machine and its upgrades. The functions keep no state; they read the physics
 * table or the records passed in and build text from the text manager's keys.
 */
#include "game/MachineRules.h"

#include <cstdio>

#include "core/ETextMgr.h"
#include "vehicles/Physics.h"

namespace MachineRules {

namespace {

// The level text of a family, clamped to the levels it has.
const char* LevelText(const char* const keys[], int count, int level) {
    // Example: with a count of 3, level -1 reads key 0 and level 7 reads key 2, so an upgrade out
    // of range still names a level.
    return TextOf(keys[level < 0 ? 0 : level >= count ? count - 1 : level]);
}

}  // namespace

const VehicleType* TypeOf(int slot) {
    // A slot must lie within both the fixed machine count and the loaded vehicle count.
    if (slot < 0 || slot >= kMachines || static_cast<uint32_t>(slot) >= g_Physics.m_uVehicleCount) return nullptr;
    const VehicleType& type = g_Physics.m_Vehicles[slot];
    return type.m_bPlayerCanDrive ? &type : nullptr;
}

int LeadingCompletedRoutes(const ProfileRecord& profile) {
    // Only the unbroken run from the first route counts: routes 0, 1 and 3 done gives 2.
    int n = 0;
    while (n < kCupRoutes && profile.m_uBestPlace[n]) ++n;
    return n;
}

bool ClassOpen(int klasa, int completedRoutes) {
    // Class 0 or below is open from the start; every class above 1 uses the class-2 threshold.
    if (klasa <= 0) return true;
    if (klasa == 1) return completedRoutes >= kRoutesForClass1;
    return completedRoutes >= kRoutesForClass2;
}

bool HasCountryFlag(const VehicleType& type) { return type.m_bDE || type.m_bFR || type.m_bUK || type.m_bUS; }

bool CountryFlag(const VehicleType& type, uint32_t country) {
    const uint8_t flags[] = {type.m_bDE, type.m_bFR, type.m_bUK, type.m_bUS};
    // The bounds test comes first, so a country of 4 or more never reads the array.
    return country < 4 && flags[country];
}

bool CombineFitsCountry(const VehicleType& type, uint32_t country) {
    return !HasCountryFlag(type) || CountryFlag(type, country);
}

bool LoaderFitsCountry(const VehicleType& type, uint32_t country) {
    switch (type.m_iKlasa) {
        // Loaders go by class rather than flags; a class outside 0 to 2 fits every country.
        case 0: return country == 0;
        case 1: return country == 1;
        case 2: return country == 2 || country == 3;
        default: return true;
    }
}

// Skins run 0 to 5, and 5 or any value above it wraps to 0.
uint32_t NextSkinIndex(uint32_t skin) { return skin >= 5 ? 0 : skin + 1; }

const char* ClassText(int klasa) {
    static const char* const keys[] = {">N06", ">N07", ">N08", ">N09"};
    return LevelText(keys, 4, klasa);
}

void MachineLine(const VehicleType& type, char* out, size_t size) {
    std::snprintf(out, size, "%s %s. %s %s.", TextOf(">G06"), type.m_szName, TextOf(">N05"), ClassText(type.m_iKlasa));
}

void PricedMachineLine(const VehicleType& type, int64_t price, char* out, size_t size) {
    std::snprintf(out, size, "%s %s. %s %s. ($%lld).", TextOf(">G06"), type.m_szName, TextOf(">N05"),
                  ClassText(type.m_iKlasa), static_cast<long long>(price));
}

void UpgradeLine(const MachineRecord& m, char* out, size_t size) {
    static const char* const engine[] = {">T03", ">T04", ">T05"};
    static const char* const tyres[] = {">T09", ">T10"};
    static const char* const gearbox[] = {">T43", ">T12", ">T13"};
    std::snprintf(out, size, "%s %s. %s %s. %s %s.", TextOf(">T01"), LevelText(engine, 3, m.m_iUpgrade1),
                  TextOf(">T07"), LevelText(tyres, 2, m.m_iUpgrade2), TextOf(">T42"),
                  LevelText(gearbox, 3, m.m_iUpgrade3));
}

}  // namespace MachineRules
