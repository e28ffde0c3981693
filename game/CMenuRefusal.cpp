// The page of a level that cannot be played (a machine or a part of it cannot be made, its road
// cannot be driven, its world cannot be loaded): the player reads first what cannot be made and
// that the level is left, then the lines whoever mends the game's files needs, then how to go on.
// It stands over no world, on a dark screen, until a key or a click of the player's leads to the
// menu.
#include <algorithm>
#include <string>
#include <vector>

#include "core/ETextMgr.h"
#include "core/StringHelpers.h"
#include "game/CMenu.h"
#include "render/LayoutFrame.h"
#include "world/EEngine.h"

namespace {

// The lines keep to this width of the frame, centred on it.
constexpr float kLineWidth = 880.0f;
// The player's words are a title; the files' lines are smaller; the way on is a plain line.
constexpr float kPlayerScale = CMenu::kTitleScale, kFilesScale = CMenu::kItemScale, kWayOnScale = 1.0f;
constexpr float kPlayerStep = 38.0f, kFilesStep = 26.0f;
// Between the player's words and the files' lines, and before the way on.
constexpr float kGap = 28.0f;
// The page keeps this far from the frame's top and bottom; a files' line that would pass it is left
// out (the log and the error report hold them all).
constexpr float kMargin = 40.0f;

// Where a line too wide for the page may be broken: after a folder's or a word's end.
bool BreaksAfter(char c) { return c == ' ' || c == '\\' || c == '/' || c == '_' || c == '.'; }

// Whether the text fits a line of the page (and an item's text) at the glyph size.
bool Fits(const std::string& text, float size) {
    return text.size() < MenuItem::kTextSize && CMenu::LayoutWidth(text.c_str(), size) <= kLineWidth;
}

// The text in lines that fit the page at the glyph size: broken between words, and a word wider
// than a line (a long path) after the last folder that fits.
std::vector<std::string> Wrapped(std::string rest, float size) {
    std::vector<std::string> lines;
    while (!Fits(rest, size)) {
        // The longest start of the text that fits, ended where the text may break when it can be.
        size_t fits = 1;
        while (fits < rest.size() && Fits(rest.substr(0, fits + 1), size)) ++fits;
        size_t cut = fits;
        while (cut > 0 && !BreaksAfter(rest[cut - 1])) --cut;
        if (cut == 0) cut = fits;
        const std::string line = rest.substr(0, cut);
        lines.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
        const size_t next = rest.find_first_not_of(' ', cut);
        rest = next == std::string::npos ? std::string() : rest.substr(next);
    }
    if (!rest.empty()) lines.push_back(rest);
    return lines;
}

}  // namespace

void CMenu::ShowRefusedLevelPage() {
    ClearMessage();
    const LevelRefusal& refusal = g_Engine.Refusal();
    const std::vector<std::string> player = Wrapped(refusal.playerLine, kTextSize * kPlayerScale);
    std::vector<std::string> files;
    for (const std::string& line : refusal.lines)
        for (std::string& part : Wrapped(FolderPath(line.c_str()), kTextSize * kFilesScale)) files.push_back(std::move(part));
    // The page's height: the player's words, the files' lines and the way on, each block with its
    // gap; the files' lines that do not fit between the margins are left out.
    const auto height = [&] {
        return kPlayerStep * static_cast<float>(player.size()) + kGap + kFilesStep * static_cast<float>(files.size()) +
               kGap + kTextSize * kWayOnScale;
    };
    while (!files.empty() && height() > LayoutFrame::kHeight - 2 * kMargin) files.pop_back();
    float y = std::max(kMargin, (LayoutFrame::kHeight - height()) / 2);
    for (const std::string& line : player) {
        AddItem(MenuItem::kText, line.c_str(), 512, y, kPlayerScale, true, -1, false, false, false);
        y += kPlayerStep;
    }
    y += kGap;
    for (const std::string& line : files) {
        AddItem(MenuItem::kText, line.c_str(), 512, y, kFilesScale, true, -1, false, false, false);
        y += kFilesStep;
    }
    y += kGap;
    AddItem(MenuItem::kText, TextOf(">MBackToMenu"), 512, y, kWayOnScale, true, -1, false, false, false);
}

// As the level would have been left for it: the menu's scene, with the main page (the profiles page
// before a farmer is chosen).
void CMenu::LeaveRefusedLevel() {
    CloseMenu();
    LoadResources(10, true);
}
