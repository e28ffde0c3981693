#pragma once
// The plants of the running world: the kinds of field plants that the world's grass script
// ("scripts\grass\*.txt", the first whose "world" line names the world) grows on named field
// meshes, and the terrain tufts scattered over the ground inside the "grass" marker's box on the
// script's terrain textures. At main-game frame 219 the plants are placed (or read from the
// world's placement cache, "<world file>.grs") and put into static vertex buffers: one per kind,
// where plant i owns vertices 12 i to 12 i + 11 for the field work to rewrite, and one per
// 100 x 100 sector of tufts. They are drawn in the scene pass, alpha-tested and swaying, culled by
// distance.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/DV.h"
#include "vehicles/GrassRecords.h"

class EObjectSlot;
struct FieldVertex;
class SegmentHit;


// What a placement cache holds, read apart from the plants in use so that a cache that fails any
// check leaves them as the script made them.
struct GrassCacheContents {
    std::vector<GrassKind> kinds;
    TerrainGrass terrain;
};

class EPlantMgr {
public:
    static constexpr uint32_t MAX_GRASS = 64;
    // 7: tufts take their colour from their ground's texture, the same on every video backend;
    // a cache of 6 made on a backend that draws nothing holds no tufts, so it is placed anew.
    static constexpr uint32_t kCacheVersion = 7;
    static constexpr uint32_t kMaxSectors = 512;
    // The tufts' sectors are squares this wide; a field's plants are found by rays this long cast
    // down from above the field's box.
    static constexpr float kSectorSize = 100.0f;
    static constexpr float kFieldRay = 50.0f;
    static constexpr int kScriptPathSize = 256;

    EPlantMgr();
    virtual ~EPlantMgr();
    EPlantMgr(const EPlantMgr&) = delete;
    EPlantMgr& operator=(const EPlantMgr&) = delete;

    // ---- Definitions (world start) ------------------------------------------------------------
    // Every kind and the terrain block zeroed, then the world's script read (no plants yet).
    void LoadGrass();
    // The path of the current world's script; "" when none names it.
    const char* FindGrassScript();
    void ReadGrassScript(const char* path);

    // ---- Placement (main-game frame 219) --------------------------------------------------------
    // The plants placed or read from the cache, the buffers built, the crop kinds given their
    // cut marks.
    void CreateGrass();
    // True when the plants came from the cache.
    bool ComputeGrass();
    void ComputeTGrass();
    // The 12 vertices, texture bytes and alpha bytes of one plant of a kind.
    void BuildPlantGeometry(uint32_t kind, Plant* plant);

    // ---- The placement cache --------------------------------------------------------------------
    // The current world's cache name.
    static std::string CacheName();
    // "Read the data from the file": true when the cache was read whole, passed every check and
    // now holds the plants.
    bool CzytajDaneZPliku();
    void WriteGrassCache();
    // The cache's bytes as the writer writes them.
    std::vector<uint8_t> CacheBytes() const;
    // The contents of a cache's bytes; false when they are short, of another version, or hold
    // counts beyond their limits and grids.
    static bool ReadGrassCache(const uint8_t* bytes, size_t size, GrassCacheContents& out);

    // ---- Buffers and sectors --------------------------------------------------------------------
    void CreateAndFillVBuffers();
    void CreateAndFillTSectors();
    void CreateAndFillTVBuffers();
    void BuildTPlantGeometry(uint32_t sector, uint32_t tuft, int variant, FieldVertex* locked);

    // ---- Drawing --------------------------------------------------------------------------------
    void RenderGrass();
    // The route's crop field on the overview map (the map has set its effect and states).
    void RenderFieldOnAutoMap();
    // Grass casts no sky shadow.
    void RenderSkyDepth() {}

    // ---- Release (world end) --------------------------------------------------------------------
    void ReleaseGrassBuffers();
    void ReleaseTGrass();
    void Release();
    void ReleaseFieldWork();

    // ---- Field work: the hub, harvesting and mowing ---------------------------------------------
    // The task percentages, in the order the hub computes them.
    enum Progress : uint32_t { kHarvest, kBaling, kPloughing, kPlanting, kSowing, kBaleCollecting, kProgressCount };
    static constexpr uint32_t kReachEntries = 280;

    // Per frame: the clock, the six percentages, the tracks of the seeder and planter, fallen bales.
    void UpdateFieldWork();
    // The combines on the crop fields: reach lists, cutting, the cut plants laid flat, swaths.
    void UpdateHarvest();
    // The player's mower on the crop fields.
    void UpdateGrassMowing();
    // A combine starts or stops cutting: a slot and a reach list on every crop field.
    void RegisterCombine(EObjectSlot* object);
    void UnregisterCombine(EObjectSlot* object);
    // "Fill the cuttable": the plants within reach of the cutter bar of the combine in a kind's slot.
    void WypelnijScinalne(uint32_t kind, uint32_t slot);
    void CutWithCombine(uint32_t kind, uint32_t slot);
    void UpdateStrawSwath(uint32_t kind, uint32_t slot);
    void UpdateHarvestProgress();

    // ---- Field work: baling and bale collecting -------------------------------------------------
    // "Make the baling data": the hay swaths strewn on the baling route's field.
    void TworzDaneBelowania();
    void UpdateBaling();
    void UpdateBalingProgress();
    // "Make the bale-collecting data": the bales laid on the bale-collecting route's field.
    void TworzDaneZbieraniaBeli();
    void RecoverFallenBales();
    void UpdateBaleCollectingProgress();

