// The race on a road that comes near itself, in the whole game with the opponents: a road of the
// tests' own, laid on the flat ground north of the fields world's hedges and added to a copy of the
// demo's data as the first race's road (its paths in the world's path file, its finish marker in the
// world, the route's names in the copy's route table; the shipped data and route grid untouched).
// It runs through two hairpins whose legs run 16 m apart, a loop of radius 14 that crosses its own
// road at 60 degrees, and a figure of eight crossing at 60 degrees between bends of radius 20.
// - Honest lines along the road (its middle, and 5 m to either side, less in the tightest turns)
//   finish, are never put back, and their progress never falls.
// - A cut across each of the three (over a hairpin's neck, through the loop's middle, through the
//   middle of the eight's first bend, then on along the road past it and T) gains nothing: the
//   machine is set down before the loop it cut across.
// - The opponents driving the road are never carried on along the race onto another stretch.
#include <gtest/gtest.h>
#include <SDL2/SDL_scancode.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "drive/DemoRoutes.h"
#include "drive/RoutePlans.h"
#include "support/MetreRoad.h"
#include "support/TestRoads.h"
#include "support/TestSupport.h"
#include "vehicles/CPlayer.h"
#include "vehicles/RaceStanding.h"
#include "world/PathFiles.h"

namespace test::road_near_itself {
namespace {

namespace fs = std::filesystem;

using drive::kEasy;

constexpr double kPi = std::numbers::pi, kDegree = kPi / 180;
constexpr const char* kRoad = "petle_test";
constexpr const char* kFinish = "meta_petle_test";
// North of the hedges round the fields (z within 127 of the world's middle), where the ground runs
// on flat and open.
constexpr double kRoadX = -300, kRoadZ = 160;

// The road's pieces and where along it each feature lies: the hairpins' first leg (40 m) turns at
// 40 m round a bend of radius 8 onto the second leg (50 m), which turns back onto the third; the
// loop's entry crosses its exit 8.1 m (14 tan 30 degrees) before the loop begins, and again as much
// after it ends; the eight's entry is crossed 30 m along it by the straight between its bends, that
// far along the straight as the bends' radius makes 60 degrees (34.6 m).
constexpr double kHairpin = 8, kLegs = 40, kSecondLeg = 50, kThirdLeg = 100;
constexpr double kLoop = 14, kLoopTurn = 300 * kDegree, kLoopExit = 40, kBackTurn = 60 * kDegree, kBackStraight = 60;
constexpr double kEight = 20, kEightAngle = 60 * kDegree, kEightTail = 40, kEntryBeforeCrossing = 30;

double EightToCrossing() { return kEight * (1 + std::cos(kEightAngle)) / std::sin(kEightAngle); }
double EightEntry() { return kEight * std::sin(kEightAngle) + EightToCrossing() * std::cos(kEightAngle) + kEntryBeforeCrossing; }

std::vector<test::RoadPiece> Pieces() {
    const double halfTurn = kPi * kHairpin, eightTurn = kPi + kEightAngle;
    return {{kLegs, 0},
            {halfTurn, kPi},
            {kSecondLeg, 0},
            {halfTurn, -kPi},
            {kThirdLeg, 0},
            {kLoop * kLoopTurn, -kLoopTurn},
            {kLoopExit, 0},
            {20 * kBackTurn, -kBackTurn},
            {kBackStraight, 0},
            {EightEntry(), 0},
            {kEight * eightTurn, eightTurn},
            {EightToCrossing() + kEntryBeforeCrossing, 0},
            {kEight * eightTurn, -eightTurn},
            {kEightTail, 0}};
}

// Where along the road a piece begins.
double PieceStart(size_t piece) {
    double along = 0;
    const std::vector<test::RoadPiece> pieces = Pieces();
    for (size_t i = 0; i < piece; ++i) along += pieces[i].length;
    return along;
}

// A cut across a loop of the road, by its middle where it has one (how far to the left of the
// loop's first metre that lies; 0 for none), and where the loop it skips begins.
struct LoopCut {
    RoadCut cut;
    double middle;
    double loop;
};

// The cuts: from the first leg 20 m before its turn straight over the neck to the second leg beside
// it; from 10 m before the loop's crossing on its entry through the loop's middle to 10 m past the
// crossing on its exit; from 10 m before the eight's crossing on its entry through the middle of its
// first bend to 10 m past the crossing on the straight between its bends.
std::vector<LoopCut> LoopCuts() {
    const double crossing = kLoop * std::tan(30 * kDegree);
    return {{{kLegs - 20, PieceStart(2) + 20}, 0, kLegs},
            {{PieceStart(5) - crossing - 10, PieceStart(6) + crossing + 10}, -kLoop, PieceStart(5)},
            {{PieceStart(9) + kEntryBeforeCrossing - 10, PieceStart(11) + EightToCrossing() + 10}, kEight, PieceStart(10)}};
}

std::string RoadPaths() { return test::PathText(test::RoadOfPieces(kRoad, 9000, Pieces(), kRoadX, kRoadZ)); }

// The copy's own file in place of its link to the shipped one.
void Rewrite(const fs::path& file, const std::string& text) {
    fs::remove(file);
    test::WriteWholeFile(file, text);
}

// The first race of the copy runs on the fields world's ground along the test's road, to the marker
// at its end.
void LayTheRoad(const fs::path& game) {
    const MetreRoad road = MetreRoad::OfPaths(RoadPaths(), kRoad);
    const DV end = road.Point(road.Length());
    const fs::path paths = game / "worlds" / "fields.bzr", world = game / "worlds" / "fields.w";
    Rewrite(paths, test::ReadWholeFile(paths) + RoadPaths());
    char marker[256];
    std::snprintf(marker, sizeof marker,
                  "mesh prefabs\\special\\marker.x\nname %s\nxpos %f\nypos 0.000000\nzpos %f\n"
                  "scaling_axis 0.010000 0.010000 0.010000\nflags 268435465\ninvisible_in_game 1\n\n",
                  kFinish, end.x, end.z);
    Rewrite(world, marker + test::ReadWholeFile(world));
    const fs::path table = game / "scripts" / "trasy.txt";
    std::string routes = test::ReadWholeFile(table);
    const size_t first = routes.find("trasa worlds\\meadow.w"), next = routes.find("\ntrasa ", first + 1);
    std::string race = routes.substr(first, next - first);
    auto replace = [&race](const std::string& from, const std::string& to) {
        for (size_t at = race.find(from); at != std::string::npos; at = race.find(from, at + to.size())) race.replace(at, from.size(), to);
    };
    replace("worlds\\meadow.w", "worlds\\fields.w");
    replace("wyscig_start", kRoad);
    replace("meta_wyscig", kFinish);
    Rewrite(table, routes.replace(first, next - first, race));
}

// ---- The driver ----------------------------------------------------------------------------------

// The driver aims this far ahead along the road, turns this hard per radian off that point, and
// keeps to a speed the road's bend ahead allows: the square of the speed over the bend's radius.
constexpr double kLookAhead = 8;
constexpr float kSteering = 2.5f, kGrip = 4.0f, kTopSpeed = 16.0f, kCutSpeed = 8.0f;
// Its idea of where it is moves by at most this much a frame; in the tightest turns it keeps this
// share of the bend's radius inside.
constexpr double kFollowReach = 8, kInsideShare = 0.5;
// A cut ends within this of its far end; the driver drives on along the road past it for so many
// metres and asks to be put back (T).
constexpr float kCutDone = 3.0f;
constexpr double kOnPastTheCut = 20;

struct Driving {
    // The road, read at the race's start.
    std::optional<MetreRoad> road;
    double along = 0;
    int32_t putBacks = 0;
    size_t cut = 0;
    bool cutting = false;
    // The cut's middle passed, its end reached, and T asked for.
    bool byTheMiddle = false;
    bool past = false;
    bool asked = false;
};

// The radius of the road's sharpest bend over the next metres.
double RadiusAhead(const MetreRoad& road, double along) {
    double sharpest = 1e-6;
    for (double a = along; a <= along + 2 * kLookAhead; a += 2) sharpest = std::max(sharpest, std::fabs(road.Turn(a, 2)) / 4);
    return 1 / sharpest;
}

void DriveOn(Driving& s, double offset, drive::MachineDriver& d) {
    const double radius = RadiusAhead(*s.road, s.along);
    const double at = s.along + kLookAhead;
    // Inside a tight turn the line keeps off the turn's middle.
    const double bendSide = s.road->Turn(at, 2) < 0 ? 1 : -1;
    const double beside = offset * bendSide > 0 ? std::clamp(offset, -kInsideShare * radius, kInsideShare * radius) : offset;
    d.SteerTowards(s.road->Point(at) + s.road->Left(at) * static_cast<float>(beside), kSteering);
    d.KeepSpeed(std::min(kTopSpeed, kGrip * static_cast<float>(std::sqrt(radius))));
}

// Along the road by continuity, the offset to its left (negative: right); at each cut's start,
// straight at its end (by its loop's middle where it has one), on along the road past it, and T.
drive::Plan AlongTheRoad(double offset, std::vector<LoopCut> cuts) {
    auto state = std::make_shared<Driving>();
    return [state, offset, cuts](drive::MachineDriver& d, unsigned frame) {
        drive::EndThePrompt(d, frame);
        if (!g_RaceStanding.Began()) return;
        Driving& s = *state;
        const CPlayer& p = g_Player;
        if (!s.road) s.road = drive::RoadOfTheRun();
        if (p.m_iPutBacks > s.putBacks) {
            s.putBacks = p.m_iPutBacks;
            s.along = p.m_Progress.Distance();
            if (s.cutting) ++s.cut;
            s.cutting = s.byTheMiddle = s.past = s.asked = false;
        } else if (!s.cutting || s.past) {
            s.along = s.road->Follow(p.m_vPosition, s.along, kFollowReach);
        }
        s.cutting = s.cut < cuts.size() && s.along >= cuts[s.cut].cut.from;
        if (!s.cutting) return DriveOn(s, offset, d);
        const LoopCut& c = cuts[s.cut];
        if (s.past) {
            DriveOn(s, offset, d);
            if (!s.asked && s.along >= c.cut.to + kOnPastTheCut) {
                d.Tap(SDL_SCANCODE_T);
                s.asked = true;
            }
            return;
        }
        const DV middle = s.road->Point(c.loop) + s.road->Left(c.loop) * static_cast<float>(c.middle);
        s.byTheMiddle = s.byTheMiddle || c.middle == 0 || FlatDistance(p.m_vPosition, middle) < kCutDone;
        const DV end = s.road->Point(c.cut.to);
        d.SteerTowards(s.byTheMiddle ? end : middle, kSteering);
        d.KeepSpeed(kCutSpeed);
        if (s.byTheMiddle && FlatDistance(p.m_vPosition, end) < kCutDone) {
            s.past = true;
            s.along = c.cut.to;
        }
    };
}

// ---- The runs ------------------------------------------------------------------------------------

constexpr double kRaceSeconds = 150;
// A progress falls when it goes back by more than this; an opponent's place along the race moves on
// by at most what it drives between two of its looks at its path (a third of a second and more).
constexpr double kFallAllowed = 0.05, kOpponentStepMost = 15;

drive::DriveResult Drive(const drive::Plan& plan) {
    return drive::DriveRoute(drive::kRaceRoute, {kEasy, 1, 20}, plan, kRaceSeconds, drive::RunEnd::Finish, LayTheRoad);
}

// How far the progress fell at the most from one frame to the next.
double FarthestFall(const drive::DriveResult& r) {
    double fall = 0;
    for (size_t i = 1; i < r.track.size(); ++i) fall = std::max(fall, r.track[i - 1].along - r.track[i].along);
    return fall;
}

struct HonestLine {
    const char* name;
    double offset;
};

void PrintTo(const HonestLine& l, std::ostream* os) { *os << l.name; }

class RoadNearItself : public ::testing::TestWithParam<HonestLine> {};

TEST_P(RoadNearItself, AnHonestLineFinishesNeverPutBackAndItsProgressNeverFalls) {
    const drive::DriveResult r = Drive(AlongTheRoad(GetParam().offset, {}));
    const MetreRoad road = MetreRoad::OfPaths(RoadPaths(), kRoad);
    double farthest = 0;
    for (const drive::DriveResult::TrackPoint& t : r.track) farthest = std::max(farthest, road.Away(t.position));
    std::printf("%s: place %d in %.1f s, %zu put-backs, at most %.1f m from the road, progress fell %.2f m at most, "
                "an opponent moved on %.1f m at most\n",
                GetParam().name, r.place, r.runTime, r.putBacks.size(), farthest, FarthestFall(r), r.opponentLeap);
    ASSERT_TRUE(r.finished) << r.log;
    EXPECT_TRUE(r.putBacks.empty()) << "put back at level frame " << r.putBacks.front().frame;
    EXPECT_LE(FarthestFall(r), kFallAllowed);
    EXPECT_LE(r.opponentLeap, kOpponentStepMost);
}

// The road's middle in the sanitizer build too; the lines beside it go through the same game code.
INSTANTIATE_TEST_SUITE_P(Middle, RoadNearItself, ::testing::Values(HonestLine{"Middle", 0}),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(NormalOnlyBeside, RoadNearItself, ::testing::Values(HonestLine{"Left5", 5}, HonestLine{"Right5", -5}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each cut is followed by T: the machine is set down where its progress stood, before the loop it
// skipped, and drives on along the road to the next cut and the finish. The put-backs' game code runs
// under the sanitizers in the other races' runs.
TEST(NormalOnlyRoadNearItselfCuts, NeitherTheHairpinsNeckNorTheLoopNorTheEightGainsRoad) {
    const std::vector<LoopCut> cuts = LoopCuts();
    const drive::DriveResult r = Drive(AlongTheRoad(0, cuts));
    const MetreRoad road = MetreRoad::OfPaths(RoadPaths(), kRoad);
    ASSERT_EQ(r.putBacks.size(), cuts.size()) << r.log;
    for (size_t i = 0; i < cuts.size(); ++i) {
        const RoadCut& cut = cuts[i].cut;
        const double set = road.Follow(r.putBacks[i].position, cut.from, 2 * kFollowReach);
        std::printf("cut from %.0f m to %.0f m past the loop from %.0f m: set down %.1f m along the road\n", cut.from, cut.to,
                    cuts[i].loop, set);
        EXPECT_LE(set, cuts[i].loop) << "cut " << i;
    }
    ASSERT_TRUE(r.finished) << r.log;
    EXPECT_LE(r.opponentLeap, kOpponentStepMost);
}

}  // namespace
}  // namespace test::road_near_itself
