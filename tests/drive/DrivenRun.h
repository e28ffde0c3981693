#pragma once
// One route of the demo game driven to its end by a test's driver: the game runs in a child
// process of the test, in its own copy of the game folder, on the null video and sound backends
// and the fixed clock of 60 frames a second, for a farmer made for the run. The child reports how
// the run ended; the profile it wrote is read back.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "drive/MachineDriver.h"

namespace drive {

struct Farmer {
    // 0 easy, 1 normal, 2 hard.
    int difficulty = 0;
    // The seed of the game's random draws: the opponents' pace and choices follow it.
    uint32_t seed = 1;
    // The fixed clock's frames a second: a run left standing until its time runs out needs no
    // more than a few (the frames of the level's start still count as frames).
    uint32_t framesPerSecond = 60;
    // The machine carries every upgrade the garage sells at its highest level: the engine, the
    // tyres and the gearbox, as a farmer has them by the later routes.
    bool upgraded = false;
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
};

// Drives the route of the route table's number, for at most maxSeconds of the game's time after the
// level's start frames.
DriveResult DriveRoute(int route, const Farmer& farmer, const Plan& plan, double maxSeconds);

}  // namespace drive
