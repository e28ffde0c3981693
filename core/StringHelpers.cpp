/*
 * Byte-string helpers over null-terminated char buffers. Two case foldings exist side by side.
 * FoldAscii moves only A-Z and drives StrICmp and CharEqualsNoCase. ConvertThroughTables maps each
 * byte through the two parallel case tables and drives ToUpperPL, ToLowerPL, and StrIContains and
 * StrICmpPL, which work on copies made by LowerPLCopy. FormatFloat chains FloatToFixedText, a
 * rounding pass over the digit string and PadDecimals, and returns one static buffer that every
 * call reuses.
 */
#include "core/StringHelpers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/os/Files.h"

const unsigned char kUpperCaseTable[kCaseTableSize] = {
    'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P', 'Q', 'R',
    'S', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z', 0xA5, 0xC6, 0xCA, 0xA3, 0xD1, 0xD3, 0x8C, 0x8F, 0xAF};
const unsigned char kLowerCaseTable[kCaseTableSize] = {
    'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 'o', 'p', 'q', 'r',
    's', 't', 'u', 'v', 'w', 'x', 'y', 'z', 0xB9, 0xE6, 0xEA, 0xB3, 0xF1, 0xF3, 0x9C, 0x9F, 0xBF};

// Only 'A' to 'Z' move, by the fixed ASCII distance, so 'Q' gives 'q'; bytes above 0x7F and all
// other characters come back unchanged.
char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

namespace {

// Each byte is looked up in from with memchr, and the index of its first match picks the byte at
// the same index of to; a byte absent from from is kept. With the upper-to-lower tables, 'C' sits
// at index 2 and becomes 'c'.
void ConvertThroughTables(char* text, const unsigned char* from, const unsigned char* to) {
    if (!text) return;
    for (char* p = text; *p; ++p) {
        const void* hit = std::memchr(from, static_cast<unsigned char>(*p), kCaseTableSize);
        if (hit) *p = static_cast<char>(to[static_cast<const unsigned char*>(hit) - from]);
    }
}

std::string LowerPLCopy(const char* text) {
    std::string copy(text ? text : "");
    ConvertThroughTables(copy.data(), kUpperCaseTable, kLowerCaseTable);
    return copy;
}

}  // namespace

bool StrStartsWith(const char* text, const char* prefix) {
    if (!text || !prefix) return false;
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

int StrIContains(const char* text, const char* part) {
    // The empty-text test comes first, so an empty text with an empty part still gives 0.
    if (!text || !*text) return 0;
    if (!part || !*part) return 1;
    std::string t = LowerPLCopy(text);
    std::string p = LowerPLCopy(part);
    return t.find(p) != std::string::npos ? 1 : 0;
}

int StrFind(const char* text, const char* part) {
    if (!text || !*text || !part) return -1;
    const char* hit = std::strstr(text, part);
    return hit ? static_cast<int>(hit - text) : -1;
}

int StrICmp(const char* a, const char* b) {
    if (!a) a = "";
    if (!b) b = "";
    for (; *a && *b; ++a, ++b) {
        signed char ca = static_cast<signed char>(FoldAscii(*a));
        signed char cb = static_cast<signed char>(FoldAscii(*b));
        // Example: "abc" against "ABd" folds to 'c' and 'd' at the third byte and gives -1.
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (!*a && !*b) return 0;
    return !*a ? -1 : 1;
}

int StrICmpPL(const char* a, const char* b) {
    int c = std::strcmp(LowerPLCopy(a).c_str(), LowerPLCopy(b).c_str());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool CharEqualsNoCase(char c1, char c2) { return FoldAscii(c1) == FoldAscii(c2); }

void ToUpperPL(char* text) { ConvertThroughTables(text, kLowerCaseTable, kUpperCaseTable); }

void ToLowerPL(char* text) { ConvertThroughTables(text, kUpperCaseTable, kLowerCaseTable); }

bool CopyBounded(char* out, size_t size, const char* text) {
    if (!text) text = "";
    if (size == 0) return !*text;
    // strnlen stops at size - 1, which keeps one byte for the terminator. Example: size 4 with
    // "hello" gives n 3; text[3] is 'l', so out holds "hel" and the result is false.
    const size_t n = strnlen(text, size - 1);
    const bool whole = !text[n];
    std::memmove(out, text, n);
    out[n] = 0;
    return whole;
}

void TrimRight(char* text) {
    if (!text) return;
    size_t n = std::strlen(text);
    while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\t')) text[--n] = 0;
}

void CutAtFirstBlank(char* text) {
    if (!text) return;
    if (char* blank = std::strchr(text, ' ')) *blank = 0;
}

bool IsValidName(const char* name) {
    if (!name) return false;
    for (const char* p = name; *p; ++p) {
        char c = *p;
        // Letters are tested by ASCII range, so any byte above 0x7F fails the name.
        bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '!' ||
                  c == '_' || c == '\\' || c == '.' || c == '-';
        if (!ok) return false;
    }
    return true;
}

std::string InvalidNameReason(const char* what, const char* name) {
    return std::string("The ") + what + " file name \"" + (name ? name : "") +
           "\" holds a character a game file name cannot: only letters, digits and ! _ - . \\ are allowed.";
}

std::string FolderPath(const char* path) {
    std::string shown = path ? path : "";
    std::replace(shown.begin(), shown.end(), '\\', '/');
    return shown;
}

bool FileExists(const char* path) {
    if (!path || !*path) return false;
    FILE* file = plat::OpenFile(path, "rb");
    if (!file) return false;
    std::fclose(file);
    return true;
}

void FloatToFixedText(float value, char* out, int size) {
    if (!out || size <= 0) return;
    value = std::fabs(value);
    char digits[128];
    if (std::isnan(value)) std::strcpy(digits, "nan");
    else if (std::isinf(value)) std::strcpy(digits, "inf");
    else {
        // The end pointer leaves the last of the 128 bytes unused, so the terminator written at
        // result.ptr lands inside digits.
        auto result = std::to_chars(digits, digits + sizeof digits - 1, value, std::chars_format::fixed);
        *result.ptr = 0;
    }
    CopyBounded(out, static_cast<size_t>(size), digits);
}

void PadDecimals(char* text, int size, int decimals) {
    if (!text || size <= 0 || decimals <= 0) return;
    size_t length = std::strlen(text);
    const char* point = std::strchr(text, '.');
    int have = point ? static_cast<int>(length - (point - text) - 1) : 0;
    if (!point && length + 1 < static_cast<size_t>(size)) text[length++] = '.';
    // Each pass appends one zero while a byte stays free for the terminator, so a full buffer
    // stops the padding short of decimals. Example: "100" with 2 decimals first becomes "100." and
    // then "100.00".
    for (; have < decimals && length + 1 < static_cast<size_t>(size); ++have) text[length++] = '0';
    text[length] = 0;
}

const char* FormatFloat(float value, int decimals) {
    static char result[128];
    if (decimals < 0) decimals = 0;
    if (decimals > 32) decimals = 32;

    char text[128];
    FloatToFixedText(value, text, sizeof text);
    bool negative = value < 0;
    if (std::isnan(value) || std::isinf(value)) {
        // The sign and the text within the result, whatever the text's buffer could hold.
        std::snprintf(result, sizeof result, "%s%.126s", negative ? "-" : "", text);
        return result;
    }

    // Split into the integer digits and the decimal digits.
    std::string integer(text);
    std::string fraction;
    if (size_t point = integer.find('.'); point != std::string::npos) {
        fraction = integer.substr(point + 1);
        integer.resize(point);
    }
    if (static_cast<int>(fraction.size()) > decimals) {
        // Rounding is half up and looks at the first dropped digit alone. "2.675" with 2 decimals
        // has fraction "675", and its third digit '5' rounds up; "2.6749" would keep "67".
        bool roundUp = fraction[decimals] >= '5';
        fraction.resize(decimals);
        if (roundUp) {
            // Add one to the last kept digit, carrying through the decimals into the integer part.
            std::string kept = integer + fraction;
            int i = static_cast<int>(kept.size()) - 1;
            for (; i >= 0; --i) {
                if (kept[i] == '9') {
                    kept[i] = '0';
                } else {
                    ++kept[i];
                    break;
                }
            }
            // Carry out of the top digit: 9.99 with 1 decimal gives kept "99", both digits turn to
            // '0', and a leading '1' makes "100".
            if (i < 0) kept.insert(kept.begin(), '1');
            // The last fraction.size() digits go back to the fraction, so "100" above splits into
            // "10" and "0" and prints as 10.0, while "268" from 2.675 splits into "2" and "68".
            integer = kept.substr(0, kept.size() - fraction.size());
            fraction = kept.substr(kept.size() - fraction.size());
        }
    }
    // With 0 decimals no point is written: 2.5 rounds its fraction "5" up and prints "3".
    std::snprintf(result, sizeof result, "%s%s%s%s", negative ? "-" : "", integer.c_str(), decimals > 0 ? "." : "",
                  fraction.c_str());
    PadDecimals(result, sizeof result, decimals);
    return result;
}
