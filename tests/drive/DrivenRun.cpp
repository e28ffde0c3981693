#include "drive/DrivenRun.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <sstream>
#include <thread>

#include "app/WinMain.h"
#include "core/CoreHooks.h"
#include "core/ETextMgr.h"
#include "e2e/DemoRun.h"
#include "game/CMenu.h"
#include "game/CProfileMgr.h"
#include "platform/input/InputPump.h"
#include "platform/os/Backends.h"
#include "platform/os/Files.h"
#include "platform/os/Random.h"
#include "support/LinkedGame.h"
#include "support/SavedFiles.h"
#include "support/TestSupport.h"
#include "vehicles/CPlayer.h"
#include "vehicles/Physics.h"
#include "vehicles/RuchMgr.h"
#include "world/EEngine.h"
#include "world/EObjectSlot.h"

namespace fs = std::filesystem;

namespace drive {
namespace {

// The frames of the level's start, before the run's time begins.
constexpr uint64_t kStartFrames = 400;
// The level frame at which the player's machine is made.
constexpr unsigned kMachineFrame = 100;
// A machine this near the finish marker has reached the finish. The race's order counts a machine
// there this long before another as before it: the opponents' places on the road are taken a few
// times a second, and a finish closer than that is a photo finish.
constexpr float kFinishMarkerReach = 32.0f;
constexpr float kPhotoFinish = 0.5f;
// The result page stays this long before the game is closed.
constexpr unsigned kResultFrames = 30;

// The machines the player is given, one for each level the run starts (a restart starts the level
// again), written one a line to a file of their own: the profile's selected slot and the model.
class MachineWatch {
public:
    void Look(unsigned level) {
        // The level's count starts again with every level; its machine is there from frame 100.
        m_bGiven = m_bGiven && level >= m_uLastLevel;
        m_uLastLevel = level;
        if (m_bGiven || level <= kMachineFrame || !g_Player.m_pVehicle) return;
        m_Machines.push_back({g_Player.m_pVehicle->m_szFileName, g_ProfileMgr.m_pCurrentProfile->m_iSelectedMachine});
        m_bGiven = true;
    }
    void Write(const char* path) const {
        FILE* out = std::fopen(path, "w");
        if (!out) return;
        for (const DriveResult::Machine& m : m_Machines) std::fprintf(out, "%d %s\n", m.slot, m.model.c_str());
        std::fclose(out);
    }

private:
    bool m_bGiven = false;
    unsigned m_uLastLevel = 0;
    std::vector<DriveResult::Machine> m_Machines;
};

std::vector<DriveResult::Machine> ReadMachines(const fs::path& path) {
    std::vector<DriveResult::Machine> machines;
    for (const std::string& line : test::LinesOf(test::ReadWholeFile(path))) {
        DriveResult::Machine machine;
        char model[256] = {};
        if (std::sscanf(line.c_str(), "%d %255s", &machine.slot, model) != 2) continue;
        machine.model = model;
        machines.push_back(machine);
    }
    return machines;
}

// The number of the vehicle type of that name, or -1.
int VehicleTypeNamed(const char* name) {
    for (int i = 0; i < Physics::kVehicleSlots; ++i)
        if (std::strcmp(g_Physics.m_Vehicles[i].m_szName, name) == 0) return i;
    std::fprintf(stderr, "no vehicle type %s\n", name);
    return -1;
}

// The farmer of the run in slot 0: a new profile on the difficulty, owning the shop's first machine
// (or the farmer's own), and driving the machine the route's page offers for the route: that
// tractor, or the combine or loader a route worked with one of them needs.
void MakeFarmer(const Farmer& farmer, int route) {
    g_ProfileMgr.NewProfile(0);
    ProfileRecord& p = g_ProfileMgr.m_Profiles[0];
    p.m_bUsed = 1;
    std::snprintf(p.m_szName, sizeof p.m_szName, "DRIVER");
    p.m_iDifficulty = farmer.difficulty;
    g_ProfileMgr.SelectProfile(0);
    g_Menu.m_iShopIndex = -1;
    g_Menu.NextShopMachine();
    const int machine = farmer.machine ? VehicleTypeNamed(farmer.machine) : g_Menu.m_iShopIndex;
    if (machine >= 0) {
        p.m_bOwned[machine] = 1;
        p.m_iSelectedMachine = machine;
    }
    g_ProfileMgr.SelectProfile(0);
    g_Menu.m_iSelectedRoute = route;
    g_Menu.FitMachineToRoute();
    if (p.m_iSelectedMachine >= 0) {
        MachineRecord& m = p.m_Machines[p.m_iSelectedMachine];
        m.m_iUpgrade1 = farmer.upgrades.engine;
        m.m_iUpgrade2 = farmer.upgrades.tyres;
        m.m_iUpgrade3 = farmer.upgrades.gearbox;
    }
    g_ProfileMgr.SaveProfile(0);
}

// What the child sees of the run before each frame: the put-backs (a placement restarts the respawn
// cool-down, which otherwise only runs down), the race's place when the finish began, the speed at
// each metre of the road and where the machine was.
class RunWatch {
public:
    RunWatch() { std::fill(std::begin(m_fArrivedAt), std::end(m_fArrivedAt), -1.0f); }
    void Look(unsigned level) {
        const CPlayer& p = g_Player;
        LookAtTheFinish();
        if (p.m_bFadeStarted) {
            m_iFinishPlace = g_RuchMgr.m_iRacePosition;
            m_iArrivalPlace = 1 + static_cast<int>(std::count_if(std::begin(m_fArrivedAt), std::end(m_fArrivedAt), [&](float at) {
                                  return at >= 0 && at <= p.m_fRunTime - kPhotoFinish;
                              }));
        }
        if (p.m_bRaceStarted && p.m_fRespawnCooldown > m_fCooldown) m_PutBacks.push_back({level, p.m_vPosition});
        m_fCooldown = p.m_fRespawnCooldown;
        if (!p.m_bRaceStarted) return;
        m_Track.push_back({level, p.m_vPosition});
        // Each metre the machine comes to for the first time takes the speed it came with.
        while (m_Speeds.size() < MetresOf(p.m_Progress.Distance())) m_Speeds.push_back(p.m_fSpeed);
    }
    void Write(FILE* out) const {
        std::fprintf(out, "finish %d %d\n", m_iFinishPlace, m_iArrivalPlace);
        for (const DriveResult::PutBack& b : m_PutBacks)
            std::fprintf(out, "putback %u %.9g %.9g %.9g\n", b.frame, b.position.x, b.position.y, b.position.z);
        for (float speed : m_Speeds) std::fprintf(out, "speed %.9g\n", speed);
        for (const DriveResult::TrackPoint& t : m_Track)
            std::fprintf(out, "track %u %.9g %.9g %.9g\n", t.frame, t.position.x, t.position.y, t.position.z);
    }

private:
    // The whole metres of the road up to the progress.
    static size_t MetresOf(double progress) { return progress > 0 ? static_cast<size_t>(progress) + 1 : 0; }
    // When each of the race's opponents came within the finish marker's reach, in the run's time.
    void LookAtTheFinish() {
        const EObjectSlot* marker = g_Player.m_pEndMarker;
        if (!marker) return;
        for (int i = 0; i < RuchMgr::kCars; ++i) {
            const RuchCar& car = g_RuchMgr.m_Cars[i];
            if (m_fArrivedAt[i] < 0 && car.m_bActive && car.m_iType == RuchCar::kOpponent &&
                pmath::Length(car.m_vPosition - marker->m_vPosition) < kFinishMarkerReach)
                m_fArrivedAt[i] = g_Player.m_fRunTime;
        }
    }

