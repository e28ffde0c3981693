// The pages with more than a list of buttons: the route grid and the route's information, the
// profiles with name entry, the difficulty of a new profile, the achievements, the option sliders,
// the controls with key capture and the credits.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/CCommandMgr.h"
#include "core/ESettings.h"
#include "core/ETextMgr.h"
#include "core/StringHelpers.h"
#include "game/Achievements.h"
#include "game/CHudPanel.h"
#include "game/CMainGame.h"
#include "game/CMenu.h"
#include "game/CProfileMgr.h"
#include "game/MachineRules.h"
#include "render/EFont.h"
#include "render/LayoutFrame.h"
#include "vehicles/CPlayer.h"
#include "vehicles/RuchMgr.h"
#include "vehicles/VehicleType.h"
#include "world/CRoutesMgr.h"
#include "world/EEngine.h"

namespace {

constexpr float kTileSize = 16.0f;
constexpr uint32_t kTileColour = 0x80808080;
// A closed tile is darker, its medal faded: it reads as out of reach before its text is read.
constexpr uint32_t kClosedTileColour = 0x80202020, kClosedMedalColour = 0x60FFFFFF;
// The tile's texts stand right of its medal and keep clear of its right edge.
constexpr float kTileTextLeft = 38.0f, kTileTextRight = 6.0f;
constexpr uint32_t kKeyColour = 0xFFB0B070;
constexpr uint32_t kCaptureColour = 0xFF00FF00;
constexpr int kColumnRoutes = 11;
// The page holds three columns: a route past them would stand off the screen, out of the player's
// reach, so it is not listed.
constexpr int kGridRoutes = 3 * kColumnRoutes;
// The profiles page's message: lines centred on the page, the last one at the bottom line, over a
// dark panel so that they read on the picture.
constexpr float kMessageBottom = 736.0f;
constexpr float kMessageStep = 24.0f;
constexpr uint32_t kMessagePanelColour = 0xC0000000;
// How far a dark panel reaches past the lines it stands behind, across and down.
constexpr float kPanelMargin[2] = {16.0f, 8.0f};
// The box a new name is typed in, shown while a name is typed: the name in it, and under it the
// hint's lines, kept within its width (it ends at x 683; the hint keeps a few units off).
constexpr float kNameBox[4] = {352.0f, 552.0f, 683.0f, 603.0f};
constexpr uint32_t kNameBoxColour = 0x9E080805;
constexpr float kNameLeft = 360.0f, kNameTop = 564.0f, kNameBoxRight = 676.0f, kNameHintTop = 600.0f;
// The typed name stands this far right of its ">".
constexpr float kNameMarkRoom = 16.0f;
constexpr int kControlsRows = 14;
// The controls table (labels and both key columns) over a dark panel, so that it reads on the
// menu's scene.
constexpr float kControlsPanel[4] = {124.0f, 134.0f, 970.0f, 564.0f};
// The profiles page: its column of farmers on the picture's panel, a row each.
constexpr float kRowsX = 180.0f, kFirstRow = 212.0f, kRowStep = 36.0f;
// The widest a farmer's name is drawn: within the row's wide bar, with room for the mark before it.
constexpr float kRowNameWidth = 192.0f;
// The mark before the chosen farmer's name, and the gap between them.
constexpr const char* kOfferMark = ">";
constexpr float kOfferMarkGap = 6.0f;

// The rows of the controls page: label and command.
struct ControlRow {
    const char* label;
    uint32_t command;
};
constexpr ControlRow kControls[kControlsRows] = {
    {">K01", 3},  {">K03", 4},  {">K09", 20}, {">K11", 21}, {">K05", 24}, {">K07", 25}, {">K13", 8},
    {">K19", 35}, {">K21", 38}, {">K23", 33}, {">K25", 34}, {">K33", 39}, {">K34", 41}, {">K35", 40},
};

// The task of a route, the first kind that applies.
const char* TaskKey(const RouteRecord& r) {
    if (r.m_bWithOpponents) return r.m_bSpecial ? ">TD09" : ">TD01";
    if (r.m_bBaling) return ">TD04";
    if (r.m_bMowing) return ">TD05";
    if (r.m_bGrassMowing) return ">TD07";
    if (r.m_bPloughing) return ">TD03";
    if (r.m_bSowing) return ">TD08";
    if (r.m_bSlalom) return ">TD02";
    if (r.m_bGrain) return ">TD06";
    if (r.m_bPlanting) return ">TD10";
    // Bale collecting has no line of the list above; the race's line would send a player looking for
    // opponents, so it has its own.
    if (r.m_bBaleCollecting) return ">TD12";
    return ">TD01";
}

// The profile's best time of a route, or that it has none yet: a route never finished keeps the
// reset time, which is no time the player drove.
void FormatBestTime(const ProfileRecord& profile, int32_t route, char* out, size_t size) {
    const float best = profile.BestTime(route);
    if (best >= CProfileMgr::kNoTime) {
        CopyBounded(out, size, TextOf(">MP13"));
        return;
    }
    char time[16];
    FormatLapTimeString(best, time);
    std::snprintf(out, size, "%s %s", TextOf(">MP12"), time);
}

// A difficulty that picks a table entry: one outside 0..2 (not chosen yet) reads as the hardest.
int TableDifficulty(int32_t difficulty) { return difficulty >= 0 && difficulty <= 2 ? difficulty : 2; }

// Adds a line to a text of lines.
void AppendLine(char* text, size_t size, const char* line) {
    const size_t length = std::strlen(text);
    std::snprintf(text + length, size - length, "%s%s", length ? "\n" : "", line);
}

// The line of a text of lines that starts at `from`, into `line`; answers where the next one starts
// (null after the last).
const char* NextLine(const char* from, char* line, size_t size) {
    const char* end = std::strchr(from, '\n');
    const size_t length = end ? static_cast<size_t>(end - from) : std::strlen(from);
    std::snprintf(line, size, "%.*s", static_cast<int>(length), from);
    return end ? end + 1 : nullptr;
}

// The label of a command's row on the controls page; null for a command the page does not show.
const char* RowLabel(uint32_t command) {
    for (const ControlRow& row : kControls)
        if (row.command == command) return TextOf(row.label);
    return nullptr;
}

// What the last load of the bindings took off the page's rows (an older file gave a kept key to
// another control, or another first key to a control whose first key is fixed), a line each.
void SayTakenKeys(char* text, size_t size) {
    const CCommandMgr& keys = g_CommandMgr;
    for (uint32_t i = 0; i < keys.m_uTakenCount; ++i) {
        const CCommandMgr::TakenBinding& taken = keys.m_Taken[i];
        const char* label = RowLabel(taken.command);
        if (!label) continue;
        char key[CCommandMgr::kKeyNameLength], first[CCommandMgr::kKeyNameLength], line[MenuItem::kTextSize];
        keys.NameInput(taken.code, key);
        const int keptFor = CCommandMgr::KeptFor(taken.code);
        if (keptFor >= 0 && static_cast<uint32_t>(keptFor) != taken.command) {
            std::snprintf(line, sizeof line, "%s %s %s: %s", key, TextOf(">MKeyTaken"), label,
                          TextOf(">MKeyTakenKept"));
        } else {
            keys.NameInput(CCommandMgr::FixedFirstKey(taken.command), first);
            std::snprintf(line, sizeof line, "%s %s %s: %s %s.", key, TextOf(">MKeyTaken"), label,
                          TextOf(">MKeyTakenFixed"), first);
        }
        AppendLine(text, size, line);
    }
}

// A key captured for a cell of the page goes there and leaves every other cell it held; a key the
// game keeps for a control of its own stays where it is, and the page says why.
void PutKeyInCell(int row, int column, uint32_t input, char* message, size_t size) {
    CCommandMgr& keys = g_CommandMgr;
    if (CCommandMgr::KeptFor(input) >= 0) {
        std::snprintf(message, size, "%s %s", keys.m_szKeyNames[input], TextOf(">MKeyKept"));
        return;
    }
    for (auto& binding : keys.m_Bindings)
        for (uint32_t& code : binding)
            if (code == input) code = 0;
    keys.m_Bindings[kControls[row].command][column] = input;
}

// A control whose first key is fixed takes a key only in its second cell; the page says so.
bool FirstKeyFixed(int row, int column, char* message, size_t size) {
    const uint32_t fixed = CCommandMgr::FixedFirstKey(kControls[row].command);
    if (column != 0 || !fixed) return false;
    char key[CCommandMgr::kKeyNameLength];
    g_CommandMgr.NameInput(fixed, key);
    std::snprintf(message, size, "%s %s %s. %s", TextOf(kControls[row].label), TextOf(">MKeyFixed1"), key,
                  TextOf(">MKeyFixed2"));
    return true;
}

bool Inside(float x, float y, const float (&r)[4]) {
    const LayoutFrame frame = LayoutFrame::OfScreen();
    return x >= frame.X(r[0]) && x <= frame.X(r[2]) && y >= frame.Y(r[1]) && y <= frame.Y(r[3]);
}

}  // namespace

