// Once the program has installed its hooks, every slot of the lower floors' hook tables answers
// from above, and the map of the source (docs/MAP.md) lists each slot under its header with what
// answers it; a slot the map says is left empty must still answer as its header declares. The
// slots are read from the hook headers themselves and the tree is searched for hook headers, so a
// slot or a header added later is checked without a change here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/FloorHooks.h"
#include "support/AppHooks.h"
#include "support/SourceTree.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kSlotSize = sizeof(void (*)());
constexpr const char* kLeftEmpty = "left empty";

const fs::path kSourceRoot = FURROW_SOURCE_DIR;
const fs::path kMapFile = kSourceRoot / "docs" / "MAP.md";

bool IsIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The slot a member declaration declares: the name in its first "(*name)"; empty for a member
// that is not a function slot.
std::string SlotNameOf(const std::string& declaration) {
    static const std::regex slot(R"(\(\s*\*\s*(\w+)\s*\))");
    std::smatch found;
    return std::regex_search(declaration, found, slot) ? found[1].str() : std::string();
}

// The member declarations of `struct <name> { ... };` in the header's code, in their order.
std::vector<std::string> MembersOf(const std::string& code, const std::string& name) {
    std::size_t at = 0;
    do {
        at = code.find("struct " + name, at);
        if (at == std::string::npos) return {};
        at += 7 + name.size();
    } while (at < code.size() && IsIdentifierChar(code[at]));
    at = code.find('{', at);
    std::vector<std::string> members;
    std::string member;
    int depth = 0;
    for (std::size_t i = at + 1; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '{' || c == '(' || c == '[') ++depth;
        if (c == '}' || c == ')' || c == ']') {
            if (depth == 0) break;
            --depth;
        }
        member += c;
        if (c == ';' && depth == 0) {
            members.push_back(member);
            member.clear();
        }
    }
    return members;
}

// The slots of a hook header's table, in their order; "?" for a member that is not a slot.
std::vector<std::string> SlotsOfHeader(const std::string& header) {
    const std::string name = fs::path(header).stem().string();
    std::vector<std::string> slots;
    for (const std::string& member : MembersOf(test::CodeOnly(test::ReadWholeFile(kSourceRoot / header)), name)) {
        const std::string slot = SlotNameOf(member);
        slots.push_back(slot.empty() ? "?" : slot);
    }
    return slots;
}

// Each hook header of the tree: a file "<folder>/<Name>Hooks.h" of the floors below app/.
std::set<std::string> HookHeadersOfTree(const fs::path& root) {
    std::set<std::string> headers;
    for (const std::string& file : test::SourceFilesOfTree(root))
        if (!file.starts_with("app/") && file.ends_with("Hooks.h")) headers.insert(file);
    return headers;
}

struct MapRow {
    std::string slot;
    std::string answer;
};

std::string TrimmedCell(const std::string& text) {
    const std::size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) return {};
    return text.substr(begin, text.find_last_not_of(" \t") + 1 - begin);
}

// The map's slot rows by hook header: a heading that names a hook header in backticks opens its
// section, any other heading closes it; a row "| `slot` | answer |" inside a section lists a slot.
std::map<std::string, std::vector<MapRow>> SlotRowsOfMap(const std::string& map) {
    std::map<std::string, std::vector<MapRow>> rows;
    std::string header;
    for (const std::string& line : test::LinesOf(map)) {
        if (line.starts_with("#")) {
            header.clear();
            const std::size_t open = line.find('`'), close = line.find('`', open + 1);
            if (close != std::string::npos && line.substr(open + 1, close - open - 1).ends_with("Hooks.h"))
                header = line.substr(open + 1, close - open - 1);
            rows[header];
        } else if (!header.empty() && line.starts_with("| `")) {
            const std::size_t close = line.find('`', 3);
            const std::size_t cell = line.find('|', close);
            if (close == std::string::npos || cell == std::string::npos) continue;
            const std::size_t cellEnd = line.find('|', cell + 1);
            const std::string answer = TrimmedCell(line.substr(cell + 1, cellEnd - cell - 1));
            rows[header].push_back({line.substr(3, close - 3), answer});
        }
    }
    rows.erase("");
    return rows;
}

bool SlotFilled(const test::FloorHookTable& table, std::size_t slot) {
    return std::memcmp(static_cast<const char*>(table.installed) + slot * kSlotSize,
                       static_cast<const char*>(table.declared) + slot * kSlotSize, kSlotSize) != 0;
}

