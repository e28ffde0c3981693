/*
 * Finds writes into the "m_" fields of header-declared globals made from files outside each
 * global's own files, and checks them against a section of a map document. ForeignWrites reads
 * every header with GlobalsDeclaredIn to learn each global's name, type and own files, then runs
 * WritesIn over the code of every source file and keeps the writes made elsewhere.
 * ListedWritesProblems takes those writes, groups them by file, global and field, and compares
 * them with the map's rows and stated total. The writes must come from ForeignWrites, since
 * WritesIn leaves each write's file empty.
 */
#include "layering/OwnerWrites.h"

#include <algorithm>
#include <cctype>
#include <regex>
#include <set>
#include <sstream>
#include <tuple>

#include "support/SourceTree.h"
#include "support/TestSupport.h"

namespace layering {

namespace {

namespace fs = std::filesystem;

bool IsIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

size_t SkipSpaces(const std::string& code, size_t at) {
    while (at < code.size() && std::isspace(static_cast<unsigned char>(code[at]))) ++at;
    return at;
}

size_t IdentifierEnd(const std::string& code, size_t at) {
    while (at < code.size() && IsIdentifierChar(code[at])) ++at;
    return at;
}

// Past the subscripts ("[i + 1]") and member names (".x") that follow a field.
size_t SkipSelectors(const std::string& code, size_t at) {
    // Each pass consumes one subscript or one ".name" selector and the spaces before it, so for
    // "g_X.m_a[i].b = 1" the scan starts after "m_a" and returns the position of "=".
    for (;;) {
        const size_t next = SkipSpaces(code, at);
        if (next < code.size() && code[next] == '[') {
            // Depth counts nested brackets, so "[a[i]]" is skipped as a whole.
            int depth = 0;
            size_t i = next;
            for (; i < code.size(); ++i) {
                if (code[i] == '[') ++depth;
                else if (code[i] == ']' && --depth == 0) break;
            }
            at = i + 1;
        } else if (next < code.size() && code[next] == '.' && IsIdentifierChar(code[SkipSpaces(code, next + 1)])) {
            at = IdentifierEnd(code, SkipSpaces(code, next + 1));
        } else {
            return next;
        }
    }
}

// "=" but not "==", a compound assignment, "++" or "--" at the position.
bool WritesAt(const std::string& code, size_t at) {
    const auto has = [&](const char* text) { return code.compare(at, std::char_traits<char>::length(text), text) == 0; };
    // The three-character shifts are tested by name because their first character is not in the
    // compound set below; "<" and ">=" stay comparisons.
    if (has("++") || has("--") || has("<<=") || has(">>=")) return true;
    // Covers "+=", "-=", "*=", "/=", "%=", "&=", "|=" and "^=".
    if (at + 1 < code.size() && std::string_view("+-*/%&|^").find(code[at]) != std::string_view::npos &&
        code[at + 1] == '=')
        return true;
    // "m_a = 1" is a write, "m_a == 1" is not.
    return has("=") && !has("==");
}

// "++" or "--" right before the position.
bool SteppedBefore(const std::string& code, size_t at) {
    // Catches prefix steps such as "++g_X.m_a", where the operator sits before the global's name
    // rather than after the field.
    size_t i = at;
    while (i > 0 && std::isspace(static_cast<unsigned char>(code[i - 1]))) --i;
    return i >= 2 && (code.compare(i - 2, 2, "++") == 0 || code.compare(i - 2, 2, "--") == 0);
}

bool IsSourceFile(const std::string& file) {
    const std::string extension = test::StemAndExtension(file).second;
    return extension == ".cpp" || extension == ".h" || extension == ".hpp";
}

// Keeps the trailing slash; a file with no slash gives an empty folder, because npos + 1 wraps to
// 0.
std::string FolderOf(const std::string& file) { return file.substr(0, file.rfind('/') + 1); }

// A global's own files: those of its class, split or not, and those named after its header.
std::set<std::string> OwnFiles(const std::string& header, const std::string& type,
                               const test::SplitComponents& split) {
    const std::string headerStem = test::StemAndExtension(header).first;
    // For header "game/Globals.h" and type "Engine" this gives "game/Engine", whose .h and .cpp
    // count as own files along with any split parts listed under that stem.
    const std::string classStem = FolderOf(header) + type;
    std::set<std::string> own = {headerStem + ".h", headerStem + ".cpp", classStem + ".h", classStem + ".cpp"};
    if (const auto parts = split.find(classStem); parts != split.end()) own.insert(parts->second.begin(), parts->second.end());
    return own;
}

// A write's place in the list: its file, global and field.
using WriteKey = std::tuple<std::string, std::string, std::string>;

std::string Named(const WriteKey& key) {
    return std::get<0>(key) + ": " + std::get<1>(key) + "." + std::get<2>(key);
}

// The lines of the map's section on writes into other components' globals.
std::vector<std::string> ListedWritesSection(const std::string& map) {
    std::vector<std::string> lines;
    std::istringstream in(map);
    bool inSection = false;
    for (std::string line; std::getline(in, line);) {
        // The section starts at the heading line equal to kListedWritesHeading, which is kept, and
        // ends at the next "## " heading.
        if (line.starts_with("## ")) inSection = line == kListedWritesHeading;
        if (inSection) lines.push_back(line);
    }
    return lines;
}

// The map's list: how often each file may write each field, the total it states, and rows listed twice.
struct WriteList {
    std::map<WriteKey, int> rows;
    // -1 means the section had no total line; it is reported as "no" writes.
    int total = -1;
    std::string problems;
};

WriteList ListedIn(const std::string& map) {
    // Row columns are global, field, file and count; the key reorders them to file, global, field.
    static const std::regex row(R"(^\| `(g_\w+)` \| `(\w+)` \| `([^`]+)` \| (\d+) \|)");
    static const std::regex total(R"((\d+) writes remain)");
    WriteList list;
    for (const std::string& line : ListedWritesSection(map)) {
        std::smatch m;
        // If several lines state a total, the last one wins.
        if (std::regex_search(line, m, total)) list.total = std::stoi(m[1].str());
        if (!std::regex_search(line, m, row)) continue;
        const WriteKey key{m[3].str(), m[1].str(), m[2].str()};
        // A repeated row is reported and its count still added, so two rows of 1 allow 2 writes.
        if (list.rows.contains(key)) list.problems += Named(key) + ": listed twice\n";
        list.rows[key] += std::stoi(m[4].str());
    }
    return list;
}

// "line 12" or "lines 12, 40".
std::string LinesText(const std::vector<int>& lines) {
    std::string text = lines.size() == 1 ? "line" : "lines";
    for (size_t i = 0; i < lines.size(); ++i) text += (i == 0 ? " " : ", ") + std::to_string(lines[i]);
    return text;
}

// The writes of a field in a file beyond what its row allows.
std::string Unlisted(const std::map<WriteKey, std::vector<int>>& found, const std::map<WriteKey, int>& listed) {
    std::string problems;
    for (const auto& [key, lines] : found) {
        const auto row = listed.find(key);
        // A key with no row allows 0, so any such write is reported.
        const size_t allowed = row == listed.end() ? 0 : static_cast<size_t>(row->second);
        if (lines.size() > allowed)
            problems += Named(key) + ": written " + std::to_string(lines.size()) + " times (" + LinesText(lines) +
                        "), listed " + std::to_string(allowed) + ": write through the component's own functions\n";
    }
    return problems;
}

// The rows that allow more writes than the file still makes.
std::string Stale(const std::map<WriteKey, std::vector<int>>& found, const std::map<WriteKey, int>& listed) {
    std::string problems;
    for (const auto& [key, count] : listed) {
        const auto writes = found.find(key);
        const int written = writes == found.end() ? 0 : static_cast<int>(writes->second.size());
        // Only rows allowing more than is written are stale; too many writes are reported by
        // Unlisted.
        if (written < count)
            problems += Named(key) + ": listed " + std::to_string(count) + " times, written " + std::to_string(written) +
                        ": shorten the list\n";
    }
    return problems;
}

}  // namespace

std::map<std::string, std::string> GlobalsDeclaredIn(const std::string& header) {
    // Parentheses and "=" are kept out of the type text so function declarations do not match;
    // array bounds and an initializer may follow the name.
    static const std::regex declaration(R"(^\s*(?:extern|inline)\s([^;()=]*?)\b(g_\w+)\s*(?:\[[^\]]*\]\s*)*(?:=[^;]*)?;)",
                                        std::regex::multiline);
    std::map<std::string, std::string> globals;
    for (std::sregex_iterator m(header.begin(), header.end(), declaration), end; m != end; ++m) {
        // The type's own name; a pointer or a template ("const char*", "std::unique_ptr<...>") has
        // no fields that a write through '.' reaches, and gives none.
        std::string type = (*m)[1].str();
        while (!type.empty() && std::isspace(static_cast<unsigned char>(type.back()))) type.pop_back();
        // Keeps the type's last identifier, so "static const Settings" gives "Settings".
        size_t begin = type.size();
        while (begin > 0 && IsIdentifierChar(type[begin - 1])) --begin;
        globals[(*m)[2].str()] = type.substr(begin);
    }
    return globals;
}

std::vector<GlobalWrite> WritesIn(const std::string& code, const std::map<std::string, std::string>& globals) {
    std::vector<GlobalWrite> writes;
    // Counted marks how far newlines have been counted, so each newline is counted once as the
    // scan moves forward.
    int line = 1;
    size_t counted = 0;
    for (size_t at = code.find("g_"); at != std::string::npos; at = code.find("g_", at + 1)) {
        // Skips "g_" inside a longer identifier such as "my_g_x".
        if (at > 0 && IsIdentifierChar(code[at - 1])) continue;
        const size_t nameEnd = IdentifierEnd(code, at);
        const std::string name = code.substr(at, nameEnd - at);
        const size_t dot = SkipSpaces(code, nameEnd);
        // Only a known global followed by '.' counts; "g_X[i].m_a" and "g_X->m_a" are not read as
        // writes.
        if (!globals.contains(name) || dot >= code.size() || code[dot] != '.') continue;
        const size_t field = SkipSpaces(code, dot + 1);
        const size_t fieldEnd = IdentifierEnd(code, field);
        if (code.compare(field, 2, "m_") != 0) continue;
        // Assignments and postfix steps follow the field and its selectors; prefix steps come
        // before the global.
        if (!WritesAt(code, SkipSelectors(code, fieldEnd)) && !SteppedBefore(code, at)) continue;
        // Lines are counted only up to writes that are kept.
        line += static_cast<int>(std::count(code.begin() + counted, code.begin() + at, '\n'));
        counted = at;
        // The file is left empty here and filled by ForeignWrites.
        writes.push_back({"", line, name, code.substr(field, fieldEnd - field)});
    }
    return writes;
}

std::vector<GlobalWrite> ForeignWrites(const fs::path& root) {
    std::set<std::string> files = test::SourceFilesOfTree(root);
    std::erase_if(files, [](const std::string& file) { return !IsSourceFile(file); });
    const test::SplitComponents split = test::SplitComponentsOf(files);
    std::map<std::string, std::string> globals;
    std::map<std::string, std::set<std::string>> ownFiles;
    for (const std::string& file : files) {
        // Only ".h" headers are read for declarations; if two headers declare the same name, the
        // later one's type and own files replace the earlier.
        if (!file.ends_with(".h")) continue;
        for (const auto& [name, type] : GlobalsDeclaredIn(test::ReadWholeFile(root / file))) {
            globals[name] = type;
            ownFiles[name] = OwnFiles(file, type, split);
        }
    }
    std::vector<GlobalWrite> foreign;
    for (const std::string& file : files) {
        // CodeOnly drops comments and string text, so a field named there is not taken as a write.
        for (GlobalWrite& write : WritesIn(test::CodeOnly(test::ReadWholeFile(root / file)), globals)) {
            if (ownFiles[write.global].contains(file)) continue;
            write.file = file;
            foreign.push_back(write);
        }
    }
    return foreign;
}

std::string ListedWritesProblems(const std::vector<GlobalWrite>& writes, const std::string& map) {
    const WriteList list = ListedIn(map);
    std::map<WriteKey, std::vector<int>> found;
    for (const GlobalWrite& w : writes) found[{w.file, w.global, w.field}].push_back(w.line);
    std::string problems = list.problems + Unlisted(found, list.rows) + Stale(found, list.rows);
    // The stated total is compared with every foreign write found, not with the sum of the rows.
    if (list.total != static_cast<int>(writes.size()))
        problems += "the map says " + (list.total < 0 ? std::string("no") : std::to_string(list.total)) +
                    " writes remain, the tree has " + std::to_string(writes.size()) + "\n";
    return problems;
}

}  // namespace layering
