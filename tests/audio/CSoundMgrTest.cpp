/*
 * These tests drive the global sound manager against the fixture's null backend. Each test starts
 * from an initialized manager and two written waves, one mono and one stereo. It then creates,
 * plays, adjusts and releases sounds or music, and checks the values the buffers hold, the sound
 * list and the log. Records form a singly linked list from m_pSounds through m_pNext, with the
 * newest first. Settings on 3-D buffers wait until the listener commits.
 */
#include "audio/CSoundMgr.h"

#include <cmath>

#include "audio/CMusicThread.h"
#include "core/EDebug.h"
#include "SoundFixture.h"

namespace {

class SoundMgrTest : public SoundTest {
protected:
    // The base fixture sets up first, then the manager starts without a window and both waves are
    // written. A test that changes the backend's switches must call Release and Initialize again
    // for them to apply.
    void SetUp() override {
        SoundTest::SetUp();
        g_SoundMgr.Initialize(nullptr);
        WriteWave("sounds\\mono.wav");
        WriteWave("sounds\\stereo.wav", 2);
    }
    // Starts at 1, a value no expected volume uses, because every expected buffer volume is zero
    // or negative.
    static int32_t Volume(SoundRecord* s) {
        int32_t v = 1;
        s->m_pBuffer->GetVolume(&v);
        return v;
    }
    static uint32_t Frequency(SoundRecord* s) {
        uint32_t f = 0;
        s->m_pBuffer->GetFrequency(&f);
        return f;
    }
    // Walks the manager's list from its head, so the count covers one-shot and kept sounds alike.
    static int Count() {
        int n = 0;
        for (SoundRecord* s = g_SoundMgr.m_pSounds; s; s = s->m_pNext) ++n;
        return n;
    }
};

// The volume curve is linear between the points 1 to 0, 0.5 to -2000, 0.25 to -4500, 0.125 to
// -7000, 0.0625 to -8500 and 0 to -10000. For example, 0.75 lies halfway between 0.5 and 1, which
// gives -1000, and 0.375 gives -3250. Values below 0 clamp to silence and values above 1 clamp to
// full.
TEST_F(SoundMgrTest, TheVolumeCurveIsPiecewiseLinearInDecibels) {
    SoundRecord* sound = g_SoundMgr.CreateSound("sounds\\mono.wav", false);
    ASSERT_NE(sound, nullptr);
    const struct {
        float volume;
        int32_t buffer;
    } cases[] = {{1.0f, 0},      {0.75f, -1000}, {0.5f, -2000}, {0.375f, -3250}, {0.25f, -4500},
                 {0.125f, -7000}, {0.0625f, -8500}, {0.0f, -10000}, {-1.0f, -10000}, {2.0f, 0}};
    for (const auto& c : cases) {
        g_SoundMgr.SetVolume(sound, c.volume);
        EXPECT_EQ(Volume(sound), c.buffer) << c.volume;
    }
    // The base volume multiplies the requested volume: 1.0 × 0.5 = 0.5 goes through the curve to
    // -2000.
    g_SoundMgr.SetSoundBaseVolume(sound, 0.5f);
    g_SoundMgr.SetVolume(sound, 1.0f);
    EXPECT_EQ(Volume(sound), -2000);
    // SetVolumeDb takes hundredths of a decibel below full, so 33.5 gives -3350. 150 goes past
    // -10000 and is clamped there.
    g_SoundMgr.SetVolumeDb(sound, 33.5);
    EXPECT_EQ(Volume(sound), -3350);
    g_SoundMgr.SetVolumeDb(sound, 150.0);
    EXPECT_EQ(Volume(sound), -10000);
}

// The listener sits at x = 10 and each sound sits at the same x, so the sound's distance equals
// its z. With a distance setting of 40, the table shows full volume up to 2 and silence from 37
// on.
TEST_F(SoundMgrTest, ThreeDSoundsFadeLinearlyWithDistance) {
    SoundRecord* sound = g_SoundMgr.CreateSound3D("sounds\\mono.wav", false);
    ASSERT_NE(sound, nullptr);
    g_SoundMgr.SetSoundDistance(sound, 40.0f);
    g_SoundMgr.SetListenerPosition({10.0f, 0.0f, 0.0f});
    const struct {
        float distance;
        int32_t buffer;
    } cases[] = {{0.0f, 0}, {2.0f, 0}, {20.0f, -1799}, {36.0f, -7359}, {37.0f, -10000}, {40.0f, -10000}, {80.0f, -10000}};
    for (const auto& c : cases) {
        g_SoundMgr.SetSoundPosition(sound, {10.0f, 0.0f, c.distance});
        EXPECT_EQ(Volume(sound), c.buffer) << c.distance;
    }
}

// A new 3-D sound starts at distance 40. A request below 1 is raised to 1, and the value goes to
// both the minimum and the maximum device distance.
TEST_F(SoundMgrTest, SoundDistanceIsAtLeastOneAndSetsBothDeviceDistances) {
    SoundRecord* sound = g_SoundMgr.CreateSound3D("sounds\\mono.wav", false);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->m_fDistance, 40.0f);
    g_SoundMgr.SetSoundDistance(sound, 0.5f);
    EXPECT_EQ(sound->m_fDistance, 1.0f);
    EXPECT_EQ(sound->m_p3DBuffer->Pending().maxDistance, 1.0f);
    EXPECT_EQ(sound->m_p3DBuffer->Pending().minDistance, 1.0f);
    // Deferred until the listener commits.
    EXPECT_NE(sound->m_p3DBuffer->Current().maxDistance, 1.0f);
    g_SoundMgr.CommitListener();
    EXPECT_EQ(sound->m_p3DBuffer->Current().maxDistance, 1.0f);
}

