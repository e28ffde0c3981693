// Lines of a text in memory end at CR LF, a bare LF or a bare CR, and no character of the next
// line is lost; a long line is read up to the limit and its rest passed over.
#include "world/TextLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ConsoleLogTest.h"
#include "support/GameGlobals.h"
#include "world/BezierMgr.h"
#include "world/CRoutesMgr.h"
#include "world/CutsceneMgr.h"
#include "world/EWorldMgr.h"
#include "world/GameAI.h"

namespace {

using Lines = std::vector<std::string>;

Lines Split(std::string_view text, size_t limit = 100) {
    TextLines lines(text, limit);
    Lines out;
    for (std::string_view line; lines.Next(line);) out.emplace_back(line);
    return out;
}

TEST(TextLines, EveryLineEndKeepsTheNextLineWhole) {
    const struct {
        const char* text;
        Lines lines;
    } cases[] = {
        {"mesh a\r\nname b\r\n", {"mesh a", "name b"}},
        {"mesh a\nname b\n", {"mesh a", "name b"}},
        {"mesh a\rname b\r", {"mesh a", "name b"}},
        {"mesh a\r\nname b\nflags 1\rxpos 2", {"mesh a", "name b", "flags 1", "xpos 2"}},
        {"mesh a\r", {"mesh a"}},  // a CR as the very last byte
        {"\r\n\r\nx", {"", "", "x"}},
        {"\n\r", {"", ""}},  // LF, then a CR of its own
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(Split(c.text), c.lines) << c.text;
}

// A word past the limit would begin a line of its own: the rest of a long line is passed over,
// whatever line end follows it, or none.
TEST(TextLines, ALongLineIsReadUpToTheLimitAndItsRestPassedOver) {
    const struct {
        const char* text;
        Lines lines;
    } cases[] = {
        {"abcdefg\r\nhi", {"abc", "hi"}},
        {"abcdefg\nhi", {"abc", "hi"}},
        {"abcdefg\rhi", {"abc", "hi"}},
        {"abcdefg", {"abc"}},
        {"abcd\r\n\r\nhijklmn\n", {"abc", "", "hij"}},
        // A line of exactly the limit ends at its own line end, with no empty line after it.
        {"abc\r\nde", {"abc", "de"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Split(c.text, 3), c.lines) << c.text;
}

class TextReaders : public test::ConsoleLogTest {
protected:
    void ResetGlobals() override { test::ResetWorldGlobals(); }
};

// Every reader of these texts says its overlong lines once, naming its file: the first line by its
// number and length, the others by their count.
TEST_F(TextReaders, EachSaysItsOverlongLinesOnceNamingItsFile) {
    const std::string overlong(5000, 'x');
    const std::string text = "bezier_node a\r\n" + overlong + "\r\nnr 1\r\n" + overlong + "\r\n" + overlong + "\r\n";
    const struct {
        const char* file;
        void (*read)(const std::string& text);
    } readers[] = {
        {"worlds\\w.w", [](const std::string& t) { g_WorldMgr.ParseWorld(t, "worlds\\w.w"); }},
        {"worlds\\w.bzr", [](const std::string& t) { g_BezierMgr.ReadPaths(t, "worlds\\w.bzr"); }},
        {"scripts\\trasy.txt", [](const std::string& t) { g_RoutesMgr.ReadRoutes(t); }},
        {"scripts\\ai\\a.txt", [](const std::string& t) { g_GameAI.ReadScriptText(t, "scripts\\ai\\a.txt"); }},
        {"scripts\\cutscenes\\c.txt",
         [](const std::string& t) { g_CutsceneMgr.ReadScriptText(t, "scripts\\cutscenes\\c.txt"); }},
    };
    for (const auto& reader : readers) {
        const size_t before = ConsoleLines().size();
        reader.read(text);
        const std::vector<std::string> lines = ConsoleLines();
        const std::string head = std::string("ERROR: ") + reader.file + " line 2 is 5000 characters long, more than the ";
        int said = 0;
        for (size_t i = before; i < lines.size(); ++i)
            said += lines[i].rfind(head, 0) == 0 && lines[i].ends_with(" (and 2 more lines like it)");
        EXPECT_EQ(said, 1) << reader.file << testing::PrintToString(lines);
    }
}

}  // namespace
