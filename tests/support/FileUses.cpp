/*
 * Reads a file trace into FileUses: each line's first word picks the set its path goes into. Used
 * checks a path against all five sets.
 */
#include "support/FileUses.h"

#include <map>

#include "support/TestSupport.h"

namespace test {

bool FileUses::Used(const std::string& path) const {
    for (const std::set<std::string>* paths : {&read, &written, &listed, &removed, &probed})
        if (paths->count(path)) return true;
    return false;
}

FileUses ReadFileUses(const std::filesystem::path& trace) {
    FileUses uses;
    // A missing trace gives empty sets and an empty last.
    if (!std::filesystem::exists(trace)) return uses;
    const std::map<std::string, std::set<std::string>*> byWord = {{"read", &uses.read},
                                                                  {"write", &uses.written},
                                                                  {"list", &uses.listed},
                                                                  {"remove", &uses.removed},
                                                                  {"probe", &uses.probed}};
    for (const std::string& line : LinesOf(ReadWholeFile(trace))) {
        const size_t space = line.find(' ');
        // Lines with no space or with an unknown first word are skipped, and a path used twice in
        // one way is kept once.
        if (space == std::string::npos) continue;
        const auto use = byWord.find(line.substr(0, space));
        if (use == byWord.end()) continue;
        // last changes only on lines with a known use, so after "read a" and then "probe b" it is
        // "b".
        uses.last = line.substr(space + 1);
        use->second->insert(uses.last);
    }
    return uses;
}

}  // namespace test
