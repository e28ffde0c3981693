#include "drive/DrivenRun.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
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
#include "vehicles/RaceStanding.h"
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
// The result page stays this long before the game is closed.
constexpr unsigned kResultFrames = 30;

// The game's time a frame of the fixed clock steps the world by: the frame, but no more than the
// physics takes in a frame (below 20 frames a second the world runs slower than the clock).
double GameSecondsPerFrame(const Farmer& farmer) {
    return std::min(1.0 / farmer.framesPerSecond, static_cast<double>(Physics::kLongestWorldStep));
}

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

// What the child sees of the run before each frame: the put-backs the game counted, the race's
// place when the finish began, the speed at each metre of the road and where the machine was.
class RunWatch {
public:
    void Look(unsigned level) {
        const CPlayer& p = g_Player;
        if (g_RaceStanding.Finished() && m_iFinishPlace < 0) m_iFinishPlace = g_RaceStanding.Place();
        // The others stood where the last look saw them when the frame took the machine up.
        if (p.m_iPutBacks > m_iPutBacks) m_PutBacks.push_back({level, p.m_vPosition, p.m_eLastPutBack, m_Others});
        m_iPutBacks = p.m_iPutBacks;
        LookAtTheOthers();
        LookAtTheOpponents();
        if (!g_RaceStanding.Began()) return;
        m_Track.push_back({level, p.m_vPosition, p.m_Progress.Along()});
        // Each metre the machine comes to for the first time takes the speed it came with.
        while (m_Speeds.size() < MetresOf(p.m_Progress.Distance())) m_Speeds.push_back(p.m_fSpeed);
    }
    void Write(FILE* out) const {
        std::fprintf(out, "finish %d\n", m_iFinishPlace);
        std::fprintf(out, "leap %.9g\n", m_dOpponentLeap);
        for (const DriveResult::PutBack& b : m_PutBacks) {
            std::fprintf(out, "putback %u %.9g %.9g %.9g %d\n", b.frame, b.position.x, b.position.y, b.position.z,
                         static_cast<int>(b.why));
            for (const DV& other : b.others) std::fprintf(out, "other %.9g %.9g %.9g\n", other.x, other.y, other.z);
        }
        for (float speed : m_Speeds) std::fprintf(out, "speed %.9g\n", speed);
        for (const DriveResult::TrackPoint& t : m_Track)
            std::fprintf(out, "track %u %.9g %.9g %.9g %.9g\n", t.frame, t.position.x, t.position.y, t.position.z, t.along);
    }

private:
    // The whole metres of the road up to the progress.
    static size_t MetresOf(double progress) { return progress > 0 ? static_cast<size_t>(progress) + 1 : 0; }
    // How far each opponent came on along the race since the last frame it drove.
    void LookAtTheOpponents() {
        for (size_t i = 0; i < std::size(g_RuchMgr.m_Cars); ++i) {
            const RuchCar& car = g_RuchMgr.m_Cars[i];
            const bool driving = car.m_bActive && car.m_iType == RuchCar::kOpponent && !car.m_bFlicker;
            const double along = RaceStanding::AlongOf(car);
            if (driving && m_Driving[i]) m_dOpponentLeap = std::max(m_dOpponentLeap, along - m_dOpponentAlong[i]);
            m_Driving[i] = driving;
            m_dOpponentAlong[i] = along;
        }
    }
    // Where the computer's machines' objects stand.
    void LookAtTheOthers() {
        m_Others.clear();
        for (const RuchCar& car : g_RuchMgr.m_Cars)
            if (car.m_bActive && car.m_pObject) m_Others.push_back(car.m_pObject->m_vPosition);
    }

    int m_iFinishPlace = -1;
    int32_t m_iPutBacks = 0;
    std::vector<DriveResult::PutBack> m_PutBacks;
    std::vector<DV> m_Others;
    std::vector<float> m_Speeds;
    std::vector<DriveResult::TrackPoint> m_Track;
    bool m_Driving[RuchMgr::kCars] = {};
    double m_dOpponentAlong[RuchMgr::kCars] = {};
    double m_dOpponentLeap = 0;
};

