// The demo race's parts are made from files a modder can break: the player's machine and its
// wheels, the opponents' machines, a machine's parts that only show, the race's road, and the
// slalom's trailer, and the numbers the machines' physics takes from their types and models (a
// wheel flat or far too tall, a chassis of no mass the physics can step). Started
// straight into the race on the null backend and the fixed clock, with one such file missing or
// damaged, the race is made whole or not at all: a level whose player's machine or road cannot be
// made is refused, an opponent or a part that cannot be made is left out, and either is said once
// with the file's name, in the log and in the fault report. A road the race cannot run on (of one
// point, of points all in one place, through a point outside the world) is no road: its level is
// refused, naming its file and node, and a hostile one costs no more than a hostile file may. No machine's place, camera or speed is
// ever NaN, and no machine counts in the standing that is not in the world.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "DemoRun.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// The race released (Space ends the prompt, the countdown takes three seconds), driven ahead for
// a second with its standing traced, then closed.
const std::string kRaceStart = test::OffAtTheRelease("520 close\n");

// The model of the Field Tractor, the one drivable tractor of the first races' class: the
// opponents of the demo race drive it (the rules' page: the race tractors only from
// route 12), so with it broken no opponent can stand in the world.
const fs::path kOpponentsModel = fs::path("prefabs") / "tractor" / "tractor001_nocenter.x";

struct PartCase {
    const char* name;
    std::function<void(const fs::path& game)> arrange;
    // The line said once in the log and once in the fault report (its beginning).
    std::string said;
    // Whether the level is refused; else how many machines stand in the race: the player and the
    // opponents the world holds.
    bool refused;
    int machines = 0;
    // The route started: the demo race, or another event of its world.
    int route = 0;
    // Whether the run is judged by what a run with a hostile file may cost (a file whose numbers
    // would cost without bound).
    bool hostile = false;
};

void PrintTo(const PartCase& c, std::ostream* os) { *os << c.name; }

std::string Half(const fs::path& file) {
    const std::string bytes = test::ReadWholeFile(file);
    return bytes.substr(0, bytes.size() / 2);
}

const std::string kLevel = "The level worlds\\meadow.w cannot be played: ";
const std::string kPlayersMachine = kLevel + "the player's machine (vehicle Race Tractor) cannot be made from its ";
const std::string kRoad = kLevel + "its road wyscig_start is not in its path file worlds\\meadow.bzr: ";
const std::string kOpponents = "ERROR: an opponent's machine cannot be made from its ";
const std::string kRoadNotDriven = kLevel + "its road wyscig_start cannot be driven: worlds\\meadow.bzr line ";
const fs::path kRoadFile = fs::path("worlds") / "meadow.bzr";

const PartCase kSanitizedCases[] = {
    {"ThePlayersFrontWheelMissing",
     [](const fs::path& g) { fs::remove(g / "prefabs" / "racer" / "wheel_front.x"); },
     kPlayersMachine + "wheel prefabs\\racer\\wheel_front.x: the file cannot be read: No such file or directory", true},
    {"TheOpponentsModelMissing", [](const fs::path& g) { fs::remove(g / kOpponentsModel); },
     kOpponents + "model prefabs\\tractor\\tractor001_nocenter.x: the file cannot be read: No such file or directory", false,
     1},
    {"TheRoadsPathFileMissing", [](const fs::path& g) { fs::remove(g / "worlds" / "meadow.bzr"); },
     kRoad + "the file cannot be read: No such file or directory", true},
    // The road's second node (its gate) put 1e30 m away: nothing walks the road a metre at a time
    // out there.
    {"TheRoadThroughAPointOutsideTheWorld",
     [](const fs::path& g) { test::ReplaceFirst(g / kRoadFile, "pos 45.000000 0.930000 -40.000000", "pos 1e30 0.93 1e30"); },
     kRoadNotDriven + "58: node wyscig_brama, which node wyscig_start runs on to, is left out: a point of it lies outside "
                      "the world",
     true, 0, 0, true},
    // A part that only shows is left out: the race runs with the opponents, who drive the same
    // steering wheel (said once for each machine).
    // The slalom's trailer is its task's implement: without it the level is not played.
    {"TheSlalomsTrailerWheelMissing",
     [](const fs::path& g) { fs::remove(g / "prefabs" / "pojazdy" / "przyczepa_ov" / "kolo.x"); },
     "The level worlds\\meadow.w cannot be played: the route's implement cannot be made from its wheel "
     "prefabs\\pojazdy\\przyczepa_ov\\kolo.x: the file cannot be read: No such file or directory",
     true, 0, 1},
    // A wheel model that loads but is flat would roll on a radius of 0: the machine is not made.
    {"ThePlayersFrontWheelFlat",
     [](const fs::path& g) { test::ScaleModelVertices(g / "prefabs" / "racer" / "wheel_front.x", 1, 0, 1); },
     kPlayersMachine + "wheel prefabs\\racer\\wheel_front.x: wheel radius 0 is outside the 0.1 to 3 the game can play",
     true},
    {"TheSteeringWheelMissing", [](const fs::path& g) { fs::remove(g / "prefabs" / "tractor" / "steering_wheel.x"); },
     "ERROR: vehicle Race Tractor (scripts\\vehicles\\racer.txt) is made without its steering wheel "
     "prefabs\\tractor\\steering_wheel.x: the file cannot be read: No such file or directory",
     false, 6},
};

