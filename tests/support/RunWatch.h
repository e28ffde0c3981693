#pragma once
// A run of the game watched as it plays (ProgramSignal::watch): one that holds more memory than
// its bound, or takes no processor time for a while (a file it opened that never answers), is
// ended, and says why.
#include <chrono>

namespace test {

// The resident memory of the process, in kilobytes.
long ResidentKilobytes(int pid);

// The processor time the process has taken, in clock ticks (its user and system time).
long ProcessorTicks(int pid);

// Why the watch ended a run before its end.
enum class Ended { No, ForItsMemory, Waiting };

// Shown the running program every 10 ms: one that holds more than killKilobytes, or takes no
// processor time for stillSeconds, is killed, and `ended` says why.
class RunWatch {
public:
    RunWatch(Ended& ended, long killKilobytes, double stillSeconds)
        : m_ended(ended), m_killKilobytes(killKilobytes), m_stillSeconds(stillSeconds) {}
    void operator()(int pid);

private:
    Ended& m_ended;
    long m_killKilobytes;
    double m_stillSeconds;
    long m_ticks = -1;
    std::chrono::steady_clock::time_point m_since = std::chrono::steady_clock::now();
};

}  // namespace test
