// The vehicle types: "scripts\vehicles\*.txt" read once at start, sorted by file name.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

#include "core/BoundedFile.h"
#include "core/EConsole.h"
#include "core/FaultTable.h"
#include "core/FieldRange.h"
#include "core/OverlongLines.h"
#include "core/ScriptLine.h"
#include "core/StringHelpers.h"
#include "platform/os/Files.h"
#include "platform/os/Random.h"
#include "vehicles/MachineSizes.h"
#include "vehicles/Physics.h"
#include "world/EObjectSlot.h"

namespace {

constexpr const char* kVehiclesFolder = "scripts\\vehicles";
constexpr int kVehicleTypeLineLimit = 256;
constexpr int kRandomTries = 64;

struct FlagKeyword {
    const char* keyword;
    uint8_t VehicleType::*field;
};

constexpr FlagKeyword kFlagKeywords[] = {
    {"kombajn", &VehicleType::m_bKombajn},
    {"traktor", &VehicleType::m_bTraktor},
    {"tur", &VehicleType::m_bTur},
    {"przyczepa", &VehicleType::m_bPrzyczepa},
    {"prasa", &VehicleType::m_bPrasa},
    {"kostkujaca", &VehicleType::m_bKostkujaca},
    {"plug", &VehicleType::m_bPlug},
    {"sadzarka", &VehicleType::m_bSadzarka},
    {"siewnik", &VehicleType::m_bSiewnik},
    {"siewnik_duzy", &VehicleType::m_bSiewnikDuzy},
    {"kosa", &VehicleType::m_bKosa},
    {"kosa3x", &VehicleType::m_bKosa3x},
    {"na_siano", &VehicleType::m_bNaSiano},
    {"przyczepa_duza", &VehicleType::m_bPrzyczepaDuza},
    {"sadzarka_duza", &VehicleType::m_bSadzarkaDuza},
    {"pojemny", &VehicleType::m_bPojemny},
    {"staly", &VehicleType::m_bStaly},
    {"UK", &VehicleType::m_bUK},
    {"FR", &VehicleType::m_bFR},
    {"DE", &VehicleType::m_bDE},
    {"US", &VehicleType::m_bUS},
    {"player_can_drive", &VehicleType::m_bPlayerCanDrive},
    {"reverse_wheels", &VehicleType::m_bReverseWheels},
};

// The numbers of a type's lines, each with the range the game can play, as the keyword's word
// `at` (1, the first after the keyword). The demo's own values lie well inside.
// - The chassis (its mass, its box's factors and offset) is what the physics steps: a value
//   outside makes no machine of the type, rather than one of a weight or a size the modder did
//   not write. A chassis lighter than 100 kg weighs hardly more than the parts the physics hangs
//   on it (a hitch of 60 kg, attachments of 20); none is heavier than 16 wheels hold up
//   (MachineSizes.h; one heavier than its own wheels hold up is said when it is made); a chassis
//   of 1e30 fell through the ground for ever. mnoznik_fizyki_x and _z scale the body model's box
//   (the sizes it gives are declared with the models', MachineSizes.cpp); mnoznik_fizyki_y is the
//   box's half height itself. The box stands within 10 of the model's origin, over the wheels.
// - What only shows is clamped: the driver's size; the steering wheel's tilt (korekcja_kierownicy
//   counts half turns: one either way covers every angle); a part turning faster than 100 a
//   second (16 turns) shows as a blur; the pipe swings at most a half turn either way
//   (rotate_cmd1's first number) and tilts by at most twice its swing (its second).
// - klasa is clamped to the four classes; Stiffness and the wheel lines' numbers are stored and
//   nothing depends on them (the suspension's rest is set when a machine is made), so any size a
//   modder would write is kept, and a value beyond keeps the default.
// - attachment_skinmesh's fourth word sets its flag when it is not 0: every integer is one.
constexpr double kHalfTurn = 3.14159265358979;
constexpr FieldRange kVehicleTypeFields[] = {
    {"klasa", 1, 0, 3, Beyond::Clamped},
    {"skala_kierowcy", 1, 0.1, 10, Beyond::Clamped},
    {"korekcja_kierownicy", 1, -1, 1, Beyond::Clamped},
    {"Mass", 1, 100, 16 * kMostLoadOnAWheel, Beyond::Refused},
    {"Stiffness", 1, -1e6, 1e6, Beyond::Kept},
    {"mnoznik_fizyki_x", 1, 0.05, 20, Beyond::Refused},
    {"mnoznik_fizyki_y", 1, 0.1, 10, Beyond::Refused},
    {"mnoznik_fizyki_z", 1, 0.05, 20, Beyond::Refused},
    {"przesuniecie_fizyki_gora", 1, -10, 10, Beyond::Refused},
    {"przesuniecie_fizyki_prawo", 1, -10, 10, Beyond::Refused},
    {"przesuniecie_fizyki_przod", 1, -10, 10, Beyond::Refused},
    {"rotate_cmd0", 1, -100, 100, Beyond::Clamped},
    {"rotate_cmd1", 1, -kHalfTurn, kHalfTurn, Beyond::Clamped},
    {"rotate_cmd1", 2, -2, 2, Beyond::Clamped},
    {"attachment_skinmesh", 4, -2147483648.0, 2147483647.0, Beyond::Clamped},
    {"front_wheel", 3, -1000, 1000, Beyond::Kept},
    {"front_wheel", 4, -1000, 1000, Beyond::Kept},
    {"front_wheel", 5, -1000, 1000, Beyond::Kept},
    {"wheel", 3, -1000, 1000, Beyond::Kept},
    {"wheel", 4, -1000, 1000, Beyond::Kept},
    {"wheel", 5, -1000, 1000, Beyond::Kept},
};
constexpr FileFields kVehicleTypeFormat{"vehicle type", kVehicleTypeFields};
const DeclaredFields kVehicleTypeListed{kVehicleTypeFormat};

// The declaration of the keyword's number at `at`; a name the table lacks does not compile.
constexpr const FieldRange& Declared(std::string_view keyword, uint32_t at = 1) {
    for (const FieldRange& range : kVehicleTypeFields)
        if (keyword == range.field && range.at == at) return range;
    throw "every number the reader reads is declared in kVehicleTypeFields";
}

constexpr const FieldRange& kKlasa = Declared("klasa");
constexpr const FieldRange& kRotateSpeed = Declared("rotate_cmd0");
constexpr const FieldRange& kRotateA = Declared("rotate_cmd1", 1);
constexpr const FieldRange& kRotateB = Declared("rotate_cmd1", 2);
constexpr const FieldRange& kRestorePose = Declared("attachment_skinmesh", 4);

struct FloatKeyword {
    const FieldRange& range;
    float VehicleType::*field;
};

constexpr FloatKeyword kFloatKeywords[] = {
    {Declared("skala_kierowcy"), &VehicleType::m_fDriverScale},
    {Declared("korekcja_kierownicy"), &VehicleType::m_fSteeringCorrection},
    {Declared("Mass"), &VehicleType::m_fMass},
    {Declared("Stiffness"), &VehicleType::m_fStiffness},
    {Declared("mnoznik_fizyki_x"), &VehicleType::m_fPhysicsScaleX},
    {Declared("mnoznik_fizyki_y"), &VehicleType::m_fPhysicsScaleY},
    {Declared("mnoznik_fizyki_z"), &VehicleType::m_fPhysicsScaleZ},
    {Declared("przesuniecie_fizyki_gora"), &VehicleType::m_fPhysicsOffsetUp},
    {Declared("przesuniecie_fizyki_prawo"), &VehicleType::m_fPhysicsOffsetRight},
    {Declared("przesuniecie_fizyki_przod"), &VehicleType::m_fPhysicsOffsetForward},
};

// The wheel lines' three numbers, "wheel" lines' then "front_wheel" lines'.
constexpr const FieldRange* kWheelNumbers[2][3] = {
    {&Declared("wheel", 3), &Declared("wheel", 4), &Declared("wheel", 5)},
    {&Declared("front_wheel", 3), &Declared("front_wheel", 4), &Declared("front_wheel", 5)},
};

// What one file's lines get wrong, each fault said once (FaultTable) with the file and the line.
struct FileFaults {
    explicit FileFaults(const char* file) : path(file) {}
    const char* path;
    size_t line = 0;
    // The last line said to lack a number, and to hold one outside its range.
    size_t lineWithoutNumber = 0, lineOutside = 0;
    FaultTable lines;
    // A line whose message says all: the message is the fault.
    void Say(const char* message) { lines.Note(message, message); }
    // The word where the field's number stands is none; said once for the line, however many of
    // its numbers are missing.
    void SayNoNumber(const FieldRange& range, const std::string& word, double fallback) {
        if (lineWithoutNumber == line) return;
        lineWithoutNumber = line;
        const std::string what = word.empty() ? " lacks its number " + std::to_string(range.at) : " " + word + " is no number";
        const std::string where = std::string("ERROR: ") + path + " line " + std::to_string(line) + ": ";
        lines.Note(std::string("no number ") + range.field,
                   where + range.field + what + "; the default " + SaidNumber(fallback) + " is kept");
    }
    // Said once for the line, by its first number outside, however many of its numbers are.
    void SayOutside(const FieldRange& range, double value, const std::string& outcome) {
        if (lineOutside == line) return;
        lineOutside = line;
        lines.Note(std::string(range.field) + std::to_string(range.at), ::SaidOutside(path, line, range, value, outcome));
    }
};

// Word `at` of the line as the field's declaration takes it: the number itself when its range
// holds it; else said, and the nearest end or the default taken, or the type refused (it then
// keeps the default: no machine is made from it). A word that is no number keeps the default.
double ReadDeclared(const char* line, const FieldRange& range, double fallback, VehicleType& type, FileFaults& faults) {
    const std::string word = GetWord(line, static_cast<int>(range.at));
    char* end = nullptr;
    const double value = std::strtod(word.c_str(), &end);
    if (word.empty() || end == word.c_str()) {
        faults.SayNoNumber(range, word, fallback);
        return fallback;
    }
    if (range.Holds(value)) return value;
    if (range.beyond != Beyond::Refused) {
        faults.SayOutside(range, value, TakenInstead(range, value, fallback));
        return range.beyond == Beyond::Clamped ? range.Within(value, fallback) : fallback;
    }
    faults.SayOutside(range, value, std::string("no machine is made from vehicle ") + type.m_szName);
    if (!type.m_szRefused[0])
        CopyBounded(type.m_szRefused, "line " + std::to_string(faults.line) + ": " + SaidBeyond(range, value));
    return fallback;
}

void ReadFloat(const char* line, const FieldRange& range, float* field, VehicleType& type, FileFaults& faults) {
    *field = static_cast<float>(ReadDeclared(line, range, *field, type, faults));
}

void ReadHook(VehicleType& type, HookKind kind, const char* line, const char* missingMessage, FileFaults& faults) {
    VehicleType::Hook& hook = type.m_Hooks[kind];
    hook.m_bSet = 1;
    CopyBounded(hook.m_szSocket, GetWord(line, 1));
    if (!hook.m_szSocket[0]) {
        faults.Say(missingMessage);
        hook.m_bSet = 0;
    }
}

void ReadAttachment(VehicleType& type, const char* line) {
    const uint32_t i = type.m_uAttachmentCount;
    if (i >= VehicleType::kTable) return;
    CopyBounded(type.m_szAttachmentModel[i], GetWord(line, 1));
    CopyBounded(type.m_szAttachmentSocket[i], GetWord(line, 2));
    type.m_bAttachmentPhysics[i] = IsKeyword(line, "attachment_physics");
    type.m_bAttachmentStable[i] = IsKeyword(line, "attachment_stabilny");
    type.m_bAttachmentGrain[i] = IsKeyword(line, "attachment_zboze");
    ++type.m_uAttachmentCount;
}

bool IsWheelLine(const char* line) { return IsKeyword(line, "front_wheel") || IsKeyword(line, "wheel"); }

bool IsAttachmentLine(const char* line) {
    return IsKeyword(line, "attachment") || IsKeyword(line, "attachment_physics") ||
           IsKeyword(line, "attachment_stabilny") || IsKeyword(line, "attachment_zboze");
}

bool IsSkinAttachmentLine(const char* line) { return IsKeyword(line, "attachment_skinmesh"); }

// The lines that fill a table of 16 entries of a type. A line beyond a full table is dropped, and
// the machine then runs without what it names: said once for each type and table.
struct TableLines {
    bool (*is)(const char* line);
    uint32_t VehicleType::*count;
    const char* entries;
    const char* lines;
};

constexpr TableLines kTableLines[] = {
    {IsWheelLine, &VehicleType::m_uWheelCount, "wheels", "wheel"},
    {IsAttachmentLine, &VehicleType::m_uAttachmentCount, "attachments", "attachment"},
    {IsSkinAttachmentLine, &VehicleType::m_uSkinAttachmentCount, "skinned attachments", "attachment_skinmesh"},
};

// Said for the first line beyond a full table of the type, once for the file's read.
void ReportDroppedLine(const char* path, const VehicleType& type, const char* line, FaultTable& faults) {
    for (const TableLines& table : kTableLines) {
        if (!table.is(line) || type.*table.count < VehicleType::kTable) continue;
        faults.SayFormatted(SaidIn::Console,
                            "ERROR: %s: vehicle %s has more than 16 %s; the %s lines after the 16th are ignored", path,
                            type.m_szName, table.entries, table.lines);
    }
}

void ReadWheel(VehicleType& type, const char* line, bool front, FileFaults& faults) {
    const uint32_t k = type.m_uWheelCount;
    if (k >= VehicleType::kTable) return;
    CopyBounded(type.m_szWheelModel[k], GetWord(line, 1));
    CopyBounded(type.m_szWheelSocket[k], GetWord(line, 2));
    type.m_bWheelFront[k] = front ? 1 : 0;
    const FieldRange* const* numbers = kWheelNumbers[front ? 1 : 0];
    ReadFloat(line, *numbers[0], &type.m_fWheelA[k], type, faults);
    ReadFloat(line, *numbers[1], &type.m_fWheelB[k], type, faults);
    ReadFloat(line, *numbers[2], &type.m_fWheelC[k], type, faults);
    ++type.m_uWheelCount;
}

void ReadHitch(VehicleType& type, const char* line, FileFaults& faults) {
    CopyBounded(type.m_szHitchPrefab, GetWord(line, 1));
    CopyBounded(type.m_szHitchSocket, GetWord(line, 2));
    CopyBounded(type.m_szHitchTrailerSocket, GetWord(line, 3));
    CopyBounded(type.m_szHitchTractorSocket, GetWord(line, 4));
    if (!type.m_szHitchPrefab[0]) faults.Say("Nie zdefiniowano prefaba zaczepu!");
    if (!type.m_szHitchSocket[0]) faults.Say("Nie zdefiniowano socketa zaczepu!");
    if (!type.m_szHitchTrailerSocket[0]) faults.Say("Nie zdefiniowano socketa przyczepy w zaczepie!");
    if (!type.m_szHitchTractorSocket[0]) faults.Say("Nie zdefiniowano socketa traktora w zaczepie!");
}

// Applies one keyword line to the type; false when the line's first word is no keyword.
bool ApplyLine(VehicleType& type, const char* line, FileFaults& faults) {
    for (const FlagKeyword& k : kFlagKeywords)
        if (IsKeyword(line, k.keyword)) {
            type.*k.field = 1;
            return true;
        }
    for (const FloatKeyword& k : kFloatKeywords)
        if (IsKeyword(line, k.range.field)) {
            ReadFloat(line, k.range, &(type.*k.field), type, faults);
            return true;
        }
    if (IsKeyword(line, "prefab")) {
        CopyBounded(type.m_szPrefab, GetWord(line, 1));
    } else if (IsKeyword(line, "engine_sound")) {
        CopyBounded(type.m_szEngineSound, GetWord(line, 1));
    } else if (IsKeyword(line, "klasa")) {
        type.m_iKlasa = static_cast<int32_t>(ReadDeclared(line, kKlasa, type.m_iKlasa, type, faults));
    } else if (IsKeyword(line, "steering_wheel")) {
        CopyBounded(type.m_szSteeringWheelModel, GetWord(line, 1));
        CopyBounded(type.m_szSteeringWheelSocket, GetWord(line, 2));
        if (!type.m_szSteeringWheelModel[0])
            faults.Say((std::string("ERROR: Niezdefiniowana kierownica dla ") + type.m_szName).c_str());
        if (!type.m_szSteeringWheelSocket[0])
            faults.Say((std::string("ERROR: Niezdefiniowany socket kierownicy dla ") + type.m_szName).c_str());
    } else if (IsAttachmentLine(line)) {
        ReadAttachment(type, line);
    } else if (IsKeyword(line, "tlok")) {
        CopyBounded(type.m_szPistonModelA, GetWord(line, 1));
        CopyBounded(type.m_szPistonModelB, GetWord(line, 2));
    } else if (IsKeyword(line, "rotate_cmd0")) {
        if (type.m_uAttachmentCount < VehicleType::kTable)
            ReadFloat(line, kRotateSpeed, &type.m_fRotateSpeed[type.m_uAttachmentCount], type, faults);
    } else if (IsKeyword(line, "rotate_cmd1")) {
        const uint32_t i = type.m_uAttachmentCount;
        if (i < VehicleType::kTable) {
            ReadFloat(line, kRotateA, &type.m_fRotateA[i], type, faults);
            ReadFloat(line, kRotateB, &type.m_fRotateB[i], type, faults);
        }
    } else if (IsSkinAttachmentLine(line)) {
        const uint32_t i = type.m_uSkinAttachmentCount;
        if (i < VehicleType::kTable) {
            CopyBounded(type.m_szSkinAttachmentModel[i], GetWord(line, 1));
            CopyBounded(type.m_szSkinAttachmentSocket[i], GetWord(line, 2));
            CopyBounded(type.m_szSkinAttachmentAnimation[i], GetWord(line, 3));
            type.m_bSkinAttachmentRestorePose[i] = ReadDeclared(line, kRestorePose, 0, type, faults) != 0;
            ++type.m_uSkinAttachmentCount;
        }
    } else if (IsWheelLine(line)) {
        ReadWheel(type, line, IsKeyword(line, "front_wheel"), faults);
    } else if (IsKeyword(line, "zaczep")) {
        ReadHitch(type, line, faults);
    } else if (IsKeyword(line, "hak")) {
        ReadHook(type, HOOK_MAIN, line, "Nie zdefiniowano socketa haka!", faults);
    } else if (IsKeyword(line, "hak_plug")) {
        ReadHook(type, HOOK_PLOUGH, line, "Nie zdefiniowano socketa haka plug!", faults);
    } else if (IsKeyword(line, "hak_siewnik")) {
        ReadHook(type, HOOK_SEEDER, line, "Nie zdefiniowano socketa haka siewnik!", faults);
    } else {
        return false;
    }
    return true;
}

}  // namespace

