/*
 * Plays a table's cases in runs of the game and collects, per case index, what the judge found
 * wrong with each. Groups wait in a queue. Each group is played, its cost recorded and its run
 * judged. The verdict then ends the group's cases, requeues some of them, or splits the group in
 * halves. The table's time limit is checked only between runs, so a run begun just before it may
 * end after it.
 */
#include "support/TableRuns.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <utility>

namespace test {

namespace {

using Group = std::vector<size_t>;

// The cases in groups of the limit's size, each of cases of one kind, judged against one clean run.
std::deque<Group> Grouped(const std::vector<JudgedCase>& cases, size_t groupSize) {
    // Distinct kind pairs are kept in the order first seen, so groups follow the cases' order.
    std::vector<std::pair<RunKind, RunKind>> kinds;
    for (const JudgedCase& c : cases)
        if (std::find(kinds.begin(), kinds.end(), std::pair{c.kind, c.judgedAgainst}) == kinds.end())
            kinds.emplace_back(c.kind, c.judgedAgainst);
    std::deque<Group> groups;
    for (const auto& kind : kinds) {
        Group group;
        for (size_t i = 0; i < cases.size(); ++i) {
            if (std::pair{cases[i].kind, cases[i].judgedAgainst} != kind) continue;
            group.push_back(i);
            // For example, 150 cases of one kind and a size of 64 make groups of 64, 64 and 22.
            if (group.size() == groupSize) groups.push_back(std::exchange(group, {}));
        }
        if (!group.empty()) groups.push_back(group);
    }
    return groups;
}

void SplitInHalves(const Group& group, std::deque<Group>& groups) {
    // The half is rounded down, so 5 cases split into 2 then 3. Both halves go to the back of the
    // queue.
    const size_t half = group.size() / 2;
    groups.emplace_back(group.begin(), group.begin() + half);
    groups.emplace_back(group.begin() + half, group.end());
}

void Record(TableRun& table, const Played& played) {
    ++table.runs;
    table.cpuSeconds += played.run.cpuSeconds;
    table.wallSeconds += played.run.seconds;
    table.worstCpu = std::max(table.worstCpu, played.run.cpuSeconds);
    table.worstKilobytes = std::max(table.worstKilobytes, played.run.peakKilobytes);
}

// The failures of a run the judge ended: the run's others play again without the cases it stands
// at; a run that stands at none is split.
void AfterCutShort(const Group& group, const std::vector<Failure>& failures, TableRun& table, std::deque<Group>& groups) {
    Group rest;
    // Cases are matched by their position in the group, not by their table index.
    for (size_t i = 0; i < group.size(); ++i)
        if (std::none_of(failures.begin(), failures.end(), [i](const Failure& f) { return f.index == int(i); }))
            rest.push_back(group[i]);
    // Here every failure is whole-run (-1). A group of several is split and this run's failures
    // are dropped; a lone case keeps them.
    if (rest.size() == group.size() && group.size() > 1) {
        SplitInHalves(group, groups);
        return;
    }
    // A whole-run failure (-1) is charged to the group's first case.
    for (const Failure& f : failures) table.failures[group[std::max(f.index, 0)]].push_back(f.what);
    // Only the cases no failure stands at play again.
    if (!rest.empty() && rest.size() < group.size()) groups.push_back(rest);
}

}  // namespace

TableRun PlayIndexedTable(const std::vector<JudgedCase>& cases, const PlayGroup& play, const TableLimits& limits) {
    TableRun table;
    std::deque<Group> groups = Grouped(cases, limits.groupSize);
    const auto began = std::chrono::steady_clock::now();
    while (!groups.empty()) {
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count() > limits.seconds) {
            for (const Group& left : groups)
                for (size_t i : left)
                    table.failures[i].push_back("not played: the table ran out of its " +
                                                std::to_string(int(limits.seconds)) + " s");
            break;
        }
        const Group group = groups.front();
        groups.pop_front();
        std::vector<JudgedCase> judged;
        for (size_t i : group) judged.push_back(cases[i]);
        const GroupPlayed played = play(group);
        Record(table, played.run);
        const Verdict verdict = Judge(*played.clean, played.run, judged);
        const std::vector<Failure>& failures = verdict.failures;
        if (CutShort(played.run)) {
            AfterCutShort(group, failures, table, groups);
            continue;
        }
        Group reached, notReached;
        for (size_t i = 0; i < group.size(); ++i)
            (Reached(*played.clean, played.run, judged[i], verdict.named[i]) ? reached : notReached).push_back(group[i]);
        const bool wholeRunFails = std::any_of(failures.begin(), failures.end(), [](const Failure& f) { return f.index < 0; });
        // Split until the case that fails the run, or keeps the game from the others, plays alone.
        if (group.size() > 1 && (wholeRunFails || reached.empty())) {
            SplitInHalves(group, groups);
            continue;
        }
        // A group of several gets here only without whole-run failures, so -1 falls on a lone
        // case.
        for (const Failure& f : failures) table.failures[group[std::max(f.index, 0)]].push_back(f.what);
        if (!reached.empty() && !notReached.empty()) groups.push_back(notReached);
        else if (reached.empty() && failures.empty()) table.unreached.push_back(group[0]);
    }
    return table;
}

}  // namespace test
