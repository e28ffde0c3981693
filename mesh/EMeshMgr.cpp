/*
 * Loads each model file once into a strmesh record, kept both in a fixed table indexed by slot and
 * in a doubly linked list whose head is the record being loaded. GetMesh links a new record at the
 * head before reading, because both readers, LoadXFile and LoadCopy all fill m_pHead rather than
 * taking a record. A model is read from its optimised copy when UseOPT is set and the copy matches
 * the file's fingerprint and version; otherwise it is read from the model file, which is cleaned,
 * welded, validated and then written back as a copy. CreateMeshVideoObject then derives per-subset
 * draw ranges from the attribute table, and ReleaseAll frees every record and reports the models
 * that were refused.
 */
#include "mesh/EMeshMgr.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/CoreHooks.h"
#include "core/EConsole.h"
#include "core/EDebug.h"
#include "core/ESettings.h"
#include "core/ScriptLine.h"
#include "core/StringHelpers.h"
#include "mesh/EMesh.h"
#include "mesh/MeshHooks.h"
#include "platform/os/Files.h"
#include "platform/xfile/MeshCopyReader.h"
#include "platform/xfile/MeshLoader.h"
#include "platform/xfile/MeshOperations.h"
#include "platform/xfile/XFileWriter.h"
#include "render/D3DDevice.h"


EMeshMgr g_MeshMgr;

namespace {

// Tags for g_Debug's allocation counts; each AddAlloc under a tag is paired with a RemoveAlloc of
// the same tag.
constexpr const char* kMeshRecordTag = "strmesh";
constexpr const char* kRecordMaterialsTag = "m_pMeshMaterials ";
constexpr const char* kLockTag = "LockVB";
// SaveRecord creates this folder when it is missing; OptPath builds paths under the same name.
constexpr const char* kOptFolder = "!opt";

// Welding of loaded meshes: positions and normals within 0.1, everything else exact.
xfile::WeldEpsilons MeshWeldEpsilons() {
    xfile::WeldEpsilons eps;
    eps.Position = 0.1f;
    eps.Normal = 0.1f;
    return eps;
}

// Sized three entries per face, the layout GenerateAdjacency fills.
std::vector<uint32_t> Adjacency(const xfile::Mesh& mesh) {
    std::vector<uint32_t> adjacency(mesh.GetNumFaces() * 3);
    mesh.GenerateAdjacency(0.0f, adjacency.data());
    return adjacency;
}

// An optimised copy's faces come grouped by attribute in ascending order, each group on vertices
// of its own: its attribute table is read off the faces as they are. False (the table left alone)
// when the faces are not grouped so.
bool TableOfGroupedFaces(xfile::Mesh& mesh) {
    // With no faces the loop does nothing, and an empty table is set and true returned.
    const uint32_t faces = mesh.GetNumFaces();
    const uint32_t* attributes = mesh.AttributeData();
    std::vector<xfile::AttributeRange> table;
    for (uint32_t f = 0; f < faces; ++f) {
        // A face with the last range's attribute extends it: attributes 0,0,1,1,1 give {0, start
        // 0, count 2} and {1, start 2, count 3}.
        if (!table.empty() && table.back().AttribId == attributes[f]) {
            ++table.back().FaceCount;
            continue;
        }
        // An attribute lower than the last one means the faces are not sorted: 0,1,0 returns at
        // face 2, before SetAttributeTable, so the mesh keeps its old table.
        if (!table.empty() && table.back().AttribId > attributes[f]) return false;
        // Vertex start and count are left zero here and are filled by RefreshVertexRanges below.
        table.push_back({attributes[f], f, 1, 0, 0});
    }
    mesh.SetAttributeTable(std::move(table));
    mesh.RefreshVertexRanges();
    return true;
}

}  // namespace

strmesh::strmesh() { g_Debug.AddAlloc("EMeshMgr::strmesh"); }

strmesh::~strmesh() {
    // The materials array is counted under its own tag, so the tag is removed only when an array
    // was made.
    if (m_pMaterials) {
        delete[] m_pMaterials;
        g_Debug.RemoveAlloc(kRecordMaterialsTag);
    }
    g_Debug.RemoveAlloc("EMeshMgr::strmesh");
}

