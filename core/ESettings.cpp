/*
 * Sets the defaults of the global settings record, and reads and writes save\video.cfg. The file
 * is a 23-byte image: a little-endian version word in bytes 0..3, then the fields that
 * kVideoFields lists. Each row of that table gives an offset and a member pointer, either to a
 * byte switch or to a quality index. WriteVideoFile, ReadVideoFile, SetVideoSwitch and
 * SetVideoQuality all walk the same table. A new field therefore needs one row and a matching
 * kVideoFileSize. ReadVideoFile checks the whole file before it changes any field.
 */
#include "core/ESettings.h"

#include <cstdio>
#include <cstring>

#include "core/StringHelpers.h"
#include "platform/os/Files.h"

// Other globals read the settings while they are constructed and destroyed (the console's
// variables, the registry's switch): the settings are made first and go last.
__attribute__((init_priority(101))) ESettings g_Settings;

namespace {

constexpr const char* kVideoFile = "save\\video.cfg";

// A field of the video file after its version word: a switch (one byte, written as 0 or 1 and read
// as non-zero = on) or a quality index (four bytes, little-endian). The reader and the writer walk
// this one list.
struct VideoField {
    // Byte position counted from the start of the file, with the version word taking 0..3.
    u32 offset;
    // Exactly one of flag and quality is set in each row. The loops test flag first and otherwise
    // use quality.
    u8 ESettings::*flag;
    i32 ESettings::*quality;
};
// The rows fill bytes 4..22 without gaps: switches at 4, 5 and 6, four-byte indices at 7, 11 and
// 15, then switches at 19..22. The last byte is 22, so the file is 23 bytes, equal to
// kVideoFileSize.
constexpr VideoField kVideoFields[] = {
    {4, &ESettings::m_bDrawNotImportant, nullptr},
    {5, &ESettings::m_bDrawShadows, nullptr},
    {6, &ESettings::m_bVideoOptionsConfirmed, nullptr},
    {7, nullptr, &ESettings::m_iAnimatedModelsTextureQuality},
    {11, nullptr, &ESettings::m_iShadowQuality},
    {15, nullptr, &ESettings::m_iWorldTextureQuality},
    {19, &ESettings::m_bDrawGrass, nullptr},
    {20, &ESettings::m_bDrawBirds, nullptr},
    {21, &ESettings::m_bDrawDust, nullptr},
    {22, &ESettings::m_bPostProcess, nullptr},
};

// Built byte by byte, so the unaligned offsets and the host's byte order do not matter. For
// example, the bytes 02 00 00 00 give 2.
u32 ReadU32(const u8* p) {
    return static_cast<u32>(p[0]) | static_cast<u32>(p[1]) << 8 | static_cast<u32>(p[2]) << 16 |
           static_cast<u32>(p[3]) << 24;
}

void WriteU32(u8* p, u32 v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<u8>(v >> (8 * i));
}

// m_bVideoOptionsConfirmed is in the table but refused here. The dialog cannot set it; only the
// constructor, SetVideoDefaults and ConfirmVideoOptions do.
bool IsVideoSwitch(u8 ESettings::*option) {
    for (const VideoField& f : kVideoFields)
        if (f.flag && f.flag == option && option != &ESettings::m_bVideoOptionsConfirmed) return true;
    return false;
}

bool IsVideoQuality(i32 ESettings::*option) {
    for (const VideoField& f : kVideoFields)
        if (f.quality && f.quality == option) return true;
    return false;
}

}  // namespace

