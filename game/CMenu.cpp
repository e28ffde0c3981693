#include "game/CMenu.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/CCommandMgr.h"
#include "core/EDebug.h"
#include "core/EMouse.h"
#include "core/ESettings.h"
#include "core/ETextMgr.h"
#include "core/NumericHelpers.h"
#include "core/StringHelpers.h"
#include "game/CMainGame.h"
#include "game/CProfileMgr.h"
#include "render/EFont.h"
#include "render/LayoutFrame.h"
#include "audio/CSoundMgr.h"
#include "vehicles/Physics.h"
#include "world/CRoutesMgr.h"
#include "world/ECamera.h"
#include "world/EEngine.h"

CMenu g_Menu;

namespace {

constexpr const char* kItemTag = "submenu";
constexpr const char* kQuitIcon = "menu_ico_wyjdz.tga";
using angles::kPi;
// The intro ends by itself: an Escape pressed to skip it can come just after the menu has opened
// in its place. Escape quits from the profiles page only once the menu has stood this long.
constexpr float kEscapeQuitDelay = 1.0f;
constexpr uint32_t kBarWhite = 0xFFFFFFFF, kBarIdle = 0xFFA0A0A0, kBarDisabled = 0xFF606060;
// The bar's ends are faded: a label keeps this far from them.
constexpr float kBarMargin = 12.0f;
// A column's bars start this far before its labels.
constexpr float kColumnBarLead = 32.0f;

// A colour 30 % of the way to white, with the selection bar's alpha.
uint32_t BarColour(uint32_t colour) {
    uint32_t out = 0xF0000000;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t c = (colour >> shift) & 0xFF;
        out |= (c + (255 - c) * 3 / 10) << shift;
    }
    return out;
}


}  // namespace

CMenu::CMenu()
    : m_bActive(0), m_bSceneMode(0), m_uPage(10), m_pItems(nullptr), m_uNextId(0), m_pHovered(nullptr),
      m_pPressed(nullptr), m_pEdited(nullptr), m_uEditedLength(0), m_bBackButton(0), m_szBackCaption{}, m_uBackPage(10),
      m_fCursorX(0), m_fCursorY(0), m_bButtonDown(0), m_bButtonDownLast(0), m_bWaitForRelease(0), m_fFrameTime(0),
      m_fClock(0), m_bPageDrawn(0), m_bPageSeen(0), m_bKeyHeld{}, m_bKeyForPage{}, m_szMessageCaption{}, m_szMessageText{}, m_uSliderCount(0), m_Sliders{}, m_fGamma(1.0f / 3),
      m_fAppliedGamma(-1), m_szResultLines{}, m_uResultPlace(0), m_iSelectedRoute(-1), m_iSelectedMachine(-1),
      m_iShopIndex(0), m_uCountry(0), m_bRouteList(0), m_uTileCount(0), m_Tiles{}, m_iSelectedTile(-1), m_szRouteInfo{},
      m_iOfferedSlot(-1), m_iDeleteSlot(-1), m_iEntrySlot(-1), m_szEntryName{}, m_iEntryCursor(0), m_bCapturing(0),
      m_bCaptureLatch(0), m_bCommandEscapeHeld(0), m_iCaptureRow(-1), m_iCaptureColumn(0), m_fCreditsScroll(768), m_fShowcaseYaw{},
      m_fEffectTimer(0), m_bSceneryLoaded(0), m_pTerrain(nullptr), m_pBuildings(nullptr), m_pTrees(nullptr),
      m_pHens{}, m_pWindmills{}, m_pShowcase{}, m_bShowcasePlaced{}, m_Carousel{}, m_uCarouselCount(0),
      m_uCarouselIndex(0), m_bCarouselMoving(0), m_uCarouselDirection(0), m_fCarouselProgress(0) {}

CMenu::~CMenu() {
    while (m_pItems) {
        MenuItem* next = m_pItems->m_pNext;
        delete m_pItems;
        m_pItems = next;
    }
}

