/*
 * Loads a skinned model once from a path and tears it down again. Create splits the path into
 * folder and file name, loads the frame hierarchy, numbers the frames in ForEachFrame order, and
 * maps each skin container's bones to those numbers. It then gathers the common clips, the
 * folder's clip names, the descriptions, the sockets and the collision elements. FolderPath joins
 * every data file to the folder Create stored, so each reader depends on Create having run first.
 * Later, clips are loaded on demand by LoadOwnAnimation, and names that fail are kept so they are
 * not searched for again.
 */
#include "mesh/ESkinMeshBase.h"

#include <cstdlib>
#include <cstring>

#include "core/EConsole.h"
#include "core/EDebug.h"
#include "core/ESettings.h"
#include "core/FileCacheManager.h"
#include "core/NumericHelpers.h"
#include "core/StringHelpers.h"
#include "mesh/ESkinMeshMgr.h"
#include "mesh/SkinMeshPrint.h"
#include "platform/os/Random.h"
#include "render/D3DDevice.h"

namespace {

// Tag counted by g_Debug for each socket AddSocket allocates and RemoveSkinMeshSocket frees; both
// sides must use this same tag so the counts balance.
constexpr const char* kBaseSocketTag = "strSkinMeshSocket";
// Relative to the model's folder; the file cache holds it only while ReadDescriptions runs inside
// Create.
constexpr const char* kDescFile = "animations\\animations_desc.txt";
// Loaded into the cache in Create and freed only in Destroy, so it stays cached for the model's
// whole life.
constexpr const char* kSocketsFile = "sockets.txt";
// Loaded at the end of Create and freed in Destroy only when m_bCreated is set; both loops walk
// this same list, so adding a file here keeps them in step.
constexpr const char* kDeathFiles[] = {"death\\particles.txt", "death\\distance_constraints.txt",
                                       "death\\selfcollision_constraints.txt"};
// Size of one cached line; the buffer below gets one more byte than this.
constexpr uint32_t kSkinMeshLineLength = 2000;
using angles::kDegrees;

// The blank- or tab-separated words of a line.
std::vector<std::string> Words(const char* line) {
    // Runs of blanks collapse, so "  a\tb " gives {"a","b"} and an empty line gives an empty
    // vector; only space and tab separate words, so any other character, such as a line end if
    // present, stays inside the last word.
    std::vector<std::string> words;
    for (const char* p = line; *p;) {
        while (*p == ' ' || *p == '\t') ++p;
        const char* start = p;
        while (*p && *p != ' ' && *p != '\t') ++p;
        // Only a non-empty run becomes a word, which drops the empty run left by trailing blanks.
        if (p > start) words.emplace_back(start, p);
    }
    return words;
}

float Number(const std::vector<std::string>& words, size_t i) {
    // A missing word reads as 0, and strtof gives 0 for text that is not a number, so short lines
    // fill the remaining fields with zeros.
    return i < words.size() ? std::strtof(words[i].c_str(), nullptr) : 0.0f;
}

// Every line of a cached file.
template <class Visit>
void ForEachCachedLineWhile(const std::string& path, Visit&& visit) {
    // When Open gives null no line is visited and nothing is reported.
    FileCacheManager::Handle* file = g_FileCacheManager.Open(path.c_str());
    if (!file) return;
    std::vector<char> line(kSkinMeshLineLength + 1);
    while (!g_FileCacheManager.Eof(file)) {
        // Cleared first so a read that stores nothing hands the visitor an empty line instead of
        // the previous one.
        line[0] = '\0';
        g_FileCacheManager.ReadLine(file, line.data(), kSkinMeshLineLength);
        // A visitor returning false stops the loop early; the file is still closed below.
        if (!visit(line.data())) break;
    }
    g_FileCacheManager.Close(file);
}

}  // namespace

pmath::Matrix DescriptionRotation(float first, float second, float third) {
    // A description "walk 10 20 30" becomes yaw 20, pitch 10 and roll 30 degrees, each scaled by
    // kDegrees before the matrix is built.
    return pmath::MatrixFromYawPitchRoll(second * kDegrees, first * kDegrees, third * kDegrees);
}

ESkinMeshBase::~ESkinMeshBase() {
    // Zeroed so Destroy passes its reference-count check and always releases the model, whatever
    // count was left.
    m_iReferenceCount = 0;
    Destroy();
}

