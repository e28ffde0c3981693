#include "audio/CSoundWave.h"

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "SoundFixture.h"
#include "core/FieldRange.h"
#include "platform/os/Files.h"

namespace {

using synth::PutChunk;

std::string Riff(const std::string& chunks) {
    std::string file = "RIFF";
    synth::PutU32(file, static_cast<uint32_t>(chunks.size() + 4));
    return file + "WAVE" + chunks;
}

std::string Fmt() {
    std::string c;
    PutChunk(c, "fmt ", synth::FormatBody(2, 44100, 16));
    return c;
}

std::string Data(const std::string& bytes) {
    std::string c;
    PutChunk(c, "data", bytes);
    return c;
}

std::string Other(const char* id, const std::string& bytes) {
    std::string c;
    PutChunk(c, id, bytes);
    return c;
}

using WaveFileTest = SoundTest;

TEST_F(WaveFileTest, ReadsTheFormatAndTheDataInAnyChunkOrder) {
    struct Case {
        const char* what;
        std::string file;
    };
    const Case cases[] = {
        {"plain", Riff(Fmt() + Data("abcd"))},
        {"data first", Riff(Data("abcd") + Fmt())},
        {"unknown chunk first", Riff(Other("LIST", "xyz12") + Fmt() + Data("abcd"))},
        {"odd chunk with pad byte", Riff(Fmt() + Other("junk", "odd") + Data("abcd"))},
        {"trailing chunk", Riff(Fmt() + Data("abcd") + Other("cue ", "1234"))},
    };
    for (const Case& c : cases) {
        WriteFile("sounds\\a.wav", c.file);
        CSoundWave wave;
        ASSERT_TRUE(wave.LoadWaveFromFile("SOUNDS\\A.WAV")) << c.what;
        EXPECT_EQ(wave.m_Format.formatTag, 1) << c.what;
        EXPECT_EQ(wave.m_Format.channels, 2) << c.what;
        EXPECT_EQ(wave.m_Format.samplesPerSec, 44100u) << c.what;
        EXPECT_EQ(wave.m_Format.avgBytesPerSec, 176400u) << c.what;
        EXPECT_EQ(wave.m_Format.blockAlign, 4) << c.what;
        EXPECT_EQ(wave.m_Format.bitsPerSample, 16) << c.what;
        ASSERT_EQ(wave.m_uDataSize, 4u) << c.what;
        EXPECT_EQ(std::string(reinterpret_cast<char*>(wave.m_pData.get()), 4), "abcd") << c.what;
        EXPECT_STREQ(wave.m_szName, "SOUNDS\\A.WAV");
    }
}

TEST_F(WaveFileTest, MissingChunksFailWithTheirLines) {
    struct Case {
        const char* what;
        std::string file;
        bool formatLine;
        bool dataLine;
    };
    const Case cases[] = {
        {"no format", Riff(Data("abcd")), true, false},
        {"no data", Riff(Fmt()), false, true},
        {"neither", Riff(Other("LIST", "ab")), true, true},
        {"header only", Riff(""), true, true},
    };
    for (const Case& c : cases) {
        g_Console.OpenLog();
        WriteFile("a.wav", c.file);
        CSoundWave wave;
        EXPECT_FALSE(wave.LoadWaveFromFile("a.wav")) << c.what;
        EXPECT_EQ(Logged("ERR #2: format chunk wrong"), c.formatLine) << c.what;
        EXPECT_EQ(Logged("ERR #3: data chunk wrong"), c.dataLine) << c.what;
        EXPECT_EQ(wave.m_uDataSize, 0u);
        EXPECT_EQ(wave.m_pData, nullptr);
        EXPECT_STREQ(wave.m_szName, "");
    }
}

TEST_F(WaveFileTest, AMissingFileIsReported) {
    CSoundWave wave;
    EXPECT_FALSE(wave.LoadWaveFromFile("sounds\\none.wav"));
    EXPECT_TRUE(Logged("ERR #1: There's no disk file!"));
}

// A file that is no RIFF WAVE file, or whose chunk runs past its end (a file cut short, a size field
// gone wrong), is refused with one line naming it and the fault: its bytes are never played as
// samples. A size field larger than the file makes the reader allocate nothing.
TEST_F(WaveFileTest, AFileThatIsNoWholeWaveIsRefusedWithItsName) {
    std::string longData = "data";
    synth::PutU32(longData, 0xFFFFFFF0u);
    std::string longFormat = "fmt ";
    synth::PutU32(longFormat, 40);
    std::string shortFormat;
    PutChunk(shortFormat, "fmt ", synth::FormatBody(2, 44100, 16).substr(0, 12));
    std::string notRiff = Riff(Fmt() + Data("abcd"));
    notRiff[0] = 'X';
    std::string notWave = Riff(Fmt() + Data("abcd"));
    notWave[9] = 'X';
    const struct {
        const char* what;
        std::string file;
        const char* said;
    } cases[] = {
        {"not RIFF", notRiff, "ERROR: a.wav is no RIFF WAVE file: it does not begin with RIFF and WAVE"},
        {"not WAVE", notWave, "ERROR: a.wav is no RIFF WAVE file: it does not begin with RIFF and WAVE"},
        {"shorter than a header", "RIFF\x04", "ERROR: a.wav is no RIFF WAVE file: it does not begin with RIFF and WAVE"},
        {"data past the end", Riff(Fmt() + longData + "abcdef"),
         "ERROR: a.wav: its data chunk claims 4294967280 bytes where the file holds 6 after its start"},
        {"format past the end", Riff(longFormat + synth::FormatBody(2, 44100, 16)),
         "ERROR: a.wav: its fmt chunk claims 40 bytes where the file holds 16 after its start"},
        {"format too short", Riff(shortFormat + Data("abcd")),
         "ERROR: a.wav: its fmt chunk holds 12 bytes, fewer than the 16 of a format"},
    };
    g_Settings.m_iSystemDebug = 1;
    for (const auto& c : cases) {
        g_Console.OpenLog();
        WriteFile("a.wav", c.file);
        CSoundWave wave;
        EXPECT_FALSE(wave.LoadWaveFromFile("a.wav")) << c.what;
        EXPECT_TRUE(Logged(c.said)) << c.what << "\n" << Log();
        EXPECT_FALSE(Logged("ERR #2: format chunk wrong")) << c.what;
        EXPECT_EQ(wave.m_pData, nullptr) << c.what;
        EXPECT_EQ(wave.m_uDataSize, 0u) << c.what;
        EXPECT_EQ(Allocs("m_pReadedWaveData"), 0u) << c.what;
    }
}

// A wave as the demo's are made: "fmt " at byte 12, its body at 20.
constexpr size_t kFormatBody = 20;

std::string DemoWave(uint16_t channels, uint16_t bits) {
    return synth::Wave(channels, 22050, bits, std::string(64 * channels * bits / 8, '\x40'));
}

// The wave with the number at the field's place in its format.
std::string WithField(std::string wave, const FieldRange& field, uint32_t value) {
    const bool wide = field.at == 4 || field.at == 8;
    for (size_t i = 0; i < (wide ? 4u : 2u); ++i) wave[kFormatBody + field.at + i] = static_cast<char>(value >> (8 * i));
    return wave;
}

const FileFields& WaveFormat() {
    for (const FileFields* format : AllDeclaredFields())
        if (std::string(format->format) == "wave") return *format;
    ADD_FAILURE() << "the wave format is not declared";
    static const FileFields none{"none", {}};
    return none;
}

// Each number of the format the game's sounds are read with is checked through its declared range:
// just past each end, and 0, the wave is refused, said with its file, the field and the value.
TEST_F(WaveFileTest, AFormatNumberOutsideItsDeclaredRangeRefusesTheWave) {
    const FileFields& format = WaveFormat();
    ASSERT_EQ(format.fields.size(), 6u);
    for (const FieldRange& field : format.fields) {
        for (const double value : {field.least - 1, field.most + 1, 0.0}) {
            if (field.Holds(value)) continue;
            const auto number = static_cast<uint32_t>(value);
            g_Console.OpenLog();
            WriteFile("sounds\\a.wav", WithField(DemoWave(2, 16), field, number));
            CSoundWave wave;
            EXPECT_FALSE(wave.LoadPlayableWave("sounds\\a.wav")) << field.field << " " << number;
            EXPECT_TRUE(Logged(SaidOutside("sounds\\a.wav", "fmt chunk", field, number, "the sound is not played")))
                << field.field << " " << number << "\n" << Log();
            EXPECT_EQ(wave.m_pData, nullptr);
        }
    }
}

// Numbers each within its range that do not agree: a depth the device does not play, a frame
// that is not the channels' samples, a byte rate that is not the frames of the sample rate.
TEST_F(WaveFileTest, AFormatWhoseNumbersDoNotAgreeRefusesTheWave) {
    const FileFields& format = WaveFormat();
    const struct {
        const char* field;
        uint32_t at;
        uint32_t value;
        const char* said;
    } cases[] = {
        {"bits per sample", 14, 12, "bits per sample 12 is neither 8 nor 16"},
        {"block align", 12, 2, "block align 2 is not the 4 bytes of a frame of its channels and bits"},
        {"byte rate", 8, 88201, "byte rate 88201 is not the 88200 of its sample rate and frames"},
    };
    for (const auto& c : cases) {
        const FieldRange* field = format.Find(c.field, c.at);
        ASSERT_NE(field, nullptr) << c.field;
        g_Console.OpenLog();
        WriteFile("sounds\\a.wav", WithField(DemoWave(2, 16), *field, c.value));
        CSoundWave wave;
        EXPECT_FALSE(wave.LoadPlayableWave("sounds\\a.wav")) << c.field;
        EXPECT_TRUE(Logged(std::string("ERROR: sounds\\a.wav fmt chunk: ") + c.said + "; the sound is not played"))
            << c.field << "\n" << Log();
    }
    // The format the game plays: mono or stereo, of 8 or 16 bits.
    for (uint16_t channels : {1, 2})
        for (uint16_t bits : {8, 16}) {
            WriteFile("sounds\\a.wav", DemoWave(channels, bits));
            CSoundWave wave;
            EXPECT_TRUE(wave.LoadPlayableWave("sounds\\a.wav")) << channels << " channels of " << bits << " bits";
        }
}

// A sound with one byte in 64 inverted, from its first on, as a failing disk or a bad copy leaves
// it: refused, not played as noise.
TEST_F(WaveFileTest, AWaveWithOneByteIn64InvertedIsRefused) {
    std::string wave = DemoWave(1, 16);
    for (size_t at = 0; at < wave.size(); at += 64) wave[at] = static_cast<char>(~wave[at]);
    WriteFile("sounds\\engine.wav", wave);
    CSoundWave read;
    EXPECT_FALSE(read.LoadPlayableWave("sounds\\engine.wav"));
    EXPECT_TRUE(Logged("ERROR: sounds\\engine.wav is no RIFF WAVE file: it does not begin with RIFF and WAVE"));
}

// The sample operations.

std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (int v : values) bytes += static_cast<char>(v);
    return bytes;
}

