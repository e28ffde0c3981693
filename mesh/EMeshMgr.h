#pragma once
// The cache of static mesh geometry: each model file is loaded once into a shared record, in the
// engine's vertex layout, either from the model file (cleaned, welded, validated, prefabs
// centred) or, when UseOPT is set, from its optimised copy under "!opt\" while that copy is of
// this version and was made from the model file as it is now (its size and the time it was last
// written); otherwise the model file is read and the copy written anew from it.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/DV.h"
#include "core/FaultTable.h"
#include "platform/gfx/Material.h"
#include "platform/xfile/ExtendedMaterial.h"
#include "platform/xfile/Mesh.h"
#include "render/D3DDevice.h"

class EObjectSlot;

// The engine's vertex layout of static meshes: 36 bytes of position, colour, normal and texture
// coordinates, the layout the renderer's passes draw.
inline constexpr const auto& kMeshVertexLayout = kMeshVertexElements;

// One model file's geometry, shared by every mesh object made from it.
struct strmesh {
    static constexpr int kMaxSubsets = 256;

    strmesh();
    ~strmesh();
    strmesh(const strmesh&) = delete;
    strmesh& operator=(const strmesh&) = delete;

    uint32_t m_uIndex = 0;
    char m_szName[256] = {};
    uint8_t m_bCentered = 0;
    uint8_t m_bFromCache = 0;
    // The model file as it was when its geometry was read (plat::FileFingerprint), from it or from
    // its copy; the copy written carries it.
    uint64_t m_uSource = 0;
    std::shared_ptr<xfile::Mesh> m_pMesh;
    // Level-of-detail slots 0-2: nothing fills them.
    std::shared_ptr<xfile::Mesh> m_pLodMeshes[3];
    uint8_t m_SubsetMap[kMaxSubsets] = {};
    uint8_t m_bSubsetMapBuilt = 0;
    std::shared_ptr<gfx::IndexBuffer> m_pIB;
    std::shared_ptr<gfx::VertexBuffer> m_pVB;
    xfile::AttributeRange m_AttribTable[kMaxSubsets] = {};
    uint32_t m_uAttribTableSize = 0;
    uint32_t m_uFirstVertex[kMaxSubsets] = {};
    uint32_t m_uVertexCount[kMaxSubsets] = {};
    uint32_t m_uFirstIndex[kMaxSubsets] = {};
    uint32_t m_uFaceCount[kMaxSubsets] = {};
    // The materials as the file gave them, texture names included.
    std::vector<xfile::ExtendedMaterial> m_MaterialsBuffer;
    uint32_t m_uMaterialCount = 0;
    // Copies of the first m_uMaterialCount materials with ambient set to diffuse.
    gfx::Material* m_pMaterials = nullptr;
    DV m_vMin;
    DV m_vMax;
    // A coordinate of a vertex is a NaN or an infinity: the box (which leaves a NaN out) gives no
    // size of the model that its readers could take.
    uint8_t m_bNonFinite = 0;
    DV m_vSphereCenter;
    float m_fRadius = 0.0f;
    strmesh* m_pNext = nullptr;
    strmesh* m_pPrev = nullptr;
};

class EMeshMgr {
public:
    static constexpr int kMaxMeshes = 1024;

    EMeshMgr();
    virtual ~EMeshMgr();

    // The record index of the model file, loading it on first use; -1 when it cannot be had. A
    // model that failed to load is refused at once until ReleaseAll, however many objects name it.
    int32_t GetMesh(const char* fileName);
    // One line for each failed model named again since the last such line, with the count, and one
    // with the count of the models after the first that found the table full.
    void SayRefusedModels();
    // Why the model failed to load in this world, as its reader said it (empty when it did not, or
    // its reader gave no reason).
    std::string_view FailureOf(const char* fileName) const { return m_FailedModels.ReasonOf(fileName ? fileName : ""); }
    // The faults of the models loaded since the last ReleaseAll (a model's subsets without a
    // texture, the table found full), each said once however many copies of a model are made.
    FaultTable m_ModelFaults{FaultTable::Keys::AnyCase};
    strmesh* FindMesh(const char* name) const;
    strmesh* GetRecord(int32_t index) const;
    xfile::Mesh* GetMeshObject(int32_t index) const;
    xfile::Mesh* GetVideoMeshObject(int32_t index) const;
    strmesh* GetObjectRecord(const EObjectSlot* object) const;
    std::shared_ptr<xfile::Mesh>* GetObjectLodSlot(const EObjectSlot* object, int level) const;

    // The two load paths; both fill the head record.
    bool ReadMeshFromXFile(const char* fileName, bool centre);
    bool ReadMeshFromYFile(const char* fileName);
    void CreateMeshVideoObject(int32_t index);

    bool SaveOpt(const char* fileName);
    void SaveAllOpts();
    void SaveBullet(const EObjectSlot* object);

    void PrepareObjectLods(EObjectSlot* object);
    bool EnsureLods(const EObjectSlot* object);
    void BuildSubsetMap(EObjectSlot* object);
    void SetObjectLod(EObjectSlot* object, int level);

    void ReleaseRecord(strmesh* record);
    void ReleaseAll();
    void Shutdown() { ReleaseAll(); }
    void Init() {}
    void OnWorldStarted() {}

    // "!opt\" and the model name with its folders joined by "_", then "vx.x"; "" for a null name
    // or one shorter than 2 characters. Static buffer, overwritten by the next call.
    static const char* OptPath(const char* name);
    // The level-of-detail file of level 0-2: the cache name ending "vx0.x" and so on.
    static const char* LodPath(const char* name, int level);
    // The version every optimised copy carries. A copy of any other version (older copies carry
    // none) is not read but made again from its model file; raise it whenever the copies change.
    static constexpr uint32_t kOptVersion = 2;

    strmesh* m_pHead = nullptr;
    strmesh* m_pTable[kMaxMeshes] = {};

private:
    // The short path refuses meshes this big outside "menu" and "pojazdy" paths.
    static constexpr uint32_t kMaxCachedSize = 30000;

    bool CheckName(const char* fileName);
    // The model's copy is of this version and was made from the model file as it is now.
    static bool CopyIsOf(const char* fileName, uint64_t source);
    bool LoadXFile(const char* path, const char* name, std::shared_ptr<xfile::Mesh>& mesh);
    // A copy of the shape SaveRecord writes is read straight into the engine's vertex layout;
    // any other copy goes through the generic loader and is cloned into it.
    bool LoadCopy(const char* fileName, const char* cache, std::shared_ptr<xfile::Mesh>& mesh);
    bool CloneToEngineLayout(const char* fileName, std::shared_ptr<xfile::Mesh>& mesh);
    void CopyMaterials(strmesh* record);
    // Box and sphere of the record's vertices; centred first when centre is set.
    bool ComputeBounds(strmesh* record, bool centre, const char* unlockFailure);
    bool SaveRecord(const strmesh* record, const char* path);

    // The models that failed to load since the last ReleaseAll (a world's scope: each its entry,
    // said by its reader and refused at once after), and why the reader refused the model being
    // loaded.
    FaultTable m_FailedModels{FaultTable::Keys::AnyCase};
    // The models after the first that found the table full, since the last SayRefusedModels.
    uint32_t m_uNoRoom = 0;
    std::string m_ReadFailure;
};

extern EMeshMgr g_MeshMgr;

// The mesh manager's steps around a device reset. Its meshes live in the managed pool and
// survive a reset, so both do nothing.
void MeshMgrLostDevice();
void MeshMgrResetDevice();