void Physics::LoadVehicles() {
    m_uVehicleCount = 0;
    for (const std::string& name : plat::ListDirectory(kVehiclesFolder, "*.txt")) {
        if (name.empty() || name[0] == '.') continue;
        char path[512];
        std::snprintf(path, sizeof path, "%s\\%s", kVehiclesFolder, name.c_str());
        ReadVehicleFile(path, name.c_str());
    }
}

void Physics::ReadVehicleFile(const char* path, const char* fileName) {
    FILE* f = OpenBounded(path, "rt");
    if (!f) return SayUnreadable(path, "the vehicle types it defines are not made");
    // Lines before the file's own first "Vehicle" line belong to no type of this file: they are
    // not allowed to change the type another file left last.
    VehicleType* type = nullptr;
    // Lines without a type are parsed into a scratch record only to tell keywords from comments.
    static VehicleType scratch;
    FileFaults faults{path};
    OverlongLines overlong(kVehicleTypeLineLimit, OverlongLines::Fate::ReadUpToTheLimit);
    char buffer[kVehicleTypeLineLimit + 1];
    for (size_t lineNumber = 1; !std::feof(f); ++lineNumber) {
        faults.line = lineNumber;
        const size_t length = ReadLineCut(f, buffer, kVehicleTypeLineLimit, sizeof buffer);
        if (length > kVehicleTypeLineLimit) overlong.Note(lineNumber, length);
        const char* line = buffer;
        if (IsKeyword(line, "Vehicle")) {
            if (m_uVehicleCount >= kMaxVehicles) {
                g_Console.Print("MAX_VEHICLES exceeded!");
                break;
            }
            type = &m_Vehicles[m_uVehicleCount++];
            type->Reset();
            CopyBounded(type->m_szName, GetKeywordValue(line));
            CopyBounded(type->m_szFileName, fileName);
            continue;
        }
        if (type) {
            ReportDroppedLine(path, *type, line, faults.lines);
            ApplyLine(*type, line, faults);
            continue;
        }
        scratch.Reset();
        FileFaults ignored{path};
        if (ApplyLine(scratch, line, ignored))
            faults.lines.SayFormatted(SaidIn::Console, "Lines before the first Vehicle line ignored in %s", path);
    }
    std::fclose(f);
    overlong.Report(path);
    faults.lines.Report();
    // A file whose text is lost (emptied, overwritten) would otherwise take its machines away
    // without a word.
    if (!type && m_uVehicleCount < kMaxVehicles)
        g_Console.PrintStr3("ERROR: ", path, " defines no vehicle type (it has no \"Vehicle\" line)");
}

