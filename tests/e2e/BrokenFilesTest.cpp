// Every file the game uses in a start of each kind of event (a race, a slalom, a field task) and on
// a new farmer's way through the menu into the first race, as the game itself lists them (its
// platform layer's trace of the files it reads, writes and lists), broken every way a modder or a
// failing disk breaks a file: missing, empty, cut in half, bytes flipped, a named pipe, a folder, a
// link to itself; a text file with a gigabyte appended; a folder the game lists with two links to
// itself in it. Each broken file plays in a start of the first kind that uses it, on the null
// backend, many broken files a run: the run's own trace says which of them the game reached, and
// the others play again in a run of their own without the one that kept the game from them.
//
// A run is judged by what a player and a modder see, against the clean run of the same start: it
// ends in its time; no machine's trace holds a NaN; every machine the race's standing counts stands
// in the world and drives; a broken file the game could not read is said with its name, nothing
// that names a broken file is said twice and nothing new is said over and over; a level that is
// not played is said in !error.txt; the run costs no more processor time and memory than a hostile
// file's run may (the README's bound); the save folder is as it was, a farmer's file set aside
// whole at most; and nothing is written through a link into the shared game. A run that fails a
// judgment no single file is named by is split until the broken file that fails it plays alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "DemoRun.h"
#include "MenuScript.h"
#include "SaveFolder.h"
#include "support/FileBreaks.h"
#include "support/FileUses.h"
#include "support/LinkedGame.h"
#include "support/TestSupport.h"

namespace {
// The file's names share a unity source with the other runs' files: they keep to a namespace of
// their own.
namespace broken_files {

namespace fs = std::filesystem;
using test::FileBreak;

// ---- The starts and how a run of each is played ----

struct Start {
    const char* name;
    // The route a direct start plays (qv.cfg's OstatniaTrasa); the menu's journey starts route 0.
    int route;
    bool throughTheMenu;
    // The world of the route, as the trace names it.
    const char* world;
};

constexpr Start kRace{"Race", 0, false, "worlds/meadow.w"}, kSlalom{"Slalom", 1, false, "worlds/meadow.w"},
    kFieldTask{"FieldTask", 2, false, "worlds/fields.w"}, kMenuJourney{"MenuJourney", 0, true, "worlds/meadow.w"};
// In this order a file is played in the first start that uses it.
const Start* const kStarts[] = {&kRace, &kSlalom, &kFieldTask, &kMenuJourney};

// A direct start: the prompt ended at frame 240, the machines released three seconds later, the
// run closed once the opponents have driven two seconds.
constexpr const char* kDirectStartInput = "240 keydown Space\n241 keyup Space\n600 close\n";

// The new farmer's way: the intro stopped, a profile named, normal chosen, the first tractor
// bought, the route grid, route 0's page and its start; the prompt ended and the run closed once
// the opponents have driven two seconds.
std::string MenuJourneyInput() {
    test::MenuScript j;
    j.Key(240, "Escape");
    j.StartAt(240);
    j.NameNewFarmer(15);
    j.Click(70, test::kProfileLine);
    j.Click(86, test::kPlayButton);
    j.Click(102, test::kNormalButton);
    j.Click(118, test::kBuyButton);
    j.Key(134, "Escape");
    j.Click(146, test::kRoutesButton);
    j.Click(162, test::kFirstRouteTile);
    j.Click(180, test::kStartButton);
    j.Key(520, "Space");
    j.Add(880, "close");
    return j.Text();
}

// What a run of the game may cost: a hostile file's run's bound (the README's), where the demo
// itself takes about 1 s of processor time and 75 MB. A sanitizer build takes several times both.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kCostJudged = false;
constexpr int kRunSeconds = 180;
constexpr long kKillKilobytes = 3L << 20;
#else
constexpr bool kCostJudged = true;
constexpr int kRunSeconds = 40;
// A run past this much memory is ended, so that one that grows without end spares the machine.
constexpr long kKillKilobytes = 1L << 20;
#endif

// The caches a first run of a world writes: the models' optimised copies and their bodies'
// parameters, and the world's grass.
bool IsCache(const std::string& path) { return path.rfind("!opt/", 0) == 0 || fs::path(path).extension() == ".grs"; }

// The game of a run, in a folder of its own linked to the shared copy, set to the start: the
// caches are its own copies (a run whose model changed makes its copy again), or none for a first
// run; a direct start has a farmer's file in the save folder as a player's game would; every run
// traces the machines.
void PrepareStart(const fs::path& game, const Start& start, bool firstRun = false) {
    std::vector<fs::path> caches;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(game))
        if (entry.is_symlink() && IsCache(entry.path().lexically_relative(game).generic_string()))
            caches.push_back(entry.path());
    for (const fs::path& cache : caches) {
        const fs::path shared = fs::read_symlink(cache);
        fs::remove(cache);
        if (!firstRun) fs::copy_file(shared, cache);
    }
    std::string config = test::ReadWholeFile(game / "qv.cfg");
    config.replace(config.find("OstatniaTrasa 0"), 15, "OstatniaTrasa " + std::to_string(start.route));
    config += start.throughTheMenu ? "StartMenu 1\nPlayerTrace 1\n" : "PlayerTrace 1\n";
    test::WriteWholeFile(game / "qv.cfg", config);
    test::WriteWholeFile(game / "input.txt", start.throughTheMenu ? MenuJourneyInput() : kDirectStartInput);
    if (!start.throughTheMenu) {
        fs::create_directories(game / "save");
        test::WriteWholeFile(game / "save" / "0.prf", test::FarmerFile({37500, 0.9f, 0.9f, 1.2f}, 1800, 0));
    }
}

// Why the judge ended a run before its end: for the memory it took (more than kKillKilobytes), or
// for waiting without end (no processor time taken for kStillSeconds: a file it opens that never
// answers).
enum class Ended { No, ForItsMemory, Waiting };
constexpr double kStillSeconds = 5;

// A run of the game and what it left: its files' trace, its log, its fault report and its output.
struct Played {
    test::ProgramRun run;
    Ended ended = Ended::No;
    test::FileUses uses;
    std::string log, report;
    std::map<std::string, test::SavedFile> saveBefore, saveAfter;
    bool untouched = true;
};

// The resident memory of the process, in kilobytes.
long ResidentKilobytes(int pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string word;
    long kilobytes = 0;
    while (status >> word)
        if (word == "VmRSS:" && status >> kilobytes) break;
    return kilobytes;
}

// The processor time the process has taken, in clock ticks (its user and system time).
long ProcessorTicks(int pid) {
    const std::string stat = test::ReadWholeFile("/proc/" + std::to_string(pid) + "/stat");
    // The fields after the program's name, which ends with the last ')': the state is the third of
    // the line, the user and system times the 14th and 15th.
    std::istringstream fields(stat.substr(stat.rfind(')') + 1));
    std::string field;
    long user = 0, system = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) user = std::atol(field.c_str());
        if (i == 15) system = std::atol(field.c_str());
    }
    return user + system;
}

