#pragma once
// The starts of the demo game that the tables of whole-program runs play (a race, a slalom and a
// field task started straight from the configuration, and a new farmer's way through the menu into
// the first race), each in a game folder of its own linked to the shared game (LinkedGame.h), on
// the null backends and the fixed clock, with its files traced (FileUses.h), watched as it plays
// (RunWatch.h); and each start's clean runs, played once a build: what a start uses and says when
// nothing is broken, which a table's runs are judged against (TableJudge.h).
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "support/FileUses.h"
#include "support/LinkedGame.h"
#include "support/RunWatch.h"
#include "support/SaveFolder.h"
#include "support/TestSupport.h"

namespace test {

// What a run of the game costs in this build against the normal build's, measured on the race's
// clean run (its processor time and its peak memory): a sanitizer build checks every access and
// keeps the memory it frees a while. Every bound on a run's cost is scaled by it.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr double kBuildSecondsScale = 4, kBuildMemoryScale = 3.3;
#else
inline constexpr double kBuildSecondsScale = 1, kBuildMemoryScale = 1;
#endif

struct Start {
    const char* name;
    // The route a direct start plays (qv.cfg's OstatniaTrasa); the menu's journey starts route 0.
    int route;
    bool throughTheMenu;
    // The world of the route, as the trace names it.
    const char* world;
};

extern const Start kRace, kSlalom, kFieldTask, kMenuJourney;
// In this order a table plays a file in the first start that uses it.
inline constexpr const Start* kStarts[] = {&kRace, &kSlalom, &kFieldTask, &kMenuJourney};

// The caches a first run of a world writes: the models' optimised copies and their bodies'
// parameters, and the world's grass.
bool IsCache(const std::string& path);

// How a start is played: with the caches a first run leaves, or as a first run, which makes them.
enum class RunKind { Cached, First };

// The game of a run in the folder (a LinkedGame's) set to the start, as a run of that kind.
void PrepareStart(const std::filesystem::path& game, const Start& start, RunKind kind);

// A run of the game and what it left: its files' trace, its log, its fault reports (!error.txt
// and the others, one after the other), its output and its save folder before and after.
struct Played {
    ProgramRun run;
    Ended ended = Ended::No;
    FileUses uses;
    std::string log, report;
    std::map<std::string, SavedFile> saveBefore, saveAfter;
    // Nothing was written through a link into the shared game.
    bool untouched = true;
};

// A run that ends later than this, holds more than this much memory or takes no processor time
// for this long is ended (RunWatch).
inline constexpr int kRunSeconds = static_cast<int>(40 * kBuildSecondsScale);
inline constexpr long kKillKilobytes = static_cast<long>((1L << 20) * kBuildMemoryScale);
inline constexpr double kStillSeconds = 5;

// The start played in a linked game of its own, as a run of that kind, once `arrange` has changed
// the game's files (broken them, set their numbers).
Played PlayStart(const Start& start, RunKind kind, const std::function<void(const std::filesystem::path& game)>& arrange);

// A start's clean runs, made once for the build's program and shared game and kept beside the
// shared game, so that every test of a build reads the same: the run with the caches a first run
// leaves, and the first run.
struct CleanStart {
    Played cached, first;
    const Played& Of(RunKind kind) const { return kind == RunKind::First ? first : cached; }
};
const CleanStart& CleanOf(const Start& start);

}  // namespace test