void CMenu::Init() {}
void CMenu::Release() {}

// ---- Items -------------------------------------------------------------------------------------

uint32_t CMenu::AddItem(uint32_t kind, const char* text, float x, float y, float scale, bool centred,
                        int32_t fadeMode, bool disabled, bool rightAligned, bool indented) {
    MenuItem* item = new MenuItem{};
    g_Debug.AddAlloc(kItemTag);
    item->m_uId = m_uNextId++;
    item->m_uKind = kind;
    item->m_iFadeMode = fadeMode;
    item->m_bDisabled = disabled ? 1 : 0;
    const char* shown = text && *text ? text : " ";
    std::snprintf(item->m_szText, sizeof item->m_szText, "%s%s", indented ? "        " : "", shown);
    item->m_fAlpha = 1.0f;
    item->m_uColourAlpha = 0xFF000000;
    item->m_fHomeX = x;
    item->m_fY = y;
    // A button's label stays within its selection bar: a long one is drawn smaller.
    if (kind == MenuItem::kButton && fadeMode >= 0)
        scale = FittedSize(item->m_szText, kTextSize * scale, 2 * (BarHalfWidth(fadeMode) - kBarMargin)) / kTextSize;
    item->m_fScale = scale;
    // The width in the 1024-wide frame, at the size the item is drawn.
    item->m_fWidth = LayoutWidth(item->m_szText, kTextSize * scale);
    if (centred) x -= item->m_fWidth / 2;
    else if (rightAligned) x -= item->m_fWidth;
    item->m_fX = x;
    item->m_pNext = m_pItems;
    if (m_pItems) m_pItems->m_pPrev = item;
    m_pItems = item;
    return item->m_uId;
}

void CMenu::ClearItems() {
    ClearCarousel();
    while (m_pItems) {
        MenuItem* next = m_pItems->m_pNext;
        delete m_pItems;
        g_Debug.RemoveAlloc(kItemTag);
        m_pItems = next;
    }
    m_uNextId = 0;
    m_pHovered = m_pPressed = m_pEdited = nullptr;
    m_uEditedLength = 0;
    m_uSliderCount = 0;
    ClearBackButton();
}

MenuItem* CMenu::FindItem(uint32_t id) const {
    for (MenuItem* item = m_pItems; item; item = item->m_pNext)
        if (item->m_uId == id) return item;
    return nullptr;
}

void CMenu::SetBackButton(const char* iconFile, const char* caption, uint32_t targetPage) {
    m_bBackButton = 1;
    m_BackIcon.Release();
    m_BackIcon.Create(iconFile, 40, 670, 118, 748, 0xFFFFFFFF);
    CopyBounded(m_szBackCaption, caption);
    m_uBackPage = targetPage;
}

void CMenu::ClearBackButton() {
    m_bBackButton = 0;
    m_BackIcon.Release();
    m_szBackCaption[0] = 0;
}

void CMenu::ClearMessage() {
    m_szMessageCaption[0] = 0;
    m_szMessageText[0] = 0;
}

// ---- Pages -------------------------------------------------------------------------------------

void CMenu::ShowPage(uint32_t pageId) {
    // Another page opens with the pointer in the top left corner, where no page has an item: left
    // where the click was, it would light the new page's item there, which a double click opens.
    if (pageId != m_uPage) {
        g_Mouse.MovePointer(0, 0);
        m_fCursorX = m_fCursorY = 0;
    }
    // The keys held now went down on the page before, or before the menu opened.
    m_bPageDrawn = m_bPageSeen = 0;
    std::fill(std::begin(m_bKeyForPage), std::end(m_bKeyForPage), uint8_t{0});
    ClearItems();
    g_Engine.ReleaseKeyboard();
    // The profiles, the difficulty and the route page choose the machine themselves. The pause page,
    // its quit question and the result page show over an event: its machine, a combine perhaps,
    // stays chosen, so that the event restarted from them is worked with it again.
    const bool choosesItself = pageId == 9 || pageId == 11 || pageId == 12;
    const bool overTheEvent = pageId == 13 || pageId == 14 || pageId == 15;
    // The refused level's page leaves the choice as the level had it, too.
    if (!choosesItself && !overTheEvent && pageId != kRefusedPage) EnsureTractorSelected();
    m_bRouteList = 0;
    m_uPage = pageId;
    // The scenery comes with the first page a chosen profile opens.
    if (m_bSceneMode) LoadHObjects();
    ShowPageItems(pageId);
}

