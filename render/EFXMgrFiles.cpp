// The effect definition files: "afx\<name>.afx" read into the definitions and written back, the
// children's names resolved, the report of textures used both additively and normally, and the
// blood-drop texture lists.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/BoundedFile.h"
#include "core/EConsole.h"
#include "core/ScriptLine.h"
#include "core/StringHelpers.h"
#include "platform/os/Files.h"
#include "render/EFXMgr.h"
#include "render/ERenderer.h"

namespace {

constexpr const char* kFXDirectory = "afx";
constexpr const char* kBugsFile = "!fx_bugs.txt";
constexpr const char* kBloodDropsFile = "scripts\\BloodDrops.txt";
constexpr const char* kBloodGroundFile = "scripts\\BloodDropsOF.txt";
// The longest line a definition file may hold.
constexpr size_t kLineMax = 255;

// Why a file is refused; null while it reads well.
using Fault = const char*;

// Only spaces and tabs separate words.
bool Blank(char c) { return c == ' ' || c == '\t'; }

// A text file holds no control characters but tabs and line ends.
bool IsText(const std::vector<char>& bytes) {
    // Bytes are tested unsigned, so 0x80 and above pass; below 0x20 only tab, LF and CR are let
    // through, and 0x7F never.
    for (char c : bytes) {
        auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && c != '\t' && c != '\n' && c != '\r') || u == 0x7F) return false;
    }
    return true;
}

// The next blank-separated word of text into word (at most size - 1 characters); text moves past it.
bool NextWord(const char*& text, char* word, size_t size) {
    while (Blank(*text)) ++text;
    // Leading blanks are skipped; a word longer than size - 1 is cut, but text still moves past
    // all of it. At the end of the text the word is empty and the answer false.
    size_t n = 0;
    while (*text && !Blank(*text)) {
        if (n + 1 < size) word[n++] = *text;
        ++text;
    }
    word[n] = 0;
    return n > 0;
}

// A whole word that is a finite decimal number.
bool ParseFloat(const char* word, float& out) {
    // The whole word must be the number: "1.5x" fails, and infinities and NaN are refused by the
    // finiteness test.
    char* end = nullptr;
    float v = std::strtof(word, &end);
    if (end == word || *end || !std::isfinite(v)) return false;
    out = v;
    return true;
}

bool ParseIndex(const char* word, int& out) {
    char* end = nullptr;
    long v = std::strtol(word, &end, 10);
    // Only 0 to 65535 pass: "-1" and "70000" both fail.
    if (end == word || *end || v < 0 || v > 0xFFFF) return false;
    out = static_cast<int>(v);
    return true;
}

// count numbers from the value; a missing or malformed one is a fault.
Fault ReadFloats(const char*& value, float* out, int count) {
    char word[kLineMax + 1];
    // value is moved past each number read, so a caller holding it by reference may read further
    // words after them.
    for (int i = 0; i < count; ++i)
        if (!NextWord(value, word, sizeof word) || !ParseFloat(word, out[i])) return "a number is missing or malformed";
    return nullptr;
}

Fault ReadDV(const char* value, DV& out) {
    float v[3];
    // ReadDV and ReadFloat take value by copy, so any words after their numbers are ignored.
    if (Fault f = ReadFloats(value, v, 3)) return f;
    out = DV{v[0], v[1], v[2]};
    return nullptr;
}

Fault ReadFloat(const char* value, float& out) { return ReadFloats(value, &out, 1); }

Fault ReadIndex(const char*& value, int& out) {
    char word[kLineMax + 1];
    if (!NextWord(value, word, sizeof word) || !ParseIndex(word, out)) return "an index is missing or malformed";
    return nullptr;
}

// Counts of keys beyond the table are held to it, for reading, interpolating and writing alike.
Fault ReadCount(const char* value, uint32_t& out) {
    int n = 0;
    // A count above EFXDefinition::kKeys becomes kKeys; a negative or malformed one is a fault.
    if (Fault f = ReadIndex(value, n)) return f;
    out = static_cast<uint32_t>(n < EFXDefinition::kKeys ? n : EFXDefinition::kKeys);
    return nullptr;
}