    // ---- Field work: ploughing, sowing and planting ---------------------------------------------
    static constexpr float kCellSize = 1.4f;
    void CreatePloughingGround();
    void CreateSowingGround();
    void CreatePlantingGround();
    void UpdatePloughing();
    void UpdateSowing();
    void UpdatePlanting();
    void UpdateSowingTracks();
    void UpdatePlantingTracks();
    void UpdatePloughingProgress();
    void UpdateSowingProgress();
    void UpdatePlantingProgress();
    // Drops the point onto the route's field; false when the field is missing or not below.
    bool ProjectOntoField(DV* point);

    GrassKind m_Grass[MAX_GRASS];
    // Vertices in each kind's buffer (12 per plant).
    uint32_t m_dwGrassVertices[MAX_GRASS] = {};
    uint32_t m_dwGrass = 0;
    uint32_t m_dwVersion = kCacheVersion;
    TerrainGrass m_TGrass;
    std::unique_ptr<strTSector[]> m_pTSectors;
    uint32_t m_dwTSectors = 0;
    // Vertices in each sector's buffer (18 per tuft).
    uint32_t m_dwTSectorVertices[kMaxSectors] = {};
    // Draw calls of the last RenderGrass.
    uint32_t m_dwDrawCalls = 0;

    // Field work: the time the world was stepped in this frame, the seconds since the world
    // started, the percentages (0..100), and the bales and bales inside the target box of a
    // bale-collecting task.
    float m_fFrameTime = 0;
    float m_fRunTime = 0;
    float m_fProgress[kProgressCount] = {};
    uint32_t m_dwBales = 0;
    uint32_t m_dwBalesInside = 0;
    // The cells of a ploughing, sowing or planting field, row-major, and what the last working
    // pass counted of them.
    std::unique_ptr<GroundCell[]> m_pGround;
    uint32_t m_dwGroundColumns = 0;
    uint32_t m_dwGroundRows = 0;
    uint32_t m_dwGroundCells = 0;
    uint32_t m_dwValidCells = 0;
    uint32_t m_dwWorkedCells = 0;

private:
    // The tags the heap blocks and buffers are counted under.
    static constexpr const char* kPlantsTag = "m_GrasspPlants";
    static constexpr const char* kBufferTag = "m_GrasspVB";
    static constexpr const char* kCutTag = "pScieta";
    static constexpr const char* kReachTag = "pScinalne";
    static constexpr const char* kTuftsTag = "pTPlants";
    static constexpr const char* kSectorsTag = "strTSector";
    static constexpr const char* kSectorTuftsTag = "m_pTSectors[dw].pTPlants";
    static constexpr const char* kSectorBufferTag = "m_pTSectorsVB";
    static constexpr const char* kLockTag = "LockVB";
    static constexpr const char* kGroundTag = "m_pGround";

    // Cuts plant i of a kind whose buffer is locked (or missing): marked cut, its effect played at
    // the foot raised so, and its top vertices laid down to the foot plus the lift.
    void CutPlant(uint32_t kind, uint32_t plant, FieldVertex* locked, float effectLift, const DV& effectOffset,
                  float flatLift);
    // The grid over the route's field for the task; the message names the task when the field is
    // missing.
    void CreateGround(const char* missingField);
    // Counts the grid's valid and worked cells afresh and hands each valid cell not yet worked to
    // work (which may mark it worked: it counts from the next pass).
    template <class Work>
    void ForEachUnworkedCell(Work&& work);
    // The share of worked cells, when the route carries the task.
    void UpdateGroundProgress(uint8_t taskFlag, Progress progress);
    // The coupled implement of the player's machine, with its console line when there is none.
    static EObjectSlot* CoupledImplement();
    void UpdateTracks(bool planter);
    // The field object's surface straight below the point, within the length.
    static bool HitFieldBelow(EObjectSlot* field, const DV& from, float length, SegmentHit* hit);

    // Opens kind m_dwGrass with this name; false (and a console line) when all 64 are in use.
    bool OpenKind(const char* name);
    // The handle of a kind's texture, found by the kind's name; a script or a cache may name one
    // the installation lacks, which is said and leaves the kind without one (0).
    static uint32_t KindTexture(const char* name);
    // Splits every kind of several field meshes into kinds of one.
    void UnpackMeshes();
    // Places one kind's plants on its field; false when the kind stays empty.
    void PlaceKind(uint32_t kind);
    // The terrain tuft of one cell, when the ground there bears grass; the rays start above the
    // marker's height.
    void PlaceTuft(uint32_t row, uint32_t column, EObjectSlot* terrain, float markerHeight);
    // The plants read from a cache take the place of the script's.
    void TakeCache(GrassCacheContents& contents);
    void CreateKindBuffer(uint32_t kind);
    void CreateSectorBuffer(uint32_t sector);
    // Begins the grass technique with the sky-lit parameters; false when the effect is missing.
    bool BeginGrassPass();
};

// The path of the grass script chosen for the current world ("" when none).
extern char g_szGrassScriptPath[EPlantMgr::kScriptPathSize];

extern EPlantMgr g_PlantMgr;
