#include "support/LinkedGame.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace test {

namespace {

// FNV-1a of the text, on top of what came before (kHashStart for nothing yet).
constexpr uint64_t kHashStart = 0xCBF29CE484222325ull;
uint64_t Hash(uint64_t hash, const std::string& text) {
    for (unsigned char c : text) hash = (hash ^ c) * 0x100000001B3ull;
    return hash;
}

// A file by its name, its size and the time it was written: a rebuild or an edit changes it.
std::string Stamp(const fs::directory_entry& file, const fs::path& name) {
    return name.string() + " " + std::to_string(file.file_size()) + " " +
           std::to_string(file.last_write_time().time_since_epoch().count()) + "\n";
}

uint64_t HashFolder(uint64_t hash, const fs::path& folder, const fs::path& name) {
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) hash = Hash(hash, Stamp(entry, name / entry.path().lexically_relative(folder)));
    return hash;
}

// What CopyShippedGameTo copies, as it stands now.
uint64_t ShippedGameFingerprint() {
    uint64_t hash = kHashStart;
    for (const fs::directory_entry& entry : fs::directory_iterator(FURROW_GAME_DIR)) {
        const fs::path name = entry.path().filename();
        if (!IsShippedGameEntry(name)) continue;
        hash = entry.is_directory() ? HashFolder(hash, entry.path(), name) : Hash(hash, Stamp(entry, name));
    }
    return HashFolder(hash, fs::path(FURROW_SOURCE_DIR) / "data", "data");
}

// Holds the lock file's lock for its lifetime: one process at a time.
class FileLock {
public:
    explicit FileLock(const fs::path& path) : m_fd(::open(path.c_str(), O_CREAT | O_RDWR, 0644)) {
        if (m_fd >= 0) ::flock(m_fd, LOCK_EX);
    }
    ~FileLock() {
        if (m_fd >= 0) ::close(m_fd);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int m_fd;
};

constexpr fs::perms kWritable = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;

// Every file of the copy, one a line and in order: its path in the copy, its size, the time it was
// written and whether it can be written. A file changed, added or taken changes the list.
std::string Manifest(const fs::path& copy) {
    std::vector<std::string> lines;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(copy))
        if (entry.is_regular_file()) {
            const bool writable = (entry.status().permissions() & kWritable) != fs::perms::none;
            lines.push_back(Stamp(entry, entry.path().lexically_relative(copy)) + (writable ? "writable\n" : ""));
        }
    std::sort(lines.begin(), lines.end());
    std::string manifest;
    for (const std::string& line : lines) manifest += line;
    return manifest;
}

void MakeReadOnly(const fs::path& copy) {
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(copy))
        if (entry.is_regular_file()) fs::permissions(entry.path(), kWritable, fs::perm_options::remove);
}

// Whether the copy stands whole, as it was made.
bool Intact(const fs::path& copy, const fs::path& manifest) {
    return fs::is_directory(copy) && fs::is_regular_file(manifest) && ReadWholeFile(manifest) == Manifest(copy);
}

// The route table's worlds, each by the first route that starts in it: the meadow's and the fields'.
constexpr int kFirstRouteOfEachWorld[] = {0, 2};

// A first run of each world, in a folder linked to the copy, closed once the world has loaded: the
// caches it wrote into its own folder (the grass placed, "worlds\<world>.grs"; the models'
// optimised copies and their bodies' parameters under "!opt") go into the copy.
void KeepTheCachesOfAFirstRun(const fs::path& copy) {
    const TempDir scratch;
    for (int route : kFirstRouteOfEachWorld) {
        const fs::path game = scratch.path() / ("route" + std::to_string(route));
        const LinkedGame linked(game, copy);
        std::string config = ReadWholeFile(game / "qv.cfg");
        config.replace(config.find("OstatniaTrasa 0"), 15, "OstatniaTrasa " + std::to_string(route));
        WriteWholeFile(game / "qv.cfg", config);
        WriteWholeFile(game / "input.txt", "240 close\n");
        RunProgram(game, {{"FURROW_VIDEO", "null"},
                          {"FURROW_AUDIO", "null"},
                          {"FURROW_INPUT", "script:input.txt"},
                          {"FURROW_CLOCK", "fixed:60"},
                          {"XDG_RUNTIME_DIR", scratch.path().string()}},
                   600);
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(game)) {
            const fs::path name = entry.path().lexically_relative(game);
            const bool cache = name.begin()->string() == "!opt" || name.extension() == ".grs";
            if (!cache || !entry.is_regular_file() || entry.is_symlink() || fs::exists(copy / name)) continue;
            fs::create_directories((copy / name).parent_path());
            fs::copy_file(entry.path(), copy / name);
        }
    }
}

