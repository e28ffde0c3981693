// What the benches share: their small scenes (BenchScene.h), and the shuffled repetitions of the
// benches that compare two ways side by side with the medians they print.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchScene.h"

namespace bench {

// Initialises the benchmark library with the repetitions of all cases shuffled among each other,
// so that a spell of load on the shared machine falls on both sides of a comparison alike, and
// with that many repetitions of each case when given (a case's own Repetitions() would win over
// the command line's). A flag given on the command line comes later and wins.
inline void InitializeInterleaved(int argc, char** argv, int repetitions = 0) {
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    static std::string repeat;
    static std::vector<char*> args;
    args.assign(argv, argv + argc);
    args.insert(args.begin() + 1, interleave);
    if (repetitions > 0) {
        repeat = "--benchmark_repetitions=" + std::to_string(repetitions);
        args.insert(args.begin() + 2, repeat.data());
    }
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
}

// Keeps the median CPU time of each case of a bench that compares its cases, by its name and
// argument ("BM_Physics/32"; a case without one by its name alone), as it prints the results.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.aggregate_name != "median") continue;
            const std::string& args = run.run_name.args;
            m_median[run.run_name.function_name + (args.empty() ? "" : "/" + args)] = run.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // 0 for a case that did not run.
    double Median(const std::string& name) const {
        const auto found = m_median.find(name);
        return found == m_median.end() ? 0.0 : found->second;
    }

private:
    std::map<std::string, double> m_median;
};

}  // namespace bench