// What is wrong between one hook table as it stands, its header and its rows in the map.
void AddTableProblems(const test::FloorHookTable& table, std::vector<MapRow> rows, std::vector<std::string>& problems) {
    const std::string header = table.header;
    const std::vector<std::string> slots = SlotsOfHeader(header);
    if (slots.size() * kSlotSize != table.size) {
        problems.push_back(header + ": " + std::to_string(slots.size()) + " members read for a table of " +
                           std::to_string(table.size / kSlotSize) + " slots (a hook table holds only slots)");
        return;
    }
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const std::string where = header + ": `" + slots[i] + "`";
        const auto named = [&](const MapRow& row) { return row.slot == slots[i]; };
        const auto row = std::find_if(rows.begin(), rows.end(), named);
        if (row == rows.end()) {
            problems.push_back(where + " is not in the map");
            continue;
        }
        const bool leftEmpty = row->answer.starts_with(kLeftEmpty);
        if (SlotFilled(table, i) == leftEmpty)
            problems.push_back(where + (leftEmpty ? " is filled, but the map says it is left empty"
                                                  : " is left as declared after InstallFloorHooks()"));
        rows.erase(row);
    }
    for (const MapRow& row : rows) problems.push_back(header + ": the map lists `" + row.slot + "`, which it has not");
}

// What is wrong between the hook tables as they stand, their headers and the map's text.
std::vector<std::string> HookMapProblems(const std::string& map) {
    std::map<std::string, std::vector<MapRow>> mapRows = SlotRowsOfMap(map);
    std::vector<std::string> problems;
    for (const test::FloorHookTable& table : test::FloorHookTables()) {
        const auto section = mapRows.find(table.header);
        if (section == mapRows.end()) {
            problems.push_back(std::string(table.header) + ": no section in the map");
            continue;
        }
        AddTableProblems(table, section->second, problems);
        mapRows.erase(section);
    }
    for (const auto& section : mapRows) problems.push_back(section.first + ": the map has a section for no hook table");
    return problems;
}

std::string ProblemLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

class HookMapTest : public ::testing::Test {
protected:
    void TearDown() override { test::ResetFloorHooks(); }
};

TEST_F(HookMapTest, EveryHookHeaderOfTheTreeHasItsTable) {
    std::set<std::string> tables;
    for (const test::FloorHookTable& table : test::FloorHookTables()) tables.insert(table.header);
    EXPECT_EQ(HookHeadersOfTree(kSourceRoot), tables) << "tests/support/AppHooks.cpp lists the hook tables";
}

// Only the floors below app/ declare hooks; the tests, the benchmarks and the build trees do not.
TEST_F(HookMapTest, HookHeadersAreLookedForInTheLowerFloorsOnly) {
    test::TempDir tree;
    for (const char* file : {"core/CoreHooks.h", "world/sub/DeepHooks.h", "core/HooksTable.h", "app/FloorHooks.h",
                             "tests/support/AppHooks.h", "bench/BenchHooks.h", "build-asan/core/CoreHooks.h"})
        test::WriteWholeFile(tree.path() / file, "#pragma once\n");
    EXPECT_EQ(HookHeadersOfTree(tree.path()), (std::set<std::string>{"core/CoreHooks.h", "world/sub/DeepHooks.h"}));
}

// Reset, the tables answer as declared; that is what an empty slot looks like to the check.
TEST_F(HookMapTest, BeforeStartUpEverySlotAnswersAsDeclared) {
    InstallFloorHooks();
    test::ResetFloorHooks();
    for (const test::FloorHookTable& table : test::FloorHookTables())
        EXPECT_EQ(std::memcmp(table.installed, table.declared, table.size), 0) << table.header;
}

TEST_F(HookMapTest, AfterStartUpEverySlotIsFilledAsTheMapSays) {
    InstallFloorHooks();
    EXPECT_EQ(ProblemLines(HookMapProblems(test::ReadWholeFile(kMapFile))), "");
}

// A slot the program forgot, a slot missing from the map, a row for a slot that is gone and a row
// that calls a filled slot empty: each is named.
TEST_F(HookMapTest, TheCheckNamesEachWayTheMapAndTheProgramDisagree) {
    InstallFloorHooks();
    const test::FloorHookTable* world = nullptr;
    for (const test::FloorHookTable& table : test::FloorHookTables())
        if (std::string(table.header) == "world/WorldHooks.h") world = &table;
    ASSERT_NE(world, nullptr);
    // The world's first slot back as declared.
    std::memcpy(world->installed, world->declared, kSlotSize);

    std::string map = test::ReadWholeFile(kMapFile);
    const auto replaceRow = [&map](const std::string& slot, const std::string& row) {
        const std::size_t at = map.find("| `" + slot + "` |");
        ASSERT_NE(at, std::string::npos) << slot;
        map.replace(at, map.find('\n', at) - at, row);
    };
    replaceRow("frontEndKeyUp", "| `noLongerASlot` | the menu or the main game |");
    replaceRow("menuInit", "| `menuInit` | left empty: nothing above |");

    EXPECT_EQ(ProblemLines(HookMapProblems(map)),
              "world/WorldHooks.h: `frontEndKeyDown` is left as declared after InstallFloorHooks()\n"
              "world/WorldHooks.h: `frontEndKeyUp` is not in the map\n"
              "world/WorldHooks.h: `menuInit` is filled, but the map says it is left empty\n"
              "world/WorldHooks.h: the map lists `noLongerASlot`, which it has not\n");
}

}  // namespace