void CMenu::ShowPageItems(uint32_t pageId) {
    const float title = kTitleScale, item = kItemScale;
    // A pause page's title keeps within its panel.
    auto boardTitle = [](const char* text) {
        return FittedSize(text, kTextSize * kTitleScale, kPauseBoard[2] - kPauseBoard[0] - 2 * kBarMargin) / kTextSize;
    };
    switch (pageId) {
        case 8:
            ClearMessage();
            AddItem(MenuItem::kText, TextOf(">M29"), 512, 248, title, true, -1, false, false, false);
            AddItem(MenuItem::kButton, TextOf(">MYes"), 416, 338, 1, true, 0, false, false, false);
            AddItem(MenuItem::kButton, TextOf(">MNo"), 608, 338, 1, true, 0, false, false, false);
            break;
        case 9: ShowProfilesPage(); break;
        case 10: {
            ClearMessage();
            SayWhileUnsaved();
            SayMachineUnmade();
            AddItem(MenuItem::kText, TextOf(">M63"), 512, 16, title, true, -1, false, false, false);
            const char* keys[] = {">M55", ">M57", ">M62", ">M61", ">M59", ">M60", ">M39", ">M36"};
            for (int i = 0; i < 8; ++i)
                AddItem(MenuItem::kButton, TextOf(keys[i]), 140, 180.0f + 50.0f * i, 1, false, 1, false, false, false);
            SetBackButton(kQuitIcon, TextOf(">M64"), 8);
            break;
        }
        case 11:
            ClearMessage();
            m_bWaitForRelease = 1;
            AddItem(MenuItem::kText, TextOf(">M45"), 512, 180, title, true, -1, false, false, false);
            AddItem(MenuItem::kText, TextOf(">M46"), 512, 220, 1, true, -1, false, false, false);
            AddItem(MenuItem::kButton, TextOf(">M42"), 512, 320, 1, true, 0, false, false, false);
            AddItem(MenuItem::kButton, TextOf(">M43"), 512, 380, 1, true, 0, false, false, false);
            AddItem(MenuItem::kButton, TextOf(">M44"), 512, 440, 1, true, 0, false, false, false);
            break;
        case 12: ShowRoutePage(); break;
        case 13:
            AddItem(MenuItem::kText, TextOf(">M68"), 512, 240, boardTitle(TextOf(">M68")), true, -1, false, false, false);
            for (int i = 0; i < 4; ++i) {
                const char* keys[] = {">M69", ">M70", ">M71", ">M72"};
                AddItem(MenuItem::kButton, TextOf(keys[i]), 512, 300.0f + 30.0f * i, item, true, -1, false, false,
                        false);
            }
            break;
        case 14: ShowResultPage(); break;
        case kRefusedPage:
            m_bWaitForRelease = 1;
            ShowRefusedLevelPage();
            break;
        case 15:
            AddItem(MenuItem::kText, TextOf(">M29"), 512, 240, boardTitle(TextOf(">M29")), true, -1, false, false, false);
            AddItem(MenuItem::kButton, TextOf(">MYes"), 442, 330, 1, true, -1, false, false, false);
            AddItem(MenuItem::kButton, TextOf(">MNo"), 582, 330, 1, true, -1, false, false, false);
            break;
        case 20:
            m_bRouteList = 1;
            AddItem(MenuItem::kText, TextOf(">G08"), 512, 106, title, true, -1, false, false, false);
            SetBackButton(kBackIcon, TextOf(">MBack"), 10);
            break;
        case 30:
            ClearMessage();
            SayWhileUnsaved();
            m_bWaitForRelease = 1;
            AddItem(MenuItem::kButton, TextOf(">MBack"), 140, 680, 1, false, 1, false, false, false);
            BuildRouteGrid();
            SetBackButton(kBackIcon, TextOf(">MBack"), 10);
            break;
        case 40: ShowGaragePage(); break;
        case 41: ShowOwnedPage(); break;
        case 42: ShowShopPage(); break;
        case 43: ShowSalePage(); break;
        case 52: ShowUpgradesPage(); break;
        case 60: ShowAchievementsPage(); break;
        case 70: ShowOptionsPage(); break;
        case 73: ShowControlsPage(); break;
        case 80:
            ClearMessage();
            m_fCreditsScroll = 768;
            g_MainGame.BuildCredits();
            AddItem(MenuItem::kButton, TextOf(">MBack"), 140, 680, 1, false, 1, false, false, false);
            SetBackButton(kBackIcon, TextOf(">MBack"), 10);
            break;
        default: break;
    }
}