// The report's lines after its first: the place at the finish, one line a put-back followed by one
// line for each other machine on the course, one line a metre of the road with the speed the
// machine came there with, one line a frame of the race with where the machine was.
void ReadWatch(const std::string& report, DriveResult& result) {
    std::istringstream lines(report);
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        DriveResult::PutBack b;
        DriveResult::TrackPoint t;
        DV other;
        float speed = 0;
        int why = 0;
        if (std::sscanf(line.c_str(), "putback %u %f %f %f %d", &b.frame, &b.position.x, &b.position.y, &b.position.z,
                        &why) == 5) {
            b.why = static_cast<CPlayer::PutBackReason>(why);
            result.putBacks.push_back(b);
        } else if (std::sscanf(line.c_str(), "other %f %f %f", &other.x, &other.y, &other.z) == 3 && !result.putBacks.empty())
            result.putBacks.back().others.push_back(other);
        else if (std::sscanf(line.c_str(), "speed %f", &speed) == 1)
            result.speedAlongRoad.push_back(speed);
        else if (std::sscanf(line.c_str(), "track %u %f %f %f %lf", &t.frame, &t.position.x, &t.position.y, &t.position.z,
                             &t.along) == 5)
            result.track.push_back(t);
        else if (std::sscanf(line.c_str(), "leap %lf", &result.opponentLeap) != 1)
            std::sscanf(line.c_str(), "finish %d", &result.finishPlace);
    }
}

// The child's side: the run, then its end in "drive_result.txt".
[[noreturn]] void RunChild(const fs::path& game, const fs::path& runtime, int route, const Farmer& farmer,
                           const Plan& plan, double maxSeconds, RunEnd end) {
    fs::current_path(game);
    // A write through a link into the shared game fails here, as root too.
    test::KeepToFilePermissions();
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
    const uint64_t maxLevelFrames = kStartFrames + static_cast<uint64_t>(maxSeconds / GameSecondsPerFrame(farmer));
    // The result page stays a while; a run that goes only to its finish is closed there.
    const unsigned linger = end == RunEnd::Finish ? 0 : kResultFrames;
    MachineWatch machines;
    MachineDriver driver;
    bool made = false, faded = false;
    uint64_t endedAt = 0, startedAt = 0;
    int place = -1;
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
        faded = faded || g_RaceStanding.Finished();
        const bool over = end == RunEnd::Finish ? faded : g_Player.RunFinished();
        if (over && !endedAt) {
            endedAt = frame;
            place = g_RaceStanding.ResultPlace();
            std::copy(std::begin(g_PlantMgr.m_fProgress), std::end(g_PlantMgr.m_fProgress), progress);
        }
        // The level's frames stop counting while the result page shows: the program's own count
        // the frames.
        if ((endedAt && frame > endedAt + linger) || (startedAt && frame > startedAt + maxLevelFrames) ||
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
        std::fprintf(out, "%d %d %d %.9g %d", endedAt ? 1 : 0, faded ? 1 : 0, place, g_Player.m_fRunTime, code);
        for (float p : progress) std::fprintf(out, " %.9g", p);
        std::fprintf(out, "\n");
        watch.Write(out);
        std::fclose(out);
    }
    machines.Write("drive_machines.txt");
    std::fflush(nullptr);
    ::_exit(0);
}

// The files a drive leaves in its game folder, which its result is read from.
constexpr const char* kResultFiles[] = {"!console.txt", "drive_result.txt", "drive_machines.txt", "save/0.prf"};

