// Every file the game uses in a start of each kind of event (a race, a slalom, a field task) and on
// a new farmer's way through the menu into the first race, as the game itself lists them (its
// platform layer's trace of the files it reads, writes, looks for and lists), in a first run (no
// caches made yet) and in one with the caches a first run leaves, broken every way a modder or a
// failing disk breaks a file: missing, empty, cut in half, bytes flipped, a named pipe, a folder, a
// link to itself; a text file with a gigabyte appended; a folder the game lists with two links to
// itself in it. Each broken file plays in a start of the first kind that uses it, on the null
// backend, many broken files a run: a file the run with the caches reads, writes or looks for in a
// run with the caches (a model's optimised copy, the model it is checked against), one only a first
// run reads (the models themselves, before their copies exist) in a first run. The run's own trace
// says which of them the game reached, and the others play again in a run of their own without the
// one that kept the game from them.
//
// A run is judged against the clean run of the same start and kind (support/TableJudge.h): it ends
// in its time; no machine's trace holds a NaN; every machine the race's standing counts stands in
// the world and drives; a broken file the game reads and cannot read is said with its name, nothing
// that names a broken file is said twice and nothing new is said over and over; a level that is not
// played is said in !error.txt; the run costs no more processor time and memory than a hostile
// file's run may (the tests' page's bound, scaled to the build); the save folder holds what the clean
// run leaves there (the farmer's money and results), a farmer's file broken set aside whole at
// most; and nothing is written through a link into the shared game. A run that fails a judgment no
// single file is named by is split until the broken file that fails it plays alone.
//
// A file the game only looks for (whether it is there, its size and time) and does without where
// it is not is not read: broken so, it is judged by everything but the saying of its name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "support/FileBreaks.h"
#include "support/FileNames.h"
#include "support/GameStarts.h"
#include "support/TableRuns.h"
#include "support/TestSupport.h"