// A format chunk with a block alignment and a tag of the test's choosing.
std::string FmtOf(uint16_t channels, uint16_t bits, uint16_t tag = 1, int blockAlign = -1) {
    std::string body;
    const auto block = static_cast<uint16_t>(blockAlign < 0 ? channels * bits / 8 : blockAlign);
    synth::PutU16(body, tag);
    synth::PutU16(body, channels);
    synth::PutU32(body, 22050);
    synth::PutU32(body, 22050u * block);
    synth::PutU16(body, block);
    synth::PutU16(body, bits);
    std::string c;
    PutChunk(c, "fmt ", body);
    return c;
}

std::string DataOf(const CSoundWave& wave) {
    return std::string(reinterpret_cast<const char*>(wave.m_pData.get()), wave.m_uDataSize);
}

using Channels = std::vector<std::vector<int32_t>>;

Channels ChannelsOf(const CSoundWave& wave) {
    Channels channels;
    for (const auto& array : wave.m_pWave)
        if (array) channels.emplace_back(array.get(), array.get() + wave.m_uSamplesPerChannel);
    return channels;
}

// A wave's layout and data, and the channel arrays expected of it.
struct SampleCase {
    const char* what;
    uint16_t channels;
    uint16_t bits;
    std::string data;
    Channels expected;
};

