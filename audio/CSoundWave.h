#pragma once
// A RIFF WAVE file read into memory: its format block and its sample data, which the sound
// manager copies into a sound buffer and the sound cache keeps. Chunks may come in any order;
// unknown chunks are skipped. A file that is no RIFF WAVE file, or whose chunks run past its end,
// is refused; the game's sounds are refused too when their format is not one the game plays.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/sound/SoundTypes.h"

class CSoundWave {
public:
    CSoundWave();
    ~CSoundWave();
    CSoundWave(const CSoundWave&) = delete;
    CSoundWave& operator=(const CSoundWave&) = delete;

    // Any RIFF WAVE file: false (with console lines) for a missing file, one that is no RIFF WAVE
    // file, one without its format or data chunk, or whose format or data chunk runs past its end.
    bool LoadWaveFromFile(const char* path);
    // A wave the game plays: read as above, and refused, with one console line naming the file and
    // the fault, unless its format is PCM of one or two channels of 8 or 16 bits at a rate the
    // sound device plays, its block alignment and byte rate agreeing with them.
    bool LoadPlayableWave(const char* path);
    void Clear();
    bool ReadFormatChunk(uint32_t id, uint32_t size, FILE* file);
    bool ReadDataChunk(uint32_t id, uint32_t size, FILE* file);

    // Work on the samples themselves, for tools; the game plays the data as it was read.
    // Splits integer PCM data of 8, 16, 24 or 32 bits and up to kMaxChannels channels into one
    // 32-bit array per channel, each sample moved to the top bits so that every depth shares one
    // scale. A trailing part of a frame is left out. False (and no arrays) for data or a format
    // that cannot be split.
    bool SplitIntoChannels();
    // Scales the split arrays by one factor, so that the largest magnitude of any channel becomes
    // 2147483647 and the balance between channels stays. Silence stays as it is. False without
    // split arrays.
    bool NormalizeChannels();
    // Writes the split arrays as a RIFF WAVE file in the wave's own format, replacing the file
    // only once it is written whole. False, with a console line, when it cannot be written.
    bool SaveWaveToFile(const char* path);

    static constexpr uint32_t kMaxChannels = 10;

    char m_szName[260];
    snd::WaveFormat m_Format;
    uint32_t m_uDataSize;
    std::unique_ptr<uint8_t[]> m_pData;
    uint32_t m_uSamplesPerChannel;
    std::unique_ptr<int32_t[]> m_pWave[kMaxChannels];

private:
    // The first reason the format cannot be played, as said on the console; empty when it can.
    std::string FormatFault() const;
    void FreeData();
    void FreeChannels();
    // Bytes per sample of a format the split understands, else 0.
    uint32_t SplitSampleBytes() const;
};
