#include "platform/os/Files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string_view>
#include <utility>

#include "support/TestSupport.h"

namespace {

class FilesTest : public test::StartDirTest {
protected:
    // The platform floor keeps no game globals: ResetPlatform() brings its own state back.
    void ResetGlobals() override {}
};

TEST_F(FilesTest, ResolvesEveryComponentIgnoringCase) {
    WriteFile("Scripts/Vehicles/Tractor.txt", "x");
    struct Case {
        const char* gamePath;
        const char* expected;  // relative to the start directory
    } cases[] = {
        {"scripts\\vehicles\\tractor.txt", "Scripts/Vehicles/Tractor.txt"},
        {"SCRIPTS\\VEHICLES\\TRACTOR.TXT", "Scripts/Vehicles/Tractor.txt"},
        {"scripts/Vehicles\\tractor.TXT", "Scripts/Vehicles/Tractor.txt"},
        {"scripts\\vehicles\\New.txt", "Scripts/Vehicles/New.txt"},     // new file: given spelling
        {"scripts\\missing\\a.txt", "Scripts/missing/a.txt"},           // below a missing folder
        {".\\scripts\\.\\vehicles\\tractor.txt", "Scripts/Vehicles/Tractor.txt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::ResolvePath(c.gamePath), m_dir.path() / c.expected) << c.gamePath;
}

// A path resolved once is resolved again as the disk stands now, whatever changed behind the
// game's back in between: the names it read before are no answer on their own.
TEST_F(FilesTest, ResolvesAgainAsTheDiskStandsAfterChangesBehindItsBack) {
    namespace fs = std::filesystem;
    struct Case {
        const char* file;      // written first, then resolved once as gamePath
        const char* gamePath;
        const char* renameFrom;  // then renamed (or removed when renameTo is empty) behind its back
        const char* renameTo;
        const char* added;      // or a file added beside it
        const char* expected;   // what gamePath resolves to now
    } cases[] = {
        {"Data/Late.txt", "data\\Late.txt", "Data/Late.txt", "Data/LATE.txt", "", "Data/LATE.txt"},
        {"Models/Tree.x", "Models\\Tree.x", "Models", "MODELS", "", "MODELS/Tree.x"},
        {"Deep/Er/Still.x", "Deep\\Er\\Still.x", "Deep/Er", "Deep/ER", "", "Deep/ER/Still.x"},
        {"Sound/A.ogg", "sound\\a.ogg", "", "", "Sound/a.ogg", "Sound/a.ogg"},
        {"Save/1.prf", "Save\\1.prf", "Save/1.prf", "", "", "Save/1.prf"},
        {"Save2/1.prf", "Save2\\1.prf", "Save2", "", "", "Save2/1.prf"},
    };
    for (const Case& c : cases) {
        WriteFile(c.file, "x");
        EXPECT_EQ(plat::ResolvePath(c.gamePath), m_dir.path() / c.file) << c.gamePath;
        if (*c.renameFrom && *c.renameTo) fs::rename(m_dir.path() / c.renameFrom, m_dir.path() / c.renameTo);
        else if (*c.renameFrom) fs::remove_all(m_dir.path() / c.renameFrom);
        if (*c.added) WriteFile(c.added, "y");
        EXPECT_EQ(plat::ResolvePath(c.gamePath), m_dir.path() / c.expected) << c.gamePath;
    }
}

TEST_F(FilesTest, PrefersAnExactSpellingWhenTwoEntriesDifferOnlyInCase) {
    WriteFile("data.txt", "lower");
    WriteFile("DATA.txt", "upper");
    EXPECT_EQ(plat::ResolvePath("DATA.txt"), m_dir.path() / "DATA.txt");
    EXPECT_EQ(plat::ResolvePath("data.txt"), m_dir.path() / "data.txt");
}

TEST_F(FilesTest, WritingAnExistingFileUnderOtherCaseReplacesIt) {
    WriteFile("Save/Keys.cfg", "old");
    FILE* f = plat::OpenFile("save\\keys.cfg", "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("new", f);
    std::fclose(f);
    EXPECT_EQ(ReadFile("Save/Keys.cfg"), "new");
    EXPECT_EQ(plat::ListDirectory("save", "*").size(), 1u);
}

TEST_F(FilesTest, TextReadsDropCarriageReturnsBinaryReadsKeepThem) {
    WriteFile("a.txt", "one\r\ntwo\r\n\r\nthree");
    char line[64];
    FILE* text = plat::OpenFile("A.TXT", "rt");
    ASSERT_NE(text, nullptr);
    std::string read;
    while (std::fgets(line, sizeof line, text)) read += line;
    std::fclose(text);
    EXPECT_EQ(read, "one\ntwo\n\nthree");

    std::vector<char> bytes;
    ASSERT_TRUE(plat::ReadFileBytes("a.txt", bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "one\r\ntwo\r\n\r\nthree");
}

TEST_F(FilesTest, AFolderDoesNotOpenAsAFileForReading) {
    // Opened, a folder would give a reader looping until the end of the file no end at all.
    std::filesystem::create_directories(Path("worlds\\meadow.w"));
    for (const char* mode : {"r", "rt", "rb"}) {
        errno = 0;
        EXPECT_EQ(plat::OpenFile("worlds\\meadow.w", mode), nullptr) << mode;
        EXPECT_EQ(errno, EISDIR) << mode;
    }
    std::vector<char> bytes;
    EXPECT_FALSE(plat::ReadFileBytes("worlds\\meadow.w", bytes));
    EXPECT_FALSE(plat::FileExists("worlds\\meadow.w"));
}

TEST_F(FilesTest, OnlyARegularFileIsReadWhole) {
    // A device or a pipe never ends or blocks the reader, and its size is no size to reserve.
    std::filesystem::create_directories(Path("save"));
    ASSERT_EQ(::mkfifo(Path("save\\pipe").c_str(), 0600), 0);
    for (const char* path : {"/dev/null", "/dev/zero", "save\\pipe"}) {
        std::vector<char> bytes;
        errno = 0;
        EXPECT_FALSE(plat::ReadFileBytes(path, bytes)) << path;
        EXPECT_EQ(errno, EINVAL) << path;
        EXPECT_EQ(plat::OpenFile(path, "rb"), nullptr) << path;
        EXPECT_FALSE(plat::FileExists(path)) << path;
    }
}

// What a reader holding `most` bytes of the text is given, by the rule as it is stated: all of
// it when it fits, else its first `most` bytes up to their last line end (LF or CR).
std::string HeldOf(const std::string& text, size_t most) {
    if (text.size() <= most) return text;
    const size_t lastEnd = text.substr(0, most).find_last_of("\r\n");
    return lastEnd == std::string::npos ? "" : text.substr(0, lastEnd + 1);
}

std::string WithoutCr(std::string text) {
    std::erase(text, '\r');
    return text;
}

// Every bound from none to past the end, over texts of every kind of line end, on the disk and in
// memory, whole and as a stream (text mode drops CR as ever).
TEST_F(FilesTest, AFileIsHeldUpToItsLastWholeLineWithinTheBound) {
    const std::string texts[] = {"", "one line without an end", "one\ntwo\n", "one\r\ntwo\r\nthree", "a\rb\rc\r",
                                 std::string("zeros\n") + std::string(40, '\0')};
    for (bool inMemory : {false, true}) {
        for (const std::string& text : texts) {
            WriteFile("f.txt", text);
            if (inMemory) plat::SetMemoryFile("f.txt", text.data(), text.size());
            for (size_t most = 0; most <= text.size() + 1; ++most) {
                const std::string held = HeldOf(text, most);
                const std::string what = (inMemory ? "memory, " : "disk, ") + ::testing::PrintToString(text) +
                                         ", bound " + std::to_string(most);
                std::vector<char> bytes;
                bool longer = !(text.size() > most);
                ASSERT_TRUE(plat::ReadFileUpTo("F.TXT", bytes, most, &longer)) << what;
                EXPECT_EQ(std::string(bytes.begin(), bytes.end()), held) << what;
                EXPECT_EQ(longer, text.size() > most) << what;
                for (const char* mode : {"rb", "rt"}) {
                    longer = !(text.size() > most);
                    FILE* file = plat::OpenFileUpTo("f.txt", mode, most, &longer);
                    ASSERT_NE(file, nullptr) << what << ", " << mode;
                    std::string read;
                    for (int c; (c = std::fgetc(file)) != EOF;) read += static_cast<char>(c);
                    std::fclose(file);
                    EXPECT_EQ(read, mode == std::string("rb") ? held : WithoutCr(held)) << what << ", " << mode;
                    EXPECT_EQ(longer, text.size() > most) << what << ", " << mode;
                }
            }
            plat::ClearMemoryFiles();
        }
    }
}

// A gigabyte appended to a file (a hole: it takes no disk) costs a bounded reader what the bound
// holds, not the gigabyte.
TEST_F(FilesTest, AGigabyteFileCostsABoundedReaderOnlyItsBound) {
    WriteFile("big.txt", "first\nsecond\n");
    std::filesystem::resize_file(Path("big.txt"), uintmax_t{1} << 30);
    constexpr size_t kMost = 1 << 20;
    const long before = test::PeakKilobytes();
    std::vector<char> bytes;
    bool longer = false;
    ASSERT_TRUE(plat::ReadFileUpTo("big.txt", bytes, kMost, &longer));
    EXPECT_TRUE(longer);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "first\nsecond\n");
    FILE* file = plat::OpenFileUpTo("big.txt", "rt", kMost, &longer);
    ASSERT_NE(file, nullptr);
    char line[64];
    int lines = 0;
    while (std::fgets(line, sizeof line, file)) ++lines;
    std::fclose(file);
    EXPECT_EQ(lines, 2);
    EXPECT_LT(test::PeakKilobytes() - before, 16 * 1024);
}

TEST_F(FilesTest, ABoundedReadRefusesWhatOpenFileRefuses) {
    std::filesystem::create_directories(Path("folder"));
    bool longer = true;
    std::vector<char> bytes;
    for (const char* path : {"folder", "missing.txt", "/dev/zero"}) {
        EXPECT_FALSE(plat::ReadFileUpTo(path, bytes, 16, &longer)) << path;
        EXPECT_EQ(plat::OpenFileUpTo(path, "rt", 16, &longer), nullptr) << path;
    }
    WriteFile("f.txt", "x");
    EXPECT_EQ(plat::OpenFileUpTo("f.txt", "w", 16, &longer), nullptr);  // a bound is for reading
    EXPECT_EQ(ReadFile("f.txt"), "x");
}

TEST_F(FilesTest, ListsMatchingFilesSortedIgnoringCase) {
    for (const char* name : {"b.ogg", "A.ogg", "c.OGG", "notes.txt", "Z.ogg"}) WriteFile(std::string("Music/") + name, "");
    WriteFile("Music/sub.ogg/inner.txt", "");  // a folder is not a file
    std::vector<std::string> expected = {"A.ogg", "b.ogg", "c.OGG", "Z.ogg"};
    EXPECT_EQ(plat::ListDirectory("music", "*.ogg"), expected);
    EXPECT_EQ(plat::ListDirectory("music", "*.*").size(), 5u);
    EXPECT_EQ(plat::ListDirectory("music", "*", true), std::vector<std::string>{"sub.ogg"});
    EXPECT_TRUE(plat::ListDirectory("nothing", "*").empty());
}

TEST_F(FilesTest, SeesFilesAddedAndRemovedBehindItsBack) {
    EXPECT_FALSE(plat::FileExists("late.txt"));
    WriteFile("Late.txt", "x");
    EXPECT_TRUE(plat::FileExists("late.txt"));
    EXPECT_TRUE(plat::DeleteFile("LATE.TXT"));
    EXPECT_FALSE(plat::FileExists("late.txt"));
    EXPECT_FALSE(plat::DeleteFile("late.txt"));
}

TEST_F(FilesTest, AMemoryFileIsReadInsteadOfTheDiskUnderAnySpellingButNeverWritten) {
    WriteFile("Save/Keys.cfg", "on disk");
    const std::string bytes = "in\r\nmemory";
    plat::SetMemoryFile("save/./KEYS.cfg", bytes.data(), bytes.size());
    plat::SetMemoryFile("new\\empty.txt", nullptr, 0);

    std::vector<char> read;
    ASSERT_TRUE(plat::ReadFileBytes("SAVE\\keys.cfg", read));
    EXPECT_EQ(std::string(read.begin(), read.end()), bytes);
    char line[64] = {};
    FILE* text = plat::OpenFile("save\\keys.cfg", "rt");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::fread(line, 1, sizeof line, text), 9u);  // text mode drops the CR here too
    std::fclose(text);
    EXPECT_TRUE(plat::FileExists("new\\Empty.txt"));
    ASSERT_TRUE(plat::ReadFileBytes("new\\empty.txt", read));
    EXPECT_TRUE(read.empty());

    FILE* out = plat::OpenFile("save\\keys.cfg", "wb");  // writing goes to the disk
    ASSERT_NE(out, nullptr);
    std::fputs("written", out);
    std::fclose(out);
    EXPECT_EQ(ReadFile("Save/Keys.cfg"), "written");
    ASSERT_TRUE(plat::ReadFileBytes("save\\keys.cfg", read));
    EXPECT_EQ(std::string(read.begin(), read.end()), bytes);
    // A copy of it is a copy of the bytes in memory, on the disk.
    ASSERT_TRUE(plat::CopyFile("save\\keys.cfg", "save\\keys.bak"));
    EXPECT_EQ(ReadFile("Save/keys.bak"), bytes);

    plat::ClearMemoryFiles();
    EXPECT_FALSE(plat::FileExists("new\\empty.txt"));
    ASSERT_TRUE(plat::ReadFileBytes("save\\keys.cfg", read));
    EXPECT_EQ(std::string(read.begin(), read.end()), "written");
}

TEST_F(FilesTest, AWholeFileWriteReplacesTheOldFile) {
    WriteFile("Save/Out.bin", "old contents");
    ASSERT_TRUE(plat::WriteFileBytes("save\\out.bin", "new", 3));
    EXPECT_EQ(ReadFile("Save/Out.bin"), "new");
    EXPECT_EQ(plat::ListDirectory("save", "*"), std::vector<std::string>{"Out.bin"});
}

// A write that cannot finish reports so and leaves no file that looks written: the old file
// keeps its bytes and the temporary file is gone.
TEST_F(FilesTest, AFailedWholeFileWriteLeavesTheOldFileAndNoTemporary) {
    struct Case {
        const char* what;
        const char* folder;  // made before the write, so that the write fails
        const char* path;
    } cases[] = {
        {"the path is a folder", "save/target/inner", "save\\target"},
        {"the temporary name is a folder", "save/out.bin.tmp", "save\\out.bin"},
        {"the folder is missing", nullptr, "missing\\out.bin"},
    };
    for (const Case& c : cases) {
        WriteFile("save/out.bin", "old");
        if (c.folder) std::filesystem::create_directories(Path(c.folder));
        EXPECT_FALSE(plat::WriteFileBytes(c.path, "new", 3)) << c.what;
        EXPECT_EQ(ReadFile("save/out.bin"), "old") << c.what;
        EXPECT_FALSE(plat::FileExists(std::string(c.path) + ".tmp")) << c.what;
        std::filesystem::remove_all(Path("save"));
    }
}

TEST_F(FilesTest, KeptInMemoryWritesNeverTouchTheDisk) {
    WriteFile("Reports/log.txt", "on disk\n");
    plat::KeepWritesInMemory(true);
    for (const char* mode : {"w", "a+t"}) {
        FILE* f = plat::OpenFile("reports\\log.txt", mode);
        ASSERT_NE(f, nullptr) << mode;
        std::fputs("line\n", f);
        std::fclose(f);
    }
    std::vector<char> read;
    ASSERT_TRUE(plat::ReadFileBytes("REPORTS\\log.txt", read));
    EXPECT_EQ(std::string(read.begin(), read.end()), "line\nline\n");  // "w" starts afresh, "a" appends
    ASSERT_TRUE(plat::CopyFile("reports\\log.txt", "new\\copy.txt"));
    ASSERT_TRUE(plat::RenameFile("new\\copy.txt", "new\\moved.txt"));
    EXPECT_FALSE(plat::FileExists("new\\copy.txt"));
    ASSERT_TRUE(plat::ReadFileBytes("new\\moved.txt", read));
    EXPECT_EQ(read.size(), 10u);
    EXPECT_TRUE(plat::DeleteFile("reports\\log.txt"));
    EXPECT_FALSE(plat::DeleteFile("reports\\log.txt"));  // the disk's file stays where it was
    ASSERT_TRUE(plat::WriteFileBytes("new\\whole.bin", "ab", 2));
    ASSERT_TRUE(plat::ReadFileBytes("new\\whole.bin", read));
    EXPECT_EQ(std::string(read.begin(), read.end()), "ab");
    EXPECT_FALSE(plat::FileExists("new\\whole.bin.tmp"));
    // Appending to an input's file grows a copy: the input's own bytes stay as they were.
    const std::string input = "input\n";
    plat::SetMemoryFile("qv.cfg", input.data(), input.size());
    FILE* f = plat::OpenFile("qv.cfg", "a");
    ASSERT_NE(f, nullptr);
    std::fputs("more\n", f);
    std::fclose(f);
    ASSERT_TRUE(plat::ReadFileBytes("qv.cfg", read));
    EXPECT_EQ(std::string(read.begin(), read.end()), "input\nmore\n");
    EXPECT_EQ(input, "input\n");
    plat::KeepWritesInMemory(false);
    plat::ClearMemoryFiles();
    EXPECT_EQ(ReadFile("Reports/log.txt"), "on disk\n");
    EXPECT_FALSE(plat::FileExists("new\\moved.txt"));
    EXPECT_FALSE(std::filesystem::exists(Path("new")));
}

// ---- What is not a regular file, where the game writes ----

// The refusals the platform told, in order: the path as the game named it and what stands there;
// and the one spelling of each file told.
std::vector<std::pair<std::string, std::string>>& ToldRefusals() {
    static std::vector<std::pair<std::string, std::string>> told;
    return told;
}
std::set<std::string>& ToldFiles() {
    static std::set<std::string> files;
    return files;
}

void TellRefusal(std::string_view gamePath, std::string_view sameFile, const char* what) {
    ToldRefusals().emplace_back(gamePath, what);
    ToldFiles().emplace(sameFile);
}

// What a broken copy of the game may leave where the game writes a file, made at a path, with
// what the platform calls it and the errno of its refusal. A pipe's reader, when made, is kept
// open in *reader.
struct NotAFile {
    const char* what;
    int error;
    std::function<void(const std::filesystem::path&, int* reader)> make;
};

const NotAFile kNotFiles[] = {
    {"a pipe", EINVAL, [](const std::filesystem::path& p, int*) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
    // With a reader at its other end the open goes through: what was opened is refused.
    {"a pipe", EINVAL,
     [](const std::filesystem::path& p, int* reader) {
         ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0);
         *reader = ::open(p.c_str(), O_RDONLY | O_NONBLOCK);
         ASSERT_GE(*reader, 0);
     }},
    {"a folder", EISDIR, [](const std::filesystem::path& p, int*) { std::filesystem::create_directories(p / "inner"); }},
    {"a link that leads round to itself", ELOOP,
     [](const std::filesystem::path& p, int*) { std::filesystem::create_symlink(p.filename(), p); }},
    {"a device", EINVAL, [](const std::filesystem::path& p, int*) { std::filesystem::create_symlink("/dev/null", p); }},
};

// Every way the game writes a file, each answering whether it wrote.
struct Writer {
    const char* name;
    std::function<bool(const std::string& gamePath)> write;
};

bool WritesThroughOpenFile(const std::string& gamePath, const char* mode) {
    FILE* file = plat::OpenFile(gamePath, mode);
    if (!file) return false;
    const bool written = std::fputs("written", file) >= 0;
    return std::fclose(file) == 0 && written;
}

std::vector<Writer> Writers() {
    std::vector<Writer> writers;
    for (const char* mode : {"w", "wb", "wt", "a", "a+t", "ab", "r+b", "w+b"})
        writers.push_back({mode, [mode](const std::string& p) { return WritesThroughOpenFile(p, mode); }});
    writers.push_back({"WriteFileBytes", [](const std::string& p) { return plat::WriteFileBytes(p, "written", 7); }});
    writers.push_back({"CopyFile", [](const std::string& p) { return plat::CopyFile("source.txt", p); }});
    writers.push_back({"RenameFile", [](const std::string& p) {
                           test::WriteWholeFile(plat::StartDirectory() / "moved.txt", "moved");
                           return plat::RenameFile("moved.txt", p);
                       }});
    return writers;
}

// The kind of what stands at a path, the link itself when it is one.
std::filesystem::file_type KindAt(const std::filesystem::path& p) {
    std::error_code error;
    return std::filesystem::symlink_status(p, error).type();
}

// Each refusal is told, every spelling of the file as one file: the handler above says it once.
TEST_F(FilesTest, WhatIsNotARegularFileIsNeverWrittenAndEachRefusalIsToldAsOneFile) {
    const test::Deadline deadline(20);
    ToldRefusals().clear();
    plat::SetWriteRefusalHandler(TellRefusal);
    WriteFile("source.txt", "copied");
    std::filesystem::create_directories(Path("save"));
    int index = 0;
    for (const NotAFile& notAFile : kNotFiles) {
        const std::string gamePath = "save\\Target" + std::to_string(index++) + ".cfg";
        int reader = -1;
        notAFile.make(Path(gamePath), &reader);
        ASSERT_FALSE(HasFatalFailure()) << notAFile.what;
        const std::filesystem::file_type kind = KindAt(Path(gamePath));
        ToldRefusals().clear();
        ToldFiles().clear();
        // Tried again and again, under another spelling too, as a game that saves every frame would.
        std::vector<std::pair<std::string, std::string>> tried;
        for (int again = 0; again < 2; ++again)
            for (const Writer& writer : Writers()) {
                errno = 0;
                const std::string spelling = again ? "SAVE/target" + gamePath.substr(11) : gamePath;
                tried.emplace_back(spelling, notAFile.what);
                EXPECT_FALSE(writer.write(spelling)) << notAFile.what << ", " << writer.name;
                EXPECT_EQ(errno, notAFile.error) << notAFile.what << ", " << writer.name;
            }
        EXPECT_EQ(KindAt(Path(gamePath)), kind) << notAFile.what;
        EXPECT_FALSE(std::filesystem::exists(Path(gamePath + ".tmp"))) << notAFile.what;
        EXPECT_EQ(ToldRefusals(), tried) << notAFile.what;
        EXPECT_EQ(ToldFiles().size(), 1u) << notAFile.what;
        if (reader >= 0) {
            char byte;
            EXPECT_LT(::read(reader, &byte, 1), 1) << "the pipe's reader was given bytes";
            ::close(reader);
        }
    }
}

TEST_F(FilesTest, ARegularFileOrALinkToOneIsWrittenAsEver) {
    ToldRefusals().clear();
    plat::SetWriteRefusalHandler(TellRefusal);
    WriteFile("source.txt", "copied");
    WriteFile("shared/real.cfg", "old");
    std::filesystem::create_directories(Path("save"));
    std::filesystem::create_symlink(Path("shared/real.cfg"), Path("save/linked.cfg"));
    for (const Writer& writer : Writers()) {
        WriteFile("save/plain.cfg", "old");
        EXPECT_TRUE(writer.write("save\\plain.cfg")) << writer.name;
        EXPECT_NE(ReadFile("save/plain.cfg"), "old") << writer.name;
        EXPECT_TRUE(writer.write("save\\linked.cfg")) << writer.name;
    }
    EXPECT_TRUE(ToldRefusals().empty());
}

// ---- Walks over folders ----

// What a walk met: each file and each folder entered by the real path it stands for, and the
// number of folders met again.
struct Walked {
    std::multiset<std::string> files, folders;
    int metAgain = 0;
};

Walked Walk(const std::string& gameDir, const std::filesystem::path& start) {
    Walked walked;
    plat::WalkFolders(gameDir, "*", [&](const std::string& gamePath, plat::WalkEntry entry) {
        std::string relative = gamePath;
        for (char& c : relative)
            if (c == '\\') c = '/';
        const std::string real = std::filesystem::canonical(start / relative).string();
        switch (entry) {
            case plat::WalkEntry::File: walked.files.insert(real); break;
            case plat::WalkEntry::Folder: walked.folders.insert(real); break;
            case plat::WalkEntry::FolderMetAgain: ++walked.metAgain; break;
        }
        return true;
    });
    return walked;
}

// A link from every folder of a small tree to every folder of it and to one beside it, one at a
// time, then the loops a modder makes: each folder is entered once and each file met once,
// whichever way the links lead; a link back into the tree is met again once, one out of it is
// walked as a folder of its own.
TEST_F(FilesTest, AWalkEntersEachFolderOnceWhateverLinksLeadBackIntoIt) {
    const std::vector<std::string> folders = {"textures", "textures/models", "textures/models/deep", "other"};
    for (const std::string& folder : folders) WriteFile(folder + "/" + folder.substr(folder.rfind('/') + 1) + ".tga", "");
    const auto realFiles = [&](const std::vector<std::string>& below) {
        std::set<std::string> files;
        for (const std::string& folder : below)
            for (const auto& entry : std::filesystem::recursive_directory_iterator(Path(folder)))
                if (entry.is_regular_file() && !entry.is_symlink())
                    files.insert(std::filesystem::canonical(entry.path()).string());
        return files;
    };
    struct Case {
        std::string link, target;
    };
    std::vector<Case> cases;
    for (size_t at = 0; at + 1 < folders.size(); ++at)
        for (const std::string& target : folders) cases.push_back({folders[at] + "/link", target});
    for (const Case& c : cases) {
        std::filesystem::create_directory_symlink(Path(c.target), Path(c.link));
        const Walked walked = Walk("textures", m_dir.path());
        const bool outside = c.target == "other";
        const std::set<std::string> expected = realFiles(outside ? std::vector<std::string>{"textures", "other"}
                                                                   : std::vector<std::string>{"textures"});
        EXPECT_EQ(std::set<std::string>(walked.files.begin(), walked.files.end()), expected) << c.link << " -> " << c.target;
        EXPECT_EQ(walked.files.size(), expected.size()) << c.link << " -> " << c.target;
        EXPECT_EQ(std::set<std::string>(walked.folders.begin(), walked.folders.end()).size(), walked.folders.size())
            << c.link << " -> " << c.target;
        EXPECT_EQ(walked.metAgain, outside ? 0 : 1) << c.link << " -> " << c.target;
        std::filesystem::remove(Path(c.link));
    }
    // Two links to the folder they stand in, and two folders linked to each other.
    std::filesystem::create_directory_symlink(".", Path("textures/models/a"));
    std::filesystem::create_directory_symlink(".", Path("textures/models/b"));
    std::filesystem::create_directory_symlink("../../../other", Path("textures/models/deep/to_other"));
    std::filesystem::create_directory_symlink("../textures/models/deep", Path("other/to_deep"));
    const Walked walked = Walk("textures", m_dir.path());
    EXPECT_EQ(walked.files.size(), realFiles({"textures", "other"}).size());
    EXPECT_EQ(walked.folders.size(), 3u);  // models, deep and other: the walked folder is not met
    EXPECT_EQ(walked.metAgain, 3);
}

TEST(MatchWildcard, MatchesStarAndQuestionMarkIgnoringCase) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*", "anything", true},          {"*.txt", "a.TXT", true},      {"*.txt", "a.txt.bak", false},
        {"a?c", "abc", true},             {"a?c", "ac", false},          {"*a*b", "xxaxxb", true},
        {"*a*b", "xxaxxbx", false},       {"", "", true},                {"", "a", false},
        {"track*.ogg", "Track01.ogg", true},
    };
    for (const Case& c : cases) EXPECT_EQ(plat::MatchWildcard(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

}  // namespace