// Any value but "true", in any case, reads as false.
bool IsTrue(const char* value) { return StrICmp(value, "true") == 0; }

// "index, then numbers": a key taken only below the count read before it.
Fault ReadKey(const char* value, uint32_t count, float* out, int numbers, int& index) {
    // The index and the numbers are both read before the range test, so a malformed key is a fault
    // even when its index is out of range.
    if (Fault f = ReadIndex(value, index)) return f;
    if (Fault f = ReadFloats(value, out, numbers)) return f;
    // An index at or past the count gives -1 and the key is dropped with no fault; a fresh
    // definition's counts are 0, so "dwColor" and "dwAlpha" must come before their keys.
    if (static_cast<uint32_t>(index) >= count) index = -1;
    return nullptr;
}

// "time, effect name, random part"; the random part may be left out.
Fault ReadChild(const char* value, EFXChild* children, uint32_t& count) {
    // The time is required; the name may be missing and then stays empty, and a random part, when
    // given, must be a number.
    float time = 0, random = 0;
    char name[kLineMax + 1];
    if (Fault f = ReadFloats(value, &time, 1)) return f;
    NextWord(value, name, sizeof name);
    char word[kLineMax + 1];
    if (NextWord(value, word, sizeof word) && !ParseFloat(word, random)) return "a number is missing or malformed";
    // The line is checked before the list is found full, so a malformed child line is still a
    // fault; a well-formed one past kChildren is dropped.
    if (count >= EFXDefinition::kChildren) return nullptr;
    EFXChild& child = children[count++];
    child.m_fTime = time;
    child.m_fRandom = random;
    CopyBounded(child.m_szName, name);
    return nullptr;
}

// A negative value only warns on the console; it is kept.
void WarnNegative(const char* what, const EFXDefinition& d) {
    g_Console.PrintStr2(what, d.m_szName);
}

