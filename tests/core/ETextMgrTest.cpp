// Text keys: loading "scripts\text_keys.txt" with its rules, look-ups and in-line substitution.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/ETextMgr.h"
#include "support/GameGlobals.h"
#include "support/TestSupport.h"

namespace {

// Each test gets its own `m_mgr`; `g_TextMgr` is only touched where named. `TearDown` reloads
// `g_TextMgr` after the base class's `TearDown` has run. Without that, texts a test loaded into
// the global, as TheGlobalLoadsTheGameData does, would still be there for the next test.
class ETextMgrTest : public test::StartDirTest {
protected:
    void ResetGlobals() override { test::ResetCoreGlobals(); }
    void TearDown() override {
        StartDirTest::TearDown();
        g_TextMgr.Load();
    }

    // `ETextMgr::Load` takes no path, so the content must go to the fixed name
    // "scripts\\text_keys.txt" before loading.
    void Load(const std::string& content) {
        WriteFile("scripts\\text_keys.txt", content);
        m_mgr.Load();
    }

    // The buffer is zero-padded to `capacity` so substitution has room to lengthen the line in
    // place. For example, "one >A two" (10 characters) gets 512 bytes. Converting through
    // `c_str()` cuts the result at the first NUL, leaving only the substituted line.
    std::string Replace(const std::string& line, size_t capacity = 512) const {
        std::string buffer = line;
        buffer.resize(capacity > line.size() ? capacity : line.size() + 1, '\0');
        m_mgr.ReplaceKeysInLine(buffer.data(), capacity);
        return buffer.c_str();
    }

