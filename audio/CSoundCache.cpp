/*
 * Caches decoded waves by file name in a fixed table and keeps the names that failed to load.
 * Lookups compare names case-insensitively and return the first used entry that matches. Loading
 * takes a free slot, or releases the earliest-loaded entry to make one. Emptying the cache also
 * reports and then forgets the failed names.
 */
#include "audio/CSoundCache.h"

#include <strings.h>

#include <cstring>

#include "audio/AudioHooks.h"
#include "core/EConsole.h"
#include "core/StringHelpers.h"

CSoundCache g_SoundCache;

bool CSoundCache::IsCached(const char* name) const {
    const Entry* entry = nullptr;
    return Find(name, entry);
}

// On a miss, entry is left as the caller passed it, and false is returned.
bool CSoundCache::Find(const char* name, const Entry*& entry) const {
    if (!name) return false;
    for (const Entry& e : m_Entries) {
        if (e.m_bUsed && !strcasecmp(e.m_szName, name)) {
            entry = &e;
            return true;
        }
    }
    return false;
}

void CSoundCache::ReleaseEntry(uint32_t index) {
    // An index out of range, or an unused slot, is ignored. Resetting the slot frees its wave.
    if (index >= kEntries || !m_Entries[index].m_bUsed) return;
    m_Entries[index] = Entry{};
}

void CSoundCache::ReleaseAll() {
    for (uint32_t i = 0; i < kEntries; ++i) ReleaseEntry(i);
    // Each failure table reports its refusals before being cleared, so every world's failures are
    // said once and then forgotten.
    m_Failed.SayRefusals();
    m_Failed3D.SayRefusals();
    m_Failed.Clear();
    m_Failed3D.Clear();
}

int CSoundCache::FreeOrOldestEntry() {
    int oldest = 0;
    for (int i = 0; i < kEntries; ++i) {
        // The first free slot wins. Only when all 550 are used is the entry with the smallest load
        // time released. On a tie, the lower index is chosen because the comparison is strict.
        if (!m_Entries[i].m_bUsed) return i;
        if (m_Entries[i].m_dLoadTime < m_Entries[oldest].m_dLoadTime) oldest = i;
    }
    ReleaseEntry(static_cast<uint32_t>(oldest));
    return oldest;
}

bool CSoundCache::LoadToCache(const char* name) {
    if (!name) return false;
    // A cached name counts as loaded before the failure table is checked. A failed name is refused
    // without another attempt.
    if (IsCached(name)) return true;
    if (m_Failed.Refuse(name)) return false;
    // The slot is taken, and an oldest entry released if needed, before the wave loads. A failed
    // load can therefore still cost a cached sound.
    Entry& entry = m_Entries[FreeOrOldestEntry()];
    auto wave = std::make_unique<CSoundWave>();
    if (!wave->LoadPlayableWave(name)) {
        g_Console.Print("ERROR in CSoundCache::LoadToCache(): LoadWaveFromFile() failed...");
        g_Console.Print(name);
        m_Failed.Keep(name);
        return false;
    }
    entry.m_bUsed = 1;
    CopyBounded(entry.m_szName, name);
    entry.m_pWave = std::move(wave);
    // The level time is stored so that FreeOrOldestEntry can find the earliest-loaded entry to
    // evict.
    entry.m_dLoadTime = g_AudioHooks.levelTime();
    return true;
}

bool PreloadSound(const char* path) {
    if (!path) return false;
    return g_SoundCache.LoadToCache(path);
}

void ClearSoundCache() { g_SoundCache.ReleaseAll(); }