// One keyword line into the definition.
Fault ApplyLine(EFXDefinition& d, const char* keyword, const char* value) {
    // Keywords match in any case; an unknown keyword is ignored and is no fault.
    auto is = [keyword](const char* k) { return StrICmp(keyword, k) == 0; };
    float v[3];
    int index = 0;
    if (is("Type")) {
        // An unknown type word leaves the type as it was.
        if (StrICmp(value, "Sprite") == 0) d.m_uType = FX_SPRITE;
        else if (StrICmp(value, "Mesh") == 0) d.m_uType = FX_MESH;
        else if (StrICmp(value, "Spark") == 0) d.m_uType = FX_SPARK;
        else if (StrICmp(value, "BloodDrop") == 0) d.m_uType = FX_BLOODDROP;
    } else if (is("Filename")) {
        // File names beyond kReadFileNames are ignored.
        if (d.m_uFileNameCount < static_cast<uint32_t>(EFXDefinition::kReadFileNames))
            CopyBounded(d.m_szFileNames[d.m_uFileNameCount++], EFXDefinition::kNameSize, value);
    } else if (is("DistortionNormal")) {
        CopyBounded(d.m_szDistortionNormal, value);
    } else if (is("Scale")) return ReadDV(value, d.m_vScale);
    else if (is("Scale_Rand")) return ReadDV(value, d.m_vScaleRand);
    else if (is("Pos")) return ReadDV(value, d.m_vPos);
    else if (is("Pos_Rand")) return ReadDV(value, d.m_vPosRand);
    else if (is("Vel")) return ReadDV(value, d.m_vVel);
    else if (is("Vel_Rand")) return ReadDV(value, d.m_vVelRand);
    else if (is("dwColor")) return ReadCount(value, d.m_uColorCount);
    else if (is("dwAlpha")) return ReadCount(value, d.m_uAlphaCount);
    else if (is("Color")) {
        if (Fault f = ReadKey(value, d.m_uColorCount, v, 3, index)) return f;
        if (index >= 0) d.m_vColors[index] = DV{v[0], v[1], v[2]};
    } else if (is("Alpha")) {
        if (Fault f = ReadKey(value, d.m_uAlphaCount, v, 1, index)) return f;
        if (index >= 0) d.m_fAlphas[index] = v[0];
    } else if (is("Color_Time")) {
        if (Fault f = ReadKey(value, d.m_uColorCount, v, 1, index)) return f;
        if (index >= 0) d.m_fColorTimes[index] = v[0];
    } else if (is("Alpha_Time")) {
        if (Fault f = ReadKey(value, d.m_uAlphaCount, v, 1, index)) return f;
        if (index >= 0) d.m_fAlphaTimes[index] = v[0];
    } else if (is("Hurt_Player")) {
        if (Fault f = ReadFloat(value, d.m_fHurtPlayer)) return f;
        if (d.m_fHurtPlayer < 0) WarnNegative("Ujemny hurt_player dla ", d);
    } else if (is("Explosion_Power")) {
        if (Fault f = ReadFloat(value, d.m_fExplosionPower)) return f;
        if (d.m_fExplosionPower < 0) WarnNegative("Ujemny explosion_power dla ", d);
    } else if (is("Life_Time")) return ReadFloat(value, d.m_fLifeTime);
    else if (is("Life_Time_Rand")) return ReadFloat(value, d.m_fLifeTimeRand);
    else if (is("Gravity")) return ReadFloat(value, d.m_fGravity);
    else if (is("Grow")) return ReadFloat(value, d.m_fGrow);
    else if (is("Disappear_Distance")) return ReadFloat(value, d.m_fDisappearDistance);
    else if (is("Spinning_Sprite")) d.m_bSpinningSprite = IsTrue(value);
    else if (is("Spinning_Speed")) return ReadFloat(value, d.m_fSpinningSpeed);
    else if (is("Spinning_Speed_Rand")) return ReadFloat(value, d.m_fSpinningSpeedRand);
    else if (is("Accelerate_After")) return ReadFloat(value, d.m_fAccelerateAfter);
    else if (is("Accelerate_Coef")) return ReadFloat(value, d.m_fAccelerateCoef);
    else if (is("Accelerate_For")) return ReadFloat(value, d.m_fAccelerateFor);
    else if (is("debug")) d.m_bDebug = 1;
    else if (is("Move")) d.m_bMove = IsTrue(value);
    else if (is("Additive")) d.m_bAdditive = IsTrue(value);
    else if (is("Multiply")) d.m_bMultiply = IsTrue(value);
    else if (is("Light_Sprite")) d.m_bLightSprite = IsTrue(value);
    else if (is("Use_Rotation")) d.m_bUseRotation = IsTrue(value);
    else if (is("Flat_Rotation")) d.m_bFlatRotation = IsTrue(value);
    else if (is("Apply_Physics_To_Mesh")) d.m_bApplyPhysicsToMesh = IsTrue(value);
    else if (is("Animated_Sprite_Texture")) d.m_bAnimatedSpriteTexture = IsTrue(value);
    else if (is("Animated_Sprite_FPS")) return ReadFloat(value, d.m_fAnimatedSpriteFPS);
    else if (is("After")) return ReadChild(value, d.m_After, d.m_uAfterCount);
    else if (is("Every")) return ReadChild(value, d.m_Every, d.m_uEveryCount);
    // Reached by every keyword applied without reading numbers, and by unknown ones.
    return nullptr;
}

// The lines of the file into the definition; the first fault found, with its line number.
Fault ReadDefinition(EFXDefinition& d, const std::vector<char>& bytes, int& lineNumber) {
    // The whole file is checked before any line is applied.
    if (!IsText(bytes)) return "not a text file";
    std::string line;
    size_t at = 0;
    lineNumber = 0;
    while (at < bytes.size()) {
        // Lines end at LF; a last line without one is still read, since the loop stops only at the
        // end of the bytes.
        size_t end = at;
        while (end < bytes.size() && bytes[end] != '\n') ++end;
        line.assign(bytes.data() + at, end - at);
        at = end + 1;
        ++lineNumber;
        // The CR of a CRLF line goes before the length test, so 255 characters plus a CR are
        // allowed.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > kLineMax) return "the line is too long";
        // Tabs become spaces so the trimming below, which looks only at spaces, drops tabs too.
        for (char& c : line)
            if (c == '\t') c = ' ';
        const char* rest = line.c_str();
        char keyword[kLineMax + 1];
        // A blank line is skipped; the value is the rest of the line trimmed at both ends, so it
        // may hold inner spaces, as a file name may.
        if (!NextWord(rest, keyword, sizeof keyword)) continue;
        std::string value(rest);
        size_t first = value.find_first_not_of(' ');
        value.erase(0, first == std::string::npos ? value.size() : first);
        while (!value.empty() && value.back() == ' ') value.pop_back();
        // The first fault ends the reading, with lineNumber left on that line.
        if (Fault f = ApplyLine(d, keyword, value.c_str())) return f;
    }
    return nullptr;
}