// ---- Route grid --------------------------------------------------------------------------------

void CMenu::BuildRouteGrid() {
    m_uTileCount = 0;
    const ProfileRecord& profile = CurrentProfile();
    bool firstUnplayed = true;
    const int routes = std::min(g_RoutesMgr.m_iRouteCount, kGridRoutes);
    for (int i = 0; i < routes; ++i) {
        const RouteRecord& route = g_RoutesMgr.m_Routes[i];
        if (route.m_bHideInMenu) continue;
        RouteTile& tile = m_Tiles[m_uTileCount++];
        tile.m_uRoute = static_cast<uint32_t>(i);
        tile.m_bEnabled = profile.m_iMoney >= route.m_iEntryFee ? 1 : 0;
        tile.m_bLocked = 0;
        const float x = 120.0f + 280.0f * static_cast<float>(i / kColumnRoutes);
        const float y = 120.0f + 46.0f * static_cast<float>(i % kColumnRoutes);
        const float rect[4] = {x, y, x + 260, y + 38};
        const float icon[4] = {x, y + 3, x + 32, y + 35};
        std::memcpy(tile.m_fRect, rect, sizeof rect);
        std::memcpy(tile.m_fIcon, icon, sizeof icon);
        CopyBounded(tile.m_szTask, TextOf(TaskKey(route)));
        std::snprintf(tile.m_szTerms, sizeof tile.m_szTerms, "%s %i. %s %i.", TextOf(">MP15"), route.m_iEntryFee,
                      TextOf(">MP16"), route.m_iPrizes[0]);
        const float textWidth = rect[2] - kTileTextRight - (rect[0] + kTileTextLeft);
        tile.m_fTaskSize = FittedSize(tile.m_szTask, kTileSize, textWidth);
        tile.m_fTermsSize = FittedSize(tile.m_szTerms, kTileSize, textWidth);
        const uint32_t place = profile.BestPlace(i);
        tile.m_pMedal = &m_Medals[place <= 3 ? place : 0];
        if (place != 0) continue;
        // Only the first route still to play may be open; the next column shows once this one is won.
        if (!firstUnplayed) {
            tile.m_bEnabled = 0;
            tile.m_bLocked = 1;
        }
        firstUnplayed = false;
        if (i == 10 || i == 21) break;
    }
}

