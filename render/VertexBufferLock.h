#pragma once
// A vertex-buffer lock held for one scope. While held it is counted under "LockVB" with the
// allocation registry; the unlock at the end of the scope prints the owner's line when it fails
// and otherwise uncounts the lock (a failed unlock stays counted, so the leak shows).
#include <cstdint>

#include "platform/gfx/Resource.h"

class VertexBufferLock {
public:
    // Locks bytes [offset, offset + size) of the buffer (size 0: to the end). A failed lock, or
    // one that yields no memory, prints lockFailed (when given) and holds nothing.
    VertexBufferLock(gfx::Buffer& buffer, const char* lockFailed, const char* unlockFailed, uint32_t offset = 0,
                     uint32_t size = 0);
    ~VertexBufferLock();
    VertexBufferLock(const VertexBufferLock&) = delete;
    VertexBufferLock& operator=(const VertexBufferLock&) = delete;

    explicit operator bool() const { return m_data != nullptr; }
    template <class T>
    T* As() const {
        return static_cast<T*>(m_data);
    }
    // Unlocks now rather than at the end of the scope; false when the unlock failed.
    bool Release();

private:
    gfx::Buffer& m_buffer;
    const char* m_unlockFailed;
    void* m_data = nullptr;
};
