// The menu's icon carousel: a row of icons under the page with an arrow on each side. The middle
// icon is the current entry; its neighbours stand smaller and dimmed. The arrows and the Left and
// Right keys slide the row one entry along, and Enter or a click on an icon acts on the hidden
// item the entry is bound to, as a click on a page's line would. An empty carousel shows nothing.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/ESettings.h"
#include "core/StringHelpers.h"
#include "game/CMenu.h"
#include "render/EFont.h"
#include "render/LayoutFrame.h"

namespace {

constexpr const char* kArrowFiles[2] = {"menu_strzalka_lewo.tga", "menu_strzalka_prawo.tga"};
// The left and the right arrow in the 1024 x 768 frame.
constexpr float kArrowRects[2][4] = {{354, 668, 412, 726}, {606, 668, 664, 726}};
constexpr uint32_t kArrowIdle = 0x60808080, kArrowUnderCursor = 0xA0C0C0C0;
// The arrow of a move under way and the middle icon under the cursor.
constexpr uint32_t kLit = 0xFFDEB90F;
constexpr float kRowTop = 668;
constexpr float kIconTexels = 64;
// A move takes a quarter of a second.
constexpr float kMoveSpeed = 4;
constexpr float kCarouselCaptionSize = 26;
constexpr float kCarouselCaptionTop = 634;

// The row's places from two before the middle to two after it: left edge, size and tint. The outer
// two lie under the arrows and are clear: an entry slides in from one and out to the other.
struct Place {
    float x, size;
    uint32_t colour;
};
constexpr Place kPlaces[5] = {
    {354, 58, 0x00A0A0A0}, {412, 58, 0xA0A0A0A0}, {470, 78, 0xFFFFFFFF}, {548, 58, 0xA0A0A0A0}, {606, 58, 0x00A0A0A0}};
constexpr int kMiddle = 2;


uint32_t BlendColour(uint32_t from, uint32_t to, float t) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float a = static_cast<float>((from >> shift) & 0xFF), b = static_cast<float>((to >> shift) & 0xFF);
        out |= static_cast<uint32_t>(std::lround(a + (b - a) * t)) << shift;
    }
    return out;
}

}  // namespace

uint32_t CMenu::AddCarouselEntry(const char* iconFile, const char* caption) {
    if (m_uCarouselCount >= kCarouselEntries) return kNoItem;
    CarouselEntry& entry = m_Carousel[m_uCarouselCount++];
    entry.m_bUsed = 1;
    entry.m_bVisible = 0;
    CopyBounded(entry.m_szCaption, caption);
    entry.m_Icon.Create(iconFile, 0, 0, kIconTexels, kIconTexels, 0xFFFFFFFF);
    const uint32_t id = AddItem(MenuItem::kCarousel, entry.m_szCaption, 0, 0, 1, false, -1, false, false, false);
    entry.m_pItem = FindItem(id);
    return id;
}

void CMenu::CarouselPrev() {
    if (m_uCarouselCount == 0 || m_bCarouselMoving || m_uCarouselIndex == 0) return;
    m_bCarouselMoving = 1;
    m_uCarouselDirection = 1;
    m_fCarouselProgress = 0;
}

void CMenu::CarouselNext() {
    if (m_bCarouselMoving || m_uCarouselIndex + 1 >= m_uCarouselCount) return;
    m_bCarouselMoving = 1;
    m_uCarouselDirection = 0;
    m_fCarouselProgress = 0;
}

void CMenu::UpdateCarousel() {
    if (m_uCarouselCount == 0) return;
    if (m_bButtonDown && !m_bButtonDownLast) {
        if (CursorIn(kArrowRects[0])) CarouselPrev();
        else if (CursorIn(kArrowRects[1])) CarouselNext();
    }
    if (m_bCarouselMoving) {
        const float step = kMoveSpeed * m_fFrameTime;
        const bool towardsPrevious = m_uCarouselDirection == 1;
        m_fCarouselProgress += towardsPrevious ? step : -step;
        if (std::fabs(m_fCarouselProgress) >= 1) {
            if (towardsPrevious) --m_uCarouselIndex;
            else ++m_uCarouselIndex;
            m_bCarouselMoving = 0;
            m_fCarouselProgress = 0;
        }
    }
    PlaceCarouselEntries();
}

