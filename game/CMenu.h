#pragma once
// The front-end menu: every screen outside a running event (profiles, main menu, route grid, route
// page, garage and shop, options, controls, achievements, credits) and the pause and result pages
// over a frozen event. A page is a list of text items built from text keys; the mouse picks an item
// and a click (on release) acts on it. In scene mode the world has been ended for the menu; in
// overlay mode the event stays loaded behind it. Positions are in the 1024 x 768 frame, put on the
// screen whole and centred (render/LayoutFrame).
#include <cstdint>
#include <string>

#include "core/DV.h"
#include "core/EOrientation.h"
#include "render/ERect.h"
#include "render/ESurface.h"

// One line of a page, in a doubly linked list, newest first.
struct MenuItem {
    static constexpr int kTextSize = 158;
    // Kinds: plain text, button, text field, carousel-bound item.
    enum Kind : uint32_t { kText = 0, kButton = 1, kField = 2, kCarousel = 3 };

    uint32_t m_uId;
    uint32_t m_uKind;
    float m_fGlow;
    // -1 no selection bar; 0 and 1 a bar of half-width 80 or 140.
    int32_t m_iFadeMode;
    uint8_t m_bDisabled;
    uint8_t m_bHighlight;
    char m_szText[kTextSize];
    float m_fX;
    float m_fAlpha;
    uint32_t m_uColourAlpha;
    float m_fHomeX;
    float m_fY;
    float m_fWidth;
    float m_fScale;
    float m_fCarousel[4];
    uint8_t m_bCarouselVisible;
    MenuItem* m_pPrev;
    MenuItem* m_pNext;
};

// A tile of the route grid.
struct RouteTile {
    uint8_t m_bEnabled;
    // Disabled because a route before it still waits for a place in the first three (not only for
    // its fee).
    uint8_t m_bLocked;
    uint32_t m_uRoute;
    ERect* m_pMedal;
    char m_szTask[256];
    // The fee and prize line under the task.
    char m_szTerms[64];
    // The glyph sizes at which the task and the terms fit the tile.
    float m_fTaskSize, m_fTermsSize;
    float m_fRect[4];
    float m_fIcon[4];
};

// A slider of the options page: its bar and the value 0..1 it edits in place.
struct MenuSlider {
    float m_fX, m_fY, m_fWidth, m_fHeight;
    float* m_pValue;
};

// An entry of the icon carousel: its icon, its caption and the hidden item choosing it acts on.
struct CarouselEntry {
    static constexpr int kCaptionSize = 64;
    uint8_t m_bUsed;
    // Shown in this frame's row.
    uint8_t m_bVisible;
    MenuItem* m_pItem;
    char m_szCaption[kCaptionSize];
    ERect m_Icon;
    // Where the row puts the icon this frame (1024 x 768 frame) and its tint.
    float m_fRect[4];
    uint32_t m_uColour;
};

class EObjectSlot;

class CMenu {
public:
    static constexpr uint32_t kMaxSliders = 16;
    static constexpr uint32_t kMaxTiles = 256;
    static constexpr int kNameLength = 19;
    // Item colours.
    static constexpr uint32_t kPlainColour = 0xFFCFBC98;
    static constexpr uint32_t kIdleColour = 0xFFA36719;
    static constexpr uint32_t kHoverColour = 0xFFFFB630;
    static constexpr uint32_t kPressedColour = 0xFFD9D5BF;
    static constexpr uint32_t kEditedColour = 0xFF20FFD0;
    static constexpr uint32_t kDisabledColour = 0xFF808080;
    static constexpr uint32_t kHighlightColour = 0xFFCFBC98;
    static constexpr float kTitleScale = 1.4f;
    static constexpr float kItemScale = 0.9f;
    static constexpr float kTextSize = 20.0f;
    // The panel the pause pages stand on over the frozen event (left, top, right, bottom).
    static constexpr float kPauseBoard[4] = {312.0f, 200.0f, 712.0f, 480.0f};
    static constexpr const char* kBackIcon = "menu_ico_wroc.tga";
    // The keys the pages answer, by their key codes.
    static constexpr uint32_t kKeyBackspace = 8, kKeyEnter = 13, kKeyEscape = 27, kKeyLeft = 37, kKeyRight = 39,
                              kKeyDelete = 46, kKeyF8 = 119;
    // The level frame the menu's scene holds the main game at.
    static constexpr uint32_t kSceneFrame = 300;
    // The page of a level that cannot be played, over no world.
    static constexpr uint32_t kRefusedPage = 16;
    // The menu's scene: one showcase machine per vehicle-type slot, its hens and windmill rotors.
    static constexpr int kShowcaseSlots = 64;
    static constexpr int kHens = 5;
    static constexpr int kWindmills = 6;
    static constexpr uint32_t kCarouselEntries = 64;
    // The id AddCarouselEntry answers when the carousel is full.
    static constexpr uint32_t kNoItem = 0xFFFFFFFF;

