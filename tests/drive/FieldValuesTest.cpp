// Every number the game reads from a file, as the game itself declares its fields and their ranges
// (core/FieldRange.h: each reader lists its format's table), driven to 0, -1, a tiny and a huge
// value, a NaN and an infinity, and just past each end of its range, in the demo's own files, and
// played in the whole game: the race started straight from the configuration for the files a race
// reads, the new farmer's way from the intro into the first race for the intro's script and
// recorded frames. Many fields play in one run, each at the value of the run's kind.
//
// A run is judged as the broken files' table judges one (support/TableJudge.h: it ends in its
// time, no machine's trace holds a NaN, every machine the standing counts stands in the world and
// drives, a level not played is said in a fault report, nothing is said over and over, the run
// costs no more than a hostile file's run, the save folder is as it was); and, of this table's
// own: each value outside its field's range is said with its file and its field (a text file's
// with its line too), and the player's machine stands where the clean run's stands, never falling
// through the world. A field said only because another one kept the game from it plays again
// without the other (support/TableRuns.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "e2e/DemoRun.h"
#include "core/FieldRange.h"
#include "support/FileNames.h"
#include "support/GameStarts.h"
#include "support/TableRuns.h"

namespace {
// The file's names share a unity source with the other runs' files: they keep to a namespace of
// their own.
namespace field_values {

namespace fs = std::filesystem;
using test::LinesOf;
using test::Lowered;
using test::ReadWholeFile;
using test::WriteWholeFile;

// ---- The values ----

enum class Kind { Zero, MinusOne, Tiny, Huge, NaN, Infinity, BelowLeast, AboveMost };
constexpr Kind kKinds[] = {Kind::Zero, Kind::MinusOne,   Kind::Tiny,      Kind::Huge,
                           Kind::NaN,  Kind::Infinity, Kind::BelowLeast, Kind::AboveMost};

const char* NameOf(Kind kind) {
    switch (kind) {
        case Kind::Zero: return "Zero";
        case Kind::MinusOne: return "MinusOne";
        case Kind::Tiny: return "Tiny";
        case Kind::Huge: return "Huge";
        case Kind::NaN: return "NaN";
        case Kind::Infinity: return "Infinity";
        case Kind::BelowLeast: return "BelowLeast";
        case Kind::AboveMost: return "AboveMost";
    }
    return "";
}

bool Whole(double v) { return std::isfinite(v) && v == std::floor(v); }

// Just past an end of the range: a whole step past a range of whole numbers, otherwise a
// thousandth of the end's size (at least a thousandth), which a float still tells apart.
double JustPast(const FieldRange& f, bool above) {
    const double end = above ? f.most : f.least;
    const double step = Whole(f.least) && Whole(f.most) ? 1.0 : std::max(std::fabs(end) * 1e-3, 1e-3);
    return above ? end + step : end - step;
}

double ValueOf(Kind kind, const FieldRange& f) {
    switch (kind) {
        case Kind::Zero: return 0;
        case Kind::MinusOne: return -1;
        case Kind::Tiny: return 1e-30;
        case Kind::Huge: return 1e30;
        case Kind::NaN: return std::numeric_limits<double>::quiet_NaN();
        case Kind::Infinity: return std::numeric_limits<double>::infinity();
        case Kind::BelowLeast: return JustPast(f, false);
        case Kind::AboveMost: return JustPast(f, true);
    }
    return 0;
}

// A value written as its field is stored, and as the reader then reads it back: a whole number's
// field holds the value's bits in its width (-1 is every bit), a float's the nearest float. None
// when the storage cannot hold the value at all (a NaN in a whole number).
struct Written {
    std::string bytes;  // the field's bytes, or its word in a text line
    double read = 0;    // the value the reader sees
};

template <class T>
std::string BytesOf(T v) {
    std::string bytes(sizeof v, '\0');
    std::memcpy(bytes.data(), &v, sizeof v);
    return bytes;
}

template <class T>
std::optional<Written> AsWhole(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    constexpr double lowest = static_cast<double>(std::numeric_limits<T>::lowest());
    constexpr double highest = static_cast<double>(std::numeric_limits<T>::max());
    // Below a width's range, the value's bits (-1 in an unsigned field is its largest value);
    // beyond it, the largest the width holds.
    const double whole = std::round(value);
    if (whole > highest) return Written{BytesOf(std::numeric_limits<T>::max()), highest};
    if (whole < lowest) {
        const int64_t bits = static_cast<int64_t>(std::max(whole, -9.2e18));
        const T stored = static_cast<T>(bits);
        return Written{BytesOf(stored), static_cast<double>(stored)};
    }
    const T stored = static_cast<T>(whole);
    return Written{BytesOf(stored), static_cast<double>(stored)};
}

std::optional<Written> Write(double value, Stored stored) {
    switch (stored) {
        case Stored::Text: {
            char word[64];
            if (std::isnan(value)) std::snprintf(word, sizeof word, "nan");
            else if (std::isinf(value)) std::snprintf(word, sizeof word, value > 0 ? "inf" : "-inf");
            else std::snprintf(word, sizeof word, "%.9g", value);
            return Written{word, std::strtod(word, nullptr)};
        }
        case Stored::F32: {
            const float f = static_cast<float>(value);
            return Written{BytesOf(f), static_cast<double>(f)};
        }
        case Stored::U8: return AsWhole<uint8_t>(value);
        case Stored::U16: return AsWhole<uint16_t>(value);
        case Stored::U32: return AsWhole<uint32_t>(value);
        case Stored::I32: return AsWhole<int32_t>(value);
    }
    return std::nullopt;
}

// ---- Where each format's fields stand in the demo's files, and how a value is put there ----

// The run's own copy of a file of its linked game, to be written: a shipped file is a link to the
// copy every run shares, which no run may write through.
void MakeOwn(const fs::path& file) {
    if (!fs::is_symlink(file)) return;
    const std::string bytes = ReadWholeFile(file);
    fs::remove(file);
    WriteWholeFile(file, bytes);
}

// A field of a case, put in the game's files: the file (from the game's folder, with '/') and the
// words a line must hold to say it: its field, and a text file's line.
struct Placed {
    std::string path;
    std::vector<std::string> saidWith;
};

// What a format's writer is asked: the field, and what to write in it.
struct Ask {
    const FieldRange* field;
    Written value;
};

using Place =
    std::function<std::vector<Placed>(const fs::path& game, const FileFields& format, const std::vector<Ask>& asks)>;

// A text file of keyword lines, as the game's text formats are: a record begins at the line whose
// first word is the record's keyword (and name, where given); a field is word `at` of the first
// line of the record whose first word is its keyword. A field whose keyword the record lacks gets a
// line of its own at the record's end (its words before `at` 0): every field of the format the
// record lacks has its place there, a blank line where it is not asked, so that each field stands
// on the same line whatever else a run asks.
struct TextRecord {
    std::string path;
    const char* keyword;     // the record's first line's first word; null: the whole file
    const char* name;        // and its second, where the file holds several; null: the first
    const char* nextRecord;  // the first word of the line that begins the next record
};

std::vector<std::string> WordsOf(const std::string& line) {
    std::vector<std::string> words;
    size_t at = 0;
    while (true) {
        at = line.find_first_not_of(" \t\r", at);
        if (at == std::string::npos) break;
        const size_t end = line.find_first_of(" \t\r", at);
        words.push_back(line.substr(at, end - at));
        if (end == std::string::npos) break;
        at = end;
    }
    return words;
}

bool SameWord(const std::string& a, const char* b) { return Lowered(a) == Lowered(b); }

std::vector<Placed> PlaceInText(const fs::path& game, const TextRecord& record, const FileFields& format,
                                const std::vector<Ask>& asks) {
    MakeOwn(game / record.path);
    std::vector<std::string> lines = LinesOf(ReadWholeFile(game / record.path));
    // The record's lines: [begin, end).
    size_t begin = 0, end = lines.size();
    if (record.keyword) {
        begin = end;
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::vector<std::string> words = WordsOf(lines[i]);
            if (!words.empty() && SameWord(words[0], record.keyword) &&
                (!record.name || (words.size() > 1 && SameWord(words[1], record.name)))) {
                begin = i;
                break;
            }
        }
        EXPECT_LT(begin, lines.size()) << record.path << " holds no " << record.keyword << " record";
        for (size_t i = begin + 1; i < lines.size(); ++i) {
            const std::vector<std::string> words = WordsOf(lines[i]);
            if (!words.empty() && SameWord(words[0], record.nextRecord)) {
                end = i;
                break;
            }
        }
    }
    const auto lineOf = [&](const char* keyword) {
        for (size_t i = begin; i < end; ++i) {
            const std::vector<std::string> words = WordsOf(lines[i]);
            if (!words.empty() && SameWord(words[0], keyword)) return i;
        }
        return end;
    };
    // The places of the keywords the record lacks, in the order the format declares them.
    std::map<std::string, size_t> reserved;
    for (const FieldRange& field : format.fields) {
        if (lineOf(field.field) != end || reserved.count(Lowered(field.field))) continue;
        reserved[Lowered(field.field)] = 0;
    }
    {
        size_t at = end;
        for (const FieldRange& field : format.fields) {
            auto place = reserved.find(Lowered(field.field));
            if (place == reserved.end() || place->second) continue;
            place->second = at;
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at++), "");
        }
    }
    std::vector<Placed> placed;
    for (const Ask& ask : asks) {
        const auto kept = reserved.find(Lowered(ask.field->field));
        const size_t line = kept != reserved.end() ? kept->second : lineOf(ask.field->field);
        std::vector<std::string> words = WordsOf(lines[line]);
        if (words.empty()) words.push_back(ask.field->field);
        while (words.size() <= ask.field->at) words.push_back("0");
        words[ask.field->at] = ask.value.bytes;
        std::string text;
        for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
        lines[line] = text;
        placed.push_back({record.path, {std::string(ask.field->field) + " ", "line " + std::to_string(line + 1) + ":"}});
    }
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    WriteWholeFile(game / record.path, text);
    return placed;
}