void CMenu::DrawRouteGrid() {
    g_Font.Begin();
    Print(TextOf(">MP05"), 312, 80, kHighlightColour, kTextSize, false);
    g_Font.Flush();
    for (uint32_t t = 0; t < m_uTileCount; ++t) {
        const RouteTile& tile = m_Tiles[t];
        const bool over = tile.m_bEnabled && Inside(m_fCursorX, m_fCursorY, tile.m_fRect);
        const float grow = over ? 4.0f : 0.0f;
        DrawTinted(m_Overlay, tile.m_fRect[0] - grow, tile.m_fRect[1] - grow, tile.m_fRect[2] + grow,
                   tile.m_fRect[3] + grow, tile.m_bEnabled ? kTileColour : kClosedTileColour);
        if (tile.m_pMedal)
            DrawTinted(*tile.m_pMedal, tile.m_fIcon[0], tile.m_fIcon[1], tile.m_fIcon[2], tile.m_fIcon[3],
                       tile.m_bEnabled ? 0xFFFFFFFF : kClosedMedalColour);
    }
    g_Font.Begin();
    for (uint32_t t = 0; t < m_uTileCount; ++t) {
        const RouteTile& tile = m_Tiles[t];
        const bool over = tile.m_bEnabled && Inside(m_fCursorX, m_fCursorY, tile.m_fRect);
        const uint32_t colour = !tile.m_bEnabled ? kDisabledColour : over ? kHoverColour : kIdleColour;
        const float x = tile.m_fRect[0] + kTileTextLeft;
        Print(tile.m_szTask, x, tile.m_fRect[1] + 2, colour, tile.m_fTaskSize, false);
        Print(tile.m_szTerms, x, tile.m_fRect[1] + 18, colour, tile.m_fTermsSize, false);
    }
    g_Font.Flush();
}

void CMenu::PickRoute() {
    for (uint32_t t = 0; t < m_uTileCount; ++t) {
        const RouteTile& tile = m_Tiles[t];
        if (!Inside(m_fCursorX, m_fCursorY, tile.m_fRect)) continue;
        if (!tile.m_bEnabled) {
            SayWhyClosed(tile);
            return;
        }
        m_iSelectedTile = static_cast<int32_t>(t);
        m_iSelectedRoute = g_RoutesMgr.m_iCurrentRoute = static_cast<int32_t>(tile.m_uRoute);
        BuildRouteInfo(m_iSelectedRoute);
        m_bWaitForRelease = 1;
        ShowPage(12);
        return;
    }
}

void CMenu::SayWhyClosed(const RouteTile& tile) {
    CopyBounded(m_szMessageText, TextOf(tile.m_bLocked ? ">MP20" : ">MP21"));
}

