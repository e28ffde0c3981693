/*
 * Keeps one shared resource per skinned model in a fixed table of slots, counting the instances
 * that use each, plus a cache of common clips that is offered to every loaded model's clip table.
 * LoadBaseSkinMesh shares a resource or creates one, ReleaseSkinMesh only lowers the count, and
 * ReleaseUnusedModels frees what reached zero. One fault table holds failed model paths, common
 * clip paths and models' own clip files, so each is refused at once until ForgetFailedModels
 * clears it. TestIntegrity cross-checks the counts of the global tables against each other.
 */
#include "mesh/ESkinMeshMgr.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/BoundedFile.h"
#include "core/EConsole.h"
#include "core/EDebug.h"
#include "core/StringHelpers.h"
#include "mesh/ESkinMesh.h"
#include "mesh/ESkinMeshBase.h"
#include "mesh/MeshHooks.h"
#include "mesh/SkinMeshPrint.h"
#include "platform/os/Files.h"

ESkinMeshMgr g_SkinMeshMgr;

namespace {

constexpr const char* kResourceTag = "ESkinMeshBase";
constexpr const char* kCommonParamsFolder = "models\\common\\";
// Printed above and below each group of failure lines in TestIntegrity.
constexpr const char* kErrorFrame = "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx";

// For example "walk" gives "models\common\walk.txt".
std::string CommonParamsPath(const char* name) { return std::string(kCommonParamsFolder) + name + ".txt"; }

// One past the last used slot of a clip table.
int UsedCount(strSkinMeshAnimation* const* table) {
    // Gaps are counted: slots 0 and 2 filled give 3, and an empty table gives 0.
    int count = 0;
    for (int i = 0; i < MAX_ANIMATIONS_IN_SKINMESHBASE; ++i)
        if (table[i]) count = i + 1;
    return count;
}

// Puts the clip into the first free slot of the table; false when the table is full.
bool OfferClip(strSkinMeshAnimation* clip, strSkinMeshAnimation** table, int32_t& count) {
    // A gap below count is reused: with count 3 and slot 1 empty, the clip goes to slot 1 and
    // count stays 3; count only grows.
    int slot = 0;
    while (slot < MAX_ANIMATIONS_IN_SKINMESHBASE && table[slot]) ++slot;
    if (slot == MAX_ANIMATIONS_IN_SKINMESHBASE) return false;
    table[slot] = clip;
    if (slot >= count) count = slot + 1;
    return true;
}

}  // namespace

ESkinMeshMgr::~ESkinMeshMgr() {
    DeleteAll();
    FreeLinkFields();
}

// Clearing first lets Init run again without leaking; duplicates are reported before the names are
// kept.
void ESkinMeshMgr::Init() {
    DeleteAll();
    AnimationNameScan scan;
    Przejrzyj_Katalog(kCommonAnimationFolder, scan);
    ReportDuplicateAnimationNames(scan, kCommonAnimationFolder);
    m_szCommonNames = std::move(scan.names);
}

bool ESkinMeshMgr::LoadBaseSkinMesh(const char* path, ESkinMesh* instance) {
    // A refused path returns false at once and leaves the instance untouched.
    if (!path || !instance || m_FailedModels.Refuse(path)) return false;
    // Set for this call only and cleared at the end on every path.
    m_pCreatingFor = instance;
    int empty = -1;
    ESkinMeshBase* found = nullptr;
    // The search stops at the first case-insensitive key match; with no match, empty ends as the
    // highest free slot.
    for (int i = 0; i < kMaxResources && !found; ++i) {
        if (!m_pResources[i]) empty = i;
        else if (StrICmp(m_pResources[i]->m_szKeyPath, path) == 0) found = m_pResources[i];
    }
    if (found) {
        // A shared resource gains a reference; its files are not read again.
        ++found->m_iReferenceCount;
        instance->m_pSkinMeshBase = found;
    } else if (empty < 0) {
        // Every slot holds a model: the new one is refused rather than written over another.
        SkinMeshPrint("ERROR: Loading Base Skin Mesh: <%s> Failed...", path);
        g_Console.Print("ERROR in ESkinMeshMgr: MAX_SKINMESHBASE exceeded!");
    } else {
        auto* base = new ESkinMeshBase;
        g_Debug.AddAlloc(kResourceTag);
        m_pResources[empty] = base;
        m_pCreating = base;
        if (base->Create(path)) {
            instance->m_pSkinMeshBase = base;
        } else {
            SkinMeshPrint("ERROR: Loading Base Skin Mesh: <%s> Failed...", path);
            // Freeing the slot lets it be reused, and keeping the path makes every later request
            // for it fail at once.
            DestroyResource(empty);
            m_FailedModels.Keep(path);
        }
    }
    m_pCreating = nullptr;
    m_pCreatingFor = nullptr;
    // The result reads the instance's pointer rather than a local flag.
    return instance->m_pSkinMeshBase != nullptr;
}