// A binary file's fields at their offsets from the record's start.
std::vector<Placed> PlaceInBinary(const fs::path& game, const std::string& path, size_t record,
                                  const std::vector<Ask>& asks) {
    MakeOwn(game / path);
    std::string bytes = ReadWholeFile(game / path);
    std::vector<Placed> placed;
    for (const Ask& ask : asks) {
        const size_t at = record + ask.field->at;
        EXPECT_LE(at + ask.value.bytes.size(), bytes.size()) << path << " " << ask.field->field;
        if (at + ask.value.bytes.size() > bytes.size()) continue;
        bytes.replace(at, ask.value.bytes.size(), ask.value.bytes);
        placed.push_back({path, {std::string(ask.field->field) + " "}});
    }
    WriteWholeFile(game / path, bytes);
    return placed;
}

// The player's machine in a direct start of the race: the race tractor, on its wheels and body.
constexpr const char* kPlayersType = "scripts/vehicles/racer.txt";
constexpr const char* kPlayersWheel = "prefabs/racer/wheel.x";
constexpr const char* kPlayersBody = "prefabs/racer/body_nocenter.x";
constexpr const char* kPlayersEngine = "sounds/engine_racer.wav";

// The extent of a text model's vertices along an axis (0 x, 1 y, 2 z).
double ModelExtent(const fs::path& model, int axis) {
    double low = std::numeric_limits<double>::max(), high = std::numeric_limits<double>::lowest();
    size_t vertices = 0;
    bool countNext = false;
    for (const std::string& line : LinesOf(ReadWholeFile(model))) {
        if (vertices > 0) {
            double v[3];
            if (std::sscanf(line.c_str(), " %lf;%lf;%lf;", &v[0], &v[1], &v[2]) == 3) {
                low = std::min(low, v[axis]);
                high = std::max(high, v[axis]);
            }
            --vertices;
        } else if (countNext) {
            vertices = std::strtoul(line.c_str(), nullptr, 10);
        }
        countNext = line.rfind("Mesh ", 0) == 0 && !line.empty() && line.back() == '{';
    }
    return high - low;
}