void CMenu::BuildRouteInfo(int32_t index) {
    for (char* line : m_szRouteInfo) line[0] = 0;
    if (index < 0 || index >= g_RoutesMgr.m_iRouteCount) return;
    const RouteRecord& route = g_RoutesMgr.m_Routes[index];
    const ProfileRecord& profile = CurrentProfile();
    // The route's own description says where the event goes (its text keys read as their texts);
    // the task's line, the same for every race, stands in for a route without one.
    CopyBounded(m_szRouteInfo[0], route.m_szDescription[0] ? route.m_szDescription : TextOf(TaskKey(route)));
    g_TextMgr.ReplaceKeysInLine(m_szRouteInfo[0], sizeof m_szRouteInfo[0]);
    const bool short_ = profile.m_iMoney < route.m_iEntryFee;
    std::snprintf(m_szRouteInfo[1], sizeof m_szRouteInfo[1], "%s $%i%s%s. %s $%i.", TextOf(">G30"), route.m_iEntryFee,
                  short_ ? " " : "", short_ ? TextOf(">G31") : "", TextOf(">G32"), route.m_iPrizes[0]);
    char best[128];
    FormatBestTime(profile, index, best, sizeof best);
    if (route.m_bWithOpponents) {
        std::snprintf(m_szRouteInfo[2], sizeof m_szRouteInfo[2], "%s.", best);
        return;
    }
    char first[16];
    FormatLapTimeString(route.m_fPlaceTimes[TableDifficulty(profile.m_iDifficulty) * 3], first);
    std::snprintf(m_szRouteInfo[2], sizeof m_szRouteInfo[2], "%s %s. %s.", TextOf(">G29"), first, best);
}

// ---- Profiles ----------------------------------------------------------------------------------

void CMenu::ShowProfilesPage() {
    ClearMessage();
    ComposeProfileNotices();
    m_bWaitForRelease = 1;
    AddItem(MenuItem::kText, TextOf(">M05"), kRowsX, 140, kTitleScale, true, -1, false, false, false);
    AddItem(MenuItem::kButton, TextOf(">M08"), kRowsX, 564, 1, true, 0, false, false, false);
    // A farmer's row has the wide bar: a name of up to 19 letters stands at a size that reads, clear
    // of the bar's ends and of the mark before the chosen one.
    for (uint32_t slot = 0; slot < CProfileMgr::kSlots; ++slot) {
        const ProfileRecord& p = g_ProfileMgr.m_Profiles[slot];
        const char* name = p.m_bUsed ? p.m_szName : " ";
        const float scale = FittedSize(name, kTextSize, kRowNameWidth) / kTextSize;
        AddItem(MenuItem::kButton, name, kRowsX, kFirstRow + kRowStep * slot, scale, true, p.m_bUsed ? 1 : -1, false, false,
                false);
    }
    if (m_iOfferedSlot < 0) return;
    const float y = kFirstRow + kRowStep * m_iOfferedSlot;
    if (m_iDeleteSlot < 0) {
        AddItem(MenuItem::kButton, TextOf(">M07"), 720, y, 1, true, 0, false, false, false);
        AddItem(MenuItem::kButton, TextOf(">M06"), 920, y, 1, true, 0, false, false, false);
        return;
    }
    AddItem(MenuItem::kButton, " ", 800, y, 1, true, -1, false, false, false);
    AddItem(MenuItem::kText, TextOf(">M06"), 900, y, 1, true, -1, false, false, false);
    AddItem(MenuItem::kButton, TextOf(">MYes"), 860, y + 36, 1, true, 0, false, false, false);
    AddItem(MenuItem::kButton, TextOf(">MNo"), 960, y + 36, 1, true, 0, false, false, false);
}

// One line for each profile file the player has to know about: one that could not be read, set
// aside or left where it was, and a farmer whose file could not be written.
void CMenu::ComposeProfileNotices() {
    for (uint32_t slot = 0; slot < CProfileMgr::kSlots; ++slot) {
        char line[MenuItem::kTextSize];
        if (const char* aside = g_ProfileMgr.SetAsidePath(slot); aside[0]) {
            std::snprintf(line, sizeof line, "%s %s.", TextOf(">MFileSetAside"), FolderPath(aside).c_str());
            AppendLine(m_szMessageText, sizeof m_szMessageText, line);
        }
        if (g_ProfileMgr.FileKept(slot)) {
            std::snprintf(line, sizeof line, "%s %s.", TextOf(">MFileKept"),
                          FolderPath(g_ProfileMgr.GetProfilePath(slot)).c_str());
            AppendLine(m_szMessageText, sizeof m_szMessageText, line);
        }
        AddSaveFailedNotice(slot);
        AddResultLostNotice(slot);
    }
}

void CMenu::AddSaveFailedNotice(uint32_t slot) {
    if (g_ProfileMgr.SaveFailed(slot)) AddFarmerNotice(slot, ">MFileUnsaved1", ">MFileUnsaved2");
}