// The second argument of CreateSound is true here, which gives this buffer frequency control.
// Hertz values are truncated toward zero (11025.7 becomes 11025) and clamped to 100 through
// 100000, as the cases show.
TEST_F(SoundMgrTest, FrequencyIsClampedAndNeedsFrequencyControl) {
    SoundRecord* sound = g_SoundMgr.CreateSound("sounds\\mono.wav", true);
    ASSERT_NE(sound, nullptr);
    const struct {
        float hertz;
        uint32_t set;
    } cases[] = {{50.0f, 100}, {200000.0f, 100000}, {-5.0f, 100000}, {11025.7f, 11025}, {100000.0f, 100000}};
    for (const auto& c : cases) {
        g_SoundMgr.SetFrequency(sound, c.hertz);
        EXPECT_EQ(Frequency(sound), c.set) << c.hertz;
    }
    // This buffer was created without frequency control, so the request changes nothing and the
    // buffer keeps 22050.
    SoundRecord* fixed = g_SoundMgr.CreateSound("sounds\\mono.wav", false);
    g_SoundMgr.SetFrequency(fixed, 8000.0f);
    EXPECT_EQ(Frequency(fixed), 22050u);
}

TEST_F(SoundMgrTest, MasterVolumeResetsEverySoundToItsBaseVolume) {
    SoundRecord* a = g_SoundMgr.CreateSound("sounds\\mono.wav", false);
    SoundRecord* b = g_SoundMgr.CreateSound3D("sounds\\mono.wav", false);
    g_SoundMgr.SetVolume(a, 0.1f);
    g_SoundMgr.SetSoundBaseVolume(b, 0.5f);
    g_SoundMgr.SetMasterVolume(0.25f);
    EXPECT_FLOAT_EQ(g_SoundMgr.m_fMasterVolume, 0.5f);
    EXPECT_EQ(Volume(a), -2000);
    EXPECT_EQ(Volume(b), -4500);
}

// Pan is scaled by 10000 and clamped to ±10000, so 0.25 gives 2500.
TEST_F(SoundMgrTest, PanIsClampedToTheSides) {
    SoundRecord* sound = g_SoundMgr.CreateSound("sounds\\mono.wav", false);
    for (auto [pan, expected] : {std::pair{-3.0f, -10000}, {0.25f, 2500}, {1.5f, 10000}}) {
        g_SoundMgr.SetPan(sound, pan);
        int32_t set = 0;
        sound->m_pBuffer->GetPan(&set);
        EXPECT_EQ(set, expected) << pan;
    }
}

// A stereo wave fails as a 3-D buffer with four log lines and leaves no record, yet the same file
// loads as a 2-D sound.
TEST_F(SoundMgrTest, AStereoWaveCannotBeAThreeDSound) {
    EXPECT_EQ(g_SoundMgr.CreateSound3D("sounds\\stereo.wav", false), nullptr);
    EXPECT_TRUE(Logged("CreateSoundBuffer() failed..."));
    EXPECT_TRUE(Logged("DSERR_INVALIDPARAM"));
    EXPECT_TRUE(Logged("---> 3D Sound has to be mono!"));
    EXPECT_TRUE(Logged("Failed to create Sound3D sounds\\stereo.wav"));
    EXPECT_EQ(Count(), 0);
    EXPECT_NE(g_SoundMgr.CreateSound("sounds\\stereo.wav", false), nullptr);
}