// A word of the type's file: the number after its keyword (the default where it has none).
double TypeNumber(const fs::path& game, const char* keyword, double fallback) {
    for (const std::string& line : LinesOf(ReadWholeFile(game / kPlayersType))) {
        const std::vector<std::string> words = WordsOf(line);
        if (words.size() > 1 && SameWord(words[0], keyword)) return std::strtod(words[1].c_str(), nullptr);
    }
    return fallback;
}

// The sizes the physics takes from the player's models, as MachineSizes.h says it takes them: a
// wheel's radius is half its model's height; the chassis box's half width mnoznik_fizyki_x times
// (half the body's width and 0.2), its half length mnoznik_fizyki_z times half the body's length.
// The model is scaled along the size's axis to give the size asked; a size no scale gives (a box
// narrower than the 0.2 it takes beyond the body) is not asked.
std::vector<Placed> PlaceModelSizes(const fs::path& game, const FileFields&, const std::vector<Ask>& asks) {
    std::vector<Placed> placed;
    for (const Ask& ask : asks) {
        const std::string field = ask.field->field;
        const int axis = static_cast<int>(ask.field->at) - 1;
        const bool wheel = field == "wheel radius";
        const std::string model = wheel ? kPlayersWheel : kPlayersBody;
        MakeOwn(game / model);
        const double half = 0.5 * ModelExtent(game / model, axis);
        double wanted = ask.value.read;
        if (field == "body half width") wanted = wanted / TypeNumber(game, "mnoznik_fizyki_x", 1) - 0.2;
        if (field == "body half length") wanted = wanted / TypeNumber(game, "mnoznik_fizyki_z", 1);
        const double factor = wanted / half;
        double scale[3] = {1, 1, 1};
        scale[axis] = factor;
        test::ScaleModelVertices(game / model, scale[0], scale[1], scale[2]);
        placed.push_back({model, {field + " "}});
    }
    return placed;
}