EMeshMgr::EMeshMgr() {}

EMeshMgr::~EMeshMgr() = default;

const char* EMeshMgr::OptPath(const char* name) {
    // One buffer shared by every call, so a caller that needs the path across another OptPath or
    // LodPath call copies it first, as LodPath and the readers do.
    static char path[600];
    path[0] = 0;
    if (!name || std::strlen(name) < 2) return path;
    std::string cache = std::string("!opt\\") + name;
    // Starting at index 5 skips "!opt\", so only the model's own separators change:
    // "models\car\body.x" gives "!opt\models_car_body.xvx.x".
    std::replace(cache.begin() + 5, cache.end(), '\\', '_');
    std::snprintf(path, sizeof path, "%svx.x", cache.c_str());
    return path;
}

const char* EMeshMgr::LodPath(const char* name, int level) {
    static char path[600];
    // Copied out of OptPath's buffer before this function's own buffer is cleared.
    std::string cache = OptPath(name);
    path[0] = 0;
    if (cache.size() < 2) return path;
    // The last two characters (".x") are cut off the cache name: "...body.xvx.x" at level 1 gives
    // "...body.xvx1.x".
    std::snprintf(path, sizeof path, "%s%i.x", cache.substr(0, cache.size() - 2).c_str(), level);
    return path;
}

int32_t EMeshMgr::GetMesh(const char* fileName) {
    if (!fileName || !*fileName) return -1;
    // Found by name, case aside, so every object naming the model shares one record and index.
    if (const strmesh* found = FindMesh(fileName)) return static_cast<int32_t>(found->m_uIndex);
    if (m_FailedModels.Refuse(fileName)) return -1;
    // The first empty slot is taken; it stays empty until a reader stores the record in it, so a
    // failed load never holds a slot.
    int32_t slot = 0;
    while (slot < kMaxMeshes && m_pTable[slot]) ++slot;
    if (slot == kMaxMeshes) {
        // Said when the first model finds no room; the others are counted and said with the world's
        // refused models.
        if (!m_ModelFaults.Say("Too many different meshes!")) ++m_uNoRoom;
        return -1;
    }
    // The record is linked at the head before reading, because the readers and LoadXFile fill
    // m_pHead.
    auto* record = new strmesh();
    g_Debug.AddAlloc(kMeshRecordTag);
    record->m_pNext = m_pHead;
    if (m_pHead) m_pHead->m_pPrev = record;
    m_pHead = record;
    record->m_uIndex = static_cast<uint32_t>(slot);
    CopyBounded(record->m_szName, fileName);

    const bool centre = !StrIContains(fileName, "_nocenter");
    // Taken before the model is read: a file changed while it is read gets a copy that is read no more.
    record->m_uSource = plat::FileFingerprint(fileName);
    // Cleared so that the reason kept for a failure below is only this load's.
    m_ReadFailure.clear();
    bool loaded;
    // CopyIsOf never accepts a zero fingerprint, so a file that could not be fingerprinted is
    // always read from the model file.
    if (g_Settings.m_bUseOPT && CopyIsOf(fileName, record->m_uSource)) {
        loaded = ReadMeshFromYFile(fileName);
        // A copy the short path refuses (or cannot read) would leave the object empty in every
        // world; the model file is loaded instead, which writes the copy again.
        if (!loaded) {
            g_Console.PrintStr3("Loading ", fileName, " from its model file instead of its optimised copy");
            loaded = ReadMeshFromXFile(fileName, centre);
        }
    } else {
        loaded = ReadMeshFromXFile(fileName, centre);
    }
    if (loaded) return slot;
    // ReadMeshFromXFile stores the record in the table before its later steps can fail, so the
    // slot is cleared here.
    m_pTable[slot] = nullptr;
    // The failed record is still the head, so it is unlinked from the front of the list.
    m_pHead = record->m_pNext;
    if (m_pHead) m_pHead->m_pPrev = nullptr;
    delete record;
    g_Debug.RemoveAlloc(kMeshRecordTag);
    // Kept with the reader's reason, so later calls for this name return -1 at the Refuse check
    // until ReleaseAll.
    m_FailedModels.Keep(fileName, m_ReadFailure);
    return -1;
}

