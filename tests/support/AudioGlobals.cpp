#include "audio/AudioHooks.h"
#include "audio/CMusicPlaylist.h"
#include "audio/CSoundCache.h"
#include "audio/CSoundMgr.h"
#include "support/GameGlobals.h"
#include "support/TestSupport.h"

namespace test {

void ResetAudioGlobals() {
    g_AudioHooks = AudioHooks{};
    ResetGlobal(g_MusicPlaylist);
    // The sounds play the cache's waves: they go first.
    ResetGlobal(g_SoundMgr);
    ResetGlobal(g_SoundCache);
    ResetCoreGlobals();
}

}  // namespace test