namespace {
// The file's names share a unity source with the other runs' files: they keep to a namespace of
// their own.
namespace broken_files {

namespace fs = std::filesystem;
using test::FileBreak;
using test::RunKind;
using test::Start;

// ---- The table: each file a start uses, and the ways it is broken ----

struct BrokenCase {
    test::JudgedCase judged;
    FileBreak way;
};

// A file of the shipped game read as lines: text bytes only (no control byte but tab, line feed and
// carriage return), lines in it. A model (.x) is read as words, whatever its lines.
bool ReadAsLines(const fs::path& file) {
    if (test::Lowered(file.extension().string()) == ".x") return false;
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

bool MakesUnreadable(FileBreak way) {
    return way == FileBreak::Missing || way == FileBreak::Fifo || way == FileBreak::Folder ||
           way == FileBreak::LinkToItself;
}

// The files (the folders, for a link loop) a start uses, in its first run and its run with the
// caches: those it reads, writes or looks for, or the folders it lists.
std::set<std::string> UsedBy(const Start& start, FileBreak way) {
    std::set<std::string> paths;
    for (RunKind kind : {RunKind::Cached, RunKind::First}) {
        const test::FileUses& uses = test::CleanOf(start).Of(kind).uses;
        const auto some = way == FileBreak::LinkLoop
                              ? std::vector<const std::set<std::string>*>{&uses.listed}
                              : std::vector<const std::set<std::string>*>{&uses.read, &uses.written, &uses.probed};
        for (const std::set<std::string>* used : some) paths.insert(used->begin(), used->end());
    }
    return paths;
}

// How a broken file plays: a cache in a run with the caches, judged against the first run (the
// game makes the cache again as a first run does); a file only a first run reads (a model whose
// optimised copy stands in for it in the other runs) in a first run; every other file in a run
// with the caches. A file the game cannot read it must say, but a cache, which the game makes
// again from its source.
test::JudgedCase JudgedAs(const Start& start, const std::string& path, FileBreak way) {
    const test::CleanStart& clean = test::CleanOf(start);
    test::JudgedCase c{path, way == FileBreak::LinkLoop, MakesUnreadable(way) && !test::IsCache(path)};
    if (test::IsCache(path)) c.judgedAgainst = RunKind::First;
    else if (clean.first.uses.read.count(path) && !clean.cached.uses.read.count(path) &&
             !clean.cached.uses.written.count(path))
        c.kind = c.judgedAgainst = RunKind::First;
    return c;
}

// The table of one way: each file (each folder, for a link loop) the start uses that no start
// before it in kStarts uses, broken that way where the way applies to it.
struct Table {
    std::vector<BrokenCase> cases;
    // Of the start's files (folders) in all, and its own.
    size_t used = 0;
};

Table TableOf(const Start& start, FileBreak way) {
    Table table;
    std::set<std::string> before;
    for (const Start* s : test::kStarts) {
        if (s == &start) break;
        const std::set<std::string> theirs = UsedBy(*s, way);
        before.insert(theirs.begin(), theirs.end());
    }
    // The start's game as its runs find it, with the caches, for the files it holds.
    const test::TempDir root;
    const test::LinkedGame linked(root.path() / "game");
    test::PrepareStart(linked.Dir(), start, RunKind::Cached);
    for (const std::string& path : UsedBy(start, way)) {
        if (!GameFile(path)) continue;
        const fs::path file = linked.Dir() / path;
        std::error_code error;
        const bool folder = fs::is_directory(file, error) && !fs::is_symlink(file, error);
        if (folder != (way == FileBreak::LinkLoop)) continue;
        ++table.used;
        if (before.count(path)) continue;
        const std::vector<FileBreak> ways = folder ? std::vector<FileBreak>{FileBreak::LinkLoop} : WaysFor(file);
        if (std::find(ways.begin(), ways.end(), way) != ways.end()) table.cases.push_back({JudgedAs(start, path, way), way});
    }
    return table;
}

// The start played with the group's files broken (the cases of a group are of one kind), and the
// clean run it is judged against.
test::GroupPlayed PlayBroken(const Start& start, const std::vector<BrokenCase>& group) {
    const test::JudgedCase& first = group[0].judged;
    test::Played played = test::PlayStart(start, first.kind, [&group](const fs::path& game) {
        for (const BrokenCase& c : group) test::BreakFile(game / c.judged.path, c.way);
    });
    return {std::move(played), &test::CleanOf(start).Of(first.judgedAgainst)};
}

// ---- The tests: one a start and way ----

struct TableCase {
    const Start* start;
    FileBreak way;
    // Every stride-th case of the table: a sample of it, where the whole costs too much. A sample
    // takes the runs with the caches only: a first run costs half as much again under the
    // sanitizers, and its own game code (the models read and their copies written) goes under
    // them in the clean first run and in the race's parts' test (tests/e2e/RacePartsTest.cpp).
    size_t stride = 1;
};

std::string NameOf(const TableCase& c) { return std::string(c.start->name) + "_" + test::FileBreakName(c.way); }

void PrintTo(const TableCase& c, std::ostream* os) { *os << NameOf(c); }

constexpr FileBreak kWays[] = {FileBreak::Missing,      FileBreak::Empty,  FileBreak::CutInHalf,
                               FileBreak::BytesFlipped, FileBreak::Fifo,   FileBreak::Folder,
                               FileBreak::LinkToItself, FileBreak::GigabyteAppended, FileBreak::LinkLoop};

std::vector<TableCase> WholeTable() {
    std::vector<TableCase> all;
    for (const Start* start : test::kStarts)
        for (FileBreak way : kWays) all.push_back({start, way});
    return all;
}

// A sample of the race's table under the sanitizers: every 32nd of its files, each way.
std::vector<TableCase> SampleOfTheRace() {
    std::vector<TableCase> sample;
    for (FileBreak way : kWays) sample.push_back({&test::kRace, way, 32});
    return sample;
}

// The faults the table finds that lie outside the readers, each left to the part of the game it
// lies in: said by the test each time it is met, never taken for a pass. A fault here that is no
// longer met fails the table, so that the list shrinks with the faults.
struct KnownFault {
    const char* tables;  // the NameOf's of the tables it is met in, a blank after each
    const char* path;    // the broken file's, or a folder's the paths begin with ("x/")
    const char* what;    // how the judgment that fails begins
};
constexpr KnownFault kKnownFaults[] = {
    // A character's text files (its collisions, sockets, physics, death and clip lists) that
    // cannot be read are done without in silence.
    {"Race_Missing Race_Fifo Race_Folder Race_LinkToItself FieldTask_Fifo FieldTask_LinkToItself MenuJourney_Missing "
     "MenuJourney_Fifo MenuJourney_LinkToItself ",
     "models/", "read in vain"},
    // The intro's path file that cannot be read is done without in silence.
    {"MenuJourney_Missing MenuJourney_Folder ", "worlds/Intro.bzr", "read in vain"},
};

bool MetIn(const KnownFault& known, const std::string& table) {
    return (" " + std::string(known.tables)).find(" " + table + " ") != std::string::npos;
}

bool IsKnown(const KnownFault& known, const std::string& table, const std::string& path, const std::string& what) {
    const std::string_view prefix = known.path;
    return MetIn(known, table) && (path == prefix || (prefix.ends_with('/') && path.starts_with(prefix))) &&
           what.starts_with(known.what);
}

class BrokenFiles : public ::testing::TestWithParam<TableCase> {};

TEST_P(BrokenFiles, EachCostsItsBoundIsSaidOnceAndLeavesNoMachineHalfMade) {
    const TableCase& param = GetParam();
#if !defined(__SANITIZE_ADDRESS__)
    if (param.stride > 1) GTEST_SKIP() << "the whole table plays in this build";
#endif
    // The game's own list holds the world the start plays: a list without it would leave the
    // table nothing to judge.
    ASSERT_TRUE(test::CleanOf(*param.start).cached.uses.read.count(param.start->world))
        << "the clean run's trace does not list " << param.start->world;
    const Table table = TableOf(*param.start, param.way);
    std::vector<BrokenCase> cases;
    std::vector<BrokenCase> sampled = table.cases;
    if (param.stride > 1)
        std::erase_if(sampled, [](const BrokenCase& c) { return c.judged.kind == RunKind::First; });
    for (size_t i = 0; i < sampled.size(); i += param.stride) cases.push_back(sampled[i]);
    const test::TableRun played = test::PlayTable(
        cases, [](const BrokenCase& c) { return c.judged; },
        [&param](const std::vector<BrokenCase>& group) { return PlayBroken(*param.start, group); });
    const size_t firstRuns = std::count_if(cases.begin(), cases.end(),
                                           [](const BrokenCase& c) { return c.judged.kind == RunKind::First; });
    std::printf("%s: the start uses %zu %s, %zu broken so in this table (%zu in a first run); %zu runs, %.1f s of "
                "processor time (the most in a run %.2f s, %ld MB), %.1f s\n",
                NameOf(param).c_str(), table.used, param.way == FileBreak::LinkLoop ? "folders" : "files", cases.size(),
                firstRuns, played.runs, played.cpuSeconds, played.worstCpu, played.worstKilobytes / 1024,
                played.wallSeconds);
    for (size_t i : played.unreached) std::printf("  not used once broken: %s\n", cases[i].judged.path.c_str());
    std::set<const KnownFault*> met;
    for (const auto& [i, whats] : played.failures) {
        const std::string& path = cases[i].judged.path;
        for (const std::string& what : whats) {
            const auto known = std::find_if(std::begin(kKnownFaults), std::end(kKnownFaults),
                                            [&](const KnownFault& k) { return IsKnown(k, NameOf(param), path, what); });
            if (known == std::end(kKnownFaults)) {
                ADD_FAILURE() << NameOf(param) << " " << path << ": " << what;
                continue;
            }
            met.insert(known);
            std::printf("  a known fault: %s: %s\n", path.c_str(), what.c_str());
        }
    }
    // The whole table only: a sample may leave a known fault's file out.
    if (param.stride > 1) return;
    for (const KnownFault& known : kKnownFaults)
        if (MetIn(known, NameOf(param)) && !met.count(&known))
            ADD_FAILURE() << "a known fault is no longer met: " << known.path << ": " << known.what;
}

// The sample goes under the sanitizers; the whole table, whose runs go through the same game code
// with other files broken, in the normal build only.
INSTANTIATE_TEST_SUITE_P(Sample, BrokenFiles, ::testing::ValuesIn(SampleOfTheRace()),
                         [](const auto& info) { return NameOf(info.param); });
INSTANTIATE_TEST_SUITE_P(NormalOnlyTable, BrokenFiles, ::testing::ValuesIn(WholeTable()),
                         [](const auto& info) { return NameOf(info.param); });

}  // namespace broken_files
}  // namespace
