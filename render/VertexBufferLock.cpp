/*
 * Locks a buffer range for one scope and counts the lock under "LockVB" until it is unlocked.
 */
#include "render/VertexBufferLock.h"

#include "core/EConsole.h"
#include "core/EDebug.h"

namespace {
constexpr const char* kLockTag = "LockVB";
}

VertexBufferLock::VertexBufferLock(gfx::Buffer& buffer, const char* lockFailed, const char* unlockFailed,
                                   uint32_t offset, uint32_t size)
    : m_buffer(buffer), m_unlockFailed(unlockFailed) {
    void* data = nullptr;
    // A null pointer from a lock that reported success is treated as a failure, so As() never
    // hands out null from a held lock.
    if (gfx::Failed(buffer.Lock(offset, size, &data, 0)) || !data) {
        if (lockFailed) g_Console.Print(lockFailed);
        return;
    }
    m_data = data;
    g_Debug.AddAlloc(kLockTag);
}

VertexBufferLock::~VertexBufferLock() { Release(); }

bool VertexBufferLock::Release() {
    if (!m_data) return true;
    // m_data is cleared before the unlock, so the destructor after Release, or a second Release,
    // never unlocks again, even when the unlock failed.
    m_data = nullptr;
    if (gfx::Failed(m_buffer.Unlock())) {
        g_Console.Print(m_unlockFailed);
        return false;
    }
    g_Debug.RemoveAlloc(kLockTag);
    return true;
}
