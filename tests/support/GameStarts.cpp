#include "support/GameStarts.h"

#include <string>
#include <vector>

#include "e2e/DemoRun.h"
#include "e2e/MenuScript.h"

namespace fs = std::filesystem;

namespace test {

const Start kRace{"Race", 0, false, "worlds/meadow.w"}, kSlalom{"Slalom", 1, false, "worlds/meadow.w"},
    kFieldTask{"FieldTask", 2, false, "worlds/fields.w"}, kMenuJourney{"MenuJourney", 0, true, "worlds/meadow.w"};

namespace {

// A direct start: the prompt ended at frame 240, the machines released three seconds later, the
// run closed once the opponents have driven two seconds.
const std::string kDirectStartInput = AfterThePrompt("600 close\n");

// The new farmer's way: the intro stopped, a profile named, normal chosen, the first tractor
// bought, the route grid, route 0's page and its start; the prompt ended and the run closed once
// the opponents have driven two seconds.
std::string MenuJourneyInput() {
    MenuScript j;
    j.Key(240, "Escape");
    j.StartAt(240);
    j.NameNewFarmer(15);
    j.Click(70, kProfileLine);
    j.Click(86, kPlayButton);
    j.Click(102, kNormalButton);
    j.Click(118, kBuyButton);
    j.Key(134, "Escape");
    j.Click(146, kRoutesButton);
    j.Click(162, kFirstRouteTile);
    j.Click(180, kStartButton);
    j.Key(520, "Space");
    j.Add(880, "close");
    return j.Text();
}

// Plays the prepared game of the linked folder, its files traced into root's trace.
Played Play(const LinkedGame& linked, const fs::path& root) {
    Played played;
    const fs::path& game = linked.Dir();
    const fs::path trace = root / "files.trace";
    fs::remove(trace);
    played.saveBefore = SaveFolder(game);
    ProgramSignal watch;
    watch.watch = RunWatch(played.ended, kKillKilobytes, kStillSeconds);
    played.run = RunProgram(game,
                            {{"FURROW_VIDEO", "null"},
                             {"FURROW_AUDIO", "null"},
                             {"FURROW_INPUT", "script:input.txt"},
                             {"FURROW_CLOCK", "fixed:60"},
                             {"FURROW_FILE_TRACE", trace.string()},
                             {"XDG_RUNTIME_DIR", root.string()}},
                            kRunSeconds, watch, true);
    played.uses = ReadFileUses(trace);
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(game, error)) {
        const std::string name = entry.path().filename().string();
        if (name[0] != '!' || !entry.is_regular_file(error) || entry.path().extension() != ".txt") continue;
        (name == "!console.txt" ? played.log : played.report) += ReadWholeFile(entry.path());
    }
    played.saveAfter = SaveFolder(game);
    played.untouched = static_cast<bool>(linked.Untouched());
    return played;
}

// What a clean run left, as it is kept: its trace, log, fault reports and output, and its save
// folder in a folder of the run's name.
constexpr const char* kKeptAs[] = {".trace", ".log", ".report", ".output"};

const char* NameOf(RunKind kind) { return kind == RunKind::First ? "first" : "cached"; }

void KeepCleanRun(const Start& start, RunKind kind, const fs::path& folder) {
    const std::string name = NameOf(kind);
    const TempDir root;
    const LinkedGame linked(root.path() / "game");
    PrepareStart(linked.Dir(), start, kind);
    const Played played = Play(linked, root.path());
    fs::copy_file(root.path() / "files.trace", folder / (name + kKeptAs[0]));
    WriteWholeFile(folder / (name + kKeptAs[1]), played.log);
    WriteWholeFile(folder / (name + kKeptAs[2]), played.report);
    WriteWholeFile(folder / (name + kKeptAs[3]), played.run.output);
    fs::create_directories(folder / name);
    fs::copy(linked.Dir() / "save", folder / name / "save", fs::copy_options::recursive);
}

Played KeptCleanRun(const fs::path& folder, RunKind kind) {
    const std::string name = NameOf(kind);
    Played played;
    played.uses = ReadFileUses(folder / (name + kKeptAs[0]));
    played.log = ReadWholeFile(folder / (name + kKeptAs[1]));
    played.report = ReadWholeFile(folder / (name + kKeptAs[2]));
    played.run.output = ReadWholeFile(folder / (name + kKeptAs[3]));
    played.saveAfter = SaveFolder(folder / name);
    return played;
}

}  // namespace

// The caches are the run's own copies (a run whose model changed makes its copy again), or none
// for a first run; a direct start has a farmer's file in the save folder as a player's game would;
// every run traces the machines.
void PrepareStart(const fs::path& game, const Start& start, RunKind kind) {
    std::vector<fs::path> caches;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(game))
        if (entry.is_symlink() && IsCache(entry.path().lexically_relative(game).generic_string()))
            caches.push_back(entry.path());
    for (const fs::path& cache : caches) {
        const fs::path shared = fs::read_symlink(cache);
        fs::remove(cache);
        if (kind == RunKind::Cached) fs::copy_file(shared, cache);
    }
    std::string config = ReadWholeFile(game / "qv.cfg");
    config.replace(config.find("OstatniaTrasa 0"), 15, "OstatniaTrasa " + std::to_string(start.route));
    config += start.throughTheMenu ? "StartMenu 1\nPlayerTrace 1\n" : "PlayerTrace 1\n";
    WriteWholeFile(game / "qv.cfg", config);
    WriteWholeFile(game / "input.txt", start.throughTheMenu ? MenuJourneyInput() : kDirectStartInput);
    if (!start.throughTheMenu) {
        fs::create_directories(game / "save");
        WriteWholeFile(game / "save" / "0.prf", FarmerAtTheStart());
    }
}

bool IsCache(const std::string& path) { return path.rfind("!opt/", 0) == 0 || fs::path(path).extension() == ".grs"; }

Played PlayStart(const Start& start, RunKind kind, const std::function<void(const fs::path& game)>& arrange) {
    const TempDir root;
    const LinkedGame linked(root.path() / "game");
    PrepareStart(linked.Dir(), start, kind);
    arrange(linked.Dir());
    return Play(linked, root.path());
}

const CleanStart& CleanOf(const Start& start) {
    static std::map<std::string, CleanStart> clean;
    const auto kept = clean.find(start.name);
    if (kept != clean.end()) return kept->second;
    const fs::path folder = SharedCopy(SharedShippedGame().parent_path() / "clean-starts" / start.name,
                                       ProgramFingerprint(), [&start](const fs::path& made) {
                                           fs::create_directories(made);
                                           for (RunKind kind : {RunKind::Cached, RunKind::First})
                                               KeepCleanRun(start, kind, made);
                                       });
    return clean[start.name] =
               CleanStart{KeptCleanRun(folder, RunKind::Cached), KeptCleanRun(folder, RunKind::First)};
}

}  // namespace test
