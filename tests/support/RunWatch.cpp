#include "support/RunWatch.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "support/TestSupport.h"

namespace test {

long ResidentKilobytes(int pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string word;
    long kilobytes = 0;
    while (status >> word)
        if (word == "VmRSS:" && status >> kilobytes) break;
    return kilobytes;
}

long ProcessorTicks(int pid) {
    const std::string stat = ReadWholeFile("/proc/" + std::to_string(pid) + "/stat");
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

void RunWatch::operator()(int pid) {
    if (m_ended != Ended::No) return;
    const long ticks = ProcessorTicks(pid);
    const auto now = std::chrono::steady_clock::now();
    if (ticks != m_ticks) {
        m_ticks = ticks;
        m_since = now;
    }
    if (ResidentKilobytes(pid) > m_killKilobytes) m_ended = Ended::ForItsMemory;
    else if (std::chrono::duration<double>(now - m_since).count() > m_stillSeconds) m_ended = Ended::Waiting;
    if (m_ended != Ended::No) ::kill(pid, SIGKILL);
}

}  // namespace test