void CMenu::AddResultLostNotice(uint32_t slot) {
    if (g_ProfileMgr.ResultLost(slot)) AddFarmerNotice(slot, ">MResultLost1", ">MResultLost2");
}

// The line of a farmer's file: the first text, the farmer's name, the second text and the file.
void CMenu::AddFarmerNotice(uint32_t slot, const char* firstKey, const char* secondKey) {
    const ProfileRecord& p = g_ProfileMgr.m_Profiles[slot];
    if (!p.m_bUsed) return;
    char line[MenuItem::kTextSize];
    std::snprintf(line, sizeof line, "%s %s %s %s.", TextOf(firstKey), p.m_szName, TextOf(secondKey),
                  FolderPath(g_ProfileMgr.GetProfilePath(slot)).c_str());
    AppendLine(m_szMessageText, sizeof m_szMessageText, line);
}

// The pages that show what the farmer has (the money, the medals) say, while it is so, that the
// farmer's file lacks it.
void CMenu::SayWhileUnsaved() {
    if (g_ProfileMgr.m_bProfileSelected) AddSaveFailedNotice(static_cast<uint32_t>(g_ProfileMgr.m_iCurrentSlot));
}

// Its start from a route page would be refused: the player learns why before.
void CMenu::SayMachineUnmade() {
    const int32_t slot = g_ProfileMgr.m_bProfileSelected ? CurrentProfile().m_iSelectedMachine : -1;
    if (slot < 0 || slot >= kShowcaseSlots || m_UnmadeShowcase[slot].empty()) return;
    const VehicleType* type = MachineRules::TypeOf(slot);
    const std::string line = std::string(TextOf(">MMachineUnmade1")) + " " + (type ? type->m_szName : "") + " " +
                             TextOf(">MMachineUnmade2") + " " + FolderPath(m_UnmadeShowcase[slot].c_str()) + ".";
    AppendLine(m_szMessageText, sizeof m_szMessageText, line.c_str());
}

void CMenu::DrawMessage() {
    if (!m_szMessageText[0]) return;
    const float size = kTextSize * kItemScale;
    char line[MenuItem::kTextSize];
    int lines = 0;
    float widest = 0;
    for (const char* at = m_szMessageText; at; ++lines) {
        at = NextLine(at, line, sizeof line);
        widest = std::max(widest, LayoutWidth(line, size));
    }
    const float top = kMessageBottom - kMessageStep * static_cast<float>(lines - 1);
    DrawTinted(m_Overlay, 512 - widest / 2 - kPanelMargin[0], top - kPanelMargin[1],
               512 + widest / 2 + kPanelMargin[0], kMessageBottom + size + kPanelMargin[1], kMessagePanelColour);
    g_Font.Begin();
    float y = top;
    for (const char* at = m_szMessageText; at; y += kMessageStep) {
        at = NextLine(at, line, sizeof line);
        Print(line, 512, y, kPlainColour, size, true);
    }
    g_Font.Flush();
}

void CMenu::HandleProfileSelection(uint32_t id) {
    if (id == 1) {
        for (uint32_t slot = 0; slot < CProfileMgr::kSlots; ++slot) {
            if (!g_ProfileMgr.SlotFree(slot)) continue;
            m_iEntrySlot = static_cast<int32_t>(slot);
            m_szEntryName[0] = 0;
            m_iEntryCursor = 0;
            m_iOfferedSlot = -1;
            return;
        }
        return;
    }
    if (id >= 2 && id <= 9) {
        const uint32_t slot = id - 2;
        if (!g_ProfileMgr.m_Profiles[slot].m_bUsed) return;
        m_iOfferedSlot = static_cast<int32_t>(slot);
        m_iDeleteSlot = -1;
        ShowPage(9);
        return;
    }
    if (m_iOfferedSlot < 0) return;
    const uint32_t slot = static_cast<uint32_t>(m_iOfferedSlot);
    if (id == 10 && m_iDeleteSlot < 0) {
        g_ProfileMgr.SelectProfile(slot);
        ResetRunState();
        m_iOfferedSlot = -1;
        ShowPage(CurrentProfile().m_iDifficulty < 0 ? 11 : 10);
    } else if (id == 11 && m_iDeleteSlot < 0) {
        m_iDeleteSlot = m_iOfferedSlot;
        ShowPage(9);
    } else if (id == 12 && m_iDeleteSlot >= 0) {
        g_ProfileMgr.NewProfile(static_cast<uint32_t>(m_iDeleteSlot));
        m_iDeleteSlot = m_iOfferedSlot = -1;
        ShowPage(9);
    } else if (id == 13 && m_iDeleteSlot >= 0) {
        m_iDeleteSlot = m_iOfferedSlot = -1;
        ShowPage(9);
    }
}

