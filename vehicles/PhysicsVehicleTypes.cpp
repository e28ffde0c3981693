// The vehicle types: "scripts\vehicles\*.txt" read once at start, sorted by file name.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>

#include "core/BoundedFile.h"
#include "core/EConsole.h"
#include "core/FaultLines.h"
#include "core/OverlongLines.h"
#include "core/ScriptLine.h"
#include "core/StringHelpers.h"
#include "platform/os/Files.h"
#include "platform/os/Random.h"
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

// A number that makes no sense for its field (a chassis without mass, a box of no size) would
// leave a machine that cannot move or cannot be simulated: such a value keeps the default.
enum class Range { Finite, Positive };

struct FloatKeyword {
    const char* keyword;
    float VehicleType::*field;
    Range range;
};

constexpr FloatKeyword kFloatKeywords[] = {
    {"skala_kierowcy", &VehicleType::m_fDriverScale, Range::Positive},
    {"korekcja_kierownicy", &VehicleType::m_fSteeringCorrection, Range::Finite},
    {"Mass", &VehicleType::m_fMass, Range::Positive},
    {"Stiffness", &VehicleType::m_fStiffness, Range::Finite},
    {"mnoznik_fizyki_x", &VehicleType::m_fPhysicsScaleX, Range::Positive},
    {"mnoznik_fizyki_y", &VehicleType::m_fPhysicsScaleY, Range::Positive},
    {"mnoznik_fizyki_z", &VehicleType::m_fPhysicsScaleZ, Range::Positive},
    {"przesuniecie_fizyki_gora", &VehicleType::m_fPhysicsOffsetUp, Range::Finite},
    {"przesuniecie_fizyki_prawo", &VehicleType::m_fPhysicsOffsetRight, Range::Finite},
    {"przesuniecie_fizyki_przod", &VehicleType::m_fPhysicsOffsetForward, Range::Finite},
};

// What one file's lines get wrong, each fault said once (FaultLines), and the file's name for it.
struct FileFaults {
    const char* fileName;
    FaultLines lines;
    // A line whose message says all: the message is the fault.
    void Say(const char* message) { lines.Note(message, message); }
};

// Word n of the line as a number in range; otherwise the field keeps what it had.
bool ReadNumber(const char* line, int n, Range range, float* out) {
    const std::string word = GetWord(line, n);
    char* end = nullptr;
    const float value = std::strtof(word.c_str(), &end);
    const bool parsed = !word.empty() && end != word.c_str() && std::isfinite(value);
    if (!parsed || (range == Range::Positive && value <= 0.0f)) return false;
    *out = value;
    return true;
}

// A line with a number out of its range is said by the file and the line, once for its keyword.
void SayBadValue(FileFaults& faults, const char* line) {
    faults.lines.Note(GetWord(line, 0), std::string("Bad value in vehicle file ") + faults.fileName + ": " + line);
}

