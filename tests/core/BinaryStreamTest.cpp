// Binary stream helpers: exact bytes, little-endian, no tags, and the byte counters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/BinaryStream.h"
#include "core/EOrientation.h"
#include "core/ESettings.h"
#include "support/GameGlobals.h"
#include "support/TestSupport.h"

namespace {

// Three floats with no padding, so FileWriteDV and FileReadDV move 12 bytes in x, y, z order, as
// the expected bytes assume.
struct Vec3 {
    float x, y, z;
};

// Must be called with the position at the end of the written data, because ftell supplies the
// size. It flushes pending writes, reads from the start, shrinks the buffer to what fread
// returned, and rewinds so reads that follow begin at byte 0.
std::vector<unsigned char> Contents(FILE* f) {
    std::fflush(f);
    long size = std::ftell(f);
    std::vector<unsigned char> bytes(static_cast<size_t>(size));
    std::rewind(f);
    size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
    bytes.resize(got);
    std::rewind(f);
    return bytes;
}

class BinaryStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        // tmpfile gives an anonymous file that fclose in TearDown removes.
        m_file = std::tmpfile();
        ASSERT_NE(m_file, nullptr);
        // The byte counters are global and grow across tests, so each test compares against this
        // snapshot.
        m_read0 = g_Settings.m_uBytesRead;
        m_written0 = g_Settings.m_uBytesWritten;
    }
    void TearDown() override { std::fclose(m_file); }

    // Unsigned subtraction gives the right difference even if a counter wrapped.
    u32 Written() const { return g_Settings.m_uBytesWritten - m_written0; }
    u32 Read() const { return g_Settings.m_uBytesRead - m_read0; }

    FILE* m_file = nullptr;
    u32 m_read0 = 0;
    u32 m_written0 = 0;
};

TEST_F(BinaryStreamTest, WritesValuesInMemoryOrderWithNothingBetween) {
    FileWriteBool(m_file, true);
    FileWriteBool(m_file, false);
    FileWriteInt(m_file, 0x01020304);
    FileWriteInt(m_file, -2);
    FileWriteFloat(m_file, 1.0f);
    FileWriteString(m_file, "ab");
    FileWriteDV(m_file, Vec3{1.0f, -2.0f, 0.5f});
    // A bool is one byte, an int four bytes least significant first, and a string a 4-byte length
    // and its characters: 2 + 4 + 4 + 4 + 6 + 12 = 32 bytes.
    std::vector<unsigned char> expected = {
        1, 0,                    // bools
        4, 3, 2, 1,              // int, little-endian
        0xFE, 0xFF, 0xFF, 0xFF,  // -2
        0, 0, 0x80, 0x3F,        // 1.0f
        2, 0, 0, 0, 'a', 'b',    // length-prefixed string without terminator
        0, 0, 0x80, 0x3F, 0, 0, 0, 0xC0, 0, 0, 0, 0x3F,  // x, y, z
    };
    EXPECT_EQ(Contents(m_file), expected);
    EXPECT_EQ(Written(), expected.size());
}

TEST_F(BinaryStreamTest, ReadsBackWhatWasWrittenAndCountsTheBytes) {
    FileWriteBool(m_file, true);
    FileWriteInt(m_file, -123456);
    FileWriteFloat(m_file, 3.25f);
    FileWriteString(m_file, "tractor");
    FileWriteString(m_file, "");
    FileWriteDV(m_file, Vec3{4.0f, 5.0f, 6.0f});
    std::rewind(m_file);

    bool b = false;
    int32_t i = 0;
    float f = 0;
    // Filled with junk so the test shows that the reads overwrite it, including the read of the
    // empty string.
    char text[32] = "junk";
    std::string empty = "junk";
    Vec3 v{};
    FileReadBool(m_file, &b);
    FileReadInt(m_file, &i);
    FileReadFloat(m_file, &f);
    FileReadString(m_file, text, sizeof text);
    FileReadString(m_file, &empty);
    FileReadDV(m_file, &v);
    EXPECT_TRUE(b);
    EXPECT_EQ(i, -123456);
    EXPECT_EQ(f, 3.25f);
    EXPECT_STREQ(text, "tractor");
    EXPECT_EQ(empty, "");
    EXPECT_EQ(v.x, 4.0f);
    EXPECT_EQ(v.y, 5.0f);
    EXPECT_EQ(v.z, 6.0f);
    // 36 bytes in all; the empty string costs only its 4-byte length.
    EXPECT_EQ(Read(), 1u + 4 + 4 + (4 + 7) + 4 + 12);
    EXPECT_EQ(Read(), Written());
}

