#pragma once
// The settings record: switches and values that the whole program reads directly. The
// constructor sets the defaults; qv.cfg, the console, the launcher and the saved video and key
// settings change them. A switch is a byte holding 0 or 1.
//
// Code outside core/ reads the fields and changes them through the functions below, so that every
// way a setting changes is named here, beside the record that holds it. (The menu's option sliders
// move the volumes and the mouse's sensitivity through the pointer each slider holds.)
#include <cstdint>

using u8 = uint8_t;
using i32 = int32_t;
using u32 = uint32_t;
using f32 = float;

class ESettings {
public:
    ESettings();

    // The simple renderer draws the frame: asked for, and not switched back to the full one.
    bool SimpleRendering() const { return m_bSimpleRender && !m_bRendererSwitch; }

    u8 m_bTextureDescription;
    u8 m_bNoLight;
    u8 m_bGameState;
    u8 m_bWindowed;
    u8 m_bDemo;
    u8 m_bUpdateZawody;
    i32 m_iDifficulty;
    u8 m_bRendererSwitch;
    u8 m_bObjectAction;
    u8 m_bLoadOneLevelTextureOnly;
    u8 m_bUseSkyLight;
    u8 m_bSound;
    f32 m_fSecondVolume;
    u8 m_bMusic;
    f32 m_fMusicVolume;
    u8 m_bOptionsByte;
    i32 m_iDebug;
    i32 m_iSystemDebug;
    u8 m_bPrintPolygonCount;
    u8 m_bDrawCharacterPaths;
    u8 m_bDrawPaths;
    u8 m_bDrawFPS;
    u8 m_bDrawCameraCoordinates;
    u8 m_bDebugHeroLights;
    i32 m_iDebugLights;
    u8 m_bDebugVM;
    u8 m_bDebugCharacters;
    u8 m_bDebugPerformance;
    u8 m_bSkipIntro;
    // The intro switch: set while the intro world runs (the main game sets it when it launches the
    // intro and clears it when that world is released).
    u8 m_bGameMode;
    u8 m_bGod;
    // "Mucha" (fly): the developer's free-fly camera, and its speed.
    u8 m_bMucha;
    f32 m_fMuchaSpeed;
    u8 m_bDrawCompass;
    f32 m_fCorpseDisappearTime;
    char m_szWorldName[80];
    char m_szLevelScriptName[80];
    u8 m_bStartMenu;
    u8 m_bSkinMeshSwitch;
    u8 m_bDrawNotImportant;
    u8 m_bVideoOptionsConfirmed;
    u8 m_bDrawProjectors;
    u8 m_bDrawPhysics;
    u8 m_bDrawTextures;
    u8 m_bDrawShadows;
    i32 m_iShadowQuality;
    i32 m_iWorldTextureQuality;
    i32 m_iAnimatedModelsTextureQuality;
    u8 m_bSimpleRender;
    u8 m_bAddFX;
    u8 m_bTraffic;
    u8 m_bRepairMultiData;
    u8 m_bDeveloper;
    u8 m_bUseOPT;
    u8 m_bUsePVS;
    u8 m_bPostProcess;
    u8 m_bUseLod;
    i32 m_iSteering;
    u8 m_bDrawAmbientLitObjects;
    u8 m_bDrawSkylightLitObjects;
    u8 m_bDrawCharacterTextures;
    u8 m_bDrawMultitextures;
    f32 m_fSkinmeshLightCoef;
    f32 m_fWorldLoadValue;
    u8 m_bPrintShakeScreenDistance;
    u8 m_bRecalculateSkyLightEveryFrame;
    u8 m_bTextureFilter;
    u8 m_bUpdateBezier;
    u8 m_bDrawStickMarkers;
    u8 m_bLoadModels;
    u8 m_bUpdateModels;
    // "Postac" (character): the character manager's update switch; nothing reads it.
    u8 m_bUpdatePostacMgr;
    u8 m_bRaportTechs;
    u8 m_bExtractUsedTextures;
    u8 m_bUpdateObjects;
    u8 m_bUpdateObjectsLoop;
    i32 m_iDisable;
    u8 m_bEffectsUpdate;
    u8 m_bDrawFX;
    f32 m_fASDist;
    f32 m_fASLim;
    u8 m_bDrawWorld;
    u8 m_bRecalculateCamera;
    u8 m_bRecalculateOccluders;
    u8 m_bRecalculateSkyShadow;
    i32 m_iNumApprovedLights;
    u8 m_bPixelShader30;
    u8 m_bPixelShader20;
    f32 m_fLightPowerMultiplier;
    f32 m_fMouseOptionValue;
    u8 m_bMouseOptionSwitch;
    u8 m_bRendererPass;
    u8 m_bWireFrame;
    u8 m_bDrawSky;
    u8 m_bDrawGrass;
    u8 m_bDrawBirds;
    u8 m_bDrawDust;
    u8 m_bDrawSprites;
    u8 m_bDrawModels;
    u8 m_bDrawProjectors2;
    u8 m_bDrawLights;
    u8 m_bEnableAntialiasing;
    u8 m_bSkyLightPass[2];
    u8 m_bDrawDetail;
    u8 m_bDrawTransparent;
    u8 m_bDrawTranslucent;
    u8 m_bRaportSubsets;
    u8 m_bRaportTextures;
    u8 m_bRaportVariables;
    u8 m_bUpdatePhysics;
    f32 m_fFOV;
    f32 m_fBaseFOV;
    f32 m_fObjectActionValue;
    i32 m_iScreenHeight;
    i32 m_iScreenWidth;
    f32 m_fSkinMeshSpeed;
    f32 m_fGlobalTimeSpeed;
    u8 m_bRaportUndefinedTextures;
    u8 m_bRaportDoubleTextures;
    // "Ostatnia trasa" (last route): the route last started; the qv.cfg line of that name sets it.
    i32 m_iOstatniaTrasa;
    // The editor switch and its second byte; no console variable sets them, so the game runs
    // with both off.
    u8 m_bEditor;
    u8 m_bEditor2;
    // A debug word that switches steps of the engine's object loop off (10 actions, 12 deaths).
    i32 m_iDebugSelector;
    // The game is paused: skinned meshes neither animate nor rebuild their matrices.
    u8 m_bGamePause;
    // Keeps the loaded animation controllers of skinned models and draws only the skinned
    // instances marked for it.
    u8 m_bReducedMode;

