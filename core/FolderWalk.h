#pragma once
// The game's walks over its folder trees (the textures, the sounds preloaded, a skinned model's
// clips): the platform's walk, which enters each folder once, and one log line for the folders it
// met again, so that a modder's link loop is named rather than walked round until memory runs out.
#include <functional>
#include <string>
#include <string_view>

// Shown each entry below the folder whose name matches the pattern, in plat::WalkFolders' order:
// its game path and whether it is a folder; answers, for a folder, whether to go into it. Folders
// met again through a link are left out and said once, the first by its path with the count of
// the others.
void WalkGameFolders(std::string_view gameDir, std::string_view pattern,
                     const std::function<bool(const std::string& gamePath, bool folder)>& visit);