// A modder's change to a model (or damage) shows at the next world: the copy stands in for the
// model only while the model is the file it was made from.
bool EMeshMgr::CopyIsOf(const char* fileName, uint64_t source) {
    const xfile::CopyHeader header = xfile::ReadCopyHeader(OptPath(fileName));
    // Both the version and the fingerprint must match; a zero fingerprint never counts as a match.
    return source && header.version == kOptVersion && header.source == source;
}

strmesh* EMeshMgr::FindMesh(const char* name) const {
    // A linear walk from the head with StrICmp; the first match wins.
    for (strmesh* r = m_pHead; r; r = r->m_pNext)
        if (StrICmp(r->m_szName, name) == 0) return r;
    return nullptr;
}

strmesh* EMeshMgr::GetRecord(int32_t index) const {
    // An index out of range, or a slot with no record, gives null.
    return index >= 0 && index < kMaxMeshes ? m_pTable[index] : nullptr;
}

xfile::Mesh* EMeshMgr::GetMeshObject(int32_t index) const {
    const strmesh* r = GetRecord(index);
    return r ? r->m_pMesh.get() : nullptr;
}

// No separate video mesh is kept; the system mesh is returned.
xfile::Mesh* EMeshMgr::GetVideoMeshObject(int32_t index) const { return GetMeshObject(index); }

strmesh* EMeshMgr::GetObjectRecord(const EObjectSlot* object) const {
    const EMesh* mesh = object ? g_MeshHooks.objectMesh(object) : nullptr;
    return mesh ? mesh->m_pRecord : nullptr;
}

std::shared_ptr<xfile::Mesh>* EMeshMgr::GetObjectLodSlot(const EObjectSlot* object, int level) const {
    strmesh* r = GetObjectRecord(object);
    return r && level >= 0 && level < 3 ? &r->m_pLodMeshes[level] : nullptr;
}

bool EMeshMgr::CheckName(const char* fileName) {
    if (IsValidName(fileName)) return true;
    // The name is logged and handed to quitOnError; false is returned for callers if that call
    // returns.
    LogError(fileName);
    g_CoreHooks.quitOnError(InvalidNameReason("model", fileName).c_str());
    return false;
}

bool EMeshMgr::LoadXFile(const char* path, const char* name, std::shared_ptr<xfile::Mesh>& mesh) {
    std::vector<xfile::ExtendedMaterial> materials;
    std::string reason;
    const gfx::Result r =
        xfile::LoadMeshFromX(path, xfile::MESH_SYSTEMMEM, g_pd3dDevice.get(), materials, mesh, &reason);
    // On failure the console line names the model, the device code when it is one of the two known
    // ones, and the loader's reason.
    if (gfx::Failed(r)) {
        // One line a model: what failed, the device's code where it gave one, and why.
        std::string line = std::string("D3DXLoadMeshFromX ") + name + " failed";
        if (r == gfx::ERR_INVALIDCALL) line += " (D3DERR_INVALIDCALL)";
        if (r == gfx::ERR_OUTOFMEMORY) line += " (E_OUTOFMEMORY)";
        if (!reason.empty()) line += ": " + reason;
        g_Console.Print(line.c_str());
        // Kept for GetMesh, which stores it with the refused name.
        m_ReadFailure = reason;
        return false;
    }
    // Materials always go to the head record, including when LoadCopy falls back to this loader
    // for a copy.
    m_pHead->m_MaterialsBuffer = std::move(materials);
    return true;
}

bool EMeshMgr::LoadCopy(const char* fileName, const char* cache, std::shared_ptr<xfile::Mesh>& mesh) {
    std::vector<char> bytes;
    if (plat::ReadFileBytes(cache, bytes) &&
        xfile::MeshCopyReader::Read(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), kMeshVertexLayout,
                                    xfile::MESH_MANAGED, g_pd3dDevice.get(), m_pHead->m_MaterialsBuffer, mesh))
        return true;
    // Fallback: the copy itself is read by the generic loader (its path also serves as the name in
    // messages) and then cloned into the engine layout.
    return LoadXFile(cache, cache, mesh) && CloneToEngineLayout(fileName, mesh);
}

