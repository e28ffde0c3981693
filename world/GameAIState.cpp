// The level logic's saved state and the keyword search over a script file. Nothing in the game
// saves or loads a state yet.
//
// The state: for every variable a byte 1, its name in 64 bytes, its type (u32), counter (f32), set
// flag (u8) and integer (i32), then a byte 0; then for every named once-action of the current
// level a byte 1, its name in 64 bytes and its done flag (u8), then a byte 0. The reader takes
// the whole file in before it changes anything, so a file that ends early or says something
// impossible is refused as a whole.
#include <cstring>
#include <string>
#include <vector>

#include "core/BinaryStream.h"
#include "core/BoundedFile.h"
#include "core/EConsole.h"
#include "core/ScriptLine.h"
#include "core/StringHelpers.h"
#include "platform/os/Files.h"
#include "world/GameAI.h"
#include "world/TextLines.h"

namespace {

constexpr int kNameBytes = 64;
// More records than any level declares: a damaged file cannot make the reader grow without bound.
constexpr size_t kMaxRecords = 4096;

struct SavedVariable {
    char name[kNameBytes];
    uint32_t type;
    float counter;
    uint8_t set;
    int32_t integer;
};

struct SavedAction {
    char name[kNameBytes];
    uint8_t done;
};

void WriteName(FILE* f, const char* name) {
    char block[kNameBytes] = {};
    CopyBounded(block, name);
    FileWrite(f, block, sizeof block);
}

void ReadName(FILE* f, char (&name)[kNameBytes]) {
    FileRead(f, name, kNameBytes);
    name[kNameBytes - 1] = 0;
}

// The records of one list up to its closing byte 0; false when the file ends first, holds a byte
// other than 0 or 1 where a record starts, or more records than any level has.
template <class Record, class ReadOne>
bool ReadList(FILE* f, std::vector<Record>& out, ReadOne readOne) {
    for (;;) {
        uint8_t more = 0;
        FileRead(f, &more, 1);
        if (!FileReadComplete(f) || more > 1) return false;
        if (!more) return true;
        if (out.size() == kMaxRecords) return false;
        Record r{};
        if (!readOne(f, r)) return false;
        out.push_back(r);
    }
}

bool ReadVariable(FILE* f, SavedVariable& v) {
    ReadName(f, v.name);
    FileRead(f, &v.type, sizeof v.type);
    FileRead(f, &v.counter, sizeof v.counter);
    FileRead(f, &v.set, sizeof v.set);
    FileRead(f, &v.integer, sizeof v.integer);
    return FileReadComplete(f) && v.type <= strzmienne::kInteger;
}

bool ReadAction(FILE* f, SavedAction& a) {
    ReadName(f, a.name);
    FileRead(f, &a.done, sizeof a.done);
    return FileReadComplete(f);
}

}  // namespace

bool GameAI::SaveState(FILE* file) const {
    if (!file) return false;
    const uint8_t more = 1, end = 0;
    for (const auto& v : m_Variables) {
        FileWrite(file, &more, 1);
        WriteName(file, v->m_szName);
        FileWrite(file, &v->m_uType, sizeof v->m_uType);
        FileWrite(file, &v->m_fCounter, sizeof v->m_fCounter);
        FileWrite(file, &v->m_bSet, sizeof v->m_bSet);
        FileWrite(file, &v->m_iInteger, sizeof v->m_iInteger);
    }
    FileWrite(file, &end, 1);
    if (m_pCurrentLevel)
        for (const auto& r : m_pCurrentLevel->m_Records) {
            if (!r->m_szActionName[0] || !r->m_bOnce) continue;
            FileWrite(file, &more, 1);
            WriteName(file, r->m_szActionName);
            FileWrite(file, &r->m_bDone, sizeof r->m_bDone);
        }
    FileWrite(file, &end, 1);
    return !std::ferror(file);
}

bool GameAI::LoadState(FILE* file) {
    if (!file) return false;
    std::vector<SavedVariable> variables;
    std::vector<SavedAction> actions;
    if (!ReadList(file, variables, ReadVariable) || !ReadList(file, actions, ReadAction)) {
        g_Console.Print("ERROR: GameAI::LoadState: damaged state file");
        return false;
    }
    for (const SavedVariable& saved : variables) {
        if (!NamesSomething(saved.name)) continue;
        strzmienne* v = FindVariable(saved.name);
        if (!v) {
            Declare(saved.name, saved.type, false);
            v = FindVariable(saved.name);
        }
        v->m_uType = saved.type;
        v->m_fCounter = saved.counter;
        v->m_bSet = saved.set != 0;
        v->m_iInteger = saved.integer;
    }
    if (!m_pCurrentLevel) return true;
    for (const SavedAction& saved : actions)
        for (const auto& r : m_pCurrentLevel->m_Records) {
            if (!r->m_bOnce || !r->m_szActionName[0] || StrICmp(r->m_szActionName, saved.name) != 0) continue;
            r->m_bDone = saved.done != 0;
            if (!r->m_bDone) g_Console.PrintStr3("Oznaczam akcje ", r->m_szActionName, " jako NIE executed");
        }
    return true;
}

bool GameAI::FindKeywordValue(const char* path, const char* keyword, char* out, size_t size) {
    if (!path || !keyword || !out || size == 0) return false;
    std::vector<char> bytes;
    if (!ReadBounded(path, bytes, kTextFileBytes)) return false;
    TextLines lines(std::string_view(bytes.data(), bytes.size()), kLineLimit);
    char line[kLineLimit + 1];
    while (lines.NextScriptLine(line, sizeof line)) {
        size_t end = std::strlen(line);
        while (end && line[end - 1] == ' ') line[--end] = 0;
        if (!IsKeyword(line, keyword)) continue;
        CopyBounded(out, size, GetKeywordValue(line));
        return true;
    }
    return false;
}
