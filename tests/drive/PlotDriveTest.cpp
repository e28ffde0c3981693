// The farm plot's events driven to their result pages, headless: the plot ploughed, sown and
// planted pass by pass, the cells the passes missed gone over again, and finished with Return wins
// the event with its prize (left standing, each is lost on time: the driven events' table). The
// profile the run wrote shows the outcome.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "drive/PlotPlans.h"

namespace {

// One plot event: its route number, the task, its prize for first place (the route's "nagroda")
// and its place times (the route's "czas_na_miejsce", easy falling back to it, and "_hard").
struct PlotEvent {
    int route;
    drive::PlotTask task;
    int32_t prize;
    float easyTimes[3];
    float hardTimes[3];
    const char* name;
};

constexpr PlotEvent kEvents[] = {
    {2, drive::PlotTask::Ploughing, 800, {600, 660, 720}, {600, 660, 720}, "Ploughing"},
    {8, drive::PlotTask::Sowing, 900, {300, 360, 420}, {300, 360, 420}, "Sowing"},
    {9, drive::PlotTask::Planting, 900, {360, 420, 480}, {360, 420, 480}, "Planting"},
};

void PrintTo(const PlotEvent& e, std::ostream* os) { *os << e.name; }

// The driver steers as well at twenty frames a second as at sixty, for a third of the work.
constexpr uint32_t kFramesPerSecond = 20;

class PlotDrive : public ::testing::TestWithParam<PlotEvent> {};

TEST_P(PlotDrive, WorkedPassByPassOnEasyIsWonWithThePrize) {
    const PlotEvent& e = GetParam();
    const drive::DriveResult r = drive::DriveRoute(e.route, {0, 1, kFramesPerSecond}, drive::WorkThePlot(e.task), e.easyTimes[2] + 10);
    ASSERT_TRUE(r.ended) << r.log;
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(r.place, 1) << r.runTime;
    EXPECT_LT(r.runTime, e.easyTimes[0]);
    EXPECT_EQ(r.money, r.moneyBefore + e.prize);
    EXPECT_EQ(r.bestPlace, 1u);
    EXPECT_FLOAT_EQ(r.bestTime, r.runTime);
}

TEST_P(PlotDrive, WorkedPassByPassOnHardIsWonAsOnEasy) {
    const PlotEvent& e = GetParam();
    const drive::DriveResult r = drive::DriveRoute(e.route, {2, 1, kFramesPerSecond}, drive::WorkThePlot(e.task), e.hardTimes[2] + 10);
    ASSERT_TRUE(r.ended) << r.log;
    EXPECT_TRUE(r.finished);
    // The plot's place times are the same on every difficulty and the careful drive is the same
    // drive: it comes in well inside the first place's time (ploughing about 421 s of 600, sowing
    // 208 of 300, planting 180 of 360), so hard gives it first place and the whole prize too.
    EXPECT_EQ(r.place, 1) << r.runTime;
    EXPECT_LT(r.runTime, e.hardTimes[0]);
    EXPECT_EQ(r.money, r.moneyBefore + e.prize);
    EXPECT_EQ(r.bestPlace, 1u);
    EXPECT_FLOAT_EQ(r.bestTime, r.runTime);
}

// The jolts of the working implement land at random, but a careful driver covers the plot in the
// same passes whatever they draw: the task driven with other draws of the rules' generator is won
// as well, in nearly the same time.
constexpr uint32_t kOtherSeeds[] = {2, 6};
constexpr float kTimeSpread = 8.0f;

TEST_P(PlotDrive, WorkedPassByPassWithOtherDrawsTakesNearlyTheSameTime) {
    const PlotEvent& e = GetParam();
    float fastest = e.easyTimes[2], slowest = 0;
    for (uint32_t seed : kOtherSeeds) {
        const drive::DriveResult r = drive::DriveRoute(e.route, {0, seed, kFramesPerSecond}, drive::WorkThePlot(e.task), e.easyTimes[2] + 10);
        ASSERT_TRUE(r.finished) << "seed " << seed << "\n" << r.log;
        EXPECT_EQ(r.place, 1) << "seed " << seed << ": " << r.runTime;
        fastest = std::min(fastest, r.runTime);
        slowest = std::max(slowest, r.runTime);
    }
    EXPECT_LT(slowest - fastest, kTimeSpread) << fastest << " to " << slowest;
}

INSTANTIATE_TEST_SUITE_P(Plot, PlotDrive, ::testing::ValuesIn(kEvents),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
