#pragma once
// The lines of one text file that are longer than its reader takes. A reader reads such a line up
// to its limit (or leaves it out, where a cut line would run with a wrong value) and never reads
// its rest as lines of their own: a word there would begin a line and set what the file never
// said. The file's overlong lines are said in one console line once it is read: the first by its
// number and length, the others by their count.
#include <cstddef>

class OverlongLines {
public:
    // What becomes of such a line, for the console line.
    enum class Fate { ReadUpToTheLimit, LeftOut };

    OverlongLines(size_t limit, Fate fate) : m_limit(limit), m_fate(fate) {}

    void Note(size_t lineNumber, size_t length);
    // The one console line, naming the file, when it had any such line.
    void Report(const char* file) const;

private:
    size_t m_limit;
    Fate m_fate;
    size_t m_count = 0;
    size_t m_firstLine = 0;
    size_t m_firstLength = 0;
};
