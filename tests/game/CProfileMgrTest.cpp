// The player profiles: the file's bytes, the round trip, damaged files that are never taken half
// and never lost, saves that leave the old file whole or say they failed, a level's start from the
// saved profile, and the achievements.
#include "game/CProfileMgr.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/ETextMgr.h"
#include "platform/os/Files.h"
#include "game/Achievements.h"
#include "support/ConsoleLogTest.h"
#include "support/GameGlobals.h"
#include "support/SavedFiles.h"
#include "vehicles/Physics.h"
#include "world/CRoutesMgr.h"
#include "world/EEngine.h"

namespace {

namespace profile = test::profile;

class CProfileMgrTest : public test::ConsoleLogTest {
protected:
    void SetUp() override {
        ConsoleLogTest::SetUp();
        // Type 1 drivable of class 2, type 3 drivable of class 0; types 0 and 2 are not.
        g_Physics.m_uVehicleCount = 4;
        for (uint32_t t = 0; t < 4; ++t) g_Physics.m_Vehicles[t].m_bPlayerCanDrive = t % 2;
        g_Physics.m_Vehicles[1].m_iKlasa = 2;
        g_Physics.m_Vehicles[3].m_iKlasa = 0;
        WriteFile("scripts\\text_keys.txt",
                  ">Ac01 Achievement:\n>Ac02 Five machines\n>At02 Bought five\n>Ac03 Rich\n>At03 Saved up\n"
                  ">Ac04 Played\n>Ac05 hours\n>At04 Long\n>Ac25 Passed\n>Ac26 rivals\n>At25 Fast\n"
                  ">Ac31 Scared\n>Ac32 hens\n>At31 Hens\n>Ac17 Under\n>At17 Quick\n>Ac33 Ten\n>Ac33t Route ten\n"
                  ">Ac34 Twenty-one\n>Ac34t Route 21\n>Ac10 All\n>At10 Every route\n");
        g_TextMgr.Load();
    }
    void ResetGlobals() override { test::ResetGameGlobals(); }
    // A profile made as the menu makes one: reset, used, named, saved.
    static void CreateProfile(uint32_t slot, const char* name) {
        g_ProfileMgr.ResetProfile(slot);
        g_ProfileMgr.m_Profiles[slot].m_bUsed = 1;
        std::snprintf(g_ProfileMgr.m_Profiles[slot].m_szName, ProfileRecord::kNameSize, "%s", name);
        g_ProfileMgr.SaveProfile(slot);
    }
    std::string File(uint32_t slot) const { return ReadFile("save\\" + std::to_string(slot) + ".prf"); }
    // Farmer C of slot 3, saved with 7000 and chosen, wins a race's 1000 while the folder takes no
    // file: the save's temporary file cannot be made, or (no room) no file grows past 50,000 bytes
    // while the result is booked.
    void BookAResultTheFolderRefuses(bool noRoom = false) {
        CreateProfile(3, "C");
        g_ProfileMgr.m_Profiles[3].m_iMoney = 7000;
        g_ProfileMgr.SaveProfile(3);
        g_ProfileMgr.SelectProfile(3);
        if (noRoom) {
            test::FullFileSystem full(50000);
            g_ProfileMgr.BookResult(0, 1, 100, 1000);
            return;
        }
        std::filesystem::create_directories(Path("save\\3.prf.tmp"));
        g_ProfileMgr.BookResult(0, 1, 100, 1000);
    }
};

TEST_F(CProfileMgrTest, ANewProfileFileHoldsTheVersionAndTheResetValuesAtTheirOffsets) {
    CreateProfile(0, "FARMER");
    const std::string bytes = File(0);
    ASSERT_EQ(bytes.size(), CProfileMgr::kFileSize);
    EXPECT_EQ(test::FloatAt(bytes, profile::kBestTime0), 1800.0f);
    EXPECT_EQ(bytes.substr(profile::kName, 7), std::string("FARMER\0", 7));
    constexpr size_t kSlot1 = profile::MachineSlot(1), kSlot3 = profile::MachineSlot(3);
    const struct {
        size_t offset;
        int32_t value;
    } cases[] = {
        {profile::kVersion, 37},
        {profile::kUsed, 1},        // with the first three name bytes: only the low byte counts
        {profile::kMoney, 21000},
        {profile::kDifficulty, -1},  // not chosen
        {profile::kOwnedCount, 0},
        {profile::kSelectedMachine, 64},  // none yet, drivable types exist
        {kSlot3, 3},                // the slot's vehicle type, twice
        {kSlot3 + 4, 3},
        {kSlot3 + 776, 20000},      // class 0 price
        {kSlot1 + 776, 40000},      // class 2 price
        {profile::MachineSlot(0) + 776, 0},  // slot 0: a type the player cannot drive stays zero
        {profile::PriceOf(profile::kUpgrade1Level1Prices, 3), 3000},  // upgrade-1 level-1 price of slot 3
        {profile::PriceOf(profile::kUpgrade1Level2Prices, 1), 11000},  // of slot 1: 2 x 3000 + 5000
        {profile::PriceOf(profile::kUpgrade3Level1Prices, 3), 2000},   // gearbox level 1
        {profile::PriceOf(profile::kUpgrade3Level2Prices, 1), 8000},   // of slot 1: 2 x 2500 + 3000
        {profile::PriceOf(profile::kUpgrade2Prices, 1), 4000},         // brakes of slot 1: (2 + 2) x 1000
        {profile::kDriver, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.offset == profile::kUsed ? test::IntAt(bytes, c.offset) & 0xFF : test::IntAt(bytes, c.offset), c.value)
            << "offset " << c.offset;
    EXPECT_EQ(bytes.substr(kSlot3 + 8, 17), std::string("sounds\\horn1.wav\0", 17));
}

TEST_F(CProfileMgrTest, WithoutADrivableTypeAResetProfileSelectsNoMachine) {
    g_Physics.m_uVehicleCount = 0;
    g_ProfileMgr.ResetProfile(2);
    EXPECT_EQ(g_ProfileMgr.m_Profiles[2].m_iSelectedMachine, -1);
    EXPECT_EQ(g_ProfileMgr.m_Profiles[2].m_Machines[3].m_uPrice, 0u);
}

TEST_F(CProfileMgrTest, AProfileReadBackAtTheNextStartIsTheSameRecordAndTheSameBytes) {
    CreateProfile(4, "Ann");
    ProfileRecord& r = g_ProfileMgr.m_Profiles[4];
    r.m_iMoney = 123456;
    r.m_iDifficulty = 2;
    r.m_uBestPlace[7] = 2;
    r.m_fBestTime[7] = 71.25f;
    r.m_bOwned[3] = 1;
    r.m_uOwnedCount = 1;
    r.m_iSelectedMachine = 3;
    r.m_Machines[3].m_iUpgrade3 = 2;
    r.m_Machines[3].m_uPaint[1] = 0xABCDEF;
    r.m_Achievements.m_uHensScared = 77;
    r.m_Achievements.m_fPlayTime = 3600.5f;
    r.m_Achievements.m_bRoute21 = 1;
    g_ProfileMgr.SaveProfile(4);
    const std::string before = File(4);
    // The counters the menu's and the runs' tests read are where those read them.
    EXPECT_EQ(test::FieldAt<uint32_t>(before, profile::kHensScared), 77u);
    EXPECT_EQ(test::FloatAt(before, profile::kPlayTime), 3600.5f);
    ProfileRecord saved;
    std::memcpy(static_cast<void*>(&saved), &r, sizeof saved);

    test::ResetGlobal(g_ProfileMgr);
    g_ProfileMgr.Init();
    EXPECT_EQ(File(4), before);
    ProfileRecord& loaded = g_ProfileMgr.m_Profiles[4];
    EXPECT_EQ(std::memcmp(&loaded, &saved, sizeof saved), 0);
    EXPECT_FALSE(Exists("save\\0.prf"));
    EXPECT_EQ(g_GearTables[2].m_iGears, 5);
    EXPECT_EQ(g_GearTables[1].m_fRatios[7], 0.15f);
}

// A file that is not a whole profile of this version, damaged or of another version alike, is
// never taken in part: it goes aside whole under a name of its own, the log says so, and the slot
// is free.
TEST_F(CProfileMgrTest, AFileThatCannotBeReadIsSetAsideWholeAndItsSlotIsFree) {
    CreateProfile(0, "FARMER");
    const std::string whole = File(0);
    const struct {
        const char* name;
        std::function<std::string(std::string)> damage;
    } cases[] = {
        {"short", [](std::string b) { return b.substr(0, b.size() - 1); }},
        {"long", [](std::string b) { return b + '\0'; }},
        {"version only", [](std::string b) { return b.substr(0, 4); }},
        {"three bytes", [](std::string b) { return b.substr(0, 3); }},
        {"another version word", [](std::string b) { b[0] = 36; return b; }},
        {"a damaged version word", [](std::string b) { b[3] = '\x7F'; return b; }},
        {"1,000 bytes of garbage", [](std::string) { return std::string(1000, '\xA5'); }},
    };
    for (const auto& c : cases) {
        const std::string damaged = c.damage(whole);
        std::filesystem::remove(Path("save\\0.prf.bad"));
        WriteFile("save\\0.prf", damaged);
        test::ResetGlobal(g_ProfileMgr);
        g_ProfileMgr.Init();
        EXPECT_EQ(g_ProfileMgr.m_Profiles[0].m_bUsed, 0) << c.name;
        EXPECT_EQ(g_ProfileMgr.m_Profiles[0].m_iMoney, CProfileMgr::kStartMoney) << c.name;
        EXPECT_TRUE(g_ProfileMgr.SlotFree(0)) << c.name;
        EXPECT_FALSE(Exists("save\\0.prf")) << c.name;
        EXPECT_EQ(ReadFile("save\\0.prf.bad"), damaged) << c.name;
        EXPECT_STREQ(g_ProfileMgr.SetAsidePath(0), "save\\0.prf.bad") << c.name;
        const std::vector<std::string> lines = ConsoleLines();
        EXPECT_NE(std::find(lines.begin(), lines.end(),
                            "CProfileMgr::LoadProfile: save\\0.prf could not be read; it is kept as save\\0.prf.bad"),
                  lines.end())
            << c.name;
    }
}

// A profile file is 57,764 bytes: one of a gigabyte (a hole after a farmer's bytes, taking no disk)
// is set aside as any file of the wrong size is, the same file moved, and reading it takes no more
// memory than a profile does.
TEST_F(CProfileMgrTest, AFileOfAGigabyteIsSetAsideWithoutBeingReadWhole) {
    CreateProfile(1, "FARMER");
    constexpr uintmax_t kGigabyte = uintmax_t{1} << 30;
    std::filesystem::resize_file(Path("save\\1.prf"), kGigabyte);
    const auto fileId = [](const std::filesystem::path& path) {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 ? info.st_ino : ino_t{0};
    };
    const ino_t file = fileId(Path("save\\1.prf"));
    const long peakBefore = test::PeakKilobytes();
    test::ResetGlobal(g_ProfileMgr);
    g_ProfileMgr.Init();
    EXPECT_LT(test::PeakKilobytes() - peakBefore, 64 * 1024);
    EXPECT_TRUE(g_ProfileMgr.SlotFree(1));
    EXPECT_STREQ(g_ProfileMgr.SetAsidePath(1), "save\\1.prf.bad");
    EXPECT_EQ(fileId(Path("save\\1.prf.bad")), file);
    EXPECT_EQ(std::filesystem::file_size(Path("save\\1.prf.bad")), kGigabyte);
}

// A file set aside never goes over one set aside before. When every name is taken the file stays
// where it is: the slot takes no new farmer, and neither a save nor the next start touches it.
TEST_F(CProfileMgrTest, ASetAsideFileNeverGoesOverAnEarlierOneAndWithNoNameLeftItStays) {
    WriteFile("save\\2.prf", "not a profile");
    WriteFile("save\\2.prf.bad", "an earlier one");
    g_ProfileMgr.Init();
    EXPECT_EQ(ReadFile("save\\2.prf.bad"), "an earlier one");
    EXPECT_EQ(ReadFile("save\\2.prf.bad2"), "not a profile");
    EXPECT_STREQ(g_ProfileMgr.SetAsidePath(2), "save\\2.prf.bad2");

    WriteFile("save\\2.prf", "not a profile either");
    for (int n = 3; n <= 9; ++n) WriteFile("save\\2.prf.bad" + std::to_string(n), "taken");
    for (int start = 0; start < 2; ++start) {
        test::ResetGlobal(g_ProfileMgr);
        g_ProfileMgr.Init();
        EXPECT_TRUE(g_ProfileMgr.FileKept(2));
        EXPECT_FALSE(g_ProfileMgr.SlotFree(2));
        EXPECT_STREQ(g_ProfileMgr.SetAsidePath(2), "");
        EXPECT_EQ(ReadFile("save\\2.prf"), "not a profile either") << "start " << start;
    }
    CreateProfile(2, "OVER");
    EXPECT_EQ(ReadFile("save\\2.prf"), "not a profile either");
    EXPECT_EQ(ReadFile("save\\2.prf.bad9"), "taken");
    EXPECT_TRUE(g_ProfileMgr.SlotFree(3));
}

TEST_F(CProfileMgrTest, ANewProfileInTheSlotOfASetAsideFileLeavesThatFileWhole) {
    WriteFile("save\\5.prf", "not a profile");
    g_ProfileMgr.Init();
    CreateProfile(5, "Bo");
    EXPECT_EQ(File(5).size(), CProfileMgr::kFileSize);
    EXPECT_EQ(ReadFile("save\\5.prf.bad"), "not a profile");
}

// A whole file whose used byte reads "empty" while the record holds a farmer (a name, money, a
// result, a machine, an achievement) has a damaged used byte: it is set aside like any file that
// cannot be read, never deleted by the start-up save. A record that holds nothing (blank, or as a
// new slot is reset) is an empty slot, as before.
TEST_F(CProfileMgrTest, AFileSayingEmptyThatHoldsAFarmerIsSetAsideAndABlankOneIsAnEmptySlot) {
    CreateProfile(0, "FARMER");
    const std::string farmer = File(0);
    auto put = [](std::string b, size_t offset, int32_t value) {
        std::memcpy(b.data() + offset, &value, 4);
        return b;
    };
    // The farmer with its used byte and its name blanked, so that one other fact remains.
    std::string unnamed = farmer;
    unnamed[profile::kUsed] = 0;
    std::memset(unnamed.data() + profile::kName, 0, ProfileRecord::kNameSize);
    const struct {
        const char* name;
        std::string bytes;
        bool farmer;
    } cases[] = {
        {"a name", [&] { std::string b = farmer; b[profile::kUsed] = 0; return b; }(), true},
        {"money", put(unnamed, profile::kMoney, 900), true},
        {"a best place", put(unnamed, profile::BestPlaceOf(2), 1), true},
        {"a best time", put(unnamed, profile::kBestTime0, 0x42C80000), true},  // 100.0 s on route 0
        {"an owned machine", [&] { std::string b = unnamed; b[profile::kOwned0 + 3] = 1; return b; }(), true},
        {"an achievement counter", put(unnamed, profile::kHensScared, 12), true},
        {"a reset record", unnamed, false},
        {"a blank record", std::string("\x25\0\0\0", 4) + std::string(CProfileMgr::kFileSize - 4, '\0'), false},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(Path("save\\0.prf.bad"));
        WriteFile("save\\0.prf", c.bytes);
        test::ResetGlobal(g_ProfileMgr);
        const size_t logged = ConsoleLines().size();
        g_ProfileMgr.Init();
        EXPECT_EQ(g_ProfileMgr.m_Profiles[0].m_bUsed, 0) << c.name;
        EXPECT_TRUE(g_ProfileMgr.SlotFree(0)) << c.name;
        EXPECT_FALSE(Exists("save\\0.prf")) << c.name;
        EXPECT_EQ(Exists("save\\0.prf.bad"), c.farmer) << c.name;
        EXPECT_TRUE(!c.farmer || ReadFile("save\\0.prf.bad") == c.bytes) << c.name;
        EXPECT_STREQ(g_ProfileMgr.SetAsidePath(0), c.farmer ? "save\\0.prf.bad" : "") << c.name;
        const std::vector<std::string> all = ConsoleLines();
        const std::vector<std::string> lines(all.begin() + static_cast<std::ptrdiff_t>(logged), all.end());
        EXPECT_EQ(std::find(lines.begin(), lines.end(),
                            "CProfileMgr::LoadProfile: save\\0.prf could not be read; it is kept as save\\0.prf.bad") !=
                      lines.end(),
                  c.farmer)
            << c.name;
    }
}

TEST_F(CProfileMgrTest, ValuesOutsideTheirRangesAreBroughtBackWhenLoaded) {
    CreateProfile(1, "X");
    std::string bytes = File(1);
    const size_t slot3 = profile::MachineSlot(3);
    auto put = [&bytes](size_t offset, int32_t value) { test::PutField(bytes, offset, value); };
    std::memset(bytes.data() + profile::kName, 'A', ProfileRecord::kNameSize);  // no terminator
    put(profile::kDifficulty, 7);
    put(profile::kSelectedMachine, 200);
    put(profile::kDriver, 9);
    put(profile::BestPlaceOf(5), 12);
    put(slot3 + 796, 5);                                           // upgrade 1
    put(slot3 + 800, -3);                                          // gearbox
    put(slot3 + 808, 4);                                           // brakes
    put(slot3 + 812, 99);                                          // skin
    WriteFile("save\\1.prf", bytes);
    ASSERT_EQ(g_ProfileMgr.LoadProfile(1), CProfileMgr::LoadResult::Loaded);
    const ProfileRecord& r = g_ProfileMgr.m_Profiles[1];
    EXPECT_EQ(std::strlen(r.m_szName), ProfileRecord::kNameSize - 1u);
    EXPECT_EQ(r.m_iDifficulty, -1);
    EXPECT_EQ(r.m_iSelectedMachine, ProfileRecord::kNoMachine);
    EXPECT_EQ(r.m_uDriver, 4u);
    EXPECT_EQ(r.m_uBestPlace[5], 3u);
    EXPECT_EQ(r.m_Machines[3].m_iUpgrade1, 2);
    EXPECT_EQ(r.m_Machines[3].m_iUpgrade3, 0);
    EXPECT_EQ(r.m_Machines[3].m_iUpgrade2, 1);
    EXPECT_EQ(r.m_Machines[3].m_uSkin, 5u);
}

// A number a farmer's file holds out of its range (four bytes of an otherwise sound file) is
// replaced as the farmer is loaded as its field's declaration says, and one console line names the
// file, the entry, the field, the number, the range and what was taken; the file is left as it was.
struct OutOfRange {
    const char* name;
    size_t offset;
    uint32_t bits;
    std::function<bool(const ProfileRecord&)> replaced;
    const char* said;
};

void PrintTo(const OutOfRange& row, std::ostream* os) { *os << row.name; }

constexpr size_t kSlot1 = profile::MachineSlot(1);
constexpr uint32_t kNaN = 0x7FC00000, kHuge = 0x7F61B1E6 /* 3e38 */, kInfinity = 0x7F800000;
constexpr uint32_t kMinusFive = 0xC0A00000, kNought = 0;

const OutOfRange kOutOfRange[] = {
    {"PowerFactorNaN", kSlot1 + 784, kNaN, [](const ProfileRecord& r) { return r.m_Machines[1].m_fPowerFactor == 0.9f; },
     "machine 1: power factor nan is outside the 0.45 to 3.6 the game can play; the default 0.9 is kept"},
    {"PowerFactorHuge", kSlot1 + 784, kHuge, [](const ProfileRecord& r) { return r.m_Machines[1].m_fPowerFactor == 0.9f; },
     "machine 1: power factor 3e+38 is outside the 0.45 to 3.6 the game can play; the default 0.9 is kept"},
    // A machine without power would crawl at 1 m/s.
    {"PowerFactorNought", kSlot1 + 784, kNought,
     [](const ProfileRecord& r) { return r.m_Machines[1].m_fPowerFactor == 0.9f; },
     "machine 1: power factor 0 is outside the 0.45 to 3.6 the game can play; the default 0.9 is kept"},
    {"TuningNegative", kSlot1 + 792, kMinusFive, [](const ProfileRecord& r) { return r.m_Machines[1].m_fTuning3 == 1.2f; },
     "machine 1: tuning 3 -5 is outside the 0.6 to 4.8 the game can play; the default 1.2 is kept"},
    {"BestTimeNegative", profile::BestTimeOf(6), kMinusFive,
     [](const ProfileRecord& r) { return r.m_fBestTime[6] == CProfileMgr::kNoTime; },
     "route 6: best time -5 is outside the 0 to 1800 the game can play; the default 1800 is kept"},
    {"PlayTimeInfinite", profile::kPlayTime, kInfinity,
     [](const ProfileRecord& r) { return r.m_Achievements.m_fPlayTime == 0.0f; },
     "record: play time inf is outside the 0 to 3.40282e+38 the game can play; the default 0 is kept"},
    {"MoneyNegative", profile::kMoney, 0xFFFFFF9C, [](const ProfileRecord& r) { return r.m_iMoney == 0; },
     "record: money -100 is outside the 0 to 2147483647 the game can play; 0 is taken"},
    // A price beyond the money's range would pay the player for buying: the class 2 price.
    {"PriceBeyondTheMoney", kSlot1 + 776, 0x80000000,
     [](const ProfileRecord& r) { return r.m_Machines[1].m_uPrice == 40000u; },
     "machine 1: price 2147483648 is outside the 0 to 2147483647 the game can play; the default 40000 is kept"},
    {"AchievementFlagOfSeven", profile::kRecord + 57725, 7, [](const ProfileRecord& r) { return r.m_Achievements.m_bMoney == 1; },
     "record: money achievement 7 is outside the 0 to 1 the game can play; 1 is taken"},
};

class ProfileNumbers : public CProfileMgrTest, public ::testing::WithParamInterface<OutOfRange> {};

TEST_P(ProfileNumbers, AreReplacedWhenLoadedAndNamedOnceWhileTheFileStaysAsItWas) {
    const OutOfRange& row = GetParam();
    CreateProfile(1, "FARMER");
    std::string bytes = File(1);
    std::memcpy(bytes.data() + row.offset, &row.bits, 4);
    WriteFile("save\\1.prf", bytes);
    test::ResetGlobal(g_ProfileMgr);
    g_ProfileMgr.Init();
    const ProfileRecord& r = g_ProfileMgr.m_Profiles[1];
    EXPECT_TRUE(r.m_bUsed);
    EXPECT_STREQ(r.m_szName, "FARMER");
    EXPECT_TRUE(row.replaced(r));
    const std::vector<std::string> lines = ConsoleLines();
    const auto saying = std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return line == std::string("ERROR: save\\1.prf ") + row.said;
    });
    EXPECT_EQ(saying, 1);
    EXPECT_EQ(File(1), bytes);
    // A level's start reads the file again: the number is replaced again, and not said again.
    g_ProfileMgr.SelectProfile(1);
    g_ProfileMgr.ReloadCurrent();
    EXPECT_TRUE(row.replaced(r));
    EXPECT_EQ(ConsoleLines(), lines);
}