bool EMeshMgr::CloneToEngineLayout(const char* fileName, std::shared_ptr<xfile::Mesh>& mesh) {
    std::shared_ptr<xfile::Mesh> clone;
    if (gfx::Failed(mesh->CloneMesh(xfile::MESH_MANAGED, kMeshVertexLayout, g_pd3dDevice.get(), clone))) {
        LogError(fileName);
        LogError("CloneMesh failed");
        g_Console.Print("CloneMesh failed");
        return false;
    }
    // The mesh is replaced only on success; on failure the caller's mesh is left unchanged.
    mesh = std::move(clone);
    return true;
}

void EMeshMgr::CopyMaterials(strmesh* record) {
    // Clamped to 256: a file with 300 materials gives 256 copies, while m_MaterialsBuffer keeps
    // all 300 for SaveRecord.
    record->m_uMaterialCount = std::min<uint32_t>(static_cast<uint32_t>(record->m_MaterialsBuffer.size()),
                                                  strmesh::kMaxSubsets);
    if (record->m_pMaterials) {
        delete[] record->m_pMaterials;
        g_Debug.RemoveAlloc(kRecordMaterialsTag);
    }
    // With no materials this makes an empty array, and its tag is still counted.
    record->m_pMaterials = new gfx::Material[record->m_uMaterialCount];
    g_Debug.AddAlloc(kRecordMaterialsTag);
    for (uint32_t i = 0; i < record->m_uMaterialCount; ++i) {
        record->m_pMaterials[i] = record->m_MaterialsBuffer[i].MatD3D;
        record->m_pMaterials[i].Ambient = record->m_pMaterials[i].Diffuse;
    }
}

bool EMeshMgr::ComputeBounds(strmesh* record, bool centre, const char* unlockFailure) {
    xfile::Mesh& mesh = *record->m_pMesh;
    void* data = nullptr;
    // If locking fails, the bounds are left as they were and false is returned.
    if (gfx::Failed(mesh.LockVertexBuffer(0, &data))) return false;
    g_Debug.AddAlloc(kLockTag);
    const uint32_t stride = mesh.GetNumBytesPerVertex();
    // The first three floats of each vertex, stride bytes apart, are read as its position.
    auto position = [&](uint32_t v) { return reinterpret_cast<float*>(static_cast<uint8_t*>(data) + v * stride); };
    auto bounds = [&] {
        float radiusSq = 0.0f;
        record->m_bNonFinite = 0;
        for (uint32_t v = 0; v < mesh.GetNumVertices(); ++v) {
            const float* p = position(v);
            const DV point{p[0], p[1], p[2]};
            if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) record->m_bNonFinite = 1;
            // The first vertex seeds the box; with no vertices the box keeps its old values and
            // the radius becomes 0.
            if (v == 0) record->m_vMin = record->m_vMax = point;
            record->m_vMin = {std::min(record->m_vMin.x, p[0]), std::min(record->m_vMin.y, p[1]),
                              std::min(record->m_vMin.z, p[2])};
            record->m_vMax = {std::max(record->m_vMax.x, p[0]), std::max(record->m_vMax.y, p[1]),
                              std::max(record->m_vMax.z, p[2])};
            // The radius is measured from the origin, which matches the sphere centre being set to
            // zero below.
            radiusSq = std::max(radiusSq, pmath::Dot(point, point));
        }
        record->m_vSphereCenter = DV{};
        record->m_fRadius = std::sqrt(radiusSq);
    };
    bounds();
    if (centre) {
        // A box from (0,0,0) to (2,4,6) gives a middle of (1,2,3); shifting every vertex makes the
        // box (-1,-2,-3) to (1,2,3), and bounds() then measures the radius from the new origin.
        const DV middle = (record->m_vMin + record->m_vMax) * 0.5f;
        for (uint32_t v = 0; v < mesh.GetNumVertices(); ++v) {
            float* p = position(v);
            p[0] -= middle.x;
            p[1] -= middle.y;
            p[2] -= middle.z;
        }
        bounds();
    }
    g_Debug.RemoveAlloc(kLockTag);
    // A failed unlock is only printed; the bounds still count and true is returned.
    if (gfx::Failed(mesh.UnlockVertexBuffer())) g_Console.Print(unlockFailure);
    return true;
}