// Watches a run as it plays, every 10 ms: one that holds more than kKillKilobytes, or takes no
// processor time for kStillSeconds, is ended.
class RunWatch {
public:
    explicit RunWatch(Ended& ended) : m_ended(ended) {}
    void operator()(int pid) {
        if (m_ended != Ended::No) return;
        const long ticks = ProcessorTicks(pid);
        const auto now = std::chrono::steady_clock::now();
        if (ticks != m_ticks) {
            m_ticks = ticks;
            m_since = now;
        }
        if (ResidentKilobytes(pid) > kKillKilobytes) m_ended = Ended::ForItsMemory;
        else if (std::chrono::duration<double>(now - m_since).count() > kStillSeconds) m_ended = Ended::Waiting;
        if (m_ended != Ended::No) ::kill(pid, SIGKILL);
    }

private:
    Ended& m_ended;
    long m_ticks = -1;
    std::chrono::steady_clock::time_point m_since = std::chrono::steady_clock::now();
};

// Plays the prepared game of the linked folder, its files traced into the trace given.
Played Play(const test::LinkedGame& linked, const fs::path& root) {
    Played played;
    const fs::path& game = linked.Dir();
    const fs::path trace = root / "files.trace";
    fs::remove(trace);
    played.saveBefore = test::SaveFolder(game);
    test::ProgramSignal watch;
    watch.watch = RunWatch(played.ended);
    played.run = test::RunProgram(game,
                                  {{"FURROW_VIDEO", "null"},
                                   {"FURROW_AUDIO", "null"},
                                   {"FURROW_INPUT", "script:input.txt"},
                                   {"FURROW_CLOCK", "fixed:60"},
                                   {"FURROW_FILE_TRACE", trace.string()},
                                   {"XDG_RUNTIME_DIR", root.string()}},
                                  kRunSeconds, watch, true);
    played.uses = test::ReadFileUses(trace);
    // The log, and the fault reports (!error.txt, the route table's, the effects' ...) one after the other.
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(game, error)) {
        const std::string name = entry.path().filename().string();
        if (name[0] != '!' || !entry.is_regular_file(error) || entry.path().extension() != ".txt") continue;
        (name == "!console.txt" ? played.log : played.report) += test::ReadWholeFile(entry.path());
    }
    played.saveAfter = test::SaveFolder(game);
    played.untouched = static_cast<bool>(linked.Untouched());
    return played;
}