    // Advanced by the binary file helpers.
    u32 m_uBytesRead;
    u32 m_uBytesWritten;

    // Sets the screen size (the 2-D frame, render/LayoutFrame, follows it).
    void SetScreenSize(i32 width, i32 height);

    // ---- The video options and "save\video.cfg" ---------------------------------------------
    // The file: a version word, then the video options in a fixed order, 23 bytes in all.
    static constexpr u32 kVideoFileSize = 23;
    // The quality indices run from 0 (the best) to this.
    static constexpr i32 kMaxQualityIndex = 2;
    // Silently nothing when the file cannot be opened.
    void WriteVideoFile(u32 version) const;
    // Takes the file's options and confirms the video options when the file is whole, of this
    // version and its quality indices are in range; otherwise changes nothing and returns false.
    bool ReadVideoFile(u32 version);
    // What a missing or unusable file leaves: shadows and the unimportant objects drawn, every
    // quality at its best, the full renderer, no post-process.
    void SetVideoDefaults();
    // The video options dialog's check boxes and quality boxes: a field that is not one of the
    // file's switches (or quality indices), or an index out of range, is refused.
    void SetVideoSwitch(u8 ESettings::*option, bool on);
    void SetVideoQuality(i32 ESettings::*option, i32 index);
    void ConfirmVideoOptions() { m_bVideoOptionsConfirmed = 1; }

    // ---- What the device found --------------------------------------------------------------
    // The device runs without hardware vertex processing: the game has no light.
    void SetNoLight() { m_bNoLight = 1; }
    void SetPixelShaderModels(bool model20, bool model30) {
        m_bPixelShader20 = model20;
        m_bPixelShader30 = model30;
    }

    // ---- The launcher's choices -------------------------------------------------------------
    // The steering entry: 0 the keyboard, n the controller n - 1; a negative entry is the keyboard.
    void SetSteering(i32 entry) { m_iSteering = entry > 0 ? entry : 0; }
    void SetSkipIntro(bool skip) { m_bSkipIntro = skip; }

    // ---- Values the game changes as it runs ----------------------------------------------------
    // The current field of view; the base one is what the "FOV" line configured.
    void SetFov(f32 fov) { m_fFOV = fov; }
    void RestoreBaseFov() { m_fFOV = m_fBaseFOV; }
    void SetBaseFov(f32 fov) { m_fFOV = m_fBaseFOV = fov; }
    void SetGlobalTimeSpeed(f32 speed) { m_fGlobalTimeSpeed = speed; }
    void SetLightPowerMultiplier(f32 multiplier) { m_fLightPowerMultiplier = multiplier; }
    void SetOstatniaTrasa(i32 route) { m_iOstatniaTrasa = route; }
    // The world "runworld" starts: a name that does not fit whole is refused (false) rather than
    // cut into the name of another file.
    bool SetWorldName(const char* name);
    // The current level's script name, cut to its field (false when cut).
    bool SetLevelScriptName(const char* name);
    // A level's actions switch the shadow-casting and sky-lit objects' drawing.
    void SetDrawShadows(bool on) { m_bDrawShadows = on; }
    void SetDrawSkylightLitObjects(bool on) { m_bDrawSkylightLitObjects = on; }
    void SetGameMode(bool intro) { m_bGameMode = intro; }
    void SetReducedMode(bool reduced) { m_bReducedMode = reduced; }
    void SetDebugLights(i32 lights) { m_iDebugLights = lights; }
    void SetMouseOptionValue(f32 value) { m_fMouseOptionValue = value; }
    // The projectors are drawn while shadows are, at a quality that has them.
    void UpdateDrawProjectors() { m_bDrawProjectors = m_bDrawShadows && m_iShadowQuality <= 2; }
    // A report asked for once: written, its switch goes down.
    void EndRaportUndefinedTextures() { m_bRaportUndefinedTextures = 0; }
    void EndRaportDoubleTextures() { m_bRaportDoubleTextures = 0; }
    // The binary file helpers count what they move.
    void CountBytesWritten(u32 n) { m_uBytesWritten += n; }
    void CountBytesRead(u32 n) { m_uBytesRead += n; }
};

extern ESettings g_Settings;