bool EMeshMgr::ReadMeshFromXFile(const char* fileName, bool centre) {
    const bool isPrefab = StrIContains(fileName, "prefabs");
    if (!fileName || !*fileName || !m_pHead || !CheckName(fileName)) return false;
    strmesh* record = m_pHead;
    std::shared_ptr<xfile::Mesh> clone;
    if (!LoadXFile(fileName, fileName, clone)) return false;
    // Stored in the table as soon as the file loads; if a later step fails, GetMesh clears the
    // slot.
    m_pTable[record->m_uIndex] = record;
    record->m_bCentered = centre;
    if (!CloneToEngineLayout(fileName, clone)) return false;

    std::vector<uint32_t> adjacency = Adjacency(*clone), cleanAdjacency(adjacency.size());
    if (gfx::Failed(xfile::CleanMesh(xfile::CLEAN_SIMPLIFICATION, clone, adjacency.data(), record->m_pMesh,
                                     cleanAdjacency.data()))) {
        g_Console.Print("D3DXCleanMesh failed!");
        return false;
    }
    // The mesh from before cleaning is no longer needed once CleanMesh has produced the record's
    // mesh.
    clone.reset();
    const xfile::WeldEpsilons eps = MeshWeldEpsilons();
    xfile::WeldVertices(*record->m_pMesh, xfile::WELDEPSILONS_WELDPARTIALMATCHES, &eps, nullptr, nullptr);
    // Rebuilt because welding changed which vertices faces share.
    adjacency = Adjacency(*record->m_pMesh);
    if (gfx::Failed(xfile::ValidMesh(*record->m_pMesh, adjacency.data()))) {
        g_Console.PrintStr3("D3DXValidMesh ", fileName, " failed");
        g_Console.Print(record->m_szName);
        // The invalid mesh is dropped so the record holds no geometry.
        record->m_pMesh.reset();
        return false;
    }
    CopyMaterials(record);
    // Only models whose path contains "prefabs" are centred, and only when the name lacks
    // "_nocenter".
    ComputeBounds(record, isPrefab && centre, "FAILED to unlock ReadMeshFromXFile VB");
    CreateMeshVideoObject(static_cast<int32_t>(record->m_uIndex));
    // Written after centring, so the copy holds the centred vertices and its reader does not
    // centre again.
    SaveOpt(fileName);
    return true;
}

bool EMeshMgr::ReadMeshFromYFile(const char* fileName) {
    if (!fileName || !*fileName || !m_pHead || !CheckName(fileName)) return false;
    strmesh* record = m_pHead;
    // Copied out of OptPath's shared buffer.
    const std::string cache = OptPath(fileName);
    std::shared_ptr<xfile::Mesh> mesh;
    if (!LoadCopy(fileName, cache.c_str(), mesh)) return false;
    // The copy was welded, cleaned and optimised before it was written: it is taken as it is.
    if (!StrIContains(fileName, "menu") && !StrIContains(fileName, "pojazdy") &&
        (mesh->GetNumFaces() > kMaxCachedSize || mesh->GetNumVertices() > kMaxCachedSize)) {
        g_Console.PrintStr3(cache.c_str(), ": ", "too many faces or vertices for an optimised copy");
        return false;
    }
    // Marks the record so that CreateMeshVideoObject keeps the copy's face order when the faces
    // are grouped.
    record->m_bFromCache = 1;
    m_pTable[record->m_uIndex] = record;
    record->m_pMesh = std::move(mesh);
    // The cache name is built from the file name, so "_nocenter" carries over into it.
    record->m_bCentered = !StrIContains(cache.c_str(), "_nocenter");
    CopyMaterials(record);
    ComputeBounds(record, false, "FAILED to unlock ReadMeshFromYFile VB!");
    CreateMeshVideoObject(static_cast<int32_t>(record->m_uIndex));
    return true;
}

