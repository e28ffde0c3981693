/*
 * Reads two list files into fixed tables of font file names and face names, installs the fonts in
 * rows 0 and 1 of the first table for the run, and builds four device fonts: slot 0 in Tahoma,
 * slots 1 to 3 in the face from row 1 of the second table. Every drawing call goes through the
 * font SelectFont last picked, so CreateFonts (which selects slot 0) must run on a live device
 * before any text is drawn. ReleaseFonts also clears that pick, so no call draws with a released
 * font.
 */
#include "render/CTTFonts.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/BoundedFile.h"
#include "core/EConsole.h"
#include "core/ScriptLine.h"
#include "platform/gfx/FontFiles.h"
#include "platform/os/Files.h"
#include "render/D3DDevice.h"
#include "render/LayoutFrame.h"

CTTFonts g_TTFonts;

namespace {

constexpr const char* kNamesFile = "misc\\fonts\\names.txt";
constexpr const char* kFacesFile = "misc\\fonts\\faces.txt";
// Matches kSlots, so a list file never fills rows past the table; lines after the eighth are not
// read.
constexpr int kListLines = 8;

// Line n of a list file into row n of the table; false when the file cannot be opened.
bool ReadList(const char* file, char (&table)[CTTFonts::kSlots][CTTFonts::kNameSize]) {
    // Zeroed first, so rows past the file's end, and the whole table when the file cannot be
    // opened, are empty strings.
    std::memset(table, 0, sizeof table);
    FILE* f = OpenBounded(file, "rt");
    if (!f) return false;
    for (int i = 0; i < kListLines; ++i) {
        // Asks for at most kNameSize - 1 characters, one below the row size.
        ReadLine(f, table[i], CTTFonts::kNameSize - 1);
        // Checked after the read, so the line that reaches the end of the file is still kept.
        if (std::feof(f)) break;
    }
    std::fclose(f);
    return true;
}

}  // namespace

CTTFonts::CTTFonts() : m_uCurrentSlot(0), m_pCurrentFont(nullptr), m_szFontFiles{}, m_szFaceNames{} {}

CTTFonts::~CTTFonts() = default;

void CTTFonts::LoadFontLists() {
    if (!ReadList(kNamesFile, m_szFontFiles)) g_Console.Print("font names can't be read!");
    if (!ReadList(kFacesFile, m_szFaceNames)) g_Console.Print("font faces can't be read!");
}

void CTTFonts::AddFontResources() {
    LoadFontLists();
    for (int i = 0; i < kInstalledFiles; ++i) gfx::AddFontResource(m_szFontFiles[i]);
}

void CTTFonts::RemoveFontResources() {
    for (int i = 0; i < kInstalledFiles; ++i) gfx::RemoveFontResource(m_szFontFiles[i]);
}

void CTTFonts::CreateFonts() {
    if (!g_pd3dDevice) return;
    // Empty when the face list could not be read.
    const char* face = m_szFaceNames[1];
    // Slots 2 and 3 are the frame's sizes 18 and 24 on this screen.
    const LayoutFrame frame = LayoutFrame::OfScreen();
    // Slot 0 has a fixed height of 24 and weight 400; slot 1 has height 32; slots 2 and 3 take
    // heights the frame scales to this screen, truncated to whole pixels.
    const gfx::FontDesc slots[] = {
        {24, 400, "Tahoma"},
        {32, 0, face},
        {static_cast<int32_t>(std::trunc(frame.Length(18.0f))), 0, face},
        {static_cast<int32_t>(std::trunc(frame.Length(24.0f))), 0, face},
    };
    // Only slots 0 to 3 are made; slots 4 to 7 stay null, so selecting them leaves no current font
    // and drawing does nothing.
    for (int slot = 0; slot < 4; ++slot) {
        char line[128];
        if (gfx::Failed(gfx::CreateFont(*g_pd3dDevice, slots[slot], m_pFonts[slot]))) {
            std::snprintf(line, sizeof line, "TTFont[%d] creation failed!", slot);
            g_Console.Print(line);
            // A failed slot is reported and skipped, so the remaining slots are still made.
            continue;
        }
        if (m_pFonts[slot]->StandIn()) {
            std::snprintf(line, sizeof line, "TTFont[%d]: face \"%s\" is not installed, \"%s\" stands in", slot,
                          slots[slot].face.c_str(), m_pFonts[slot]->Family().c_str());
            g_Console.Print(line);
        }
    }
    SelectFont(0);
}

void CTTFonts::ReleaseFonts() {
    for (auto& font : m_pFonts) font.reset();
    // The current font pointed into one of the fonts just released.
    m_pCurrentFont = nullptr;
}

void CTTFonts::OnLostDevice() {
    for (auto& font : m_pFonts)
        if (font) font->OnLostDevice();
}

void CTTFonts::OnResetDevice() {
    for (auto& font : m_pFonts)
        if (font) font->OnResetDevice();
}

void CTTFonts::SelectFont(uint32_t slot) {
    m_uCurrentSlot = slot;
    // An out-of-range slot is still recorded as the current slot, but with no font.
    m_pCurrentFont = slot < kSlots ? m_pFonts[slot].get() : nullptr;
}

int32_t CTTFonts::MeasureText(const char* text) {
    if (!text || !m_pCurrentFont) return 0;
    gfx::Rect rect;
    m_pCurrentFont->DrawText(text, -1, &rect, gfx::DT_CALCRECT, 0xFFFFFFFF);
    return rect.right - rect.left;
}

void CTTFonts::DrawAt(const char* text, int32_t left, int32_t top, uint32_t colour, bool centre, bool right) {
    gfx::Rect rect{left, top, 0, 0};
    // Measures first, then moves the rectangle left: for text 100 pixels wide at left 500,
    // centring gives 450 and right alignment gives 400. Centre wins because the ternary tests it
    // first.
    if (centre || right) {
        gfx::Rect measured = rect;
        m_pCurrentFont->DrawText(text, -1, &measured, gfx::DT_CALCRECT, colour);
        // Integer division, so an odd width centres half a pixel to the right.
        int32_t shift = centre ? (measured.right - measured.left) / 2 : measured.right - measured.left;
        rect.left -= shift;
        rect.right -= shift;
    }
    // The rectangle has no size, so DT_NOCLIP is what lets the text show.
    m_pCurrentFont->DrawText(text, -1, &rect, gfx::DT_NOCLIP, colour);
}

void CTTFonts::DrawText(const char* text, float x, float y, uint32_t colour, bool centre, bool right) {
    if (!text || !m_pCurrentFont) return;
    const LayoutFrame frame = LayoutFrame::OfScreen();
    DrawAt(text, static_cast<int32_t>(frame.X(x)), static_cast<int32_t>(frame.Y(y)), colour, centre, right);
}

void CTTFonts::DrawTextInRect(const char* text, float, float, uint32_t colour, float left, float top, float right,
                              float bottom) {
    if (!text || !m_pCurrentFont) return;
    gfx::Rect rect{static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right),
                   static_cast<int32_t>(bottom)};
    // Without DT_NOCLIP the text is clipped to the rectangle.
    m_pCurrentFont->DrawText(text, -1, &rect, gfx::DT_LEFT, colour);
}

void CTTFonts::DrawTextOnSurface(gfx::Surface& surface, const char* text, int32_t x, int32_t y, uint32_t colour) {
    if (text && m_pCurrentFont) m_pCurrentFont->DrawTextOnSurface(surface, text, x, y, colour);
}
