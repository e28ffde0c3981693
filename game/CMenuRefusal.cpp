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

// A text of several lines is made narrower by this much at a time while its lines stay as many.
constexpr float kBalanceStep = 16.0f;

// Where a word wider than a line (a long path) may be broken: after a folder's or a part's end.
bool BreaksWordAfter(char c) { return c == '\\' || c == '/' || c == '_' || c == '.'; }

// The end of the last break within the start of the text: after its last blank, else after the
// last place the word may break; 0 for none.
size_t LastBreak(const std::string& text, size_t within, bool (*breaksAfter)(char)) {
    for (size_t end = within; end > 0; --end)
        if (breaksAfter(text[end - 1])) return end;
    return 0;
}

// Whether the text fits a line of the width (and an item's text) at the glyph size.
bool Fits(const std::string& text, float size, float width) {
    return text.size() < MenuItem::kTextSize && CMenu::LayoutWidth(text.c_str(), size) <= width;
}

// The text in lines that fit the width at the glyph size: broken between words, and a word wider
// than a line (a long path) after the last folder that fits.
std::vector<std::string> WrappedTo(std::string rest, float size, float width) {
    std::vector<std::string> lines;
    while (!Fits(rest, size, width)) {
        // The longest start of the text that fits, ended where the text may break when it can be.
        size_t fits = 1;
        while (fits < rest.size() && Fits(rest.substr(0, fits + 1), size, width)) ++fits;
        size_t cut = LastBreak(rest, fits, [](char c) { return c == ' '; });
        if (!cut) cut = LastBreak(rest, fits, BreaksWordAfter);
        if (!cut) cut = fits;
        const std::string line = rest.substr(0, cut);
        lines.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
        const size_t next = rest.find_first_not_of(' ', cut);
        rest = next == std::string::npos ? std::string() : rest.substr(next);
    }
    if (!rest.empty()) lines.push_back(rest);
    return lines;
}

// The text in as few lines as fit the page, of even lengths: a sentence broken in two is not a
// long line and a word left alone under it.
std::vector<std::string> Wrapped(const std::string& text, float size) {
    std::vector<std::string> lines = WrappedTo(text, size, kLineWidth);
    for (float width = kLineWidth - kBalanceStep; lines.size() > 1 && width > 0; width -= kBalanceStep) {
        std::vector<std::string> narrower = WrappedTo(text, size, width);
        if (narrower.size() > lines.size()) break;
        lines = std::move(narrower);
    }
    return lines;
}

}  // namespace

void CMenu::ShowRefusedLevelPage() {
    ClearMessage();
    const LevelRefusal& refusal = g_Engine.Refusal();
    const std::vector<std::string> player = Wrapped(refusal.playerLine, kTextSize * kPlayerScale);
    const std::vector<std::string> wayOn = Wrapped(TextOf(">MBackToMenu"), kTextSize * kWayOnScale);
    std::vector<std::string> files;
    for (const std::string& line : refusal.lines)
        for (std::string& part : Wrapped(FolderPath(line.c_str()), kTextSize * kFilesScale)) files.push_back(std::move(part));
    // The page's height: the player's words, the files' lines and the way on, a gap between each;
    // the files' lines that do not fit between the margins are left out.
    const auto height = [&] {
        return kPlayerStep * static_cast<float>(player.size()) + kGap + kFilesStep * static_cast<float>(files.size()) +
               kGap + kFilesStep * static_cast<float>(wayOn.size());
    };
    while (!files.empty() && height() > LayoutFrame::kHeight - 2 * kMargin) files.pop_back();
    float y = std::max(kMargin, (LayoutFrame::kHeight - height()) / 2);
    // The lines of a block centred from y on, a step apart; the files' lines greyed, as a disabled
    // item is: they are not what the player has to read.
    const auto addBlock = [&](const std::vector<std::string>& lines, float scale, float step, bool greyed) {
        for (const std::string& line : lines) {
            AddItem(MenuItem::kText, line.c_str(), 512, y, scale, true, -1, greyed, false, false);
            y += step;
        }
        y += kGap;
    };
    addBlock(player, kPlayerScale, kPlayerStep, false);
    addBlock(files, kFilesScale, kFilesStep, true);
    addBlock(wayOn, kWayOnScale, kFilesStep, false);
}

// As the level would have been left for it: the menu's scene, with the main page (the profiles page
// before a farmer is chosen).
void CMenu::LeaveRefusedLevel() {
    CloseMenu();
    LoadResources(10, true);
}