INSTANTIATE_TEST_SUITE_P(Each, ProfileNumbers, ::testing::ValuesIn(kOutOfRange),
                         [](const auto& info) { return std::string(info.param.name); });

// A farmer's record none of whose numbers is within its range is no farmer's: it goes aside.
TEST_F(CProfileMgrTest, ARecordWithNoNumberInRangeIsSetAside) {
    CreateProfile(2, "X");
    std::string bytes = File(2);
    std::memset(bytes.data() + 5, 0xFE, bytes.size() - 5);
    WriteFile("save\\2.prf", bytes);
    EXPECT_EQ(g_ProfileMgr.LoadProfile(2), CProfileMgr::LoadResult::Unreadable);
    EXPECT_STREQ(g_ProfileMgr.SetAsidePath(2), "save\\2.prf.bad");
    EXPECT_EQ(ReadFile("save\\2.prf.bad"), bytes);
    EXPECT_TRUE(g_ProfileMgr.SlotFree(2));
}

TEST_F(CProfileMgrTest, ASaveThatCannotBeWrittenLeavesTheOldFileWhole) {
    CreateProfile(0, "FARMER");
    const std::string old = File(0);
    // The temporary file cannot be made: the save stops before anything replaces the old file.
    std::filesystem::create_directories(Path("save\\0.prf.tmp"));
    g_ProfileMgr.m_Profiles[0].m_iMoney = 5;
    g_ProfileMgr.SaveProfile(0);
    EXPECT_EQ(File(0), old);
    EXPECT_TRUE(g_ProfileMgr.SaveFailed(0));
    const std::vector<std::string> lines = ConsoleLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Can't write file save\\0.prf"), lines.end());
    std::filesystem::remove(Path("save\\0.prf.tmp"));
    g_ProfileMgr.SaveProfile(0);
    EXPECT_FALSE(g_ProfileMgr.SaveFailed(0));
    EXPECT_EQ(test::IntAt(File(0), profile::kMoney), 5);
}

