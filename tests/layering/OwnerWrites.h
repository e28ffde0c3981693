#pragma once
// Writes into a component's global from outside the component's own files: "g_X.m_field = ...",
// a compound assignment ("+=", "<<=", ...), "++" or "--" on such a field (an element of an array
// field or a member of a field included). Calls, reads, and writes through pointers or references
// are not counted. A global's own files are those named after its class ("EEngine.h",
// "EEngine.cpp") together with the files of a component split over several files whose name
// begins with the class's and that define its members ("EEngineFrame.cpp"), and the files named
// after the header that declares the global.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace layering {

struct GlobalWrite {
    std::string file;  // relative to the tree's root, with '/'
    int line = 0;
    std::string global;
    std::string field;
};

// The globals a header declares ("extern T g_Name;", "extern T g_Name[N];", "inline T g_Name;"),
// each with the name of its type.
std::map<std::string, std::string> GlobalsDeclaredIn(const std::string& header);

// Every write into a field of one of the named globals in the code (its comments and literals
// blanked, test::CodeOnly), whoever owns the global.
std::vector<GlobalWrite> WritesIn(const std::string& code, const std::map<std::string, std::string>& globals);

// The writes of the tree's source files into the globals its headers declare, from outside each
// global's own files, in the order of the files' paths.
std::vector<GlobalWrite> ForeignWrites(const std::filesystem::path& root);

// The map of the source lists the writes into other components' globals that the tree may still
// have, under the heading kListedWritesHeading: one row a global, field and file with how often the
// file writes it ("| `g_Camera` | `m_fov` | `game/CMainGame.cpp` | 2 |"), and the sentence "N writes
// remain". The list only shrinks: what the tree writes and the list does not allow, and a row or a
// total the tree no longer reaches, are named one a line; empty when the two agree.
inline constexpr const char* kListedWritesHeading = "## Writes into another component's globals";
std::string ListedWritesProblems(const std::vector<GlobalWrite>& writes, const std::string& map);

}  // namespace layering