// Whether the model sizes' writer can give the value: a model's size is never below nothing, a text
// model holds no number that is no number, and the body's box is never narrower than what it takes
// beyond the body.
bool ModelSizeGiven(const FieldRange& f, double value) {
    if (!std::isfinite(value) || value < 0) return false;
    return std::string(f.field) != "body half width" || value >= 0.85 * 0.2;
}

// The wave's "fmt " chunk's body: after its id and size, wherever the chunk stands.
size_t FormatChunkBody(const fs::path& wave) {
    const std::string bytes = ReadWholeFile(wave);
    const size_t at = bytes.find("fmt ", 12);
    EXPECT_NE(at, std::string::npos) << wave;
    return at + 8;
}

// A frames file of the intro's scene, as a recording of it: a second of frames, the camera and the
// actors at the world's origin, unturned, at the field of view the script gives first.
constexpr const char* kIntroFrames = "scripts/cutscenes/intro.bin";
constexpr size_t kFrameBytes = 5324, kFrameCount = 30;

void PutFloat(std::string& bytes, size_t at, float v) { std::memcpy(bytes.data() + at, &v, sizeof v); }

void WriteIntroFrames(const fs::path& game) {
    MakeOwn(game / kIntroFrames);
    std::string bytes(4 + kFrameCount * kFrameBytes, '\0');
    const uint32_t count = kFrameCount;
    std::memcpy(bytes.data(), &count, sizeof count);
    for (size_t i = 0; i < kFrameCount; ++i) {
        const size_t frame = 4 + i * kFrameBytes;
        PutFloat(bytes, frame, static_cast<float>(i) / 30.0f);
        PutFloat(bytes, frame + 28, 1.0f);  // the camera's quaternion's w
        PutFloat(bytes, frame + 132, 0.8f);
        for (size_t actor = 0; actor < 8; ++actor) {
            const size_t block = frame + 140 + 648 * actor;
            PutFloat(bytes, block + 24, 1.0f);
            for (size_t w = 0; w < 4; ++w) PutFloat(bytes, block + 176 + 116 * w + 12, 1.0f);
        }
    }
    WriteWholeFile(game / kIntroFrames, bytes);
}

