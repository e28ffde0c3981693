#pragma once
// A temporary start directory with the recording sound backend, the sound globals and those below
// in their start state and an open console log, plus writers of small wave and Ogg files.
#include <strings.h>

#include <string>
#include <vector>

#include "audio/AudioHooks.h"
#include "audio/CMusicPlaylist.h"
#include "audio/CSoundCache.h"
#include "audio/CSoundMgr.h"
#include "core/EConsole.h"
#include "core/EDebug.h"
#include "core/ESettings.h"
#include "core/FrameFacts.h"
#include "platform/sound/NullSound.h"
#include "support/GameGlobals.h"
#include "support/TestSupport.h"
#include "tools/SoundSynth.h"

// The main game's frame count and the engine's level time, as the sound components' hooks read
// them in these tests.
struct SoundGameState {
    uint32_t frame = 0;
    float levelTime = 0;
};
inline SoundGameState g_SoundGame;

class SoundTest : public test::StartDirTest {
protected:
    void SetUp() override {
        StartDirTest::SetUp();
        snd::ResetNullSoundBackend();
        g_SoundGame = SoundGameState{};
        g_AudioHooks.gameFrame = [] { return g_SoundGame.frame; };
        g_AudioHooks.levelTime = [] { return g_SoundGame.levelTime; };
        g_Console.OpenLog();
    }
    void TearDown() override {
        g_Console.CloseLog();
        StartDirTest::TearDown();
    }
    void ResetGlobals() override { test::ResetAudioGlobals(); }

    std::string Log() const { return ReadFile("!console.txt"); }
    // Live allocations registered under a tag (counted only while m_iSystemDebug is set).
    static uint32_t Allocs(const char* tag) {
        for (int i = 0; i < EDebug::kTagSlots; ++i)
            if (g_Debug.m_bTagUsed[i] && !strcasecmp(g_Debug.m_szTagNames[i], tag)) return g_Debug.m_uTagCounts[i];
        return 0;
    }
    bool Logged(const std::string& line) const { return Log().find(line + "\n") != std::string::npos; }

    // A 16-bit wave of `frames` frames of a ramp, so every byte position is recognisable.
    void WriteWave(const std::string& path, uint16_t channels = 1, uint32_t rate = 22050, uint32_t frames = 200) const {
        std::vector<float> samples(frames * channels);
        for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<float>(i % 200) / 400.0f;
        WriteFile(path, synth::Wave(channels, rate, 16, synth::Pcm16(samples)));
    }

    void WriteTrack(const std::string& path, float seconds = 0.2f, int channels = 1, int rate = 44100) const {
        WriteFile(path, synth::OggVorbis(channels, rate, synth::Sine(channels, rate, 440.0f, seconds)));
    }
};