TEST_F(BinaryStreamTest, AnOrientationTakesItsBinaryFormAndReadsBackExactly) {
    const DV direction{0.3f, -0.8f, 0.52f};
    const EOrientation o = EOrientation::EOrientationFromDirection(&direction);
    FileWriteOrientation(m_file, o);
    FileWriteInt(m_file, 42);
    std::vector<unsigned char> bytes = Contents(m_file);
    std::vector<unsigned char> form(kOrientationBytes);
    OrientationToBytes(o, form.data());
    // The orientation's byte form comes first with nothing before it, and the int follows
    // directly.
    ASSERT_EQ(bytes.size(), kOrientationBytes + 4);
    EXPECT_TRUE(std::equal(form.begin(), form.end(), bytes.begin()));

    EOrientation back;
    int32_t after = 0;
    // Contents left the file rewound, so reading starts at the orientation.
    FileReadOrientation(m_file, &back);
    FileReadInt(m_file, &after);
    // memcmp checks every byte, so the value read back matches the one written bit for bit.
    EXPECT_EQ(std::memcmp(&back, &o, sizeof o), 0);
    EXPECT_EQ(after, 42);
    EXPECT_EQ(Read(), kOrientationBytes + 4);
    EXPECT_EQ(Written(), kOrientationBytes + 4);
}

TEST_F(BinaryStreamTest, AnyNonZeroByteReadsAsTrue) {
    unsigned char bytes[] = {7, 0};
    FileWrite(m_file, bytes, 2);
    std::rewind(m_file);
    bool a = false, b = true;
    FileReadBool(m_file, &a);
    FileReadBool(m_file, &b);
    EXPECT_TRUE(a);
    EXPECT_FALSE(b);
}

TEST_F(BinaryStreamTest, AStringLongerThanTheBufferKeepsTheStreamInStep) {
    FileWriteString(m_file, "abcdefgh");
    FileWriteInt(m_file, 42);
    std::rewind(m_file);
    // Room for three characters and the terminator; the other five characters must be skipped so
    // the int after them still reads as 42.
    char small[4];
    FileReadString(m_file, small, sizeof small);
    int32_t after = 0;
    FileReadInt(m_file, &after);
    EXPECT_STREQ(small, "abc");
    EXPECT_EQ(after, 42);
}

TEST_F(BinaryStreamTest, DamagedLengthsReadSafely) {
    // A negative length reads as an empty string; a length far past the end of the file gives the
    // 3 bytes actually there.
    FileWriteInt(m_file, -5);
    FileWriteInt(m_file, 1000000);  // more characters than the file holds
    FileWrite(m_file, "xyz", 3);
    std::rewind(m_file);
    std::string negative = "junk";
    std::string truncated;
    FileReadString(m_file, &negative);
    FileReadString(m_file, &truncated);
    EXPECT_EQ(negative, "");
    EXPECT_EQ(truncated, "xyz");
}

TEST_F(BinaryStreamTest, NullStreamsAndTargetsDoNothing) {
    FileWriteInt(nullptr, 1);
    FileWriteBool(nullptr, true);
    FileWriteString(nullptr, "a");
    // Counts of zero and below write nothing, just like the null streams and targets around them,
    // so the counters and the file stay empty.
    FileWrite(m_file, "abc", 0);
    FileWrite(m_file, "abc", -1);
    bool b = false;
    FileReadBool(nullptr, &b);
    FileReadBool(m_file, nullptr);
    FileReadInt(m_file, nullptr);
    FileWriteOrientation(nullptr, EOrientation());
    FileReadOrientation(m_file, nullptr);
    EXPECT_EQ(Written(), 0u);
    EXPECT_EQ(Read(), 0u);
    EXPECT_TRUE(Contents(m_file).empty());
}

class FileChecksumTest : public test::StartDirTest {
protected:
    // Puts the core globals back to their starting state for each test in the fixture's directory.
    void ResetGlobals() override { test::ResetCoreGlobals(); }
};

TEST_F(FileChecksumTest, DependsOnEveryByte) {
    // The first two 10000-byte files differ only in their last byte; the third is identical to the
    // first; a missing file checksums to 0.
    WriteFile("a.bin", std::string(10000, 'a'));
    WriteFile("b.bin", std::string(9999, 'a') + "b");
    WriteFile("c.bin", std::string(10000, 'a'));
    EXPECT_NE(FileChecksum("a.bin"), FileChecksum("b.bin"));
    EXPECT_EQ(FileChecksum("a.bin"), FileChecksum("c.bin"));
    EXPECT_EQ(FileChecksum("missing.bin"), 0u);
}

}  // namespace