struct FormatWriter {
    const char* format;
    const test::Start* start;
    // Each field is said apart (a text file's line by line); else the file is refused whole at the
    // first field outside, and said for it.
    bool eachFieldSaid;
    Place place;
    bool (*given)(const FieldRange& f, double value) = nullptr;
};

const FormatWriter kWriters[] = {
    {"vehicle type", &test::kRace, true,
     [](const fs::path& g, const FileFields& f, const std::vector<Ask>& a) {
         return PlaceInText(g, {kPlayersType, "Vehicle", nullptr, "Vehicle"}, f, a);
     }},
    {"machine model sizes", &test::kRace, true, PlaceModelSizes, ModelSizeGiven},
    {"path file", &test::kRace, true,
     [](const fs::path& g, const FileFields& f, const std::vector<Ask>& a) {
         return PlaceInText(g, {"worlds/meadow.bzr", "bezier_node", "wyscig_start", "bezier_node"}, f, a);
     }},
    {"world file", &test::kRace, true,
     [](const fs::path& g, const FileFields& f, const std::vector<Ask>& a) {
         return PlaceInText(g, {"worlds/meadow.w", nullptr, nullptr, nullptr}, f, a);
     }},
    {"route table", &test::kRace, true,
     [](const fs::path& g, const FileFields& f, const std::vector<Ask>& a) {
         return PlaceInText(g, {"scripts/trasy.txt", "trasa", nullptr, "trasa"}, f, a);
     }},
    {"player profile", &test::kRace, true,
     [](const fs::path& g, const FileFields&, const std::vector<Ask>& a) {
         return PlaceInBinary(g, "save/0.prf", test::profile::kRecord, a);
     }},
    {"wave", &test::kRace, false,
     [](const fs::path& g, const FileFields&, const std::vector<Ask>& a) {
         return PlaceInBinary(g, kPlayersEngine, FormatChunkBody(g / kPlayersEngine), a);
     }},
    {"cutscene script", &test::kMenuJourney, true,
     [](const fs::path& g, const FileFields& f, const std::vector<Ask>& a) {
         return PlaceInText(g, {"scripts/cutscenes/intro.txt", nullptr, nullptr, nullptr}, f, a);
     }},
    {"cutscene frames", &test::kMenuJourney, true,
     [](const fs::path& g, const FileFields&, const std::vector<Ask>& a) {
         WriteIntroFrames(g);
         return PlaceInBinary(g, kIntroFrames, 4, a);
     }},
};

const FormatWriter* WriterOf(const FileFields& format) {
    for (const FormatWriter& w : kWriters)
        if (std::string(w.format) == format.format) return &w;
    return nullptr;
}

// ---- The table ----

struct ValueCase {
    const FileFields* format;
    const FormatWriter* writer;
    const FieldRange* field;
    Written value;
    bool outside;
};

std::string Described(const ValueCase& c) {
    return std::string(c.format->format) + ": " + c.field->field + " " + std::to_string(c.field->at) + " = " +
           SaidNumber(c.value.read);
}