// Each entry takes the place of its distance from the current one, shifted by the move's progress
// (towards the previous entry the row slides right); between two places it blends their left
// edge, size and tint. An entry two places out or further is not shown.
void CMenu::PlaceCarouselEntries() {
    for (uint32_t i = 0; i < m_uCarouselCount; ++i) {
        CarouselEntry& entry = m_Carousel[i];
        const float at = static_cast<float>(i) - static_cast<float>(m_uCarouselIndex) + m_fCarouselProgress;
        entry.m_bVisible = entry.m_bUsed && std::fabs(at) < kMiddle;
        if (entry.m_pItem) entry.m_pItem->m_bCarouselVisible = entry.m_bVisible;
        if (!entry.m_bVisible) continue;
        const float slot = at + kMiddle;
        const int from = static_cast<int>(std::floor(slot));
        const float t = slot - static_cast<float>(from);
        Place a = kPlaces[from], b = kPlaces[from + 1];
        const bool atRest = !m_bCarouselMoving && i == m_uCarouselIndex;
        if (atRest && entry.m_pItem && entry.m_pItem == m_pHovered) a.colour = kLit;
        const float x = a.x + (b.x - a.x) * t, size = a.size + (b.size - a.size) * t;
        entry.m_fRect[0] = x;
        entry.m_fRect[1] = kRowTop;
        entry.m_fRect[2] = x + size;
        entry.m_fRect[3] = kRowTop + size;
        entry.m_uColour = BlendColour(a.colour, b.colour, t);
        if (entry.m_pItem) std::copy(entry.m_fRect, entry.m_fRect + 4, entry.m_pItem->m_fCarousel);
    }
}

void CMenu::DrawCarouselEntries() {
    for (uint32_t i = 0; i < m_uCarouselCount; ++i) {
        CarouselEntry& entry = m_Carousel[i];
        if (!entry.m_bVisible) continue;
        DrawTinted(entry.m_Icon, entry.m_fRect[0], entry.m_fRect[1], entry.m_fRect[2], entry.m_fRect[3],
                   entry.m_uColour);
    }
}

void CMenu::DrawCarouselArrows() {
    if (m_uCarouselCount == 0) return;
    for (int side = 0; side < 2; ++side) {
        // The left arrow steps towards the previous entry (direction 1), the right one the other way.
        const bool lit = m_bCarouselMoving && m_uCarouselDirection == (side == 0 ? 1u : 0u);
        const uint32_t colour = lit ? kLit : CursorIn(kArrowRects[side]) ? kArrowUnderCursor : kArrowIdle;
        const float* r = kArrowRects[side];
        DrawTinted(m_CarouselArrows[side], r[0], r[1], r[2], r[3], colour);
    }
    const CarouselEntry& current = m_Carousel[m_uCarouselIndex];
    if (m_bCarouselMoving || !current.m_bUsed || !current.m_szCaption[0]) return;
    // Centred over the middle icon, but never past the screen's edges.
    const LayoutFrame frame = LayoutFrame::OfScreen();
    const float width = LayoutWidth(current.m_szCaption, kCarouselCaptionSize);
    const float centre = kPlaces[kMiddle].x + kPlaces[kMiddle].size / 2;
    const float left = std::max(frame.Left(), std::min(centre - width / 2, frame.Right() - width));
    g_Font.Begin();
    Print(current.m_szCaption, left, kCarouselCaptionTop, kHoverColour, kCarouselCaptionSize, false);
    g_Font.Flush();
}

bool CMenu::ChooseCarouselEntry() {
    if (m_uCarouselIndex >= m_uCarouselCount) return false;
    const MenuItem* item = m_Carousel[m_uCarouselIndex].m_pItem;
    if (!item) return false;
    HandlePageSelection(item->m_uId);
    return true;
}

void CMenu::ClearCarousel() {
    for (CarouselEntry& entry : m_Carousel) {
        // The items stay with the page until it goes; hidden, the cursor finds them no more.
        if (entry.m_pItem) entry.m_pItem->m_bCarouselVisible = 0;
        entry.m_Icon.Release();
        entry.m_bUsed = entry.m_bVisible = 0;
        entry.m_pItem = nullptr;
        entry.m_szCaption[0] = 0;
    }
    m_uCarouselCount = 0;
    m_uCarouselIndex = 0;
    m_bCarouselMoving = 0;
    m_uCarouselDirection = 0;
    m_fCarouselProgress = 0;
}

void CMenu::ReleaseCarousel() {
    ClearCarousel();
    for (ERect& arrow : m_CarouselArrows) arrow.Release();
}

void CMenu::CreateCarouselArrows() {
    for (int side = 0; side < 2; ++side) m_CarouselArrows[side].Create(kArrowFiles[side], 0, 0, 58, 58, 0xFFFFFFFF);
}
