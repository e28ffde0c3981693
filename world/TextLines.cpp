/*
 * Walks the held text one line at a time, counting lines and noting those past the limit.
 * NextScriptLine builds on Next to give a terminated line with tabs as blanks and text keys
 * replaced. ReportEndInsideRecord prints where a file was cut.
 */
#include "world/TextLines.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/EConsole.h"
#include "core/ETextMgr.h"

bool TextLines::Next(std::string_view& line) {
    const size_t size = m_text.size();
    if (m_position >= size) return false;
    const size_t start = m_position;
    size_t end = start;
    while (end < size && m_text[end] != '\r' && m_text[end] != '\n') ++end;
    ++m_lineNumber;
    // The full length is noted before the view is cut: with limit 100, a 130-character line is
    // noted as 130 and given as its first 100.
    if (end - start > m_limit) m_overlong.Note(m_lineNumber, end - start);
    line = m_text.substr(start, std::min(end - start, m_limit));
    m_position = end;
    // Set on every call, so it tells only of the line given last.
    m_unterminated = end == size;
    // A CR takes the LF after it along, and nothing else.
    if (end < size && m_text[end] == '\r') {
        ++m_position;
        if (m_position < size && m_text[m_position] == '\n') ++m_position;
    } else if (end < size && m_text[end] == '\n') {
        ++m_position;
    }
    return true;
}

bool TextLines::NextScriptLine(char* buffer, size_t capacity) {
    std::string_view line;
    if (capacity == 0 || !Next(line)) return false;
    // A line longer than the buffer keeps capacity - 1 characters so the terminator fits.
    const size_t length = line.size() < capacity ? line.size() : capacity - 1;
    std::memcpy(buffer, line.data(), length);
    buffer[length] = 0;
    for (size_t i = 0; i < length; ++i)
        if (buffer[i] == '\t') buffer[i] = ' ';
    g_TextMgr.ReplaceKeysInLine(buffer, capacity);
    return true;
}

void ReportEndInsideRecord(const char* file, const char* record, size_t lineNumber, std::string_view line) {
    // The line as far as a console line shows it.
    constexpr int kShown = 80;
    // Room for the shown line and the message around it; snprintf cuts anything longer.
    char text[kShown * 2 + 160];
    std::snprintf(text, sizeof text, "ERROR: %s ends inside %s: its last line, %zu, is cut short: \"%.*s\"", file, record,
                  lineNumber, static_cast<int>(line.size() < kShown ? line.size() : kShown), line.data());
    g_Console.Print(text);
}