// The definition's name: the path's last part (lower case) less its extension.
void NameFromPath(const char* path, EFXDefinition& d) {
    char lower[EFXDefinition::kNameSize * 2];
    CopyBounded(lower, path);
    // The whole path is lower-cased, so both the name and the fire-sound test ignore case.
    ToLowerPL(lower);
    // Only a backslash separates folders here.
    const char* base = std::strrchr(lower, '\\');
    base = base ? base + 1 : lower;
    size_t n = std::strlen(base);
    // The last four characters are taken as the extension: "afx\Smoke.afx" gives "smoke"; a base
    // of four characters or fewer is kept whole.
    if (n > 4) n -= 4;
    if (n >= sizeof d.m_szName) n = sizeof d.m_szName - 1;
    std::memcpy(d.m_szName, base, n);
    d.m_szName[n] = 0;
    // Set whenever the lower-cased path holds "e_ogien" anywhere, folder names included.
    d.m_bFireSound = std::strstr(lower, "e_ogien") != nullptr;
}

// The words match the Type values ApplyLine reads; "None" is unknown there and leaves the type
// unchanged on reading.
const char* TypeName(uint32_t type) {
    switch (type) {
        case FX_SPRITE: return "Sprite";
        case FX_MESH: return "Mesh";
        case FX_SPARK: return "Spark";
        case FX_BLOODDROP: return "BloodDrop";
        default: return "None";
    }
}

const char* BoolText(uint8_t value) { return value ? "true" : "false"; }

// One blood-drop list: names, one a line, "//" lines and empty lines skipped, at most 32; false
// when the file cannot be read.
bool ReadBloodDropList(const char* path, char (*names)[EFXMgr::kBloodDropNameSize], uint32_t& count) {
    // Zeroed first, so an unreadable list leaves no names.
    count = 0;
    FILE* f = OpenBounded(path, "r");
    if (!f) {
        // A game without the list draws no blood drops; anything else in its place is said.
        if (errno != ENOENT) SayUnreadable(path, "its blood drops are not drawn");
        return false;
    }
    char line[kLineMax + 1];
    // Reading stops after 32 names even if more lines follow.
    while (count < static_cast<uint32_t>(EFXMgr::kBloodDropNames) && !std::feof(f)) {
        ReadLine(f, line, static_cast<int>(kLineMax));
        const char* rest = line;
        char first[kLineMax + 1];
        // A comment needs "//" as a word of its own: "// x" is skipped, while "//x" is read as a
        // name.
        if (!NextWord(rest, first, sizeof first) || std::strcmp(first, "//") == 0) continue;
        // The name is the whole line less the blanks at its ends, inner spaces included.
        char* name = line;
        while (Blank(*name)) ++name;
        TrimRight(name);
        // A name that does not fit its slot would be cut into the name of another texture.
        if (std::strlen(name) >= static_cast<size_t>(EFXMgr::kBloodDropNameSize)) {
            // A name of 64 characters or more is reported and skipped, not cut.
            g_Console.PrintStr3(path, ": za dluga nazwa tekstury, pominieta: ", name);
            continue;
        }
        CopyBounded(names[count++], EFXMgr::kBloodDropNameSize, name);
    }
    std::fclose(f);
    return true;
}

}  // namespace

void EFXMgr::ClearDefinitions() {
    // An empty name marks a free definition, so this frees every slot.
    for (EFXDefinition& d : m_Definitions) d = EFXDefinition{};
}