    ETextMgr m_mgr;
};

// A line not starting with '>' in its first column is a note, even an indented one. The key runs
// to the first blank or tab, and the rest is trimmed. A '=' after the blanks starts the text at
// the very next character.
TEST_F(ETextMgrTest, LoadsKeysAndTextsWithEveryRule) {
    Load("Notes at the top are ignored.\n"
         "  >Indented is a note too\n"
         ">Plain Hello field\n"
         ">Tabbed\t\tText after tabs  \t\n"
         ">Equals =Direct text\n"
         ">EqualsBlank = Kept blank\n"
         ">Quote Farmer\x92s barn\n"
         ">Marks Ready , set ! Go ?Yes ; no : maybe .\n"
         ">TwoBlanks End  .\n"
         ">Empty\n"
         ">EmptyBlanks    \n"
         ">OneChar =\n"
         "\n");
    EXPECT_STREQ(m_mgr.GetText(">Plain"), "Hello field");
    EXPECT_STREQ(m_mgr.GetText(">Tabbed"), "Text after tabs");
    EXPECT_STREQ(m_mgr.GetText(">Equals"), "Direct text");
    // The blank after '=' survives because the text starts right after '=', unlike the trimmed
    // plain form.
    EXPECT_STREQ(m_mgr.GetText(">EqualsBlank"), " Kept blank");
    EXPECT_STREQ(m_mgr.GetText(">Quote"), "Farmer's barn");
    // A single blank before each of , ! ? ; : and . is dropped.
    EXPECT_STREQ(m_mgr.GetText(">Marks"), "Ready, set! Go?Yes; no: maybe.");
    // Only one of the two blanks before '.' is dropped.
    EXPECT_STREQ(m_mgr.GetText(">TwoBlanks"), "End .");
    EXPECT_STREQ(m_mgr.GetText(">Empty"), "");
    EXPECT_STREQ(m_mgr.GetText(">EmptyBlanks"), "");
    EXPECT_STREQ(m_mgr.GetText(">OneChar"), "");
    // The indented line was a note, so this is a missing key and gives "".
    EXPECT_STREQ(m_mgr.GetText(">Indented"), "");
    // Ten keys from Plain to OneChar; Indented is not among them.
    EXPECT_EQ(m_mgr.Count(), 10u);
    // No key repeats, so no labels report file is created.
    EXPECT_FALSE(Exists("!labels.txt"));
}

TEST_F(ETextMgrTest, GetTextIgnoresCaseAndNeverGivesNull) {
    Load(">GameName Furrow Cup\n");
    EXPECT_STREQ(m_mgr.GetText(">gamename"), "Furrow Cup");
    EXPECT_STREQ(m_mgr.GetText(">GAMENAME"), "Furrow Cup");
    ASSERT_NE(m_mgr.GetText(">Missing"), nullptr);
    EXPECT_STREQ(m_mgr.GetText(">Missing"), "");
    EXPECT_STREQ(m_mgr.GetText(nullptr), "");
}

// A missing key is reported once per load, compared without case, so ">mcount" adds no second
// line. `FindText` never reports and gives nullptr for a missing key, where `GetText` gives "".
TEST_F(ETextMgrTest, AKeyTheFileLacksIsNamedOnceInTheErrorReport) {
    Load(">GameName Furrow Cup\n");
    // Asked every frame, and in another case: one line.
    for (int frame = 0; frame < 3; ++frame) EXPECT_STREQ(m_mgr.GetText(">MCount"), "");
    EXPECT_STREQ(m_mgr.GetText(">mcount"), "");
    EXPECT_STREQ(m_mgr.GetText(">GameName"), "Furrow Cup");
    // A key that may be absent by design is looked up without a report.
    EXPECT_EQ(m_mgr.FindText(">LL9T5"), nullptr);
    EXPECT_STREQ(m_mgr.FindText(">gamename"), "Furrow Cup");
    EXPECT_EQ(ReadFile("!error.txt"), "Text key >MCount is missing from scripts\\text_keys.txt\n");

    // A new load starts a new record: the key is named again.
    m_mgr.Load();
    m_mgr.GetText(">MCount");
    // The line from the first load plus the one named again after the reload.
    EXPECT_EQ(test::LinesOf(ReadFile("!error.txt")).size(), 2u);
}

// A manager that was never loaded reports nothing for missing keys.
TEST_F(ETextMgrTest, WithoutAFileNothingIsReported) {
    ETextMgr empty;
    EXPECT_EQ(empty.Count(), 0u);
    EXPECT_STREQ(empty.GetText(">GameName"), "");
    EXPECT_FALSE(Exists("!error.txt"));
}

// Each later key is reported once for every earlier key it matches without case. DUP matches Dup
// (1 line), and dup matches Dup and DUP (2 lines), so 3 lines in all. `GetText` takes the last
// text, while substitution finds each spelling's own.
TEST_F(ETextMgrTest, DuplicatesAreReportedAndTheLastOneWins) {
    Load(">Dup first\n>DUP second\n>dup third\n>Other x\n");
    EXPECT_EQ(ReadFile("!labels.txt"), "Duplicate label >DUP\nDuplicate label >dup\nDuplicate label >dup\n");
    EXPECT_STREQ(m_mgr.GetText(">Dup"), "third");
    EXPECT_STREQ(m_mgr.GetText(">DUP"), "third");
    // Substitution matches the key exactly in case.
    EXPECT_EQ(Replace("a >Dup b >DUP c >dup"), "a first b second c third");
}

// The labels report is appended to, not restarted: one duplicate per load over two loads gives two
// lines.
TEST_F(ETextMgrTest, TheLabelsReportAccumulatesOverLoads) {
    Load(">A 1\n>a 2\n");
    m_mgr.Load();
    EXPECT_EQ(ReadFile("!labels.txt"), "Duplicate label >a\nDuplicate label >a\n");
}

// The overlong line's text becomes the overflow message, and loading goes on with the next line.
TEST_F(ETextMgrTest, AnOverlongFileLineGetsTheOverflowText) {
    Load(">Long " + std::string(520, 'x') + "\n>Next ok\n");
    EXPECT_STREQ(m_mgr.GetText(">Long"), "_string too long!");
    EXPECT_STREQ(m_mgr.GetText(">Next"), "ok");
}

TEST_F(ETextMgrTest, CarriageReturnsOfTheFileAreDropped) {
    Load(">A Alpha\r\n>B Beta\r\n");
    EXPECT_STREQ(m_mgr.GetText(">A"), "Alpha");
    EXPECT_STREQ(m_mgr.GetText(">B"), "Beta");
}

TEST_F(ETextMgrTest, AMissingFileLeavesNoEntriesAndNoReport) {
    m_mgr.Load();
    EXPECT_EQ(m_mgr.Count(), 0u);
    EXPECT_STREQ(m_mgr.GetText(">GameName"), "");
    EXPECT_FALSE(Exists("!labels.txt"));
}

// The file is found from the start directory, not the process's current one. Inside the block the
// current directory holds its own "elsewhere" file, yet "start" is loaded.
TEST_F(ETextMgrTest, LoadsFromTheStartDirectoryWhateverTheCurrentDirectory) {
    WriteFile("scripts\\text_keys.txt", ">Where start\n");
    test::TempDir elsewhere;
    test::WriteWholeFile(elsewhere.path() / "scripts" / "text_keys.txt", ">Where elsewhere\n");
    {
        test::CurrentDirectory inside(elsewhere.path());
        m_mgr.Load();
    }
    EXPECT_STREQ(m_mgr.GetText(">Where"), "start");
}

// A token runs from '>' to the next blank, tab or end of line. Only tokens matching a key exactly,
// in full and in case, are replaced. A key with empty text removes the token and keeps the blanks
// on both sides.
TEST_F(ETextMgrTest, ReplacesKeysInLines) {
    Load(">A Alpha\n>B Beta text\n>Nested says >A\n>Empty\n");
    struct Case {
        const char* line;
        const char* expected;
    } cases[] = {
        {"one >A two", "one Alpha two"},
        {">A", "Alpha"},
        {">A\t>B", "Alpha\tBeta text"},
        {"x>A y", "xAlpha y"},                // a '>' inside a word starts a token too
        {"one >Undefined two", "one >Undefined two"},
        {"one >a two", "one >a two"},         // case-sensitive
        {">AB", ">AB"},                        // the whole token must match
        {"q >Nested", "q says >A"},           // a text is not searched again
        {"[>Empty]", "[>Empty]"},             // "]" belongs to the token
        {"a >Empty b", "a  b"},
        {">> >A", ">> Alpha"},
        {"", ""},
        {"no keys here", "no keys here"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Replace(c.line), c.expected);
    }
}

// The 16-byte line is followed by a guard in the same struct. The result "a " plus 13 k's is 15
// characters plus a NUL, exactly 16 bytes, so " b" is lost. The untouched 'G's show nothing was
// written past the stated capacity.
TEST_F(ETextMgrTest, SubstitutionRespectsTheBufferCapacity) {
    Load(">K " + std::string(300, 'k') + "\n");
    struct {
        char line[16];
        char guard[16];
    } buffer;
    std::memset(buffer.guard, 'G', sizeof buffer.guard);
    std::strcpy(buffer.line, "a >K b");
    m_mgr.ReplaceKeysInLine(buffer.line, sizeof buffer.line);
    EXPECT_EQ(std::string(buffer.line), "a " + std::string(13, 'k'));
    EXPECT_EQ(std::string(buffer.guard, sizeof buffer.guard), std::string(16, 'G'));
}

// Each ">K " becomes 500 k's and a blank, about 5010 characters in all. Although 8192 bytes are
// offered, the result stops at 4095 characters, so a limit of its own applies beyond the given
// capacity.
TEST_F(ETextMgrTest, AnExpandedLineStopsAt4095Characters) {
    Load(">K " + std::string(500, 'k') + "\n");
    std::string line;
    for (int i = 0; i < 10; ++i) line += ">K ";
    std::string big(8192, '\0');
    std::memcpy(big.data(), line.data(), line.size());
    m_mgr.ReplaceKeysInLine(big.data(), big.size());
    EXPECT_EQ(std::strlen(big.c_str()), 4095u);
}

// The bundled key file is copied into the start directory and loaded through the global. If any
// duplicate is found, the assertion message prints the labels report.
TEST_F(ETextMgrTest, TheGlobalLoadsTheGameData) {
    // The global manager was filled while globals were constructed; here it is filled again from
    // the bundled data, as the program sees it.
    WriteFile("scripts\\text_keys.txt",
              test::ReadWholeFile(std::filesystem::path(FURROW_GAME_DIR) / "scripts" / "text_keys.txt"));
    g_TextMgr.Load();
    EXPECT_STREQ(g_TextMgr.GetText(">GameName"), "Furrow Cup");
    EXPECT_STRNE(g_TextMgr.GetText(">TD01"), "");
    EXPECT_FALSE(Exists("!labels.txt")) << ReadFile("!labels.txt");
}

}  // namespace
