/*
 * Records files that failed to load under a case-folded name mapped to an index into a list kept
 * in the order the files first failed. Lookups therefore ignore case, while refusals are reported
 * in the order the files failed.
 */
#include "core/FailedFiles.h"

#include <cstdio>

#include "core/EConsole.h"
#include "core/StringHelpers.h"

std::string FailedFiles::Key(std::string_view file) {
    std::string key(file);
    for (char& c : key) c = FoldAscii(c);
    return key;
}

void FailedFiles::Add(std::string_view file, std::string_view reason) {
    // The map insertion decides whether a file is new: Add("A.x", "bad") followed by Add("a.X",
    // "other") leaves one entry with the reason "bad".
    if (m_index.emplace(Key(file), m_entries.size()).second) m_entries.push_back({std::string(file), std::string(reason)});
}

bool FailedFiles::Refuse(std::string_view file) {
    const auto found = m_index.find(Key(file));
    if (found == m_index.end()) return false;
    ++m_entries[found->second].refusals;
    return true;
}

bool FailedFiles::Holds(std::string_view file) const { return m_index.count(Key(file)) != 0; }

std::string_view FailedFiles::ReasonOf(std::string_view file) const {
    const auto found = m_index.find(Key(file));
    return found == m_index.end() ? std::string_view() : m_entries[found->second].reason;
}

void FailedFiles::SayRefusals() {
    for (Entry& e : m_entries) {
        if (!e.refusals) continue;
        char line[400];
        // The path is cut to 300 characters so the whole line fits its 400-byte buffer.
        std::snprintf(line, sizeof line, "%.300s failed to load and was named %u more times; it was not read again",
                      e.file.c_str(), e.refusals);
        g_Console.Print(line);
        // The count is reset so the next call names only refusals made after this one.
        e.refusals = 0;
    }
}

void FailedFiles::Clear() {
    SayRefusals();
    m_entries.clear();
    m_index.clear();
}