void CMenu::ShowRoutePage() {
    m_bWaitForRelease = 1;
    FitMachineToRoute();
    AddItem(MenuItem::kText, TextOf(">M73"), 512, 16, kTitleScale, true, -1, false, false, false);
    for (int i = 0; i < 3; ++i)
        AddItem(MenuItem::kText, m_szRouteInfo[i], 512, 80.0f + 28.0f * i, 1, true, -1, false, false, false);
    AddItem(MenuItem::kText, " ", 512, 164, 1, true, -1, false, false, false);
    const RouteRecord* route = m_iSelectedRoute >= 0 && m_iSelectedRoute < g_RoutesMgr.m_iRouteCount
                                   ? &g_RoutesMgr.m_Routes[m_iSelectedRoute]
                                   : nullptr;
    const bool affordable = route && g_ProfileMgr.m_pCurrentProfile->m_iMoney >= route->m_iEntryFee;
    if (affordable) AddItem(MenuItem::kButton, TextOf(">G74"), 512, 620, 1, true, 0, false, false, false);
    else AddItem(MenuItem::kText, TextOf(">G79"), 512, 620, 1, true, -1, false, false, false);
    // The machine buttons' labels are long: the wide bars leave them their full size.
    AddItem(MenuItem::kButton, TextOf(">MP17"), 312, 580, 1, true, 1, false, false, false);
    AddItem(MenuItem::kButton, TextOf(">MP18"), 712, 580, 1, true, 1, false, false, false);
    AddItem(MenuItem::kButton, TextOf(">MBack"), 140, 680, 1, false, 1, false, false, false);
    SetBackButton(kBackIcon, TextOf(">MBack"), 30);
}

void CMenu::ShowResultPage() {
    // Where the player reads the prize, the player reads too that it could not be saved.
    ClearMessage();
    SayWhileUnsaved();
    // Four lines, the player's three and a blank one, so that the buttons are items 4 to 6.
    for (int i = 0; i < 3; ++i)
        AddItem(MenuItem::kText, m_szResultLines[i], 512, 410.0f + 30.0f * i, 1, true, -1, false, false, false);
    AddItem(MenuItem::kText, " ", 512, 500, 1, true, -1, false, false, false);
    // The buttons stand a half step below the lines.
    const char* keys[] = {">M65", ">M66", ">M67"};
    for (int i = 0; i < 3; ++i)
        AddItem(MenuItem::kButton, TextOf(keys[i]), 512, 545.0f + 30.0f * i, 1, true, -1, false, false, false);
}