    CMenu();
    virtual ~CMenu();

    // The engine's start and release hooks (nothing to do).
    void Init();
    void Release();

    // Items.
    uint32_t AddItem(uint32_t kind, const char* text, float x, float y, float scale, bool centred, int32_t fadeMode,
                     bool disabled, bool rightAligned, bool indented);
    void ClearItems();
    MenuItem* FindItem(uint32_t id) const;
    void SetBackButton(const char* iconFile, const char* caption, uint32_t targetPage);
    void ClearBackButton();
    void ClearMessage();

    // Pages and input.
    void ShowPage(uint32_t pageId);
    void HandleSelection();
    // Every key's press and release (the menu open or not): a key acts on the open page only when
    // it went down on that page after the page was shown.
    void OnKeyDown(uint32_t keyCode);
    void OnKeyUp(uint32_t keyCode);
    void Update();
    void UpdateMouse();
    void UpdateItemFade();
    void PrepareSceneRender();
    void Render();
    void DrawItems();

    // Opening and closing, starting and restarting.
    void LoadResources(uint32_t page, bool sceneMode);
    void CloseMenu();
    void ExitWorld();
    void StartRace(int32_t index);
    void Restart();
    // Leaving a run for the main menu, or quitting, keeps what the run added to the profile (its
    // play time and counters).
    void BackToMainMenu();
    void QuitGame();
    void CaptureScreenTexture();
    void DrawBackground();
    void DrawResultBackground();
    // The result page's lines, place and picture, given by the player's run end before page 14.
    void SetResult(const char* const lines[3], uint32_t place, const char* picture);
    // Page 14 over the level; a page already open over it (the pause page opened in the frame the
    // run ended) gives way to it.
    void OpenResultPage();
    // The refused level's page: what cannot be made in the player's words, then the lines of the
    // files for whoever mends them, then how to go on. A key pressed, or a click made, while the
    // page stands leaves it for the menu's scene: its main page, or the profiles page before a
    // farmer is chosen.
    void ShowRefusedLevelPage();
    void LeaveRefusedLevel();
    bool ShowsRefusedLevel() const { return m_bActive && m_uPage == kRefusedPage; }

    // Machines: the choice for a route, the owned machines, the shop, the sale and the upgrades.
    // The route's needs pick the machines that fit it; the selection is saved with the profile.
    void NextMachine(bool needTractor, bool needCombine, bool needLoader);
    void PrevMachine(bool needTractor, bool needCombine, bool needLoader);
    // The selected route's needs, then the selection stepped onto a machine that fits it.
    void FitMachineToRoute();
    // The slot FitMachineToRoute steps to from the slot given, as the route page fits it (the slot
    // given when nothing fits); nothing is selected or saved.
    int MachineForRoute(int route, int from) const;
    // The route page's previous (-1) and next (+1) machine among those that fit the route.
    void StepMachineForRoute(int step);
    void EnsureTractorSelected();
    bool HasOwnedTractor() const;
    // A new player leaves the shop only with a tractor, unless the shop has none to sell.
    bool MayLeaveShop() const;
    bool IsMachineForSale() const;
    // The shop has at most one machine to show while others wait for more events to be won.
    bool OthersNotOpenYet() const;
    void NextShopMachine();
    void PrevShopMachine();
    void BuyShopMachine();
    void SellSelectedMachine();
    // Steps the selection through the owned machines (step +1 or -1).
    void StepOwnedMachine(int step);
    // Upgrade offers 1..5 of the upgrades page; whether one is offered now.
    bool UpgradeOffered(int offer) const;
    void BuyUpgrade(int offer);
    void NextDriver();
    void NextSkin();
    void DrawMachineLine();
    void DrawMachineStats();