void ReadNumbers(const char* line, std::initializer_list<std::pair<int, float*>> numbers, Range range,
                 FileFaults& faults) {
    bool read = true;
    for (const auto& [n, out] : numbers) read = ReadNumber(line, n, range, out) && read;
    if (!read) SayBadValue(faults, line);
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
constexpr size_t kTables = std::size(kTableLines);

// Said for the first line beyond a full table of the type.
void ReportDroppedLine(const char* path, const VehicleType& type, const char* line, bool (&told)[kTables]) {
    for (size_t i = 0; i < kTables; ++i) {
        const TableLines& table = kTableLines[i];
        if (told[i] || !table.is(line) || type.*table.count < VehicleType::kTable) continue;
        char text[512];
        std::snprintf(text, sizeof text,
                      "ERROR: %s: vehicle %s has more than 16 %s; the %s lines after the 16th are ignored", path,
                      type.m_szName, table.entries, table.lines);
        g_Console.Print(text);
        told[i] = true;
    }
}

void ReadWheel(VehicleType& type, const char* line, bool front, FileFaults& faults) {
    const uint32_t k = type.m_uWheelCount;
    if (k >= VehicleType::kTable) return;
    CopyBounded(type.m_szWheelModel[k], GetWord(line, 1));
    CopyBounded(type.m_szWheelSocket[k], GetWord(line, 2));
    type.m_bWheelFront[k] = front ? 1 : 0;
    ReadNumbers(line, {{3, &type.m_fWheelA[k]}, {4, &type.m_fWheelB[k]}, {5, &type.m_fWheelC[k]}}, Range::Finite, faults);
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
        if (IsKeyword(line, k.keyword)) {
            ReadNumbers(line, {{1, &(type.*k.field)}}, k.range, faults);
            return true;
        }
    if (IsKeyword(line, "prefab")) {
        CopyBounded(type.m_szPrefab, GetWord(line, 1));
    } else if (IsKeyword(line, "engine_sound")) {
        CopyBounded(type.m_szEngineSound, GetWord(line, 1));
    } else if (IsKeyword(line, "klasa")) {
        float klasa = 0;
        if (ReadNumber(line, 1, Range::Finite, &klasa)) type.m_iKlasa = std::clamp(std::atoi(GetWord(line, 1)), 0, 3);
        else SayBadValue(faults, line);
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
            ReadNumbers(line, {{1, &type.m_fRotateSpeed[type.m_uAttachmentCount]}}, Range::Finite, faults);
    } else if (IsKeyword(line, "rotate_cmd1")) {
        const uint32_t i = type.m_uAttachmentCount;
        if (i < VehicleType::kTable)
            ReadNumbers(line, {{1, &type.m_fRotateA[i]}, {2, &type.m_fRotateB[i]}}, Range::Finite, faults);
    } else if (IsSkinAttachmentLine(line)) {
        const uint32_t i = type.m_uSkinAttachmentCount;
        if (i < VehicleType::kTable) {
            CopyBounded(type.m_szSkinAttachmentModel[i], GetWord(line, 1));
            CopyBounded(type.m_szSkinAttachmentSocket[i], GetWord(line, 2));
            CopyBounded(type.m_szSkinAttachmentAnimation[i], GetWord(line, 3));
            type.m_bSkinAttachmentRestorePose[i] = std::atoi(GetWord(line, 4)) != 0;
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
    if (!f) return;
    // Lines before the file's own first "Vehicle" line belong to no type of this file: they are
    // not allowed to change the type another file left last.
    VehicleType* type = nullptr;
    bool toldOrphanLines = false;
    bool toldDropped[kTables] = {};
    // Lines without a type are parsed into a scratch record only to tell keywords from comments.
    static VehicleType scratch;
    FileFaults faults{fileName, {}};
    OverlongLines overlong(kVehicleTypeLineLimit, OverlongLines::Fate::ReadUpToTheLimit);
    char buffer[kVehicleTypeLineLimit + 1];
    for (size_t lineNumber = 1; !std::feof(f); ++lineNumber) {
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
            std::fill(std::begin(toldDropped), std::end(toldDropped), false);
            continue;
        }
        if (type) {
            ReportDroppedLine(path, *type, line, toldDropped);
            ApplyLine(*type, line, faults);
            continue;
        }
        scratch.Reset();
        if (ApplyLine(scratch, line, faults) && !toldOrphanLines) {
            g_Console.PrintStr2("Lines before the first Vehicle line ignored in ", path);
            toldOrphanLines = true;
        }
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
    if (!object || object->m_hTruck || m_uVehicleCount == 0) return;
    m_UnmadePart = {};
    for (uint32_t i = 0; i < m_uVehicleCount; ++i)
        if (StrICmp(m_Vehicles[i].m_szPrefab, object->m_szFileName) == 0) return CreateTruck(&m_Vehicles[i], object);
}
