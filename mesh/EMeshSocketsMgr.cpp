/*
 * Loads the named points of static models from every file of the socket folder into a fixed table
 * of per-model records, then answers lookups by an object's model file name and socket name. Find
 * is the single lookup path: the public getters use it, then PointFor picks either the model's
 * point or the point moved for that object alone. Moved points live in a second table keyed by
 * object and by socket address, so they depend on the records staying where they are. LoadAll
 * resets both tables, and ReleaseObjectSockets drops an object's moved points when its slot is
 * reused.
 */
#include "mesh/EMeshSocketsMgr.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/BoundedFile.h"
#include "core/EConsole.h"
#include "core/ScriptLine.h"
#include "core/StringHelpers.h"
#include "mesh/EMesh.h"
#include "mesh/MeshHooks.h"
#include "platform/os/Files.h"

// Set when the program is loaded, as g_Engine is.
constinit EMeshSocketsMgr g_MeshSocketsMgr;

namespace {

// Entry names are appended directly to this prefix, so it must end with its separator.
constexpr const char* kFolder = "scripts\\mesh_sockets\\";
constexpr int kLineLimit = 5000;

}  // namespace

void EMeshSocketsMgr::LoadAll() {
    m_uFileCount = 0;
    // Moved entries point into the file records that are about to be overwritten, so they are
    // dropped together with them.
    m_uMovedCount = 0;
    const std::vector<std::string> entries = plat::ListDirectory(kFolder, "*");
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string path = kFolder + entries[i];
        // LoadFile fills the record at m_uFileCount but does not count it; only this increment
        // makes the record visible to Find.
        if (LoadFile(path.c_str())) {
            ++m_uFileCount;
        } else {
            // snprintf cuts an over-long path to fit the buffer rather than overflowing it.
            char line[600];
            std::snprintf(line, sizeof line, "\nProblem with Mesh Socket file: %s", path.c_str());
            g_Console.Print(line);
        }
        // The loop stops only while entries remain: with 201 entries, after the 200th success (i =
        // 199) the error is printed and the last entry is never read; exactly 200 files load
        // silently.
        if (i + 1 < entries.size() && m_uFileCount == MAX_FILES_WITH_SOCKETS) {
            g_Console.Print("ERROR in  MeshSocketsMgr: MAX_FILES_WITH_SOCKETS exceeded!");
            return;
        }
    }
}

bool EMeshSocketsMgr::LoadFile(const char* path) {
    // Returns false on a full table, which LoadAll would report as a problem file.
    if (m_uFileCount >= MAX_FILES_WITH_SOCKETS) return false;
    FILE* f = OpenBounded(path, "rt");
    if (!f) return false;
    strmeshsocketfile& record = m_Files[m_uFileCount];
    // Clears whatever an earlier load left in this slot, including its socket count.
    record = strmeshsocketfile{};
    std::string meshName;
    // The buffer is static, so it is shared by every call and is not reentrant.
    static char buffer[kLineLimit + 1];
    while (!std::feof(f)) {
        // Starts each pass with an empty line, so a read that gets nothing at end of file matches
        // no keyword.
        buffer[0] = 0;
        ReadLine(f, buffer, kLineLimit);
        const char* line = buffer;
        while (*line == ' ') ++line;
        // A later mesh_filename line replaces an earlier one; the name is only stored after the
        // loop.
        if (IsKeyword(line, "mesh_filename")) {
            meshName = GetWord(line, 1);
        } else if (IsKeyword(line, "socket")) {
            // The count grows before the check below, so the 60th socket is kept and the index
            // never reaches the array size.
            strmeshsocket& socket = record.m_Sockets[record.m_uSocketCount++];
            const std::string name = GetWord(line, 1);
            // A longer name would not fit the record: it is cut, and said so.
            if (name.size() >= strmeshsocket::kNameSize)
                g_Console.PrintStr2("Mesh socket name cut to 43 characters: ", name.c_str());
            CopyBounded(socket.m_szName, name.c_str());
            socket.m_uReserved = 0;
            socket.x = std::strtof(GetWord(line, 2), nullptr);
            socket.y = std::strtof(GetWord(line, 3), nullptr);
            socket.z = std::strtof(GetWord(line, 4), nullptr);
            if (record.m_uSocketCount == MAX_SOCKETS_IN_ONE_FILE) {
                g_Console.Print("ERROR in  MeshSocketsMgr: MAX_SOCKETS_IN_ONE_FILE exceeded!");
                // The break leaves the whole file, so no line after the 60th socket is read, a
                // mesh_filename included.
                break;
            }
        }
    }
    CopyBounded(record.m_szMeshFileName, meshName.c_str());
    std::fclose(f);
    return true;
}