    // Content pages.
    void BuildRouteGrid();
    void DrawRouteGrid();
    void PickRoute();
    // A click on a disabled tile says what keeps it closed.
    void SayWhyClosed(const RouteTile& tile);
    void BuildRouteInfo(int32_t route);
    void ShowProfilesPage();
    // The profiles page's message: what became of the profile files the player has to know about.
    void ComposeProfileNotices();
    // A line saying that the slot's farmer could not be written, when that is so.
    void AddSaveFailedNotice(uint32_t slot);
    // A line saying that the slot's farmer's last result was not saved in the run before, when so.
    void AddResultLostNotice(uint32_t slot);
    void AddFarmerNotice(uint32_t slot, const char* firstKey, const char* secondKey);
    // The current farmer's unsaved notice on the pages that show what the farmer has.
    void SayWhileUnsaved();
    // Where the farmer's machine would stand and cannot be made, the file that keeps it away.
    void SayMachineUnmade();
    void DrawMessage();
    void HandleProfileSelection(uint32_t id);
    // The mark before the name of the farmer offered for play or deletion.
    void DrawOfferMark();
    void EditProfileName(uint32_t key);
    // The profiles page's message says that a name is full (the key typed past it is not taken).
    void SayNameFull();
    void DrawNameEntry();
    void ChooseDifficulty(int32_t difficulty);
    void ShowAchievementsPage();
    void DrawAchievementsPanel();
    void ShowOptionsPage();
    void ShowControlsPage();
    void DrawControlsPage();
    // The bindings read back from their file, every change of the page dropped, and the main page.
    void DropControlChanges();
    void AddSlider(float x, float y, float* value);
    void DrawSliders();
    void UpdateSliders();
    void DrawCredits();
    // When a profile is chosen: the HUD's help list hidden, the computer-driven machines removed
    // and the player's engine sound stopped.
    void ResetRunState();

    // The icon carousel: a row of entries under the page, stepped with the arrows or the Left and
    // Right keys; Enter chooses the entry in the middle. Empty, it draws nothing and ignores keys.
    uint32_t AddCarouselEntry(const char* iconFile, const char* caption);
    void CarouselPrev();
    void CarouselNext();
    // Advances a move, presses on the arrows, and places the row's icons and their items.
    void UpdateCarousel();
    void DrawCarouselEntries();
    void DrawCarouselArrows();
    // Acts on the middle entry's item as a click on it would; false when there is none.
    bool ChooseCarouselEntry();
    void ClearCarousel();
    // Clears the carousel and lets its arrows go.
    void ReleaseCarousel();

    // The menu's 3-D scene (scene mode only): sky, sun, scenery, hens, windmills and the showcase
    // machines, loaded behind one loading frame drawn at once.
    void LoadMenuScene();
    void LoadHObjects();
    void PlaceHens();
    void PlaceWindmills();
    void UpdateHens();
    void UpdateMenuFX();
    // The shown machine on the showcase spot, every other one hidden at its start.
    void UpdateScene();
    // The camera looks from the terrain's "kamera" socket at the spot, swayed by the cursor.
    void UpdateCamera();
    // The profile's name, difficulty and money in the top left corner.
    void DrawProfileBar();
    // The scenery, hens and windmill rotors go; in scene mode the static mesh with them.
    void ReleaseScene();
    // One showcase object per drivable vehicle type, made below the scene and shown on the spot.
    void LoadCars();
    void DeleteCars();
    // The machine the page shows: the shop's on the shop page, none on the difficulty page, else
    // the selected one.
    int ShownMachine() const;

