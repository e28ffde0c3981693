#pragma once
// The engine: the table of engine objects, object creation and deletion, the frame timer, the
// running world with its start and end at the very end of a frame, the engine frame, key routing
// and the accessors through which the rest of the game changes objects.
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/DV.h"
#include "core/EOrientation.h"
#include "platform/gfx/GfxTypes.h"
#include "platform/os/Message.h"
#include "world/EObjectSlot.h"
#include "world/LevelRefusal.h"
#include "world/ObjectCreateParams.h"

struct RigidBodyPhysicsParams;
struct PathGenerationParams;
struct ShaderLights;

class EEngine {
public:
    static constexpr int kObjectSlots = 5200;
    static constexpr int kLightSlots = 100;
    // The kind ranges of the table; slots from kSearchedSlots on are never handed out.
    static constexpr int kFirstMeshSlot = 0;
    static constexpr int kFirstSkinMeshSlot = 4400;
    static constexpr int kFirstLightSlot = 5000;
    static constexpr int kSearchedSlots = 5100;
    static constexpr int kWorldNameSize = 128;
    static constexpr int kPrefixes = 4;
    static constexpr int kPrefixSize = 4;
    // The longest tie name a tie keeps.
    static constexpr int kMaxTieName = 60;

    constexpr EEngine();
    virtual ~EEngine();

    // ---- The object table ------------------------------------------------------------------
    // The object in use, with a non-empty name equal to name without regard to case, in the
    // lowest slot below kSearchedSlots; with knownKindsOnly only meshes, skinned meshes and lights.
    EObjectSlot* FindObject(const char* name, bool knownKindsOnly) const;
    // The object in use with the three-word id ("pesel", after the Polish personal id number).
    EObjectSlot* FindObjectByPesel(const uint32_t* id) const;
    // The name prefix of a kind; "" for kinds without one.
    const char* GetNamePrefix(int kind) const;
    // The prefix and the first free four-digit number from startNumber on (m0017).
    void AssignDefaultName(EObjectSlot* object, int startNumber);
    // "save\NamePrefixes.cfg": read when the game starts, written with the defaults when missing.
    void LoadNamePrefixes();
    void SaveNamePrefixes();

    // ---- Creation and deletion -------------------------------------------------------------
    EObjectSlot* AddObject(const ObjectCreateParams* params);
    EObjectSlot* CreateObject(int kind, const char* fileName, uint32_t flags, uint32_t flags2, const DV* position,
                              const DV* scaling);
    void DeleteObject(EObjectSlot* object);
    // Meshes (all, or spawned ones), then every light, then every other object (all, or spawned).
    void DeleteAllObjects(bool all);
    void DeleteFlaggedObjects();
    void DeleteSectorObjects(int sector);
    // Deletes every object whose distance from the camera, truncated, less its radius is at least
    // the distance.
    void WipeOut(float distance);
    // 1 a texture, 4 a mesh, 8 a sound, 16 a skinned mesh: loaded ahead of use.
    void PreloadResource(const char* name, int kind);

    // ---- World lifecycle and the frame -----------------------------------------------------
    void Init(plat::WindowHandle window);
    void Release();
    void Quit();
    // Advances the frame timer; false when less than 0.001 s passed (the frame is skipped).
    bool UpdateTimer();
    // The engine frame; false when the engine is not ready or the window has no focus.
    bool Update();
    void RequestStartWorld(const char* worldFile);
    // Ends the running world and starts the named one (a name beginning with "*" is an empty
    // world); false when the world file failed to load, whose level then waits, refused, for the
    // frame's end (EndRefusedLevel). Only at the very end of a frame.
    bool ProcessStartWorld(const char* worldFile);
    // The running world's level cannot be played (its player's machine cannot be made, its road
    // cannot be driven ...): the player's words (which machine or part cannot be made, and that the
    // level is left) and why, for whoever mends the files. The first refusal of a level is kept;
    // the frame goes on with its world whole, and the application ends it at the frame's end.
    // Nothing without a running world.
    void RefuseLevel(const std::string& playerLine, const std::vector<std::string>& why);
    // A level refused in this frame, or a world that failed to load, waits for the frame's end.
    bool LevelRefusalPending() const { return m_bRefusalPending; }
    // The frame's end of a level that cannot be played: a refused level is said once in the log
    // and the error report, and its world ends as one that failed to load (whose loader has said
    // it). Its reasons stay, for the page that shows them, until another world starts.
    void EndRefusedLevel();
    // Why the last level could not be played.
    const LevelRefusal& Refusal() const { return m_Refusal; }
    void EndWorld();
    // Ends the running world and leaves none running: the menu's own scene takes its place.
    void LeaveWorld();
    void BeginWorld();
    void PrepareCamera();
    void RenderTranslucent();
    void RenderScene();

