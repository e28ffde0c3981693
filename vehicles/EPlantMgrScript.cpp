// The grass scripts: which one a world has, and its kinds and terrain textures.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/BoundedFile.h"
#include "core/EConsole.h"
#include "core/FaultTable.h"
#include "core/ScriptLine.h"
#include "core/StringHelpers.h"
#include "platform/os/Files.h"
#include "render/ERenderer.h"
#include "vehicles/EPlantMgr.h"
#include "world/EEngine.h"

namespace {

// Lines are read up to 256 characters, and the buffers hold one more character for the terminator.
constexpr int kGrassScriptLineLimit = 256;
constexpr const char* kScriptFolder = "scripts\\grass";

// A value that is not a number reads as 0, as atof gives.
float Number(const char* line) { return static_cast<float>(std::atof(GetKeywordValue(line))); }

// True when the file's "world" line names the world (ignoring case).
bool NamesWorld(const char* path, const char* world) {
    // The script's reader says what of the file it leaves out.
    FILE* f = plat::OpenFileUpTo(path, "r", kTextFileBytes, nullptr);
    // An unreadable script is reported and counts as naming no world.
    if (!f) {
        SayUnreadable(path, "the grass it places is not placed");
        return false;
    }
    char line[kGrassScriptLineLimit + 1];
    bool found = false;
    // Reads until the first matching world line or the end of the file, so lines after a match are
    // never read.
    while (!found && !std::feof(f)) {
        ReadLine(f, line, kGrassScriptLineLimit);
        found = IsKeyword(line, "world") && StrICmp(GetKeywordValue(line), world) == 0;
    }
    std::fclose(f);
    return found;
}

}  // namespace

// Returns the texture id for a kind, which is named after its texture. When the texture cannot be
// loaded, it prints a console error and returns 0.
uint32_t EPlantMgr::KindTexture(const char* name) {
    if (const strtexture* t = g_Renderer.LoadRegisteredTexture(name)) return t->m_uId;
    g_RunFaults.SayFormatted(SaidIn::Console, "ERROR: EPlantMgr: no texture %s for the grass kind", name);
    return 0;
}

// Clears the shared path, then takes the first .txt file in the listing whose world line names the
// starting world. Returns an empty string when none does. The pointer it returns is to the shared
// buffer, which the next call rewrites.
const char* EPlantMgr::FindGrassScript() {
    g_szGrassScriptPath[0] = 0;
    for (const std::string& name : plat::ListDirectory(kScriptFolder, "*.txt")) {
        // Names beginning with a dot are skipped.
        if (name[0] == '.') continue;
        char path[kScriptPathSize];
        std::snprintf(path, sizeof path, "%s\\%s", kScriptFolder, name.c_str());
        if (!NamesWorld(path, g_Engine.m_szStartingWorld)) continue;
        CopyBounded(g_szGrassScriptPath, sizeof g_szGrassScriptPath, path);
        break;
    }
    return g_szGrassScriptPath;
}

// Appends a kind with the given name, its texture and a density of 1. When the table is full it
// refuses and leaves the count unchanged.
bool EPlantMgr::OpenKind(const char* name) {
    if (m_dwGrass >= MAX_GRASS) {
        g_Console.PrintStr2("ERROR: MAX_GRASS exceeded, no room for the grass kind ", name);
        return false;
    }
    GrassKind& k = m_Grass[m_dwGrass++];
    CopyBounded(k.m_szName, sizeof k.m_szName, name);
    k.m_uTexture = KindTexture(name);
    k.m_fDensity = 1.0f;
    return true;
}