constexpr int32_t kMin = INT32_MIN;
constexpr int32_t kMax = INT32_MAX;

class WaveSamplesTest : public SoundTest {
protected:
    // Loads a wave of the given layout and data, as a tool would before working on its samples.
    void Load(CSoundWave& wave, const std::string& fmt, const std::string& data) {
        WriteFile("in.wav", Riff(fmt + Data(data)));
        ASSERT_TRUE(wave.LoadWaveFromFile("in.wav"));
    }
};

TEST_F(WaveSamplesTest, SplitsEveryDepthIntoChannelsAtTheTopOfThirtyTwoBits) {
    const SampleCase cases[] = {
        {"8-bit mono, unsigned around 128", 1, 8, Bytes({0x00, 0x80, 0xFF, 0x81}),
         {{kMin, 0, 0x7F000000, 0x01000000}}},
        {"8-bit stereo", 2, 8, Bytes({0x00, 0xFF, 0x80, 0x7F}), {{kMin, 0}, {0x7F000000, -0x01000000}}},
        {"16-bit mono", 1, 16, Bytes({0x00, 0x80, 0xFF, 0x7F, 0xFF, 0xFF, 0x01, 0x00}),
         {{kMin, 0x7FFF0000, -0x10000, 0x10000}}},
        {"16-bit stereo", 2, 16, Bytes({0x34, 0x12, 0xFE, 0xFF, 0x00, 0x80, 0x00, 0x00}),
         {{0x12340000, kMin}, {-0x20000, 0}}},
        {"24-bit mono", 1, 24, Bytes({0x00, 0x00, 0x80, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00}),
         {{kMin, 0x7FFFFF00, -0x100, 0x100}}},
        {"24-bit stereo", 2, 24, Bytes({0x56, 0x34, 0x12, 0xBA, 0xDC, 0xFE}),
         {{0x12345600}, {static_cast<int32_t>(0xFEDCBA00u)}}},
        {"32-bit mono, as it is", 1, 32,
         Bytes({0x00, 0x00, 0x00, 0x80, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF}), {{kMin, kMax, -1}}},
        {"32-bit stereo", 2, 32, Bytes({0x04, 0x03, 0x02, 0x01, 0xC0, 0xD0, 0xE0, 0xF0}),
         {{0x01020304}, {static_cast<int32_t>(0xF0E0D0C0u)}}},
        // A data chunk that ends inside a frame: the whole frames are split, the rest is left out.
        {"8-bit stereo with half a frame", 2, 8, Bytes({0x00, 0xFF, 0x80}), {{kMin}, {0x7F000000}}},
        {"24-bit stereo with most of a frame", 2, 24, Bytes({0x56, 0x34, 0x12, 0xBA, 0xDC, 0xFE, 1, 2, 3, 4, 5}),
         {{0x12345600}, {static_cast<int32_t>(0xFEDCBA00u)}}},
    };
    for (const SampleCase& c : cases) {
        CSoundWave wave;
        Load(wave, FmtOf(c.channels, c.bits), c.data);
        ASSERT_TRUE(wave.SplitIntoChannels()) << c.what;
        EXPECT_EQ(ChannelsOf(wave), c.expected) << c.what;
    }
}

