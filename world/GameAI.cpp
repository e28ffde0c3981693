/*
 * Loads the AI scripts of the levels from text files and runs their actions each frame. Each
 * script line is read as a variable declaration, a level property, the start of an action or a
 * statement. A level line opens a strai that collects properties and records. An action line opens
 * a strakcje record, and the statements after it are chained to that record through m_pNext, one
 * statement per record. SelectWorldScript picks the level matching the starting world; Update,
 * once m_bEnabled is set, walks that level's action heads and runs each chain, testing conditions
 * and performing effects. Variables live in m_Variables and are found newest first through a small
 * pointer cache.
 */
#include "world/GameAI.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "audio/CSoundMgr.h"
#include "core/BoundedFile.h"
#include "core/EConsole.h"
#include "core/ESettings.h"
#include "core/ScriptLine.h"
#include "core/StringHelpers.h"
#include "platform/os/Files.h"
#include "world/ECamera.h"
#include "world/EEngine.h"
#include "world/EEngineObject.h"
#include "world/TextLines.h"
#include "world/WorldHooks.h"
#include "world/WorldLine.h"

GameAI g_GameAI;

namespace {

// LoadScripts reads every *.txt file in this folder and joins file names to it with a backslash.
constexpr const char* kAiScripts = "scripts\\ai";
constexpr const char* kVariablesReport = "!variables.txt";
// An object gets this flag value while it is deactivated; its own flags are kept in m_Deactivated
// so Activate can restore them.
constexpr uint32_t kDeactivatedFlags = 128;
constexpr int kPreloadSound = 8;

// What a statement does when its chain runs. The conditions come first, in the order a record
// that carries several would test them.
enum Kind {
    kIfSet,
    kIfNotSet,
    kAlwaysFalse,
    kHostileCloser,
    kMeshCloser,
    kMeshFarther,
    kIntGreater,
    kIntLess,
    kCounterGreater,
    kCounterLess,
    kIfHit,
    // Every kind up to this one is a condition tested by ConditionHolds, and every kind after it
    // is an effect. A new condition must go before kIfHit, or this alias must move, or
    // ExecuteAction will treat it as an effect.
    kLastCondition = kIfHit,
    kStartLevel,
    kSet,
    kUnset,
    kDeactivate,
    kActivate,
    kSetAnim,
    kSetAnimLoop,
    kInc,
    kDec,
    kMusic,
    kSound,
    kAmbientSound,
    kPrint,
    kAttach,
    kKill,
    // Read and kept, never run: objectives, weapons, hostiles, subtitles and the like.
    kStored,
};

// How a statement's words are read.
enum class Args {
    None,       // a switch
    Rest,       // the rest of the line, into a text of the given size
    Name,       // word 1
    ValueName,  // word 1 a number, word 2 a name
    Amount,     // [amount] name
    Names,      // words 1, 2 and 3 as names
    NameValue,  // word 1 a name, word 2 a number
};

struct Statement {
    // Up to three spellings; unused slots are null pointers through aggregate initialization, and
    // FindStatement skips them.
    const char* keywords[3];
    Kind kind;
    Args args;
    size_t size;  // of the text the rest goes to
};

constexpr size_t kName = 64;
constexpr size_t kText128 = 128;
constexpr size_t kText256 = 256;

// A record keeps the index of its entry here. FindStatement returns the first entry with a
// matching keyword, so the order of entries decides where a line goes when several could match.
// kAlwaysFalse entries never hold, so a chain containing one never completes. kStored entries fall
// to PerformEffect's default and do nothing, so they never stop a chain.
const Statement kStatements[] = {
    {{"if", "if_set"}, kIfSet, Args::Name, kName},
    {{"ifnot", "if_not", "if_not_set"}, kIfNotSet, Args::Name, kName},
    {{"ifseenbyhostile", "if_seen_by_hostile"}, kAlwaysFalse, Args::None, 0},
    {{"ifactionhostile", "if_action_hostile"}, kAlwaysFalse, Args::None, 0},
    {{"ifhostileblizejniz", "if_hostile_blizej_niz"}, kHostileCloser, Args::ValueName, kName},
    {{"ifmeshblizejniz", "if_mesh_blizej_niz"}, kMeshCloser, Args::ValueName, kName},
    {{"ifmeshdalejniz", "if_mesh_dalej_niz"}, kMeshFarther, Args::ValueName, kName},
    {{"if_int_greater"}, kIntGreater, Args::ValueName, kName},
    {{"if_int_less"}, kIntLess, Args::ValueName, kName},
    {{"iflicznikwiekszyniz", "if_licznik_wiekszy_niz", "if_counter_greater"}, kCounterGreater, Args::ValueName, kName},
    {{"iflicznikmniejszyniz", "if_licznik_mniejszy_niz", "if_counter_less"}, kCounterLess, Args::ValueName, kName},
    {{"ifplayerseenby", "if_player_seen_by"}, kAlwaysFalse, Args::Name, kName},
    {{"ifplayerhas", "if_player_has"}, kAlwaysFalse, Args::Name, kName},
    {{"ifdead", "if_dead"}, kAlwaysFalse, Args::Name, kName},
    {{"if_postrzal"}, kAlwaysFalse, Args::Name, kName},
    {{"ifaction", "if_action"}, kAlwaysFalse, Args::Name, kName},
    {{"if_hit"}, kIfHit, Args::Name, kName},
    {{"startlevel", "start_level", "start_world"}, kStartLevel, Args::Rest, kText128},
    {{"set"}, kSet, Args::Name, kName},
    {{"unset"}, kUnset, Args::Name, kName},
    {{"deactivate"}, kDeactivate, Args::Name, kName},
    {{"activate"}, kActivate, Args::Name, kName},
    {{"set_anim"}, kSetAnim, Args::Names, kName},
    {{"set_anim_loop"}, kSetAnimLoop, Args::Names, kName},
    {{"inc"}, kInc, Args::Amount, kName},
    {{"dec"}, kDec, Args::Amount, kName},
    {{"music"}, kMusic, Args::Rest, kText256},
    {{"sound"}, kSound, Args::Rest, kText256},
    {{"ambient_sound"}, kAmbientSound, Args::Rest, kText256},
    {{"print"}, kPrint, Args::Rest, kText128},
    {{"attach_object"}, kAttach, Args::Names, kName},
    {{"kill_object"}, kKill, Args::Name, kName},
    {{"ifalive", "if_alive"}, kStored, Args::Name, kName},
    {{"if_lost_primary_weapon", "iflostprimaryweapon"}, kStored, Args::None, 0},
    {{"ifweapondrawn", "if_weapon_drawn"}, kStored, Args::None, 0},
    {{"ifweaponhidden", "if_weapon_hidden"}, kStored, Args::None, 0},
    {{"ifgraczblizejniz", "if_gracz_blizej_niz"}, kStored, Args::ValueName, kName},
    {{"ifgraczdalejniz", "if_gracz_dalej_niz"}, kStored, Args::ValueName, kName},
    {{"if_is_primary_objective", "if_is_not_primary_objective"}, kStored, Args::Name, kName},
    {{"if_is_secondary_objective", "if_is_not_secondary_objective"}, kStored, Args::Name, kName},
    {{"if_objective_completed", "if_objective_not_completed"}, kStored, Args::Name, kName},
    {{"add_primary_objective", "add_secondary_objective", "add_hint"}, kStored, Args::Name, kName},
    {{"complete_objective", "remove_objective"}, kStored, Args::Name, kName},
    {{"object_action"}, kStored, Args::Name, kName},
    {{"rocket"}, kStored, Args::Names, kName},
    {{"stop_dialogue"}, kStored, Args::Name, kName},
    {{"kill_character"}, kStored, Args::Name, kName},
    {{"cutscene"}, kStored, Args::Name, kName},
    {{"hostileattack", "hostile_attack"}, kStored, Args::None, 0},
    {{"tnijitems", "tnij_items"}, kStored, Args::None, 0},
    {{"outro"}, kStored, Args::None, 0},
    {{"subtitle0", "subtitle1"}, kStored, Args::Rest, kText128},
    {{"set_corpse_disappear_time"}, kStored, Args::NameValue, kName},
    {{"setfaza", "set_faza"}, kStored, Args::Names, kName},
    {{"setallfaza", "set_all_faza"}, kStored, Args::Names, kName},
    {{"kill_em_all", "kill_them_all"}, kStored, Args::None, 0},
    {{"delete_em_all", "delete_them_all"}, kStored, Args::None, 0},
    {{"zdrowie"}, kStored, Args::Rest, kName},
};

// A script text copied into its field: a longer one is cut to the field, and the console says so.
void SayIfCut(bool whole, const char* keyword) {
    if (!whole) g_Console.PrintStr3("GameAI: ", keyword, " cut to its field");
}
// The keyword names the statement in the warning; size bounds the copy and must not exceed the
// destination.
void CopyText(char* out, size_t size, const char* text, const char* keyword) {
    SayIfCut(CopyBounded(out, size, text), keyword);
}
// The array's own length is the bound, so fixed fields need no size argument.
template <size_t N>
void CopyText(char (&out)[N], const char* text, const char* keyword) {
    CopyText(out, N, text, keyword);
}

// Searches every keyword of every entry in order. A null result means the line is no statement,
// and ReadStatement drops it without a message.
const Statement* FindStatement(const char* line) {
    for (const Statement& s : kStatements)
        for (const char* keyword : s.keywords)
            if (keyword && IsKeyword(line, keyword)) return &s;
    return nullptr;
}

// The arguments of a statement line into its record.
void ReadArguments(strakcje& r, const Statement& s, const char* line) {
    // Word 0 is the keyword as written; it is used only in the message when a copy is cut.
    char keyword[kScriptLineMax];
    CopyBounded(keyword, GetWord(line, 0));
    char word[3][kScriptLineMax];
    // Amount tells its two forms apart by testing whether the second of these buffers is empty.
    for (int i = 0; i < 3; ++i) CopyBounded(word[i], GetWord(line, i + 1));
    switch (s.args) {
        case Args::None: break;
        case Args::Rest: CopyText(r.m_szText, s.size, GetKeywordValue(line), keyword); break;
        case Args::Name: CopyText(r.m_szText, s.size, word[0], keyword); break;
        case Args::ValueName:
            // Both readings are kept: the distance and counter tests read m_fValue, and the int
            // tests read m_iValue. "if_int_greater 3 lives" gives 3.0, 3 and the name lives.
            r.m_fValue = ParseFloat(word[0]);
            r.m_iValue = ParseInt(word[0]);
            CopyText(r.m_szText, s.size, word[1], keyword);
            break;
        case Args::Amount: {
            // "inc name" adds 1; "inc 5 name" adds 5.
            const bool amount = word[1][0] != 0;
            r.m_iValue = amount ? ParseInt(word[0]) : 1;
            // In the one-word form the name is word 0, so "dec lives" lowers lives by 1 through
            // PerformEffect's negation.
            CopyText(r.m_szText, s.size, amount ? word[1] : word[0], keyword);
            break;
        }
        case Args::Names:
            CopyText(r.m_szText, s.size, word[0], keyword);
            CopyText(r.m_szName2, word[1], keyword);
            CopyText(r.m_szName3, word[2], keyword);
            break;
        // Only the float is stored; m_iValue is left as it was.
        case Args::NameValue:
            CopyText(r.m_szText, s.size, word[0], keyword);
            r.m_fValue = ParseFloat(word[1]);
            break;
    }
}

// Level properties are table driven through pointers to members, and a flag keyword sets its byte
// to 1. Adding a property takes one entry in the matching table.
struct LevelFlag {
    const char* keyword;
    uint8_t strai::*field;
};
const LevelFlag kLevelFlags[] = {
    {"no_water_specular", &strai::m_bNoWaterSpecular}, {"no_stats", &strai::m_bNoStats},
    {"no_clip", &strai::m_bNoClip},                    {"clear_weapons", &strai::m_bClearWeapons},
    {"High_Auto_Map", &strai::m_bHighAutoMap},         {"ex_intro", &strai::m_bIntro},
    {"poglos", &strai::m_bEcho},                       {"winter", &strai::m_bWinter},
    {"rain", &strai::m_bRain},
};

// The field must be a char array of exactly N, which lets CopyText's array overload take N as its
// bound.
template <size_t N>
struct LevelText {
    const char* keyword;
    char (strai::*field)[N];
};
const LevelText<128> kLevelTexts128[] = {
    {"loading_screen", &strai::m_szLoadingPicture},
    {"lensflare", &strai::m_szLensFlare},
    {"level_d", &strai::m_szWorldLabel},
};

struct LevelValue {
    const char* keyword;
    float strai::*field;
};
// Two spellings map to the same field, so the later line in a script wins.
const LevelValue kLevelValues[] = {
    {"MnoznikWidzeniaPostaci", &strai::m_fCharacterVisibility},
    {"Mnoznik_Widzenia_Postaci", &strai::m_fCharacterVisibility},
    {"Light_Power_Multiplier", &strai::m_fLightPowerMultiplier},
};

// Euclidean distance between the object's position and the camera's position; both mesh distance
// tests use it.
float DistanceFromCamera(const EObjectSlot& o) {
    const DV d = o.m_vPosition - g_Camera.m_vPosition;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

}  // namespace

// The hit slots start empty and the cache holds no pointers.
GameAI::GameAI() : m_szHits{}, m_pCache{} {}

GameAI::~GameAI() = default;

// Variables and the cache are cleared before the scripts are read, so declarations start from
// nothing. Levels already read are kept, and FindLevel prefers the newest of a name. Update stays
// off until m_bEnabled is set.
void GameAI::Initialize() {
    m_Variables.clear();
    m_uCacheCount = 0;
    m_pCurrentLevel = nullptr;
    LoadScripts();
    m_bEnabled = 0;
}

void GameAI::LoadScripts() {
    // Names beginning with a dot are skipped. Each file goes through ReadScriptText on its own, so
    // a level or action never carries over into the next file.
    for (const std::string& name : plat::ListDirectory(kAiScripts, "*.txt")) {
        if (name[0] == '.') continue;
        char path[512];
        // snprintf cuts a path longer than the buffer.
        std::snprintf(path, sizeof path, "%s\\%s", kAiScripts, name.c_str());
        ReadScript(path);
    }
}

void GameAI::ReadScript(const char* path) {
    std::vector<char> bytes;
    // At most kTextFileBytes are read. A file that can't be read is reported and skipped, and the
    // other scripts stay loaded.
    if (!ReadBounded(path, bytes, kTextFileBytes)) {
        SayUnreadable(path, "its levels and actions are not read");
        return;
    }
    ReadScriptText(std::string_view(bytes.data(), bytes.size()), path);
}

void GameAI::ReadScriptText(std::string_view text, const char* source) {
    // Every file starts outside any level and action.
    m_pReadLevel = nullptr;
    m_pCurrentRecord = nullptr;
    // Overlong lines are reported for the whole file after the loop.
    TextLines lines(text, kLineLimit);
    char line[kLineLimit + 1];
    while (lines.NextScriptLine(line, sizeof line)) {
        size_t end = std::strlen(line);
        while (end && line[end - 1] == ' ') line[--end] = 0;
        ReadLine(line);
    }
    lines.ReportOverlong(source);
    // Cleared again so that no later read appends to this file's last level or action.
    m_pReadLevel = nullptr;
    m_pCurrentRecord = nullptr;
}

void GameAI::ReadLine(const char* line) {
    // The order decides how a line is read. A declaration, level property or action start is never
    // taken as a statement, and a line that none of the readers knows is dropped silently.
    if (ReadDeclaration(line) || ReadLevelProperty(line) || ReadActionStart(line)) return;
    ReadStatement(line);
}

bool GameAI::ReadDeclaration(const char* line) {
    // blyski_postaci takes no argument and only sets a flag. A bool is declared only when no
    // variable of that name exists, while counters and ints are always added, and the newest one
    // hides the older.
    if (IsKeyword(line, "blyski_postaci")) m_bCharacterFlashes = 1;
    else if (IsKeyword(line, "bool")) Declare(GetWord(line, 1), strzmienne::kBool, true);
    else if (IsKeyword(line, "licznik") || IsKeyword(line, "counter")) Declare(GetWord(line, 1), strzmienne::kCounter, false);
    else if (IsKeyword(line, "int")) Declare(GetWord(line, 1), strzmienne::kInteger, false);
    else return false;
    return true;
}

bool GameAI::ReadLevelProperty(const char* line) {
    if (IsKeyword(line, "level")) {
        // Each level line opens a new level, even when one of that name already exists. Levels and
        // records are held through unique_ptr, so raw pointers to them stay valid as the vectors
        // grow.
        m_Levels.push_back(std::make_unique<strai>());
        m_pReadLevel = m_Levels.back().get();
        CopyText(m_pReadLevel->m_szName, GetKeywordValue(line), "level");
        // Closing the open action keeps the new level's statements from joining the previous
        // level's chain.
        m_pCurrentRecord = nullptr;
        return true;
    }
    strai* level = m_pReadLevel;
    // Returns matched, so every property line is consumed even when there is no level. Without
    // that, the line would fall through to the statement reader.
    auto property = [&](bool matched) {
        // A property before any level line has no level to go to.
        if (matched && !level && g_Settings.m_iDebug > 0) g_Console.PrintStr2("GameAI: no level for ", line);
        return matched;
    };
    for (const LevelFlag& f : kLevelFlags)
        if (IsKeyword(line, f.keyword)) {
            if (level) level->*f.field = 1;
            return property(true);
        }
    for (const LevelText<128>& t : kLevelTexts128)
        if (IsKeyword(line, t.keyword)) {
            if (level) CopyText(level->*t.field, GetKeywordValue(line), t.keyword);
            return property(true);
        }
    for (const LevelValue& v : kLevelValues)
        if (IsKeyword(line, v.keyword)) {
            if (level) level->*v.field = ParseFloat(GetKeywordValue(line));
            return property(true);
        }
    if (IsKeyword(line, "wyswietlacz_strzelania")) {
        if (level) CopyText(level->m_szShotDisplay, GetKeywordValue(line), "wyswietlacz_strzelania");
        return property(true);
    }
    if (IsKeyword(line, "level_music")) {
        if (level) CopyText(level->m_szMusic, GetKeywordValue(line), "level_music");
        return property(true);
    }
    if (IsKeyword(line, "map")) {
        if (level) CopyText(level->m_szMap, GetKeywordValue(line), "map");
        return property(true);
    }
    if (IsKeyword(line, "na_edytor")) {
        // Marks the level's newest record, whichever record was added last, whether an action head
        // or a chained statement.
        if (level && !level->m_Records.empty()) level->m_Records.back()->m_bEditorOnly = 1;
        return property(true);
    }
    return false;
}

bool GameAI::ReadActionStart(const char* line) {
    const bool once = IsKeyword(line, "action_once");
    const bool editor = IsKeyword(line, "editor_action");
    // Once an action_once record completes, Update skips it. Update always skips editor_action
    // records, but RunActionByName can still run them.
    if (!once && !editor && !IsKeyword(line, "action")) return false;
    // Cleared before the level check. Without a level, the statements that follow are then dropped
    // instead of joining an earlier action.
    m_pCurrentRecord = nullptr;
    if (!m_pReadLevel) {
        if (g_Settings.m_iDebug > 0) g_Console.PrintStr2("GameAI: no level for ", line);
        return true;
    }
    strakcje* r = NewRecord();
    CopyText(r->m_szActionName, GetWord(line, 1), "action");
    r->m_bOnce = once;
    r->m_bEditorOnly = editor;
    m_pCurrentRecord = r;
    return true;
}

void GameAI::ReadStatement(const char* line) {
    const Statement* s = FindStatement(line);
    if (!s) return;
    // A statement before any action line belongs to no chain and is dropped.
    if (!m_pCurrentRecord) {
        if (g_Settings.m_iDebug > 0) g_Console.PrintStr2("GameAI: no action for ", line);
        return;
    }
    strakcje* r = m_pCurrentRecord;
    // The action head takes the first statement itself. Each later statement gets a new record
    // linked after the current one, so an action of three statements is a chain of three records.
    if (r->m_iStatement >= 0) {
        r = NewRecord();
        m_pCurrentRecord->m_pNext = r;
        m_pCurrentRecord = r;
    }
    // ExecuteAction and PerformEffect look up this index into kStatements on every run.
    r->m_iStatement = static_cast<int32_t>(s - kStatements);
    ReadArguments(*r, *s, line);
}

// Called only while m_pReadLevel is set: ReadActionStart checks it, and ReadStatement runs only
// with a current record, which exists only under a level.
strakcje* GameAI::NewRecord() {
    m_pReadLevel->m_Records.push_back(std::make_unique<strakcje>());
    return m_pReadLevel->m_Records.back().get();
}

void GameAI::Declare(const char* name, uint32_t type, bool onlyWhenMissing) {
    if (!NamesSomething(name)) return;
    if (onlyWhenMissing && FindVariable(name)) return;
    auto v = std::make_unique<strzmienne>();
    CopyText(v->m_szName, name, "variable");
    v->m_uType = type;
    // Variables are held through unique_ptr, so the cache's raw pointers stay valid when the
    // vector grows.
    m_Variables.push_back(std::move(v));
    // A newer record of the same name hides the older one from now on.
    m_uCacheCount = 0;
}

// Searches newest first and without regard to case, so of two levels with the same name, the one
// read last is used.
strai* GameAI::FindLevel(const char* name) const {
    if (!name) return nullptr;
    for (auto it = m_Levels.rbegin(); it != m_Levels.rend(); ++it)
        if (StrICmp((*it)->m_szName, name) == 0) return it->get();
    return nullptr;
}

void GameAI::SelectWorldScript() {
    // When nothing matches, m_pCurrentLevel stays null and the settings stay untouched. Update and
    // RunActionByName then do nothing.
    m_pCurrentLevel = FindLevel(g_Engine.m_szStartingWorld);
    if (m_pCurrentLevel) {
        SayIfCut(g_Settings.SetLevelScriptName(m_pCurrentLevel->m_szName), "level");
        m_bWinter = m_pCurrentLevel->m_bWinter;
        g_Settings.SetLightPowerMultiplier(m_pCurrentLevel->m_fLightPowerMultiplier);
    }
    // Checks every level, not only the current one, and reports each pair of action_once records
    // with the same non-empty name; three records named alike give three reports.
    for (const auto& level : m_Levels) {
        const auto& records = level->m_Records;
        for (size_t a = 0; a < records.size(); ++a) {
            if (!records[a]->m_bOnce || !records[a]->m_szActionName[0]) continue;
            for (size_t b = a + 1; b < records.size(); ++b) {
                if (!records[b]->m_bOnce || StrICmp(records[a]->m_szActionName, records[b]->m_szActionName) != 0)
                    continue;
                g_Console.PrintStr2("Swiat: ", level->m_szName);
                g_Console.PrintStr4("Porownuje ", records[a]->m_szActionName, " z ", records[b]->m_szActionName);
                g_Console.Print(" *** Identyczne!");
            }
        }
    }
}

void GameAI::PreloadActionSounds() {
    if (m_pCurrentLevel) {
        const auto& records = m_pCurrentLevel->m_Records;
        for (size_t i = 0; i < records.size(); ++i) {
            const strakcje& r = *records[i];
            // A record without a statement counts as kStored and preloads nothing.
            const Kind kind = r.m_iStatement >= 0 ? kStatements[r.m_iStatement].kind : kStored;
            // Music text starting with '*' is the stop form, so only other .wav names are
            // preloaded.
            if (kind == kMusic && std::strstr(r.m_szText, ".wav") && r.m_szText[0] != '*')
                g_Engine.PreloadResource(r.m_szText, kPreloadSound);
            if (kind == kSound && r.m_szText[0]) g_Engine.PreloadResource(r.m_szText, kPreloadSound);
            if (!r.m_szActionName[0]) continue;
            // Each named record reports only its first later duplicate, so three actions named
            // alike give two reports.
            for (size_t j = i + 1; j < records.size(); ++j)
                if (StrICmp(r.m_szActionName, records[j]->m_szActionName) == 0) {
                    g_Console.PrintStr2("*** Error! Repeated AI action name ", r.m_szActionName);
                    break;
                }
        }
    }
    // Update stays off after loading until m_bEnabled is set.
    m_bEnabled = 0;
}

void GameAI::Update() {
    // Before kFirstUpdateFrame of the level this returns before clearing, so hits registered early
    // are kept until the first run.
    if (!m_bEnabled || !m_pCurrentLevel || g_WorldHooks.levelFrame() < kFirstUpdateFrame) return;
    m_uScreenWidth = static_cast<uint32_t>(g_Settings.m_iScreenWidth);
    m_uScreenHeight = static_cast<uint32_t>(g_Settings.m_iScreenHeight);
    m_fFrameTime = g_Engine.m_fFrameTime;
    for (auto& v : m_Variables)
        if (v->m_uType == strzmienne::kCounter) v->m_fCounter += m_fFrameTime;
    auto& records = m_pCurrentLevel->m_Records;
    // Newest first; an action may start another world, which leaves the records as they are
    // until the end of the frame.
    for (size_t i = records.size(); i-- > 0;) {
        strakcje* r = records[i].get();
        // Only action heads carry a name; chained statement records are reached through m_pNext,
        // not through this loop.
        if (!r->m_szActionName[0] || r->m_bEditorOnly || (r->m_bOnce && r->m_bDone)) continue;
        const bool completed = ExecuteAction(r);
        // An action_once whose conditions fail is tried again next frame. Once it completes, it is
        // skipped.
        if (r->m_bOnce) r->m_bDone = completed;
    }
    // Hits registered since the last frame are seen by every if_hit in this frame and then
    // forgotten.
    std::memset(m_szHits, 0, sizeof m_szHits);
}

void GameAI::RunActionByName(const char* name) {
    // Runs regardless of m_bEnabled, the editor and once flags, and m_bDone, and marks nothing
    // done. Every action with that name runs, newest first.
    if (!m_pCurrentLevel || !name || g_WorldHooks.levelFrame() < kFirstNamedActionFrame) return;
    auto& records = m_pCurrentLevel->m_Records;
    for (size_t i = records.size(); i-- > 0;)
        if (records[i]->m_szActionName[0] && StrICmp(records[i]->m_szActionName, name) == 0)
            ExecuteAction(records[i].get());
}

bool GameAI::ExecuteAction(strakcje* record) {
    // Statements run in chain order, so any effects placed before a failing condition have already
    // happened when false is returned.
    for (strakcje* r = record; r; r = r->m_pNext) {
        if (r->m_iStatement < 0) continue;
        const Kind kind = kStatements[r->m_iStatement].kind;
        if (kind <= kLastCondition) {
            if (!ConditionHolds(*r)) return false;
            continue;
        }
        // start_level ends the chain and counts as completed, so the statements after it don't
        // run. With an empty name it falls to PerformEffect, which does nothing for it.
        if (kind == kStartLevel && r->m_szText[0]) {
            g_Engine.RequestStartWorld(r->m_szText);
            return true;
        }
        PerformEffect(*r);
    }
    return true;
}

// A value test whose value says "no test" holds, as a record without a condition does.
bool GameAI::ConditionHolds(const strakcje& r) {
    const strzmienne* v = nullptr;
    switch (kStatements[r.m_iStatement].kind) {
        case kIfSet:
            v = FindVariable(r.m_szText);
            return !r.m_szText[0] || (v && v->m_bSet);
        case kIfNotSet:
            v = FindVariable(r.m_szText);
            return !r.m_szText[0] || (v && !v->m_bSet);
        case kAlwaysFalse: return false;
        // No hostile is tested; the condition holds only for values of 1 or less.
        case kHostileCloser: return r.m_fValue <= 1.0f;
        // "if_mesh_blizej_niz 10 door" holds when door is less than 10 from the camera, and it
        // always holds for values of 1 or less. An object that isn't found makes it fail.
        case kMeshCloser: return r.m_fValue <= 1.0f || IsObjectCloserThan(r.m_fValue, r.m_szText);
        case kMeshFarther: return r.m_fValue <= 1.0f || IsObjectFartherThan(r.m_fValue, r.m_szText);
        case kIntGreater:
            v = FindVariable(r.m_szText);
            // A missing variable fails, while a value of 0 passes regardless, so "if_int_greater 0
            // x" holds even with x at -5.
            return r.m_iValue == 0 || (v && v->m_iInteger > r.m_iValue);
        case kIntLess:
            v = FindVariable(r.m_szText);
            return r.m_iValue == 0 || (v && v->m_iInteger < r.m_iValue);
        case kCounterGreater:
            v = FindVariable(r.m_szText);
            // Unlike the int tests, a missing counter lets the test hold, as does a value of 0.001
            // or less.
            return r.m_fValue <= 0.001f || !v || v->m_fCounter > r.m_fValue;
        case kCounterLess:
            v = FindVariable(r.m_szText);
            return r.m_fValue <= 0.001f || !v || v->m_fCounter < r.m_fValue;
        // Holds for an empty name; otherwise holds only if the object was hit since the last
        // Update.
        case kIfHit: return !r.m_szText[0] || WasHit(r.m_szText);
        default: return true;
    }
}

void GameAI::PerformEffect(const strakcje& r) {
    const char* text = r.m_szText;
    switch (kStatements[r.m_iStatement].kind) {
        // Setting an unknown name declares it as a bool; the null argument records no setting
        // object.
        case kSet: SetVariable(text, nullptr); break;
        case kUnset: UnsetVariable(text, nullptr); break;
        case kDeactivate: Deactivate(text); break;
        case kActivate: Activate(text); break;
        case kSetAnim: SetAnimation(r, false); break;
        case kSetAnimLoop: SetAnimation(r, true); break;
        // An unknown name is ignored, not declared. On a counter variable this changes m_iInteger,
        // which the counter tests don't read.
        case kInc: SetInteger(text, r.m_iValue); break;
        case kDec: SetInteger(text, -r.m_iValue); break;
        case kMusic:
            // '*' passes no name; an empty text does nothing.
            if (text[0] == '*') g_WorldHooks.mainGamePlayMusic(nullptr);
            else if (text[0]) g_WorldHooks.mainGamePlayMusic(text);
            break;
        case kSound:
            if (text[0]) g_SoundMgr.PlaySound2D(text, 1.0f, 0);
            break;
        case kAmbientSound:
            if (text[0] == '*') g_EngineObject.SetAmbientSound("", 0);
            else if (text[0]) g_EngineObject.SetAmbientSound(text, 1.0f);
            break;
        case kPrint: g_Console.Print(text); break;
        case kAttach: {
            if (g_Settings.m_iDebug > 0) {
                char line[512];
                std::snprintf(line, sizeof line, "Attachuje %s do %s na sokecie %s", text, r.m_szName2, r.m_szName3);
                g_Console.Print(line);
            }
            EObjectSlot* o = g_Engine.FindObject(text, false);
            if (!o) {
                g_Console.PrintStr2("GameAI.attach_object can't find object ", text);
                break;
            }
            // "attach_object a b c" ties object a using b and c, in the order the debug line
            // prints them.
            g_Engine.TieToSocket(o, true, r.m_szName2, r.m_szName3);
            break;
        }
        case kKill: {
            EObjectSlot* o = g_Engine.FindObject(text, false);
            if (!o) g_Console.PrintStr2("GameAI.kill_object can't find object ", text);
            else g_EngineObject.HandleDeath(o);
            break;
        }
        default: break;
    }
}

void GameAI::SetInteger(const char* name, int32_t delta) {
    strzmienne* v = FindVariable(name);
    if (!v) return;
    v->m_iInteger += delta;
    if (g_Settings.m_iDebug > 1) g_Console.PrintStr3Int(name, " zwiekszam o ", "", delta);
}

void GameAI::SetAnimation(const strakcje& r, bool loop) {
    EObjectSlot* o = g_Engine.FindObject(r.m_szText, false);
    if (!o) {
        g_Console.PrintStr3("Object to set anim ", r.m_szText, " NOT found!");
        return;
    }
    // Animations are set only on skinned meshes; any other object is reported and left alone.
    if (!o->SkinMesh()) {
        g_Console.PrintStr3("Object to set anim ", r.m_szText, " is NOT a skinmesh!");
        return;
    }
    g_Engine.SetObjectAnimation(o, r.m_szName2, loop, 0);
    if (g_Settings.m_iDebug > 1) g_Console.PrintStr4("Anim ", r.m_szName2, " set to ", r.m_szText);
}

void GameAI::SetVariable(const char* name, EObjectSlot* setter) { Store(name, setter, true); }

void GameAI::UnsetVariable(const char* name, EObjectSlot* unsetter) { Store(name, unsetter, false); }

// Set and unset share one path. Bools take the flag, counters and integers are reset to 0 by
// either, and the acting object is kept as setter or unsetter. An unknown name is first declared
// as a bool.
void GameAI::Store(const char* name, EObjectSlot* who, bool set) {
    if (!NamesSomething(name)) return;
    const char* verb = set ? " SET by " : " UNSET by ";
    // These two names are echoed with the object that changed them at any debug level.
    if (who && StrICmp(name, "wymus_muzyke") == 0) g_Console.PrintStr3("wymus_muzyke", verb, who->m_szName);
    if (who && StrICmp(name, "zabron_muzyke") == 0) g_Console.PrintStr3("zabron_muzyke", verb, who->m_szName);
    strzmienne* v = FindVariable(name);
    if (!v) {
        Declare(name, strzmienne::kBool, false);
        v = FindVariable(name);
        // Declare can refuse the name, and then nothing is stored.
        if (!v) return;
    }
    switch (v->m_uType) {
        case strzmienne::kCounter: v->m_fCounter = 0; break;
        case strzmienne::kInteger: v->m_iInteger = 0; break;
        default: v->m_bSet = set; break;
    }
    (set ? v->m_pSetter : v->m_pUnsetter) = who;
    const char* word = set ? "set" : "unset";
    if (g_Settings.m_iDebug > 0) {
        if (who) g_Console.PrintStr5("zmienna ", v->m_szName, " ", word, (std::string(" by ") + who->m_szName).c_str());
        else g_Console.PrintStr4("zmienna ", v->m_szName, " ", (std::string(word) + "!").c_str());
    }
    // With variable reports on, each change is passed to LogError with the report file's name.
    if (g_Settings.m_bRaportVariables) {
        char line[256];
        if (who) std::snprintf(line, sizeof line, "zmienna %s %s by %s", v->m_szName, word, who->m_szName);
        else std::snprintf(line, sizeof line, "zmienna %s %s", v->m_szName, word);
        LogError(line, kVariablesReport);
    }
}

// *setter is written only when the variable exists; otherwise the caller's value stays. Counter
// and int variables read as not set here, since Store changes m_bSet only for the other types.
bool GameAI::IsSet(const char* name, EObjectSlot** setter) {
    strzmienne* v = NamesSomething(name) ? FindVariable(name) : nullptr;
    if (v && setter) *setter = v->m_pSetter;
    return v && v->m_bSet;
}

bool GameAI::IsVariableSet(const char* name) {
    const strzmienne* v = NamesSomething(name) ? FindVariable(name) : nullptr;
    return v && v->m_bSet;
}

// Comparing first letters is a quick reject before the full case-blind comparison.
strzmienne* GameAI::FindVariable(const char* name) {
    if (!name || !*name) return nullptr;
    for (uint32_t i = 0; i < m_uCacheCount; ++i)
        if (CharEqualsNoCase(m_pCache[i]->m_szName[0], name[0]) && StrICmp(m_pCache[i]->m_szName, name) == 0)
            return m_pCache[i];
    // On a miss the search goes newest first, so the latest declaration of a name wins, and the
    // result is cached while there is room. Once kCacheSize entries are in, other names always
    // take this slower path. A name that isn't found is never cached.
    for (auto it = m_Variables.rbegin(); it != m_Variables.rend(); ++it)
        if (StrICmp((*it)->m_szName, name) == 0) {
            if (m_uCacheCount < kCacheSize) m_pCache[m_uCacheCount++] = it->get();
            return it->get();
        }
    return nullptr;
}

// Values and object pointers go back to empty for a new world; the variables themselves and their
// types stay.
void GameAI::ResetVariables() {
    for (auto& v : m_Variables) {
        v->m_bSet = 0;
        v->m_fCounter = 0;
        v->m_iInteger = 0;
        v->m_pSetter = v->m_pUnsetter = nullptr;
    }
    m_uCacheCount = 0;
    // The objects go with the world whose resources are released.
    m_Deactivated.clear();
}

void GameAI::RegisterHit(const char* objectName) {
    if (!objectName) return;
    // Takes the first empty slot. A name hit twice fills two slots, and when every slot is full
    // the hit is dropped.
    for (auto& slot : m_szHits) {
        if (slot[0]) continue;
        CopyBounded(slot, objectName);
        if (g_Settings.m_iDebug > 2) g_Console.PrintStr2("GameAI zarejestrowalo trafienie obiektu ", objectName);
        return;
    }
    if (g_Settings.m_iDebug > 2) g_Console.PrintStr3("obiekt ", objectName, " postrzelony NIE zarejestrowany - OVERFLOW");
}

bool GameAI::WasHit(const char* objectName) const {
    if (!objectName || !*objectName) return false;
    for (const auto& slot : m_szHits)
        if (slot[0] && StrICmp(slot, objectName) == 0) {
            if (g_Settings.m_iDebug > 2) g_Console.PrintStr3("Sprawdzono postrzal obiektu ", objectName, " - TRUE!");
            return true;
        }
    return false;
}

void GameAI::Deactivate(const char* objectName) {
    EObjectSlot* o = objectName ? g_Engine.FindObject(objectName, false) : nullptr;
    if (!o) {
        g_Console.PrintStr2("GameAI.Deactivate can't find object ", objectName ? objectName : "");
        return;
    }
    for (const Deactivated& d : m_Deactivated)
        if (d.object == o) return;
    // The object's flags before deactivation are saved here. A second deactivate of the same
    // object returns early, so the first saved flags are the ones restored.
    m_Deactivated.push_back({o, o->m_uFlags});
    g_Engine.SetObjectFlags(o, kDeactivatedFlags, ~0u);
}

void GameAI::Activate(const char* objectName) {
    EObjectSlot* o = objectName ? g_Engine.FindObject(objectName, false) : nullptr;
    if (!o) {
        g_Console.PrintStr2("GameAI.Activate can't find object ", objectName ? objectName : "");
        return;
    }
    // Activating an object that was never deactivated here changes nothing.
    for (auto it = m_Deactivated.begin(); it != m_Deactivated.end(); ++it)
        if (it->object == o) {
            g_Engine.SetObjectFlags(o, it->flags, ~0u);
            m_Deactivated.erase(it);
            return;
        }
}

// Removes every saved entry for this object, so no later Activate or ResetVariables handling
// touches it.
void GameAI::ForgetObject(const EObjectSlot* object) {
    std::erase_if(m_Deactivated, [object](const Deactivated& d) { return d.object == object; });
}

// An object that isn't found fails both distance tests.
bool GameAI::IsObjectCloserThan(float distance, const char* objectName) {
    const EObjectSlot* o = NamesSomething(objectName) ? g_Engine.FindObject(objectName, false) : nullptr;
    return o && DistanceFromCamera(*o) < distance;
}

bool GameAI::IsObjectFartherThan(float distance, const char* objectName) {
    const EObjectSlot* o = NamesSomething(objectName) ? g_Engine.FindObject(objectName, false) : nullptr;
    return o && DistanceFromCamera(*o) > distance;
}