void Physics::SortVehicles() {
    if (m_uVehicleCount < 2) return;
    for (uint32_t i = 0; i + 1 < m_uVehicleCount; ++i)
        for (uint32_t j = i + 1; j < m_uVehicleCount; ++j)
            if (StrICmp(m_Vehicles[i].m_szFileName, m_Vehicles[j].m_szFileName) > 0)
                std::swap(m_Vehicles[i], m_Vehicles[j]);
}

const char* Physics::PickRandomVehicle(bool wantCombine, bool wantTractor, int klasa) {
    if (m_uVehicleCount == 0) return "";
    for (int attempt = 0; attempt < kRandomTries; ++attempt) {
        const VehicleType& t = m_Vehicles[static_cast<uint32_t>(plat::RulesRandom()) % m_uVehicleCount];
        if ((!wantTractor || t.m_bTraktor) && (!wantCombine || t.m_bKombajn) && t.m_bPlayerCanDrive &&
            (klasa < 0 || t.m_iKlasa == klasa))
            return t.m_szPrefab;
    }
    const VehicleType* found = FindDrivableVehicle(wantCombine, wantTractor, klasa);
    return found ? found->m_szPrefab : "";
}

const VehicleType* Physics::FindDrivableVehicle(bool wantCombine, bool wantTractor, int klasa) const {
    for (uint32_t i = 0; i < m_uVehicleCount; ++i) {
        const VehicleType& t = m_Vehicles[i];
        if (t.m_bPlayerCanDrive && ((wantTractor && t.m_bTraktor) || (wantCombine && t.m_bKombajn)) &&
            (klasa < 0 || t.m_iKlasa == klasa))
            return &t;
    }
    return nullptr;
}

void Physics::CreateTruckForObject(EObjectSlot* object) {
    if (object) TruckForObject(*object);
}

std::optional<Physics::MachineFault> Physics::TruckForObject(EObjectSlot& object) {
    if (object.m_hTruck) return std::nullopt;
    for (uint32_t i = 0; i < m_uVehicleCount; ++i)
        if (StrICmp(m_Vehicles[i].m_szPrefab, object.m_szFileName) == 0) return CreateTruck(&m_Vehicles[i], &object);
    return NoMachineOf(object);
}