// Every declared field of every format at the kind's value, where its storage holds it; a field
// whose value reads as another kind's already asked of it plays once.
std::vector<ValueCase> CasesOf(Kind kind, const test::Start& start) {
    std::vector<ValueCase> cases;
    for (const FileFields* format : AllDeclaredFields()) {
        const FormatWriter* writer = WriterOf(*format);
        if (!writer || writer->start != &start) continue;
        for (const FieldRange& field : format->fields) {
            const std::optional<Written> value = Write(ValueOf(kind, field), field.stored);
            if (!value || (writer->given && !writer->given(field, value->read))) continue;
            cases.push_back({format, writer, &field, *value, !field.Holds(value->read) && !field.Unsets(value->read)});
        }
    }
    return cases;
}

// What the judge knows of a case: its file, and, for a value outside the range, the words a new
// line must hold to say it.
test::JudgedCase JudgedAs(const ValueCase& c, const Placed& placed) {
    test::JudgedCase judged;
    judged.path = placed.path;
    if (c.outside) {
        judged.saidWith = placed.saidWith;
        if (!c.writer->eachFieldSaid) judged.saidWith = {"is outside the "};
    }
    return judged;
}

// The group's values put in a linked game of the start's, the cases of each format written
// together.
test::Played PlayValues(const test::Start& start, const std::vector<ValueCase>& group) {
    return test::PlayStart(start, test::RunKind::Cached, [&group](const fs::path& game) {
        for (const FileFields* format : AllDeclaredFields()) {
            std::vector<Ask> asks;
            for (const ValueCase& c : group)
                if (c.format == format) asks.push_back({c.field, c.value});
            if (!asks.empty()) WriterOf(*format)->place(game, *format, asks);
        }
    });
}

// The lowest the player's machine stands in a run, from its trace.
std::optional<double> LowestOfThePlayer(const std::string& log) {
    std::optional<double> lowest;
    for (const test::Trace& t : test::Traces(log)) lowest = std::min(lowest.value_or(t.pos[1]), t.pos[1]);
    return lowest;
}

// How far below the clean run's lowest point the player's machine may stand: it settles on its
// wheels and drops off a kerb, but never falls through the ground.
constexpr double kDeepestDrop = 5;

// A kind's values all play in one run: one that keeps the game from the others (a machine refused
// before its wheels are measured) plays apart from them as the table splits it.
const test::TableLimits kAllInOneRun{.groupSize = 1000, .seconds = 600};

struct TableCase {
    Kind kind;
    const test::Start* start;
};

std::string NameOf(const TableCase& c) { return std::string(c.start->name) + "_" + NameOf(c.kind); }
void PrintTo(const TableCase& c, std::ostream* os) { *os << NameOf(c); }

std::vector<TableCase> WholeTable() {
    std::vector<TableCase> all;
    for (const test::Start* start : {&test::kRace, &test::kMenuJourney})
        for (Kind kind : kKinds) all.push_back({kind, start});
    return all;
}

class FieldValues : public ::testing::TestWithParam<TableCase> {};

TEST(FieldValuesTable, EveryDeclaredFormatHasAWriterAndEveryFieldAtLeastOneValuePastItsRange) {
    for (const FileFields* format : AllDeclaredFields()) {
        if (std::string(format->format) == "test format") continue;
        EXPECT_NE(WriterOf(*format), nullptr) << "no run of the table writes the format " << format->format;
    }
    for (const test::Start* start : {&test::kRace, &test::kMenuJourney}) {
        std::set<const FieldRange*> outside;
        for (Kind kind : kKinds)
            for (const ValueCase& c : CasesOf(kind, *start))
                if (c.outside) outside.insert(c.field);
        for (const FileFields* format : AllDeclaredFields()) {
            const FormatWriter* writer = WriterOf(*format);
            if (!writer || writer->start != start) continue;
            for (const FieldRange& field : format->fields)
                EXPECT_TRUE(outside.count(&field)) << format->format << ": " << field.field << " " << field.at
                                                   << " is never driven past its range";
        }
    }
}