const PartCase kFurtherCases[] = {
    {"ThePlayersRearWheelCutShort",
     [](const fs::path& g) {
         const fs::path wheel = g / "prefabs" / "racer" / "wheel.x";
         test::WriteWholeFile(wheel, Half(wheel));
     },
     kPlayersMachine + "wheel prefabs\\racer\\wheel.x: ", true},
    {"TheOpponentsModelDamaged",
     [](const fs::path& g) { test::WriteWholeFile(g / kOpponentsModel, "xof 0303txt 0032\nFrame { garbage\n"); },
     kOpponents + "model prefabs\\tractor\\tractor001_nocenter.x: ", false, 1},
    {"TheOpponentsRearWheelFlat",
     [](const fs::path& g) { test::ScaleModelVertices(g / "prefabs" / "tractor" / "wheel.x", 1, 0, 1); },
     kOpponents + "wheel prefabs\\tractor\\wheel.x: wheel radius 0 is outside the 0.1 to 3 the game can play", false, 1},
    {"ThePlayersRearWheelAThousandTimesTaller",
     [](const fs::path& g) { test::ScaleModelVertices(g / "prefabs" / "racer" / "wheel.x", 1000, 1000, 1000); },
     kPlayersMachine + "wheel prefabs\\racer\\wheel.x: wheel radius 650 is outside the 0.1 to 3 the game can play", true},
    // A chassis of 1e30 kg is no mass the physics can step: it fell through the ground for ever.
    {"ThePlayersVehicleTypeOfMass1e30",
     [](const fs::path& g) { test::ReplaceFirst(g / "scripts" / "vehicles" / "racer.txt", "Mass 770", "Mass 1e30"); },
     kPlayersMachine + "vehicle type scripts\\vehicles\\racer.txt: line 11: Mass 1e+30 is outside the 100 to 12000 the "
                       "game can play",
     true},
    {"TheOpponentsRearWheelMissing", [](const fs::path& g) { fs::remove(g / "prefabs" / "tractor" / "wheel.x"); },
     kOpponents + "wheel prefabs\\tractor\\wheel.x: the file cannot be read: No such file or directory", false, 1},
    // The opponents' vehicle type cut short before its wheels, or gone: no opponent stands on no
    // wheel, and the race runs without them.
    {"TheOpponentsVehicleTypeCutBeforeItsWheels",
     [](const fs::path& g) {
         const fs::path type = g / "scripts" / "vehicles" / "tractor.txt";
         const std::string text = test::ReadWholeFile(type);
         test::WriteWholeFile(type, text.substr(0, text.find("\nfront_wheel")));
     },
     kOpponents + "vehicle type scripts\\vehicles\\tractor.txt: it names no wheel", false, 1},
    {"TheOpponentsVehicleTypeMissing", [](const fs::path& g) { fs::remove(g / "scripts" / "vehicles" / "tractor.txt"); },
     "ERROR: no vehicle type of klasa 0 in scripts\\vehicles is a drivable tractor", false, 1},
    {"TheRoadsPathFileAFolder",
     [](const fs::path& g) {
         fs::remove(g / "worlds" / "meadow.bzr");
         fs::create_directory(g / "worlds" / "meadow.bzr");
     },
     kRoad + "the file cannot be read: Is a directory", true},
    {"TheRoadOfOnePoint",
     [](const fs::path& g) { test::ReplaceFirst(g / kRoadFile, "next_in_path_nr 12", "next_in_path_nr -1"); },
     kRoadNotDriven + "47: node wyscig_start is its path's only node: the path runs nowhere", true},
    // The start node's segment drawn to a point and on to a node of its own standing there.
    {"TheRoadsPointsAllInOnePlace",
     [](const fs::path& g) {
         const fs::path file = g / kRoadFile;
         test::ReplaceFirst(file, "ksztalt1 45.000000 0.930000 -73.000000", "ksztalt1 45 0.93 -90");
         test::ReplaceFirst(file, "ksztalt2 45.000000 0.930000 -57.000000", "ksztalt2 45 0.93 -90");
         test::ReplaceFirst(file, "next_in_path_nr 12", "next_in_path_nr 99");
         test::WriteWholeFile(file, test::ReadWholeFile(file) +
                                        "bezier_node wyscig_spot\r\nnr 99\r\npos 45 0.93 -90\r\nnext_in_path_nr -1\r\n");
     },
     kRoadNotDriven + "47: the path from node wyscig_start to node wyscig_spot is 0 m long, shorter than 1 m: its points "
                      "stand in one place",
     true},
    {"TheRoadNotInItsPathFile",
     [](const fs::path& g) {
         test::ReplaceFirst(g / "worlds" / "meadow.bzr", "bezier_node wyscig_start", "bezier_node wyscig_startx");
     },
     kRoad + "it holds no path of that name", true},
};