    void OnKeyDown(uint32_t virtualKey);
    void OnKeyUp(uint32_t virtualKey);
    // The mouse device with the engine's window.
    void InitMouse();
    void ReleaseMouse();
    // The game keyboard, made unless already acquired; released when acquired.
    void AcquireKeyboard();
    void ReleaseKeyboard();
    // Runs the actions of the named object.
    void RunAction(const char* objectName);
    // The frame ends with a screenshot.
    void RequestScreenshot() { m_bScreenshot = 1; }
    // The main game says whether its level (or the menu's scene) may be drawn.
    void SetWorldRender(bool render) { m_bWorldRender = render; }
    // The frame's clear colour while the engine is ready.
    void SetBackgroundColour(uint32_t colour) { m_uBackgroundColour = colour; }
    // A light object's switch in the table of lights.
    void SetLightOn(const EObjectSlot* light, bool on) { m_bLightOn[light - &m_Objects[kFirstLightSlot]] = on; }

    // ---- Accessors -------------------------------------------------------------------------
    void SetObjectPosition(EObjectSlot* object, const DV& position, bool keepStart);
    void SetObjectTransform(EObjectSlot* object, const DV& position, const EOrientation& orientation, bool keepStart,
                            bool updatePhysics);
    void SetObjectOrientation(EObjectSlot* object, const EOrientation& orientation);
    // A part that its owner places when it is read (EObjectSlot::m_pPlacedBy) shows where its owner
    // puts it: its position, which the object passes read, and the matrix its mesh (the part's own,
    // which the owner keeps at hand; null for none) is drawn with. The rest of the place (its
    // orientation, its mesh's matrix, box and inverse, its collision entries) is the owner's to
    // give when something reads it.
    void ShowPartAt(EObjectSlot* part, EMesh* mesh, const DV& position, const pmath::Quaternion& rotation);
    void GetObjectPosition(EObjectSlot* object, DV* out);
    void GetObjectOrientation(EObjectSlot* object, EOrientation* out) const;
    void SetObjectScaling(EObjectSlot* object, const DV& scale);
    void GetObjectScaling(EObjectSlot* object, DV* out) const;
    // flags = (flags & ~mask) | (value & mask).
    void SetObjectFlags(EObjectSlot* object, uint32_t value, uint32_t mask);
    void GetObjectFlags(EObjectSlot* object, uint32_t* out) const;
    void SetObjectFlags2(EObjectSlot* object, uint32_t value, uint32_t mask);
    void GetObjectFlags2(EObjectSlot* object, uint32_t* out) const;
    void SetObjectFlags3(EObjectSlot* object, uint32_t value, uint32_t mask);
    int32_t GetViewDistance(EObjectSlot* object) const;
    void SetViewDistance(EObjectSlot* object, int32_t distance);
    void SetLightRange(EObjectSlot* light, float range);
    void SetObjectTextureSwap(EObjectSlot* object, int slot, const char* name, const char* replacement);
    void SetRigidBodyPhysicsParams(EObjectSlot* object, const RigidBodyPhysicsParams* params);
    void GetRigidBodyPhysicsParams(EObjectSlot* object, RigidBodyPhysicsParams* out) const;
    void SetPathGenerationParams(EObjectSlot* object, const PathGenerationParams* params);
    void GetPathGenerationParams(EObjectSlot* object, PathGenerationParams* out) const;
    void SetBushSound(EObjectSlot* object, const char* name, float volume);
    void SetBezierMovingParameters(EObjectSlot* object, const strBezierMovingParameters* params);
    void GetBezierMovingParameters(EObjectSlot* object, strBezierMovingParameters* out) const;

