#pragma once
// A text file built line by line in memory and written whole. Every line ends with CR LF: the
// world loader splits its files at CR, so a file with bare line feeds would read as one line.
#include <string>

class TextLineWriter {
public:
    // One line: the formatted text, then CR LF.
    void Line(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Writes the lines to the file, whole or not at all: an old file stays as it was when the new
    // one cannot be written. False then, and the console says which file and why.
    bool Save(const char* fileName) const;
    const std::string& Text() const { return m_text; }

private:
    std::string m_text;
};
