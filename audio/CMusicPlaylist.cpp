/*
 * Keeps a list of .ogg paths found in the Music directory and plays them one at a time through the
 * global sound manager's music calls. Update runs each frame. It mirrors the music volume setting,
 * pausing below a floor and resuming above it. Once a track has ended, it starts the next. Next
 * and Previous switch tracks on request, and both do nothing while the playlist is paused or
 * empty.
 */
#include "audio/CMusicPlaylist.h"

#include <cstdio>
#include <cstring>

#include "audio/AudioHooks.h"
#include "audio/CSoundMgr.h"
#include "core/EConsole.h"
#include "core/ESettings.h"
#include "core/FrameFacts.h"
#include "core/StringHelpers.h"
#include "platform/os/Files.h"
#include "platform/os/Random.h"

CMusicPlaylist g_MusicPlaylist;

namespace {

constexpr const char* kMusicDirectory = "Music";
constexpr const char* kIntroTrack = "music\\1.ogg";
// A music volume setting below this counts as silence, so Update pauses the music rather than
// leaving it playing unheard.
constexpr float kSilentVolume = 0.04f;
constexpr uint32_t kFirstMusicFrame = 220;
constexpr float kLongestCountedFrame = 0.1f;
constexpr float kWaitBetweenTracks = 2.0f;

}  // namespace

void CMusicPlaylist::Init() {
    m_uCount = 0;
    m_uCurrent = kNone;
    Scan();
}

void CMusicPlaylist::Scan() {
    m_uCount = 0;
    char path[256];
    for (const std::string& name : plat::ListDirectory(kMusicDirectory, "*.ogg")) {
        // Names starting with a dot are skipped. Each kept name becomes "Music\name", cut to fit
        // the 256-byte path buffer.
        if (name[0] == '.') continue;
        std::snprintf(path, sizeof path, "%s\\%s", kMusicDirectory, name.c_str());
        Add(path);
    }
}

void CMusicPlaylist::Add(const char* path) {
    // Paths shorter than four characters, and any path after kMaxEntries are held, are dropped
    // without a message.
    if (!path || std::strlen(path) < 4 || m_uCount >= kMaxEntries) return;
    CopyBounded(m_szEntries[m_uCount], path);
    ++m_uCount;
}

void CMusicPlaylist::Reset() {
    g_SoundMgr.Music_Stop();
    g_SoundMgr.Music_Release();
    m_uCurrent = kNone;
}

void CMusicPlaylist::Stop() {
    g_SoundMgr.Music_Stop();
    g_SoundMgr.Music_Release();
}

void CMusicPlaylist::Next() {
    if (m_bPaused || m_uCount == 0) return;
    g_SoundMgr.Music_Stop();
    g_SoundMgr.Music_Release();
    // Wraps from the last entry to the first: with 3 entries, current 2 becomes 0.
    if (++m_uCurrent >= m_uCount) m_uCurrent = 0;
    const char* entry = m_szEntries[m_uCurrent];
    // In game mode the intro track plays whatever entry was chosen, while the console still names
    // the chosen entry.
    g_SoundMgr.Music_Play(g_Settings.m_bGameMode ? kIntroTrack : entry, false);
    g_Console.PrintStr2("Playing ", entry);
}

// Plays the entry before the current one, once, like every other track: looped, it would hold the
// playlist on that track for good. With none chosen yet it starts from the last entry.
void CMusicPlaylist::Previous() {
    if (m_bPaused || m_uCount == 0) return;
    g_SoundMgr.Music_Stop();
    g_SoundMgr.Music_Release();
    // With 5 entries, current 3 gives 2 and current 0 gives 4. kNone, or any index past the end,
    // also gives 4.
    m_uCurrent = (m_uCurrent == 0 || m_uCurrent >= m_uCount ? m_uCount : m_uCurrent) - 1;
    g_SoundMgr.Music_Play(m_szEntries[m_uCurrent], false);
    m_fTimer = 0.0f;
}

void CMusicPlaylist::Update() {
    const float volume = g_Settings.m_fMusicVolume;
    g_SoundMgr.Music_SetVolume(volume);
    if (volume < kSilentVolume) {
        if (!m_bPaused) {
            g_SoundMgr.Music_Pause();
            m_bPaused = 1;
        } else if (g_SoundMgr.Music_IsPlaying()) {
            g_SoundMgr.Music_Pause();
        }
    } else if (m_bPaused) {
        g_SoundMgr.Music_Resume();
        m_bPaused = 0;
    }

    // Music waits until frame 220 of the game. Frames longer than 0.1 s, such as a load, are left
    // out of the timer.
    if (g_AudioHooks.gameFrame() < kFirstMusicFrame || m_bPaused || g_FrameFacts.frameTime > kLongestCountedFrame)
        return;
    // The timer also grows while a track plays, and it is reset only when the track is switched.
    // So a track longer than 2 s is followed at once by the next track, in the first counted frame
    // after it ends.
    m_fTimer += g_FrameFacts.frameTime;
    // Without a sound device no track can play: stepping through them every 2 s would only
    // repeat the sound manager's complaint.
    if (g_SoundMgr.Music_IsPlaying() || m_uCount == 0 || !g_SoundMgr.HasDevice()) return;
    // The first track is picked at random, and Next then plays the entry after that pick.
    if (m_uCurrent == kNone) m_uCurrent = static_cast<uint32_t>(plat::Random()) % m_uCount;
    if (m_fTimer >= kWaitBetweenTracks) {
        m_fTimer = 0.0f;
        Next();
    }
}

void CMusicPlaylist::Render() {}
