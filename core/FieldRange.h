#pragma once
// The numbers a file gives the game, each with the range the game can play declared once, beside
// the field where it is read, as a console variable declares its range with the variable. A value
// outside the range (a NaN and the infinities among them) is clamped into it, or the field keeps
// its default, or what the value makes is refused, as the field's declaration says; the reader says
// it once, with the file and the line.
//
// Each reader declares its file's fields in one table (`FileFields`) at namespace scope of its own
// source, and lists the table with `DeclaredFields`, so that every format the game reads numbers
// from can be enumerated: the tests drive every field so declared, past each end of its range.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>

// What becomes of a value outside its field's range.
enum class Beyond : uint8_t {
    Clamped,  // the nearest end of the range is taken (a NaN keeps the default)
    Kept,     // the field keeps its default
    Refused,  // what the value makes (a machine, a road, a scene, a level) is not made
};

// How a number is written in its file: as a word of a text line, or as binary of its width
// (little-endian, as the game's files are).
enum class Stored : uint8_t { Text, U8, U16, U32, I32, F32 };

struct FieldRange {
    // The field as the file names it: a text line's keyword, or a binary record's field.
    const char* field;
    // Where the number stands: in a text file, the word of the line (1, the first after the
    // keyword); in a binary file, the byte offset within its record.
    uint32_t at;
    double least, most;
    Beyond beyond;
    Stored stored = Stored::Text;
    // The value a file writes to leave the field at its default, taken without a word (a route's
    // easy time of 0: the normal one); a NaN, which nothing equals, where the format has none.
    double unset = std::numeric_limits<double>::quiet_NaN();

    // False for a NaN.
    bool Holds(double value) const { return value >= least && value <= most; }
    bool Unsets(double value) const { return value == unset; }
    // The value within the range: itself, the nearest end, or for a NaN the default given.
    double Within(double value, double fallback) const;
};

// One file format's numbers.
struct FileFields {
    // The format, as a modder knows it: "vehicle type", "path node", ...
    const char* format;
    std::span<const FieldRange> fields;

    // The field of that name standing at that place; null when the format declares none.
    const FieldRange* Find(std::string_view field, uint32_t at = 1) const;
};

// Every format declared, in the order their sources were started.
std::span<const FileFields* const> AllDeclaredFields();

// At namespace scope in a reader's source, beside its table: `const DeclaredFields kListed{kFields};`
struct DeclaredFields {
    explicit DeclaredFields(const FileFields& fields);
};

// "FIELD VALUE is outside the LEAST to MOST the game can play": why a value is not taken, where the
// fault it makes is said as part of another line (a machine that cannot be made for it).
std::string SaidBeyond(const FieldRange& range, double value);
// How a value outside its range is said: "ERROR: FILE line N: FIELD VALUE is outside the LEAST to
// MOST the game can play; OUTCOME". A binary file's record stands where the line would.
std::string SaidOutside(std::string_view file, std::string_view where, const FieldRange& range, double value,
                        std::string_view outcome);
std::string SaidOutside(std::string_view file, size_t line, const FieldRange& range, double value,
                        std::string_view outcome);
// "the value LEAST is taken" / "MOST" / "the default D is kept" for a value outside the range as its
// declaration takes it.
std::string TakenInstead(const FieldRange& range, double value, double fallback);
// A number as the game says it: as short as it reads (%g), a whole number below 1e15 with all its
// digits, a NaN as "nan".
std::string SaidNumber(double value);