int CountBeginning(const std::vector<std::string>& lines, const std::string& head) {
    int n = 0;
    for (const std::string& line : lines) n += line.rfind(head, 0) == 0;
    return n;
}

class RaceParts : public ::testing::TestWithParam<PartCase> {};

TEST_P(RaceParts, AreMadeWholeOrLeftOutAndSaidOnce) {
    const PartCase& c = GetParam();
    test::GameCopy copy;
    const fs::path& game = copy.Dir();
    const std::string farmer = test::FarmerAtTheStart();
    fs::create_directories(game / "save");
    test::WriteWholeFile(game / "save" / "0.prf", farmer);
    test::PrepareRouteRun(game, c.route, kRaceStart);
    c.arrange(game);
    ASSERT_FALSE(HasFailure());

    const test::ProgramRun run = copy.Run("null", 120);
    ASSERT_TRUE(test::Finished(run));
    // A sanitizer build takes several times the time and memory of its checks.
#if !defined(__SANITIZE_ADDRESS__)
    if (c.hostile) {
        EXPECT_LT(run.cpuSeconds, test::kHostileRunSeconds);
        EXPECT_LT(run.peakKilobytes, test::kHostileRunKilobytes);
    }
#endif
    const std::string log = test::ConsoleLog(game);
    const std::string report = fs::exists(game / "!error.txt") ? test::ReadWholeFile(game / "!error.txt") : "";
    EXPECT_EQ(CountBeginning(test::LinesOf(log), c.said), 1) << c.said << "\n" << log;
    EXPECT_EQ(CountBeginning(test::LinesOf(report), c.said), 1) << c.said << "\n" << report;

    const int traced = test::ExpectNoNaNInTheTraces(log);
    const std::vector<test::Trace> traces = test::Traces(log);
    if (c.refused) {
        // Nothing of the level runs: no machine is traced, none stands in a race.
        EXPECT_EQ(traced, 0) << log;
    } else {
        // Released, every trace of the race counts the machines in the world, the player's among
        // them, and the player's machine drives.
        int racing = 0;
        for (const test::Trace& t : traces) {
            const double machines = test::TraceValue(t.text, "of");
            if (machines < 0) continue;
            ++racing;
            EXPECT_EQ(machines, c.machines) << t.text;
        }
        EXPECT_GT(racing, 0) << log;
        ASSERT_FALSE(traces.empty());
        EXPECT_GT(traces.back().speed, 1.0) << traces.back().text;
    }
    // A start straight into a route charges no one: the farmer's file is as it was.
    EXPECT_EQ(test::ReadWholeFile(game / "save" / "0.prf"), farmer);
}

INSTANTIATE_TEST_SUITE_P(Parts, RaceParts, ::testing::ValuesIn(kSanitizedCases),
                         [](const auto& info) { return std::string(info.param.name); });
// Another file of the same part, broken another way, goes through the same game code.
INSTANTIATE_TEST_SUITE_P(NormalOnlyParts, RaceParts, ::testing::ValuesIn(kFurtherCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