void CMenu::HandleSelection() {
    // A click anywhere on the refused level's page answers it.
    if (m_uPage == kRefusedPage) return LeaveRefusedLevel();
    if (!m_pHovered) return;
    HandlePageSelection(m_pHovered->m_uId);
}

void CMenu::HandlePageSelection(uint32_t id) {
    switch (m_uPage) {
        case 8:
            if (id == 1) QuitGame();
            else if (id == 2) ShowPage(10);
            break;
        case 9: HandleProfileSelection(id); break;
        case 10: {
            constexpr uint32_t kTargets[] = {0, 30, 40, 73, 70, 60, 9, 80, 8};
            if (id == 1 && !g_ProfileMgr.CurrentMachine()) break;
            if (id >= 1 && id <= 8) ShowPage(kTargets[id]);
            break;
        }
        case 11:
            if (id >= 2 && id <= 4) ChooseDifficulty(static_cast<int32_t>(id) - 2);
            break;
        case 12:
            if (id == 5) StartRace(m_iSelectedRoute);
            else if (id == 6) StepMachineForRoute(-1);
            else if (id == 7) StepMachineForRoute(1);
            else if (id == 8) ShowPage(30);
            break;
        case 13:
            if (id == 1) CloseMenu();
            else if (id == 2) BackToMainMenu();
            else if (id == 3) Restart();
            else if (id == 4) ShowPage(15);
            break;
        case 14:
            if (id == 4) BackToMainMenu();
            else if (id == 5) Restart();
            else if (id == 6) QuitGame();
            break;
        case 15:
            if (id == 1) QuitGame();
            else if (id == 2) ShowPage(13);
            break;
        case 30:
        case 80:
            if (id == 0) ShowPage(10);
            break;
        case 40:
        case 41:
        case 42:
        case 43:
        case 52: HandleGarageSelection(id); break;
        case 60:
            if (id == 11) ShowPage(10);
            break;
        case 70:
            if (id == 2) m_fGamma = 1.0f / 3;
            else if (id == 9) ShowPage(10);
            break;
        case 73:
            if (id == 0) {
                g_CommandMgr.SaveKeys();
                ShowPage(10);
            } else if (id == 15) {
                ShowPage(10);
            }
            break;
        default: break;
    }
}

// ---- Input -------------------------------------------------------------------------------------

void CMenu::OnKeyDown(uint32_t key) {
    const bool forPage = TakeKey(key);
    // A screenshot can be taken on every page, during name entry and while a page loads too.
    if (key == kKeyF8) {
        if (m_bActive) g_Engine.RequestScreenshot();
        return;
    }
    if (!forPage) return;
    if (m_uPage == kRefusedPage) return LeaveRefusedLevel();
    const bool naming = m_uPage == 9 && m_iEntrySlot >= 0;
    if (key == kKeyEnter) {
        if (!ChooseCarouselEntry() && naming) EditProfileName(key);
        return;
    }
    if (key == kKeyEscape) {
        if (!m_bSceneMode) {
            // Over the level Escape gives a paused event back; a finished one cannot go on, so its
            // result page goes where its first button does, to the main menu.
            if (m_uPage == 14) BackToMainMenu();
            else CloseMenu();
        } else if (m_uPage == 73) {
            // On the controls page Escape takes back a half-done rebinding; the page's own button
            // keeps it.
            DropControlChanges();
        } else if (m_bBackButton) {
            if (m_uPage == 42 && !MayLeaveShop()) return;
            g_CommandMgr.SaveKeys();
            ShowPage(m_uBackPage);
        } else if (m_uPage == 9) {
            if (naming) {
                m_iEntrySlot = -1;
                ShowPage(9);
            } else if (m_fClock >= kEscapeQuitDelay) {
                g_Engine.Quit();
            }
        }
        return;
    }
    if (naming) {
        EditProfileName(key);
    } else if (key == kKeyRight) {
        CarouselNext();
    } else if (key == kKeyLeft) {
        CarouselPrev();
    }
}

