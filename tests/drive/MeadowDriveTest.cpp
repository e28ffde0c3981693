// The meadow's tasks driven to their result pages by the test's driver, headless: the strip mown
// in one pass, the hay field baled row by row, its bales brought in one by one with the loader,
// and the computer combine's grain taken from under its pipe to the farm's unloading point are won
// with the route's prize on easy and placed inside the third place's time on hard (left undone
// they are lost: the driven events' table).
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "drive/HaulPlans.h"
#include "drive/MeadowPlans.h"
#include "game/CProfileMgr.h"

namespace {

// Route numbers of the demo's route table, and their prizes for first place ("nagroda").
constexpr int kGrainHauling = 4, kMowing = 5, kBaling = 6, kBaleCollecting = 7;
constexpr int32_t kHaulingPrize = 1200, kMowingPrize = 900, kBalingPrize = 1000, kBaleCollectingPrize = 1000;
using drive::kEasy;
using drive::kHard;

struct WonCase {
    const char* name;
    int route;
    drive::Plan (*plan)();
    int difficulty;
    // The route's first and third place's times on the difficulty ("czas_na_miejsce", "_easy",
    // "_hard").
    float firstTime, thirdTime;
    int32_t prize;
};

const WonCase kWon[] = {
    {"strip mown on easy", kMowing, drive::MowTheStrip, kEasy, 60, 120, kMowingPrize},
    {"strip mown on hard", kMowing, drive::MowTheStrip, kHard, 60, 120, kMowingPrize},
    {"hay baled on easy", kBaling, drive::BaleTheRows, kEasy, 240, 360, kBalingPrize},
    {"hay baled on hard", kBaling, drive::BaleTheRows, kHard, 240, 360, kBalingPrize},
    {"bales brought in on easy", kBaleCollecting, drive::CollectTheBales, kEasy, 240, 360, kBaleCollectingPrize},
    {"bales brought in on hard", kBaleCollecting, drive::CollectTheBales, kHard, 240, 360, kBaleCollectingPrize},
    {"grain hauled on easy", kGrainHauling, drive::HaulTheGrain, kEasy, 240, 300, kHaulingPrize},
    {"grain hauled on hard", kGrainHauling, drive::HaulTheGrain, kHard, 195, 240, kHaulingPrize},
};

void PrintTo(const WonCase& c, std::ostream* os) { *os << c.name; }

class WorkedToTheEnd : public testing::TestWithParam<WonCase> {};

TEST_P(WorkedToTheEnd, IsWonInsideThePlaceTimes) {
    const WonCase& c = GetParam();
    // Twenty frames a second are enough for the driver's turns and stops, and cheaper than the
    // game's sixty.
    const drive::DriveResult r = drive::DriveRoute(c.route, {c.difficulty, 1, 20}, c.plan(), c.thirdTime + 10);
    ASSERT_TRUE(r.ended) << r.log;
    EXPECT_TRUE(r.finished);
    EXPECT_GE(r.place, 1) << r.runTime;
    EXPECT_LE(r.place, 3) << r.runTime;
    EXPECT_LT(r.runTime, c.thirdTime);
    EXPECT_FLOAT_EQ(r.bestTime, r.runTime);
    EXPECT_EQ(r.bestPlace, static_cast<uint32_t>(r.place));
    if (c.difficulty != kEasy) return;
    // On easy a clean drive takes the first place and its prize.
    EXPECT_EQ(r.place, 1) << r.runTime;
    EXPECT_LT(r.runTime, c.firstTime);
    EXPECT_EQ(r.money, r.moneyBefore + c.prize);
}

std::string WonCaseName(const testing::TestParamInfo<WonCase>& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (ch == ' ') ch = '_';
    return name;
}

std::vector<WonCase> WonOn(int difficulty) {
    std::vector<WonCase> cases;
    for (const WonCase& c : kWon)
        if (c.difficulty == difficulty) cases.push_back(c);
    return cases;
}

// Hard changes only the place times, and the drive is the same: the drives on easy go under the
// sanitizers.
INSTANTIATE_TEST_SUITE_P(MeadowDrive, WorkedToTheEnd, testing::ValuesIn(WonOn(kEasy)), WonCaseName);
INSTANTIATE_TEST_SUITE_P(NormalOnlyMeadowDrive, WorkedToTheEnd, testing::ValuesIn(WonOn(kHard)), WonCaseName);

}  // namespace
