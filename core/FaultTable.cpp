/*
 * Keeps each fault as a heap entry held in first-met order, with a second vector of pointers
 * sorted by key for binary-search lookups. Meet is the one place entries are made; Say and
 * FirstTime mark them said, Note and Refuse count later meetings, and Report and SayRefusals print
 * those counts. Keys compare either as written or case-folded, per table.
 */
#include "core/FaultTable.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "core/EConsole.h"
#include "core/ScriptLine.h"
#include "core/StringHelpers.h"

// constinit makes both tables constant-initialized, so code that runs while other globals are
// constructed already finds them usable.
constinit FaultTable g_RunFaults;
constinit FaultTable g_WorldFaults;

namespace {

// Console prints only to the console, FaultReport writes only to the error report, and the third
// value does both.
void Tell(const char* text, SaidIn where) {
    if (where != SaidIn::FaultReport) g_Console.Print(text);
    if (where != SaidIn::Console) LogError(text);
}

}  // namespace

bool FaultTable::Before(std::string_view a, std::string_view b) const {
    // Case-folded comparison byte by byte, with a shorter prefix sorting first: "ABC" sorts before
    // "abd", and "ab" sorts before "abc".
    if (!m_anyCase) return a < b;
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(FoldAscii(a[i])), y = static_cast<unsigned char>(FoldAscii(b[i]));
        if (x != y) return x < y;
    }
    return a.size() < b.size();
}

std::vector<FaultTable::Entry*>::const_iterator FaultTable::Place(std::string_view key) const {
    return std::lower_bound(m_sorted.begin(), m_sorted.end(), key,
                            [this](const Entry* e, std::string_view k) { return Before(e->key, k); });
}

FaultTable::Entry* FaultTable::Find(std::string_view key) const {
    const auto at = Place(key);
    // Place gives the first entry not sorting before the key; it matches only if the key does not
    // sort before it either, that is, when the two are equal under this table's comparison.
    return at != m_sorted.end() && !Before(key, (*at)->key) ? *at : nullptr;
}

FaultTable::Entry& FaultTable::Meet(std::string_view key, bool& made) {
    made = false;
    const auto at = Place(key);
    if (at != m_sorted.end() && !Before(key, (*at)->key)) return **at;
    made = true;
    Entry& entry = *m_entries.emplace_back(std::make_unique<Entry>());
    entry.key = key;
    // Inserting at Place keeps m_sorted ordered, and the pointer stays valid because the entry
    // never leaves its own heap block.
    m_sorted.insert(at, &entry);
    return entry;
}

bool FaultTable::Say(std::string_view line, SaidIn where) { return Say(line, line, where); }

bool FaultTable::Say(std::string_view key, std::string_view line, SaidIn where) {
    if (!FirstTime(key)) return false;
    // FirstTime has just found or made this entry, so Find cannot return null here.
    Entry& entry = *Find(key);
    // Words equal to the key are not stored again; Tell then prints the key itself.
    if (line != entry.key) entry.reason = line;
    // Marked said before it is said: a line whose saying meets it again stops there.
    Tell(entry.reason.empty() ? entry.key.c_str() : entry.reason.c_str(), where);
    return true;
}

bool FaultTable::SayFormatted(SaidIn where, const char* format, ...) {
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    return Say(line, where);
}

bool FaultTable::FirstTime(std::string_view key) {
    bool made = false;
    Entry& entry = Meet(key, made);
    if (entry.said) {
        ++entry.again;
        return false;
    }
    entry.said = true;
    entry.again = 0;
    return true;
}

void FaultTable::Forget(std::string_view key) {
    if (Entry* entry = Find(key)) {
        entry->said = false;
        entry->again = 0;
    }
}

void FaultTable::ForgetAll() {
    for (const auto& entry : m_entries) {
        entry->said = false;
        entry->again = 0;
    }
}

void FaultTable::Note(std::string_view key, std::string_view line) {
    bool made = false;
    Entry& entry = Meet(key, made);
    // The first line's words are kept and later lines only raise the count: Note("k","a") then
    // Note("k","b") makes Report say "a (and 1 more line like it)".
    if (made) entry.reason = line;
    else ++entry.again;
}

void FaultTable::Report(SaidIn where, std::string_view kind) {
    // By index: a line said may add another fault to the table (entries stay where they are).
    for (size_t i = 0; i < m_entries.size(); ++i) {
        Entry& entry = *m_entries[i];
        // Entries already said (by Say, FirstTime or Keep) are skipped.
        if (entry.said) continue;
        entry.said = true;
        const std::string said = entry.reason + MoreLikeIt(entry.again, kind);
        Tell(said.c_str(), where);
    }
    // Every entry is then dropped, said or not.
    Clear();
}

void FaultTable::Keep(std::string_view key, std::string_view reason) {
    bool made = false;
    Entry& entry = Meet(key, made);
    if (!made) return;
    entry.reason = reason;
    entry.said = true;
}

bool FaultTable::Holds(std::string_view key) const { return Find(key) != nullptr; }

bool FaultTable::Refuse(std::string_view key) {
    Entry* entry = Find(key);
    if (!entry) return false;
    ++entry->again;
    return true;
}

std::string_view FaultTable::ReasonOf(std::string_view key) const {
    const Entry* entry = Find(key);
    return entry ? std::string_view(entry->reason) : std::string_view();
}

void FaultTable::SayRefusals() {
    for (size_t i = 0; i < m_entries.size(); ++i) {
        Entry& entry = *m_entries[i];
        if (!entry.again) continue;
        char line[400];
        // The key is cut to 300 characters so the line fits its 400-byte buffer.
        std::snprintf(line, sizeof line, "%.300s failed to load and was named %zu more times; it was not read again",
                      entry.key.c_str(), entry.again);
        g_Console.Print(line);
        entry.again = 0;
    }
}

size_t FaultTable::TimesMetAgain() const {
    size_t times = 0;
    for (const auto& entry : m_entries) times += entry->again;
    return times;
}

void FaultTable::Clear() {
    m_sorted.clear();
    m_entries.clear();
}

std::string MoreLikeIt(size_t more, std::string_view kind) {
    if (!more) return {};
    std::string words = " (and " + std::to_string(more) + " more ";
    // The kind is made plural by adding "s": with more = 2 and kind "line" the result is " (and 2
    // more lines like it)", and with no kind it is " (and 2 more like it)".
    if (!kind.empty()) words.append(kind).append(more == 1 ? " " : "s ");
    return words + "like it)";
}