// A null or empty path, or a file that cannot be opened, leaves everything as it was; UnpackMeshes
// does not run either.
void EPlantMgr::ReadGrassScript(const char* path) {
    FILE* f = path && *path ? OpenBounded(path, "r") : nullptr;
    if (!f) return;
    char line[kGrassScriptLineLimit + 1];
    // The kind the kind lines go to: none before the first "grows", nor after a refused one.
    GrassKind* kind = nullptr;
    while (!std::feof(f)) {
        ReadLine(f, line, kGrassScriptLineLimit);
        // Texture and teren lines apply to the terrain tufts wherever they stand in the script.
        // Texture lines beyond the fifteenth are dropped.
        if (IsKeyword(line, "texture")) {
            if (m_TGrass.m_dwTextures < TerrainGrass::kMaxTextures)
                CopyBounded(m_TGrass.m_szTextures[m_TGrass.m_dwTextures++], TerrainGrass::kNameSize, GetKeywordValue(line));
        } else if (IsKeyword(line, "teren")) {
            CopyBounded(m_TGrass.m_szTeren, sizeof m_TGrass.m_szTeren, GetKeywordValue(line));
        } else if (IsKeyword(line, "grows")) {
            // A refused grows line leaves kind null, so the lines that follow are skipped until
            // the next grows.
            kind = OpenKind(GetKeywordValue(line)) ? &m_Grass[m_dwGrass - 1] : nullptr;
        } else if (!kind) {
            continue;
        } else if (IsKeyword(line, "width")) {
            kind->m_fWidth = Number(line);
        } else if (IsKeyword(line, "height")) {
            kind->m_fHeight = Number(line);
        } else if (IsKeyword(line, "density")) {
            kind->m_fDensity = Number(line);
        } else if (IsKeyword(line, "crop")) {
            // Any crop line makes the kind cuttable, whatever its value.
            kind->m_bCrop = 1;
        } else if (IsKeyword(line, "random_seed")) {
            kind->m_fRandomSeed = Number(line);
        } else if (IsKeyword(line, "random")) {
            kind->m_fRandom = Number(line);
        } else if (IsKeyword(line, "mesh")) {
            // Meshes past the fifteenth are dropped without a message.
            if (kind->m_dwMeshes < GrassKind::kMaxMeshes)
                CopyBounded(kind->m_szMeshes[kind->m_dwMeshes++], GrassKind::kMeshNameSize, GetKeywordValue(line));
        }
    }
    std::fclose(f);
    // Splits the multi-mesh kinds only once every kind has been read.
    UnpackMeshes();
}

// A kind of meshes m0, m1, m2 keeps m0 and is followed, at the end of the table, by kinds of m2
// and m1: each copies the kind and takes its last mesh.
void EPlantMgr::UnpackMeshes() {
    // The loop also visits the kinds it appends; each has one mesh, so none is split again.
    // Example: one kind of three meshes, count 1. The first step appends kind 1 with m2, the
    // second appends kind 2 with m1, leaving kind 0 with m0 and a count of 3.
    for (uint32_t i = 0; i < m_dwGrass; ++i) {
        while (m_Grass[i].m_dwMeshes >= 2) {
            // When the table fills, unpacking stops and the current kind keeps its remaining
            // meshes.
            if (m_dwGrass >= MAX_GRASS) {
                g_Console.Print("FATAL: Przy rozpakowywaniu meshy trawy przekroczono MAX_GRASS!");
                return;
            }
            GrassKind& from = m_Grass[i];
            GrassKind& to = m_Grass[m_dwGrass++];
            CopyBounded(to.m_szName, sizeof to.m_szName, from.m_szName);
            // The copy's texture is looked up again by name, so a missing texture is reported once
            // more.
            to.m_uTexture = KindTexture(to.m_szName);
            to.m_bCrop = from.m_bCrop;
            to.m_fWidth = from.m_fWidth;
            to.m_fHeight = from.m_fHeight;
            to.m_fDensity = from.m_fDensity;
            to.m_fRandomSeed = from.m_fRandomSeed;
            to.m_fRandom = from.m_fRandom;
            // Decrementing first makes the count index the last mesh. That mesh moves to the copy
            // and is then cleared in the source.
            --from.m_dwMeshes;
            CopyBounded(to.m_szMeshes[0], GrassKind::kMeshNameSize, from.m_szMeshes[from.m_dwMeshes]);
            from.m_szMeshes[from.m_dwMeshes][0] = 0;
            to.m_dwMeshes = 1;
        }
    }
}