    // Blocks: allocated on first use, freed when cleared.
    void SetTexturePaint(EObjectSlot* object, const strTexturePaint* params);
    bool GetTexturePaint(EObjectSlot* object, strTexturePaint* out) const;
    void SetLightBlinking(EObjectSlot* object, const strLightBlinking* params);
    void SetLightControlParams(EObjectSlot* object, const strLightControlParams* params);
    void GetLightControlParams(EObjectSlot* object, strLightControlParams* out) const;
    void SetFX(EObjectSlot* object, const char* name);
    void GetFX(EObjectSlot* object, char* out, int size) const;
    void ReleaseSoundParams(EObjectSlot* object);
    // The object's looping sound: its file, audible distance and the level variable that must be
    // set for it to play (empty: always). The playing sound stops; an empty file leaves the object
    // without a sound, otherwise the object passes start it when the camera comes near.
    void SetSoundParams(EObjectSlot* object, const char* file, float distance, const char* variable);
    void GetSoundParams(EObjectSlot* object, char* outFile, int fileSize, float* outDistance, char* outVariable,
                        int variableSize) const;
    // The action and death blocks exist while their on switch is set (always with the editor
    // switch): set copies the block in, or frees it; get copies it out, or the defaults. Setting a
    // death block gives the object its initial hit points.
    void SetActionParams(EObjectSlot* object, const strActionParams* params);
    void GetActionParams(EObjectSlot* object, strActionParams* out) const;
    void SetDeathParams(EObjectSlot* object, const strDeathParams* params);
    void GetDeathParams(EObjectSlot* object, strDeathParams* out) const;
    // The object's fence block ("plotek": fence).
    void SetPlotek(EObjectSlot* object, const strPlotek* params);
    strPlotek* GetPlotek(EObjectSlot* object) const;

    // Animations and sockets.
    bool SetObjectAnimation(EObjectSlot* object, const char* name, bool loop, float blendTime);
    bool IsObjectAnimationFinished(EObjectSlot* object) const;
    void SetObjectAnimationRunning(EObjectSlot* object, bool running, float heldTime);
    bool GetObjectSocket(EObjectSlot* object, const char* socketName, DV* outPosition,
                         EOrientation* outOrientation) const;

    // Ties of an object to a socket of another.
    void TieToSocket(EObjectSlot* object, bool tie, const char* targetName, const char* socketName);
    void ResolveTieCaches();
    // Copies the flag and the names into outputs of the given sizes.
    void GetTie(EObjectSlot* object, uint8_t* outFlag, char* outTarget, int targetSize, char* outSocket,
                int socketSize) const;

    // Physics helpers of meshes.
    void RemoveObjectPhysics(EObjectSlot* object);
    void CreateObjectPhysics(EObjectSlot* object, bool force);
    void PutForceToObject(EObjectSlot* object, const DV& force);
    // Pushes up to 16 moving meshes within 256 of the point away from it (strength x 4000), and
    // takes hit points from the objects with a death block within 320 that it can reach.
    void ApplyExplosion(const DV& position, float strength);
    // A mesh or skinned mesh made from the same file, with the object's flags, place, behaviour
    // state and copies of its blocks; null for other kinds or when the creation fails.
    EObjectSlot* CopyObject(EObjectSlot* object);

    // Sets or clears the hidden byte of every object in use in the sector (sector 0 is none).
    void SetSectorHidden(int sector, uint8_t hidden);