// Drives the route in the folder, in a game linked to the shared copy, which the drive leaves its
// own files in.
void RunDrive(const fs::path& root, int route, const Farmer& farmer, const Plan& plan, double maxSeconds, RunEnd end,
              const Prepare& prepare = {}) {
    const test::LinkedGame linked(root / "game");
    const fs::path& game = linked.Dir();
    if (prepare) prepare(game);
    std::string config = test::ReadWholeFile(game / "qv.cfg");
    config.replace(config.find("OstatniaTrasa 0"), 15, "OstatniaTrasa " + std::to_string(route));
    test::WriteWholeFile(game / "qv.cfg", config + "PlayerTrace 1\n");
    test::WriteWholeFile(game / "input.txt", "");
    // No driven run judges a shadow: on the null backend the maps would be made every frame for
    // nothing (near a tenth of a race's processor time), and on the GL one the pictures judge
    // other things. The whole-program runs on the null backend keep the shipped defaults, shadows
    // and all.
    test::SaveVideoOptions(game, test::Shadows::Off);

    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) RunChild(game, root, route, farmer, plan, maxSeconds, end);
    int status = 0;
    // A level frame on the null backend takes well under a millisecond, a drawn one up to a fifth
    // of a second on a busy machine; the limit only catches a run that hangs.
    const double runFrames = maxSeconds / GameSecondsPerFrame(farmer);
    const int seconds = static_cast<int>(farmer.drawn ? (static_cast<double>(kStartFrames) + runFrames) / 5 : runFrames / 100);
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
    EXPECT_TRUE(linked.Untouched());
}

// What the drive of the route left in the game folder.
DriveResult ReadDrive(const fs::path& game, int route) {
    DriveResult result;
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

// What a shared drive's result depends on besides its own settings: the test program, with the
// game's code in it, and the shipped game's files.
const std::string& Fingerprint() {
    static const std::string print = [] {
        char text[32];
        std::snprintf(text, sizeof text, "%016" PRIx64, test::ProgramAndGameFingerprint(fs::canonical("/proc/self/exe")));
        return std::string(text);
    }();
    return print;
}

// The folder the shared drives of this build's program and game are kept in: beside the tests'
// own files, one folder for each fingerprint, the others' left by older builds.
fs::path SharedDrives() {
    const fs::path all = fs::current_path() / "shared-drives", mine = all / Fingerprint();
    if (!fs::exists(mine)) {
        std::error_code ignored;
        for (const fs::directory_entry& older : fs::directory_iterator(all, ignored))
            if (older.path() != mine) fs::remove_all(older.path(), ignored);
        fs::create_directories(mine);
    }
    return mine;
}

// The shared drive's name: the plan's and every setting of the drive.
std::string SharedName(const char* planName, int route, const Farmer& f, double maxSeconds, RunEnd end) {
    char name[256];
    std::snprintf(name, sizeof name, "%s-route%d-difficulty%d-seed%u-fps%u-upgrades%d%d%d-%s%s-%gs-%s", planName, route,
                  f.difficulty, f.seed, f.framesPerSecond, f.upgrades.engine, f.upgrades.tyres, f.upgrades.gearbox,
                  f.machine ? f.machine : "shop", f.drawn ? "-drawn" : "", maxSeconds,
                  end == RunEnd::Finish ? "finish" : "result");
    std::string safe = name;
    std::replace(safe.begin(), safe.end(), ' ', '_');
    return safe;
}

}  // namespace

DriveResult DriveRoute(int route, const Farmer& farmer, const Plan& plan, double maxSeconds, RunEnd end,
                       const Prepare& prepare) {
    test::TempDir root;
    RunDrive(root.path(), route, farmer, plan, maxSeconds, end, prepare);
    return ReadDrive(root.path() / "game", route);
}

DriveResult SharedDrive(const char* planName, int route, const Farmer& farmer, const Plan& plan, double maxSeconds,
                        RunEnd end) {
    const fs::path kept = SharedDrives() / SharedName(planName, route, farmer, maxSeconds, end);
    // One case drives it while the others that need it wait for it.
    const int lock = ::open((kept.string() + ".lock").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
    if (lock >= 0) ::flock(lock, LOCK_EX);
    if (!fs::exists(kept / "done")) {
        test::TempDir root;
        RunDrive(root.path(), route, farmer, plan, maxSeconds, end);
        for (const char* file : kResultFiles) {
            fs::create_directories((kept / file).parent_path());
            // A file the run did not leave is missing from its result too.
            std::error_code missing;
            fs::copy_file(root.path() / "game" / file, kept / file, fs::copy_options::overwrite_existing, missing);
        }
        test::WriteWholeFile(kept / "done", "");
    }
    if (lock >= 0) ::close(lock);
    return ReadDrive(kept, route);
}

}  // namespace drive
