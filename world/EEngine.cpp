#include "world/EEngine.h"

#include <cstdio>
#include <cstring>

#include "core/StringHelpers.h"
#include "platform/os/Files.h"


namespace {

constexpr const char* kNamePrefixesFile = "save\\NamePrefixes.cfg";

bool KnownKind(uint8_t kind) { return kind == OT_MESH || kind == OT_LIGHT || kind == OT_SKINMESH; }

}  // namespace

// Constant-initialised: set when the program is loaded, its pages touched only once the game uses
// them (every test program links the engine, and most never start it).
constinit EEngine g_Engine;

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
