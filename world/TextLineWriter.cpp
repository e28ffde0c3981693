/*
 * Formats lines into one growing string and writes that string out in a single call, telling the
 * console when the write fails.
 */
#include "world/TextLineWriter.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/EConsole.h"
#include "platform/os/Files.h"

void TextLineWriter::Line(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list measure;
    // The first pass only measures, and a va_list can be walked once, so it gets its own copy.
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    // A format that yields nothing, or fails, adds only the line end.
    if (length > 0) {
        const size_t at = m_text.size();
        // One byte more for the terminator vsnprintf writes, cut back after so the string holds
        // only the text.
        m_text.resize(at + static_cast<size_t>(length) + 1);
        std::vsnprintf(m_text.data() + at, static_cast<size_t>(length) + 1, format, args);
        m_text.resize(at + static_cast<size_t>(length));
    }
    va_end(args);
    m_text += "\r\n";
}

bool TextLineWriter::Save(const char* fileName) const {
    if (plat::WriteFileBytes(fileName, m_text.data(), m_text.size())) return true;
    g_Console.PrintStr4("The file ", fileName, " could not be written: ", std::strerror(errno));
    return false;
}
