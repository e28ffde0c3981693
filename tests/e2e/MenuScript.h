#pragma once
// A player's input to the menu as a script, and what the menu's pages and profile files are read
// with: the pixels of a screenshot near a colour, the profile file's 32-bit fields.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DemoRun.h"
#include "Screenshot.h"

namespace test {

// A place on a menu page, in the menu's 1024 x 768 frame.
struct MenuPlace {
    double x, y;
};
// The places a new farmer clicks on the way to the first machine and on to the first race.
inline constexpr MenuPlace kNewProfileLine{180, 574};   // the profiles page's empty line
inline constexpr MenuPlace kProfileLine{180, 222};      // slot 0's profile
inline constexpr MenuPlace kPlayButton{720, 222};       // beside the chosen profile
inline constexpr MenuPlace kNormalButton{512, 390};     // the difficulty page's normal
inline constexpr MenuPlace kBuyButton{512, 650};        // the shop's buy
inline constexpr MenuPlace kRoutesButton{150, 190};     // the main menu's events: the route grid
inline constexpr MenuPlace kFarmersButton{150, 440};    // the main menu's farmers: the profiles page
inline constexpr MenuPlace kFirstRouteTile{250, 139};   // the route grid's route 0
inline constexpr MenuPlace kStartButton{512, 630};      // the route page's start
inline constexpr MenuPlace kMainMenuButton{512, 555};   // the result page's way back to the menu

// Positions are in the menu's 1024 x 768 frame; the menu's cursor is the mouse's angles (x / pi of
// the width, y / pi of the height), and in the menu a mouse count turns by sensitivity 0.4 x 0.01
// rad across and twice that up and down. A move of this many counts takes the cursor out to the
// top left corner, where it stops.
constexpr int kToTheCorner = -20000;
// The mouse counts from the top left corner to the point.
inline long CursorCountsX(double x) { return std::lround(x / 1024 * 3.14159265358979 / 0.004); }
inline long CursorCountsY(double y) { return std::lround(y / 768 * 3.14159265358979 / 0.008); }

// The input of a journey.
class MenuScript {
public:
    void Key(int frame, const char* key) {
        Add(frame, std::string("keydown ") + key);
        Add(frame + 1, std::string("keyup ") + key);
    }
    void Shot(int frame) { Key(frame, "F8"); }
    // Space at the level's prompt frame: the start prompt ended.
    void EndThePrompt() { Key(kPromptFrame, "Space"); }
    void Click(int frame, double x, double y) {
        MoveTo(frame, x, y);
        Add(frame + 4, "mousedown 0");
        Add(frame + 6, "mouseup 0");
    }
    void Click(int frame, MenuPlace at) { Click(frame, at.x, at.y); }
    // A new farmer's profile: the new-profile line clicked at the frame, the name typed a key
    // every third frame from 20 frames later, and Return 50 frames after the click.
    void NameNewFarmer(int frame, const char* name = "FARMER") {
        Click(frame, kNewProfileLine);
        for (int i = 0; name[i]; ++i) Key(frame + 20 + 3 * i, std::string(1, name[i]).c_str());
        Key(frame + 50, "Return");
    }
    // A new farmer named from the frame on, chosen and played on normal difficulty: the shop
    // opens 140 frames later.
    void NewFarmerOnNormal(int frame) {
        NameNewFarmer(frame);
        Click(frame + 70, kProfileLine);
        Click(frame + 90, kPlayButton);
        Click(frame + 130, kNormalButton);
    }
    // The cursor to the top left corner, then to the point by the frame after next.
    void MoveTo(int frame, double x, double y) {
        Add(frame, "mousemove " + std::to_string(kToTheCorner) + " " + std::to_string(kToTheCorner));
        Add(frame + 2, "mousemove " + std::to_string(CursorCountsX(x)) + " " + std::to_string(CursorCountsY(y)));
    }
    // A click as quick as a tap: the press and the release reach the game before the same frame.
    void QuickClick(int frame, MenuPlace at) {
        MoveTo(frame, at.x, at.y);
        Add(frame + 4, "mousedown 0");
        Add(frame + 4, "mouseup 0");
    }
    // The cursor rests in the middle of the screen, where the menu's camera settles on its socket.
    void CursorToTheMiddle(int frame) {
        Add(frame, "mousemove -20000 -20000");
        Add(frame + 2, "mousemove 393 314");
    }
    // Keys typed into the console: it opens, takes the line and Enter, and closes.
    void TypeIntoConsole(int frame, const std::string& line) { m_text += Typed(unsigned(m_start + frame), line); }
    void Add(int frame, const std::string& event) {
        m_text += std::to_string(m_start + frame) + " " + event + "\n";
    }
    // The demo race's drive (DemoRaceDrive) up to the frame given.
    void DriveDemoRace(int until) {
        for (const std::string& line : LinesOf(DemoRaceDrive())) {
            int frame = 0;
            char event[64] = {};
            if (std::sscanf(line.c_str(), "%d %63[^\n]", &frame, event) == 2 && frame < until) Add(frame, event);
        }
    }
    // Later frames count from this one.
    void StartAt(int frame) { m_start = frame; }
    const std::string& Text() const { return m_text; }

private:
    std::string m_text;
    int m_start = 0;
};

// A farmer's profile already made: it is picked on the profiles page, then the route grid, the first
// route and its start; the level's frames count from then on.
inline MenuScript ToTheFirstRoutesStart() {
    MenuScript s;
    s.Click(20, kProfileLine);
    s.Click(40, kPlayButton);
    s.Click(70, kRoutesButton);
    s.Click(100, kFirstRouteTile);
    s.Click(130, kStartButton);
    s.StartAt(136);
    return s;
}

// Onto a level's script: the start prompt ended, the machine driven off and stopped; "koniec 1"
// typed at the console wins the run, whose fade takes eight seconds before the outro (on the cup)
// or the result.
inline void WinAfterTheStart(MenuScript& s) {
    s.EndThePrompt();
    s.Add(kReleaseFrame, "keydown Up");
    s.Add(500, "keyup Up");
    s.TypeIntoConsole(520, "koniec 1");
}

// The dialogs before the game's first frame: the launcher's skip-intro box and "Start the game!";
// the very first start (no saved video options) shows the video options first, which OK closes.
// The first start also turns the shadows and the grass off in the video options: drawn by the
// software renderer of a headless run, they would make the race slow. The launcher keeps the box
// ticked for the next start: a start after one that ticked it leaves it as it is.
inline std::string LauncherInput(bool firstStart, bool tickSkipIntro = true) {
    std::string script;
    std::vector<const char*> clicks;
    if (firstStart) clicks = {"40 96", "40 124", "210 344"};
    if (tickSkipIntro) clicks.push_back("40 312");
    clicks.push_back("102 438");
    for (const char* at : clicks) script += std::string("0 mousedown 0 ") + at + "\n0 mouseup 0 " + at + "\n";
    return script;
}

// Past the launcher, the menu opens on the game's first frame; a journey's steps count from a few
// frames later.
constexpr int kMenuOpen = 20;

// The pixels of a rectangle (in 1024 x 768 units) of an 800 x 600 screenshot near a colour.
inline int CountNear(const Picture& p, double left, double top, double right, double bottom, uint32_t rgb) {
    const Colour c{double(rgb >> 16 & 0xFF), double(rgb >> 8 & 0xFF), double(rgb & 0xFF)};
    const double s = 800.0 / 1024;
    int n = 0;
    for (int y = int(top * s); y < int(bottom * s); ++y)
        for (int x = int(left * s); x < int(right * s); ++x) {
            const Colour a = p.At(x, y);
            n += std::abs(a[0] - c[0]) + std::abs(a[1] - c[1]) + std::abs(a[2] - c[2]) < 60 ? 1 : 0;
        }
    return n;
}

// The menu's text colours: plain and idle button.
constexpr uint32_t kPlainText = 0xCFBC98, kIdleButton = 0xA36719;

// A text a menu page shows: what it is, its box in the menu's 1024 x 768 frame, and its colour.
struct PageText {
    const char* what;
    double left, top, right, bottom;
    uint32_t colour;
};
// The texts of the pages a new farmer goes through, where the pages put them.
namespace page {
inline constexpr PageText kProfilesTitle{"profiles title", 100, 135, 260, 170, kPlainText};
inline constexpr PageText kNewProfileLine{"new-profile line", 100, 560, 260, 595, kIdleButton};
inline constexpr PageText kTypedName{"typed name", 376, 560, 520, 595, kPlainText};
inline constexpr PageText kProfilesName{"profile's name", 100, 207, 260, 242, kIdleButton};
inline constexpr PageText kPlayButton{"play button", 660, 207, 780, 242, kIdleButton};
inline constexpr PageText kDifficultyQuestion{"difficulty question", 300, 175, 724, 215, kPlainText};
inline constexpr PageText kNormalButton{"normal button", 450, 375, 574, 405, kIdleButton};
inline constexpr PageText kShopTitle{"shop title", 330, 112, 694, 150, kPlainText};
inline constexpr PageText kGarageTitle{"garage title", 440, 12, 584, 50, kPlainText};
inline constexpr PageText kMainMenuTitle{"main menu title", 420, 12, 604, 50, kPlainText};
inline constexpr PageText kRoutesButton{"routes button", 130, 176, 260, 210, kIdleButton};
inline constexpr PageText kRouteZerosTask{"route 0's task", 158, 120, 560, 140, kIdleButton};
inline constexpr PageText kRouteInfo{"route info", 250, 78, 774, 104, kPlainText};
inline constexpr PageText kStartButton{"start button", 470, 616, 554, 650, kIdleButton};
}  // namespace page

// A text looked for in a screenshot of the run, by its number.
struct ShotText {
    int shot;
    PageText text;
};

// The screenshot of the game folder by its number ("qv_screen0003.bmp").
inline Picture ScreenshotOf(const std::filesystem::path& game, int shot) {
    char name[32];
    std::snprintf(name, sizeof name, "qv_screen%04d.bmp", shot);
    return Picture(ReadWholeFile(game / name));
}

// Each text shows in its screenshot, an 800 x 600 one, in its box and colour.
inline void ExpectPageTexts(const std::filesystem::path& game, std::initializer_list<ShotText> expects) {
    for (const ShotText& e : expects) {
        const Picture p = ScreenshotOf(game, e.shot);
        ASSERT_EQ(p.Width(), 800) << e.text.what << " in shot " << e.shot;
        EXPECT_GT(CountNear(p, e.text.left, e.text.top, e.text.right, e.text.bottom, e.text.colour), 20)
            << e.text.what << " in shot " << e.shot;
    }
}

}  // namespace test