void EFXMgr::ReportBug(const char* line) {
    // Opened in append mode for each line; the flag is set only when the file could be opened.
    FILE* f = plat::OpenFile(kBugsFile, "a");
    if (!f) return;
    std::fprintf(f, "%s\n", line);
    std::fclose(f);
    m_bBugsReported = 1;
}

void EFXMgr::LoadAll() {
    ClearDefinitions();
    // The report is this load's own: what an earlier world's load wrote goes.
    plat::DeleteFile(kBugsFile);
    m_bBugsReported = 0;
    for (const std::string& file : plat::ListDirectory(kFXDirectory, "*.afx")) {
        // Directory entries starting with '.' are skipped.
        if (file[0] == '.') continue;
        std::string path = std::string(kFXDirectory) + "\\" + file;
        LoadAfx(path.c_str());
    }
    // Children are resolved after every file is in, so a definition may name one loaded after it.
    ResolveChildren();
    LoadBloodDrops();
}

void EFXMgr::LoadAfx(const char* path) {
    if (!path || !*path) return;
    std::vector<char> bytes;
    if (!ReadBounded(path, bytes, kTextFileBytes)) {
        SayUnreadable(path, "its effect is not made");
        return;
    }
    EFXDefinition* d = nullptr;
    // The first definition with an empty name; a refused file clears its slot again, so that slot
    // stays free.
    for (EFXDefinition& candidate : m_Definitions) {
        if (!candidate.m_szName[0]) {
            d = &candidate;
            break;
        }
    }
    if (!d) {
        // Past 128 definitions each further file is skipped with a console message.
        g_Console.Print("MAX_FXCACHE exceeded!");
        return;
    }
    *d = EFXDefinition{};
    NameFromPath(path, *d);
    int lineNumber = 0;
    // A path that gives an empty name is refused without reading, since an empty name would also
    // mark the slot free.
    Fault fault = d->m_szName[0] ? ReadDefinition(*d, bytes, lineNumber) : "the file name gives no effect name";
    if (!fault) return;
    char line[512];
    // The report line goes both to the bugs file and to the console; the partly read definition is
    // then cleared, so no line of a refused file takes effect.
    std::snprintf(line, sizeof line, "*** %s pominiety: linia %i: %s", path, lineNumber, fault);
    ReportBug(line);
    g_Console.Print(line);
    *d = EFXDefinition{};
}

void EFXMgr::ResolveChildren() {
    // Each list's count becomes one more than its last named entry: names in entries 0 and 2 give
    // 3, with entry 1's target null. A name that matches no definition still counts, with a null
    // target.
    auto resolve = [this](EFXChild* children, uint32_t& count) {
        count = 0;
        for (int i = 0; i < EFXDefinition::kChildren; ++i) {
            EFXChild& c = children[i];
            c.m_pTarget = c.m_szName[0] ? FindDefinition(c.m_szName) : nullptr;
            if (c.m_szName[0]) count = static_cast<uint32_t>(i + 1);
        }
    };
    for (EFXDefinition& d : m_Definitions) {
        if (!d.m_szName[0]) continue;
        resolve(d.m_After, d.m_uAfterCount);
        resolve(d.m_Every, d.m_uEveryCount);
    }
}

EFXDefinition* EFXMgr::FindDefinition(const char* name) {
    // Names compare in any case; when two definitions share a name the lower slot wins.
    if (!name || !*name) return nullptr;
    for (EFXDefinition& d : m_Definitions)
        if (d.m_szName[0] && StrICmp(d.m_szName, name) == 0) return &d;
    return nullptr;
}

// Every named definition is written to "afx\<name>.afx"; the children are resolved again
// afterwards, their counts recomputed from their names.
void EFXMgr::SaveAll() {
    for (int i = 0; i < kMaxDefinitions; ++i) {
        if (!m_Definitions[i].m_szName[0]) continue;
        // The 16 extra bytes cover "afx\", ".afx" and the terminator.
        char path[EFXDefinition::kNameSize + 16];
        std::snprintf(path, sizeof path, "%s\\%s.afx", kFXDirectory, m_Definitions[i].m_szName);
        SaveAfx(path, i);
    }
    ResolveChildren();
}

