#pragma once
// A table's cases played many a run and judged (TableJudge.h): the cases of one kind go in groups,
// each group one run of the game; a run that fails as a whole, or whose cases keep the game from
// the others, is split until the case that fails it plays alone, and a run the judge ended plays
// again without the cases it stands at. What a case is, and how a group of them is played, is the
// table's own: the scheduler knows a case by its index and by what the judge knows of it.
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/TableJudge.h"

namespace test {

// What a table's runs found and cost.
struct TableRun {
    size_t runs = 0;
    double cpuSeconds = 0, wallSeconds = 0, worstCpu = 0;
    long worstKilobytes = 0;
    // What each failing case did wrong, by the case's index.
    std::map<size_t, std::vector<std::string>> failures;
    // The cases no run reached (the start never uses their files once they are changed so).
    std::vector<size_t> unreached;
};

// A group of cases played (by their indices), all of one kind and judged against one clean run:
// the run, and the clean run it is judged against.
struct GroupPlayed {
    Played run;
    const Played* clean;
};
using PlayGroup = std::function<GroupPlayed(const std::vector<size_t>& group)>;

struct TableLimits {
    // The most cases a run takes: as many as a start reaches in one run, so that a table costs a
    // few runs.
    size_t groupSize = 64;
    // The longest a table plays, within CTest's limit for a test: the cases left then are failures
    // of their own, and what was found is still said.
    double seconds = 900;
};

// The cases (as the judge knows them) played in groups by play, each run judged against its clean
// run.
TableRun PlayIndexedTable(const std::vector<JudgedCase>& cases, const PlayGroup& play, const TableLimits& limits = {});

// The same for a table of the caller's own cases: judgedAs says what the judge knows of one, and
// play plays a group of them.
template <class Case, class JudgedAs, class PlayCases>
TableRun PlayTable(const std::vector<Case>& cases, JudgedAs judgedAs, PlayCases play, const TableLimits& limits = {}) {
    std::vector<JudgedCase> judged;
    for (const Case& c : cases) judged.push_back(judgedAs(c));
    return PlayIndexedTable(
        judged,
        [&](const std::vector<size_t>& group) {
            std::vector<Case> some;
            for (size_t i : group) some.push_back(cases[i]);
            return play(some);
        },
        limits);
}

}  // namespace test