    // ---- Forced look, paths, screenshots, shader constants ---------------------------------
    void ForceCameraToLook(EObjectSlot* from, EObjectSlot* at);
    void StartBezierMoving(EObjectSlot* object);
    EObjectSlot* CreateBezierMarker(EObjectSlot* truckObject);
    void DeleteLinkedObject(EObjectSlot* object);
    void StopBezierMoving(EObjectSlot* object);
    bool IsBezierMoving(EObjectSlot* object) const;
    void SetBezierMode(EObjectSlot* object, int mode, double value);
    void SetPassingThroughBlockers(EObjectSlot* object, bool on);
    // Saves the back buffer as the next free "qv_screenNNNN.bmp" and clears the request.
    gfx::Result SaveScreenshot();
    void SetShaderLights(ShaderLights& constants);

    // ---- The saved state -------------------------------------------------------------------
    // Every object in use (kind, model, names, flags, placement, blocks and its instance's state),
    // then the ambient sound. Nothing in the game saves or loads a state yet.
    bool SaveState(FILE* file);
    // Recreates the saved objects beside those of the running world; false when the file is not a
    // state file or is damaged (objects read before the damage stay).
    bool LoadState(FILE* file);
    // The ambient sound that closes a state file.
    bool LoadAmbientSound(FILE* file);

    // ---- Facilities nothing in the game calls yet ------------------------------------------
    // A shot hit the object: its death block's hit reactions (variables, animation, sound,
    // hand-over, threshold kill, effect), when the block's gate variable allows them.
    void ActivateObjectOnHit(EObjectSlot* object);
    // Kills the death block's threshold object once the object's hit points fall to its threshold.
    void KillIfHitPointsBelowThreshold(EObjectSlot* object);
    // False (nothing changed) for a name longer than the field holds.
    bool SetObjectName(EObjectSlot* object, const char* name);
    // Whether the world boxes of two meshes overlap; false when either is not a mesh.
    static bool MeshBoxesOverlap(const EObjectSlot* a, const EObjectSlot* b);
    // Half the size of the mesh's box, scaled; zero for other kinds.
    static DV MeshHalfExtents(const EObjectSlot* object);
    // The detail level 0..3 for the mesh's distance from the camera, kept in the mesh.
    int ChooseLevelOfDetail(EObjectSlot* object) const;
    // The object's light-control list from the lights whose range reaches it; the count listed.
    int BuildLightControlList(EObjectSlot* object);
    // The camera setting of an action block between two settings: t 0 gives from, 1 gives to.
    using CameraSettingValues = std::array<float, 6>;
    static CameraSettingValues BlendCameraSettings(const CameraSettingValues& from, const CameraSettingValues& to,
                                                   float t);
    // A mesh sliding from its start position along direction (its length per second) up to limit,
    // then stopping there or starting over.
    void StartSliding(EObjectSlot* object, const DV& direction, float limit, bool repeat);
    void UpdateSlidingObjects();
    // A light's colour as the shaders take it: always four zeros.
    void GetLightColour(const EObjectSlot* object, float out[4]) const;
    void RestartLevelTime();
    // Ends the cutscene's hurry: the clock runs at its own pace again.
    void StopCutscene();

    // The slot range of a kind: [first, end); false for a kind without one.
    static bool KindSlots(int kind, int* first, int* end);

