#pragma once
// Shared test helpers: temporary start directories, fresh globals, running the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <new>
#include <string>
#include <vector>

namespace test {

// A directory under the system's temporary directory, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// Puts a global component back into its start state.
template <class T>
void ResetGlobal(T& global) {
    global.~T();
    new (&global) T();
}

// Null video, null audio, no scripted input, fixed clock at 60 frames per second, a fresh
// message queue, no windows, clock at frame 0, no in-memory files, writes to the disk, no write
// refusal handler.
void ResetPlatform();

// The OpenAL backend on its loopback device of this output rate (tests labelled audio).
void UseLoopbackAudio(uint32_t rate);

// Every test of this fixture runs in an empty temporary start directory on the null backends.
class StartDirTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Brings the game's globals back to their start state: every fixture names here the reset of
    // the floor it tests (support/GameGlobals.h), or says why it needs none (the platform's own
    // state is ResetPlatform's). It runs before anything else of the set-up, and in the tear-down
    // after the fixture's own steps, before the device and the windows go.
    virtual void ResetGlobals() = 0;
    // Writes a file below the start directory (folders are made as needed); '\' in the name is a
    // folder separator as in the game's paths.
    void WriteFile(const std::string& gamePath, const std::string& content) const;
    std::string ReadFile(const std::string& gamePath) const;
    // The file's lines without their line ends; none when the file is missing.
    std::vector<std::string> ReadLines(const std::string& gamePath) const;
    bool Exists(const std::string& gamePath) const;
    std::filesystem::path Path(const std::string& gamePath) const;
    // Input comes from this input script (written as "input.txt" in the start directory).
    void UseInputScript(const std::string& script) const;

    TempDir m_dir;
};

// Ends the test program when the steps within its lifetime take longer than the seconds given: a
// step that waits for ever (a write into a pipe nobody reads) fails the suite rather than hold it.
class Deadline {
public:
    explicit Deadline(unsigned seconds);
    ~Deadline();
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;
};

// The file system takes no file longer than `bytes` for its lifetime (a full disk): a write past
// that size fails.
class FullFileSystem {
public:
    explicit FullFileSystem(unsigned long bytes);
    ~FullFileSystem();
    FullFileSystem(const FullFileSystem&) = delete;
    FullFileSystem& operator=(const FullFileSystem&) = delete;

private:
    unsigned long m_oldLimit;
    void (*m_oldSignal)(int);
};

// Makes dir the current directory for its lifetime (the start directory stays as it is).
class CurrentDirectory {
public:
    explicit CurrentDirectory(const std::filesystem::path& dir);
    ~CurrentDirectory();
    CurrentDirectory(const CurrentDirectory&) = delete;
    CurrentDirectory& operator=(const CurrentDirectory&) = delete;

private:
    std::filesystem::path m_saved;
};

std::string ReadWholeFile(const std::filesystem::path& path);
// The lines of a text, each ended by a line feed (a last line without one is left out).
std::vector<std::string> LinesOf(const std::string& text);
void WriteWholeFile(const std::filesystem::path& path, const std::string& content);

struct ProgramRun {
    int exitCode = -1;
    bool timedOut = false;
    std::string output;  // stdout and stderr together
    // The run's wall time from its start to its end, the processor time it took (user and
    // system: its work, whatever else the machine runs) and the most memory it held at once
    // (its peak resident set).
    double seconds = 0;
    double cpuSeconds = 0;
    long peakKilobytes = 0;
};

// The most memory this process has held at once so far (its peak resident set): a step of it that
// takes more than the process held before raises it by what it took beyond that.
long PeakKilobytes();

// A signal sent to the running program once ready() answers true (asked while it runs); watch,
// when given, is shown the running program's process id every 10 ms.
struct ProgramSignal {
    int number = 0;
    std::function<bool()> ready;
    std::function<void(int pid)> watch;
};

// Whether an entry of the assembled game's folder (build/game), by its name, ships: not what runs
// of the game left there, and not the program, which RunProgram starts from the build.
bool IsShippedGameEntry(const std::filesystem::path& name);
// Copies the assembled game (build/game) into dir, the shipped entries only, with the shipped data
// (data/) over them.
// The game starts straight in the world its qv.cfg names ("StartMenu 0"), not at the menu.
void CopyGameTo(const std::filesystem::path& dir);
// The assembled game as it ships: it starts at the menu.
void CopyShippedGameTo(const std::filesystem::path& dir);
// Runs the program with dir as its start directory and these environment variables added; with
// keepToFilePermissions, refused what the files' permissions refuse even as root (a linked game's
// run: LinkedGame.h).
ProgramRun RunProgram(const std::filesystem::path& dir, const std::map<std::string, std::string>& env,
                      int timeoutSeconds = 60, const ProgramSignal& signal = {}, bool keepToFilePermissions = false);

}  // namespace test
