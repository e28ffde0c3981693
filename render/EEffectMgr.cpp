/*
 * Loads every compiled effect file in the "fx" directory into a doubly linked list of records,
 * each holding the effect, its first valid technique and the parameter and technique handles found
 * by name. Init resets the manager's state and runs LoadAll, which calls CreateEffect once per
 * file with the file name cut to its effect name. CreateEffect pushes each new record at the head
 * of the list, so GetEffect and AddEffectParam meet the newest effect first. Device loss and reset
 * are passed to every effect, and Release deletes each record and removes one debug allocation per
 * record.
 */
#include "render/EEffectMgr.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/EConsole.h"
#include "core/EDebug.h"
#include "core/StringHelpers.h"
#include "platform/os/Files.h"
#include "render/D3DDevice.h"

EEffectMgr g_EffectMgr;

namespace {

constexpr const char* kAllocTag = "m_pEffects";
constexpr const char* kEffectDirectory = "fx";

const char* ErrorName(gfx::Result result) {
    if (result == gfx::ERR_INVALIDCALL) return "D3DERR_INVALIDCALL";
    if (result == gfx::ERR_INVALIDDATA) return "D3DXERR_INVALIDDATA";
    return "UNKNOWN";
}

// "water.fxc" gives "water": the name is cut at a dot three, then four, places from its end.
std::string EffectNameOf(const std::string& fileName) {
    std::string name = fileName;
    // The three-place cut runs first. "glow.fx" (size 7, '.' at index 4) becomes "glow", and the
    // four-place test then looks at index 0 of that shorter name.
    if (name.size() >= 3 && name[name.size() - 3] == '.') name.resize(name.size() - 3);
    if (name.size() >= 4 && name[name.size() - 4] == '.') name.resize(name.size() - 4);
    return name;
}

}  // namespace

EEffectMgr::EEffectMgr() {}

EEffectMgr::~EEffectMgr() = default;

void EEffectMgr::Init() {
    m_dwExtra = 0;
    m_bLoaded = 1;
    LoadAll();
}

void EEffectMgr::LoadAll() {
    for (const std::string& file : plat::ListDirectory(kEffectDirectory, "*.fxc")) {
        // Skips hidden names and any name of four characters or fewer, such as ".fxc" alone, which
        // would leave an empty effect name.
        if (file[0] == '.' || file.size() <= 4) continue;
        std::string path = std::string(kEffectDirectory) + "\\" + file;
        CreateEffect(EffectNameOf(file).c_str(), path.c_str());
    }
}

HEFFECT EEffectMgr::CreateEffect(const char* name, const char* path) {
    // A second file with the same name, compared without case, is never loaded; the record made
    // first is returned.
    if (HEFFECT existing = GetEffect(name)) return existing;
    std::unique_ptr<gfx::Effect> effect;
    gfx::Result result = gfx::ERR_INVALIDCALL;
    // With no device the result stays ERR_INVALIDCALL, so the spawn is reported and refused like a
    // failed load.
    if (g_pd3dDevice) result = gfx::CreateEffectFromFile(*g_pd3dDevice, path, 0, effect, nullptr);
    if (gfx::Failed(result)) {
        char line[1024];
        std::snprintf(line, sizeof line, "effect %s (%s) create error %s (%i)!", name, path, ErrorName(result),
                      static_cast<int>(result & 0xFFFF));
        g_Console.Print(line);
        return nullptr;
    }
    gfx::FxHandle technique = nullptr;
    // An effect with no valid technique is not linked; its unique_ptr frees it on return.
    if (gfx::Failed(effect->FindNextValidTechnique(nullptr, &technique))) {
        char line[600];
        std::snprintf(line, sizeof line, "effect %s - no valid technique!", path);
        g_Console.Print(line);
        return nullptr;
    }
    auto* record = new EffectRecord{};
    g_Debug.AddAlloc(kAllocTag);
    CopyBounded(record->m_szName, name);
    CopyBounded(record->m_szPath, path);
    record->m_pEffect = std::move(effect);
    record->m_hTechnique = technique;
    // Pushes at the head: the old head's back link is set to the new record, and the new record
    // keeps its default back link.
    record->m_pNext = m_pEffects;
    if (m_pEffects) m_pEffects->m_pPrev = record;
    m_pEffects = record;
    FillHandles(*record);
    return record;
}

void EEffectMgr::FillHandles(EffectRecord& record) {
    const gfx::Effect& fx = *record.m_pEffect;
// Each name listed in EFFECT_PARAMETER_HANDLES becomes a record field set from the effect
// parameter of that same name.
#define EFFECT_FIND_PARAMETER(name) record.name = fx.GetParameterByName(nullptr, #name);
    EFFECT_PARAMETER_HANDLES(EFFECT_FIND_PARAMETER)
#undef EFFECT_FIND_PARAMETER
    record.g_vLightPosPoint = record.g_vLightPos;
    record.m_hInstanceWorld = fx.GetParameterByName(nullptr, "g_InstanceWorld");
    for (const gfx::EffectParameterDesc& p : fx.Desc().parameters)
        if (p.name == "g_InstanceWorld") record.m_uInstanceCapacity = p.elements / 3;
#define EFFECT_FIND_TECHNIQUE(name) record.name = fx.GetTechniqueByName(#name);
    EFFECT_TECHNIQUE_HANDLES(EFFECT_FIND_TECHNIQUE)
#undef EFFECT_FIND_TECHNIQUE
}

HEFFECT EEffectMgr::GetEffect(const char* name) const {
    for (HEFFECT record = m_pEffects; record; record = record->m_pNext)
        if (StrICmp(record->m_szName, name) == 0) return record;
    return nullptr;
}

void EEffectMgr::AddEffectParam(gfx::FxHandle* handle, const char* name) {
    if (!handle || !name) {
        g_Console.Print("AddEffectParam: one of params is NULL");
        return;
    }
    // Only the newest effect, the list head, is searched; an empty list leaves the handle
    // untouched.
    if (m_pEffects && m_pEffects->m_pEffect) *handle = m_pEffects->m_pEffect->GetParameterByName(nullptr, name);
}

void EEffectMgr::OnLostDevice() {
    for (HEFFECT record = m_pEffects; record; record = record->m_pNext) record->m_pEffect->OnLostDevice();
}

void EEffectMgr::OnResetDevice() {
    for (HEFFECT record = m_pEffects; record; record = record->m_pNext) record->m_pEffect->OnResetDevice();
}

void EEffectMgr::Release() {
    // Pops the head until the list is empty, keeping the debug allocation count paired with each
    // deleted record.
    while (HEFFECT record = m_pEffects) {
        m_pEffects = record->m_pNext;
        delete record;
        g_Debug.RemoveAlloc(kAllocTag);
    }
    m_bLoaded = 0;
}