void EFXMgr::SaveAfx(const char* path, int index) {
    // A bad index or path, or a file that cannot be opened, writes nothing and says nothing.
    if (index < 0 || index >= kMaxDefinitions || !path) return;
    FILE* f = plat::OpenFile(path, "w");
    if (!f) return;
    const EFXDefinition& d = m_Definitions[index];
    // The keywords keep ReadDefinition's order rules: dwColor and dwAlpha are written before their
    // keys, as ReadKey needs.
    std::fprintf(f, "Type %s\n", TypeName(d.m_uType));
    for (const char* name : d.m_szFileNames)
        if (name[0]) std::fprintf(f, "Filename %s\n", name);
    if (d.m_szDistortionNormal[0]) std::fprintf(f, "DistortionNormal %s\n", d.m_szDistortionNormal);
    std::fprintf(f, "\nScale %f %f %f\nScale_Rand %f %f %f\n", d.m_vScale.x, d.m_vScale.y, d.m_vScale.z,
                 d.m_vScaleRand.x, d.m_vScaleRand.y, d.m_vScaleRand.z);
    std::fprintf(f, "\nPos %f %f %f\nPos_Rand %f %f %f\n", d.m_vPos.x, d.m_vPos.y, d.m_vPos.z, d.m_vPosRand.x,
                 d.m_vPosRand.y, d.m_vPosRand.z);
    std::fprintf(f, "\nVel %f %f %f\nVel_Rand %f %f %f\n", d.m_vVel.x, d.m_vVel.y, d.m_vVel.z, d.m_vVelRand.x,
                 d.m_vVelRand.y, d.m_vVelRand.z);
    std::fprintf(f, "\ndwColor %d\ndwAlpha %d\n", static_cast<int>(d.m_uColorCount), static_cast<int>(d.m_uAlphaCount));
    // Keys are written up to the count and never past kKeys.
    for (uint32_t i = 0; i < d.m_uColorCount && i < static_cast<uint32_t>(EFXDefinition::kKeys); ++i) {
        const DV& c = d.m_vColors[i];
        std::fprintf(f, "Color %d %f %f %f\nColor_Time %d %f\n", static_cast<int>(i), c.x, c.y, c.z,
                     static_cast<int>(i), d.m_fColorTimes[i]);
    }
    for (uint32_t i = 0; i < d.m_uAlphaCount && i < static_cast<uint32_t>(EFXDefinition::kKeys); ++i)
        std::fprintf(f, "Alpha %d %f\nAlpha_Time %d %f\n", static_cast<int>(i), d.m_fAlphas[i], static_cast<int>(i),
                     d.m_fAlphaTimes[i]);
    // %f writes six decimals, so finer fractions are lost when a definition is saved and read
    // back.
    std::fprintf(f,
                 "\nHurt_Player %f\nExplosion_Power %f\nLife_Time %f\nLife_Time_Rand %f\nGravity %f\nGrow %f\n"
                 "Disappear_Distance %f\nSpinning_Sprite %s\nSpinning_Speed %f\nSpinning_Speed_Rand %f\n"
                 "Accelerate_After %f\nAccelerate_Coef %f\nAccelerate_For %f\n",
                 d.m_fHurtPlayer, d.m_fExplosionPower, d.m_fLifeTime, d.m_fLifeTimeRand, d.m_fGravity, d.m_fGrow,
                 d.m_fDisappearDistance, BoolText(d.m_bSpinningSprite), d.m_fSpinningSpeed, d.m_fSpinningSpeedRand,
                 d.m_fAccelerateAfter, d.m_fAccelerateCoef, d.m_fAccelerateFor);
    std::fprintf(f,
                 "\nMove %s\nAdditive %s\nMultiply %s\nLight_Sprite %s\nUse_Rotation %s\nFlat_Rotation %s\n"
                 "Apply_Physics_To_Mesh %s\nAnimated_Sprite_Texture %s\nAnimated_Sprite_FPS %f\n",
                 BoolText(d.m_bMove), BoolText(d.m_bAdditive), BoolText(d.m_bMultiply), BoolText(d.m_bLightSprite),
                 BoolText(d.m_bUseRotation), BoolText(d.m_bFlatRotation), BoolText(d.m_bApplyPhysicsToMesh),
                 BoolText(d.m_bAnimatedSpriteTexture), d.m_fAnimatedSpriteFPS);
    std::fprintf(f, "\n");
    // Only children's names are written, never their resolved targets; unnamed entries are left
    // out, so on reading the later entries move up to fill the gaps.
    for (const EFXChild& c : d.m_After)
        if (c.m_szName[0]) std::fprintf(f, "After %f %s %f\n", c.m_fTime, c.m_szName, c.m_fRandom);
    std::fprintf(f, "\n");
    for (const EFXChild& c : d.m_Every)
        if (c.m_szName[0]) std::fprintf(f, "Every %f %s %f\n", c.m_fTime, c.m_szName, c.m_fRandom);
    std::fclose(f);
}

