#pragma once
// What one read of a file says of its faults: each fault once, by the message of the first line
// that had it, with the count of the lines after it that had it too. A file of a hundred thousand
// bad lines costs the log one line, and what the modder has to mend is still named.
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class FaultLines {
public:
    // A line had the fault `kind`; the first line's message is the one said.
    void Note(std::string_view kind, std::string_view message);
    // Says every fault noted since the last report on the console (and, when asked, in the fault
    // report "!error.txt"), in the order they were first met, each message followed by "(and N
    // more lines like it)" where others had it; then forgets them.
    void Report(bool alsoInFaultReport = false);

private:
    struct Fault {
        std::string message;
        size_t more = 0;
    };
    std::vector<Fault> m_faults;
    std::unordered_map<std::string, size_t> m_index;
};

// " (and N more lines like it)", or nothing when there are none.
std::string MoreLinesLikeIt(size_t more);