ESettings::ESettings() {
    m_bTextureDescription = 0;
    m_bNoLight = 0;
    m_bGameState = 0;
    m_bWindowed = 0;
    m_bDemo = 0;
    m_bUpdateZawody = 1;
    m_iDifficulty = 1;
    m_bRendererSwitch = 0;
    m_bObjectAction = 0;
    m_bLoadOneLevelTextureOnly = 0;
    m_bUseSkyLight = 1;
    m_bSound = 1;
    m_fSecondVolume = 0.6f;
    m_bMusic = 1;
    m_fMusicVolume = 0.99f;
    m_bOptionsByte = 1;
    m_iDebug = 0;
    m_iSystemDebug = 0;
    m_bPrintPolygonCount = 0;
    m_bDrawCharacterPaths = 0;
    m_bDrawPaths = 0;
    m_bDrawFPS = 0;
    m_bDrawCameraCoordinates = 0;
    m_bDebugHeroLights = 0;
    m_iDebugLights = 0;
    m_bDebugVM = 0;
    m_bDebugCharacters = 0;
    m_bDebugPerformance = 0;
    m_bSkipIntro = 0;
    m_bGameMode = 0;
    m_bGod = 0;
    m_bMucha = 0;
    m_fMuchaSpeed = 640.0f;
    m_bDrawCompass = 0;
    m_fCorpseDisappearTime = 300.0f;
    // Zeroing the whole buffer first leaves every byte after the copied path zero.
    std::memset(m_szWorldName, 0, sizeof m_szWorldName);
    std::strcpy(m_szWorldName, "worlds\\test.w");
    std::memset(m_szLevelScriptName, 0, sizeof m_szLevelScriptName);
    m_bStartMenu = 0;
    m_bSkinMeshSwitch = 0;
    m_bDrawNotImportant = 1;
    m_bVideoOptionsConfirmed = 1;
    m_bDrawProjectors = 1;
    m_bDrawPhysics = 0;
    m_bDrawTextures = 1;
    m_bDrawShadows = 1;
    m_iShadowQuality = 0;
    m_iWorldTextureQuality = 0;
    m_iAnimatedModelsTextureQuality = 0;
    m_bSimpleRender = 0;
    m_bAddFX = 1;
    m_bTraffic = 1;
    m_bRepairMultiData = 0;
    m_bDeveloper = 0;
    m_bUseOPT = 1;
    m_bUsePVS = 1;
    m_bPostProcess = 1;
    m_bUseLod = 1;
    m_iSteering = 0;
    m_bDrawAmbientLitObjects = 1;
    m_bDrawSkylightLitObjects = 1;
    m_bDrawCharacterTextures = 1;
    m_bDrawMultitextures = 1;
    m_fSkinmeshLightCoef = 1.0f;
    m_fWorldLoadValue = 1.0f;
    m_bPrintShakeScreenDistance = 0;
    m_bRecalculateSkyLightEveryFrame = 0;
    m_bTextureFilter = 0;
    m_bUpdateBezier = 1;
    m_bDrawStickMarkers = 0;
    m_bLoadModels = 1;
    m_bUpdateModels = 1;
    m_bUpdatePostacMgr = 1;
    m_bRaportTechs = 0;
    m_bExtractUsedTextures = 0;
    m_bUpdateObjects = 1;
    m_bUpdateObjectsLoop = 1;
    m_iDisable = 0;
    m_bEffectsUpdate = 1;
    m_bDrawFX = 1;
    m_fASDist = 5.0f;
    m_fASLim = 0.8f;
    m_bDrawWorld = 0;
    m_bRecalculateCamera = 1;
    m_bRecalculateOccluders = 1;
    m_bRecalculateSkyShadow = 1;
    m_iNumApprovedLights = 30;
    m_bPixelShader30 = 0;
    m_bPixelShader20 = 0;
    m_fLightPowerMultiplier = 1.0f;
    m_fMouseOptionValue = 0.4f;
    m_bMouseOptionSwitch = 0;
    m_bRendererPass = 1;
    m_bWireFrame = 0;
    m_bDrawSky = 1;
    m_bDrawGrass = 1;
    m_bDrawBirds = 1;
    m_bDrawDust = 1;
    m_bDrawSprites = 1;
    m_bDrawModels = 1;
    m_bDrawProjectors2 = 1;
    m_bDrawLights = 1;
    m_bEnableAntialiasing = 0;
    m_bSkyLightPass[0] = 1;
    m_bSkyLightPass[1] = 1;
    m_bDrawDetail = 1;
    m_bDrawTransparent = 1;
    m_bDrawTranslucent = 1;
    m_bRaportSubsets = 0;
    m_bRaportTextures = 0;
    m_bRaportVariables = 0;
    m_bUpdatePhysics = 1;
    m_fFOV = 1.1f;
    m_fBaseFOV = 1.1f;
    m_fObjectActionValue = 1.0f;
    // 640 by 480 holds until SetScreenSize is called.
    m_iScreenHeight = 480;
    m_iScreenWidth = 640;
    m_fSkinMeshSpeed = 1.0f;
    m_fGlobalTimeSpeed = 1.0f;
    m_bRaportUndefinedTextures = 0;
    m_bRaportDoubleTextures = 0;
    m_iOstatniaTrasa = 0;
    m_bEditor = 0;
    m_bEditor2 = 0;
    m_iDebugSelector = 0;
    m_bGamePause = 0;
    m_bReducedMode = 0;
    m_uBytesRead = 0;
    m_uBytesWritten = 0;
}