void CMenu::OnKeyUp(uint32_t key) {
    if (key >= std::size(m_bKeyHeld)) return;
    m_bKeyHeld[key] = 0;
    m_bKeyForPage[key] = 0;
}

// A key that goes down (not a repeat of one held) belongs to the page when the page has been shown;
// one pressed while the page was still loading, or held from before it, and its repeats do not act
// on it (an Escape held over the loading of the menu's scene would quit from the profiles page).
bool CMenu::TakeKey(uint32_t key) {
    const bool forPage = m_bActive && m_bPageSeen;
    if (key >= std::size(m_bKeyHeld)) return forPage;
    if (!m_bKeyHeld[key]) {
        m_bKeyHeld[key] = 1;
        m_bKeyForPage[key] = forPage ? 1 : 0;
    }
    return forPage && m_bKeyForPage[key];
}

bool CMenu::CursorIn(const float rect[4]) const {
    const LayoutFrame frame = LayoutFrame::OfScreen();
    return m_fCursorX >= frame.X(rect[0]) && m_fCursorX <= frame.X(rect[2]) && m_fCursorY >= frame.Y(rect[1]) &&
           m_fCursorY <= frame.Y(rect[3]);
}

bool CMenu::ItemContains(const MenuItem& item) const {
    if (item.m_uKind == MenuItem::kCarousel) return item.m_bCarouselVisible && CursorIn(item.m_fCarousel);
    const float box[4] = {item.m_fX - 24, item.m_fY - 8, item.m_fX + item.m_fWidth + 24, item.m_fY + 28};
    return CursorIn(box);
}

void CMenu::UpdateMouse() {
    MouseState& mouse = g_Mouse.m_State;
    mouse.m_dLookX = std::clamp(mouse.m_dLookX, 0.0, static_cast<double>(kPi));
    mouse.m_dLookY = std::clamp(mouse.m_dLookY, 0.0, static_cast<double>(kPi));
    const float width = static_cast<float>(g_Settings.m_iScreenWidth);
    const float height = static_cast<float>(g_Settings.m_iScreenHeight);
    const float edge = LayoutFrame::OfScreen().Length(8);
    m_fCursorX = std::min(static_cast<float>(mouse.m_dLookX) / kPi * width, width - edge);
    m_fCursorY = std::min(static_cast<float>(mouse.m_dLookY) / kPi * height, height - edge);

    m_bButtonDownLast = m_bButtonDown;
    if (!GetMouseButton(0)) {
        m_bButtonDown = 0;
        m_bWaitForRelease = 0;
    } else {
        m_bButtonDown = m_bWaitForRelease ? 0 : 1;
    }

    m_pHovered = nullptr;
    for (MenuItem* item = m_pItems; item; item = item->m_pNext)
        if (item->m_uKind != MenuItem::kText && !item->m_bDisabled && ItemContains(*item)) m_pHovered = item;

    if (m_bButtonDown) {
        m_pPressed = m_pHovered;
        if (m_pPressed && m_pPressed->m_uKind == MenuItem::kField) {
            m_pEdited = m_pPressed;
            m_uEditedLength = static_cast<uint32_t>(std::strlen(m_pEdited->m_szText));
        } else if (m_pPressed) {
            m_pEdited = nullptr;
        }
        UpdateSliders();
    }
}

void CMenu::UpdateItemFade() {
    for (MenuItem* item = m_pItems; item; item = item->m_pNext) {
        if (item->m_iFadeMode < 0) continue;
        item->m_fAlpha = std::min(1.0f, item->m_fAlpha + 6 * m_fFrameTime);
        item->m_uColourAlpha = static_cast<uint32_t>(item->m_fAlpha * 255) << 24;
    }
}