// Where the platform keeps what the game writes in memory (as the fuzz targets do), a profile is
// written whole there like on the disk.
TEST_F(CProfileMgrTest, AProfileKeptInMemoryIsWrittenWhole) {
    plat::KeepWritesInMemory(true);
    CreateProfile(1, "MEMORY");
    std::vector<char> bytes;
    const bool read = plat::ReadFileBytes("save\\1.prf", bytes);
    const CProfileMgr::LoadResult loaded = g_ProfileMgr.LoadProfile(1);
    plat::KeepWritesInMemory(false);
    plat::ClearMemoryFiles();
    EXPECT_TRUE(read);
    EXPECT_EQ(bytes.size(), CProfileMgr::kFileSize);
    EXPECT_EQ(loaded, CProfileMgr::LoadResult::Loaded);
    EXPECT_FALSE(Exists("save\\1.prf"));
}

// A level starts from the current profile as saved. A profile whose file was never written, or
// was damaged since, goes on as it is in memory; the damaged file is left for the next save.
TEST_F(CProfileMgrTest, ALevelStartsFromTheSavedProfileOrFromMemoryWhenItsFileCannotBeRead) {
    const struct {
        const char* name;
        std::function<void()> file;
        int32_t money;
    } cases[] = {
        {"as saved", [] {}, 7000},
        {"never written", [this] { std::filesystem::remove(Path("save\\3.prf")); }, 123},
        {"damaged since", [this] { WriteFile("save\\3.prf", "scrap"); }, 123},
    };
    for (const auto& c : cases) {
        test::ResetGlobal(g_ProfileMgr);
        CreateProfile(3, "C");
        g_ProfileMgr.m_Profiles[3].m_iMoney = 7000;
        g_ProfileMgr.m_Profiles[3].m_iSelectedMachine = 1;
        g_ProfileMgr.SaveProfile(3);
        g_ProfileMgr.SelectProfile(3);
        c.file();
        g_ProfileMgr.m_pCurrentProfile->m_iMoney = 123;
        g_ProfileMgr.m_pCurrentProfile->m_iSelectedMachine = 3;
        g_ProfileMgr.ReloadCurrent();
        EXPECT_EQ(g_ProfileMgr.m_pCurrentProfile->m_iMoney, c.money) << c.name;
        EXPECT_EQ(g_ProfileMgr.m_pCurrentProfile->m_bUsed, 1) << c.name;
        EXPECT_EQ(g_ProfileMgr.CurrentMachine(), &g_ProfileMgr.m_Profiles[3].m_Machines[c.money == 7000 ? 1 : 3])
            << c.name;
        EXPECT_FALSE(Exists("save\\3.prf.bad")) << c.name;
    }
}