void ESkinMeshMgr::DestroyResource(int slot) {
    ESkinMeshBase* base = m_pResources[slot];
    // An empty slot is a no-op, so DeleteAll can run over every slot.
    if (!base) return;
    // The count is forced to zero, so destruction ignores any instances still pointing here.
    base->m_iReferenceCount = 0;
    base->Destroy();
    delete base;
    g_Debug.RemoveAlloc(kResourceTag);
    m_pResources[slot] = nullptr;
}

void ESkinMeshMgr::ReleaseSkinMesh(ESkinMeshBase* resource) {
    if (!resource) {
        g_Console.Print("ERROR in ESkinMeshMgr::LoadSkinMesh(): pSkinMeshBase==NULL");
        return;
    }
    // A resource not in the table is ignored without a message; one at zero is reported rather
    // than driven negative.
    for (int i = 0; i < kMaxResources; ++i) {
        if (m_pResources[i] != resource) continue;
        if (resource->m_iReferenceCount == 0)
            g_Console.Print("ERROR in ESkinMeshMgr::LoadSkinMesh(): You try to delete SkinMeshBase with m_iReferenceCount==0");
        else
            --resource->m_iReferenceCount;
        return;
    }
}

void ESkinMeshMgr::ReleaseUnusedModels() {
    for (int i = 0; i < kMaxResources; ++i)
        if (m_pResources[i] && m_pResources[i]->m_iReferenceCount == 0) DestroyResource(i);
}

void ESkinMeshMgr::ForgetFailedModels() {
    // Refusals are reported before clearing so their counts are not lost; each resource's refused
    // clips are forgotten too.
    m_FailedModels.SayRefusals();
    m_FailedModels.Clear();
    for (ESkinMeshBase* base : m_pResources)
        if (base) base->m_RefusedClips.Clear();
}

void ESkinMeshMgr::SayMissingClip(const char* model, const std::string& ownFile, const char* name) {
    // The key is the model's own clip file, so the message appears once per world for that file.
    if (m_FailedModels.Refuse(ownFile)) return;
    const std::string line = std::string("ERROR: ") + model + " has no clip " + name + ": neither " + ownFile + " nor " +
                             kCommonParamsFolder + name + ".bin is there; it keeps its pose";
    g_Console.Print(line.c_str());
    m_FailedModels.Keep(ownFile);
}

void ESkinMeshMgr::DeleteAll() {
    for (int i = 0; i < kMaxResources; ++i) DestroyResource(i);
    // Only slots below m_iNumAnimations are freed; afterwards IsCommonName is false for every name
    // until Init scans again.
    for (int i = 0; i < m_iNumAnimations; ++i) DeleteAnimation(m_tAnimations[i]);
    m_iNumAnimations = 0;
    m_szCommonNames.clear();
}

bool ESkinMeshMgr::IsCommonName(const char* name) const {
    // Linear and case-insensitive; this checks the scanned names, not whether the clip is loaded.
    for (const std::string& n : m_szCommonNames)
        if (StrICmp(n.c_str(), name) == 0) return true;
    return false;
}

strSkinMeshAnimation* ESkinMeshMgr::FindCommonAnimation(const char* name) const {
    for (int i = 0; i < m_iNumAnimations; ++i)
        if (m_tAnimations[i] && StrICmp(m_tAnimations[i]->szName, name) == 0) return m_tAnimations[i];
    return nullptr;
}

