#include "support/TableJudge.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>

#include "e2e/DemoRun.h"
#include "support/FileNames.h"

namespace test {

bool CutShort(const Played& run) { return run.run.timedOut || run.ended != Ended::No; }

namespace {

// The lines of a text and how often each is said.
std::map<std::string, int> Counted(const std::vector<std::string>& lines) {
    std::map<std::string, int> counts;
    for (const std::string& line : lines) ++counts[line];
    return counts;
}

// The line with every figure as '#': a line said with another number is the same saying.
std::string WithoutFigures(std::string line) {
    for (char& c : line)
        if (std::isdigit(static_cast<unsigned char>(c))) c = '#';
    return line;
}

bool Names(const std::string& line, const JudgedCase& c) {
    return c.loop ? NamesLoopIn(line, c.path) : NamesFile(line, c.path);
}

// Whether the line says the case as it must be said: it names the case's file, with every word the
// case asks for.
bool SaysAsAsked(const std::string& line, const JudgedCase& c) {
    if (!Names(line, c)) return false;
    const std::string lowered = Lowered(line);
    return std::all_of(c.saidWith.begin(), c.saidWith.end(),
                       [&lowered](const std::string& word) { return lowered.find(Lowered(word)) != std::string::npos; });
}

// What the machines' traces show: at each frame of a race the opponents the standing counts and
// those that stand in the world, and where each of those stands first and last in the race.
struct MachinesSeen {
    std::map<unsigned, int> counted, inWorld;
    std::map<unsigned, std::pair<double, double>> first, last;
};

MachinesSeen SeenIn(const std::string& log) {
    MachinesSeen seen;
    for (const std::string& line : LinesOf(log)) {
        unsigned frame = 0, car = 0;
        int place = 0, machines = 0;
        char kind[16] = {};
        double x = 0, y = 0, z = 0;
        if (line.rfind("Player frame ", 0) == 0) {
            const size_t at = line.find(" place ");
            if (std::sscanf(line.c_str(), "Player frame %u", &frame) == 1 && at != std::string::npos &&
                std::sscanf(line.c_str() + at, " place %d of %d", &place, &machines) == 2 && machines > 0)
                seen.counted[frame] = machines - 1;
        } else if (std::sscanf(line.c_str(), "Machine frame %u car %u %15s pos", &frame, &car, kind) == 3 &&
                   std::string(kind) == "opponent" &&
                   std::sscanf(line.c_str() + line.find(" pos ") + 5, "%lf %lf %lf", &x, &y, &z) == 3) {
            ++seen.inWorld[frame];
            if (seen.counted.count(frame)) {
                if (!seen.first.count(car)) seen.first[car] = {x, z};
                seen.last[car] = {x, z};
            }
        }
    }
    return seen;
}

// Each opponent the standing counts has an object in the world at that frame, and one that stands
// in the race drives (as the clean run's do).
void JudgeMachines(const Played& clean, const Played& run, std::vector<Failure>& failures) {
    MachinesSeen seen = SeenIn(run.log);
    for (const auto& [frame, opponents] : seen.counted)
        if (seen.inWorld[frame] != opponents) {
            failures.push_back({-1, "the standing counts " + std::to_string(opponents) + " opponents at frame " +
                                        std::to_string(frame) + ", the world holds " +
                                        std::to_string(seen.inWorld[frame])});
            break;
        }
    const MachinesSeen cleanSeen = SeenIn(clean.log);
    const bool cleanDrove = std::any_of(cleanSeen.first.begin(), cleanSeen.first.end(), [&](const auto& car) {
        const auto& to = cleanSeen.last.at(car.first);
        return std::hypot(to.first - car.second.first, to.second - car.second.second) >= 1.0;
    });
    if (!cleanDrove) return;
    for (const auto& [car, from] : seen.first) {
        const auto& to = seen.last[car];
        if (std::hypot(to.first - from.first, to.second - from.second) < 1.0)
            failures.push_back({-1, "opponent " + std::to_string(car) + " never moves in the race"});
    }
}

// How many times the player's machine was traced: none in a run whose level is not played.
int PlayerTraces(const std::string& log) { return CountOf(log, "\nPlayer frame "); }

// Whether the run went the whole way the clean run went: it ended by itself, as the player closed
// it, having played as long.
bool WentTheWholeWay(const Played& clean, const Played& run) {
    return !CutShort(run) && run.run.exitCode == 0 && PlayerTraces(run.log) >= PlayerTraces(clean.log);
}

// Whether the run read the case's file, which it cannot use, and never named it; or, for a case
// that must be said with its words, never said it so.
bool ReadInVain(const Played& run, const JudgedCase& c, bool named) {
    if (!named && !c.saidWith.empty()) return true;
    return c.mustBeNamed && !named && run.uses.read.count(c.path);
}

// The words, each in quotes.
std::string Joined(const std::vector<std::string>& words) {
    std::string joined;
    for (const std::string& word : words) joined += (joined.empty() ? "\"" : " \"") + word + "\"";
    return joined;
}

// A machine's trace line, said once a second with the numbers of the moment.
bool IsTrace(const std::string& line) {
    for (const char* trace : {"Player frame ", "Machine frame ", "Race frame ", "Implement frame "})
        if (line.rfind(trace, 0) == 0) return true;
    return false;
}

// The case whose file the line names, when it names one case's file only; -1 otherwise.
int NamedCase(const std::string& line, const std::vector<JudgedCase>& cases) {
    int named = -1;
    for (size_t i = 0; i < cases.size(); ++i) {
        if (!Names(line, cases[i])) continue;
        if (named >= 0) return -1;
        named = static_cast<int>(i);
    }
    return named;
}

// Whether a fault report (!error.txt and the others) names one of the run's cases' files.
bool ReportNamesACase(const Played& run, const std::vector<JudgedCase>& cases) {
    for (const std::string& line : LinesOf(run.report + run.run.output))
        for (const JudgedCase& c : cases)
            if (Names(line, c)) return true;
    return false;
}

// The configuration names the start: without it the game sets out to play no level.
constexpr const char* kConfiguration = "qv.cfg";

// How many worlds the run started: a file a world names is read, and said, once a world.
int WorldsStarted(const std::string& log) {
    int worlds = 0;
    for (const std::string& line : LinesOf(log)) {
        const char* world = "EEngine::ProcessStartWorld ";
        worlds += line.rfind(world, 0) == 0 && line.size() > std::strlen(world) &&
                  !std::isdigit(static_cast<unsigned char>(line[std::strlen(world)]));
    }
    return worlds;
}

// A race's machines: the player's and five opponents'. A line said once for each machine of a
// race (one destroyed, one left out) is said once for each thing it is about.
constexpr int kRaceMachines = 6;

// Nothing that names a case's file is said more than once a world; nothing new is said more often
// than the run has cases and the race has machines (a line a frame is far more); a file the game
// reads and cannot use is named. A level that is not played, a race that runs with fewer machines
// than the clean run's, and a run the game ends on a fault are said in a fault report (or the
// message the game ends with) that names a case's file.
void JudgeSayings(const Played& clean, const Played& run, const std::vector<JudgedCase>& cases, Verdict& verdict) {
    const std::string sources[][2] = {{clean.log, run.log}, {clean.report, run.report}, {clean.run.output, run.run.output}};
    std::vector<Failure>& failures = verdict.failures;
    std::vector<bool>& named = verdict.named;
    named.assign(cases.size(), false);
    const int once = std::max(1, WorldsStarted(run.log));
    for (const auto& [before, now] : sources) {
        const std::map<std::string, int> was = Counted(LinesOf(before)), is = Counted(LinesOf(now));
        for (const auto& [line, count] : is) {
            const auto it = was.find(line);
            const int more = count - (it == was.end() ? 0 : it->second);
            if (more <= 0) continue;
            for (size_t i = 0; i < cases.size(); ++i) {
                if (!Names(line, cases[i])) continue;
                named[i] = named[i] || SaysAsAsked(line, cases[i]);
                if (more > once)
                    failures.push_back({static_cast<int>(i), "said " + std::to_string(more) + " times in " +
                                                                 std::to_string(once) + " worlds: " + line.substr(0, 200)});
            }
        }
        std::map<std::string, int> wasAlike, isAlike;
        std::map<std::string, std::string> saidAs;
        for (const auto& [line, count] : was)
            if (!IsTrace(line)) wasAlike[WithoutFigures(line)] += count;
        for (const auto& [line, count] : is)
            if (!IsTrace(line)) {
                isAlike[WithoutFigures(line)] += count;
                saidAs.emplace(WithoutFigures(line), line);
            }
        for (const auto& [line, count] : isAlike) {
            const int more = count - wasAlike[line];
            if (more > static_cast<int>(cases.size()) + kRaceMachines)
                failures.push_back({NamedCase(saidAs[line], cases), "said " + std::to_string(more) +
                                                                        " more times than in the clean run: " +
                                                                        saidAs[line].substr(0, 200)});
        }
    }
    // A run that stopped short of the clean run's end (another file kept the level from being
    // played) may have stopped before the game came to say a file it had read: such a file is
    // judged in a run of its own (Reached).
    for (size_t i = 0; i < cases.size(); ++i)
        if ((cases.size() == 1 || WentTheWholeWay(clean, run)) && ReadInVain(run, cases[i], named[i]))
            failures.push_back({static_cast<int>(i), cases[i].saidWith.empty()
                                                         ? "read in vain and never said with its name"
                                                         : "never said with its name and " + Joined(cases[i].saidWith)});
    if (std::any_of(cases.begin(), cases.end(), [](const JudgedCase& c) { return c.path == kConfiguration; })) return;
    const MachinesSeen cleanSeen = SeenIn(clean.log), seen = SeenIn(run.log);
    const int cleanMachines = cleanSeen.counted.empty() ? 0 : cleanSeen.counted.rbegin()->second;
    const int machines = seen.counted.empty() ? 0 : seen.counted.rbegin()->second;
    const bool played = PlayerTraces(run.log) > 0;
    const char* unsaidFault = nullptr;
    if (run.run.exitCode == 1) unsaidFault = "the game ends on a fault";
    else if (PlayerTraces(clean.log) > 0 && !played) unsaidFault = "the level is not played";
    else if (played && machines < cleanMachines) unsaidFault = "the race runs with fewer machines than the clean run's";
    if (unsaidFault && !ReportNamesACase(run, cases))
        failures.push_back({-1, std::string(unsaidFault) + ", and no fault report names a broken file"});
}

// The first byte at which two saved files differ, or where the shorter ends.
size_t FirstDifference(const SavedFile& a, const SavedFile& b) {
    const auto [at, _] = std::mismatch(a.bytes.begin(), a.bytes.end(), b.bytes.begin(), b.bytes.end());
    return static_cast<size_t>(at - a.bytes.begin());
}

// The save folder: each file the clean run leaves there that the run leaves too holds the clean
// run's bytes (the farmer's money, results and options: a broken data file changes none of them),
// but one a case broke; every entry that was there before the run is as it was, as the clean run
// leaves it, or set aside whole (the same bytes under another name). A run that stopped short of
// the clean run's end (the game stopped on a fault, the level was not played) may leave a file it
// made as far as it came (a new farmer who has not bought his tractor yet), or none.
void JudgeSaveFolder(const Played& clean, const Played& run, const std::vector<JudgedCase>& cases,
                     std::vector<Failure>& failures) {
    const bool wholeWay = WentTheWholeWay(clean, run);
    const auto broken = [&cases](const std::string& name) {
        return std::any_of(cases.begin(), cases.end(), [&name](const JudgedCase& c) { return c.path == "save/" + name; });
    };
    const auto asClean = [&](const std::string& name, const SavedFile& file) {
        const auto left = clean.saveAfter.find(name);
        return !broken(name) && left != clean.saveAfter.end() && left->second == file;
    };
    for (const auto& [name, file] : run.saveAfter)
        if ((wholeWay || run.saveBefore.count(name)) && !broken(name) && clean.saveAfter.count(name) &&
            !asClean(name, file))
            failures.push_back({-1, "save/" + name + " is not as the clean run leaves it (it differs from byte " +
                                        std::to_string(FirstDifference(file, clean.saveAfter.at(name))) + ")"});
    for (const auto& [name, file] : run.saveBefore) {
        const auto kept = run.saveAfter.find(name);
        if (kept != run.saveAfter.end() && (kept->second == file || asClean(name, kept->second))) continue;
        const bool setAside = std::any_of(run.saveAfter.begin(), run.saveAfter.end(), [&](const auto& after) {
            return !run.saveBefore.count(after.first) && after.second == file;
        });
        if (!setAside) failures.push_back({-1, "save/" + name + " is not as it was, nor set aside whole"});
    }
}

// Whether the path lies in the case's file or folder.
bool Within(const std::string& path, const JudgedCase& c) {
    return path == c.path || (c.loop && (c.path == "." || path.rfind(c.path + "/", 0) == 0));
}

// Whether the run walked through the links of the case's folder (a loop's way in is its links).
bool WalkedItsLoop(const Played& run, const JudgedCase& c) {
    if (!c.loop) return false;
    const std::string links = c.path == "." ? "loop_" : c.path + "/loop_";
    return std::any_of(run.uses.listed.begin(), run.uses.listed.end(),
                       [&links](const std::string& folder) { return folder.rfind(links, 0) == 0; });
}

// What a run the judge ended did wrong.
std::string WhyCutShort(const Played& run) {
    if (run.ended == Ended::ForItsMemory)
        return "the run took more than " + std::to_string(kKillKilobytes / 1024) + " MB and was ended";
    if (run.ended == Ended::Waiting)
        return "the run waited without end (no processor time for " + std::to_string(int(kStillSeconds)) +
               " s); the last file it used: " + run.uses.last;
    return "the run did not end in " + std::to_string(kRunSeconds) + " s; the last file it used: " + run.uses.last;
}

// The game stopped on a fault it said in a message box (exit code 1), or on none it said; a
// sanitizer said something.
void JudgeEnd(const ProgramRun& r, std::vector<Failure>& failures) {
    if (r.exitCode != 0 && r.exitCode != 1)
        failures.push_back({-1, "the run ended with exit code " + std::to_string(r.exitCode) +
                                    (r.exitCode < 0 ? " (a signal)" : "") + "\n" + r.output.substr(0, 2000)});
    for (const std::string& line : LinesOf(r.output))
        if (line.find("Sanitizer") != std::string::npos || line.find("runtime error:") != std::string::npos) {
            failures.push_back({-1, "a sanitizer's report: " + line});
            break;
        }
}

// A hostile file's run's bound (DemoRun.h's, as the tests' page gives it), scaled to the build.
void JudgeCost(const ProgramRun& r, std::vector<Failure>& failures) {
    if (r.cpuSeconds >= kHostileRunSeconds * kBuildSecondsScale)
        failures.push_back({-1, "the run took " + std::to_string(r.cpuSeconds) + " s of processor time"});
    if (r.peakKilobytes >= kHostileRunKilobytes * kBuildMemoryScale)
        failures.push_back({-1, "the run took " + std::to_string(r.peakKilobytes / 1024) + " MB"});
}

}  // namespace

std::vector<int> WhereItStands(const Played& run, const std::vector<JudgedCase>& cases) {
    std::vector<int> at;
    for (size_t i = 0; i < cases.size(); ++i) {
        const bool stands = run.ended == Ended::ForItsMemory ? WalkedItsLoop(run, cases[i]) : Within(run.uses.last, cases[i]);
        if (stands) at.push_back(static_cast<int>(i));
    }
    return at;
}

Verdict Judge(const Played& clean, const Played& run, const std::vector<JudgedCase>& cases) {
    Verdict verdict;
    std::vector<Failure>& failures = verdict.failures;
    if (CutShort(run)) {
        const std::vector<int> at = WhereItStands(run, cases);
        if (at.empty()) failures.push_back({-1, WhyCutShort(run)});
        for (int i : at) failures.push_back({i, WhyCutShort(run)});
        return verdict;
    }
    JudgeEnd(run.run, failures);
    for (const std::string& line : LinesOf(run.log)) {
        if (IsTrace(line) && HasNaN(line)) {
            failures.push_back({-1, "a NaN in a machine's trace: " + line.substr(0, 200)});
            break;
        }
    }
    JudgeMachines(clean, run, failures);
    JudgeCost(run.run, failures);
    JudgeSayings(clean, run, cases, verdict);
    JudgeSaveFolder(clean, run, cases, failures);
    if (!run.untouched) failures.push_back({-1, "the run wrote into the shared game through a link"});
    return verdict;
}

bool Reached(const Played& clean, const Played& run, const JudgedCase& c, bool named) {
    const bool wholeWay = WentTheWholeWay(clean, run);
    if (!wholeWay && ReadInVain(run, c, named)) return false;
    return wholeWay || named || run.uses.Used(c.path) || (c.loop && run.uses.listed.count(c.path));
}

}  // namespace test
