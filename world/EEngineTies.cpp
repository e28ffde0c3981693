// The engine's ties: an object tied to another object's socket follows it.
#include "world/EEngine.h"

#include <cstring>

#include "core/EConsole.h"
#include "world/EEngineBlocks.h"

using namespace engine_blocks;

// Untying only clears the flag; the stored target and socket names stay, and GetTie still hands
// them out afterwards.
void EEngine::TieToSocket(EObjectSlot* object, bool tie, const char* targetName, const char* socketName) {
    if (!object) return;
    if (!tie) {
        object->m_bTied = 0;
        return;
    }
    if (!targetName || !socketName) return;
    // The tie keeps 60 characters of each name; a longer name would tie to another object or
    // socket, so the tie is refused.
    if (std::strlen(targetName) > kMaxTieName) {
        g_Console.Print("!!! 1");
        return;
    }
    if (std::strlen(socketName) > kMaxTieName) {
        g_Console.Print("!!! 2");
        return;
    }
    // Before the world runs, the names go to the object's caches instead, and ResolveTieCaches
    // later passes them back through this method.
    if (!m_bWorldRunning) {
        StoreName(object->CacheObjectToTieTo, "CacheObjectToTieTo", targetName);
        StoreName(object->CacheSocketToTieTo, "CacheSocketToTieTo", socketName);
        return;
    }
    // A target that is not found is still tied by name with a null target pointer; only a found
    // target that lacks the socket is refused.
    EObjectSlot* target = FindObject(targetName, false);
    if (target && !GetObjectSocket(target, socketName, nullptr, nullptr)) {
        g_Console.PrintStr4("Tie: ", targetName, " nie ma socketa ", socketName);
        return;
    }
    object->m_bTied = 1;
    CopyName(object->m_szTieTarget, targetName);
    CopyName(object->m_szTieSocket, socketName);
    object->m_pTieTargetObject = target;
}

void EEngine::ResolveTieCaches() {
    for (int i = 0; i < kSearchedSlots; ++i) {
        EObjectSlot& o = m_Objects[i];
        // Only an object with both caches set is resolved; one set alone is left as it is.
        if (!o.m_bUsed || !o.CacheObjectToTieTo || !o.CacheSocketToTieTo) continue;
        char target[kFXNameSize], socket[kFXNameSize];
        // The names are copied out first because the caches are freed before TieToSocket, which
        // stores fresh caches when the world is still not running.
        CopyBounded(target, sizeof target, o.CacheObjectToTieTo);
        CopyBounded(socket, sizeof socket, o.CacheSocketToTieTo);
        FreeName(o.CacheObjectToTieTo, "CacheObjectToTieTo");
        FreeName(o.CacheSocketToTieTo, "CacheSocketToTieTo");
        TieToSocket(&o, true, target, socket);
    }
}

void EEngine::GetTie(EObjectSlot* object, uint8_t* outFlag, char* outTarget, int targetSize, char* outSocket,
                     int socketSize) const {
    if (!object) return;
    if (outFlag) *outFlag = object->m_bTied;
    // A false result from CopyBounded is logged with a marker; the flag has already been written
    // either way.
    if (outTarget && !CopyBounded(outTarget, targetSize, object->m_szTieTarget)) g_Console.Print("!!! 3");
    if (outSocket && !CopyBounded(outSocket, socketSize, object->m_szTieSocket)) g_Console.Print("!!! 4");
}