void ESettings::SetScreenSize(i32 width, i32 height) {
    m_iScreenWidth = width;
    m_iScreenHeight = height;
}

void ESettings::WriteVideoFile(u32 version) const {
    u8 bytes[kVideoFileSize];
    WriteU32(bytes, version);
    for (const VideoField& f : kVideoFields) {
        // A stored switch is normalized, so a field holding 2 is written as 1.
        if (f.flag) bytes[f.offset] = this->*f.flag ? 1 : 0;
        else WriteU32(bytes + f.offset, static_cast<u32>(this->*f.quality));
    }
    // The directory is made before the open so that a first save can succeed. If it cannot be
    // made, the open fails and nothing is written.
    plat::CreateDirectory("save");
    FILE* file = plat::OpenFile(kVideoFile, "wb");
    if (!file) return;
    std::fwrite(bytes, 1, sizeof bytes, file);
    std::fclose(file);
}

bool ESettings::ReadVideoFile(u32 version) {
    u8 bytes[kVideoFileSize];
    size_t got = 0;
    if (FILE* file = plat::OpenFile(kVideoFile, "rb")) {
        got = std::fread(bytes, 1, sizeof bytes, file);
        std::fclose(file);
    }
    // A short file, another version or a quality index out of range would leave settings that
    // nothing chose.
    if (got != sizeof bytes || ReadU32(bytes) != version) return false;
    // All indices are checked before any field is assigned, so a rejected file changes nothing. A
    // stored -1 reads as 4294967295 and fails the bound, like 3 does.
    for (const VideoField& f : kVideoFields)
        if (f.quality && ReadU32(bytes + f.offset) > static_cast<u32>(kMaxQualityIndex)) return false;
    for (const VideoField& f : kVideoFields) {
        // Any non-zero byte becomes 1.
        if (f.flag) this->*f.flag = bytes[f.offset] != 0;
        else this->*f.quality = static_cast<i32>(ReadU32(bytes + f.offset));
    }
    // A file that passes every check counts as confirmed video options.
    ConfirmVideoOptions();
    return true;
}

// Unlike the constructor, this turns post-process off. Grass, birds and dust are left as they are.
void ESettings::SetVideoDefaults() {
    m_bDrawShadows = 1;
    m_bDrawNotImportant = 1;
    m_bVideoOptionsConfirmed = 1;
    m_iShadowQuality = 0;
    m_iWorldTextureQuality = 0;
    m_iAnimatedModelsTextureQuality = 0;
    m_bSimpleRender = 0;
    m_bPostProcess = 0;
}

// The name and its terminator must fit in 80 bytes: a name of 80 characters needs 81 and is
// refused, leaving the old name. The name must not be null.
bool ESettings::SetWorldName(const char* name) {
    if (std::strlen(name) >= sizeof m_szWorldName) return false;
    std::strcpy(m_szWorldName, name);
    return true;
}

// Returns CopyBounded's result, which the header describes as false when the name was cut.
bool ESettings::SetLevelScriptName(const char* name) { return CopyBounded(m_szLevelScriptName, name); }

void ESettings::SetVideoSwitch(u8 ESettings::*option, bool on) {
    if (IsVideoSwitch(option)) this->*option = on;
}

void ESettings::SetVideoQuality(i32 ESettings::*option, i32 index) {
    // Only indices 0, 1 and 2 are accepted. For example, -1 and 3 leave the field unchanged.
    if (IsVideoQuality(option) && index >= 0 && index <= kMaxQualityIndex) this->*option = index;
}
