#include "platform/input/ScriptInput.h"

#include <SDL2/SDL_scancode.h>
#include <gtest/gtest.h>

namespace {

using Kind = plat::ScriptEvent::Kind;

TEST(ScriptInput, ParsesEveryEventKind) {
    plat::ScriptParseResult r = plat::ParseInputScript(
        "# a comment line\n"
        "5 keydown Up   # trailing comment\n"
        "6 keyup return\n"
        "7 mousemove -3 4\n"
        "8 mousedown 1\n"
        "9 mouseup 2 120 45\n"
        "10 axis 1 -0.5\n"
        "11 button 3 down\n"
        "\n"
        "12 close\n");
    ASSERT_TRUE(r.errors.empty()) << r.errors.front().error;
    ASSERT_EQ(r.events.size(), 8u);
    EXPECT_EQ(r.events[0].kind, Kind::KeyDown);
    EXPECT_EQ(r.events[0].code, SDL_SCANCODE_UP);
    EXPECT_EQ(r.events[0].frame, 5u);
    EXPECT_EQ(r.events[1].code, SDL_SCANCODE_RETURN);
    EXPECT_EQ(r.events[2].dx, -3);
    EXPECT_EQ(r.events[2].dy, 4);
    EXPECT_EQ(r.events[3].kind, Kind::MouseDown);
    EXPECT_EQ(r.events[3].code, 1);
    EXPECT_EQ(r.events[4].kind, Kind::MouseUp);
    EXPECT_EQ(r.events[4].x, 120);
    EXPECT_EQ(r.events[4].y, 45);
    EXPECT_EQ(r.events[5].kind, Kind::Axis);
    EXPECT_FLOAT_EQ(r.events[5].value, -0.5f);
    EXPECT_TRUE(r.events[6].down);
    EXPECT_EQ(r.events[7].kind, Kind::Close);
}

TEST(ScriptInput, SkipsBadLinesAndSaysWhich) {
    const char* bad[] = {"keydown A", "-1 keydown A", "x keydown A", "3 mousedown 0 5", "3 mouseup 0 -1 5", "3 keydown NoSuchKey", "3 jump",
                         "3 mousedown 3", "3 axis 1 2.0", "3 button 1 sideways", "3 close now", "3 mousemove 1",
                         // A move beyond one report's counts (beyond an int, too).
                         "3 mousemove 99999999999 0", "3 mousemove 0 -32768", "3 mousemove 40000 1",
                         // The lowest long, whose magnitude a long cannot hold.
                         "3 mousemove -9223372036854775808 0", "3 mousemove 0 -9223372036854775808",
                         // An axis value that is no value of -1..1.
                         "3 axis 0 nan", "3 axis 0 -nan", "3 axis 0 inf", "3 axis 0 -inf"};
    for (const char* line : bad) {
        plat::ScriptParseResult r = plat::ParseInputScript(std::string("1 close\n") + line + "\n");
        EXPECT_EQ(r.events.size(), 1u) << line;
        ASSERT_EQ(r.errors.size(), 1u) << line;
        EXPECT_EQ(r.errors[0].error.rfind("line 2:", 0), 0u) << r.errors[0].error;
        EXPECT_EQ(r.errors[0].more, 0u) << line;
    }
    plat::ScriptParseResult longest = plat::ParseInputScript("1 mousemove -32767 32767\n");
    ASSERT_EQ(longest.events.size(), 1u);
    EXPECT_EQ(longest.events[0].dx, -32767);
    EXPECT_EQ(longest.events[0].dy, 32767);
}

// A script of many bad lines says each fault once, by its first line, with the count of the others;
// a name it quotes is quoted no further than a line of the log shows.
TEST(ScriptInput, ManyBadLinesAreSaidOnceForEachFault) {
    std::string text;
    for (int i = 0; i < 1000; ++i) text += "3 mousemove x y\n3 keydown NoSuch" + std::to_string(i) + "\n";
    text += "4 keydown " + std::string(1 << 20, 'K') + "\n5 close\n";
    const plat::ScriptParseResult r = plat::ParseInputScript(text);
    EXPECT_EQ(r.events.size(), 1u);
    ASSERT_EQ(r.errors.size(), 2u);
    EXPECT_EQ(r.errors[0].error, "line 1: expected DX DY of -32767..32767");
    EXPECT_EQ(r.errors[0].more, 999u);
    EXPECT_EQ(r.errors[1].error, "line 2: unknown key 'NoSuch0'");
    EXPECT_EQ(r.errors[1].more, 1000u);
    const plat::ScriptParseResult longName = plat::ParseInputScript("4 keydown " + std::string(1 << 20, 'K') + "\n");
    ASSERT_EQ(longName.errors.size(), 1u);
    EXPECT_EQ(longName.errors[0].error, "line 1: unknown key '" + std::string(40, 'K') + "...'");
}

TEST(ScriptInput, OrdersByFrameAndKeepsFileOrderWithinAFrame) {
    // Frame 0 holds the events for the dialogs shown before the first frame.
    plat::ScriptParseResult r = plat::ParseInputScript("9 close\n2 keydown A\n2 keyup A\n0 keydown B\n");
    ASSERT_EQ(r.events.size(), 4u);
    EXPECT_EQ(r.events[0].frame, 0u);
    EXPECT_EQ(r.events[1].kind, Kind::KeyDown);
    EXPECT_EQ(r.events[2].kind, Kind::KeyUp);
    EXPECT_EQ(r.events[3].kind, Kind::Close);
}

}  // namespace
