// Grass placement caches read as a world's start reads them: through the file, a chunk at a time
// (the seeds outgrow a chunk, so the reads refill it). The file reader must take what the reader
// of the same bytes in memory makes of them, no more and no other.
#include <cstring>

#include "FuzzSupport.h"
#include "vehicles/EPlantMgr.h"
#include "world/EEngine.h"

namespace {

bool SameKind(const GrassKind& taken, const GrassKind& read) {
    return std::strcmp(taken.m_szName, read.m_szName) == 0 && taken.dwGrassesDefined == read.dwGrassesDefined &&
           (taken.dwGrassesDefined == 0 ||
            std::memcmp(taken.pPlants.get(), read.pPlants.get(), sizeof(Plant) * taken.dwGrassesDefined) == 0);
}

bool SameAsRead(const EPlantMgr& plants, const GrassCacheContents& read) {
    if (plants.m_dwGrass != read.kinds.size()) return false;
    for (uint32_t i = 0; i < plants.m_dwGrass; ++i)
        if (!SameKind(plants.m_Grass[i], read.kinds[i])) return false;
    const TerrainGrass& t = plants.m_TGrass;
    return t.dwTPlants == read.terrain.dwTPlants &&
           (t.dwTPlants == 0 || std::memcmp(t.pTPlants.get(), read.terrain.pTPlants.get(), sizeof(TPlant) * t.dwTPlants) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::snprintf(g_Engine.m_szStartingWorld, sizeof g_Engine.m_szStartingWorld, "worlds\\fuzz.w");
    fuzz::InputFile input(EPlantMgr::CacheName().c_str(), data, size);
    GrassCacheContents read;
    const bool whole = EPlantMgr::ReadGrassCache(data, size, read);
    const bool taken = g_PlantMgr.CzytajDaneZPliku();
    if (taken != whole || (taken && !SameAsRead(g_PlantMgr, read))) __builtin_trap();
    g_PlantMgr.Release();
    return 0;
}
