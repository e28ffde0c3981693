#include "core/FolderWalk.h"

#include <cstddef>

#include "core/EConsole.h"
#include "platform/os/Files.h"

void WalkGameFolders(std::string_view gameDir, std::string_view pattern,
                     const std::function<bool(const std::string& gamePath, bool folder)>& visit) {
    std::string firstMetAgain;
    size_t othersMetAgain = 0;
    plat::WalkFolders(gameDir, pattern, [&](const std::string& gamePath, plat::WalkEntry entry) {
        if (entry != plat::WalkEntry::FolderMetAgain) return visit(gamePath, entry == plat::WalkEntry::Folder);
        if (firstMetAgain.empty()) firstMetAgain = gamePath;
        else ++othersMetAgain;
        return false;
    });
    if (firstMetAgain.empty()) return;
    std::string line = "ERROR: " + firstMetAgain +
                       " leads to a folder walked already (a link back to it): it is not walked again";
    if (othersMetAgain) line += " (and " + std::to_string(othersMetAgain) + " more like it)";
    g_Console.Print(line.c_str());
}