    int m_iFinishPlace = -1;
    int m_iArrivalPlace = -1;
    // -1 for none yet.
    float m_fArrivedAt[RuchMgr::kCars];
    float m_fCooldown = 0;
    std::vector<DriveResult::PutBack> m_PutBacks;
    std::vector<float> m_Speeds;
    std::vector<DriveResult::TrackPoint> m_Track;
};

// The report's lines after its first: the place at the finish, one line a put-back, one
// line a metre of the road with the speed the machine came there with, one line a frame of the race
// with where the machine was.
void ReadWatch(const std::string& report, DriveResult& result) {
    std::istringstream lines(report);
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        DriveResult::PutBack b;
        DriveResult::TrackPoint t;
        float speed = 0;
        if (std::sscanf(line.c_str(), "putback %u %f %f %f", &b.frame, &b.position.x, &b.position.y, &b.position.z) == 4)
            result.putBacks.push_back(b);
        else if (std::sscanf(line.c_str(), "speed %f", &speed) == 1)
            result.speedAlongRoad.push_back(speed);
        else if (std::sscanf(line.c_str(), "track %u %f %f %f", &t.frame, &t.position.x, &t.position.y, &t.position.z) == 4)
            result.track.push_back(t);
        else
            std::sscanf(line.c_str(), "finish %d %d", &result.finishPlace, &result.arrivalPlace);
    }
}

// The child's side: the run, then its end in "drive_result.txt".
[[noreturn]] void RunChild(const fs::path& game, const fs::path& runtime, int route, const Farmer& farmer,
                           const Plan& plan, double maxSeconds) {
    fs::current_path(game);
    // The game's console lines go to the log; what it prints besides is kept beside it.
    if (!std::freopen("drive_output.txt", "w", stdout)) ::_exit(2);
    plat::SetStartDirectory(game);
    // The texts are read when the program is loaded, from the folder it starts in.
    g_TextMgr.Load();
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    plat::BackendChoice choice;
    choice.video = farmer.drawn ? plat::VideoBackend::Gl : plat::VideoBackend::Null;
    choice.audio = plat::AudioBackend::Null;
    choice.input = plat::InputBackend::Script;
    choice.inputScript = "input.txt";
    choice.clock = plat::ClockBackend::Fixed;
    choice.fixedFramesPerSecond = farmer.framesPerSecond;
    plat::SetBackends(choice);

    // The level's start (the machine at frame 100, the prompt until 240) counts in frames.
    const uint64_t maxLevelFrames = kStartFrames + static_cast<uint64_t>(maxSeconds * farmer.framesPerSecond);
    MachineWatch machines;
    MachineDriver driver;
    bool made = false, faded = false;
    uint64_t endedAt = 0, startedAt = 0;
    RunWatch watch;
    float progress[EPlantMgr::kProgressCount] = {};
    plat::SetFrameInputSource([&](uint64_t frame, std::vector<plat::ScriptEvent>& events) {
        if (!made && g_Engine.m_bReady) {
            MakeFarmer(farmer, route);
            made = true;
        }
        if (!made) return;
        const unsigned level = g_CoreHooks.gameFrame();
        machines.Look(level);
        if (!startedAt && level > 1) {
            // The world's start seeds the draws from the clock, which is the same on every run of
            // the fixed clock: the run's own seed follows it.
            plat::SeedRandom(farmer.seed);
            startedAt = frame;
        }
        if (!faded) watch.Look(level);
        faded = faded || g_Player.m_bFadeStarted;
        if (g_Player.m_bRunFinished && !endedAt) {
            endedAt = frame;
            std::copy(std::begin(g_PlantMgr.m_fProgress), std::end(g_PlantMgr.m_fProgress), progress);
        }
        // The level's frames stop counting while the result page shows: the program's own count
        // the frames.
        if ((endedAt && frame > endedAt + kResultFrames) || (startedAt && frame > startedAt + maxLevelFrames) ||
            driver.RunStopped()) {
            plat::ScriptEvent close;
            close.kind = plat::ScriptEvent::Kind::Close;
            events.push_back(close);
            return;
        }
        if (!endedAt && level >= 100) plan(driver, level);
        driver.TakeEvents(events);
    });
    const int code = WinMain(nullptr, nullptr, "", 1);
    FILE* out = std::fopen("drive_result.txt", "w");
    if (out) {
        std::fprintf(out, "%d %d %d %.9g %d", endedAt ? 1 : 0, faded ? 1 : 0, g_Player.m_iResultPlace,
                     g_Player.m_fRunTime, code);
        for (float p : progress) std::fprintf(out, " %.9g", p);
        std::fprintf(out, "\n");
        watch.Write(out);
        std::fclose(out);
    }
    machines.Write("drive_machines.txt");
    std::fflush(nullptr);
    ::_exit(0);
}

}  // namespace

