#include "core/FieldRange.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Built on first use: the readers' sources list their tables while the program starts, in an
// order C++ leaves open.
std::vector<const FileFields*>& Declared() {
    static std::vector<const FileFields*> declared;
    return declared;
}

// Below this a whole number is said with all its digits; above it, as short as it reads.
constexpr double kWholeNumbers = 1e15;

}  // namespace

double FieldRange::Within(double value, double fallback) const {
    if (std::isnan(value)) return fallback;
    return std::clamp(value, least, most);
}

const FieldRange* FileFields::Find(std::string_view name, uint32_t at) const {
    for (const FieldRange& range : fields)
        if (name == range.field && range.at == at) return &range;
    return nullptr;
}

std::span<const FileFields* const> AllDeclaredFields() { return Declared(); }

DeclaredFields::DeclaredFields(const FileFields& fields) { Declared().push_back(&fields); }

std::string SaidNumber(double value) {
    if (std::isnan(value)) return "nan";
    char text[32];
    // A whole number is said whole: 4294967296 past a range that ends at 4294967295 would both
    // read 4.29497e+09.
    if (std::fabs(value) < kWholeNumbers && value == std::floor(value)) std::snprintf(text, sizeof text, "%.0f", value);
    else std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string SaidBeyond(const FieldRange& range, double value) {
    return std::string(range.field) + " " + SaidNumber(value) + " is outside the " + SaidNumber(range.least) + " to " +
           SaidNumber(range.most) + " the game can play";
}

std::string SaidOutside(std::string_view file, std::string_view where, const FieldRange& range, double value,
                        std::string_view outcome) {
    std::string said = "ERROR: ";
    said.append(file).append(" ").append(where).append(": ").append(SaidBeyond(range, value));
    if (!outcome.empty()) said.append("; ").append(outcome);
    return said;
}

std::string SaidOutside(std::string_view file, size_t line, const FieldRange& range, double value,
                        std::string_view outcome) {
    return SaidOutside(file, "line " + std::to_string(line), range, value, outcome);
}

std::string TakenInstead(const FieldRange& range, double value, double fallback) {
    if (range.beyond == Beyond::Clamped && !std::isnan(value))
        return SaidNumber(range.Within(value, fallback)) + " is taken";
    return "the default " + SaidNumber(fallback) + " is kept";
}