bool ESkinMeshMgr::LoadAnimationToCommonCache(const char* name) {
    if (!name) return false;
    if (FindCommonAnimation(name)) return true;
    // Every model that plays a common clip asks for it: one that failed is not read again.
    const std::string clipPath = std::string(kCommonAnimationFolder) + "\\" + name;
    if (m_FailedModels.Refuse(clipPath)) return false;
    // The returned index is into the common table; a negative value means nothing was loaded.
    const int slot = SearchAndLoadAnimation(kCommonAnimationFolder, name, m_tAnimations, m_iNumAnimations);
    if (slot < 0 || !m_tAnimations[slot]) {
        g_Console.Print("INTERNAL ERROR in SkinMeshMgr::LoadAnimationToCommonCache()");
        // A clip not found or damaged has been named by the search with its folder.
        if (slot < 0) {
            g_Console.Print("#1 SkinMeshCacheAnimation.LoadAnimation() failed...");
        } else {
            g_Console.Print("#2 SkinMeshCacheAnimation.LoadAnimation() failed...");
            g_Console.Print(name);
        }
        m_FailedModels.Keep(clipPath);
        return false;
    }
    strSkinMeshAnimation* clip = m_tAnimations[slot];
    // Marked common so TestIntegrity does not count it again under each model.
    clip->bCommon = 1;
    ReadCommonParams(clip);
    for (ESkinMeshBase* base : m_pResources) {
        // A model whose table is full is reported, and the clip is still offered to the rest.
        if (!base || OfferClip(clip, base->m_tAnimations, base->m_iNumAnimations)) continue;
        g_Console.Print("INTERNAL ERROR in SkinMeshMgr::LoadAnimationToCommonCache()");
        g_Console.Print("There's no space for more animations!");
        g_Console.Print(name);
    }
    // Every live instance resolves its link fields and channels again, since the clip tables have
    // gained an entry.
    for (ESkinMesh* instance : ESkinMesh::LiveInstances()) {
        instance->ResolveLinkFields();
        instance->ResolveChannels();
    }
    return true;
}

void ESkinMeshMgr::ReadCommonParams(strSkinMeshAnimation* clip) const {
    FILE* f = OpenBounded(CommonParamsPath(clip->szName).c_str(), "rt");
    // Without a file the clip keeps whatever description it already had.
    if (!f) return;
    char line[2048];
    while (std::fgets(line, sizeof line, f)) {
        char keyword[64] = {};
        float a = 0, b = 0, c = 0;
        // Missing numbers keep these defaults: "standard_params 0 180 0" gives angles 0, 180, 0
        // with value 1.0; the last matching line wins.
        double d = 1.0;
        if (std::sscanf(line, "%63s %f %f %f %lf", keyword, &a, &b, &c, &d) < 1 ||
            StrICmp(keyword, "standard_params") != 0)
            continue;
        clip->fDescAngles[0] = a;
        clip->fDescAngles[1] = b;
        clip->fDescAngles[2] = c;
        clip->dDescValue = d;
        clip->mDescRotation = DescriptionRotation(a, b, c);
    }
    std::fclose(f);
}