DriveResult DriveRoute(int route, const Farmer& farmer, const Plan& plan, double maxSeconds) {
    DriveResult result;
    test::TempDir root;
    const test::LinkedGame linked(root.path() / "game");
    const fs::path& game = linked.Dir();
    std::string config = test::ReadWholeFile(game / "qv.cfg");
    config.replace(config.find("OstatniaTrasa 0"), 15, "OstatniaTrasa " + std::to_string(route));
    test::WriteWholeFile(game / "qv.cfg", config + "PlayerTrace 1\n");
    test::WriteWholeFile(game / "input.txt", "");
    if (farmer.drawn) test::SaveVideoOptions(game, test::Shadows::Off);

    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) RunChild(game, root.path(), route, farmer, plan, maxSeconds);
    int status = 0;
    // A level frame on the null backend takes well under a millisecond, a drawn one up to a fifth
    // of a second on a busy machine; the limit only catches a run that hangs.
    const double frames = static_cast<double>(kStartFrames) + maxSeconds * farmer.framesPerSecond;
    const int seconds = static_cast<int>(farmer.drawn ? frames / 5 : maxSeconds * farmer.framesPerSecond / 100);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60 + seconds);
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ADD_FAILURE() << "route " << route << ": the driven run did not end in time";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    result.log = test::ReadWholeFile(game / "!console.txt");
    for (int shot = 0;; ++shot) {
        char name[32];
        std::snprintf(name, sizeof name, "qv_screen%04d.bmp", shot);
        if (!fs::exists(game / name)) break;
        result.screenshots.push_back(test::ReadWholeFile(game / name));
    }
    const std::string ended = test::ReadWholeFile(game / "drive_result.txt");
    int end = 0, faded = 0, code = -1;
    std::istringstream in(ended);
    bool read = static_cast<bool>(in >> end >> faded >> result.place >> result.runTime >> code);
    for (float& p : result.progress) read = read && static_cast<bool>(in >> p);
    if (!read)
        ADD_FAILURE() << "route " << route << ": the driven run reported no end\n" << result.log;
    EXPECT_EQ(code, 0) << result.log;
    EXPECT_TRUE(linked.Untouched());
    ReadWatch(ended, result);
    result.ended = end != 0;
    result.finished = faded != 0;
    const std::string profile = test::ReadWholeFile(game / "save" / "0.prf");
    result.moneyBefore = CProfileMgr::kStartMoney;
    result.money = test::IntAt(profile, test::profile::kMoney);
    result.selectedMachine = test::IntAt(profile, test::profile::kSelectedMachine);
    result.machines = ReadMachines(game / "drive_machines.txt");
    result.bestPlace = test::FieldAt<uint32_t>(profile, test::profile::BestPlaceOf(route));
    result.bestTime = test::FloatAt(profile, test::profile::BestTimeOf(route));
    return result;
}

}  // namespace drive