// ---- The clean runs: what each start uses, and what it says ----

// A start's clean runs, made once for the build's program and shared game and kept beside the
// shared game, so that the tests of every way read the same lists: the run with the caches a
// first run leaves, and the first run, which judges the runs of a broken cache.
struct CleanStart {
    Played cached, first;
};

uint64_t ProgramFingerprint() {
    const fs::path program(FURROW_PROGRAM);
    std::string stamp = test::SharedShippedGame().string() + " " + std::to_string(fs::file_size(program)) + " " +
                        std::to_string(fs::last_write_time(program).time_since_epoch().count());
    uint64_t hash = 0xCBF29CE484222325ull;
    for (unsigned char c : stamp) hash = (hash ^ c) * 0x100000001B3ull;
    return hash;
}

// What a clean run left, as it is kept: its trace, log, fault reports and output.
constexpr const char* kKeptAs[] = {".trace", ".log", ".report", ".output"};

void KeepCleanRun(const Start& start, bool firstRun, const fs::path& folder) {
    const test::TempDir root;
    const test::LinkedGame linked(root.path() / "game");
    PrepareStart(linked.Dir(), start, firstRun);
    const Played played = Play(linked, root.path());
    const std::string name = firstRun ? "first" : "cached";
    fs::copy_file(root.path() / "files.trace", folder / (name + kKeptAs[0]));
    test::WriteWholeFile(folder / (name + kKeptAs[1]), played.log);
    test::WriteWholeFile(folder / (name + kKeptAs[2]), played.report);
    test::WriteWholeFile(folder / (name + kKeptAs[3]), played.run.output);
}

Played KeptCleanRun(const fs::path& folder, const std::string& name) {
    Played played;
    played.uses = test::ReadFileUses(folder / (name + kKeptAs[0]));
    played.log = test::ReadWholeFile(folder / (name + kKeptAs[1]));
    played.report = test::ReadWholeFile(folder / (name + kKeptAs[2]));
    played.run.output = test::ReadWholeFile(folder / (name + kKeptAs[3]));
    return played;
}

const CleanStart& CleanOf(const Start& start) {
    static std::map<std::string, CleanStart> clean;
    const auto kept = clean.find(start.name);
    if (kept != clean.end()) return kept->second;
    const fs::path folder = test::SharedCopy(test::SharedShippedGame().parent_path() / "clean-starts" / start.name,
                                             ProgramFingerprint(), [&start](const fs::path& made) {
                                                 fs::create_directories(made);
                                                 for (bool firstRun : {false, true}) KeepCleanRun(start, firstRun, made);
                                             });
    return clean[start.name] = CleanStart{KeptCleanRun(folder, "cached"), KeptCleanRun(folder, "first")};
}

// ---- The table: each file a start uses, and the ways it is broken ----

struct BrokenCase {
    std::string path;
    FileBreak way;
};