// missing is true whenever the object has a mesh but no socket comes back, including when no file
// names its model.
strmeshsocket* EMeshSocketsMgr::Find(const EObjectSlot* object, const char* name, bool* missing) const {
    *missing = false;
    const EMesh* mesh = object && name ? g_MeshHooks.objectMesh(object) : nullptr;
    if (!mesh) return nullptr;
    *missing = true;
    for (uint32_t i = 0; i < m_uFileCount; ++i) {
        const strmeshsocketfile& file = m_Files[i];
        // Case-insensitive match on the whole stored model file name; only the first matching file
        // is searched.
        if (StrICmp(file.m_szMeshFileName, mesh->m_szFileName) != 0) continue;
        for (uint32_t s = 0; s < file.m_uSocketCount; ++s)
            if (StrICmp(file.m_Sockets[s].m_szName, name) == 0) {
                *missing = false;
                // Find is const but hands out a mutable socket pointer.
                return const_cast<strmeshsocket*>(&file.m_Sockets[s]);
            }
        return nullptr;
    }
    return nullptr;
}

// A linear search on object and socket address; the first matching moved entry wins, and otherwise
// the model's own point is returned.
DV EMeshSocketsMgr::PointFor(const EObjectSlot* object, const strmeshsocket& socket) const {
    for (uint32_t i = 0; i < m_uMovedCount; ++i)
        if (m_Moved[i].m_hObject == object && m_Moved[i].m_pSocket == &socket) return m_Moved[i].m_vPosition;
    return {socket.x, socket.y, socket.z};
}

bool EMeshSocketsMgr::GetSocketWorldPos(const EObjectSlot* object, const char* name, DV* out) const {
    bool missing;
    const strmeshsocket* socket = out ? Find(object, name, &missing) : nullptr;
    if (!socket) return false;
    *out = SocketWorldPos(object, *socket);
    return true;
}

const strmeshsocket* EMeshSocketsMgr::FindSocket(const EObjectSlot* object, const char* name) const {
    bool missing;
    return Find(object, name, &missing);
}

DV EMeshSocketsMgr::SocketWorldPos(const EObjectSlot* object, const strmeshsocket& socket) const {
    // Dereferences the object's mesh without a check, so the object must still have one.
    return pmath::TransformPoint(PointFor(object, socket), g_MeshHooks.objectMesh(object)->m_WorldMatrix);
}

void EMeshSocketsMgr::GetSocketDV(const EObjectSlot* object, const char* name, DV* out) const {
    bool missing;
    const strmeshsocket* socket = Find(object, name, &missing);
    if (socket && out) {
        *out = PointFor(object, *socket);
    } else if (missing && *name) {
        char line[128];
        std::snprintf(line, sizeof line, "ERROR in EMeshSocketsMgr::GetSocketDV(): socketu <%s> nie znalazlem!", name);
        g_Console.Print(line);
    }
}

void EMeshSocketsMgr::SetRagDollSocketDV(const EObjectSlot* object, const char* name, const DV& position) {
    bool missing;
    const strmeshsocket* socket = Find(object, name, &missing);
    if (!socket) {
        // No mesh, or a null object or name, ends silently.
        if (!missing) return;
        char line[128];
        std::snprintf(line, sizeof line,
                      "ERROR in EMeshSocketsMgr::SetRagDollSocketDV(): socketu <%s> nie znalazlem!", name);
        g_Console.Print(line);
        return;
    }
    // An existing entry for this object and socket is updated in place, so repeated moves never
    // add duplicates.
    for (uint32_t i = 0; i < m_uMovedCount; ++i)
        if (m_Moved[i].m_hObject == object && m_Moved[i].m_pSocket == socket) {
            m_Moved[i].m_vPosition = position;
            return;
        }
    // A full table drops the new point after reporting it; earlier entries are kept.
    if (m_uMovedCount == MAX_MOVED_SOCKETS) {
        g_Console.Print("ERROR in EMeshSocketsMgr::SetRagDollSocketDV(): MAX_MOVED_SOCKETS exceeded!");
        return;
    }
    m_Moved[m_uMovedCount++] = {object, socket, position};
}

// Compacts the table in place, keeping the order of the remaining entries.
void EMeshSocketsMgr::ReleaseObjectSockets(const EObjectSlot* object) {
    uint32_t kept = 0;
    for (uint32_t i = 0; i < m_uMovedCount; ++i)
        if (m_Moved[i].m_hObject != object) m_Moved[kept++] = m_Moved[i];
    m_uMovedCount = kept;
}
