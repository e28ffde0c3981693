#pragma once
// The main game object: the start into the menu, the intro or the current route's world, the
// frames counted from every world start with the level-start sequence they drive, the per-frame
// game update, the game's 2-D layer, the per-world resources, the music and the end of the game.
#include <cstdint>

#include "core/DV.h"
#include "render/ESurface.h"

class EObjectSlot;

class CMainGame {
public:
    static constexpr int kMusicNameSize = 256;
    // Frames the eye-path recorder keeps.
    static constexpr int kRunParamsFrames = 128;
    static constexpr int kCreditsLines = 256;
    static constexpr int kCreditsLineSize = 256;

    CMainGame();
    virtual ~CMainGame();

    // Opens the menu, the intro world or the current route's world.
    void Start();
    void Update();
    // The player's implement and the combines work the route's field.
    void UpdateFieldWork();
    void Stop();
    // The game's 2-D layer; at frame 219 of a world its grass is placed and built.
    void Render();
    // The cutscene playback step of the frame, before the scene.
    void UpdateCutscene();
    // While key input is enabled the keys go on to the key bindings; before, a key after the
    // loading (frame 211 on) enables it and goes no further.
    void OnKeyDown(uint32_t virtualKey);
    void OnKeyUp(uint32_t virtualKey);

    // Lets the keys reach the game.
    void EnableKeyInput();
    // A world starts: frames are counted from it again.
    void OnStartWorld();
    // The level was refused, or its world failed to load, and has ended: the loading screen
    // closes and the entry fee it cost goes back.
    void OnLevelRefused();
    // The level-start sequence, once per frame: the frame counter grows and the actions of the
    // frames 100 (the player's machine), 151 (level music), 199, 200 (end of the console's
    // loading), 201 (no world: the menu), 209 (the world shown), 211 on (the player's start) run.
    void StartLevel();

    // The engine's hooks: its start, each world's start once the world file is read, its end, and
    // the music step of every frame.
    void Init();
    void LoadResources();
    void ReleaseResources();
    void UpdateMusic();
    // Stops the music, then plays the file when one is given, the music is on and it exists.
    void PlayMusic(const char* file);

    // The end of the game: the end picture, the credits, the music after half a second; the skip
    // command leaves for the menu.
    void EndGame();
    void UpdateEndGame();
    // The credits list for the end and the menu's credits page; a line beyond 255 is refused.
    void BuildCredits();
    void AddCreditsLine(const char* text);

    // The objects of the world around the level: at frame 100 every machine, loose body and small
    // tree at least the radius from the centre goes (the "wipeout" marker gives both), and the
    // cows that stand idle pick another idle move.
    void WipeOut(const DV& centre, float radius);
    void WipeOutAroundMarker();
    void UpdateCows();
    // The weapon sounds and the loose-body meshes are loaded ahead of the level.
    void PreloadResources();
    void PreloadDirectory(const char* pattern);

    // Developer tools, nothing in the game starts them. The recorder follows the eye socket of
    // the object "b1" through its run and writes the path as "RunParams.cpp"; the unattended run
    // starts route after route so that each world places and stores its grass.
    void RunParamsStart();
    void RunParamsUpdate();
    void RunParamsWrite();
    void GrassGenNextLevel();

    uint32_t m_uGrassGenRoute = 1;
    uint32_t m_uGrassGenRuns = 0;
    uint8_t m_bRunParams = 0;
    EObjectSlot* m_hAnimDrop = nullptr;
    float m_fRunParamsTimer = 0;
    int32_t m_iAnimDropFrames = 0;
    DV m_vRunParamsPos[kRunParamsFrames];
    DV m_vRunParamsDir[kRunParamsFrames];

    uint8_t m_bRunning;
    uint32_t m_uFrameCounter;
    uint8_t m_bKeyInputEnabled;
    // Options kept in "save\keys.cfg": the overview map shown, the steering speed and the centring
    // speed (0..1 each), the file's loaded flag, and the controller's steering linearity (0..1).
    uint8_t m_bOverviewMap;
    float m_fSteeringSpeed;
    float m_fSteeringReturnSpeed;
    uint8_t m_bKeysLoaded;
    float m_fSteeringLinearity;

    double m_dFrameTime;
    char m_szMusicFile[kMusicNameSize];
    uint8_t m_bEndGame;
    uint8_t m_bEndMusicStarted;
    float m_fEndGameTimer;
    ESurface m_EndPicture;
    float m_fEndPictureX;
    float m_fEndPictureY;
    float m_fEndPictureWidth;
    float m_fEndPictureHeight;

private:
    void DrawStartPrompt();
    void DrawReadouts();
    // Every object named "self_delete" goes.
    void DeleteSelfDeleteObjects();
    // The player starts once the keys reach the game; the loading screen closes with it.
    void StartPlayer();
    void FitMachineWithoutFarmer();
};

// The credits the end of the game and the menu show.
extern char g_szCredits[CMainGame::kCreditsLines][CMainGame::kCreditsLineSize];
extern uint32_t g_uCreditsCount;

extern CMainGame g_MainGame;

// Developer functions without a caller in the game. A mesh socket file rewritten with every
// socket's place scaled by 1/64 (false when a file cannot be opened), and the signed angle from
// one direction to another seen from above (radians, -pi/2..pi/2; 0 for a vertical direction).
bool ScaleSocketFile(const char* input, const char* output);
float SignedAngleXZ(const DV& from, const DV& to);