// Each refusal returns null and leaves the list empty. The causes are a missing file, an empty
// name, an injected buffer failure, a missing position and sound switched off in the settings.
TEST_F(SoundMgrTest, RefusedRequestsGiveNullAndLeaveNoRecord) {
    EXPECT_EQ(g_SoundMgr.CreateSound("sounds\\none.wav", false), nullptr);
    EXPECT_TRUE(Logged("ERROR: SoundMgr  *** Sound loading problem!"));
    EXPECT_TRUE(Logged("WaveFileName: sounds\\none.wav"));
    EXPECT_EQ(g_SoundMgr.CreateSound("", false), nullptr);
    // Makes exactly one later buffer creation fail with an out-of-memory code.
    snd::NullBackend().bufferFailures = 1;
    EXPECT_EQ(g_SoundMgr.CreateSound("sounds\\mono.wav", false), nullptr);
    EXPECT_TRUE(Logged("DSERR_OUTOFMEMORY"));
    EXPECT_EQ(g_SoundMgr.CreatePlayingSound3D("sounds\\none.wav", &g_SoundMgr.m_vListenerPosition, 10, true, false,
                                              false),
              nullptr);
    EXPECT_EQ(g_SoundMgr.CreatePlayingSound3D("sounds\\mono.wav", nullptr, 10, true, false, false), nullptr);
    g_Settings.m_bSound = 0;
    EXPECT_EQ(g_SoundMgr.CreateSound("sounds\\mono.wav", false), nullptr);
    // Switched off, a 3-D sound is refused silently too.
    EXPECT_EQ(g_SoundMgr.CreateSound3D("sounds\\mono.wav", false), nullptr);
    EXPECT_FALSE(Logged("Failed to create Sound3D sounds\\mono.wav"));
    g_SoundMgr.PlaySound2D("sounds\\mono.wav", 1.0f, 0.0f);
    EXPECT_EQ(Count(), 0);
}

// A machine's working sound (the mower's, the combine's) that is missing, or whose bytes are
// damaged, is asked for each time the work starts: it is tried once in a world and said once, named
// again at the world's end with the times it was asked for after, and tried again in the next world.
TEST_F(SoundMgrTest, AWorkingSoundMissingOrDamagedIsSaidOnceAWorld) {
    std::string damaged = ReadFile("sounds\\mono.wav");
    // Inverting every 64th byte, starting at byte 0, damages the RIFF header, so the file exists
    // but cannot load. The combine file is never written at all.
    for (size_t at = 0; at < damaged.size(); at += 64) damaged[at] = static_cast<char>(~damaged[at]);
    WriteFile("sounds\\tractor_mowing.wav", damaged);
    const DV at{0, 0, 5};
    for (const char* file : {"sounds\\combine_mowing.wav", "sounds\\tractor_mowing.wav"}) {
        SCOPED_TRACE(file);
        const auto naming = [&] {
            int lines = 0;
            // Counts the log lines that name the file, so repeated refusals within one world must
            // add no lines.
            for (const std::string& line : test::LinesOf(Log())) lines += line.find(file) != std::string::npos;
            return lines;
        };
        const auto work = [&](int times) {
            for (int i = 0; i < times; ++i)
                EXPECT_EQ(g_SoundMgr.CreatePlayingSound3D(file, &at, 40.0f, true, true, true), nullptr);
        };
        work(1);
        const int said = naming();
        EXPECT_GE(said, 1) << Log();
        work(4);
        EXPECT_EQ(naming(), said) << Log();
        ClearSoundCache();  // the world ends
        EXPECT_TRUE(Logged(std::string(file) + " failed to load and was named 4 more times; it was not read again"))
            << Log();
        work(2);
        // The second world repeats the first world's lines and adds the summary line: said + 1 +
        // said.
        EXPECT_EQ(naming(), 2 * said + 1) << Log();
        EXPECT_EQ(Count(), 0);
    }
}