// A prize booked while the save folder refused the profile is the session's: the next level's
// start goes on from it, never from the older file, and writes it once the folder takes it again.
TEST_F(CProfileMgrTest, ALevelStartAfterASaveThatFailedKeepsTheSessionsMoneyAndWritesItWhenItCan) {
    const struct {
        const char* name;
        bool stillRefused;
        int32_t fileMoney;
    } cases[] = {
        {"the folder still refuses it", true, 7000},
        {"the folder takes it again", false, 8000},
    };
    for (const auto& c : cases) {
        test::ResetGlobal(g_ProfileMgr);
        BookAResultTheFolderRefuses();
        ASSERT_TRUE(g_ProfileMgr.SaveFailed(3)) << c.name;
        if (!c.stillRefused) std::filesystem::remove(Path("save\\3.prf.tmp"));
        g_ProfileMgr.ReloadCurrent();
        EXPECT_EQ(g_ProfileMgr.m_pCurrentProfile->m_iMoney, 8000) << c.name;
        EXPECT_EQ(g_ProfileMgr.m_pCurrentProfile->m_uBestPlace[0], 1u) << c.name;
        EXPECT_EQ(test::IntAt(File(3), profile::kMoney), c.fileMoney) << c.name;
        EXPECT_EQ(g_ProfileMgr.SaveFailed(3), c.stillRefused) << c.name;
        std::filesystem::remove(Path("save\\3.prf.tmp"));
    }
}