    // Draws the quad over a rectangle of the 1024 x 768 frame, its texture tinted by the colour.
    static void DrawTinted(ERect& quad, float left, float top, float right, float bottom, uint32_t colour);
    // Draws the quad, tinted, over the whole screen.
    static void DrawOverScreen(ERect& quad, uint32_t colour);
    // Draws the quad where it stands, its texture tinted by the colour.
    static void DrawInColour(ERect& quad, uint32_t colour);
    // Prints a text of the font's batch at a point of the frame, at a glyph size of the frame (x is
    // the text's centre when centred, else its left).
    static void Print(const char* text, float x, float y, uint32_t colour, float size, bool centred);
    // Draws the quad's picture as a backdrop: over the whole screen, cropped to the screen's aspect
    // so that it is not distorted, in its own render states.
    static void DrawTextBox(ERect& quad);
    // Draws the quad's picture as the backdrop of a page whose items stand on it: as high as the
    // frame and centred on it, cut where the screen ends, the screen dark beside it.
    void DrawFramedPicture(ERect& quad);
    // The width of a text in the 1024-wide frame at a glyph size.
    static float LayoutWidth(const char* text, float size);
    // The glyph size, at most the one given, at which the text fits the width (1024-wide frame).
    static float FittedSize(const char* text, float size, float width);
    // Half the width of a button's selection bar.
    static float BarHalfWidth(int32_t fadeMode);

    uint8_t m_bActive;
    uint8_t m_bSceneMode;
    uint32_t m_uPage;
    MenuItem* m_pItems;
    uint32_t m_uNextId;
    MenuItem* m_pHovered;
    MenuItem* m_pPressed;
    MenuItem* m_pEdited;
    uint32_t m_uEditedLength;
    uint8_t m_bBackButton;
    ERect m_BackIcon;
    char m_szBackCaption[64];
    uint32_t m_uBackPage;
    float m_fCursorX, m_fCursorY;
    uint8_t m_bButtonDown, m_bButtonDownLast, m_bWaitForRelease;
    ERect m_Cursor;
    float m_fFrameTime;
    float m_fClock;
    // A key acts on the page it was pressed on, never on the next: the page has been drawn and a
    // frame has begun since, so that the player could see it (a key that comes in while the frame
    // that builds and draws a page still runs, however slow, was pressed on what the screen showed
    // before); and per key whether it is held and whether it went down on the page shown now. Every
    // key goes down here, the menu open or not.
    uint8_t m_bPageDrawn;
    uint8_t m_bPageSeen;
    uint8_t m_bKeyHeld[256];
    uint8_t m_bKeyForPage[256];
    char m_szMessageCaption[128];
    char m_szMessageText[4096];
    uint32_t m_uSliderCount;
    MenuSlider m_Sliders[kMaxSliders];
    float m_fGamma, m_fAppliedGamma;
    ERect m_Bars[2];
    ERect m_Overlay;
    ERect m_SliderBar, m_SliderKnob;
    ERect m_ProfilePicture;
    ERect m_Medals[4];
    ERect m_Tyre;
    ESurface m_Background;
    ESurface m_ResultPicture;
    char m_szResultLines[3][256];
    uint32_t m_uResultPlace;