fs::path MakeSharedShippedGame() {
    return SharedCopy(FURROW_SHARED_GAMES_DIR, ShippedGameFingerprint(), [](const fs::path& copy) {
        CopyShippedGameTo(copy);
        KeepTheCachesOfAFirstRun(copy);
    });
}

}  // namespace

fs::path SharedCopy(const fs::path& root, uint64_t fingerprint, const std::function<void(const fs::path&)>& make) {
    fs::create_directories(root);
    char name[32];
    std::snprintf(name, sizeof name, "shipped-%016" PRIx64, fingerprint);
    const fs::path shared = root / name, manifest = root / (std::string(name) + ".files");
    // The runs that start together wait for the first one's copy.
    const FileLock lock(root / "lock");
    if (Intact(shared, manifest)) return shared;
    for (const fs::directory_entry& old : fs::directory_iterator(root))
        if (old.path().filename().string().starts_with("shipped-")) fs::remove_all(old.path());
    // A copy cut short (the process killed) is never taken for a whole one.
    const fs::path making = root / "making";
    fs::remove_all(making);
    make(making);
    MakeReadOnly(making);
    WriteWholeFile(manifest, Manifest(making));
    fs::rename(making, shared);
    return shared;
}

const fs::path& SharedShippedGame() {
    static const fs::path shared = MakeSharedShippedGame();
    return shared;
}

uint64_t ProgramFingerprint() {
    const fs::path program(FURROW_PROGRAM);
    return Hash(Hash(kHashStart, SharedShippedGame().string()),
                Stamp(fs::directory_entry(program), program.filename()));
}

uint64_t ProgramAndGameFingerprint(const fs::path& program) {
    return Hash(ShippedGameFingerprint(), Stamp(fs::directory_entry(program), program.filename()));
}

void KeepToFilePermissions() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (::syscall(SYS_capget, &header, data) != 0) return;
    data[CAP_TO_INDEX(CAP_DAC_OVERRIDE)].effective &= ~CAP_TO_MASK(CAP_DAC_OVERRIDE);
    data[CAP_TO_INDEX(CAP_DAC_OVERRIDE)].inheritable &= ~CAP_TO_MASK(CAP_DAC_OVERRIDE);
    ::syscall(SYS_capset, &header, data);
    // Root's capabilities come back at exec from the bounding set: a program started from here
    // keeps to the permissions too.
    ::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
}

LinkedGame::LinkedGame(const fs::path& dir) : LinkedGame(dir, SharedShippedGame()) {}

LinkedGame::LinkedGame(const fs::path& dir, const fs::path& shared) : m_dir(dir) {
    fs::create_directories(m_dir);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(shared)) {
        const fs::path here = m_dir / entry.path().lexically_relative(shared);
        if (entry.is_directory()) {
            fs::create_directory(here);
        } else {
            fs::create_symlink(entry.path(), here);
            m_links.push_back({here, entry.file_size(), entry.last_write_time()});
        }
    }
    // The run's own configuration; its last word on a setting wins.
    fs::remove(m_dir / "qv.cfg");
    WriteWholeFile(m_dir / "qv.cfg", ReadWholeFile(shared / "qv.cfg") + "StartMenu 0\n");
}

::testing::AssertionResult LinkedGame::Untouched() const {
    for (const Link& link : m_links) {
        // A file the run wrote anew has replaced its link; a link that leads to no file (a test's
        // own, made in its place) leads to nothing shared.
        std::error_code error;
        if (!fs::is_symlink(link.path, error)) continue;
        const std::uintmax_t size = fs::file_size(link.path, error);
        if (error) continue;
        if (size != link.size || fs::last_write_time(link.path, error) != link.written)
            return ::testing::AssertionFailure() << "the run wrote into the shared game through " << link.path;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace test