void EMeshMgr::CreateMeshVideoObject(int32_t index) {
    strmesh* record = GetRecord(index);
    if (!record || !record->m_pMesh) return;
    xfile::Mesh& mesh = *record->m_pMesh;
    // Old buffers are dropped first, because reordering faces in place replaces the mesh's
    // buffers.
    record->m_pIB.reset();
    record->m_pVB.reset();
    // Our optimiser orders faces without their adjacency, so none is made for it. An optimised
    // copy is drawn in the order it was written.
    if (!record->m_bFromCache || !TableOfGroupedFaces(mesh)) {
        mesh.OptimizeInplace(xfile::MESHOPT_ATTRSORT, nullptr, nullptr);
        mesh.OptimizeInplace(xfile::MESHOPT_ATTRSORT | xfile::MESHOPT_VERTEXCACHE, nullptr, nullptr);
    }
    record->m_pIB = mesh.GetIndexBuffer();
    record->m_pVB = mesh.GetVertexBuffer();
    // The record's table is read after the optimisation, so its ranges are the ones drawn and
    // the ones collision builds its boxes from.
    record->m_uAttribTableSize = strmesh::kMaxSubsets;
    mesh.GetAttributeTable(record->m_AttribTable, &record->m_uAttribTableSize);
    // Every subset is zeroed first, and subsets at or beyond the material count stay zero. For the
    // others, the first range with a matching id wins.
    for (uint32_t s = 0; s < strmesh::kMaxSubsets; ++s) {
        record->m_uFirstVertex[s] = record->m_uVertexCount[s] = record->m_uFirstIndex[s] = record->m_uFaceCount[s] = 0;
        if (s >= record->m_uMaterialCount) continue;
        for (uint32_t i = 0; i < record->m_uAttribTableSize; ++i) {
            const xfile::AttributeRange& range = record->m_AttribTable[i];
            if (range.AttribId != s) continue;
            record->m_uFirstVertex[s] = range.VertexStart;
            record->m_uVertexCount[s] = range.VertexCount;
            // Three indices per face: FaceStart 10 gives first index 30.
            record->m_uFirstIndex[s] = range.FaceStart * 3;
            record->m_uFaceCount[s] = range.FaceCount;
            break;
        }
    }
}

bool EMeshMgr::SaveRecord(const strmesh* record, const char* path) {
    // Fails with no record, no mesh, or an empty path.
    if (!record || !record->m_pMesh || !*path) return false;
    if (!plat::DirectoryExists(kOptFolder)) plat::CreateDirectory(kOptFolder);
    // Every material goes into the copy, also beyond the 256 a record uses, so that every face's
    // attribute names a material when the copy is read back.
    return !gfx::Failed(xfile::SaveMeshToX(path, *record->m_pMesh, nullptr, record->m_MaterialsBuffer.data(),
                                           static_cast<uint32_t>(record->m_MaterialsBuffer.size()),
                                           xfile::FILEFORMAT_BINARY, kOptVersion, record->m_uSource));
}

bool EMeshMgr::SaveOpt(const char* fileName) {
    // Failure to write is only printed; the load has already succeeded, so true is returned in
    // every case.
    if (!g_Settings.m_bUseOPT) return true;
    const std::string path = OptPath(fileName);
    // Writes the head record, which is the one ReadMeshFromXFile just filled.
    if (!SaveRecord(m_pHead, path.c_str())) g_Console.PrintStr2("Failed to save ", path.c_str());
    return true;
}

void EMeshMgr::SaveAllOpts() {
    g_Console.Print("EMeshMgr::SaveAllOpts");
    for (const strmesh* r = m_pHead; r; r = r->m_pNext) {
        const std::string path = OptPath(r->m_szName);
        // Each linked record is written to its own copy path and reported OK or FAILED.
        g_Console.PrintStr3("  ", path.c_str(), SaveRecord(r, path.c_str()) ? " - OK" : " - FAILED");
    }
}