void CMenu::Update() {
    if (!m_bActive) return;
    // The keys that come in from now on were pressed while the page drawn last stood on the screen.
    m_bPageSeen = m_bPageDrawn;
    m_fFrameTime = g_Engine.m_fFrameTime;
    m_fClock += m_fFrameTime;
    HoldShowcaseMachine();
    UpdateHens();
    UpdateMenuFX();
    g_ProfileMgr.CheckAchievements();
    UpdateItemFade();
    UpdateMouse();
    if (m_bActive && m_bButtonDownLast && !m_bButtonDown && !m_bWaitForRelease) HandleSelection();
    // The pause pages hold the event still, and a refused level has none; everywhere else the
    // machines' world runs on.
    if (m_bActive && m_uPage != 13 && m_uPage != 15 && m_uPage != kRefusedPage) g_Physics.Update();
    UpdateCarousel();
    if (m_bActive && m_uPage == 30 && m_bButtonDown && !m_bButtonDownLast) PickRoute();
    g_SoundMgr.Music_SetVolume(g_Settings.m_fMusicVolume);
    g_SoundMgr.SetMasterVolume(0);
}

// ---- Drawing -----------------------------------------------------------------------------------

void CMenu::Render() {
    if (!m_bActive) return;
    if (m_fGamma != m_fAppliedGamma) {
        g_Camera.SetGamma(m_fGamma * 3);
        m_fAppliedGamma = m_fGamma;
    }
    if (m_uPage == 9) {
        DrawFramedPicture(m_ProfilePicture);
    } else if (m_bSceneMode) {
        DrawProfileBar();
    } else if (m_uPage == kRefusedPage) {
        DrawOverScreen(m_Overlay, 0xFF000000);
    } else if (m_uPage == 14) {
        DrawResultBackground();
    } else {
        DrawBackground();
    }
    if (m_uPage == 60) DrawAchievementsPanel();
    if (m_uPage == 73) DrawControlsPage();
    if (m_uPage == 12) DrawMachineLine();
    if (m_uPage == 40 || m_uPage == 41 || m_uPage == 52) DrawMachineStats();
    if (m_uPage == 9) {
        DrawNameEntry();
        DrawMessage();
    }
    if (m_uPage == 30) {
        DrawRouteGrid();
        DrawMessage();
    }
    if (m_uPage == 10 || m_uPage == 14 || m_uPage == 73) DrawMessage();
    DrawItems();
    if (m_uPage == 80) DrawCredits();
    DrawCarouselEntries();
    DrawCarouselArrows();
    m_BackIcon.SetRect(40, 670, 118, 748);
    const LayoutFrame frame = LayoutFrame::OfScreen();
    const float cursorX = frame.UnitX(m_fCursorX), cursorY = frame.UnitY(m_fCursorY);
    m_Cursor.SetRect(cursorX, cursorY, cursorX + 48, cursorY + 48);
    m_Cursor.RenderWithStates(true, true);
    m_bPageDrawn = 1;
}

uint32_t CMenu::ItemColour(const MenuItem& item) const {
    uint32_t colour = kPlainColour;
    if (item.m_bDisabled) colour = kDisabledColour;
    else if (item.m_bHighlight) colour = kHighlightColour;
    else if (item.m_uKind == MenuItem::kButton || item.m_uKind == MenuItem::kCarousel)
        colour = &item == m_pPressed && m_bButtonDown ? kPressedColour : &item == m_pHovered ? kHoverColour : kIdleColour;
    else if (item.m_uKind == MenuItem::kField)
        colour = &item == m_pEdited ? kEditedColour : &item == m_pHovered ? kHoverColour : kIdleColour;
    return (colour & 0x00FFFFFF) | (item.m_uColourAlpha & 0xFF000000);
}