std::string ESkinMeshBase::FolderPath(const char* name) const {
    // An empty folder gives the bare name; with folder chars\hero the name sockets.txt becomes
    // chars\hero\sockets.txt.
    return m_szFolder[0] ? std::string(m_szFolder) + "\\" + name : std::string(name);
}

bool ESkinMeshBase::Create(const char* path) {
    // A second Create on a created model succeeds at once and ignores the new path.
    if (m_bCreated) return true;
    CopyBounded(m_szKeyPath, path);
    // The last backslash splits the key path: the file name is what follows it and the folder what
    // precedes it; with no backslash the whole path is the file name and the folder is empty.
    const char* cut = std::strrchr(m_szKeyPath, '\\');
    std::snprintf(m_szFileName, sizeof m_szFileName, "%.*s", static_cast<int>(sizeof m_szFileName - 1),
                  cut ? cut + 1 : m_szKeyPath);
    // For a\b\m.x the precision is cut minus start, 3, so the folder becomes a\b; the %.*s
    // precision bounds both copies so snprintf truncates rather than overruns.
    std::snprintf(m_szFolder, sizeof m_szFolder, "%.*s", cut ? static_cast<int>(cut - m_szKeyPath) : 0, m_szKeyPath);
    if (!LoadHierarchy()) return false;
    // Frames are numbered in ForEachFrame order, continuing from m_uFrameCounter; SetupBoneIndices
    // reads these numbers, so this step must come first.
    ForEachFrame([this](D3DXFRAME_DERIVED& frame, int32_t, int32_t) { frame.iFrameIdx = m_uFrameCounter++; });
    if (!SetupBoneIndices()) {
        SkinMeshPrint("SetupBoneMatrixPointers failed, File=%s", m_szFileName);
        return false;
    }
    // The count and flag are set only after the hierarchy and bones succeed, so a failed Create
    // leaves m_bCreated at 0 and a later call runs again.
    m_iReferenceCount = 1;
    m_bCreated = 1;

    // Both files go into the cache before the readers, which read them through the cache.
    g_FileCacheManager.LoadFile(FolderPath(kDescFile).c_str());
    g_FileCacheManager.LoadFile(FolderPath(kSocketsFile).c_str());
    // Copies the manager's common clip pointers into this model's slots, stopping at the first
    // null entry.
    for (int i = 0; i < g_SkinMeshMgr.m_iNumAnimations && g_SkinMeshMgr.m_tAnimations[i]; ++i)
        m_tAnimations[m_iNumAnimations++] = g_SkinMeshMgr.m_tAnimations[i];
    m_szDefaultAnimation[0] = '\0';
    ScanAnimations();
    ReadDescriptions();
    ReadSockets();
    ReadCollisionElements();
    // Only the description file is freed here; later lookups use m_tDescriptions, not the file.
    g_FileCacheManager.FreeFile(FolderPath(kDescFile).c_str());
    for (const char* file : kDeathFiles) g_FileCacheManager.LoadFile(FolderPath(file).c_str());
    for (int32_t& r : m_iRandom) r = plat::Random() % 100;
    return true;
}

bool ESkinMeshBase::LoadHierarchy() {
    // With no device the hierarchy loads into system memory instead of managed memory.
    gfx::Device* device = g_pd3dDevice.get();
    xfile::Frame* root = nullptr;
    std::string error;
    const gfx::Result r = xfile::LoadMeshHierarchyFromX(FolderPath(m_szFileName), device ? xfile::MESH_MANAGED : xfile::MESH_SYSTEMMEM,
                                                        device, &g_SkinMeshAllocateHierarchy, &root, &m_pAnimController, &error);
    // On failure the loader's own message, when it gave one, follows the file name on the console.
    if (gfx::Failed(r)) {
        SkinMeshPrint("D3DXLoadMeshHierarchyFromX failed, File=%s", m_szFileName);
        if (!error.empty()) g_Console.Print(error.c_str());
        return false;
    }
    // A successful load that still leaves the root null is treated as a failure.
    m_pFrameRoot = static_cast<D3DXFRAME_DERIVED*>(root);
    if (!m_pFrameRoot) {
        SkinMeshPrint("ERROR in ESkinMeshBase::Create(): m_pFrameRoot==NULL, File=%s", m_szFileName);
        return false;
    }
    // The loaded animation controller is kept only in reduced mode; otherwise it is released here.
    if (!g_Settings.m_bReducedMode) m_pAnimController.reset();
    return true;
}

