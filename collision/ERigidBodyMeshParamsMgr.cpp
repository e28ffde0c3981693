/*
 * Reads per-mesh collision sound settings from every file in one directory into a fixed table of
 * records, then answers lookups by mesh file name. Load lists the directory and hands each path to
 * LoadFile, which fills the next record from keyword lines and counts it only once the file has
 * been read to its end. Find scans the records in load order and returns the first whose mesh name
 * matches without regard to case, copying its sound names and range out.
 */
#include "collision/ERigidBodyMeshParamsMgr.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/BoundedFile.h"
#include "core/EConsole.h"
#include "core/ScriptLine.h"
#include "core/StringHelpers.h"
#include "platform/os/Files.h"

ERigidBodyMeshParamsMgr g_RigidBodyMeshParamsMgr;

namespace {

// Size of the line buffer; ReadLine is passed one less than this as its count, along with the full
// buffer size.
constexpr int kMeshParamsLineSize = 5000;

// Stores the line's second word in the first empty sound place of the record. A name longer than
// kSoundNameMax is reported, then cut to what the format precision and the place's size allow;
// when every place is taken, the sound is dropped with an error.
void AddSound(RigidBodyMeshParams& r, const char* line) {
    const char* name = GetWord(line, 1);
    for (auto& place : r.sounds) {
        if (place[0]) continue;
        if (std::strlen(name) > RigidBodyMeshParams::kSoundNameMax) {
            g_Console.Print(" ");
            g_Console.Print("ERROR in ERigidBodyMeshParamsMgr::LoadFile(): string is too long");
            g_Console.Print(r.mesh_filename);
            g_Console.Print(line);
            g_Console.Print(" ");
        }
        std::snprintf(place, sizeof place, "%.*s", RigidBodyMeshParams::kSoundNameMax + 1, name);
        return;
    }
    g_Console.Print(" ");
    g_Console.Print("ERROR in ERigidBodyMeshParamsMgr::LoadFile(): too many sounds on collision!");
    g_Console.Print(r.mesh_filename);
    g_Console.Print(" ");
}

}  // namespace

void ERigidBodyMeshParamsMgr::Load() {
    const std::vector<std::string> files = plat::ListDirectory(kDirectory, "*.*");
    if (files.empty()) return;
    // The count restarts only when the directory holds files, so an empty listing leaves earlier
    // records in place.
    m_uCount = 0;
    for (const std::string& file : files) {
        if (m_uCount >= MAX_FILES_WITH_RIGIDBODYPHYSICS_PARAMS) {
            g_Console.Print("ERROR in RigidBodyMeshParamsMgr: MAX_FILES_WITH_RIGIDBODYPHYSICS_PARAMS exceeded!");
            break;
        }
        const std::string path = std::string(kDirectory) + "\\" + file;
        if (!LoadFile(path.c_str())) g_Console.PrintStr2("\nProblem with file: ", path.c_str());
    }
}

bool ERigidBodyMeshParamsMgr::LoadFile(const char* path) {
    if (m_uCount >= MAX_FILES_WITH_RIGIDBODYPHYSICS_PARAMS) {
        g_Console.Print("ERROR in ERigidBodyMeshParamsMgr::LoadFile(): MAX_FILES_WITH_RIGIDBODYPHYSICS_PARAMS exceeded!");
        return false;
    }
    FILE* file = OpenBounded(path, "rt");
    if (!file) return false;
    // The record is the next free slot, but m_uCount grows only after the file is read, so a file
    // that fails to open leaves no record.
    RigidBodyMeshParams& r = m_Records[m_uCount];
    r = RigidBodyMeshParams{};
    char line[kMeshParamsLineSize];
    for (;;) {
        // Clearing the buffer tells an empty read at end of file apart from a blank line: the loop
        // stops only when nothing was read and the stream is at its end.
        std::memset(line, 0, sizeof line);
        ReadLine(file, line, kMeshParamsLineSize - 1, sizeof line);
        if (!line[0] && std::feof(file)) break;
        // Lines with any other keyword are skipped.
        const char* keyword = GetWord(line, 0);
        if (StrICmp(keyword, "mesh_filename") == 0)
            CopyBounded(r.mesh_filename, GetWord(line, 1));
        else if (StrICmp(keyword, "sound_on_collision") == 0)
            AddSound(r, line);
        else if (StrICmp(keyword, "sound_range") == 0)
            r.range = std::atof(GetWord(line, 1));
    }
    std::fclose(file);
    ++m_uCount;
    return true;
}

bool ERigidBodyMeshParamsMgr::Find(const char* meshFileName, char* sounds, uint32_t size, double* range) const {
    if (!meshFileName) return false;
    for (uint32_t i = 0; i < m_uCount; ++i) {
        const RigidBodyMeshParams& r = m_Records[i];
        if (StrICmp(r.mesh_filename, meshFileName) != 0) continue;
        // At most size bytes are copied, and never more than the record's whole sound array.
        if (sounds) std::memcpy(sounds, r.sounds, size < sizeof r.sounds ? size : sizeof r.sounds);
        if (range) *range = r.range;
        return true;
    }
    return false;
}