    uint8_t m_bReady;
    uint8_t m_bWorldRunning;
    // Set when a world start failed: the game goes on without a world and may make objects (the
    // player's machine), which the next start ends as it ends a world.
    uint8_t m_bWorldFailed;
    uint8_t m_bKeyboardAcquired;
    // Edges of the screenshot and command keys.
    uint8_t m_bScreenshotKeyDown;
    uint8_t m_bCommandKeyDown;
    plat::WindowHandle m_hWnd;
    // The clock's reading at the last frame, kept whole: a float of it loses the frame's length to
    // rounding as the program runs, and frames of one length would step the world by unequal times.
    double m_dLastTime;
    float m_fFPSTime;
    float m_fFPS;
    int32_t m_iFPSFrames;
    // The scaled step of the current frame: every subsystem that moves things reads it.
    float m_fFrameTime;
    // Frames since the current world started.
    uint32_t m_uFrameCounter;
    uint8_t m_bQuit;
    uint8_t m_bStartWorld;
    char m_szPendingWorld[kWorldNameSize];
    // The current world's name.
    char m_szStartingWorld[kWorldNameSize];
    char m_szSecondWorldName[kWorldNameSize];
    uint8_t m_bScreenshot;
    // Set by the main game while its level may be drawn.
    uint8_t m_bWorldRender;
    // The forced camera look: from one object (whose flags are saved) at another.
    EObjectSlot* m_pLookFrom;
    EObjectSlot* m_pLookAt;
    uint32_t m_uLookFromFlags;
    uint8_t m_bForcedLookActive;
    // Seconds of frame steps since the first engine update of the world.
    float m_fLevelTime;
    uint8_t m_bLevelTimeStarted;
    uint8_t m_bFastForward;
    float m_fRunningClock;
    uint32_t m_uBackgroundColour;

    // The table and its marks: one past the highest used slot of each kind.
    EObjectSlot m_Objects[kObjectSlots];
    int m_iMeshMark;
    int m_iSkinMeshMark;
    int m_iLightMark;
    int m_iFourthMark;
    int32_t TotalObjects;
    char m_szPrefixes[kPrefixes][kPrefixSize];
    static constexpr char kDefaultPrefixes[kPrefixes][kPrefixSize] = {"m", "sm", "l", "spr"};
    // The light slots of the object table.
    uint8_t m_bLightUsed[kLightSlots];
    uint8_t m_bLightOn[kLightSlots];

private:
    int& KindMark(int kind);
    void UpdateHotKeys();
    void UpdateObjectLinks(EObjectSlot* object);
    void MoveEffectWithObject(EObjectSlot* object);
    void DeleteRequestedObjects();
    void UntieFrom(EObjectSlot* object);
    void UntieObjectsTiedTo(EObjectSlot* target);
    // The world file could not be loaded: its level is refused with the loader's lines.
    void RefuseUnloadedWorld(const char* worldFile);

    LevelRefusal m_Refusal;
    uint8_t m_bRefusalPending = 0;
};

constexpr EEngine::EEngine()
    : m_bReady(0), m_bWorldRunning(0), m_bWorldFailed(0), m_bKeyboardAcquired(0), m_bScreenshotKeyDown(0), m_bCommandKeyDown(0),
      m_hWnd(nullptr), m_dLastTime(0), m_fFPSTime(0), m_fFPS(0), m_iFPSFrames(0), m_fFrameTime(0), m_uFrameCounter(0),
      m_bQuit(0), m_bStartWorld(0), m_szPendingWorld{}, m_szStartingWorld{}, m_szSecondWorldName{}, m_bScreenshot(0),
      m_bWorldRender(0), m_pLookFrom(nullptr), m_pLookAt(nullptr), m_uLookFromFlags(0), m_bForcedLookActive(0),
      m_fLevelTime(0), m_bLevelTimeStarted(0), m_bFastForward(0), m_fRunningClock(0),
      m_uBackgroundColour(0xFF000000), m_Objects{}, m_iMeshMark(kFirstMeshSlot), m_iSkinMeshMark(kFirstSkinMeshSlot),
      m_iLightMark(kFirstLightSlot), m_iFourthMark(kSearchedSlots), TotalObjects(0), m_szPrefixes{}, m_bLightUsed{},
      m_bLightOn{} {
    // The defaults until the game's start reads the prefix file: the engine is constructed before
    // the program runs, in every test too, and touches no file then.
    for (int i = 0; i < kPrefixes; ++i)
        for (int j = 0; j < kPrefixSize; ++j) m_szPrefixes[i][j] = kDefaultPrefixes[i][j];
}

extern EEngine g_Engine;
