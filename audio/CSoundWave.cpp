#include "audio/CSoundWave.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "core/EConsole.h"
#include "core/EDebug.h"
#include "core/FieldRange.h"
#include "core/StringHelpers.h"
#include "platform/os/Files.h"

namespace {

constexpr const char* kWaveDataTag = "m_pReadedWaveData";
constexpr const char* kChannelTag = "CSoundWave_m_pWave";
constexpr uint16_t kFormatPcm = 1;
constexpr int64_t kLoudest = 2147483647;
// The bytes of the format a "fmt " chunk gives; a longer chunk's rest is skipped.
constexpr uint32_t kFormatBytes = 16;

// The numbers of the "fmt " chunk, each at its byte offset within the chunk's body (which starts at
// byte 20 of a wave written the plain way, its format first), in the order the chunk holds them.
// What the game plays is what its sound device plays: PCM of one or two channels (a 3-D sound
// takes one) of 8 or 16 bits, at the rates the device's frequency takes. The block alignment and
// the byte rate follow from those: a frame of two 16-bit samples at most.
constexpr FieldRange kFormatFields[] = {
    {"format tag", 0, kFormatPcm, kFormatPcm, Beyond::Refused, Stored::U16},
    {"channels", 2, 1, 2, Beyond::Refused, Stored::U16},
    {"sample rate", 4, snd::FREQUENCY_MIN, snd::FREQUENCY_MAX, Beyond::Refused, Stored::U32},
    {"byte rate", 8, snd::FREQUENCY_MIN, 4.0 * snd::FREQUENCY_MAX, Beyond::Refused, Stored::U32},
    {"block align", 12, 1, 4, Beyond::Refused, Stored::U16},
    {"bits per sample", 14, 8, 16, Beyond::Refused, Stored::U16},
};
constexpr FileFields kWaveFormat{"wave", kFormatFields};
const DeclaredFields kListed{kWaveFormat};

constexpr const char* kFormatChunk = "fmt chunk";
constexpr const char* kNotPlayed = "the sound is not played";

constexpr uint32_t FourCC(const char (&id)[5]) {
    return uint32_t(uint8_t(id[0])) | uint32_t(uint8_t(id[1])) << 8 | uint32_t(uint8_t(id[2])) << 16 |
           uint32_t(uint8_t(id[3])) << 24;
}

bool ReadU16(FILE* f, uint16_t& v) {
    uint8_t b[2];
    if (std::fread(b, 1, 2, f) != 2) return false;
    v = static_cast<uint16_t>(b[0] | b[1] << 8);
    return true;
}

bool ReadU32(FILE* f, uint32_t& v) {
    uint8_t b[4];
    if (std::fread(b, 1, 4, f) != 4) return false;
    v = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    return true;
}

void PutU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void PutId(std::vector<uint8_t>& out, const char (&id)[5]) { out.insert(out.end(), id, id + 4); }

// A little-endian sample of `bytes` bytes placed in the top bits of 32: sign extension and the
// shift to the top in one. 8-bit samples are unsigned around 128; flipping the top bit centres
// them on zero.
int32_t SampleAtTop(const uint8_t* sample, uint32_t bytes) {
    uint32_t v = 0;
    for (uint32_t i = 0; i < bytes; ++i) v |= uint32_t(sample[i]) << (8 * (4 - bytes + i));
    if (bytes == 1) v ^= 0x80000000u;
    return static_cast<int32_t>(v);
}

// The inverse of SampleAtTop: the top `bytes` bytes, little-endian.
void PutSampleFromTop(std::vector<uint8_t>& out, int32_t value, uint32_t bytes) {
    uint32_t v = static_cast<uint32_t>(value);
    if (bytes == 1) v ^= 0x80000000u;
    for (uint32_t i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * (4 - bytes + i))));
}

// Rounded to the nearest; with |value| <= largest the result stays within +-2147483647, so the
// one value without a positive twin never appears.
int32_t Scaled(int32_t value, int64_t largest) {
    const int64_t product = int64_t(value) * kLoudest;
    const int64_t half = largest / 2;
    return static_cast<int32_t>((product + (product < 0 ? -half : half)) / largest);
}

long FileSize(FILE* f) {
    std::fseek(f, 0, SEEK_END);
    long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    return size;
}

// "ERROR: FILE fmt chunk: WHAT; the sound is not played".
std::string FormatSaid(const char* file, const std::string& what) {
    return std::string("ERROR: ") + file + " " + kFormatChunk + ": " + what + "; " + kNotPlayed;
}

}  // namespace

CSoundWave::CSoundWave() : m_szName{}, m_Format{}, m_uDataSize(0), m_uSamplesPerChannel(0) {
    g_Debug.AddAlloc("CSoundWave");
}

CSoundWave::~CSoundWave() {
    Clear();
    g_Debug.RemoveAlloc("CSoundWave");
}

