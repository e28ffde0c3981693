#pragma once
// Files and paths. The game names its files with Windows paths (backslashes, any letter case),
// relative to the start directory (the current directory when the program started) or absolute.
// Each component is matched against the directory's entries ignoring case, so data made on a
// case-insensitive file system loads unchanged; a new file takes the spelling of an existing
// one, else the spelling given. Text-mode reads drop CR; listings are sorted ignoring case.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// The directory every relative game path is resolved against. Fixed on first use to the current
// directory; tests point it at a temporary directory.
const std::filesystem::path& StartDirectory();
void SetStartDirectory(const std::filesystem::path& dir);

// The real path of a game path: existing components take their on-disk spelling, missing ones
// keep the given spelling.
std::filesystem::path ResolvePath(std::string_view gamePath);

// fopen with game paths. Reading in text mode (no 'b' in the mode) drops every CR. Only a regular
// file opens, for reading or writing: a folder is refused with errno EISDIR (as on Windows), a
// link that leads round to itself with ELOOP, a pipe, a socket or a device with EINVAL, never
// waiting for a pipe's other end. A write refused so is told to the write refusal handler.
FILE* OpenFile(std::string_view gamePath, const char* mode);
bool FileExists(std::string_view gamePath);
// What tells one version of a regular file from another, as a build tool tells them: a number
// made of its size and the time it was last written, never 0; 0 when there is no such file. A
// memory file's is made of its size.
uint64_t FileFingerprint(std::string_view gamePath);
// What stands at a game path that is not a regular file, in a player's words ("a folder", "a
// pipe", "a socket", "a device", "a link that leads round to itself"); null for a regular file or
// nothing at all.
const char* NotAFile(std::string_view gamePath);
bool DirectoryExists(std::string_view gamePath);
// Removes a file; false when there was none or it could not be removed.
bool DeleteFile(std::string_view gamePath);
bool CreateDirectory(std::string_view gamePath);
// Copies a regular file over nothing or a regular file; anything else at either end is refused as
// OpenFile refuses it.
bool CopyFile(std::string_view fromGamePath, std::string_view toGamePath);
// Moves a file over nothing or a regular file; what is not a regular file at the new name is
// refused, and stays, as OpenFile refuses it.
bool RenameFile(std::string_view fromGamePath, std::string_view toGamePath);
// The names (not paths) of the entries of a directory whose names match a pattern with the
// wildcards * and ? (ignoring case), files only or directories only, sorted ignoring case.
std::vector<std::string> ListDirectory(std::string_view gameDir, std::string_view pattern, bool directories = false);
// A walk over a folder and every folder below it, depth first: each folder's entries whose names
// match the pattern (as ListDirectory matches them), files and folders together in ListDirectory's
// order, the entries of a folder right after the folder. Each folder is entered once, known by its
// device and inode: a link back to a folder above (a loop) or to one walked already is met as
// FolderMetAgain and not entered, so that no link makes the walk longer than the tree it stands in.
enum class WalkEntry { File, Folder, FolderMetAgain };
// Shown each entry met: its game path (the walked folder's path, '\', the names below it) and what
// it is; answers, for a Folder, whether the walk goes into it.
using FolderVisitor = std::function<bool(const std::string& gamePath, WalkEntry entry)>;
void WalkFolders(std::string_view gameDir, std::string_view pattern, const FolderVisitor& visit);
// A whole file's bytes; false (with errno saying why) when it cannot be read or is not a regular
// file, as OpenFile.
bool ReadFileBytes(std::string_view gamePath, std::vector<char>& out);
// A text file's bytes as far as a reader may hold them: the whole file when it has at most `most`
// bytes; else (and `longer` is set) its first `most` bytes up to the last line end among them (LF
// or CR), so that no line is given cut short, and none at all when its first line is longer. At
// most `most` + 1 bytes are read, however long the file. False as ReadFileBytes.
bool ReadFileUpTo(std::string_view gamePath, std::vector<char>& out, size_t most, bool* longer);
// A stream over those bytes, opened in a read mode as OpenFile opens it (text mode drops CR).
FILE* OpenFileUpTo(std::string_view gamePath, const char* mode, size_t most, bool* longer);
// Writes a whole file or nothing: the bytes go to a temporary file beside it (the path with
// ".tmp" added), flushed to the disk, which then replaces the file. On any failure the temporary
// file is removed, an old file stays as it was, and the answer is false. What is not a regular
// file at the path is refused, and stays, as OpenFile refuses it.
bool WriteFileBytes(std::string_view gamePath, const void* data, size_t size);

// Told each write refused because what stands at the game path is not a regular file: the path as
// the game named it, the one spelling of every way of naming that file ("Save/./Keys.CFG" and
// "save\\keys.cfg" are one), and what stands there (as NotAFile says). Told every time the game
// tries: the handler above keeps what it has said. None by default (the refusal is then only the
// failed call and its errno).
using WriteRefusalHandler = void (*)(std::string_view gamePath, std::string_view sameFile, const char* what);
void SetWriteRefusalHandler(WriteRefusalHandler handler);

// Files held in memory, for fuzzing readers at full speed: while a game path is set here, reading
// it (OpenFile in a read mode, ReadFileBytes, FileExists, CopyFile from it) gives these bytes and
// never touches the disk. Writing it still goes to the disk (unless writes are kept in memory,
// below), and directory listings do not show it. The bytes are not copied and must outlive the
// setting. Paths match ignoring case and separators, as on disk.
void SetMemoryFile(std::string_view gamePath, const void* data, size_t size);
// Forgets the memory files, those written into memory too.
void ClearMemoryFiles();
// While set, what the game writes stays in memory too, for readers that write reports or copies:
// a file opened for writing (or appending, after what memory holds of it), a copy or a renamed
// file becomes a memory file, and deleting removes memory files only: no file on the disk is
// written or removed.
void KeepWritesInMemory(bool keep);

// Wildcard match of * and ? ignoring ASCII case.
bool MatchWildcard(std::string_view pattern, std::string_view name);

}  // namespace plat