TEST_F(WaveSamplesTest, AFormatOrDataThatCannotBeSplitGivesNoArrays) {
    struct Case {
        const char* what;
        std::string fmt;
        std::string data;
    };
    const Case cases[] = {
        {"float samples", FmtOf(1, 32, 3), Bytes({0, 0, 0x80, 0x3F})},
        {"12-bit samples", FmtOf(1, 12, 1, 2), Bytes({0, 0})},
        {"no channels", FmtOf(0, 16, 1, 2), Bytes({0, 0})},
        {"eleven channels", FmtOf(11, 8), std::string(11, '\x80')},
        {"padded frames", FmtOf(2, 16, 1, 6), std::string(12, '\0')},
        {"less than a frame", FmtOf(2, 16), Bytes({1, 2, 3})},
    };
    for (const Case& c : cases) {
        CSoundWave wave;
        Load(wave, c.fmt, c.data);
        EXPECT_FALSE(wave.SplitIntoChannels()) << c.what;
        EXPECT_TRUE(ChannelsOf(wave).empty()) << c.what;
        EXPECT_EQ(wave.m_uSamplesPerChannel, 0u) << c.what;
    }
    CSoundWave empty;
    EXPECT_FALSE(empty.SplitIntoChannels());
    EXPECT_FALSE(empty.NormalizeChannels());
    EXPECT_FALSE(empty.SaveWaveToFile("out.wav"));
    EXPECT_FALSE(plat::FileExists("out.wav"));
}

