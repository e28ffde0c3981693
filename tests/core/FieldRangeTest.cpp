// A field's declared range: what it holds, what a value outside it becomes, and how that is said.
#include "core/FieldRange.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Each range gives the field's name, its place (matched by `Find`'s second argument), the low and
// high ends, and what happens to a value outside.
constexpr FieldRange kClamped{"Mass", 1, 50, 50000, Beyond::Clamped};
constexpr FieldRange kKept{"skala", 2, -1, 1, Beyond::Kept};

// Both ends are held. NaN and either infinity are not held, nor are tiny or huge values.
TEST(FieldRangeTest, AValueIsHeldByItsRangeEndsIncludedAndNoNaNIs) {
    const struct {
        double value;
        bool held;
    } cases[] = {{50, true},           {50000, true},      {1200, true},      {49.999, false},
                 {50000.001, false},   {0, false},         {-1, false},       {1e-30, false},
                 {1e30, false},        {kNaN, false},      {kInfinity, false}, {-kInfinity, false}};
    for (const auto& c : cases) EXPECT_EQ(kClamped.Holds(c.value), c.held) << c.value;
}

// `Within(value, default)` keeps a held value and clamps any other, infinities included, to the
// nearest end. NaN keeps the default, 800 here.
TEST(FieldRangeTest, AValueOutsideIsTakenAtTheNearestEndAndANaNKeepsTheDefault) {
    const struct {
        double value, within;
    } cases[] = {{1200, 1200}, {-1, 50}, {1e30, 50000}, {kInfinity, 50000}, {-kInfinity, 50}, {kNaN, 800}};
    for (const auto& c : cases) EXPECT_EQ(kClamped.Within(c.value, 800), c.within) << c.value;
}

// `TakenInstead` words the tail: "50000 is taken" for a clamped value, or "the default … is kept"
// for NaN or a Kept field. The place can be a line number or free words such as "frame 7", and the
// tail can be any phrase.
TEST(FieldRangeTest, ItIsSaidWithTheFileTheLineTheFieldTheValueTheRangeAndWhatWasTaken) {
    EXPECT_EQ(SaidOutside("scripts\\vehicles\\tractor.txt", 12, kClamped, 1e30, TakenInstead(kClamped, 1e30, 800)),
              "ERROR: scripts\\vehicles\\tractor.txt line 12: Mass 1e+30 is outside the 50 to 50000 the game can "
              "play; 50000 is taken");
    EXPECT_EQ(SaidOutside("a.txt", 3, kClamped, kNaN, TakenInstead(kClamped, kNaN, 800)),
              "ERROR: a.txt line 3: Mass nan is outside the 50 to 50000 the game can play; the default 800 is kept");
    EXPECT_EQ(SaidOutside("a.txt", 3, kKept, 2, TakenInstead(kKept, 2, 1)),
              "ERROR: a.txt line 3: skala 2 is outside the -1 to 1 the game can play; the default 1 is kept");
    EXPECT_EQ(SaidOutside("intro.bin", "frame 7", kKept, -kInfinity, "the scene is not played"),
              "ERROR: intro.bin frame 7: skala -inf is outside the -1 to 1 the game can play; the scene is not played");
}

// A whole number just past a range's end reads apart from the end; a number of many digits or a
// fraction reads as short as it can.
TEST(FieldRangeTest, AWholeNumberIsSaidWithAllItsDigits) {
    // Whole numbers beyond the 32-bit range print every digit, while 1e30 and -1e-30 use exponent
    // form. Infinity and NaN print as "-inf" and "nan".
    const struct {
        double value;
        const char* said;
    } cases[] = {{4294967296.0, "4294967296"}, {-2147483648.0, "-2147483648"}, {100000, "100000"},
                 {0.001, "0.001"},             {1e30, "1e+30"},                {-1e-30, "-1e-30"},
                 {2.5, "2.5"},                 {-kInfinity, "-inf"},           {kNaN, "nan"}};
    for (const auto& c : cases) EXPECT_EQ(SaidNumber(c.value), c.said) << c.said;
}

// Two fields share the name "pos" at places 1 and 2. Constructing `kListed` declares the format,
// which must then appear exactly once in `AllDeclaredFields()`.
constexpr FieldRange kTestFields[] = {{"pos", 1, -10, 10, Beyond::Refused}, {"pos", 2, 0, 5, Beyond::Refused}};
constexpr FileFields kTestFormat{"test format", kTestFields};
const DeclaredFields kListed{kTestFormat};

// With no place, `Find` gives the field at place 1. An unknown place or name gives nullptr.
TEST(FieldRangeTest, ADeclaredFormatIsListedOnceAndFindsItsFieldsByNameAndPlace) {
    int listed = 0;
    for (const FileFields* format : AllDeclaredFields()) listed += format == &kTestFormat;
    EXPECT_EQ(listed, 1);
    EXPECT_EQ(kTestFormat.Find("pos", 2), &kTestFields[1]);
    EXPECT_EQ(kTestFormat.Find("pos"), &kTestFields[0]);
    EXPECT_EQ(kTestFormat.Find("pos", 3), nullptr);
    EXPECT_EQ(kTestFormat.Find("nr"), nullptr);
}

}  // namespace
