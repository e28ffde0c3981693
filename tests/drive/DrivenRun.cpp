#include "drive/DrivenRun.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "app/WinMain.h"
#include "core/CoreHooks.h"
#include "core/ETextMgr.h"
#include "game/CMenu.h"
#include "game/CProfileMgr.h"
#include "platform/input/InputPump.h"
#include "platform/os/Backends.h"
#include "platform/os/Files.h"
#include "platform/os/Random.h"
#include "support/TestSupport.h"
#include "vehicles/CPlayer.h"
#include "world/EEngine.h"
#include "world/EObjectSlot.h"

namespace fs = std::filesystem;

namespace drive {
namespace {

// Fields of the profile file "save\0.prf" (the version word, then the record).
constexpr size_t kBestPlace0 = 40, kBestTime0 = 556, kMoney = 1068, kSelectedMachine = 56440;
// The frames of the level's start, before the run's time begins.
constexpr uint64_t kStartFrames = 400;
// The level frame at which the player's machine is made.
constexpr unsigned kMachineFrame = 100;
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

template <class T>
T FieldAt(const std::string& bytes, size_t at) {
    T value{};
    if (at + sizeof value <= bytes.size()) std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

// The garage's highest upgrade levels.
constexpr int32_t kTopEngine = 2, kTopTyres = 1, kTopGearbox = 2;

// The farmer of the run in slot 0: a new profile on the difficulty, owning the shop's first machine,
// and driving the machine the route's page offers for the route: that tractor, or the combine or
// loader a route worked with one of them needs.
void MakeFarmer(const Farmer& farmer, int route) {
    g_ProfileMgr.NewProfile(0);
    ProfileRecord& p = g_ProfileMgr.m_Profiles[0];
    p.m_bUsed = 1;
    std::snprintf(p.m_szName, sizeof p.m_szName, "DRIVER");
    p.m_iDifficulty = farmer.difficulty;
    g_ProfileMgr.SelectProfile(0);
    g_Menu.m_iShopIndex = -1;
    g_Menu.NextShopMachine();
    if (g_Menu.m_iShopIndex >= 0) {
        p.m_bOwned[g_Menu.m_iShopIndex] = 1;
        p.m_iSelectedMachine = g_Menu.m_iShopIndex;
    }
    g_ProfileMgr.SelectProfile(0);
    g_Menu.m_iSelectedRoute = route;
    g_Menu.FitMachineToRoute();
    if (farmer.upgraded && p.m_iSelectedMachine >= 0) {
        MachineRecord& m = p.m_Machines[p.m_iSelectedMachine];
        m.m_iUpgrade1 = kTopEngine;
        m.m_iUpgrade2 = kTopTyres;
        m.m_iUpgrade3 = kTopGearbox;
    }
    g_ProfileMgr.SaveProfile(0);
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
    choice.video = plat::VideoBackend::Null;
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
        faded = faded || g_Player.m_bFadeStarted;
        if (g_Player.m_bRunFinished && !endedAt) endedAt = frame;
        // The level's frames stop counting while the result page shows: the program's own count
        // the frames.
        if ((endedAt && frame > endedAt + kResultFrames) || (startedAt && frame > startedAt + maxLevelFrames)) {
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
        std::fprintf(out, "%d %d %d %.9g %d\n", endedAt ? 1 : 0, faded ? 1 : 0, g_Player.m_iResultPlace,
                     g_Player.m_fRunTime, code);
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
    const fs::path game = root.path() / "game";
    test::CopyGameTo(game);
    std::string config = test::ReadWholeFile(game / "qv.cfg");
    config.replace(config.find("OstatniaTrasa 0"), 15, "OstatniaTrasa " + std::to_string(route));
    test::WriteWholeFile(game / "qv.cfg", config + "PlayerTrace 1\n");
    test::WriteWholeFile(game / "input.txt", "");

    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) RunChild(game, root.path(), route, farmer, plan, maxSeconds);
    int status = 0;
    // A level frame on the null backend takes well under a millisecond; the limit only catches a
    // run that hangs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60 + static_cast<int>(maxSeconds * farmer.framesPerSecond / 100));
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
    const std::string ended = test::ReadWholeFile(game / "drive_result.txt");
    int end = 0, faded = 0, code = -1;
    if (std::sscanf(ended.c_str(), "%d %d %d %f %d", &end, &faded, &result.place, &result.runTime, &code) != 5)
        ADD_FAILURE() << "route " << route << ": the driven run reported no end\n" << result.log;
    EXPECT_EQ(code, 0) << result.log;
    result.ended = end != 0;
    result.finished = faded != 0;
    const std::string profile = test::ReadWholeFile(game / "save" / "0.prf");
    result.moneyBefore = CProfileMgr::kStartMoney;
    result.money = FieldAt<int32_t>(profile, kMoney);
    result.selectedMachine = FieldAt<int32_t>(profile, kSelectedMachine);
    result.machines = ReadMachines(game / "drive_machines.txt");
    result.bestPlace = FieldAt<uint32_t>(profile, kBestPlace0 + 4 * static_cast<size_t>(route));
    result.bestTime = FieldAt<float>(profile, kBestTime0 + 4 * static_cast<size_t>(route));
    return result;
}

}  // namespace drive