// A result the folder refused is in no file when the run ends: the next start says so once, naming
// the farmer, shows it on the profiles page until a later save reaches the file, and goes on from
// the file as saved before it. A folder that refuses even the empty mark of it (a folder made
// read-only) leaves the mark in the game's folder, where the log is written. A later save that
// reached the file in the same run (the folder took it again) leaves nothing to say.
TEST_F(CProfileMgrTest, TheNextStartSaysOnceThatTheLastResultWasNotSaved) {
    const std::string said =
        "CProfileMgr::Init: the last result of farmer C was not saved; save\\3.prf holds the farmer as saved before it";
    const struct {
        const char* name;
        bool noRoom;
        bool markRefused;
        bool savedLater;
        bool folderTakesItAtTheNextStart;
    } cases[] = {
        {"the folder refuses it to the end", false, false, false, true},
        {"the folder refuses it at the next start too", false, false, false, false},
        {"the folder has no room for it", true, false, false, true},
        {"the folder refuses the mark too", false, true, false, true},
        {"the folder refuses the mark too, and at the next start", false, true, false, false},
        {"a later save reached the file", false, false, true, true},
    };
    for (const auto& c : cases) {
        SetUp();
        if (c.markRefused) std::filesystem::create_directories(Path("save\\3.prf.unsaved.tmp"));
        BookAResultTheFolderRefuses(c.noRoom);
        ASSERT_TRUE(g_ProfileMgr.SaveFailed(3)) << c.name;
        if (c.savedLater) {
            std::filesystem::remove(Path("save\\3.prf.tmp"));
            g_ProfileMgr.SaveCurrent();
        }
        if (c.folderTakesItAtTheNextStart) std::filesystem::remove(Path("save\\3.prf.tmp"));
        const int32_t fileMoney = c.savedLater ? 8000 : 7000;
        for (int start = 0; start < 2; ++start) {
            test::ResetGlobal(g_ProfileMgr);
            const size_t before = ConsoleLines().size();
            g_ProfileMgr.Init();
            const std::vector<std::string> lines = ConsoleLines();
            const bool told = std::find(lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end(), said) != lines.end();
            EXPECT_EQ(told, start == 0 && !c.savedLater) << c.name << ", start " << start;
            EXPECT_EQ(g_ProfileMgr.ResultLost(3), told) << c.name << ", start " << start;
            EXPECT_EQ(g_ProfileMgr.m_Profiles[3].m_iMoney, fileMoney) << c.name;
            EXPECT_FALSE(Exists("save\\3.prf.unsaved") || Exists("3.prf.unsaved")) << c.name << ", start " << start;
        }
        std::filesystem::remove(Path("save\\3.prf.tmp"));
        std::filesystem::remove(Path("save\\3.prf.unsaved.tmp"));
        TearDown();
    }
}