TEST_P(FieldValues, AreHeldToTheirRangeSaidWithTheirFileAndLineAndLeaveTheGamePlayable) {
    const TableCase& param = GetParam();
#if defined(__SANITIZE_ADDRESS__)
    // A sample under the sanitizers: the race's huge values, which refuse a machine, a road and
    // their parts in turn; the other kinds go through the same game code, and the intro's frames
    // of NaN through the cup's outro's run of them (UnplayableNumbers).
    if (param.start != &test::kRace || param.kind != Kind::Huge) GTEST_SKIP() << "the whole table plays in the normal build";
#endif
    const std::vector<ValueCase> cases = CasesOf(param.kind, *param.start);
    ASSERT_FALSE(cases.empty());
    const test::Played& clean = test::CleanOf(*param.start).cached;
    const std::optional<double> cleanLowest = LowestOfThePlayer(clean.log);
    std::vector<std::string> fallings;
    // The words each case's line holds are known once its value is written: the writers are
    // asked once, in a game of their own, for where each case stands.
    std::vector<Placed> placed(cases.size());
    {
        const test::TempDir root;
        const test::LinkedGame linked(root.path() / "game");
        test::PrepareStart(linked.Dir(), *param.start, test::RunKind::Cached);
        for (const FileFields* format : AllDeclaredFields()) {
            std::vector<Ask> asks;
            std::vector<size_t> which;
            for (size_t i = 0; i < cases.size(); ++i)
                if (cases[i].format == format) {
                    asks.push_back({cases[i].field, cases[i].value});
                    which.push_back(i);
                }
            if (asks.empty()) continue;
            const std::vector<Placed> some = WriterOf(*format)->place(linked.Dir(), *format, asks);
            ASSERT_EQ(some.size(), which.size()) << format->format;
            for (size_t k = 0; k < which.size(); ++k) placed[which[k]] = some[k];
        }
    }
    std::vector<size_t> indices(cases.size());
    for (size_t i = 0; i < cases.size(); ++i) indices[i] = i;
    const test::TableRun played = test::PlayTable(
        indices, [&](size_t i) { return JudgedAs(cases[i], placed[i]); },
        [&](const std::vector<size_t>& group) {
            std::vector<ValueCase> some;
            for (size_t i : group) some.push_back(cases[i]);
            test::Played run = PlayValues(*param.start, some);
            const std::optional<double> lowest = LowestOfThePlayer(run.log);
            if (lowest && cleanLowest && *lowest < *cleanLowest - kDeepestDrop)
                fallings.push_back("the player's machine falls to " + std::to_string(*lowest) + " with " +
                                   Described(some.front()) + (some.size() > 1 ? " and others" : ""));
            return test::GroupPlayed{std::move(run), &clean};
        },
        kAllInOneRun);
    size_t outside = 0;
    for (const ValueCase& c : cases) outside += c.outside;
    std::printf("%s: %zu fields, %zu past their range; %zu runs, %.1f s of processor time (the most in a run %.2f s, "
                "%ld MB), %.1f s\n",
                NameOf(param).c_str(), cases.size(), outside, played.runs, played.cpuSeconds, played.worstCpu,
                played.worstKilobytes / 1024, played.wallSeconds);
    for (const auto& [index, whats] : played.failures)
        for (const std::string& what : whats) ADD_FAILURE() << Described(cases[index]) << ": " << what;
    for (size_t index : played.unreached)
        std::printf("  not reached: %s\n", Described(cases[index]).c_str());
    for (const std::string& falling : fallings) ADD_FAILURE() << falling;
}

INSTANTIATE_TEST_SUITE_P(Table, FieldValues, ::testing::ValuesIn(WholeTable()),
                         [](const auto& info) { return NameOf(info.param); });

}  // namespace field_values
}  // namespace
