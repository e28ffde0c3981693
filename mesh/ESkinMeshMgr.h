#pragma once
// The shared resources of skinned models (up to 1000, each loaded once and counted by the
// instances that use it) and the common clip cache: the clips below "models\common", loaded on
// first use and offered to every model.
#include <cstdint>
#include <string>
#include <vector>

#include "core/FaultTable.h"
#include "mesh/ESkinMeshAnimation.h"

class ESkinMesh;
class ESkinMeshBase;

class ESkinMeshMgr {
public:
    static constexpr int kMaxResources = 1000;

    ESkinMeshMgr() = default;
    ~ESkinMeshMgr();
    ESkinMeshMgr(const ESkinMeshMgr&) = delete;
    ESkinMeshMgr& operator=(const ESkinMeshMgr&) = delete;

    // Clears the tables and scans the common folder.
    void Init();
    // Gives the instance the resource of the model, loading it on first use; whether the
    // instance has one. A model that failed to load is refused at once until the next world
    // starts, however many objects name it.
    bool LoadBaseSkinMesh(const char* path, ESkinMesh* instance);
    // The model failed to load in this world: its fault was said when it failed.
    bool FailedBefore(const char* path) const { return m_FailedModels.Holds(path ? path : ""); }
    // One line for each failed model named again since the last such line, with the count.
    void SayRefusedModels() { m_FailedModels.SayRefusals(); }
    // A world starts: models and clips mended since they failed load again.
    void ForgetFailedModels();
    // A clip the model asked for is in neither its own folder (ownFile) nor the common one: said
    // once in the world, however many of its characters ask for it.
    void SayMissingClip(const char* model, const std::string& ownFile, const char* name);
    // The instance no longer uses the resource. The last one gone, the model stays loaded, unused,
    // until the next world starts, as a static model does: a character made again in the world (a
    // machine's driver made anew, the menu's showroom) reads none of the model's files again, and
    // says none of their faults again.
    void ReleaseSkinMesh(ESkinMeshBase* resource);
    // A world starts: the models no character uses are freed.
    void ReleaseUnusedModels();
    // Frees every resource and every common clip (engine release and exit).
    void DeleteAll();

    // Loads a common clip once and puts it into every loaded model's clip table; false when it
    // cannot be loaded. A clip that failed is refused at once, as a failed model is, and its fault
    // is said once.
    bool LoadAnimationToCommonCache(const char* name);
    bool IsCommonName(const char* name) const;
    // The common clip of that name, or null.
    strSkinMeshAnimation* FindCommonAnimation(const char* name) const;

    // Diagnostics nothing in the game calls: the consistency of every clip table, the
    // "standard_params" files of the common clips, and the removal of one common clip.
    bool TestIntegrity() const;
    void WriteCommonParams() const;
    void RemoveCommonAnimation(const char* name);

    ESkinMeshBase* m_pResources[kMaxResources] = {};
    // Set only while a model loads.
    ESkinMeshBase* m_pCreating = nullptr;
    ESkinMesh* m_pCreatingFor = nullptr;
    uint32_t m_uTotalAnimationBytes = 0;
    int32_t m_iTotalNumberOfLoadedAnimations = 0;
    int32_t m_iNumAnimations = 0;
    strSkinMeshAnimation* m_tAnimations[MAX_ANIMATIONS_IN_SKINMESHBASE] = {};
    std::vector<std::string> m_szCommonNames;

private:
    void ReadCommonParams(strSkinMeshAnimation* clip) const;
    void DestroyResource(int slot);

    // The models and clips that failed to load since the world started (a world's scope), said
    // when they failed and refused at once after.
    FaultTable m_FailedModels{FaultTable::Keys::AnyCase};
};

extern ESkinMeshMgr g_SkinMeshMgr;

// The common clips' folder.
constexpr const char* kCommonAnimationFolder = ".\\models\\common";
