/*
 * Reads and opens the game's text files up to a byte bound through plat::ReadFileUpTo and
 * plat::OpenFileUpTo, printing a console line when a file goes on past it, and reports files that
 * cannot be read or written through the run's fault table.
 */
#include "core/BoundedFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/EConsole.h"
#include "core/FaultTable.h"
#include "platform/os/Files.h"

namespace {

void SayLonger(const char* path, size_t most) { g_Console.Print(LongerThanItsReaderTakes(path, most).c_str()); }

}  // namespace

std::string LongerThanItsReaderTakes(const char* path, size_t most) {
    return std::string("ERROR: ") + path + " is longer than the " + std::to_string(most) +
           " bytes its reader takes; it is read up to its last whole line within them, and the rest is left out";
}

bool ReadBounded(const char* path, std::vector<char>& bytes, size_t most, bool* longer) {
    bool past = false;
    // A null path fails like an unreadable file, leaving `bytes` and `longer` as they were.
    if (!path || !plat::ReadFileUpTo(path, bytes, most, &past)) return false;
    if (past) SayLonger(path, most);
    if (longer) *longer = past;
    return true;
}

FILE* OpenBounded(const char* path, const char* mode, size_t most) {
    bool past = false;
    FILE* file = path ? plat::OpenFileUpTo(path, mode, most, &past) : nullptr;
    if (past) SayLonger(path, most);
    return file;
}

void SayUnreadable(const char* path, const char* instead) {
    g_RunFaults.SayFormatted(SaidIn::Console, "ERROR: %s: the file cannot be read: %s; %s", path ? path : "",
                             std::strerror(errno), instead);
}

void SayUnwritten(const char* path, bool written) {
    char line[400];
    std::snprintf(line, sizeof line, "Can't write file %s", path ? path : "");
    // Forget lets the next failure be said again; Say keeps the line, so repeats stay quiet.
    if (written) g_RunFaults.Forget(line);
    else g_RunFaults.Say(line);
}