void EMeshMgr::SaveBullet(const EObjectSlot* object) {
    const EMesh* mesh = object ? g_MeshHooks.objectMesh(object) : nullptr;
    if (!mesh) return;
    const std::string cache = OptPath(mesh->m_szFileName);
    const std::string bullet = cache + ".bullet";
    // Any ".bullet" file beside the copy is deleted before the copy is written again.
    if (plat::FileExists(bullet)) plat::DeleteFile(bullet);
    const strmesh* record = FindMesh(mesh->m_szFileName);
    if (!record) {
        g_Console.PrintStr2("Nie znaleziono mesha ", mesh->m_szFileName);
        return;
    }
    if (!SaveRecord(record, cache.c_str())) g_Console.PrintStr2("Failed to save ", cache.c_str());
}

void EMeshMgr::PrepareObjectLods(EObjectSlot* object) {
    if (!g_Settings.m_bUseLod || !g_MeshHooks.objectMesh(object)) return;
    EnsureLods(object);
    BuildSubsetMap(object);
}

bool EMeshMgr::EnsureLods(const EObjectSlot* object) {
    const strmesh* record = GetObjectRecord(object);
    if (!record) return false;
    // True when the level-0 slot is filled or its file exists; otherwise false.
    if (!record->m_pLodMeshes[0]) {
        if (!plat::FileExists(LodPath(record->m_szName, 0))) return false;
        // Levels 1 and 2 are only looked for: nothing makes or loads them.
        plat::FileExists(LodPath(record->m_szName, 1));
        plat::FileExists(LodPath(record->m_szName, 2));
    }
    return true;
}

void EMeshMgr::BuildSubsetMap(EObjectSlot* object) {
    strmesh* record = GetObjectRecord(object);
    if (!record) return;
    if (!record->m_bSubsetMapBuilt) {
        uint8_t next = 0;
        // Subsets with both faces and vertices are numbered consecutively. Face counts 5,0,3 give
        // map[0]=0 and map[2]=1, and map[1] stays 0.
        for (uint32_t m = 0; m < record->m_uMaterialCount; ++m)
            if (record->m_uFaceCount[m] > 0 && record->m_uVertexCount[m] > 0) record->m_SubsetMap[m] = next++;
        // Built once per record, so every object made from the model gets the same map.
        record->m_bSubsetMapBuilt = 1;
    }
    g_MeshHooks.setObjectSubsetMap(object, record->m_SubsetMap);
}

void EMeshMgr::SetObjectLod(EObjectSlot* object, int level) {
    // The level argument is not read; objects are always set to level 0.
    if (g_MeshHooks.objectMesh(object)) g_MeshHooks.setObjectLod(object, 0);
}

void EMeshMgr::ReleaseRecord(strmesh* record) {
    if (!record) return;
    // Unlinked through both neighbours, so a record released from the middle of the list leaves
    // nothing pointing at it.
    if (record->m_pPrev) record->m_pPrev->m_pNext = record->m_pNext;
    else if (m_pHead == record) m_pHead = record->m_pNext;
    if (record->m_pNext) record->m_pNext->m_pPrev = record->m_pPrev;
    // The slot is cleared only when it holds this record, so a record that never reached the table
    // leaves the slot alone.
    if (record->m_uIndex < kMaxMeshes && m_pTable[record->m_uIndex] == record) m_pTable[record->m_uIndex] = nullptr;
    delete record;
    g_Debug.RemoveAlloc(kMeshRecordTag);
}

// A model mended since it failed loads again in the next world.
void EMeshMgr::ReleaseAll() {
    while (m_pHead) ReleaseRecord(m_pHead);
    // The refusals are reported before the fault tables are cleared, since clearing forgets them.
    SayRefusedModels();
    m_FailedModels.Clear();
    m_ModelFaults.Clear();
}

void EMeshMgr::SayRefusedModels() {
    m_FailedModels.SayRefusals();
    if (m_uNoRoom) {
        char line[96];
        std::snprintf(line, sizeof line, "Too many different meshes: %u more models found no room and were not loaded",
                      m_uNoRoom);
        g_Console.Print(line);
    }
    // Reset here even when the count was zero, so each report covers only the time since the last
    // one.
    m_uNoRoom = 0;
}

void MeshMgrLostDevice() {}
void MeshMgrResetDevice() {}