// What the profiles page says of a lost result stays true only until the farmer's file is written
// again: the start's own rewrite of the file as it was read keeps it, a later save takes it away.
TEST_F(CProfileMgrTest, TheLostResultIsShownUntilALaterSaveReachesTheFile) {
    BookAResultTheFolderRefuses();
    std::filesystem::remove(Path("save\\3.prf.tmp"));
    test::ResetGlobal(g_ProfileMgr);
    g_ProfileMgr.Init();
    ASSERT_TRUE(g_ProfileMgr.ResultLost(3));
    g_ProfileMgr.SelectProfile(3);
    g_ProfileMgr.ReloadCurrent();
    EXPECT_TRUE(g_ProfileMgr.ResultLost(3));
    g_ProfileMgr.SaveCurrent();
    EXPECT_FALSE(g_ProfileMgr.ResultLost(3));
}

TEST_F(CProfileMgrTest, SelectingAFreeSlotSelectsNothingAndASelectedProfileWithoutAMachineDrivesNone) {
    const MachineRecord* direct = g_ProfileMgr.CurrentMachine();
    ASSERT_NE(direct, nullptr);  // a start straight into a world, before any profile
    EXPECT_EQ(direct->m_uVehicleType, 0u);
    g_ProfileMgr.SelectProfile(3);
    EXPECT_EQ(g_ProfileMgr.m_iCurrentSlot, -1);
    EXPECT_EQ(g_ProfileMgr.m_bProfileSelected, 0u);
    g_ProfileMgr.SelectProfile(8);
    EXPECT_EQ(g_ProfileMgr.m_bProfileSelected, 0u);
    CreateProfile(3, "C");
    g_ProfileMgr.SelectProfile(3);
    EXPECT_EQ(g_ProfileMgr.m_iCurrentSlot, 3);
    EXPECT_EQ(g_ProfileMgr.CurrentMachine(), nullptr);  // selected machine 64: none
    g_ProfileMgr.m_pCurrentProfile->m_iSelectedMachine = 3;
    g_ProfileMgr.UpdateCurrentMachine();
    EXPECT_EQ(g_ProfileMgr.CurrentMachine(), &g_ProfileMgr.m_Profiles[3].m_Machines[3]);
}

