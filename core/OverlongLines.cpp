#include "core/OverlongLines.h"

#include <cstdio>

#include "core/EConsole.h"

void OverlongLines::Note(size_t lineNumber, size_t length) {
    if (m_count++) return;
    m_firstLine = lineNumber;
    m_firstLength = length;
}

void OverlongLines::Report(const char* file) const {
    if (!m_count) return;
    char others[48] = "";
    if (m_count > 1) std::snprintf(others, sizeof others, ", and so are %zu more lines", m_count - 1);
    char line[512];
    std::snprintf(line, sizeof line,
                  "ERROR: %s line %zu is %zu characters long, more than the %zu a line of it may hold; it is %s%s", file,
                  m_firstLine, m_firstLength, m_limit, m_fate == Fate::LeftOut ? "left out" : "read up to there", others);
    g_Console.Print(line);
}
