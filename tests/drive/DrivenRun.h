#pragma once
// One route of the demo game driven to its end by a test's driver: the game runs in a child
// process of the test, in a game folder of its own that shares the shipped files with every other
// run (test::LinkedGame), on the null video and sound backends and the fixed clock of 60 frames a
// second, with the shadows off, for a farmer made for the run. The child reports how the run ended;
// the profile it wrote is read back.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "drive/MachineDriver.h"
#include "vehicles/CPlayer.h"
#include "vehicles/EPlantMgr.h"

namespace drive {

// The garage's upgrades of a machine, by level: the engine (0 to 2), the tyres (0 or 1) and the
// gearbox (0 to 2).
struct Upgrades {
    int32_t engine = 0;
    int32_t tyres = 0;
    int32_t gearbox = 0;
};
// Every upgrade the garage sells, at its highest level.
inline constexpr Upgrades kEveryUpgrade{2, 1, 2};

// The farmer's lowest and highest difficulty.
inline constexpr int kEasy = 0, kHard = 2;

struct Farmer {
    // 0 easy (kEasy), 1 normal, 2 hard (kHard).
    int difficulty = 0;
    // The seed of the game's random draws: the opponents' pace and choices follow it.
    uint32_t seed = 1;
    // The fixed clock's frames a second. Below 20 the world (and the run's clock) is stepped by
    // three steps of 1/60 s a frame, less than the frame: a run takes as many frames as at 20.
    uint32_t framesPerSecond = 60;
    // The upgrades the machine carries (kEveryUpgrade: as a farmer has them by the later routes).
    Upgrades upgrades = {};
    // The vehicle type (its name) the farmer owns and drives on a race or a slalom instead of the
    // shop's first machine.
    const char* machine = nullptr;
    // Drawn on the GL backend, shadows off, for a run whose screenshots (F8) are judged; every
    // drawn frame costs the software rasteriser a hundred times a frame of the null backend.
    bool drawn = false;
};

// What the driver does in a frame of the run, from the level's start (the machine is there from
// level frame 100) until the result page shows.
using Plan = std::function<void(MachineDriver& driver, unsigned levelFrame)>;

struct DriveResult {
    // The run reached the result page (or the defeat page) before the frame limit.
    bool ended = false;
    // The run was finished (the closing fade played), not failed.
    bool finished = false;
    // The result page's place: 1 to 3, or -1 for no place.
    int place = -1;
    float runTime = 0;
    // The field tasks' percentages as the run ended, in the plant manager's order (EPlantMgr::kSowing
    // ...).
    float progress[EPlantMgr::kProgressCount] = {};
    // From the profile file the run wrote: money before the run and after, the route's best place
    // (0 none) and best time.
    int32_t moneyBefore = 0;
    int32_t money = 0;
    uint32_t bestPlace = 0;
    float bestTime = 0;
    // The machines the player was given, one for each level the run started (a restart starts the
    // level again): the model file, and the profile's selected machine slot at the time.
    struct Machine {
        std::string model;
        int32_t slot = -1;
    };
    std::vector<Machine> machines;
    // The profile's selected machine slot when the run ended.
    int32_t selectedMachine = -1;
    // The run's log.
    std::string log;
    // The race's place as the HUD showed it when the finish began (-1 on a route without
    // opponents, or when the run was not finished).
    int finishPlace = -1;
    // Every time the game put the machine back on the course while the run went on (as it counts
    // them): the level frame, where the machine was set down and why, and where every other machine
    // on the course stood on the frame the machine was taken up.
    struct PutBack {
        unsigned frame = 0;
        DV position;
        CPlayer::PutBackReason why = CPlayer::PutBackReason::ToTheStart;
        std::vector<DV> others;
    };
    std::vector<PutBack> putBacks;
    // Where the machine was on each frame from the start of the race until the finish began, and
    // how far along the race its progress stood.
    struct TrackPoint {
        unsigned frame = 0;
        DV position;
        double along = 0;
    };
    std::vector<TrackPoint> track;
    // The farthest an opponent came on along the race from one frame to the next while it drove
    // (not flickering): where its path comes near itself, never onto another stretch.
    double opponentLeap = 0;
    // The machine's speed at each metre of the route's road (its start path), as it first came
    // there while the run went on; empty when it never moved on along the road.
    std::vector<float> speedAlongRoad;
    // The screenshots the run took, in order: the bytes of each BMP file.
    std::vector<std::string> screenshots;
};

// A place ranks by its number; no place ranks after every place.
constexpr int PlaceRank(int place) { return place >= 1 ? place : 99; }

// How far a driven run goes: to the result page (the closing orbit played, the result booked into
// the profile), or only to the finish, where the place is taken and the run's time stands: a run
// judged by its place and time needs no more (its result's money and best place stay as before).
enum class RunEnd { ResultPage, Finish };

// What a drive changes in its game folder before the game starts (the folder given): a file it
// writes there is the run's own, its link to the shipped file gone.
using Prepare = std::function<void(const std::filesystem::path& game)>;

// Drives the route of the route table's number, for at most maxSeconds of the game's time after the
// level's start frames.
DriveResult DriveRoute(int route, const Farmer& farmer, const Plan& plan, double maxSeconds,
                       RunEnd end = RunEnd::ResultPage, const Prepare& prepare = {});
// The same drive for every test case of the build that asks for it by the same plan's name and
// the same route, farmer, time and end: the first case to ask drives it, the others (in this
// process or another run beside it) read what it left. The name must stand for one plan.
DriveResult SharedDrive(const char* planName, int route, const Farmer& farmer, const Plan& plan, double maxSeconds,
                        RunEnd end);

}  // namespace drive