bool ESkinMeshMgr::TestIntegrity() const {
    bool ok = true;
    // Prints every given line between two frame lines and marks the test failed.
    auto fail = [&](auto&&... lines) {
        g_Console.Print(kErrorFrame);
        (SkinMeshPrint("%s", lines), ...);
        g_Console.Print(kErrorFrame);
        ok = false;
    };
    auto number = [](const char* format, int value) {
        // Four rotating buffers let up to four formatted numbers live in one fail call, as the
        // mismatch report uses three.
        static char text[4][128];
        static int next = 0;
        char* out = text[next++ % 4];
        std::snprintf(out, 128, format, value);
        return out;
    };
    int total = 0;
    // Starts from the common clips; each model's non-common clips are added below, and the sum
    // must equal m_iTotalNumberOfLoadedAnimations.
    for (int i = 0; i < m_iNumAnimations; ++i) total += m_tAnimations[i] ? 1 : 0;
    if (m_iNumAnimations != UsedCount(m_tAnimations))
        fail("m_iNumAnimations is not good!", number("m_iNumAnimations: %d", m_iNumAnimations));
    const int common = total;
    for (const ESkinMeshBase* base : m_pResources) {
        if (!base) continue;
        for (int c = 0; c < m_iNumAnimations; ++c) {
            if (!m_tAnimations[c]) continue;
            int found = 0;
            // Each loaded common clip must sit exactly once in every model's table.
            for (int i = 0; i < base->m_iNumAnimations; ++i) found += base->m_tAnimations[i] == m_tAnimations[c] ? 1 : 0;
            if (found != 1) fail("iFound is not 1.", number("iFound: %d", found));
        }
        if (base->m_iNumAnimations != UsedCount(base->m_tAnimations))
            fail("pSMB->m_iNumAnimations is not good!", number("m_iNumAnimations: %d", base->m_iNumAnimations));
        for (int i = 0; i < base->m_iNumAnimations; ++i)
            total += base->m_tAnimations[i] && !base->m_tAnimations[i]->bCommon ? 1 : 0;
    }
    if (total != m_iTotalNumberOfLoadedAnimations)
        fail("Number of loaded animations mismatch!",
             number("m_iTotalNumberOfLoadedAnimations: %d", m_iTotalNumberOfLoadedAnimations),
             number("iNumAnimsTotal: %d", total), number("iNumAnimsSkinMeshMgr: %d", common));
    for (const ESkinMesh* instance : ESkinMesh::LiveInstances()) {
        const ESkinMeshBase* base = instance->m_pSkinMeshBase;
        for (int j = 0; j < ESkinMesh::kChannels && base; ++j) {
            const int32_t clip = instance->m_AnimPlayingParams[j].iAktAnim;
            const uint32_t state = instance->m_uChannelState[j];
            const bool playing = state == ESkinMesh::CHANNEL_PLAYING || state == ESkinMesh::CHANNEL_HOLD ||
                                 state == ESkinMesh::CHANNEL_BLENDING;
            // Only channels that are playing, holding or blending must index a non-null clip
            // inside the table.
            if (!playing || (clip >= 0 && clip < base->m_iNumAnimations && base->m_tAnimations[clip])) continue;
            fail("FATAL ERROR in ESkinMeshMgr::TestIntegrity()",
                 "ESkinMesh is pointing at NULL animation in ESkinMeshBase::m_tAnimations",
                 number("pSM->m_AnimPlayingParams[j].iAktAnim: %d", clip), base->m_szKeyPath,
                 g_MeshHooks.ownerName(instance->m_hObject));
        }
    }
    return ok;
}

void ESkinMeshMgr::WriteCommonParams() const {
    for (const std::string& name : m_szCommonNames) {
        const std::string path = CommonParamsPath(name.c_str());
        const strSkinMeshAnimation* clip = FindCommonAnimation(name.c_str());
        // A name with no loaded clip keeps an existing file; otherwise a default line is written.
        // A loaded clip always overwrites.
        if (!clip && plat::FileExists(path)) continue;
        FILE* f = plat::OpenFile(path, "wt");
        if (!f) continue;
        if (clip)
            std::fprintf(f, "standard_params       %f     %f     %f     %lf \n", clip->fDescAngles[0], clip->fDescAngles[1],
                         clip->fDescAngles[2], clip->dDescValue);
        else
            std::fprintf(f, "standard_params       0.0     180.0     0.0        1.0 \n");
        std::fclose(f);
    }
}

// Only the first matching clip is removed; m_iNumAnimations and the models' counts are left as
// they are.
void ESkinMeshMgr::RemoveCommonAnimation(const char* name) {
    for (int c = 0; c < m_iNumAnimations; ++c) {
        strSkinMeshAnimation*& clip = m_tAnimations[c];
        if (!clip || StrICmp(clip->szName, name) != 0) continue;
        // Channels playing the clip are stopped first, while their slots still point at it and can
        // be matched.
        for (ESkinMesh* instance : ESkinMesh::LiveInstances())
            for (int j = 0; j < ESkinMesh::kChannels; ++j) {
                const int32_t slot = instance->m_AnimPlayingParams[j].iAktAnim;
                const ESkinMeshBase* base = instance->m_pSkinMeshBase;
                if (!base || slot < 0 || slot >= base->m_iNumAnimations || base->m_tAnimations[slot] != clip) continue;
                instance->m_AnimPlayingParams[j].iAktAnim = -1;
                instance->m_uChannelState[j] = ESkinMesh::CHANNEL_IDLE;
            }
        // Every model's table entry is cleared before the clip is deleted, so no table keeps a
        // pointer to freed memory.
        for (ESkinMeshBase* base : m_pResources)
            if (base)
                for (int i = 0; i < base->m_iNumAnimations; ++i)
                    if (base->m_tAnimations[i] == clip) base->m_tAnimations[i] = nullptr;
        DeleteAnimation(clip);
        return;
    }
}