TEST_F(SoundMgrTest, OneShotSoundsAreReleasedOnceFinished) {
    g_SoundMgr.PlaySound2D("sounds\\mono.wav", 1.0f, 0.0f);
    DV at{1, 2, 3};
    g_SoundMgr.PlaySound3DAt("sounds\\mono.wav", &at, 30.0f);
    SoundRecord* kept = g_SoundMgr.CreatePlayingSound3D("sounds\\mono.wav", &at, 30.0f, true, false, false);
    ASSERT_EQ(Count(), 3);
    // The list is newest first: kept is the head, and after it comes the PlaySound3DAt record with
    // z = 3.
    EXPECT_EQ(g_SoundMgr.m_pSounds->m_pNext->m_vPosition.z, 3.0f);
    g_FrameFacts.frameTime = 1.0f;
    // One second of frame time alone does not release anything while the sounds still play.
    g_SoundMgr.Update();
    EXPECT_EQ(Count(), 3);

    // Advances the null playback past the end of the wave, so the next Update finds the two
    // one-shots finished and releases them.
    snd::AdvanceNullPlayback(400);  // the whole wave
    g_SoundMgr.Update();
    ASSERT_EQ(Count(), 1);
    EXPECT_EQ(g_SoundMgr.m_pSounds, kept);
    EXPECT_FALSE(g_SoundMgr.IsPlaying(kept));
    // After this Update the timer lies between 0.1 and 0.2.
    EXPECT_GT(g_SoundMgr.m_fUpdateTimer, 0.1f - 1e-6f);
    EXPECT_LE(g_SoundMgr.m_fUpdateTimer, 0.2f);
}

// The records are created in the order a, b, c, so the list reads c, b, a. Releasing b links c to
// a, and releasing the head makes a the new head.
TEST_F(SoundMgrTest, ReleasingASoundKeepsTheRestOfTheList) {
    SoundRecord* a = g_SoundMgr.CreateSound("sounds\\mono.wav", false);
    SoundRecord* b = g_SoundMgr.CreateSound("sounds\\mono.wav", false);
    SoundRecord* c = g_SoundMgr.CreateSound("sounds\\mono.wav", false);
    g_SoundMgr.ReleaseSound(b);
    EXPECT_EQ(g_SoundMgr.m_pSounds, c);
    EXPECT_EQ(c->m_pNext, a);
    g_SoundMgr.ReleaseSound(c);
    EXPECT_EQ(g_SoundMgr.m_pSounds, a);
    g_SoundMgr.ReleaseAllSounds();
    EXPECT_EQ(g_SoundMgr.m_pSounds, nullptr);
}

// After the backend loses its buffers, PlaySound must restore the buffer and write the same sample
// bytes back before it plays.
TEST_F(SoundMgrTest, ALostBufferGetsItsSamplesBackWhenPlayed) {
    SoundRecord* sound = g_SoundMgr.CreateSound("sounds\\mono.wav", false);
    std::vector<uint8_t> samples = sound->m_pBuffer->Data();
    snd::LoseNullBuffers();
    g_SoundMgr.PlaySound(sound, false);
    EXPECT_TRUE(g_SoundMgr.IsPlaying(sound));
    EXPECT_EQ(sound->m_pBuffer->Data(), samples);
}

// Without a device the start logs its failure once. After that, sounds, updates and music are
// refused without further lines, and Music_Play logs only its own check.
TEST_F(SoundMgrTest, WithoutADeviceEverythingIsSilentlyRefused) {
    g_SoundMgr.Release();
    snd::NullBackend().noDevice = true;
    g_SoundMgr.Initialize(nullptr);
    EXPECT_TRUE(Logged("Sound Initialize Failed... (DirectSoundCreate8)"));
    EXPECT_FALSE(g_SoundMgr.HasDevice());
    EXPECT_EQ(g_SoundMgr.CreateSound("sounds\\mono.wav", false), nullptr);
    // The machines ask for their engine sounds: refused without a word, the start said why.
    EXPECT_EQ(g_SoundMgr.CreateSound3D("sounds\\mono.wav", false), nullptr);
    EXPECT_FALSE(Logged("Failed to create Sound3D sounds\\mono.wav"));
    g_SoundMgr.PlaySound2D("sounds\\mono.wav", 1.0f, 0.0f);
    g_SoundMgr.Update();
    WriteTrack("Music\\1.ogg");
    g_SoundMgr.Music_Play("Music\\1.ogg", false);
    EXPECT_TRUE(Logged("Music_Play !m_pDS"));
    EXPECT_FALSE(g_SoundMgr.Music_IsPlaying());
}

