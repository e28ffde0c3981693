#include "core/FolderWalk.h"

#include "core/FaultTable.h"
#include "platform/os/Files.h"

void WalkGameFolders(std::string_view gameDir, std::string_view pattern,
                     const std::function<bool(const std::string& gamePath, bool folder)>& visit) {
    // The walk's own scope: its folders met again are one fault, said when the walk ends.
    FaultTable metAgain;
    plat::WalkFolders(gameDir, pattern, [&](const std::string& gamePath, plat::WalkEntry entry) {
        if (entry != plat::WalkEntry::FolderMetAgain) return visit(gamePath, entry == plat::WalkEntry::Folder);
        metAgain.Note("met again", "ERROR: " + gamePath +
                                       " leads to a folder walked already (a link back to it): it is not walked again");
        return false;
    });
    metAgain.Report(SaidIn::Console, "");
}