// A start with no farmer chosen drives the machine set for its route: a new machine of the slot's
// type while slot 0 holds no farmer, the farmer's own record of it (upgrades kept) when it does;
// the farmer's choice and file stay as they were, and once chosen he drives his own choice again.
TEST_F(CProfileMgrTest, WithNoFarmerChosenTheRunDrivesTheMachineSetForItAndTheFarmerKeepsHisChoice) {
    EXPECT_EQ(g_ProfileMgr.UnchosenMachineSlot(), 0);
    g_ProfileMgr.SetUnchosenMachine(3);
    ASSERT_NE(g_ProfileMgr.CurrentMachine(), nullptr);
    EXPECT_EQ(g_ProfileMgr.CurrentMachine()->m_uVehicleType, 3u);
    EXPECT_EQ(g_ProfileMgr.CurrentMachine()->m_iUpgrade1, 0);

    CreateProfile(0, "F");
    ProfileRecord& farmer = g_ProfileMgr.m_Profiles[0];
    farmer.m_iSelectedMachine = 1;
    farmer.m_Machines[3].m_iUpgrade1 = 2;
    g_ProfileMgr.SaveProfile(0);
    const std::string file = File(0);
    g_ProfileMgr.UpdateCurrentMachine();
    EXPECT_EQ(g_ProfileMgr.UnchosenMachineSlot(), 1);
    g_ProfileMgr.SetUnchosenMachine(3);
    EXPECT_EQ(g_ProfileMgr.CurrentMachine()->m_uVehicleType, 3u);
    EXPECT_EQ(g_ProfileMgr.CurrentMachine()->m_iUpgrade1, 2);
    g_ProfileMgr.ReloadCurrent();
    EXPECT_EQ(g_ProfileMgr.CurrentMachine()->m_uVehicleType, 3u);
    EXPECT_EQ(farmer.m_iSelectedMachine, 1);
    EXPECT_EQ(File(0), file);

    g_ProfileMgr.SelectProfile(0);
    EXPECT_EQ(g_ProfileMgr.CurrentMachine(), &farmer.m_Machines[1]);
}

TEST_F(CProfileMgrTest, EachRuleGrantsItsAchievementOnceWithItsCaptionAndSavesTheProfile) {
    const struct {
        const char* name;
        std::function<void(ProfileRecord&)> setUp;
        bool race;
        float raceTime;
        const char* caption;
        const char* text;
    } cases[] = {
        {"machines", [](ProfileRecord& r) { r.m_Achievements.m_uMachinesBought = 5; }, false, 0, "Five machines",
         "Bought five"},
        {"money", [](ProfileRecord& r) { r.m_iMoney = 100000; }, false, 0, "Rich $100,000.", "Saved up"},
        {"play time", [](ProfileRecord& r) { r.m_Achievements.m_fPlayTime = 28800; }, false, 0, "Played 8 hours", "Long"},
        {"overtakes", [](ProfileRecord& r) { r.m_Achievements.m_uOvertakes = 500; }, false, 0, "Passed 500 rivals",
         "Fast"},
        {"hens", [](ProfileRecord& r) { r.m_Achievements.m_uHensScared = 5000; }, false, 0, "Scared 5,000 hens",
         "Hens"},
        {"race time", [](ProfileRecord&) {}, true, 159.9f, "Under 02:40.00", "Quick"},
        {"all routes", [](ProfileRecord& r) { for (int i = 0; i <= 32; ++i) r.m_uBestPlace[i] = 3; }, true, 200,
         "All", "Every route"},
    };
    for (const auto& c : cases) {
        test::ResetGlobal(g_ProfileMgr);
        CreateProfile(0, "A");
        g_ProfileMgr.SelectProfile(0);
        g_Engine.m_fFrameTime = 0.1f;
        c.setUp(g_ProfileMgr.m_Profiles[0]);
        if (c.race) g_ProfileMgr.CheckRaceAchievements(1, c.raceTime);
        else g_ProfileMgr.CheckAchievements();
        EXPECT_STREQ(g_ProfileMgr.m_szPopupCaption, c.caption) << c.name;
        EXPECT_STREQ(g_ProfileMgr.m_szPopupText, c.text) << c.name;
        EXPECT_EQ(g_ProfileMgr.m_fPopupTimer, CProfileMgr::kPopupSeconds) << c.name;
        g_ProfileMgr.LoadProfile(0);
        int granted = 0;
        for (const Achievement& a : kAchievements) granted += g_ProfileMgr.m_Profiles[0].m_Achievements.*a.flag;
        EXPECT_EQ(granted, 1) << c.name;
        g_ProfileMgr.ClearPopup();
        if (c.race) g_ProfileMgr.CheckRaceAchievements(1, c.raceTime);
        else g_ProfileMgr.CheckAchievements();
        EXPECT_STREQ(g_ProfileMgr.m_szPopupCaption, "") << c.name << ": granted twice";
    }
}