TEST_F(WaveSamplesTest, TheChannelArraysAreRegisteredWhileTheyLive) {
    g_Settings.m_iSystemDebug = 1;
    {
        CSoundWave wave;
        Load(wave, FmtOf(2, 16), std::string(8, '\0'));
        ASSERT_TRUE(wave.SplitIntoChannels());
        ASSERT_TRUE(wave.SplitIntoChannels());  // a second split replaces the first arrays
        EXPECT_EQ(Allocs("CSoundWave_m_pWave"), 2u);
        ASSERT_TRUE(wave.LoadWaveFromFile("in.wav"));  // a new load starts without arrays
        EXPECT_EQ(Allocs("CSoundWave_m_pWave"), 0u);
        EXPECT_TRUE(ChannelsOf(wave).empty());
        ASSERT_TRUE(wave.SplitIntoChannels());
    }
    EXPECT_EQ(Allocs("CSoundWave_m_pWave"), 0u);
}

TEST_F(WaveSamplesTest, ScalingMakesTheLargestMagnitudeFullAcrossAllChannels) {
    const SampleCase cases[] = {
        {"a positive peak", 1, 32, Bytes({0, 0, 0, 0x40, 0, 0, 0, 0xE0, 0, 0, 0, 0}),
         {{kMax, -1073741824, 0}}},
        // The most negative value has no positive twin: it becomes -2147483647.
        {"the negative extreme", 1, 32, Bytes({0, 0, 0, 0x80, 0, 0, 0, 0x40}), {{-kMax, 1073741824}}},
        {"a negative peak", 1, 16, Bytes({0x00, 0xC0, 0x00, 0x20}), {{-kMax, 1073741824}}},
        // One factor for all channels keeps the quieter channel quieter.
        {"stereo balance", 2, 16, Bytes({0x00, 0x10, 0x00, 0xF8}), {{kMax}, {-1073741824}}},
        {"8-bit near the middle", 1, 8, Bytes({0x81, 0x7F, 0x80}), {{kMax, -kMax, 0}}},
        {"already full", 1, 32, Bytes({0xFF, 0xFF, 0xFF, 0x7F, 0x01, 0, 0, 0x80}), {{kMax, -kMax}}},
        {"silence stays silent", 2, 16, std::string(8, '\0'), {{0, 0}, {0, 0}}},
    };
    for (const SampleCase& c : cases) {
        CSoundWave wave;
        Load(wave, FmtOf(c.channels, c.bits), c.data);
        ASSERT_TRUE(wave.SplitIntoChannels()) << c.what;
        EXPECT_TRUE(wave.NormalizeChannels()) << c.what;
        EXPECT_EQ(ChannelsOf(wave), c.expected) << c.what;
    }
}