    // Routes.
    int32_t m_iSelectedRoute;
    int32_t m_iSelectedMachine;
    int32_t m_iShopIndex;
    // The player's country (0 DE, 1 FR, 2 UK, 3 US): combines and loaders are chosen by it.
    uint32_t m_uCountry;
    uint8_t m_bRouteList;
    uint32_t m_uTileCount;
    RouteTile m_Tiles[kMaxTiles];
    int32_t m_iSelectedTile;
    char m_szRouteInfo[4][256];
    // Profiles: the slot offered for select or delete, the slot asked for deletion, the name entry.
    int32_t m_iOfferedSlot;
    int32_t m_iDeleteSlot;
    int32_t m_iEntrySlot;
    char m_szEntryName[kNameLength + 1];
    int32_t m_iEntryCursor;
    // Key capture of the controls page.
    uint8_t m_bCapturing;
    uint8_t m_bCaptureLatch;
    // The command keyboard's Escape as the controls page last read it: it acts on the page only
    // when it goes down there (the intro's Escape can still stand in the keyboard's state).
    uint8_t m_bCommandEscapeHeld;
    int32_t m_iCaptureRow;
    int32_t m_iCaptureColumn;
    float m_fCreditsScroll;
    float m_fShowcaseYaw[2];
    float m_fEffectTimer;

    // The scene: scenery, hens, windmill rotors and showcase machines (null where there is none).
    uint8_t m_bSceneryLoaded;
    EObjectSlot* m_pTerrain;
    EObjectSlot* m_pBuildings;
    EObjectSlot* m_pTrees;
    EObjectSlot* m_pHens[kHens];
    EObjectSlot* m_pWindmills[kWindmills];
    EObjectSlot* m_pShowcase[kShowcaseSlots];
    uint8_t m_bShowcasePlaced[kShowcaseSlots];
    // The file (a model, a wheel's) that kept a slot's machine from the scene; empty for none.
    std::string m_UnmadeShowcase[kShowcaseSlots];
    EOrientation m_CameraOrientation;
    // The profile bar's icons: profile, money, and the difficulties easy, normal and hard.
    ERect m_ProfileIcons[5];

    // The carousel: its entries, the one in the middle, and a move under way (direction 1 towards
    // the previous entry, 0 towards the next; progress runs to +1 or -1 and then the move ends).
    CarouselEntry m_Carousel[kCarouselEntries];
    uint32_t m_uCarouselCount;
    uint32_t m_uCarouselIndex;
    uint8_t m_bCarouselMoving;
    uint32_t m_uCarouselDirection;
    float m_fCarouselProgress;
    // The left and right arrows.
    ERect m_CarouselArrows[2];

private:
    void ShowPageItems(uint32_t pageId);
    // Notes a key's press; true when it acts on the page shown.
    bool TakeKey(uint32_t key);
    void ShowGaragePage();
    void ShowOwnedPage();
    void ShowShopPage();
    void ShowSalePage();
    void ShowUpgradesPage();
    void HandleGarageSelection(uint32_t id);
    // The shown showcase machine stands braked; on the main page the selection follows the profile.
    void HoldShowcaseMachine();
    // A socket of the menu's terrain; a socket the terrain lacks reads as the terrain's origin.
    DV TerrainSocket(const char* name) const;
    // The first slot from `from` on (step +1 or -1) whose machine fits, or -1 when none does.
    int NextFittingSlot(int from, int step, bool needTractor, bool needCombine, bool needLoader) const;
    void StepMachine(int step, bool needTractor, bool needCombine, bool needLoader);
    void RouteNeeds(int route, bool& needTractor, bool& needCombine, bool& needLoader) const;
    bool MachineFits(int slot, bool needTractor, bool needCombine, bool needLoader) const;
    void StepShop(int step);
    void ShowRoutePage();
    void ShowResultPage();
    void HandlePageSelection(uint32_t id);
    void DrawSelectionBar(MenuItem& item);
    uint32_t ItemColour(const MenuItem& item) const;
    bool ItemContains(const MenuItem& item) const;
    // Whether the cursor lies in a rectangle of the 1024 x 768 frame.
    bool CursorIn(const float rect[4]) const;
    void PlaceCarouselEntries();
    void CreateCarouselArrows();
};

extern CMenu g_Menu;

namespace Menu {
// Opens the menu at a page, in scene mode (the world ended, the menu's own scene) or over the
// running event; ignored while the menu is open.
void LoadResources(uint32_t page, bool sceneMode);
}  // namespace Menu