// Another farmer takes over: whatever a run left behind goes with the one before, should the world
// have ended without taking it (the HUD's help list, the computer-driven machines, the engine's
// loop).
void CMenu::ResetRunState() {
    g_HudPanel.m_bHelpShown = 0;
    g_RuchMgr.Reset();
    g_Player.PlaySound3D(nullptr, &g_Player.m_pEngineSound, false, false);
}

void CMenu::DrawOfferMark() {
    const MenuItem* row = FindItem(2 + static_cast<uint32_t>(m_iOfferedSlot));
    if (!row) return;
    const float x = row->m_fX - kOfferMarkGap - LayoutWidth(kOfferMark, kTextSize);
    Print(kOfferMark, x, row->m_fY, kHoverColour, kTextSize, false);
}

void CMenu::EditProfileName(uint32_t key) {
    if (m_iEntrySlot < 0) return;
    const int length = static_cast<int>(std::strlen(m_szEntryName));
    char c = 0;
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9') || key == ' ') c = static_cast<char>(key);
    else if (key == 190) c = '.';
    else if (key == 189) c = '-';
    else if (key == 220) c = '\\';
    if (c) {
        // A key past the limit is not taken; the page says why.
        if (length >= kNameLength) {
            SayNameFull();
            return;
        }
        std::memmove(m_szEntryName + m_iEntryCursor + 1, m_szEntryName + m_iEntryCursor, length - m_iEntryCursor + 1);
        m_szEntryName[m_iEntryCursor++] = c;
    } else if (key == kKeyBackspace && m_iEntryCursor > 0) {
        std::memmove(m_szEntryName + m_iEntryCursor - 1, m_szEntryName + m_iEntryCursor, length - m_iEntryCursor + 1);
        --m_iEntryCursor;
    } else if (key == kKeyDelete && m_iEntryCursor < length) {
        std::memmove(m_szEntryName + m_iEntryCursor, m_szEntryName + m_iEntryCursor + 1, length - m_iEntryCursor);
    } else if (key == kKeyLeft) {
        m_iEntryCursor = std::max(0, m_iEntryCursor - 1);
    } else if (key == kKeyRight) {
        m_iEntryCursor = std::min(length, m_iEntryCursor + 1);
    } else if (key == kKeyEnter) {
        const uint32_t slot = static_cast<uint32_t>(m_iEntrySlot);
        if (m_szEntryName[0]) {
            g_ProfileMgr.ResetProfile(slot);
            ProfileRecord& p = g_ProfileMgr.m_Profiles[slot];
            p.m_bUsed = 1;
            CopyBounded(p.m_szName, m_szEntryName);
            g_ProfileMgr.SaveProfile(slot);
        }
        m_iEntrySlot = -1;
        ShowPage(9);
    }
}

void CMenu::SayNameFull() {
    char line[MenuItem::kTextSize];
    std::snprintf(line, sizeof line, "%s %i %s", TextOf(">MNameFull1"), kNameLength, TextOf(">MNameFull2"));
    if (!std::strstr(m_szMessageText, line)) AppendLine(m_szMessageText, sizeof m_szMessageText, line);
}

void CMenu::DrawNameEntry() {
    if (m_iEntrySlot < 0) return;
    char shown[kNameLength + 2];
    std::snprintf(shown, sizeof shown, "%.*s|%s", m_iEntryCursor, m_szEntryName, m_szEntryName + m_iEntryCursor);
    DrawTinted(m_Overlay, kNameBox[0], kNameBox[1], kNameBox[2], kNameBox[3], kNameBoxColour);
    g_Font.Begin();
    Print(">", kNameLeft, kNameTop, kPlainColour, kTextSize, false);
    // A long name of wide letters is drawn smaller so that it stays within its box.
    const float nameLeft = kNameLeft + kNameMarkRoom;
    Print(shown, nameLeft, kNameTop, kPlainColour, FittedSize(shown, kTextSize, kNameBoxRight - nameLeft), false);
    // The entry alone is a bare box: the lines under it say what to type, how long a name may be
    // (a key past the limit is not taken) and how it is kept. On one line the hint would run far
    // past the box; a line still too long for it is drawn smaller.
    char limit[MenuItem::kTextSize];
    std::snprintf(limit, sizeof limit, "%s %i %s", TextOf(">MNameHint1"), kNameLength, TextOf(">MNameHint2"));
    const char* lines[] = {limit, TextOf(">MNameHint3"), TextOf(">MNameHint4")};
    float y = kNameHintTop;
    for (const char* line : lines) {
        const float size = FittedSize(line, kTextSize * kItemScale, kNameBoxRight - kNameLeft);
        Print(line, kNameLeft, y, kPlainColour, size, false);
        y += kMessageStep;
    }
    g_Font.Flush();
}

