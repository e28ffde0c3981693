#include "world/EEngine.h"

#include <cstdio>
#include <cstring>

#include "core/StringHelpers.h"
#include "platform/os/Files.h"

EEngine g_Engine;

namespace {

constexpr const char* kNamePrefixesFile = "save\\NamePrefixes.cfg";
constexpr char kDefaultPrefixes[EEngine::kPrefixes][EEngine::kPrefixSize] = {"m", "sm", "l", "spr"};

bool KnownKind(uint8_t kind) { return kind == OT_MESH || kind == OT_LIGHT || kind == OT_SKINMESH; }

}  // namespace

EEngine::EEngine()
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
    std::memcpy(m_szPrefixes, kDefaultPrefixes, sizeof m_szPrefixes);
}

// The blocks still hung on objects go with the program.
EEngine::~EEngine() = default;

// ---- The object table ------------------------------------------------------------------------

bool EEngine::KindSlots(int kind, int* first, int* end) {
    switch (kind) {
        case OT_MESH: *first = kFirstMeshSlot, *end = kFirstSkinMeshSlot; return true;
        case OT_SKINMESH: *first = kFirstSkinMeshSlot, *end = kFirstLightSlot; return true;
        case OT_LIGHT: *first = kFirstLightSlot, *end = kSearchedSlots; return true;
        default: return false;
    }
}

int& EEngine::KindMark(int kind) {
    if (kind == OT_SKINMESH) return m_iSkinMeshMark;
    if (kind == OT_LIGHT) return m_iLightMark;
    return m_iMeshMark;
}

EObjectSlot* EEngine::FindObject(const char* name, bool knownKindsOnly) const {
    if (!name) return nullptr;
    for (int i = 0; i < kSearchedSlots; ++i) {
        const EObjectSlot& o = m_Objects[i];
        if (!o.m_bUsed || !o.m_szName[0] || (knownKindsOnly && !KnownKind(o.Type))) continue;
        if (StrICmp(o.m_szName, name) == 0) return const_cast<EObjectSlot*>(&o);
    }
    return nullptr;
}

EObjectSlot* EEngine::FindObjectByPesel(const uint32_t* id) const {
    if (!id) return nullptr;
    for (int i = 0; i < kSearchedSlots; ++i) {
        const EObjectSlot& o = m_Objects[i];
        if (o.m_bUsed && o.pesel[0] == id[0] && o.pesel[1] == id[1] && o.pesel[2] == id[2])
            return const_cast<EObjectSlot*>(&o);
    }
    return nullptr;
}

const char* EEngine::GetNamePrefix(int kind) const {
    switch (kind) {
        case OT_MESH: return m_szPrefixes[0];
        case OT_SKINMESH: return m_szPrefixes[1];
        case OT_LIGHT: return m_szPrefixes[2];
        default: return "";
    }
}

void EEngine::AssignDefaultName(EObjectSlot* object, int startNumber) {
    object->m_szName[0] = 0;
    char name[EObjectSlot::kNameSize];
    for (int n = startNumber;; ++n) {
        std::snprintf(name, sizeof name, "%s%04d", GetNamePrefix(object->Type), n);
        if (!FindObject(name, false)) break;
    }
    std::memcpy(object->m_szName, name, sizeof name);
}

void EEngine::LoadNamePrefixes() {
    if (FILE* file = plat::OpenFile(kNamePrefixesFile, "rb")) {
        // A short file leaves the rest of the cells empty.
        std::memset(m_szPrefixes, 0, sizeof m_szPrefixes);
        std::fread(m_szPrefixes, 1, sizeof m_szPrefixes, file);
        std::fclose(file);
        // Every cell is a string: a cell of four letters loses its last one rather than run into
        // the next cell.
        for (char(&cell)[kPrefixSize] : m_szPrefixes) cell[kPrefixSize - 1] = 0;
        return;
    }
    std::memcpy(m_szPrefixes, kDefaultPrefixes, sizeof m_szPrefixes);
    SaveNamePrefixes();
}

void EEngine::SaveNamePrefixes() {
    plat::CreateDirectory("save");
    FILE* file = plat::OpenFile(kNamePrefixesFile, "wb");
    if (!file) return;
    std::fwrite(m_szPrefixes, 1, sizeof m_szPrefixes, file);
    std::fclose(file);
}
