/*
 * Holds whole text files in a fixed array of slots, found by name ignoring case, and hands out a
 * fixed set of handles, each keeping its own read position in a slot's data. Open loads a file on
 * first use, ReadLine and Eof move the handle through the data, and Close frees only the handle.
 * FreeFile releases the data and resets every handle that points at it.
 */
#include "core/FileCacheManager.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "core/BoundedFile.h"
#include "core/EConsole.h"
#include "core/EDebug.h"
#include "core/StringHelpers.h"
#include "platform/os/Files.h"

FileCacheManager g_FileCacheManager;

namespace {

constexpr const char* kDataTag = "m_Cache[i].pData";

bool Readable(const FileCacheManager::Handle* handle) { return handle && handle->m_bUsed && handle->m_pFile; }

void PrintWithPath(const char* format, const char* path) {
    char line[FileCacheManager::kNameLength + 96];
    std::snprintf(line, sizeof line, format, path);
    g_Console.Print(line);
}

}  // namespace

FileCacheManager::CachedFile* FileCacheManager::Find(const char* path) {
    for (CachedFile& file : m_Cache)
        if (file.m_bUsed && !strcasecmp(file.m_szName, path)) return &file;
    return nullptr;
}

int FileCacheManager::LoadFile(const char* path) {
    if (!path) return -1;
    int index = 0;
    while (index < kFiles && m_Cache[index].m_bUsed) ++index;
    if (index == kFiles) {
        PrintWithPath("ERROR in FileCacheManager: no more free space in cache! file: %s", path);
        return -1;
    }
    // A name that does not fit would never be found again, and every open would load another copy.
    if (std::strlen(path) >= kNameLength) return -1;
    CachedFile& file = m_Cache[index];
    // On failure the slot is left unmarked, so it stays free for the next load.
    if (!ReadBounded(path, file.m_Data, kTextFileBytes)) return -1;
    g_Debug.AddAlloc(kDataTag);
    CopyBounded(file.m_szName, kNameLength, path);
    // The slot is marked used only after its data and name are in place, so a failed load never
    // leaves a slot that Find would match.
    file.m_bUsed = 1;
    return index;
}

FileCacheManager::Handle* FileCacheManager::Open(const char* path) {
    if (!path) return nullptr;
    CachedFile* file = Find(path);
    if (!file) {
        int index = LoadFile(path);
        if (index < 0) return nullptr;
        file = &m_Cache[index];
    }
    for (Handle& handle : m_Handles) {
        if (handle.m_bUsed) continue;
        // Each Open gets its own handle starting at 0, so two opens of one file read the shared
        // data independently.
        handle = Handle{1, file, 0};
        return &handle;
    }
    PrintWithPath("ERROR in FileCacheManager: no more free file handles! file: %s", path);
    return nullptr;
}

// Lines end with CR LF, LF alone or the end of the data; a CR takes the character after it along
// as its LF. At most n - 1 characters are stored, so the buffer always ends with a terminator.
void FileCacheManager::ReadLine(Handle* handle, char* buffer, uint32_t n) {
    if (!Readable(handle) || !buffer || n == 0) return;
    const std::vector<char>& data = handle->m_pFile->m_Data;
    const uint32_t size = static_cast<uint32_t>(data.size());
    uint32_t& position = handle->m_uPosition;
    uint32_t stored = 0;
    while (stored + 1 < n) {
        if (position >= size) {
            position = size;
            break;
        }
        char c = data[position];
        if (c == '\r') {
            // The CR and the character after it are both skipped, clamped to the end of the data:
            // for "ab\r\nc", position moves from 2 to 4.
            position = position + 2 < size ? position + 2 : size;
            break;
        }
        if (c == '\n') {
            ++position;
            break;
        }
        buffer[stored++] = c;
        ++position;
    }
    buffer[stored] = 0;
}

bool FileCacheManager::Eof(Handle* handle) {
    // An unreadable or closed handle gives false, the same answer as a position before the end.
    if (!Readable(handle)) return false;
    uint32_t size = static_cast<uint32_t>(handle->m_pFile->m_Data.size());
    if (handle->m_uPosition < size) return false;
    handle->m_uPosition = size;
    return true;
}

void FileCacheManager::Close(Handle* handle) {
    if (handle) handle->m_bUsed = 0;
}

void FileCacheManager::FreeFile(const char* path) {
    if (!path) return;
    CachedFile* file = Find(path);
    if (!file) return;
    for (Handle& handle : m_Handles)
        if (handle.m_pFile == file) handle = Handle{};
    // Swapping with an empty vector releases the capacity, which clear would keep.
    std::vector<char>().swap(file->m_Data);
    g_Debug.RemoveAlloc(kDataTag);
    file->m_bUsed = 0;
    file->m_szName[0] = 0;
}
