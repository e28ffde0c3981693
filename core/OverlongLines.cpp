/*
 * Keeps the first overlong line's number and length and a count of all such lines, which Report
 * turns into one console error line.
 */
#include "core/OverlongLines.h"

#include <cstdio>

#include "core/EConsole.h"
#include "core/FaultTable.h"

void OverlongLines::Note(size_t lineNumber, size_t length) {
    // The post-increment counts every call yet stores only the first.
    if (m_count++) return;
    m_firstLine = lineNumber;
    m_firstLength = length;
}

void OverlongLines::Report(const char* file) const {
    if (!m_count) return;
    char line[512];
    std::snprintf(line, sizeof line,
                  "ERROR: %s line %zu is %zu characters long, more than the %zu a line of it may hold; it is %s%s", file,
                  m_firstLine, m_firstLength, m_limit, m_fate == Fate::LeftOut ? "left out" : "read up to there",
                  MoreLikeIt(m_count - 1).c_str());
    g_Console.Print(line);
}