void CSoundWave::FreeData() {
    if (!m_pData) return;
    m_pData.reset();
    g_Debug.RemoveAlloc(kWaveDataTag);
}

void CSoundWave::FreeChannels() {
    for (std::unique_ptr<int32_t[]>& channel : m_pWave) {
        if (!channel) continue;
        channel.reset();
        g_Debug.RemoveAlloc(kChannelTag);
    }
    m_uSamplesPerChannel = 0;
}

void CSoundWave::Clear() {
    FreeChannels();
    FreeData();
    m_Format = {};
    m_szName[0] = 0;
    m_uDataSize = 0;
}

bool CSoundWave::ReadFormatChunk(uint32_t, uint32_t, FILE* file) {
    if (!file) return false;
    ReadU16(file, m_Format.formatTag);
    ReadU16(file, m_Format.channels);
    ReadU32(file, m_Format.samplesPerSec);
    ReadU32(file, m_Format.avgBytesPerSec);
    ReadU16(file, m_Format.blockAlign);
    ReadU16(file, m_Format.bitsPerSample);
    m_Format.extraSize = 0;
    return true;
}

bool CSoundWave::ReadDataChunk(uint32_t, uint32_t size, FILE* file) {
    if (!file) return false;
    FreeData();
    m_pData = std::make_unique<uint8_t[]>(size);
    g_Debug.AddAlloc(kWaveDataTag);
    m_uDataSize = static_cast<uint32_t>(std::fread(m_pData.get(), 1, size, file));
    return true;
}

bool CSoundWave::LoadWaveFromFile(const char* path) {
    FILE* file = path ? plat::OpenFile(path, "rb") : nullptr;
    if (!file) {
        g_Console.Print("ERR #1: There's no disk file!");
        return false;
    }
    long fileSize = FileSize(file);
    Clear();
    CopyBounded(m_szName, path);

    bool formatFound = false;
    bool dataFound = false;
    std::string fault;
    uint8_t header[12];
    if (std::fread(header, 1, sizeof header, file) != sizeof header || std::memcmp(header, "RIFF", 4) != 0 ||
        std::memcmp(header + 8, "WAVE", 4) != 0) {
        fault = std::string("ERROR: ") + path + " is no RIFF WAVE file: it does not begin with RIFF and WAVE";
    }
    while (fault.empty()) {
        long position = std::ftell(file);
        uint32_t id = 0;
        uint32_t size = 0;
        if (position >= fileSize || !ReadU32(file, id) || !ReadU32(file, size)) break;
        long bodyStart = std::ftell(file);
        const bool format = id == FourCC("fmt ");
        const bool data = id == FourCC("data");
        // A chunk the file ends within is a file cut short or a size field gone wrong: its samples
        // would be played as far as they go, or taken from bytes that are not samples.
        if ((format || data) && size > static_cast<unsigned long>(fileSize - bodyStart)) {
            fault = std::string("ERROR: ") + path + ": its " + (format ? "fmt" : "data") + " chunk claims " +
                    std::to_string(size) + " bytes where the file holds " + std::to_string(fileSize - bodyStart) +
                    " after its start";
        } else if (format && size < kFormatBytes) {
            fault = std::string("ERROR: ") + path + ": its fmt chunk holds " + std::to_string(size) +
                    " bytes, fewer than the " + std::to_string(kFormatBytes) + " of a format";
        } else if (format) {
            formatFound = ReadFormatChunk(id, size, file);
        } else if (data) {
            dataFound = ReadDataChunk(id, size, file);
        }
        long next = bodyStart + static_cast<long>(size) + (size & 1);
        if (next >= fileSize || std::fseek(file, next, SEEK_SET) != 0) break;
    }
    std::fclose(file);

    if (!fault.empty()) {
        g_Console.Print(fault.c_str());
    } else {
        if (formatFound && dataFound) return true;
        if (!formatFound) g_Console.Print("ERR #2: format chunk wrong");
        if (!dataFound) g_Console.Print("ERR #3: data chunk wrong");
    }
    Clear();
    return false;
}

bool CSoundWave::LoadPlayableWave(const char* path) {
    if (!LoadWaveFromFile(path)) return false;
    const std::string fault = FormatFault();
    if (fault.empty()) return true;
    g_Console.Print(fault.c_str());
    Clear();
    return false;
}

