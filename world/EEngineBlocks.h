#pragma once
// The heap blocks and names the engine hangs on its objects, and the copying of names into fixed
// fields: shared by the engine's own files.
#include <cstddef>
#include <cstring>

#include "core/EDebug.h"
#include "core/StringHelpers.h"

namespace engine_blocks {

constexpr int kFXNameSize = 64;

// Heap blocks hung on objects, each counted under its tag while it lives.
template <class T>
T* NewBlock(const char* tag) {
    g_Debug.AddAlloc(tag);
    return new T{};
}

template <class T>
void FreeBlock(T*& block, const char* tag) {
    if (!block) return;
    delete block;
    g_Debug.RemoveAlloc(tag);
    block = nullptr;
}

inline void FreeName(char*& name, const char* tag) {
    if (!name) return;
    delete[] name;
    g_Debug.RemoveAlloc(tag);
    name = nullptr;
}

// A 64-byte name block holding text (which the caller has checked fits).
inline void StoreName(char*& name, const char* tag, const char* text) {
    if (!name) {
        g_Debug.AddAlloc(tag);
        name = new char[kFXNameSize]();
    }
    CopyBounded(name, kFXNameSize, text);
}

// Copies text into a fixed field; false (nothing copied) when it does not fit.
template <size_t N>
inline bool CopyName(char (&out)[N], const char* text) {
    if (!text || std::strlen(text) >= N) return false;
    std::memcpy(out, text, std::strlen(text) + 1);
    return true;
}

}  // namespace engine_blocks
