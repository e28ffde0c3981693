#pragma once
// What each reader of the game's text files may hold of one file. A file a modder grew past it (a
// gigabyte appended, a log pasted in by mistake) costs its reader no more time and memory than a
// file of that size: the reader takes the file up to its last whole line within the bound (see
// plat::ReadFileUpTo), and the console says once which file goes on past it.
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

// A world of as many objects as a world may hold, each with every line the world writer writes
// and an action script, takes under 20 MB.
inline constexpr size_t kWorldFileBytes = size_t{32} << 20;
// A path file of the 10,000 nodes a world may hold, each with every line of its record, takes
// under 8 MB.
inline constexpr size_t kPathFileBytes = size_t{16} << 20;
// Every other text file the game reads (the route table, the vehicle types, qv.cfg, the text keys,
// the level, cutscene, grass, power-line, socket, texture and effect scripts, the skinned models'
// text files) takes well under a megabyte.
inline constexpr size_t kTextFileBytes = size_t{4} << 20;

// The file's bytes as far as its reader holds `most` of them; false when it cannot be read (errno
// says why). `longer`, when given, says whether the file went on past the bound.
bool ReadBounded(const char* path, std::vector<char>& bytes, size_t most, bool* longer = nullptr);
// The file opened for reading (text mode drops CR) as far as its reader holds `most` bytes.
FILE* OpenBounded(const char* path, const char* mode, size_t most = kTextFileBytes);
// What the two above say on the console of a file that goes on past the bound.
std::string LongerThanItsReaderTakes(const char* path, size_t most);
// Says once a run that a file its reader could not open, errno saying why, is done without, and
// what the game does instead: "ERROR: <path>: the file cannot be read: <why>; <instead>". A file
// the game can do without (an effect, a texture script) would otherwise leave the modder who broke
// it no word of what went.
void SayUnreadable(const char* path, const char* instead);
// Says "Can't write file <path>" once while the game keeps failing to write the file (the menu and
// the farmer's saves come again and again); once the file is written, a later failure is said
// again.
void SayUnwritten(const char* path, bool written);