bool ESkinMeshBase::SetupBoneIndices() {
    // ok is shared with the visitor: a missing bone ends that frame's container loop and returns,
    // and ForEachFrame still visits the remaining frames, whose containers the m && ok test then
    // skips.
    bool ok = true;
    ForEachFrame([&](D3DXFRAME_DERIVED& frame, int32_t, int32_t) {
        for (xfile::MeshContainer* m = frame.pMeshContainer; m && ok; m = m->pNextMeshContainer) {
            auto* c = static_cast<D3DXMESHCONTAINER_DERIVED*>(m);
            // Containers without skin info get no bone table.
            if (!c->pSkinInfo) continue;
            c->NumBones = c->pSkinInfo->GetNumBones();
            // Each bone's entry is the iFrameIdx of the frame of that bone's name, searched from
            // the root; a one-bone container maps every bone to its own frame instead.
            c->tBonesIndexes.assign(c->NumBones, 0);
            for (uint32_t b = 0; b < c->NumBones; ++b) {
                const auto* bone = c->bOneBone ? &frame
                                               : static_cast<D3DXFRAME_DERIVED*>(
                                                     xfile::FrameFind(m_pFrameRoot, c->pSkinInfo->GetBoneName(b)));
                if (!bone) {
                    g_Console.PrintStr2("ERROR in SkinMeshBase: Frame Not Found! Bad Bone Name:",
                                        c->pSkinInfo->GetBoneName(b));
                    // One unresolved bone name fails the whole Create.
                    ok = false;
                    return;
                }
                c->tBonesIndexes[b] = bone->iFrameIdx;
            }
        }
    });
    return ok;
}

void ESkinMeshBase::ScanAnimations() {
    AnimationNameScan scan;
    const std::string folder = FolderPath("animations");
    // Przejrzyj_Katalog fills scan with the names in the animations folder and a default name; the
    // list replaces any earlier names.
    Przejrzyj_Katalog(folder.c_str(), scan);
    m_szAnimationNames = std::move(scan.names);
    CopyBounded(m_szDefaultAnimation, scan.defaultName);
    auto report = [&](const char* first, const std::string& name) {
        g_Console.Print(first);
        SkinMeshPrint("Duplicated name: %s", name.c_str());
        SkinMeshPrint("Skinmesh: %s", m_szKeyPath);
    };
    // Duplicates are checked pairwise ignoring case, so a name present three times reports three
    // pairs; duplicates are only reported, never removed.
    for (size_t i = 0; i < m_szAnimationNames.size(); ++i) {
        const std::string& name = m_szAnimationNames[i];
        for (size_t j = i + 1; j < m_szAnimationNames.size(); ++j)
            if (StrICmp(name.c_str(), m_szAnimationNames[j].c_str()) == 0)
                report("ERROR: Two animations with the same name!!!", name);
        // Such a name is still loaded from the model's folder, because
        // FindAnimationAndLoadIfNotPresent checks the folder names before the common ones.
        if (g_SkinMeshMgr.IsCommonName(name.c_str()))
            report("ERROR: Animation's name conflict with common animation!!!", name);
    }
}

void ESkinMeshBase::ReadDescriptions() {
    // Every line, blank ones included, adds an entry; a blank line adds one with an empty name and
    // zero angles, and past kMaxDescriptions entries reading stops after one message.
    m_tDescriptions.clear();
    ForEachCachedLineWhile(FolderPath(kDescFile), [&](const char* line) {
        if (m_tDescriptions.size() >= kMaxDescriptions) {
            SkinMeshPrint("ERROR in ESkinMeshBase: MAX_ANIMATION_DESCRIPTIONS exceeded!, File=%s", m_szKeyPath);
            return false;
        }
        const std::vector<std::string> words = Words(line);
        strAnimationDesc& d = m_tDescriptions.emplace_back();
        if (!words.empty()) CopyBounded(d.szName, words[0]);
        d.a = Number(words, 1);
        d.b = Number(words, 2);
        d.c = Number(words, 3);
        // d is parsed as a double, unlike the float angles; a line of four or fewer words leaves
        // it 0, and since EvaluateChannel0 multiplies the step by this value, such a clip never
        // advances while playing.
        d.d = words.size() > 4 ? std::strtod(words[4].c_str(), nullptr) : 0.0;
        // Built once here and copied into each matching clip by ApplyDescription.
        d.mRotation = DescriptionRotation(d.a, d.b, d.c);
        return true;
    });
}