void CMenu::DrawSelectionBar(MenuItem& item) {
    const bool hovered = &item == m_pHovered && item.m_uKind == MenuItem::kButton;
    item.m_fGlow = hovered ? std::min(1.0f, item.m_fGlow + 8 * m_fFrameTime)
                           : std::max(0.0f, item.m_fGlow - 4 * m_fFrameTime);
    const float half = BarHalfWidth(item.m_iFadeMode) + item.m_fGlow * 4;
    // A label set from the left (a column of buttons) has its bar start a little before it, past the
    // bar's faded end, so that the bars of a column line up whatever their labels' lengths; any
    // other label stands in the middle of its bar.
    const bool fromLeft = item.m_fX == item.m_fHomeX;
    const float centre = fromLeft ? item.m_fX - kColumnBarLead + BarHalfWidth(item.m_iFadeMode)
                                  : item.m_fX + item.m_fWidth / 2;
    DrawTinted(m_Bars[item.m_iFadeMode == 1 ? 1 : 0], centre - half, item.m_fY - 20 - item.m_fGlow * 4, centre + half,
               item.m_fY + 36 + item.m_fGlow * 4,
               BarColour(hovered ? kBarWhite : item.m_bDisabled ? kBarDisabled : kBarIdle));
}

void CMenu::DrawItems() {
    g_ProfileMgr.DrawAchievementPopup();
    for (MenuItem* item = m_pItems; item; item = item->m_pNext)
        if (item->m_uKind != MenuItem::kCarousel && item->m_iFadeMode >= 0) DrawSelectionBar(*item);
    g_Font.Begin();
    g_Font.SetAdditive(false);
    if (m_uPage == 9 && m_iOfferedSlot >= 0)
        DrawOfferMark();
    for (MenuItem* item = m_pItems; item; item = item->m_pNext) {
        if (item->m_uKind == MenuItem::kCarousel) continue;
        char text[MenuItem::kTextSize + 2];
        if (item == m_pEdited) {
            std::snprintf(text, sizeof text, "%s|", item->m_szText);
        } else {
            CopyBounded(text, item->m_szText);
        }
        Print(text, item->m_fX, item->m_fY, ItemColour(*item), kTextSize * item->m_fScale, false);
    }
    g_Font.Flush();
    DrawSliders();
}

// ---- Helpers -----------------------------------------------------------------------------------

void CMenu::DrawTinted(ERect& quad, float left, float top, float right, float bottom, uint32_t colour) {
    quad.SetRect(left, top, right, bottom);
    DrawInColour(quad, colour);
}

void CMenu::DrawOverScreen(ERect& quad, uint32_t colour) {
    quad.CoverScreen();
    DrawInColour(quad, colour);
}

void CMenu::DrawInColour(ERect& quad, uint32_t colour) {
    quad.SetColor(colour);
    quad.BeginStates(false);
    quad.Render(true);
    quad.EndStates();
}

void CMenu::Print(const char* text, float x, float y, uint32_t colour, float size, bool centred) {
    g_Font.Print(text, x, y, colour, size, 0, centred, false);
}

float CMenu::LayoutWidth(const char* text, float size) { return g_Font.GetTextWidth(text, size, 0); }

float CMenu::FittedSize(const char* text, float size, float width) {
    // Glyph widths are whole pixels, not quite in proportion to the size: the size steps down
    // until the text fits.
    for (float w = LayoutWidth(text, size); w > width && size > 1; w = LayoutWidth(text, size))
        size *= std::min(width / w, 0.97f);
    return size;
}

float CMenu::BarHalfWidth(int32_t fadeMode) { return fadeMode == 1 ? 140.0f : 80.0f; }

void CMenu::DrawTextBox(ERect& quad) {
    quad.FillScreen();
    quad.RenderWithStates(true, false);
}

void CMenu::DrawFramedPicture(ERect& quad) {
    DrawOverScreen(m_Overlay, 0xFF000000);
    quad.FillFrameHeight();
    quad.RenderWithStates(true, false);
}


void Menu::LoadResources(uint32_t page, bool sceneMode) { g_Menu.LoadResources(page, sceneMode); }
