/*
 * Splits a world line into blank-separated words, kept as offsets into its own copy of the line,
 * and reads those words as numbers. A range check can set a number to be read in place of a word.
 * Also holds the number parsers and the console reports for a list entry outside its list and a
 * text too long for its field.
 */
#include "world/WorldLine.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/EConsole.h"
#include "core/ETextMgr.h"
#include "core/ScriptLine.h"

WorldLine::WorldLine(std::string_view text) {
    // Cut to kCapacity - 1 characters so the terminator always fits.
    const size_t length = text.size() < kCapacity ? text.size() : kCapacity - 1;
    if (length) std::memcpy(m_text, text.data(), length);
    m_text[length] = 0;
    for (size_t i = 0; i < length; ++i)
        if (m_text[i] == '\t') m_text[i] = ' ';
    // The replacement may lengthen the text up to kCapacity, so splitting comes after it.
    if (std::memchr(m_text, '>', length)) g_TextMgr.ReplaceKeysInLine(m_text, kCapacity);

    const char* p = m_text;
    while (*p) {
        while (*p == ' ') ++p;
        if (!*p) break;
        const char* start = p;
        while (*p && *p != ' ') ++p;
        // Offsets fit in uint16_t because kCapacity is 3101. Every word but the last is followed
        // by a blank, so there are never more words than kMaxWords.
        m_wordStart[m_wordCount] = static_cast<uint16_t>(start - m_text);
        m_wordLength[m_wordCount] = static_cast<uint16_t>(p - start);
        ++m_wordCount;
    }
    if (m_wordCount == 0) return;
    // For "name  big barn  " Rest is "big barn".
    const char* rest = m_text + m_wordStart[0] + m_wordLength[0];
    while (*rest == ' ') ++rest;
    const char* end = rest + std::strlen(rest);
    while (end > rest && end[-1] == ' ') --end;
    m_rest = std::string_view(rest, static_cast<size_t>(end - rest));
}

std::string_view WorldLine::Word(int n) const {
    // The highest index is recorded even for a missing word; that is how HasWordsAsked finds a
    // line cut short.
    if (n > m_lastWordAsked) m_lastWordAsked = n;
    if (n < 0 || static_cast<size_t>(n) >= m_wordCount) return {};
    return std::string_view(m_text + m_wordStart[n], m_wordLength[n]);
}

std::string_view WorldLine::Rest() const {
    // A keyword alone then fails HasWordsAsked: 1 is not below a word count of 1.
    if (m_lastWordAsked < 1) m_lastWordAsked = 1;
    return m_rest;
}

// The words lie in the terminated line, each ended by a blank or the terminator, where the
// number readers stop.
int32_t WorldLine::Int(int n) const {
    // Called even when a taken number answers, so the ask is still recorded.
    std::string_view word = Word(n);
    // A number taken lies within a flags word's range, so that it wraps as the word would.
    if (const double* taken = Taken(n)) return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(*taken)));
    return word.empty() ? 0 : ParseInt(word.data());
}

float WorldLine::Float(int n) const {
    std::string_view word = Word(n);
    if (const double* taken = Taken(n)) return static_cast<float>(*taken);
    return word.empty() ? 0.0f : ParseFloat(word.data());
}

void WorldLine::TakeNumber(int n, double value) {
    for (int i = 0; i < m_takenCount; ++i)
        if (m_takenWord[i] == n) {
            m_taken[i] = value;
            return;
        }
    // A ninth different word is not stored; a repeated word overwrites its earlier value.
    if (m_takenCount == kTakenMost) return;
    m_takenWord[m_takenCount] = n;
    m_taken[m_takenCount++] = value;
}

const double* WorldLine::Taken(int n) const {
    for (int i = 0; i < m_takenCount; ++i)
        if (m_takenWord[i] == n) return &m_taken[i];
    return nullptr;
}

float ParseFloat(const char* text) {
    if (!text) return 0.0f;
    const float value = static_cast<float>(std::strtod(text, nullptr));
    return std::isfinite(value) ? value : 0.0f;
}

int32_t ParseInt(const char* text) {
    if (!text) return 0;
    // Parsed as 64 bits, then truncated: "4294967296" reads as 0.
    return static_cast<int32_t>(static_cast<uint32_t>(std::strtoll(text, nullptr, 10)));
}

void ReportIndexOutOfRange(std::string_view keyword, int index) {
    char line[160];
    std::snprintf(line, sizeof line, "ERROR: %.*s: entry %d is outside the list, line ignored",
                  static_cast<int>(keyword.size() > 100 ? 100 : keyword.size()), keyword.data(), index);
    g_Console.Print(line);
}

void ReportStringTooLong(const char* field) {
    constexpr const char* kLine = "ERROR: safe_string_copy() Source String Too Long!";
    g_Console.Print(kLine);
    g_Console.Print(field);
    LogError(kLine);
    LogError(field);
}

bool CopyField(char* out, size_t size, std::string_view text, const char* field) {
    if (!out || size == 0) return false;
    // Exactly size characters is refused too: the terminator needs a byte, so size 8 holds 7.
    if (text.size() >= size) {
        ReportStringTooLong(field);
        out[0] = 0;
        return false;
    }
    // A missing word is an empty view of no text: nothing to copy.
    if (!text.empty()) std::memcpy(out, text.data(), text.size());
    out[text.size()] = 0;
    return true;
}