void EFXMgr::RescaleDefinitions() {
    // Example: Pos 128 0 64 becomes 2 0 1.
    constexpr float kShrink = 1.0f / 64.0f;
    for (EFXDefinition& d : m_Definitions) {
        if (!d.m_szName[0]) continue;
        for (DV* v : {&d.m_vPos, &d.m_vPosRand, &d.m_vVel, &d.m_vVelRand}) *v *= kShrink;
        // Only sprites shrink their scale; meshes, sparks and blood drops keep theirs.
        if (d.m_uType == FX_SPRITE) {
            d.m_vScale *= kShrink;
            d.m_vScaleRand *= kShrink;
        }
        d.m_fGravity *= kShrink;
    }
    // The files are overwritten at once, so a second run shrinks the values 64 × 64 = 4096 times
    // in all.
    SaveAll();
}

void EFXMgr::CheckTextureUse() {
    char line[600];
    for (int i = 0; i < kMaxDefinitions; ++i) {
        const EFXDefinition& a = m_Definitions[i];
        if (!a.m_szName[0] || a.m_uType != FX_SPRITE) continue;
        bool first = true;
        // Each pair is compared once, with j past i; the heading and a's line are written only at
        // the first mismatch, then one line for each mismatching b.
        for (int j = i + 1; j < kMaxDefinitions; ++j) {
            const EFXDefinition& b = m_Definitions[j];
            // Textures compare by the first file name, in any case; the ! makes any non-zero
            // additive flags alike, and a multiply sprite counts as normal here.
            if (!b.m_szName[0] || b.m_uType != FX_SPRITE || StrICmp(a.m_szFileNames[0], b.m_szFileNames[0]) != 0 ||
                !a.m_bAdditive == !b.m_bAdditive)
                continue;
            if (first) {
                std::snprintf(line, sizeof line, "*** tekstura %s uzyta jako Additive i Normal!", a.m_szFileNames[0]);
                ReportBug(line);
                std::snprintf(line, sizeof line, a.m_bAdditive ? "Jako additive w %s" : "Jako normal w %s", a.m_szName);
                ReportBug(line);
                first = false;
            }
            std::snprintf(line, sizeof line, b.m_bAdditive ? "Jako additive w %s" : "Jako normal w %s", b.m_szName);
            ReportBug(line);
        }
    }
    // Faults reported while loading count too, so the file stays if anything at all was written
    // since the load.
    if (!m_bBugsReported) plat::DeleteFile(kBugsFile);
}

void EFXMgr::LoadBloodDrops() {
    // The ground list is read only when the main list was readable; otherwise both stay empty.
    m_uBloodGroundCount = 0;
    if (!ReadBloodDropList(kBloodDropsFile, m_szBloodDrops, m_uBloodDropCount)) return;
    ReadBloodDropList(kBloodGroundFile, m_szBloodGround, m_uBloodGroundCount);
}

void EFXMgr::LoadBloodDropTextures() {
    // Each listed name is asked of the renderer; the answer is not kept here.
    for (uint32_t i = 0; i < m_uBloodDropCount; ++i) g_Renderer.GetTextureByName(m_szBloodDrops[i], false, false);
    for (uint32_t i = 0; i < m_uBloodGroundCount; ++i) g_Renderer.GetTextureByName(m_szBloodGround[i], false, false);
}