void ESkinMeshBase::ReadSockets() {
    // Blank lines are skipped; "hand bone_r 1 2 3 0 90 0" gives offset (1,2,3) from words 2-4 and
    // angles (0,90,0) from words 5-7, missing numbers reading as 0.
    ForEachCachedLineWhile(FolderPath(kSocketsFile), [&](const char* line) {
        const std::vector<std::string> words = Words(line);
        if (words.empty()) return true;
        strSkinMeshSocket socket;
        CopyBounded(socket.szName, words[0]);
        if (words.size() > 1) CopyBounded(socket.szNodeName, words[1]);
        for (int i = 0; i < 3; ++i) {
            socket.vOffset[i] = Number(words, 2 + i);
            socket.fAngles[i] = Number(words, 5 + i);
        }
        // AddSocket links at the head, so the list ends up in reverse file order.
        AddSocket(socket);
        return true;
    });
}

void ESkinMeshBase::ReadCollisionElements() {
    // ReadCollisionsFile gives false only when collisions.txt cannot be opened, so physics.txt is
    // read only for models without that file.
    if (!m_Collisions.ReadCollisionsFile(FolderPath("collisions.txt").c_str()))
        m_Collisions.ReadPhysicsFile(FolderPath("physics.txt").c_str());
    // Prefabs are resolved after either file, so mesh elements get their vertices whichever file
    // supplied them.
    m_Collisions.LoadPrefabs(m_szKeyPath);
}

void ESkinMeshBase::Destroy() {
    // A count of 2 or more refuses the whole teardown and leaves the model as it is; 0 or 1
    // proceeds.
    if (m_iReferenceCount >= 2) {
        SkinMeshPrint("ERROR in ESkinMeshBase::Destroy(): You are trying to delete SkinMeshBase: %s with "
                      "m_iReferenceCount>1",
                      m_szKeyPath);
        return;
    }
    if (m_pFrameRoot) xfile::FrameDestroy(m_pFrameRoot, &g_SkinMeshAllocateHierarchy);
    m_pFrameRoot = nullptr;
    m_pAnimController.reset();
    // Only clips not flagged bCommon are deleted; common ones are just dropped from the slots by
    // the fill below.
    for (int i = 0; i < m_iNumAnimations; ++i)
        if (m_tAnimations[i] && !m_tAnimations[i]->bCommon) DeleteAnimation(m_tAnimations[i]);
    std::fill(std::begin(m_tAnimations), std::end(m_tAnimations), nullptr);
    m_iNumAnimations = 0;
    m_szAnimationNames.clear();
    m_RefusedClips.Clear();
    m_tDescriptions.clear();
    RemoveAllSockets();
    m_Collisions.Clear();
    // The socket and death files were loaded only by a successful Create, so they are freed only
    // when m_bCreated is set.
    if (m_bCreated) {
        for (const char* file : kDeathFiles) g_FileCacheManager.FreeFile(FolderPath(file).c_str());
        g_FileCacheManager.FreeFile(FolderPath(kSocketsFile).c_str());
    }
    // With the folder cleared, FolderPath gives bare names until the next Create.
    m_szFolder[0] = m_szFileName[0] = '\0';
    m_bCreated = 0;
}

void ESkinMeshBase::AddSocket(const strSkinMeshSocket& socket) {
    // Each socket is a heap copy counted under kBaseSocketTag; pNode is cleared so the model's
    // copy stays unresolved, and pNext is overwritten to link it at the head.
    auto* s = new strSkinMeshSocket(socket);
    g_Debug.AddAlloc(kBaseSocketTag);
    s->pNode = nullptr;
    s->pNext = m_pSockets;
    m_pSockets = s;
}

void RemoveSkinMeshSocket(strSkinMeshSocket*& list, const char* name, const char* tag) {
    // at points to the link that holds the current socket, so head and inner sockets unlink the
    // same way; only the first case-insensitive match is removed, and an unknown name changes
    // nothing.
    for (strSkinMeshSocket** at = &list; *at; at = &(*at)->pNext) {
        if (StrICmp((*at)->szName, name) != 0) continue;
        strSkinMeshSocket* gone = *at;
        *at = gone->pNext;
        delete gone;
        g_Debug.RemoveAlloc(tag);
        return;
    }
}