void CMenu::ChooseDifficulty(int32_t difficulty) {
    CurrentProfile().m_iDifficulty = difficulty;
    g_ProfileMgr.SaveProfile(static_cast<uint32_t>(g_ProfileMgr.m_iCurrentSlot));
    g_ProfileMgr.CountOwnedMachines();
    m_iShopIndex = 0;
    NextShopMachine();
    ShowPage(42);
}

// ---- Achievements, options, controls, credits ----------------------------------------------------

void CMenu::ShowAchievementsPage() {
    ClearMessage();
    AddItem(MenuItem::kText, TextOf(">Ac00"), 512, 140, kTitleScale, true, -1, false, false, false);
    const ProfileAchievements& flags = CurrentProfile().m_Achievements;
    int granted = 0;
    float y = 140;
    for (const Achievement& a : kAchievements) {
        const bool done = flags.*a.flag != 0;
        granted += done;
        char line[256];
        FormatAchievement(a, done, line, sizeof line);
        y += 28;
        AddItem(MenuItem::kText, line, 512, y, 1, true, -1, !done, false, false);
    }
    char count[256];
    std::snprintf(count, sizeof count, "%s %i %s %u.", TextOf(">Ac19"), granted, TextOf(">Ac20"), kAchievementCount);
    AddItem(MenuItem::kText, count, 512, y + 42, 1, true, -1, false, false, false);
    AddItem(MenuItem::kButton, TextOf(">MBack"), 140, 680, 1, false, 1, false, false, false);
    SetBackButton("menu_ico_wroc.tga", TextOf(">MBack"), 10);
}

// The achievements' title, lines and count over a dark panel round them, so that the lines not yet
// won, drawn grey, read on the menu's scene.
void CMenu::DrawAchievementsPanel() {
    float left = LayoutFrame::kWidth, top = LayoutFrame::kHeight, right = 0, bottom = 0;
    for (const MenuItem* item = m_pItems; item; item = item->m_pNext) {
        if (item->m_uKind != MenuItem::kText) continue;
        left = std::min(left, item->m_fX);
        right = std::max(right, item->m_fX + item->m_fWidth);
        top = std::min(top, item->m_fY);
        bottom = std::max(bottom, item->m_fY + kTextSize * item->m_fScale);
    }
    if (right <= left) return;
    DrawTinted(m_Overlay, left - kPanelMargin[0], top - kPanelMargin[1], right + kPanelMargin[0],
               bottom + kPanelMargin[1], kMessagePanelColour);
}

void CMenu::AddSlider(float x, float y, float* value) {
    if (m_uSliderCount >= kMaxSliders) return;
    m_Sliders[m_uSliderCount++] = MenuSlider{x, y, 256, 32, value};
}

void CMenu::ShowOptionsPage() {
    ClearMessage();
    AddItem(MenuItem::kText, TextOf(">N00"), 512, 16, kTitleScale, true, -1, false, false, false);
    struct Row {
        const char* label;
        float* value;
    };
    const Row rows[] = {
        {">M16", &m_fGamma},
        {">M21", &g_Settings.m_fSecondVolume},
        {">M23", &g_Settings.m_fMusicVolume},
        {">M14", &g_Settings.m_fMouseOptionValue},
        {">M52", &g_MainGame.m_fSteeringSpeed},
        {">M53", &g_MainGame.m_fSteeringReturnSpeed},
        {">N03", &g_MainGame.m_fSteeringLinearity},
    };
    float y = 140;
    for (const Row& row : rows) {
        AddItem(MenuItem::kText, TextOf(row.label), 512, y, 1, true, -1, false, false, false);
        if (row.value == &m_fGamma)
            AddItem(MenuItem::kButton, TextOf(">M17"), 758, y + 36, 1, false, 0, false, false, false);
        AddSlider(384, y + 36, row.value);
        y += 72;
    }
    AddItem(MenuItem::kButton, TextOf(">MBack"), 140, 680, 1, false, 1, false, false, false);
    SetBackButton("menu_ico_wroc.tga", TextOf(">MBack"), 10);
}

void CMenu::UpdateSliders() {
    for (uint32_t i = 0; i < m_uSliderCount; ++i) {
        const MenuSlider& s = m_Sliders[i];
        const float bar[4] = {s.m_fX, s.m_fY + 18 - s.m_fHeight / 2, s.m_fX + s.m_fWidth, s.m_fY + 18 + s.m_fHeight / 2};
        if (!CursorIn(bar)) continue;
        const float x = LayoutFrame::OfScreen().UnitX(m_fCursorX);
        *s.m_pValue = std::clamp((x - s.m_fX) / s.m_fWidth, 0.0f, 1.0f);
    }
}