std::string CSoundWave::FormatFault() const {
    const snd::WaveFormat& f = m_Format;
    // In the order of kFormatFields.
    const double values[] = {double(f.formatTag),      double(f.channels),   double(f.samplesPerSec),
                             double(f.avgBytesPerSec), double(f.blockAlign), double(f.bitsPerSample)};
    static_assert(std::size(values) == std::size(kFormatFields));
    for (size_t i = 0; i < std::size(kFormatFields); ++i)
        if (!kFormatFields[i].Holds(values[i]))
            return SaidOutside(m_szName, kFormatChunk, kFormatFields[i], values[i], kNotPlayed);
    if (f.bitsPerSample != 8 && f.bitsPerSample != 16)
        return FormatSaid(m_szName, "bits per sample " + std::to_string(f.bitsPerSample) + " is neither 8 nor 16");
    const uint32_t frame = f.channels * f.bitsPerSample / 8u;
    if (f.blockAlign != frame)
        return FormatSaid(m_szName, "block align " + std::to_string(f.blockAlign) + " is not the " + std::to_string(frame) +
                                        " bytes of a frame of its channels and bits");
    if (f.avgBytesPerSec != f.samplesPerSec * frame)
        return FormatSaid(m_szName, "byte rate " + std::to_string(f.avgBytesPerSec) + " is not the " +
                                        std::to_string(f.samplesPerSec * frame) + " of its sample rate and frames");
    return {};
}

uint32_t CSoundWave::SplitSampleBytes() const {
    const uint32_t bits = m_Format.bitsPerSample;
    const uint32_t channels = m_Format.channels;
    // Float or compressed data read as integers would be noise, and a block alignment other than
    // one sample per channel would put the channels in the wrong places.
    if (m_Format.formatTag != kFormatPcm || (bits != 8 && bits != 16 && bits != 24 && bits != 32)) return 0;
    if (channels == 0 || channels > kMaxChannels || m_Format.blockAlign != channels * bits / 8) return 0;
    return bits / 8;
}

bool CSoundWave::SplitIntoChannels() {
    FreeChannels();
    const uint32_t bytes = SplitSampleBytes();
    if (!m_pData || bytes == 0) return false;
    const uint32_t channels = m_Format.channels;
    const uint32_t frames = m_uDataSize / m_Format.blockAlign;
    if (frames == 0) return false;
    for (uint32_t c = 0; c < channels; ++c) {
        m_pWave[c] = std::make_unique<int32_t[]>(frames);
        g_Debug.AddAlloc(kChannelTag);
    }
    const uint8_t* sample = m_pData.get();
    for (uint32_t f = 0; f < frames; ++f)
        for (uint32_t c = 0; c < channels; ++c, sample += bytes) m_pWave[c][f] = SampleAtTop(sample, bytes);
    m_uSamplesPerChannel = frames;
    return true;
}

bool CSoundWave::NormalizeChannels() {
    if (m_uSamplesPerChannel == 0) return false;
    int64_t largest = 0;
    for (const std::unique_ptr<int32_t[]>& channel : m_pWave)
        for (uint32_t i = 0; channel && i < m_uSamplesPerChannel; ++i)
            largest = std::max(largest, std::abs(int64_t(channel[i])));
    if (largest == 0) return true;
    for (std::unique_ptr<int32_t[]>& channel : m_pWave)
        for (uint32_t i = 0; channel && i < m_uSamplesPerChannel; ++i) channel[i] = Scaled(channel[i], largest);
    return true;
}

bool CSoundWave::SaveWaveToFile(const char* path) {
    const uint32_t bytes = SplitSampleBytes();
    const uint32_t channels = m_Format.channels;
    // The arrays must still match the format they were split by.
    if (!path || bytes == 0 || m_uSamplesPerChannel == 0 || !m_pWave[channels - 1]) return false;
    const uint64_t dataSize = uint64_t(m_uSamplesPerChannel) * m_Format.blockAlign;
    const uint64_t riffSize = 4 + (8 + 16) + (8 + dataSize + (dataSize & 1));
    if (riffSize > UINT32_MAX) return false;

    std::vector<uint8_t> file;
    file.reserve(8 + riffSize);
    PutId(file, "RIFF");
    PutU32(file, static_cast<uint32_t>(riffSize));
    PutId(file, "WAVE");
    PutId(file, "fmt ");
    PutU32(file, 16);
    PutU16(file, m_Format.formatTag);
    PutU16(file, m_Format.channels);
    PutU32(file, m_Format.samplesPerSec);
    PutU32(file, m_Format.avgBytesPerSec);
    PutU16(file, m_Format.blockAlign);
    PutU16(file, m_Format.bitsPerSample);
    PutId(file, "data");
    PutU32(file, static_cast<uint32_t>(dataSize));
    for (uint32_t f = 0; f < m_uSamplesPerChannel; ++f)
        for (uint32_t c = 0; c < channels; ++c) PutSampleFromTop(file, m_pWave[c][f], bytes);
    if (dataSize & 1) file.push_back(0);

    if (plat::WriteFileBytes(path, file.data(), file.size())) return true;
    g_Console.PrintStr2("ERROR: CSoundWave::SaveWaveToFile cannot write ", path);
    return false;
}