void ESkinMeshBase::RemoveSocket(const char* name) { RemoveSkinMeshSocket(m_pSockets, name, kBaseSocketTag); }

// Removing by the head's own name always removes the head, so each pass shortens the list and the
// loop ends.
void ESkinMeshBase::RemoveAllSockets() {
    while (m_pSockets) RemoveSocket(m_pSockets->szName);
}

// Returns false for a null clip or a name without a description, leaving the clip's fields
// unchanged; if names repeat, the first description wins.
bool ESkinMeshBase::ApplyDescription(strSkinMeshAnimation* clip) const {
    if (!clip) return false;
    for (const strAnimationDesc& d : m_tDescriptions) {
        if (StrICmp(d.szName, clip->szName) != 0) continue;
        clip->fDescAngles[0] = d.a;
        clip->fDescAngles[1] = d.b;
        clip->fDescAngles[2] = d.c;
        clip->dDescValue = d.d;
        clip->mDescRotation = d.mRotation;
        return true;
    }
    return false;
}

int ESkinMeshBase::FindAnimation(const char* name) const {
    for (int i = 0; i < m_iNumAnimations; ++i)
        if (m_tAnimations[i] && StrICmp(m_tAnimations[i]->szName, name) == 0) return i;
    return -1;
}

bool ESkinMeshBase::HasAnimationName(const char* name) const {
    for (const std::string& n : m_szAnimationNames)
        if (StrICmp(n.c_str(), name) == 0) return true;
    return false;
}

int ESkinMeshBase::LoadOwnAnimation(const char* name) {
    const std::string folder = FolderPath("animations");
    // On success the clip receives its description; on failure the name is kept in m_RefusedClips,
    // so Refuses answers later requests without another search.
    const int slot = SearchAndLoadAnimation(folder.c_str(), name, m_tAnimations, m_iNumAnimations);
    if (slot >= 0) {
        ApplyDescription(m_tAnimations[slot]);
        return slot;
    }
    // Said by the search.
    m_RefusedClips.Keep(name);
    return slot;
}

bool ESkinMeshBase::Refuses(const char* name) const { return m_RefusedClips.Holds(name); }

void ESkinMeshBase::RefuseMissingClip(const char* name) {
    m_RefusedClips.Keep(name);
    // The reported path is where the clip's file would be: folder chars\hero and name run give
    // chars\hero\animations\run.bin.
    g_SkinMeshMgr.SayMissingClip(m_szKeyPath, FolderPath("animations") + "\\" + name + ".bin", name);
}

void ESkinMeshBase::DrawMeshContainer(D3DXMESHCONTAINER_DERIVED* c, const SkinEffectContext& context,
                                      uint32_t attribute, uint32_t texture) const {
    // Containers without skin info or mesh data draw nothing.
    if (!c || !c->pSkinInfo || !c->MeshData.pMesh) return;
    if (!context.effect) {
        g_Console.Print("Nie ma wlasciwego efektu!");
        return;
    }
    gfx::Effect& fx = *context.effect;
    // Each bone combination is one subset; only those with the given attribute and texture id are
    // drawn, and any whose index is outside NumTextureNames or NumBoneMatrixArrays is skipped.
    for (uint32_t i = 0; i < c->pBoneCombinationBuf.size(); ++i) {
        const xfile::BoneCombination& group = c->pBoneCombinationBuf[i];
        if (group.AttribId != attribute || !c->pTextureIDs || group.AttribId >= c->NumTextureNames ||
            c->pTextureIDs[group.AttribId] != texture || i >= c->NumBoneMatrixArrays || !c->ppBoneMatrices[i])
            continue;
        // The palette goes up as floats, NumPaletteEntries matrices of 16 each starting at
        // ppBoneMatrices[i]; 26 entries send 416 floats.
        fx.SetFloatArray(context.boneMatrices, &c->ppBoneMatrices[i]->m[0][0], 16 * c->NumPaletteEntries);
        // The effect receives the influence count less one, so a container with 4 influences sets
        // 3.
        fx.SetInt(context.boneCount, static_cast<int32_t>(c->NumInfl) - 1);
        // Committed before each subset so every draw uses its own palette.
        fx.CommitChanges();
        c->MeshData.pMesh->DrawSubset(i);
    }
}