// What is written reads back through the reader as the same format and the same whole frames;
// an odd data size is followed by its pad byte (the expected file is built with the chunk writer
// that pads).
TEST_F(WaveSamplesTest, AWrittenWaveReadsBackAsItWasSplit) {
    struct Case {
        const char* what;
        uint16_t channels;
        uint16_t bits;
        std::string data;
        std::string written;  // the data chunk's body
    };
    const Case cases[] = {
        {"8-bit mono of odd size", 1, 8, Bytes({0x00, 0x80, 0xFF}), Bytes({0x00, 0x80, 0xFF})},
        {"16-bit stereo", 2, 16, Bytes({1, 2, 3, 4, 0xFF, 0x80, 0, 0x7F}), Bytes({1, 2, 3, 4, 0xFF, 0x80, 0, 0x7F})},
        {"24-bit mono of odd size", 1, 24, Bytes({1, 2, 3}), Bytes({1, 2, 3})},
        {"32-bit stereo without its half frame", 2, 32, Bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}),
         Bytes({1, 2, 3, 4, 5, 6, 7, 8})},
    };
    for (const Case& c : cases) {
        CSoundWave wave;
        Load(wave, FmtOf(c.channels, c.bits), c.data);
        ASSERT_TRUE(wave.SplitIntoChannels()) << c.what;
        ASSERT_TRUE(wave.SaveWaveToFile("Out.wav")) << c.what;

        const std::string file = ReadFile("Out.wav");
        const std::string expected = Riff(FmtOf(c.channels, c.bits) + Data(c.written));
        EXPECT_EQ(file, expected) << c.what;
        CSoundWave read;
        ASSERT_TRUE(read.LoadWaveFromFile("out.wav")) << c.what;
        EXPECT_EQ(read.m_Format.channels, c.channels) << c.what;
        EXPECT_EQ(read.m_Format.bitsPerSample, c.bits) << c.what;
        EXPECT_EQ(read.m_Format.samplesPerSec, 22050u) << c.what;
        EXPECT_EQ(DataOf(read), c.written) << c.what;
    }
}

TEST_F(WaveSamplesTest, AScaledWaveIsWrittenScaled) {
    CSoundWave wave;
    Load(wave, FmtOf(1, 16), Bytes({0x00, 0x20, 0x00, 0xF0}));
    ASSERT_TRUE(wave.SplitIntoChannels());
    ASSERT_TRUE(wave.NormalizeChannels());
    ASSERT_TRUE(wave.SaveWaveToFile("out.wav"));
    CSoundWave read;
    ASSERT_TRUE(read.LoadWaveFromFile("out.wav"));
    EXPECT_EQ(DataOf(read), Bytes({0xFF, 0x7F, 0x00, 0xC0}));
}

TEST_F(WaveSamplesTest, AFailedWriteIsReportedAndLeavesNoFile) {
    CSoundWave wave;
    Load(wave, FmtOf(1, 8), Bytes({1, 2, 3}));
    ASSERT_TRUE(wave.SplitIntoChannels());
    // The name is taken by a folder, so the written file cannot take its place.
    std::filesystem::create_directories(Path("sounds\\out.wav\\inner"));
    EXPECT_FALSE(wave.SaveWaveToFile("sounds\\out.wav"));
    EXPECT_TRUE(Logged("ERROR: CSoundWave::SaveWaveToFile cannot write sounds\\out.wav"));
    EXPECT_TRUE(std::filesystem::is_directory(Path("sounds\\out.wav\\inner")));
    EXPECT_EQ(plat::ListDirectory("sounds", "*"), std::vector<std::string>{});

    EXPECT_FALSE(wave.SaveWaveToFile("missing\\out.wav"));
    EXPECT_TRUE(Logged("ERROR: CSoundWave::SaveWaveToFile cannot write missing\\out.wav"));
    EXPECT_FALSE(std::filesystem::exists(Path("missing")));
}

}  // namespace
