// The farm plot's events driven to their result pages, headless: the plot ploughed, sown and
// planted pass by pass, the cells the passes missed gone over again, and finished with Return wins
// the event with its prize (left standing, each is lost on time: the driven events' table). The
// profile the run wrote shows the outcome.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "drive/PlotPlans.h"

namespace {

using drive::kEasy;
using drive::kHard;

// One plot event on a difficulty: its route number, the task, its prize for first place (the
// route's "nagroda") and its place times on the difficulty (the route's "czas_na_miejsce", which
// easy and hard fall back to: the plot's times are the same on every difficulty).
struct PlotRun {
    int route;
    drive::PlotTask task;
    int difficulty;
    int32_t prize;
    float times[3];
    const char* name;
};

// The plot's place times are the same on every difficulty and the careful drive is the same drive:
// it comes in well inside the first place's time (ploughing about 421 s of 600, sowing 208 of 300,
// planting 180 of 360), so hard gives it first place and the whole prize as easy does.
constexpr PlotRun kRuns[] = {
    {2, drive::PlotTask::Ploughing, kEasy, 800, {600, 660, 720}, "Ploughing_on_easy"},
    {2, drive::PlotTask::Ploughing, kHard, 800, {600, 660, 720}, "Ploughing_on_hard"},
    {8, drive::PlotTask::Sowing, kEasy, 900, {300, 360, 420}, "Sowing_on_easy"},
    {8, drive::PlotTask::Sowing, kHard, 900, {300, 360, 420}, "Sowing_on_hard"},
    {9, drive::PlotTask::Planting, kEasy, 900, {360, 420, 480}, "Planting_on_easy"},
    {9, drive::PlotTask::Planting, kHard, 900, {360, 420, 480}, "Planting_on_hard"},
};

std::vector<PlotRun> RunsOn(int difficulty) {
    std::vector<PlotRun> runs;
    std::copy_if(std::begin(kRuns), std::end(kRuns), std::back_inserter(runs),
                 [difficulty](const PlotRun& r) { return r.difficulty == difficulty; });
    return runs;
}

void PrintTo(const PlotRun& r, std::ostream* os) { *os << r.name; }

std::string RunName(const testing::TestParamInfo<PlotRun>& info) { return info.param.name; }

// The driver steers as well at twenty frames a second as at sixty, for a third of the work.
constexpr uint32_t kPlotFramesPerSecond = 20;

class PlotDrive : public ::testing::TestWithParam<PlotRun> {};

TEST_P(PlotDrive, WorkedPassByPassIsWonWithThePrize) {
    const PlotRun& p = GetParam();
    const drive::DriveResult r =
        drive::DriveRoute(p.route, {p.difficulty, 1, kPlotFramesPerSecond}, drive::WorkThePlot(p.task), p.times[2] + 10);
    ASSERT_TRUE(r.ended) << r.log;
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(r.place, 1) << r.runTime;
    EXPECT_LT(r.runTime, p.times[0]);
    EXPECT_EQ(r.money, r.moneyBefore + p.prize);
    EXPECT_EQ(r.bestPlace, 1u);
    EXPECT_FLOAT_EQ(r.bestTime, r.runTime);
}

// Hard changes only the place times, and the drive is the same: the drives on easy go under the
// sanitizers.
INSTANTIATE_TEST_SUITE_P(Plot, PlotDrive, ::testing::ValuesIn(RunsOn(kEasy)), RunName);
INSTANTIATE_TEST_SUITE_P(NormalOnlyPlot, PlotDrive, ::testing::ValuesIn(RunsOn(kHard)), RunName);

// The jolts of the working implement land at random, but a careful driver covers the plot in the
// same passes whatever they draw: the task driven with other draws of the rules' generator is won
// as well, in nearly the same time.
constexpr uint32_t kOtherSeeds[] = {2, 6};
constexpr float kTimeSpread = 8.0f;

class PlotDraws : public ::testing::TestWithParam<PlotRun> {};

TEST_P(PlotDraws, WorkedPassByPassWithOtherDrawsTakesNearlyTheSameTime) {
    const PlotRun& p = GetParam();
    float fastest = p.times[2], slowest = 0;
    for (uint32_t seed : kOtherSeeds) {
        const drive::DriveResult r =
            drive::DriveRoute(p.route, {p.difficulty, seed, kPlotFramesPerSecond}, drive::WorkThePlot(p.task), p.times[2] + 10);
        ASSERT_TRUE(r.finished) << "seed " << seed << "\n" << r.log;
        EXPECT_EQ(r.place, 1) << "seed " << seed << ": " << r.runTime;
        fastest = std::min(fastest, r.runTime);
        slowest = std::max(slowest, r.runTime);
    }
    EXPECT_LT(slowest - fastest, kTimeSpread) << fastest << " to " << slowest;
}

INSTANTIATE_TEST_SUITE_P(Plot, PlotDraws, ::testing::ValuesIn(RunsOn(kEasy)), RunName);

}  // namespace