TEST_F(CProfileMgrTest, PlayTimeStopsOnceGrantedAndALongFrameLeavesThePopupTimer) {
    CreateProfile(0, "A");
    g_ProfileMgr.SelectProfile(0);
    ProfileAchievements& a = g_ProfileMgr.m_pCurrentProfile->m_Achievements;
    a.m_fPlayTime = 28799.95f;
    g_Engine.m_fFrameTime = 0.25f;
    g_ProfileMgr.CheckAchievements();
    ASSERT_EQ(a.m_bPlayTime, 1);
    const float granted = a.m_fPlayTime;
    g_ProfileMgr.CheckAchievements();
    EXPECT_EQ(a.m_fPlayTime, granted);
    g_Engine.m_fFrameTime = 0.5f;
    g_ProfileMgr.DrawAchievementPopup();
    EXPECT_EQ(g_ProfileMgr.m_fPopupTimer, CProfileMgr::kPopupSeconds);
    g_Engine.m_fFrameTime = 0.25f;
    g_ProfileMgr.DrawAchievementPopup();
    EXPECT_EQ(g_ProfileMgr.m_fPopupTimer, CProfileMgr::kPopupSeconds - 0.25f);
}

TEST_F(CProfileMgrTest, AResultKeepsTheBetterPlaceAndTimeAndARouteBeyondTheKeptOnesKeepsNone) {
    CreateProfile(0, "A");
    g_ProfileMgr.SelectProfile(0);
    const struct {
        int route;
        uint32_t place;
        float time;
        int32_t prize;
        uint32_t bestPlace;
        float bestTime;
    } cases[] = {
        {5, 2, 200, 1000, 2, 200},  // the first result
        {5, 3, 150, 500, 2, 150},   // a worse place, a better time
        {5, 1, 300, 2000, 1, 150},  // a better place, a worse time
        {5, 0, 100, 0, 1, 100},     // a run without a place keeps its better time only
        {5, 4, 90, 0, 1, 90},       // so does a fourth place in a race
        {5, 0, 120, 0, 1, 90},      // a worse time without a place keeps nothing
    };
    constexpr size_t kBestTimeOfRoute5 = profile::BestTimeOf(5);
    int32_t money = CProfileMgr::kStartMoney;
    for (const auto& c : cases) {
        g_ProfileMgr.BookResult(c.route, c.place, c.time, c.prize);
        money += c.prize;
        const std::string saved = File(0);
        float savedBestTime;
        std::memcpy(&savedBestTime, saved.data() + kBestTimeOfRoute5, 4);
        EXPECT_EQ(g_ProfileMgr.m_Profiles[0].m_uBestPlace[5], c.bestPlace) << c.time;
        EXPECT_EQ(savedBestTime, c.bestTime) << c.time;
        EXPECT_EQ(test::IntAt(saved, profile::kMoney), money) << c.time;
    }
    const std::string before = File(0);
    for (int route : {60, 127, -1}) g_ProfileMgr.BookResult(route, 1, 100, 0);
    EXPECT_EQ(File(0), before);
}

// At the money's limit a prize is paid as far as the money takes it: the profile's money stands at
// the limit, its file holds it, and the console says how much of the prize was paid.
TEST_F(CProfileMgrTest, APrizeAtTheMoneysLimitIsPaidAsFarAsItGoesAndSaid) {
    constexpr int32_t kLimit = std::numeric_limits<int32_t>::max();
    const struct {
        int32_t money, prize, paid;
    } cases[] = {{kLimit - 100, 1000, 100}, {kLimit, 500, 0}, {kLimit - 1000, 1000, 1000}};
    for (const auto& c : cases) {
        CreateProfile(0, "A");
        g_ProfileMgr.SelectProfile(0);
        g_ProfileMgr.m_Profiles[0].m_iMoney = c.money;
        const size_t before = ConsoleLines().size();
        EXPECT_EQ(g_ProfileMgr.BookResult(0, 1, 100, c.prize), c.paid) << c.money;
        EXPECT_EQ(test::IntAt(File(0), profile::kMoney), c.money + c.paid) << c.money;
        const std::vector<std::string> lines = ConsoleLines();
        const std::string said = "CProfileMgr::BookResult: the money has reached its limit of 2147483647: of the prize " +
                                 std::to_string(c.prize) + ", " + std::to_string(c.paid) + " is paid";
        EXPECT_EQ(std::count(lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end(), said),
                  c.paid == c.prize ? 0 : 1)
            << c.money;
    }
}

TEST_F(CProfileMgrTest, WithoutASelectedProfileNoAchievementIsGranted) {
    g_ProfileMgr.m_Profiles[0].m_iMoney = 200000;
    g_ProfileMgr.CheckAchievements();
    g_ProfileMgr.CheckRaceAchievements(1, 10);
    EXPECT_STREQ(g_ProfileMgr.m_szPopupCaption, "");
    EXPECT_FALSE(Exists("save\\0.prf"));
}

}  // namespace