std::string Lowered(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A file of the shipped game read as lines: text bytes only (no control byte but tab, line feed and
// carriage return), lines in it. A model (.x) is read as words, whatever its lines.
bool ReadAsLines(const fs::path& file) {
    if (Lowered(file.extension().string()) == ".x") return false;
    const std::string bytes = test::ReadWholeFile(file);
    const auto control = [](unsigned char c) { return c < 0x20 && c != '\t' && c != '\n' && c != '\r'; };
    return bytes.find('\n') != std::string::npos && std::none_of(bytes.begin(), bytes.end(), control);
}

// The ways to break a file of the game: a file the start's game holds, every way (and read as
// lines, with a gigabyte appended); one the game makes or only looks for, as a special file in
// its place.
std::vector<FileBreak> WaysFor(const fs::path& file) {
    std::error_code error;
    if (!fs::is_regular_file(file, error)) return {FileBreak::Fifo, FileBreak::Folder, FileBreak::LinkToItself};
    std::vector<FileBreak> ways = {FileBreak::Missing, FileBreak::Empty,  FileBreak::CutInHalf,   FileBreak::BytesFlipped,
                                   FileBreak::Fifo,    FileBreak::Folder, FileBreak::LinkToItself};
    if (ReadAsLines(file)) ways.push_back(FileBreak::GigabyteAppended);
    return ways;
}

// The game's own files: those below its folder, but the input script, which stands for the
// player's hands.
bool GameFile(const std::string& path) { return !path.empty() && path[0] != '/' && path != "input.txt"; }

// The table of one way: each file (each folder, for a link loop) the start uses that no start
// before it in kStarts uses, broken that way where the way applies to it.
struct Table {
    std::vector<BrokenCase> cases;
    // Of the start's files (folders) in all, and its own.
    size_t used = 0;
};

Table TableOf(const Start& start, FileBreak way) {
    const auto usedBy = [way](const Start& s) {
        const test::FileUses& uses = CleanOf(s).cached.uses;
        std::set<std::string> paths;
        if (way == FileBreak::LinkLoop) return uses.listed;
        for (const std::set<std::string>* some : {&uses.read, &uses.written}) paths.insert(some->begin(), some->end());
        return paths;
    };
    Table table;
    std::set<std::string> before;
    for (const Start* s : kStarts) {
        if (s == &start) break;
        const std::set<std::string> theirs = usedBy(*s);
        before.insert(theirs.begin(), theirs.end());
    }
    const test::TempDir root;
    const test::LinkedGame linked(root.path() / "game");
    PrepareStart(linked.Dir(), start);
    for (const std::string& path : usedBy(start)) {
        if (!GameFile(path)) continue;
        const fs::path file = linked.Dir() / path;
        std::error_code error;
        const bool folder = fs::is_directory(file, error) && !fs::is_symlink(file, error);
        if (folder != (way == FileBreak::LinkLoop)) continue;
        ++table.used;
        if (before.count(path)) continue;
        const std::vector<FileBreak> ways = folder ? std::vector<FileBreak>{FileBreak::LinkLoop} : WaysFor(file);
        if (std::find(ways.begin(), ways.end(), way) != ways.end()) table.cases.push_back({path, way});
    }
    // The caches apart, after the others: their runs are judged against a first run's.
    std::stable_partition(table.cases.begin(), table.cases.end(), [](const BrokenCase& c) { return !IsCache(c.path); });
    return table;
}

// ---- The judgments ----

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

bool WordCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Whether the text (in lower case) names the file or thing by that word: standing alone, or as the
// last part of a path (after '\\' or '/') that is the case's path as far as the path goes, so that
// a line naming one character's clip names no other character's clip of the same name.
bool NamesAs(const std::string& text, const std::string& word, const std::string& path) {
    const std::string dosPath = [&path] {
        std::string dos = path;
        std::replace(dos.begin(), dos.end(), '/', '\\');
        return dos;
    }();
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        const size_t end = at + word.size();
        if (end < text.size() && WordCharacter(text[end])) continue;
        if (at == 0 || (!WordCharacter(text[at - 1]) && text[at - 1] != '\\' && text[at - 1] != '/')) return true;
        // The path spelt in the line, from the word back to where a path begins.
        size_t begin = at;
        while (begin > 0 && !std::isspace(static_cast<unsigned char>(text[begin - 1])) && text[begin - 1] != '(' &&
               text[begin - 1] != '=' && text[begin - 1] != '\'' && text[begin - 1] != '"')
            --begin;
        std::string spelt = text.substr(begin, at - begin);
        // A path from the game's folder may begin with that folder, "." ("./textures/...").
        if (spelt.starts_with(".\\") || spelt.starts_with("./")) spelt.erase(0, 2);
        const std::string& full = spelt.find('\\') != std::string::npos ? dosPath : path;
        const std::string prefix = full.substr(0, full.size() - (fs::path(path).filename().string().size()));
        if (prefix.size() >= spelt.size() && prefix.compare(prefix.size() - spelt.size(), spelt.size(), spelt) == 0)
            return true;
    }
    return false;
}

// Whether the line names the broken file: by its own name, as any spelling of its path ends, or by
// its name without its ending, as a thing made of the file is named ("Effect dymek_rura").
bool Names(const std::string& line, const BrokenCase& c) {
    const fs::path path(c.path);
    const std::string lowered = Lowered(line), lowPath = Lowered(c.path);
    // A loop is named by its links, in the folder that holds them.
    if (c.way == FileBreak::LinkLoop) {
        std::string dosPath = lowPath;
        std::replace(dosPath.begin(), dosPath.end(), '/', '\\');
        return lowered.find(lowPath + "/loop_") != std::string::npos || lowered.find(dosPath + "\\loop_") != std::string::npos;
    }
    return NamesAs(lowered, Lowered(path.filename().string()), lowPath) ||
           NamesAs(lowered, Lowered(path.stem().string()), lowPath);
}

bool MakesUnreadable(FileBreak way) {
    return way == FileBreak::Missing || way == FileBreak::Fifo || way == FileBreak::Folder ||
           way == FileBreak::LinkToItself;
}

// A trace line's numbers, each a number a machine can hold.
bool HoldsNaN(const std::string& line) {
    std::istringstream words(Lowered(line));
    std::string word;
    while (words >> word)
        if (word.find("nan") != std::string::npos || word.find("inf") != std::string::npos) return true;
    return false;
}

// What a run did wrong: tied to a case of the run (by its index), or to the run as a whole (-1).
struct Failure {
    int index;
    std::string what;
};

// A run judged: what it did wrong; which broken files something new it said names; and those the
// game tried to read and could not, and says nothing of (by their indices).
struct Verdict {
    std::vector<Failure> failures;
    std::vector<bool> named;
    std::vector<int> unsaid;
};

// What the machines' traces show: at each frame of a race the opponents the standing counts and
// those that stand in the world, and where each of those stands first and last in the race.
struct MachinesSeen {
    std::map<unsigned, int> counted, inWorld;
    std::map<unsigned, std::pair<double, double>> first, last;
};

MachinesSeen SeenIn(const std::string& log) {
    MachinesSeen seen;
    for (const std::string& line : test::LinesOf(log)) {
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
int PlayerTraces(const std::string& log) { return test::CountOf(log, "\nPlayer frame "); }

// A machine's trace line, said once a second with the numbers of the moment.
bool IsTrace(const std::string& line) {
    for (const char* trace : {"Player frame ", "Machine frame ", "Race frame ", "Implement frame "})
        if (line.rfind(trace, 0) == 0) return true;
    return false;
}

// The case whose file the line names, when it names one case's file only; -1 otherwise.
int NamedCase(const std::string& line, const std::vector<BrokenCase>& cases) {
    int named = -1;
    for (size_t i = 0; i < cases.size(); ++i) {
        if (!Names(line, cases[i])) continue;
        if (named >= 0) return -1;
        named = static_cast<int>(i);
    }
    return named;
}

// Whether a fault report (!error.txt and the others) names one of the run's broken files.
bool ReportNamesACase(const Played& run, const std::vector<BrokenCase>& cases) {
    for (const std::string& line : test::LinesOf(run.report + run.run.output))
        for (const BrokenCase& c : cases)
            if (Names(line, c)) return true;
    return false;
}

// The configuration names the start: without it the game sets out to play no level.
constexpr const char* kConfiguration = "qv.cfg";

// How many worlds the run started: a file a world names is read, and said, once a world.
int WorldsStarted(const std::string& log) {
    int worlds = 0;
    for (const std::string& line : test::LinesOf(log)) {
        const char* world = "EEngine::ProcessStartWorld ";
        worlds += line.rfind(world, 0) == 0 && line.size() > std::strlen(world) &&
                  !std::isdigit(static_cast<unsigned char>(line[std::strlen(world)]));
    }
    return worlds;
}

// A race's machines: the player's and five opponents'. A line said once for each machine of a
// race (one destroyed, one left out) is said once for each thing it is about.
constexpr int kRaceMachines = 6;

// Nothing that names a broken file is said more than once a world; nothing new is said more often
// than the run has broken files and the race has machines (a line a frame is far more). A level that is not played, a race
// that runs with fewer machines than the clean run's, and a run the game ends on a fault are said
// in a fault report (or the message the game ends with) that names a broken file. The broken files
// the game tried to read and could not, and says nothing of, are only listed: many are files a start
// reads where they are and does without where they are not.
void JudgeSayings(const Played& clean, const Played& run, const std::vector<BrokenCase>& cases, Verdict& verdict) {
    const std::string sources[][2] = {{clean.log, run.log}, {clean.report, run.report}, {clean.run.output, run.run.output}};
    std::vector<Failure>& failures = verdict.failures;
    std::vector<bool>& named = verdict.named;
    named.assign(cases.size(), false);
    const int once = std::max(1, WorldsStarted(run.log));
    for (const auto& [before, now] : sources) {
        const std::map<std::string, int> was = Counted(test::LinesOf(before)), is = Counted(test::LinesOf(now));
        for (const auto& [line, count] : is) {
            const auto it = was.find(line);
            const int more = count - (it == was.end() ? 0 : it->second);
            if (more <= 0) continue;
            for (size_t i = 0; i < cases.size(); ++i) {
                if (!Names(line, cases[i])) continue;
                named[i] = true;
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
    for (size_t i = 0; i < cases.size(); ++i) {
        const bool dataFile = !IsCache(cases[i].path) && !clean.uses.written.count(cases[i].path);
        if (!named[i] && dataFile && MakesUnreadable(cases[i].way) && run.uses.read.count(cases[i].path))
            verdict.unsaid.push_back(static_cast<int>(i));
    }
    if (std::any_of(cases.begin(), cases.end(), [](const BrokenCase& c) { return c.path == kConfiguration; })) return;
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

// The save folder: each entry the clean run does not write is as it was, or set aside whole (the
// same bytes under another name).
void JudgeSaveFolder(const Played& run, const std::set<std::string>& cleanWrites, std::vector<Failure>& failures) {
    for (const auto& [name, file] : run.saveBefore) {
        if (cleanWrites.count("save/" + name)) continue;
        const auto kept = run.saveAfter.find(name);
        if (kept != run.saveAfter.end() && kept->second == file) continue;
        const bool setAside = std::any_of(run.saveAfter.begin(), run.saveAfter.end(), [&](const auto& after) {
            return !run.saveBefore.count(after.first) && after.second == file;
        });
        if (!setAside) failures.push_back({-1, "save/" + name + " is not as it was, nor set aside whole"});
    }
}

// Whether the path lies in the case's file or folder.
bool Within(const std::string& path, const BrokenCase& c) {
    return path == c.path || (c.way == FileBreak::LinkLoop && (c.path == "." || path.rfind(c.path + "/", 0) == 0));
}

// Whether the run walked through the links of the case's folder (a loop's way in is its links).
bool WalkedItsLoop(const Played& run, const BrokenCase& c) {
    if (c.way != FileBreak::LinkLoop) return false;
    const std::string links = c.path == "." ? "loop_" : c.path + "/loop_";
    return std::any_of(run.uses.listed.begin(), run.uses.listed.end(),
                       [&links](const std::string& folder) { return folder.rfind(links, 0) == 0; });
}

// The cases a run the judge ended stands at: for one ended waiting, or still busy at its time, the
// file it used last; for one that took too much memory, the folders whose loops it walked.
std::vector<int> WhereItStands(const Played& run, const std::vector<BrokenCase>& cases) {
    std::vector<int> at;
    for (size_t i = 0; i < cases.size(); ++i) {
        const bool stands = run.ended == Ended::ForItsMemory ? WalkedItsLoop(run, cases[i]) : Within(run.uses.last, cases[i]);
        if (stands) at.push_back(static_cast<int>(i));
    }
    return at;
}

bool CutShort(const Played& run) { return run.run.timedOut || run.ended != Ended::No; }

// What a run the judge ended did wrong.
std::string WhyCutShort(const Played& run) {
    if (run.ended == Ended::ForItsMemory)
        return "the run took more than " + std::to_string(kKillKilobytes / 1024) + " MB and was ended";
    if (run.ended == Ended::Waiting)
        return "the run waited without end (no processor time for " + std::to_string(int(kStillSeconds)) +
               " s); the last file it used: " + run.uses.last;
    return "the run did not end in " + std::to_string(kRunSeconds) + " s; the last file it used: " + run.uses.last;
}

Verdict Judge(const Played& clean, const Played& run, const std::vector<BrokenCase>& cases) {
    Verdict verdict;
    std::vector<Failure>& failures = verdict.failures;
    const test::ProgramRun& r = run.run;
    if (CutShort(run)) {
        const std::vector<int> at = WhereItStands(run, cases);
        if (at.empty()) failures.push_back({-1, WhyCutShort(run)});
        for (int i : at) failures.push_back({i, WhyCutShort(run)});
        return verdict;
    }
    // 1: the game stopped on a fault it said in a message box.
    if (r.exitCode != 0 && r.exitCode != 1)
        failures.push_back({-1, "the run ended with exit code " + std::to_string(r.exitCode) +
                                    (r.exitCode < 0 ? " (a signal)" : "") + "\n" + r.output.substr(0, 2000)});
    for (const std::string& line : test::LinesOf(r.output))
        if (line.find("Sanitizer") != std::string::npos || line.find("runtime error:") != std::string::npos) {
            failures.push_back({-1, "a sanitizer's report: " + line});
            break;
        }
    for (const std::string& line : test::LinesOf(run.log)) {
        if (IsTrace(line) && HoldsNaN(line)) {
            failures.push_back({-1, "a NaN in a machine's trace: " + line.substr(0, 200)});
            break;
        }
    }
    JudgeMachines(clean, run, failures);
    if (kCostJudged && r.cpuSeconds >= test::kHostileRunSeconds)
        failures.push_back({-1, "the run took " + std::to_string(r.cpuSeconds) + " s of processor time"});
    if (kCostJudged && r.peakKilobytes >= test::kHostileRunKilobytes)
        failures.push_back({-1, "the run took " + std::to_string(r.peakKilobytes / 1024) + " MB"});
    JudgeSayings(clean, run, cases, verdict);
    JudgeSaveFolder(run, clean.uses.written, failures);
    if (!run.untouched) failures.push_back({-1, "the run wrote into the shared game through a link"});
    return verdict;
}

// ---- The runs: broken files grouped, played, and split where a run fails as a whole ----

// How many broken files a run takes: the most of a way's files a start reaches in one run, so that
// the table costs a few runs a way.
constexpr size_t kGroupSize = 64;

struct TableRun {
    size_t runs = 0;
    double cpuSeconds = 0, wallSeconds = 0, worstCpu = 0;
    long worstKilobytes = 0;
    std::map<std::string, std::vector<std::string>> failures;  // by the case's path
    // Broken files no run reached (the start never uses them once broken), and those the game tried
    // to read and could not, and says nothing of.
    std::vector<std::string> unreached, unsaid;
};

void Record(TableRun& table, const Played& played) {
    ++table.runs;
    table.cpuSeconds += played.run.cpuSeconds;
    table.wallSeconds += played.run.seconds;
    table.worstCpu = std::max(table.worstCpu, played.run.cpuSeconds);
    table.worstKilobytes = std::max(table.worstKilobytes, played.run.peakKilobytes);
}

// Whether the run reached the broken file: it used the file, said something new of it, or went
// the whole way the clean run went (a file the game finds missing in a folder it lists is never
// opened, and one a run that ends early never asked for may end the next).
bool Reached(const Played& clean, const Played& played, const BrokenCase& c, bool named) {
    const bool wholeWay = !CutShort(played) && played.run.exitCode == 0 &&
                          PlayerTraces(played.log) >= PlayerTraces(clean.log);
    return wholeWay || named || played.uses.Used(c.path) ||
           (c.way == FileBreak::LinkLoop && played.uses.listed.count(c.path));
}

// The cases in runs of kGroupSize, the caches' apart from the others'.
std::deque<std::vector<BrokenCase>> Grouped(const std::vector<BrokenCase>& cases) {
    std::deque<std::vector<BrokenCase>> groups;
    for (size_t at = 0; at < cases.size();) {
        size_t end = at;
        while (end < cases.size() && end - at < kGroupSize && IsCache(cases[end].path) == IsCache(cases[at].path))
            ++end;
        groups.emplace_back(cases.begin() + at, cases.begin() + end);
        at = end;
    }
    return groups;
}

// The start played with the group's files broken.
Played PlayBroken(const Start& start, const std::vector<BrokenCase>& group) {
    const test::TempDir root;
    const test::LinkedGame linked(root.path() / "game");
    PrepareStart(linked.Dir(), start);
    for (const BrokenCase& c : group) test::BreakFile(linked.Dir() / c.path, c.way);
    return Play(linked, root.path());
}

void SplitInHalves(const std::vector<BrokenCase>& group, std::deque<std::vector<BrokenCase>>& groups) {
    const size_t half = group.size() / 2;
    groups.emplace_back(group.begin(), group.begin() + half);
    groups.emplace_back(group.begin() + half, group.end());
}

// The longest a table plays, within CTest's limit for a test: the cases left then are failures of
// their own, and what was found is still said.
constexpr double kTableSeconds = 900;

TableRun PlayTable(const Start& start, const std::vector<BrokenCase>& cases) {
    TableRun table;
    std::deque<std::vector<BrokenCase>> groups = Grouped(cases);
    const auto began = std::chrono::steady_clock::now();
    while (!groups.empty()) {
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count() > kTableSeconds) {
            for (const std::vector<BrokenCase>& left : groups)
                for (const BrokenCase& c : left)
                    table.failures[c.path].push_back("not played: the table ran out of its " +
                                                     std::to_string(int(kTableSeconds)) + " s");
            break;
        }
        const std::vector<BrokenCase> group = groups.front();
        groups.pop_front();
        const Played played = PlayBroken(start, group);
        Record(table, played);
        const Played& clean = IsCache(group[0].path) ? CleanOf(start).first : CleanOf(start).cached;
        const Verdict verdict = Judge(clean, played, group);
        const std::vector<Failure>& failures = verdict.failures;
        std::vector<BrokenCase> reached, notReached;
        for (size_t i = 0; i < group.size(); ++i)
            (Reached(clean, played, group[i], !verdict.named.empty() && verdict.named[i]) ? reached : notReached)
                .push_back(group[i]);
        const bool wholeRunFails = std::any_of(failures.begin(), failures.end(), [](const Failure& f) { return f.index < 0; });
        if (CutShort(played)) {
            // The others of a run the judge ended play again without the files it stands at.
            std::vector<BrokenCase> rest;
            for (size_t i = 0; i < group.size(); ++i)
                if (std::none_of(failures.begin(), failures.end(), [i](const Failure& f) { return f.index == int(i); }))
                    rest.push_back(group[i]);
            if (rest.size() < group.size() || group.size() == 1) {
                for (const Failure& f : failures) table.failures[group[std::max(f.index, 0)].path].push_back(f.what);
                if (rest.size() < group.size() && !rest.empty()) groups.push_back(rest);
            } else {
                SplitInHalves(group, groups);
            }
            continue;
        }
        // Split until the file that fails the run, or keeps the game from the others, plays alone.
        if (group.size() > 1 && (wholeRunFails || reached.empty())) {
            SplitInHalves(group, groups);
            continue;
        }
        for (const Failure& f : failures) table.failures[group[f.index < 0 ? 0 : f.index].path].push_back(f.what);
        for (int i : verdict.unsaid) table.unsaid.push_back(group[i].path);
        if (reached.empty()) table.unreached.push_back(group[0].path);
        else if (!notReached.empty()) groups.push_back(notReached);
    }
    return table;
}

// ---- The tests: one a start and way ----

struct TableCase {
    const Start* start;
    FileBreak way;
    // Every stride-th case of the table: a sample of it, where the whole costs too much.
    size_t stride = 1;
};

std::string NameOf(const TableCase& c) { return std::string(c.start->name) + "_" + test::FileBreakName(c.way); }

void PrintTo(const TableCase& c, std::ostream* os) { *os << NameOf(c); }

constexpr FileBreak kWays[] = {FileBreak::Missing,      FileBreak::Empty,  FileBreak::CutInHalf,
                               FileBreak::BytesFlipped, FileBreak::Fifo,   FileBreak::Folder,
                               FileBreak::LinkToItself, FileBreak::GigabyteAppended, FileBreak::LinkLoop};

std::vector<TableCase> WholeTable() {
    std::vector<TableCase> all;
    for (const Start* start : kStarts)
        for (FileBreak way : kWays) all.push_back({start, way});
    return all;
}

// A sample of the race's table under the sanitizers: every 32nd of its files, each way.
std::vector<TableCase> SampleOfTheRace() {
    std::vector<TableCase> sample;
    for (FileBreak way : kWays) sample.push_back({&kRace, way, 32});
    return sample;
}

class BrokenFiles : public ::testing::TestWithParam<TableCase> {};

TEST_P(BrokenFiles, EachCostsItsBoundIsSaidOnceAndLeavesNoMachineHalfMade) {
    const TableCase& param = GetParam();
#if !defined(__SANITIZE_ADDRESS__)
    if (param.stride > 1) GTEST_SKIP() << "the whole table plays in this build";
#endif
    // The game's own list holds the world the start plays: a list without it would leave the
    // table nothing to judge.
    ASSERT_TRUE(CleanOf(*param.start).cached.uses.read.count(param.start->world))
        << "the clean run's trace does not list " << param.start->world;
    const Table table = TableOf(*param.start, param.way);
    std::vector<BrokenCase> cases;
    for (size_t i = 0; i < table.cases.size(); i += param.stride) cases.push_back(table.cases[i]);
    const TableRun played = PlayTable(*param.start, cases);
    std::printf("%s: the start uses %zu %s, %zu broken so in this table; %zu runs, %.1f s of processor time (the "
                "most in a run %.2f s, %ld MB), %.1f s\n",
                NameOf(param).c_str(), table.used, param.way == FileBreak::LinkLoop ? "folders" : "files", cases.size(),
                played.runs, played.cpuSeconds, played.worstCpu, played.worstKilobytes / 1024, played.wallSeconds);
    for (const std::string& path : played.unreached) std::printf("  not used once broken: %s\n", path.c_str());
    for (const std::string& path : played.unsaid) std::printf("  read in vain, not said: %s\n", path.c_str());
    for (const auto& [path, whats] : played.failures)
        for (const std::string& what : whats) ADD_FAILURE() << NameOf(param) << " " << path << ": " << what;
}

// The sample goes under the sanitizers; the whole table, whose runs go through the same game code
// with other files broken, in the normal build only.
INSTANTIATE_TEST_SUITE_P(Sample, BrokenFiles, ::testing::ValuesIn(SampleOfTheRace()),
                         [](const auto& info) { return NameOf(info.param); });
INSTANTIATE_TEST_SUITE_P(NormalOnlyTable, BrokenFiles, ::testing::ValuesIn(WholeTable()),
                         [](const auto& info) { return NameOf(info.param); });

}  // namespace broken_files
}  // namespace
