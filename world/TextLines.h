#pragma once
// The lines of a text file held in memory. The world, path and route files are written on
// Windows, by hand or by tools, so a line may end with CR LF, a bare LF or a bare CR; each ends the
// line, and no character of the next line is lost. A line longer than the limit is read up to
// there and its rest passed over (see OverlongLines); the reader says such lines once.
#include <cstddef>
#include <string_view>

#include "core/OverlongLines.h"

class TextLines {
public:
    TextLines(std::string_view text, size_t limit)
        : m_text(text), m_limit(limit), m_overlong(limit, OverlongLines::Fate::ReadUpToTheLimit) {}

    // The next line, without its line end; false when the text is used up. The last line may end
    // at the end of the text.
    bool Next(std::string_view& line);
    // The next line as the script files are read: terminated in a buffer of limit + 1 bytes (or
    // more), tabs as blanks and every text key replaced by its text (cut to the buffer).
    bool NextScriptLine(char* buffer, size_t capacity);

    // The number of the line given last, counting from 1.
    size_t LineNumber() const { return m_lineNumber; }
    // True when the line given last runs to the end of the text with no line end after it: the
    // text may have been cut inside that line.
    bool EndsUnterminated() const { return m_unterminated; }
    // The console line of the lines given so far that were longer than the limit, naming the file.
    void ReportOverlong(const char* file) const { m_overlong.Report(file); }

private:
    std::string_view m_text;
    size_t m_limit;
    size_t m_position = 0;
    size_t m_lineNumber = 0;
    bool m_unterminated = false;
    OverlongLines m_overlong;
};

// A file whose last line lacks words or names no keyword of its format was cut inside a record:
// what was read stays, and the console says once where the file ends ("a record", "the record of
// route 3").
void ReportEndInsideRecord(const char* file, const char* record, size_t lineNumber, std::string_view line);