// Without a listener, a 3-D sound still plays, and its volume still follows the distance. At 20
// with the default distance of 40 it gets -1799, matching the fade table.
TEST_F(SoundMgrTest, WithoutAListenerThreeDSoundsStillPlay) {
    g_SoundMgr.Release();
    snd::NullBackend().noListener = true;
    g_SoundMgr.Initialize(nullptr);
    EXPECT_EQ(g_SoundMgr.m_pDSListener, nullptr);
    SoundRecord* sound = g_SoundMgr.CreateSound3D("sounds\\mono.wav", false);
    ASSERT_NE(sound, nullptr);
    g_SoundMgr.SetListenerPosition({0, 0, 0});
    g_SoundMgr.SetSoundPosition(sound, {0, 0, 20});
    g_SoundMgr.PlaySound(sound, true);
    EXPECT_TRUE(g_SoundMgr.IsPlaying(sound));
    EXPECT_EQ(Volume(sound), -1799);
}

// Setting the music volume to the value it already holds leaves the thread's volume at 1.0. After
// 0.5 and then 1.0, the thread holds about 0.7401, which its buffer shows as -1299.
TEST_F(SoundMgrTest, MusicVolumeChangesReachTheThreadOnlyWhenTheyDiffer) {
    WriteTrack("Music\\1.ogg");
    g_SoundMgr.Music_Play("Music\\1.ogg", true);
    ASSERT_TRUE(g_SoundMgr.Music_IsPlaying());
    CMusicThread& music = *g_SoundMgr.m_pMusic;
    // A track starts with the stored volume as it is.
    EXPECT_EQ(music.m_dVolume, 1.0);
    g_SoundMgr.Music_SetVolume(1.0f);
    EXPECT_EQ(music.m_dVolume, 1.0);
    g_SoundMgr.Music_SetVolume(0.5f);
    g_SoundMgr.Music_SetVolume(1.0f);
    EXPECT_NEAR(music.m_dVolume, 0.7401, 1e-4);
    int32_t volume = 0;
    music.m_pBuffer->GetVolume(&volume);
    EXPECT_EQ(volume, -1299);
}

// A missing file and an unreadable stream are logged differently, and neither leaves a music
// thread.
TEST_F(SoundMgrTest, MusicThatCannotBeLoadedIsReported) {
    g_SoundMgr.Music_Play("Music\\none.ogg", false);
    EXPECT_TRUE(Logged("ERROR in CSoundMgr::Music_Play(): Music file doesn't exist!"));
    EXPECT_TRUE(Logged("Music File: Music\\none.ogg"));
    WriteFile("Music\\bad.ogg", "this is not an Ogg stream at all");
    g_SoundMgr.Music_Play("Music\\bad.ogg", false);
    EXPECT_TRUE(Logged("ERROR in CSoundMgr::Music_Play(): loading failed..."));
    EXPECT_EQ(g_SoundMgr.m_pMusic, nullptr);
}

// With system debug on, allocations are registered under tags. One of each tag is live after the
// preload, the loads, the bad stream and the playing track. Release must clear every one of them,
// and the listed log line must not appear.
TEST_F(SoundMgrTest, WavesAndMusicAreRegisteredExactlyWhileTheyLive) {
    g_Settings.m_iSystemDebug = 1;
    const char* tags[] = {"CSoundWave", "m_pReadedWaveData", "strSound", "CMusicThread",
                          "CMusicSource", "MusicSource.m_pData", "OGG_Stream"};

    ASSERT_TRUE(PreloadSound("sounds\\mono.wav"));
    // A wave read for one sound only is freed once its buffer is filled.
    ASSERT_NE(g_SoundMgr.CreateSound("sounds\\stereo.wav", false), nullptr);
    EXPECT_EQ(g_SoundMgr.CreateSound("sounds\\missing.wav", false), nullptr);
    WriteFile("Music\\bad.ogg", "this is not an Ogg stream at all");
    g_SoundMgr.Music_Play("Music\\bad.ogg", false);
    WriteTrack("Music\\1.ogg");
    g_SoundMgr.Music_Play("Music\\1.ogg", false);
    for (const char* tag : tags) EXPECT_EQ(Allocs(tag), 1u) << tag;

    g_SoundMgr.Release();
    for (const char* tag : tags) EXPECT_EQ(Allocs(tag), 0u) << tag;
    EXPECT_FALSE(Logged("Remove CSoundWave nie ma odpowiednika!"));
}

}  // namespace