void CMenu::DrawSliders() {
    for (uint32_t i = 0; i < m_uSliderCount; ++i) {
        const MenuSlider& s = m_Sliders[i];
        DrawTinted(m_SliderBar, s.m_fX, s.m_fY, s.m_fX + s.m_fWidth, s.m_fY + s.m_fHeight, 0xFFFFFFFF);
        const float knob = s.m_fX + std::clamp(*s.m_pValue, 0.0f, 1.0f) * s.m_fWidth;
        DrawTinted(m_SliderKnob, knob - 12, s.m_fY, knob + 12, s.m_fY + s.m_fHeight, 0xFFFFFFFF);
    }
}

void CMenu::ShowControlsPage() {
    g_Engine.AcquireKeyboard();
    m_bWaitForRelease = 1;
    m_bCapturing = 0;
    m_bCaptureLatch = 1;
    m_bCommandEscapeHeld = 1;
    ClearMessage();
    SayTakenKeys(m_szMessageText, sizeof m_szMessageText);
    AddItem(MenuItem::kButton, TextOf(">MAccept"), 200, 600, 1, false, 1, false, false, false);
    for (int row = 0; row < kControlsRows; ++row)
        AddItem(MenuItem::kText, TextOf(kControls[row].label), 140, 144.0f + 30.0f * row, kItemScale, false, -1, true,
                false, false);
    AddItem(MenuItem::kButton, TextOf(">MBack"), 200, 660, 1, false, 1, false, false, false);
    SetBackButton("menu_ico_wroc.tga", TextOf(">MBack"), 10);
}

void CMenu::DropControlChanges() {
    g_CommandMgr.LoadKeys();
    ShowPage(10);
}

void CMenu::DrawControlsPage() {
    CCommandMgr& keys = g_CommandMgr;
    // Escape on the command keyboard, pressed on this page: held when the page opened, it waits to
    // be let go first.
    const bool escape = keys.m_State[1] && !m_bCommandEscapeHeld;
    m_bCommandEscapeHeld = keys.m_State[1];
    if (escape) {
        DropControlChanges();
        return;
    }
    if (m_bCapturing && !m_bCaptureLatch) {
        for (uint32_t input = 1; input < CCommandMgr::kInputCodes; ++input) {
            if (!keys.m_State[input] || !keys.m_szKeyNames[input][0]) continue;
            PutKeyInCell(m_iCaptureRow, m_iCaptureColumn, input, m_szMessageText, sizeof m_szMessageText);
            m_bCapturing = 0;
            m_bCaptureLatch = 1;
            break;
        }
    }
    int overRow = -1, overColumn = 0;
    for (int row = 0; row < kControlsRows; ++row)
        for (int column = 0; column < 2; ++column) {
            const float x = column ? 760.0f : 480.0f, y = 144.0f + 30.0f * row;
            const float cell[4] = {x, y, x + 200, y + 30};
            if (Inside(m_fCursorX, m_fCursorY, cell)) {
                overRow = row;
                overColumn = column;
            }
        }
    if (!m_bButtonDown && !m_bWaitForRelease) m_bCaptureLatch = 0;
    if (m_bButtonDown && !m_bCaptureLatch && overRow >= 0) {
        m_bCaptureLatch = 1;
        m_bCapturing = FirstKeyFixed(overRow, overColumn, m_szMessageText, sizeof m_szMessageText) ? 0 : 1;
        m_iCaptureRow = overRow;
        m_iCaptureColumn = overColumn;
    }
    DrawTinted(m_Overlay, kControlsPanel[0], kControlsPanel[1], kControlsPanel[2], kControlsPanel[3], kMessagePanelColour);
    g_Font.Begin();
    for (int row = 0; row < kControlsRows; ++row)
        for (int column = 0; column < 2; ++column) {
            const uint32_t code = keys.m_Bindings[kControls[row].command][column];
            const char* name = code > 0 && code < CCommandMgr::kInputCodes && keys.m_szKeyNames[code][0]
                                   ? keys.m_szKeyNames[code]
                                   : "-----";
            uint32_t colour = kKeyColour;
            if (m_bCapturing && row == m_iCaptureRow && column == m_iCaptureColumn) colour = kCaptureColour;
            else if (row == overRow && column == overColumn) colour = kPressedColour;
            Print(name, column ? 760.0f : 480.0f, 144.0f + 30.0f * row, colour, kTextSize, false);
        }
    g_Font.Flush();
}

void CMenu::DrawCredits() {
    m_fCreditsScroll -= 16 * m_fFrameTime;
    g_Font.Begin();
    for (uint32_t i = 0; i < g_uCreditsCount; ++i) {
        const float y = m_fCreditsScroll + 32.0f * i;
        if (y < -64 || y > 768) continue;
        Print(g_szCredits[i], 512, y, kPlainColour, kTextSize, true);
    }
    g_Font.Flush();
}
