/*
 * Loads keyed texts from scripts\text_keys.txt at construction and answers lookups by key. Each
 * line that starts with '>' gives a key and a text. The key is its first token, '>' included, and
 * the text is cleaned by CleanText. Entries keep file order, duplicates included. Every lookup
 * searches from the end, so the last definition of a key wins. GetText and FindText ignore case
 * and report a missing key once through m_MissingKeys. ReplaceKeysInLine swaps '>' tokens inside a
 * line for their texts, matching case exactly.
 */
#include "core/ETextMgr.h"

#include <cstdio>
#include <cstring>

#include "core/BoundedFile.h"
#include "core/ScriptLine.h"
#include "core/StringHelpers.h"
#include "platform/os/Files.h"

// Constructed during static initialization, so Load runs before main.
ETextMgr g_TextMgr;

namespace {

constexpr const char* kTextKeysFile = "scripts\\text_keys.txt";
constexpr const char* kLabelsReport = "!labels.txt";
constexpr int kFileLineMax = 512;
constexpr size_t kKeyMax = 255;
// A token inside a line is at most 127 characters. A stored key longer than that can be found by
// GetText but never replaced inside a line.
constexpr size_t kTokenMax = 127;
constexpr size_t kFormattedTextSize = 4096;

bool EndsToken(char c) { return c == 0 || c == ' ' || c == '\t'; }

// The null test is needed because strchr would match the string's own terminator for 0.
bool IsMark(char c) { return c && std::strchr("?!.,;:", c); }

// A text as loaded: without a leading '=', with typographic apostrophes made plain and, in one
// left-to-right pass, the blank before each punctuation mark removed.
std::string CleanText(const char* value) {
    std::string text(value);
    if (!text.empty() && text[0] == '=') text.erase(0, 1);
    for (char& c : text)
        if (static_cast<unsigned char>(c) == 0x92) c = '\'';
    if (text.size() > 1) {
        // Only the blank directly before a mark goes, so "Hi  !" becomes "Hi !". After an erase, i
        // points at the mark and the scan goes on from there.
        for (size_t i = 0; i + 1 < text.size(); ++i)
            if (text[i] == ' ' && IsMark(text[i + 1])) text.erase(i, 1);
    }
    return text;
}

}  // namespace

ETextMgr::ETextMgr() { Load(); }

ETextMgr::~ETextMgr() = default;

void ETextMgr::Load() {
    // Clearing first makes a repeated Load replace the texts rather than add to them.
    m_entries.clear();
    m_MissingKeys.Clear();
    // The keys are read before the console's log is open: a file longer than its reader takes is
    // said in the keys' own report, as a duplicate key is.
    bool longer = false;
    FILE* file = plat::OpenFileUpTo(kTextKeysFile, "rt", kTextFileBytes, &longer);
    if (!file) return;
    if (longer) LogError(LongerThanItsReaderTakes(kTextKeysFile, kTextFileBytes).c_str(), kLabelsReport);
    char line[kFileLineMax + 1];
    while (!std::feof(file)) {
        ReadLineRaw(file, line, kFileLineMax);
        if (line[0] != '>') continue;
        size_t keyLength = 0;
        while (keyLength < kKeyMax && !EndsToken(line[keyLength])) ++keyLength;
        std::string key(line, keyLength);
        std::string text = CleanText(GetKeywordValue(line));
        // Duplicates are compared without case and reported, yet still stored. The later entry
        // then wins in lookups.
        for (const Entry& e : m_entries) {
            if (StrICmp(e.key.c_str(), key.c_str()) == 0) {
                char report[kKeyMax + 32];
                std::snprintf(report, sizeof report, "Duplicate label %s", key.c_str());
                LogError(report, kLabelsReport);
            }
        }
        m_entries.push_back(Entry{std::move(key), std::move(text)});
    }
    std::fclose(file);
}

// The result is never null: a null or unknown key gives an empty string.
const char* ETextMgr::GetText(const char* key) const {
    if (!key) return "";
    if (const char* text = FindText(key)) return text;
    ReportMissing(key);
    return "";
}

const char* ETextMgr::FindText(const char* key) const {
    if (!key) return nullptr;
    for (auto e = m_entries.rbegin(); e != m_entries.rend(); ++e)
        if (StrICmp(e->key.c_str(), key) == 0) return e->text.c_str();
    return nullptr;
}

// Once per key: a prompt drawn every frame asks for its key every frame.
void ETextMgr::ReportMissing(const char* key) const {
    // With nothing loaded, no key is reported.
    if (m_entries.empty()) return;
    char report[kKeyMax + 64];
    // The precision caps the key at 255 characters, so the report fits its buffer.
    std::snprintf(report, sizeof report, "Text key %.*s is missing from %s", static_cast<int>(kKeyMax), key,
                  kTextKeysFile);
    m_MissingKeys.Say(key, report, SaidIn::FaultReport);
}

// The length bound lets the caller pass a token that sits inside a longer line with no terminator
// of its own.
const ETextMgr::Entry* ETextMgr::FindExact(const char* key, size_t length) const {
    for (auto e = m_entries.rbegin(); e != m_entries.rend(); ++e)
        if (e->key.size() == length && std::memcmp(e->key.data(), key, length) == 0) return &*e;
    return nullptr;
}

void ETextMgr::ReplaceKeysInLine(char* line, size_t capacity) const {
    if (!line || capacity == 0) return;
    if (!*line || std::strchr(line, '>') == nullptr) return;
    // The output is cut silently at the smaller of capacity and 4096, less one for the terminator.
    // For example, a capacity of 100 keeps at most 99 characters.
    size_t room = (capacity < kFormattedTextSize ? capacity : kFormattedTextSize) - 1;
    char out[kFormattedTextSize];
    size_t n = 0;
    auto put = [&](char c) {
        if (n < room) out[n++] = c;
    };
    const char* p = line;
    while (*p) {
        if (*p != '>') {
            put(*p++);
            continue;
        }
        size_t length = 0;
        while (length < kTokenMax && !EndsToken(p[length])) ++length;
        const Entry* entry = FindExact(p, length);
        if (!entry) {
            // An unknown token copies only its '>' and scanning resumes on the next character.
            put(*p++);
            continue;
        }
        for (char c : entry->text) put(c);
        p += length;
        if (!*p) break;
        // The character that ended the token is copied as is.
        put(*p++);
    }
    out[n] = 0;
    // n is at most room, so n + 1 bytes always fit within capacity.
    std::memcpy(line, out, n + 1);
}

// Joins the first key's text, the name and the second key's text, as TextOf gives them, with
// single blanks.
std::string TextAround(const char* firstKey, const std::string& name, const char* secondKey) {
    return std::string(TextOf(firstKey)) + " " + name + " " + TextOf(secondKey);
}
