#include "platform/os/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <map>
#include <new>
#include <optional>
#include <set>
#include <system_error>

#include "platform/os/FileTrace.h"

namespace plat {
namespace fs = std::filesystem;
namespace {

std::optional<fs::path>& StartDir() {
    static std::optional<fs::path> dir;
    return dir;
}

int CompareIgnoringCase(std::string_view a, std::string_view b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        int ca = std::tolower(static_cast<unsigned char>(a[i]));
        int cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CompareIgnoringCase(a, b) == 0;
}

// Directory entries cached by directory path, valid while the path leads to the same directory
// (a link may be turned to another) and its modification time stays the same (any entry added,
// removed or renamed changes it).
struct CachedDirectory {
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    std::vector<std::string> names;
};

std::map<std::string, CachedDirectory>& DirectoryCache() {
    static std::map<std::string, CachedDirectory> cache;
    return cache;
}

const std::vector<std::string>* EntriesOf(const fs::path& dir) {
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return nullptr;
    auto& cached = DirectoryCache()[dir.string()];
    if (cached.device != st.st_dev || cached.inode != st.st_ino || cached.modified.tv_sec != st.st_mtim.tv_sec ||
        cached.modified.tv_nsec != st.st_mtim.tv_nsec || cached.names.empty()) {
        cached.names.clear();
        std::error_code ec;
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
            cached.names.push_back(it->path().filename().string());
        cached.device = st.st_dev;
        cached.inode = st.st_ino;
        cached.modified = st.st_mtim;
    }
    return &cached.names;
}

// Whether the directory's entries as last read hold this very name, without asking the disk.
bool KnownEntry(const fs::path& dir, const std::string& name) {
    const auto& cache = DirectoryCache();
    const auto it = cache.find(dir.string());
    return it != cache.end() && std::find(it->second.names.begin(), it->second.names.end(), name) !=
                                    it->second.names.end();
}

std::vector<std::string> SplitGamePath(std::string_view gamePath) {
    std::vector<std::string> parts;
    std::string current;
    for (char c : gamePath) {
        if (c == '\\' || c == '/') {
            if (!current.empty()) parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) parts.push_back(current);
    return parts;
}

bool IsAbsolute(std::string_view p) { return !p.empty() && (p[0] == '/' || p[0] == '\\'); }

struct MemoryFile {
    const void* data;
    size_t size;
};

std::map<std::string, MemoryFile>& MemoryFiles() {
    static std::map<std::string, MemoryFile> files;
    return files;
}

// One spelling for every way of naming a file: "Save/./Keys.CFG" and "save\\keys.cfg" are one.
std::string MemoryKey(std::string_view gamePath) {
    std::vector<std::string> parts;
    for (std::string& part : SplitGamePath(gamePath)) {
        if (part == ".") continue;
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(std::move(part));
    }
    std::string key = IsAbsolute(gamePath) ? "\\" : "";
    for (const std::string& part : parts) key += part + '\\';
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

const MemoryFile* FindMemoryFile(std::string_view gamePath) {
    auto& files = MemoryFiles();
    if (files.empty()) return nullptr;
    auto found = files.find(MemoryKey(gamePath));
    return found == files.end() ? nullptr : &found->second;
}

// Files written while writes are kept in memory: their bytes, owned here, by memory key. Each is
// also a memory file, so reading it finds these bytes.
std::map<std::string, std::string>& WrittenFiles() {
    static std::map<std::string, std::string> files;
    return files;
}

bool& KeepingWrites() {
    static bool keep = false;
    return keep;
}

// Makes the kept bytes of a written file the memory file of its key.
void ShowWritten(const std::string& key) {
    const std::string& kept = WrittenFiles()[key];
    MemoryFiles()[key] = MemoryFile{kept.data(), kept.size()};
}

void KeepWritten(const std::string& key, std::string bytes) {
    WrittenFiles()[key] = std::move(bytes);
    ShowWritten(key);
}

// A file being written into memory, found by its key at every write: appending costs the new
// bytes only, and a file deleted while open comes back with what is written after.
struct MemoryWriter {
    std::string key;
};

ssize_t WriteToMemory(void* cookie, const char* buffer, size_t size) {
    const std::string& key = static_cast<MemoryWriter*>(cookie)->key;
    WrittenFiles()[key].append(buffer, size);
    ShowWritten(key);  // the bytes may have moved
    return static_cast<ssize_t>(size);
}

int CloseMemoryWriter(void* cookie) {
    delete static_cast<MemoryWriter*>(cookie);
    return 0;
}

// A file written into memory: from nothing ("w") or after what the memory holds of it ("a").
FILE* OpenMemoryWriter(std::string_view gamePath, bool append) {
    auto* writer = new MemoryWriter{MemoryKey(gamePath)};
    const MemoryFile* old = append ? FindMemoryFile(gamePath) : nullptr;
    // An input's bytes are not ours to grow: a copy of them is.
    if (!old || !WrittenFiles().count(writer->key))
        KeepWritten(writer->key, old ? std::string(static_cast<const char*>(old->data), old->size) : std::string());
    cookie_io_functions_t functions{nullptr, WriteToMemory, nullptr, CloseMemoryWriter};
    FILE* file = fopencookie(writer, append ? "a" : "w", functions);
    if (!file) delete writer;
    return file;
}

FILE* OpenMemoryFile(const MemoryFile& file) {
    // fmemopen wants a buffer even for no bytes; in read mode it never writes to it.
    static char empty[1];
    void* bytes = file.size ? const_cast<void*>(file.data) : empty;
    return fmemopen(bytes, file.size, "r");
}

// Text-mode reading through a FILE that drops CR, so every reader sees Unix line ends.
struct CrDroppingReader {
    FILE* file;
};

ssize_t ReadDroppingCr(void* cookie, char* buffer, size_t size) {
    auto* reader = static_cast<CrDroppingReader*>(cookie);
    size_t produced = 0;
    while (produced == 0) {
        size_t got = std::fread(buffer, 1, size, reader->file);
        if (got == 0) return std::ferror(reader->file) ? -1 : 0;
        for (size_t i = 0; i < got; ++i)
            if (buffer[i] != '\r') buffer[produced++] = buffer[i];
    }
    return static_cast<ssize_t>(produced);
}

// Only a regular file is read as a game file. A folder opens for reading but never reads and
// never ends, so a reader looping until the end of the file would hang on it; a pipe blocks the
// open until a writer comes; a device may never end; and none of them has a size to trust. They
// are refused before the open, as Windows refuses a folder: errno EISDIR for a folder, EINVAL for
// anything else. A missing file is left to the open to report.
bool RefusedForReading(const fs::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return false;
    errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    return true;
}

// What stands at a path that is not a regular file, in a player's words ("a folder", "a pipe", "a
// socket", "a device", "a link that leads round to itself"), and the errno its refusal gives: EISDIR
// for a folder, ELOOP for the link, EINVAL for the others. Null for a regular file or nothing.
const char* NotAFileAt(const fs::path& path, int* refusal = nullptr) {
    struct stat info {};
    int error = EINVAL;
    const char* what = nullptr;
    if (::stat(path.c_str(), &info) != 0) {
        error = errno;
        if (error == ELOOP) what = "a link that leads round to itself";
    } else if (S_ISDIR(info.st_mode)) {
        error = EISDIR;
        what = "a folder";
    } else if (!S_ISREG(info.st_mode)) {
        what = S_ISFIFO(info.st_mode) ? "a pipe" : S_ISSOCK(info.st_mode) ? "a socket" : "a device";
    }
    if (what && refusal) *refusal = error;
    return what;
}

WriteRefusalHandler& RefusalHandler() {
    static WriteRefusalHandler handler = nullptr;
    return handler;
}

// Only a regular file is written as a game file, for the reasons it is the only one read: a pipe
// holds the open until a reader comes (for ever, in a game folder), a device swallows or refuses
// what is written, a folder or a link that leads round to itself cannot take it. Such a path is
// refused before anything is written, with NotAFileAt's errno, and told to the handler.
bool RefusedForWriting(const fs::path& path, std::string_view gamePath) {
    int refusal = 0;
    const char* what = NotAFileAt(path, &refusal);
    if (!what) return false;
    if (RefusalHandler()) RefusalHandler()(gamePath, MemoryKey(gamePath), what);
    errno = refusal;
    return true;
}

// The open(2) flags of an fopen mode that writes ("w", "a", "r+", each with or without "+").
int WriteFlags(const char* mode) {
    int flags = (std::strchr(mode, '+') ? O_RDWR : O_WRONLY) | O_CLOEXEC;
    if (mode[0] == 'w') flags |= O_CREAT | O_TRUNC;
    if (mode[0] == 'a') flags |= O_CREAT | O_APPEND;
    return flags;
}

// Opens a file on the disk for writing, refusing what is not a regular file. The open itself does
// not wait (a pipe with no reader fails it at once) and the file it gave is looked at again, so that
// nothing that turned into another kind of file between the look and the open is written either.
FILE* OpenForWriting(const fs::path& path, std::string_view gamePath, const char* mode) {
    if (RefusedForWriting(path, gamePath)) return nullptr;
    const int descriptor = ::open(path.c_str(), WriteFlags(mode) | O_NONBLOCK, 0666);
    if (descriptor < 0) {
        if (errno == ENXIO) RefusedForWriting(path, gamePath);
        return nullptr;
    }
    struct stat info {};
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(descriptor);
        if (!RefusedForWriting(path, gamePath)) errno = EINVAL;
        return nullptr;
    }
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    FILE* file = ::fdopen(descriptor, mode);
    if (!file) ::close(descriptor);
    return file;
}

// Appends what is left of a file, at most `most` bytes; false on a read error or when the bytes do
// not fit in memory.
bool AppendRest(FILE* file, std::vector<char>& out, size_t most) {
    try {
        // The size the file system gives is only a first guess (the file may change while it is
        // read), and never a position found by seeking: a reserve of a wrong size would end the game.
        struct stat info {};
        if (::fstat(::fileno(file), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
            out.reserve(std::min(static_cast<size_t>(info.st_size), most));
        char buffer[65536];
        while (out.size() < most) {
            const size_t got = std::fread(buffer, 1, std::min(sizeof buffer, most - out.size()), file);
            if (got == 0) break;
            out.insert(out.end(), buffer, buffer + got);
        }
    } catch (const std::bad_alloc&) {
        errno = ENOMEM;
        return false;
    }
    return !std::ferror(file);
}

int CloseReader(void* cookie) {
    auto* reader = static_cast<CrDroppingReader*>(cookie);
    int result = std::fclose(reader->file);
    delete reader;
    return result;
}

// A stream over the file's text mode: CR dropped. Takes the file, and closes it when it cannot.
FILE* DroppingCr(FILE* file) {
    auto* reader = new CrDroppingReader{file};
    cookie_io_functions_t functions{ReadDroppingCr, nullptr, nullptr, CloseReader};
    FILE* filtered = fopencookie(reader, "r", functions);
    if (!filtered) {
        std::fclose(file);
        delete reader;
    }
    return filtered;
}

// A stream over bytes it holds.
struct HeldBytes {
    std::vector<char> bytes;
    size_t at = 0;
};

ssize_t ReadHeld(void* cookie, char* buffer, size_t size) {
    auto* held = static_cast<HeldBytes*>(cookie);
    const size_t n = std::min(size, held->bytes.size() - held->at);
    if (n) std::memcpy(buffer, held->bytes.data() + held->at, n);
    held->at += n;
    return static_cast<ssize_t>(n);
}

int CloseHeld(void* cookie) {
    delete static_cast<HeldBytes*>(cookie);
    return 0;
}

// An entry of a folder as a listing gives it: its name, and the folder it is (device and inode)
// when it is one.
struct ListedEntry {
    std::string name;
    bool folder = false;
    dev_t device = 0;
    ino_t inode = 0;
};

// The entries of a folder whose names match the pattern, sorted ignoring case (an exact spelling
// breaks a tie), so that every run meets them in the same order.
std::vector<ListedEntry> MatchingEntries(const fs::path& dir, std::string_view pattern) {
    std::vector<ListedEntry> matching;
    TraceFileUse(FileUse::List, dir);
    const std::vector<std::string>* entries = EntriesOf(dir);
    if (!entries) return matching;
    // "*.*" means every name, with or without a dot, as the data's scripts expect.
    if (pattern == "*.*") pattern = "*";
    for (const std::string& name : *entries) {
        if (!MatchWildcard(pattern, name)) continue;
        struct stat info {};
        const bool folder = ::stat((dir / name).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
        matching.push_back({name, folder, folder ? info.st_dev : 0, folder ? info.st_ino : 0});
    }
    std::sort(matching.begin(), matching.end(), [](const ListedEntry& a, const ListedEntry& b) {
        int c = CompareIgnoringCase(a.name, b.name);
        return c != 0 ? c < 0 : a.name < b.name;
    });
    return matching;
}

// One folder of WalkFolders' walk: its entries, and the folders among them not entered before.
void WalkFolder(const fs::path& dir, const std::string& gameDir, std::string_view pattern,
                std::set<std::pair<dev_t, ino_t>>& entered, const FolderVisitor& visit) {
    for (const ListedEntry& entry : MatchingEntries(dir, pattern)) {
        const std::string gamePath = gameDir + '\\' + entry.name;
        if (!entry.folder) {
            visit(gamePath, WalkEntry::File);
        } else if (!entered.insert({entry.device, entry.inode}).second) {
            visit(gamePath, WalkEntry::FolderMetAgain);
        } else if (visit(gamePath, WalkEntry::Folder)) {
            WalkFolder(dir / entry.name, gamePath, pattern, entered, visit);
        }
    }
}

}  // namespace

const fs::path& StartDirectory() {
    auto& dir = StartDir();
    if (!dir) {
        std::error_code ec;
        dir = fs::current_path(ec);
    }
    return *dir;
}

void SetStartDirectory(const fs::path& dir) {
    StartDir() = dir;
    DirectoryCache().clear();
}

namespace {

// The path as the game spells it, when every component stands in its directory as last read under
// that very spelling and the whole path stands on the disk now: then the walk below would choose
// the same components (an exact spelling wins), so one stat answers for a stat a component. A
// world's load resolves thousands of paths.
bool ResolveKnown(const std::vector<std::string>& parts, fs::path resolved, fs::path* out) {
    for (const std::string& part : parts) {
        if (part == ".") continue;
        if (part == "..") {
            resolved = resolved.parent_path();
            continue;
        }
        if (!KnownEntry(resolved, part)) return false;
        resolved /= part;
    }
    struct stat st {};
    if (::stat(resolved.c_str(), &st) != 0) return false;
    *out = std::move(resolved);
    return true;
}

}  // namespace

fs::path ResolvePath(std::string_view gamePath) {
    fs::path resolved = IsAbsolute(gamePath) ? fs::path("/") : StartDirectory();
    const std::vector<std::string> parts = SplitGamePath(gamePath);
    if (fs::path known; ResolveKnown(parts, resolved, &known)) return known;
    bool exists = true;
    for (const std::string& part : parts) {
        if (part == ".") continue;
        if (part == "..") {
            resolved = resolved.parent_path();
            continue;
        }
        const std::vector<std::string>* entries = exists ? EntriesOf(resolved) : nullptr;
        std::string name = part;
        bool found = false;
        if (entries) {
            for (const std::string& entry : *entries) {
                if (entry == part) { found = true; break; }
            }
            if (!found) {
                for (const std::string& entry : *entries) {
                    if (EqualIgnoringCase(entry, part)) { name = entry; found = true; break; }
                }
            }
        }
        exists = found;
        resolved /= name;
    }
    return resolved;
}

FILE* OpenFile(std::string_view gamePath, const char* mode) {
    if (gamePath.empty() || !mode) return nullptr;
    bool binary = std::strchr(mode, 'b') != nullptr;
    bool reading = mode[0] == 'r' && !std::strchr(mode, '+');
    if (!reading && KeepingWrites()) return OpenMemoryWriter(gamePath, mode[0] != 'w');
    FILE* file = nullptr;
    if (const MemoryFile* memory = reading ? FindMemoryFile(gamePath) : nullptr) {
        file = OpenMemoryFile(*memory);
    } else {
        std::string realMode;
        for (const char* m = mode; *m; ++m)
            if (*m != 't') realMode += *m;
        if (!binary) realMode += 'b';
        const fs::path path = ResolvePath(gamePath);
        TraceFileUse(reading ? FileUse::Read : FileUse::Write, path);
        if (!reading) return OpenForWriting(path, gamePath, realMode.c_str());
        if (RefusedForReading(path)) return nullptr;
        file = std::fopen(path.c_str(), realMode.c_str());
    }
    if (!file || binary || !reading) return file;
    return DroppingCr(file);
}

FILE* OpenFileUpTo(std::string_view gamePath, const char* mode, size_t most, bool* longer) {
    if (!mode || mode[0] != 'r' || std::strchr(mode, '+')) {
        errno = EINVAL;
        return nullptr;
    }
    auto* held = new HeldBytes;
    if (!ReadFileUpTo(gamePath, held->bytes, most, longer)) {
        delete held;
        return nullptr;
    }
    cookie_io_functions_t functions{ReadHeld, nullptr, nullptr, CloseHeld};
    FILE* file = fopencookie(held, "r", functions);
    if (!file) {
        delete held;
        return nullptr;
    }
    return std::strchr(mode, 'b') ? file : DroppingCr(file);
}

bool FileExists(std::string_view gamePath) {
    if (FindMemoryFile(gamePath)) return true;
    std::error_code ec;
    const fs::path path = ResolvePath(gamePath);
    TraceFileUse(FileUse::Probe, path);
    return fs::is_regular_file(path, ec);
}

uint64_t FileFingerprint(std::string_view gamePath) {
    uint64_t size = 0, written = 0;
    if (const MemoryFile* memory = FindMemoryFile(gamePath)) {
        size = memory->size;
    } else {
        struct stat info {};
        const fs::path path = ResolvePath(gamePath);
        TraceFileUse(FileUse::Probe, path);
        if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return 0;
        size = static_cast<uint64_t>(info.st_size);
        written = static_cast<uint64_t>(info.st_mtim.tv_sec) * 1000000000u + static_cast<uint64_t>(info.st_mtim.tv_nsec);
    }
    // Both numbers stirred through splitmix64's finaliser, so that nearby sizes and times give
    // unrelated fingerprints.
    uint64_t x = size * 0x9E3779B97F4A7C15u ^ written;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9u;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBu;
    x ^= x >> 31;
    return x ? x : 1;
}

const char* NotAFile(std::string_view gamePath) { return NotAFileAt(ResolvePath(gamePath)); }

bool DirectoryExists(std::string_view gamePath) {
    std::error_code ec;
    const fs::path path = ResolvePath(gamePath);
    TraceFileUse(FileUse::Probe, path);
    return fs::is_directory(path, ec);
}

bool DeleteFile(std::string_view gamePath) {
    if (KeepingWrites()) {
        const std::string key = MemoryKey(gamePath);
        WrittenFiles().erase(key);
        return MemoryFiles().erase(key) > 0;
    }
    std::error_code ec;
    fs::path path = ResolvePath(gamePath);
    TraceFileUse(FileUse::Remove, path);
    return fs::is_regular_file(path, ec) && fs::remove(path, ec);
}

bool CreateDirectory(std::string_view gamePath) {
    std::error_code ec;
    const fs::path path = ResolvePath(gamePath);
    TraceFileUse(FileUse::Write, path);
    return fs::create_directory(path, ec);
}

bool CopyFile(std::string_view fromGamePath, std::string_view toGamePath) {
    if (KeepingWrites()) {
        std::vector<char> bytes;
        if (!ReadFileBytes(fromGamePath, bytes)) return false;
        KeepWritten(MemoryKey(toGamePath), std::string(bytes.begin(), bytes.end()));
        return true;
    }
    if (const MemoryFile* memory = FindMemoryFile(fromGamePath)) {
        FILE* to = OpenFile(toGamePath, "wb");
        if (!to) return false;
        const bool written = std::fwrite(memory->data, 1, memory->size, to) == memory->size;
        return std::fclose(to) == 0 && written;
    }
    const fs::path to = ResolvePath(toGamePath);
    if (RefusedForWriting(to, toGamePath)) return false;
    std::error_code ec;
    const fs::path from = ResolvePath(fromGamePath);
    TraceFileUse(FileUse::Read, from);
    TraceFileUse(FileUse::Write, to);
    return fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
}

bool RenameFile(std::string_view fromGamePath, std::string_view toGamePath) {
    if (KeepingWrites()) return CopyFile(fromGamePath, toGamePath) && DeleteFile(fromGamePath);
    const fs::path to = ResolvePath(toGamePath);
    if (RefusedForWriting(to, toGamePath)) return false;
    std::error_code ec;
    const fs::path from = ResolvePath(fromGamePath);
    TraceFileUse(FileUse::Remove, from);
    TraceFileUse(FileUse::Write, to);
    fs::rename(from, to, ec);
    return !ec;
}

std::vector<std::string> ListDirectory(std::string_view gameDir, std::string_view pattern, bool directories) {
    std::vector<std::string> names;
    for (const ListedEntry& entry : MatchingEntries(ResolvePath(gameDir), pattern))
        if (entry.folder == directories) names.push_back(entry.name);
    return names;
}

void WalkFolders(std::string_view gameDir, std::string_view pattern, const FolderVisitor& visit) {
    const fs::path dir = ResolvePath(gameDir);
    struct stat info {};
    if (::stat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return;
    std::set<std::pair<dev_t, ino_t>> entered{{info.st_dev, info.st_ino}};
    WalkFolder(dir, std::string(gameDir), pattern, entered, visit);
}

bool ReadFileBytes(std::string_view gamePath, std::vector<char>& out) {
    return ReadFileUpTo(gamePath, out, SIZE_MAX, nullptr);
}

bool ReadFileUpTo(std::string_view gamePath, std::vector<char>& out, size_t most, bool* longer) {
    out.clear();
    if (longer) *longer = false;
    // One byte past the bound tells a file that goes on from one that ends there.
    const size_t asked = most == SIZE_MAX ? most : most + 1;
    if (const MemoryFile* memory = FindMemoryFile(gamePath)) {
        const char* bytes = static_cast<const char*>(memory->data);
        out.assign(bytes, bytes + std::min(memory->size, asked));
    } else {
        FILE* file = OpenFile(gamePath, "rb");
        if (!file) return false;
        const bool ok = AppendRest(file, out, asked);
        std::fclose(file);
        if (!ok) return false;
    }
    if (out.size() <= most) return true;
    if (longer) *longer = true;
    // The line the bound cuts is left out whole: read cut, it would say what the file never said.
    out.resize(most);
    const auto lineEnd = std::find_if(out.rbegin(), out.rend(), [](char c) { return c == '\n' || c == '\r'; });
    out.erase(lineEnd.base(), out.end());
    return true;
}

bool WriteFileBytes(std::string_view gamePath, const void* data, size_t size) {
    // Refused before the temporary file is written, as the rename would refuse it after.
    if (!KeepingWrites() && RefusedForWriting(ResolvePath(gamePath), gamePath)) return false;
    const std::string temporary = std::string(gamePath) + ".tmp";
    FILE* file = OpenFile(temporary, "wb");
    if (!file) return false;
    bool written = std::fwrite(data, 1, size, file) == size && std::fflush(file) == 0;
    // Files kept in memory have no descriptor to sync.
    const int descriptor = ::fileno(file);
    written = written && (descriptor < 0 || ::fsync(descriptor) == 0);
    written = std::fclose(file) == 0 && written;
    if (written && RenameFile(temporary, gamePath)) return true;
    DeleteFile(temporary);
    return false;
}

void SetMemoryFile(std::string_view gamePath, const void* data, size_t size) {
    MemoryFiles()[MemoryKey(gamePath)] = MemoryFile{data, size};
}

void ClearMemoryFiles() {
    MemoryFiles().clear();
    WrittenFiles().clear();
}

void KeepWritesInMemory(bool keep) { KeepingWrites() = keep; }

void SetWriteRefusalHandler(WriteRefusalHandler handler) { RefusalHandler() = handler; }

bool MatchWildcard(std::string_view pattern, std::string_view name) {
    size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' ||
                                   std::tolower(static_cast<unsigned char>(pattern[p])) ==
                                       std::tolower(static_cast<unsigned char>(name[n])))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

}  // namespace plat
