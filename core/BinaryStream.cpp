/*
 * Reads and writes raw values on a stdio stream in host byte order, counting the requested bytes
 * in g_Settings. Strings go out as an int32 length followed by the characters, with no terminator,
 * and readers must mirror the writers' order. Short reads zero the missing bytes, so values read
 * past the end come out as zero, and FileReadComplete reports the failure afterwards. FileChecksum
 * hashes a whole file.
 */
#include "core/BinaryStream.h"

#include <cstring>

#include "core/EOrientation.h"
#include "core/ESettings.h"
#include "platform/os/Files.h"

void FileWrite(FILE* stream, const void* data, int n) {
    if (!stream || !data || n <= 0) return;
    std::fwrite(data, 1, static_cast<size_t>(n), stream);
    // Counts the bytes asked for, whether or not fwrite took them all.
    g_Settings.CountBytesWritten(static_cast<u32>(n));
}

size_t FileRead(FILE* stream, void* data, int n) {
    if (!stream || !data || n <= 0) return 0;
    size_t got = std::fread(data, 1, static_cast<size_t>(n), stream);
    // A short read leaves no stale bytes in the target.
    if (got < static_cast<size_t>(n)) std::memset(static_cast<char*>(data) + got, 0, static_cast<size_t>(n) - got);
    // The count is the number requested, not the number received.
    g_Settings.CountBytesRead(static_cast<u32>(n));
    return got;
}

void FileWriteBool(FILE* stream, bool value) {
    uint8_t byte = value ? 1 : 0;
    FileWrite(stream, &byte, 1);
}

void FileReadBool(FILE* stream, bool* value) {
    if (!stream || !value) return;
    uint8_t byte = 0;
    // A failed read leaves byte at 0, which gives false.
    FileRead(stream, &byte, 1);
    *value = byte != 0;
}

void FileWriteInt(FILE* stream, int32_t value) { FileWrite(stream, &value, sizeof value); }

void FileReadInt(FILE* stream, int32_t* value) { FileRead(stream, value, sizeof *value); }

void FileWriteFloat(FILE* stream, float value) { FileWrite(stream, &value, sizeof value); }

void FileReadFloat(FILE* stream, float* value) { FileRead(stream, value, sizeof *value); }

void FileWriteOrientation(FILE* stream, const EOrientation& orientation) {
    uint8_t bytes[kOrientationBytes];
    OrientationToBytes(orientation, bytes);
    FileWrite(stream, bytes, static_cast<int>(kOrientationBytes));
}

void FileReadOrientation(FILE* stream, EOrientation* orientation) {
    if (!stream || !orientation) return;
    uint8_t bytes[kOrientationBytes];
    FileRead(stream, bytes, static_cast<int>(kOrientationBytes));
    *orientation = OrientationFromBytes(bytes);
}

// True only while the stream has hit neither end of file nor an error, so check it after a run of
// reads.
bool FileReadComplete(FILE* stream) { return stream && !std::feof(stream) && !std::ferror(stream); }

void BinaryTransfer::Orientation(EOrientation& orientation) {
    // m_writing picks the direction, so one call sequence serves both saving and loading.
    if (m_writing) FileWriteOrientation(m_stream, orientation);
    else FileReadOrientation(m_stream, &orientation);
}

void FileWriteString(FILE* stream, const char* text) {
    if (!stream) return;
    if (!text) text = "";
    int32_t length = static_cast<int32_t>(std::strlen(text));
    FileWriteInt(stream, length);
    // An empty string writes only its length, because FileWrite skips a count of zero.
    FileWrite(stream, text, length);
}

namespace {

// Reads `length` characters into the string, a block at a time, stopping early at the end of the
// stream so that a damaged length cannot make the reader allocate or loop without bound.
void ReadCharacters(FILE* stream, int32_t length, std::string& out) {
    char block[4096];
    // A zero or negative length reads nothing and leaves the string empty.
    while (length > 0) {
        int n = length < static_cast<int32_t>(sizeof block) ? length : static_cast<int>(sizeof block);
        size_t got = FileRead(stream, block, n);
        out.append(block, got);
        if (got < static_cast<size_t>(n)) break;
        length -= n;
    }
}

}  // namespace

void FileReadString(FILE* stream, char* buffer, int capacity) {
    if (!stream || !buffer || capacity <= 0) return;
    std::string text;
    FileReadString(stream, &text);
    // The whole string is consumed from the stream even when only capacity - 1 characters fit. A
    // capacity of 1 gives an empty string.
    size_t kept = text.size() < static_cast<size_t>(capacity - 1) ? text.size() : static_cast<size_t>(capacity - 1);
    std::memcpy(buffer, text.data(), kept);
    buffer[kept] = 0;
}

void FileReadString(FILE* stream, std::string* text) {
    if (!stream || !text) return;
    int32_t length = 0;
    FileReadInt(stream, &length);
    text->clear();
    ReadCharacters(stream, length, *text);
}

uint32_t FileChecksum(const char* path) {
    // Returns 0 for an empty path or a file that does not open. An empty file gives the starting
    // value 2166136261.
    if (!path || !*path) return 0;
    FILE* file = plat::OpenFile(path, "rb");
    if (!file) return 0;
    // FNV-1a over the bytes, fed a 4096-byte block at a time.
    uint32_t hash = 2166136261u;
    unsigned char block[4096];
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0)
        for (size_t i = 0; i < got; ++i) hash = (hash ^ block[i]) * 16777619u;
    std::fclose(file);
    return hash;
}
