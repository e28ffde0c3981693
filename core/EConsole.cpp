/*
 * Keeps the game console: a fixed scroll of output rows that Print fills and mirrors into the log
 * file, named float variables, commands run from typed lines and configuration files, and the
 * loading screen drawn through an installed ConsoleView. ExecFile and the typed input line both
 * split a line into a name and a value and pass them to ExecuteCommand, which stores the value as
 * a variable and then runs every installed command of that name. Variables live in a linked list
 * headed by m_pZmienne and in a case-blind map whose keys point into the variables' own names, so
 * a variable must outlive its map entry. A loading screen is started by ShowLoadingScreen,
 * advanced by StepLoadingScreen and AddLoadingProgress, and closed by EndLoadingScreen; its
 * redraws are limited in rate and stop once the game passes its first frames or the menu is up.
 */
#include "core/EConsole.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/BoundedFile.h"
#include "core/CoreHooks.h"
#include "core/EDebug.h"
#include "core/ESettings.h"
#include "core/ETextMgr.h"
#include "core/FaultTable.h"
#include "core/OverlongLines.h"
#include "core/QueryAppTimer.h"
#include "core/ScriptLine.h"
#include "core/StringHelpers.h"
#include "platform/os/Files.h"

EConsole g_Console;

namespace {

constexpr const char* kLogName = "!console.txt";
// The longest formatted or printed line, terminator included; longer text is cut to 1023
// characters.
constexpr int kConsoleLineSize = 1024;
constexpr int kLoadingFrames = 8;
// DrawLoadingScreen stops redrawing once the game's frame count reaches this.
constexpr uint32_t kLoadingFrameLimit = 199;
// Seconds of app time that must pass between two loading-screen redraws.
constexpr float kLoadingRedrawInterval = 0.5f;
constexpr int kWorldLineMax = 512;
constexpr const char* kVariableTag = "m_pZmienne";
constexpr const char* kConfigFile = "qv.cfg";
constexpr int kValueSize = kScriptLineMax;
constexpr int kLastHistorySlot = EConsole::kHistoryLines - 1;
constexpr int kInputMaxLength = EConsole::kInputLineSize - 1;

// A line of the console made from a format and its arguments, cut to a console line's size.
std::string FormattedLine(const char* format, va_list args) {
    // vsnprintf cuts a longer result to the buffer and always terminates it.
    char line[kConsoleLineSize];
    std::vsnprintf(line, sizeof line, format, args);
    return line;
}

// Names the game reads as variables that no command takes ("DropDebug" is the executor's own).
constexpr const char* kReadAsVariables[] = {"BackupConsole", "PlayerTrace", "DropDebug", "SkipIntro"};

// The names of a configuration file that nothing takes: how many, and the first few.
struct UnknownNames {
    // Only the first five names are kept for the report, while count goes on: seven unknown names
    // give count 7, five names, and ExecFile adds a trailing ", ...".
    static constexpr int kNamed = 5;
    int count = 0;
    std::string named;
    void Note(const char* name) {
        // count grows on every call before the test, so the sixth and later names are counted but
        // not listed.
        if (count++ >= kNamed) return;
        if (!named.empty()) named += ", ";
        named += name;
    }
};

// Virtual keys of the input line.
constexpr uint32_t kKeyBackspace = 8;
constexpr uint32_t kKeyTab = 9;
constexpr uint32_t kKeyEnter = 13;
constexpr uint32_t kKeyLeft = 37;
constexpr uint32_t kKeyUp = 38;
constexpr uint32_t kKeyRight = 39;
constexpr uint32_t kKeyDown = 40;
constexpr uint32_t kKeyDelete = 46;
constexpr uint32_t kKeyScreenshot = 119;  // F8

// The loading screen's texts, in the 1024 x 768 layout.
constexpr float kTextLeft = 80.0f;
constexpr float kTaskTextTop = 692.0f;
constexpr float kTaskTextSize = 18.0f;
constexpr uint32_t kTaskTextColour = 0xFFD9D5BF;
constexpr float kTipsBottom = 658.0f;
constexpr float kMenuTipsBottom = 698.0f;
constexpr float kTipSpacing = 26.0f;
constexpr float kTipSize = 22.0f;
constexpr uint32_t kTipColour = 0xFFFFFFFF;
// DrawLoadingTips asks for tips 0 to 9 of a group, each a single digit in LoadingTipKey.
constexpr int kTipLines = 10;

// The view while none is installed: it draws nothing.
ConsoleView g_NoView;

// A command line's first word (up to the first blank or tab, at most 127 characters) and the rest
// of the line after it.
struct CommandParts {
    char name[ConsoleVariable::kNameSize];
    char value[kValueSize];
};

void SplitCommandLine(const char* line, CommandParts& parts) {
    if (!line) line = "";
    size_t length = std::strcspn(line, " \t");
    // strcspn stops at the first blank or tab; a longer first word is cut to the name buffer less
    // its terminator rather than overrunning it.
    if (length >= sizeof parts.name) length = sizeof parts.name - 1;
    std::memcpy(parts.name, line, length);
    parts.name[length] = 0;
    // The value is what GetKeywordValue takes from the whole line, cut to the value buffer; a null
    // line counts as empty.
    CopyBounded(parts.value, sizeof parts.value, GetKeywordValue(line));
}

// The character a virtual key types into the input line, or 0.
char TypedCharacter(uint32_t key) {
    if (key == 190) return '.';
    if (key == 189) return '-';
    if (key == 220) return '\\';
    // Letters arrive as upper-case virtual keys and are typed lower case; a few other codes type
    // as the character of the same value.
    if (key >= 'A' && key <= 'Z') return static_cast<char>(key - 'A' + 'a');
    if (key == 32 || key == 45 || (key >= '0' && key <= '9') || key == 92) return static_cast<char>(key);
    return 0;
}

// True when name begins with prefix, ASCII letters compared ignoring case.
bool StartsWithNoCase(const char* name, const char* prefix) {
    // An empty prefix matches every name; a name shorter than the prefix fails when it runs out.
    for (; *prefix; ++name, ++prefix)
        if (!*name || !CharEqualsNoCase(*name, *prefix)) return false;
    return true;
}

// Reads one whole line of the file into the buffer, without its line feed. False at the end of
// the file. A line longer than the buffer is consumed whole; `length` is the line's own.
bool ReadWholeLine(FILE* file, char* buffer, size_t size, size_t& length) {
    size_t stored = 0;
    length = 0;
    int c = std::fgetc(file);
    // Only an end met before any character stops the reading: an empty line gives true with length
    // 0.
    if (c == EOF) return false;
    // Characters past size - 1 are read and dropped, so the next call starts on the next line: a
    // buffer of 5 and the line "abcdefg" give "abcd" with length 7. A last line without a line
    // feed is still returned.
    for (; c != EOF && c != '\n'; c = std::fgetc(file), ++length)
        if (stored + 1 < size) buffer[stored++] = static_cast<char>(c);
    buffer[stored] = 0;
    return true;
}

}  // namespace

EConsole::EConsole()
    : m_szOutput{}, m_bOpen(0), m_iNumConsoleLines(5), m_pZmienne(nullptr), m_szInputLine{}, m_iCursor(0),
      m_szHistory{}, m_iHistoryIndex(0), m_bLoading(0), m_iLoadingExpected(0), m_iLoadingDone(0), m_iLoadingStage(0), m_iLoadingFrame(255),
      m_fLastLoadingDraw(0), m_iProgressDone(0), m_iProgressTotal(kProgressTotal),
      m_szLoadingPicture("hud_loading.tga"), m_bLogOpen(false), m_pView(&g_NoView) {
    // The start directory is the current directory now, while globals are constructed: fix it
    // before anything can change the current directory. The log and every report file go there.
    plat::StartDirectory();
    // The "quit" variable exists from construction, with value 0 and flag 0, so FindVariable finds
    // it before any file runs.
    SetVariable("quit", 0.0f, 0);
    // Tests rebuild the game's console in place.
    if (this == &g_Console) s_bGoneAtExit = false;
}

EConsole::~EConsole() {
    FreeVariables();
    // Only the global console's destruction sets s_bGoneAtExit; a console built in place by a test
    // leaves it alone.
    if (this == &g_Console) s_bGoneAtExit = true;
}

bool EConsole::BackupConsoleEnabled() const {
    // A missing BackupConsole variable reads as 0, so backups stay off until a file or the typed
    // line sets it non-zero.
    float value = 0;
    return GetVariable("BackupConsole", value) && value != 0.0f;
}

// ---------------------------------------------------------------------------------------------
// Log file

std::string EConsole::DatedLogName(const std::tm& t) {
    char name[96];
    // Fields are not zero-padded (month 1 and minute 7 appear as 1 and 7) and the year is written
    // in full from tm_year + 1900.
    std::snprintf(name, sizeof name, "!Console %i-%i-%i at %i-%i-%i.txt", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);
    return name;
}

bool EConsole::BackupLog() {
    // False when there is no log to copy; otherwise whether plat::CopyFile succeeded, under a name
    // made from the local time of this call.
    if (!plat::FileExists(kLogName)) return false;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return plat::CopyFile(kLogName, DatedLogName(local));
}

bool EConsole::OpenLog() {
    // The previous run's log is copied away first, when BackupConsole is set, because the next
    // line removes it; the variable must therefore be set before OpenLog runs.
    if (BackupConsoleEnabled()) BackupLog();
    plat::DeleteFile(kLogName);
    m_bLogOpen = true;
    // Every print reopens the log to append its line and a failure there goes unnoticed; a folder
    // that cannot take the log is found out here, once.
    FILE* log = plat::OpenFile(kLogName, "a+t");
    // Append mode creates the file, so a null stream means the folder refused it.
    if (!log) return false;
    std::fclose(log);
    return true;
}

void EConsole::CloseLog() {
    // The log is removed only after a successful copy, so a failed backup leaves it in place.
    if (BackupConsoleEnabled() && BackupLog()) plat::DeleteFile(kLogName);
    // Once closed, lines reach only the screen: a print after a backup would otherwise start a new
    // log holding just the last few lines of the run.
    m_bLogOpen = false;
}

// ---------------------------------------------------------------------------------------------
// Printing

void EConsole::ScrollOutput() {
    // Every row moves up one, dropping row 0, the oldest; the last row is always the newest.
    std::memmove(m_szOutput[0], m_szOutput[1], sizeof m_szOutput - sizeof m_szOutput[0]);
    std::memset(m_szOutput[kOutputLines - 1], 0, kOutputLineSize);
}

void EConsole::Print(const char* text) {
    // While ExecFile runs, m_pSaidInFile holds its table: a line already printed from that file
    // returns here before scrolling, so it neither shows nor reaches the log.
    if (m_pSaidInFile && text && *text && !m_pSaidInFile->FirstTime(text)) return;
    ScrollOutput();
    // An empty or null text still scrolls in a blank newest row, but is not logged.
    if (!text || !*text) return;
    if (m_bLogOpen) LogError(text, kLogName);

    char work[kConsoleLineSize];
    // The copy is cut to 1023 characters and split into rows of kPieceLength; each piece after the
    // first scrolls once more, so a text of three pieces fills the last three rows and ends on the
    // newest.
    CopyBounded(work, text);
    const char* piece = work;
    size_t left = std::strlen(work);
    for (bool first = true; left > 0; first = false) {
        if (!first) ScrollOutput();
        size_t n = left < static_cast<size_t>(kPieceLength) ? left : static_cast<size_t>(kPieceLength);
        std::memcpy(m_szOutput[kOutputLines - 1], piece, n);
        m_szOutput[kOutputLines - 1][n] = 0;
        piece += n;
        left -= n;
    }
}

void EConsole::PrintFormatted(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string line = FormattedLine(format, args);
    va_end(args);
    Print(line.c_str());
}

void EConsole::PrintStr2(const char* a, const char* b) { PrintFormatted("%s%s", S(a), S(b)); }

void EConsole::PrintStr3(const char* a, const char* b, const char* c) {
    PrintFormatted("%s%s%s", S(a), S(b), S(c));
}

void EConsole::PrintStr4(const char* a, const char* b, const char* c, const char* d) {
    PrintFormatted("%s%s%s%s", S(a), S(b), S(c), S(d));
}

void EConsole::PrintStr5(const char* a, const char* b, const char* c, const char* d, const char* e) {
    PrintFormatted("%s%s%s%s%s", S(a), S(b), S(c), S(d), S(e));
}

void EConsole::PrintFloat(const char* label, float value) { PrintFormatted("%s%f", S(label), value); }

void EConsole::PrintDouble(const char* label, double value) { PrintFormatted("%s%f", S(label), value); }

void EConsole::PrintFloatAlt(const char* label, float value) { PrintFormatted("%s%f", S(label), value); }

void EConsole::PrintInt(const char* label, int value) { PrintFormatted("%s%d", S(label), value); }

void EConsole::PrintIntAlt(const char* label, int value) { PrintFormatted("%s%i", S(label), value); }

void EConsole::PrintStrFloatStr(const char* a, float value, const char* b) {
    PrintFormatted("%s%f%s", S(a), value, S(b));
}

void EConsole::PrintStr2Float(const char* a, const char* b, float value) {
    PrintFormatted("%s%s%f", S(a), S(b), value);
}

void EConsole::PrintStr2Int(const char* a, const char* b, int value) { PrintFormatted("%s%s%i", S(a), S(b), value); }

void EConsole::PrintStr3Int(const char* a, const char* b, const char* c, int value) {
    PrintFormatted("%s%s%s%i", S(a), S(b), S(c), value);
}

void EConsole::PrintStr4Int(const char* a, const char* b, const char* c, const char* d, int value) {
    PrintFormatted("%s%s%s%s%i", S(a), S(b), S(c), S(d), value);
}

// 0 is the newest row and kOutputLines - 1 the oldest; an index outside gives an empty string.
const char* EConsole::RecentLine(int i) const {
    if (i < 0 || i >= kOutputLines) return "";
    return m_szOutput[kOutputLines - 1 - i];
}

// ---------------------------------------------------------------------------------------------
// Variables

size_t EConsole::NameHash::operator()(std::string_view name) const {
    // Hashes the ASCII-folded bytes so that names differing only in case hash alike, which
    // NameEqual needs to find them as one key.
    size_t hash = 14695981039346656037ull;
    for (char c : name) hash = (hash ^ static_cast<unsigned char>(FoldAscii(c))) * 1099511628211ull;
    return hash;
}

bool EConsole::NameEqual::operator()(std::string_view a, std::string_view b) const {
    // Unequal lengths differ at once; otherwise each character is compared ignoring ASCII case.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!CharEqualsNoCase(a[i], b[i])) return false;
    return true;
}

ConsoleVariable* EConsole::FindVariable(const char* name) const {
    char key[ConsoleVariable::kNameSize];
    // The looked-up name is cut the same way a stored one is, so a name longer than the field
    // still finds the variable it was stored as.
    CopyBounded(key, sizeof key, name);
    const auto found = m_VariablesByName.find(std::string_view(key));
    return found == m_VariablesByName.end() ? nullptr : found->second;
}

void EConsole::SetVariable(const char* name, float value, uint8_t flag) {
    // An existing variable takes only the new value; its flag stays as first set.
    if (ConsoleVariable* existing = FindVariable(name)) {
        existing->value = value;
        return;
    }
    auto* v = new ConsoleVariable{};
    // Each variable is counted under kVariableTag for DropDebug's dump; FreeVariables removes one
    // count per delete.
    g_Debug.AddAlloc(kVariableTag);
    CopyBounded(v->name, sizeof v->name, name);
    v->value = value;
    v->flag = flag;
    v->next = m_pZmienne;
    if (m_pZmienne) m_pZmienne->prev = v;
    m_pZmienne = v;
    // The new variable heads the list. Its map key views v->name, so the entry is valid only while
    // the variable lives; FreeVariables clears the map before deleting.
    m_VariablesByName.emplace(std::string_view(v->name), v);
}

bool EConsole::GetVariable(const char* name, float& value) const {
    const ConsoleVariable* v = FindVariable(name);
    // A missing variable reads as 0 and the call returns false.
    value = v ? v->value : 0.0f;
    return v != nullptr;
}

void EConsole::FreeVariables() {
    // The map goes first because its keys point into the names deleted below.
    m_VariablesByName.clear();
    while (m_pZmienne) {
        ConsoleVariable* next = m_pZmienne->next;
        delete m_pZmienne;
        g_Debug.RemoveAlloc(kVariableTag);
        m_pZmienne = next;
    }
}

// ---------------------------------------------------------------------------------------------
// Commands

void EConsole::ExecFile(const char* fileName) {
    // A null name opens "", which fails; the file is taken up to kTextFileBytes, and OpenBounded
    // prints when it goes on past that.
    FILE* file = OpenBounded(fileName ? fileName : "", "rt");
    if (!file) {
        // A game without the file keeps its settings as they are (a first start takes the
        // defaults); anything else in its place is said.
        if (errno != ENOENT) SayUnreadable(fileName, "none of its settings is taken");
        return;
    }
    // qv.cfg, its name compared ignoring case, runs its lines with flag 1 and any other file with
    // 0; the flag reaches SetVariable for new variables and every command.
    uint8_t flag = StrICmp(fileName, kConfigFile) == 0 ? 1 : 0;
    // One byte over kConfigLineMax for the terminator: ReadWholeLine stores at most kConfigLineMax
    // characters and reports a longer line's full length.
    char line[kConfigLineMax + 1];
    size_t length = 0, lineNumber = 0;
    // A cut line would run with a wrong value, so an overlong line is left out whole.
    OverlongLines overlong(kConfigLineMax, OverlongLines::Fate::LeftOut);
    CommandParts parts;
    UnknownNames unknown;
    // A line of the file that says again what an earlier line said (a setting copied over and
    // over) is counted, and the count said once at the end.
    FaultTable said;
    FaultTable* const saidBefore = m_pSaidInFile;
    // The caller's table is kept and restored after, so a nested ExecFile gets its own table and
    // the outer file's table resumes when it ends.
    m_pSaidInFile = &said;
    while (ReadWholeLine(file, line, sizeof line, length)) {
        ++lineNumber;
        // Because length is the whole line's, a line longer than kConfigLineMax is caught here
        // though only its start was stored; it is skipped whole and its number noted.
        if (length > static_cast<size_t>(kConfigLineMax)) {
            overlong.Note(lineNumber, length);
            continue;
        }
        TrimRight(line);
        SplitCommandLine(line, parts);
        // Unknown names are only counted for the report; the line still runs, so it still sets a
        // variable of that name.
        if (parts.name[0] && !IsKnownSetting(parts.name)) unknown.Note(parts.name);
        ExecuteCommand(parts.name, parts.value, flag);
    }
    std::fclose(file);
    const size_t saidAgain = said.TimesMetAgain();
    // Restored before the summary prints, so the summary line is judged by the caller's table, if
    // any, and not by this file's.
    m_pSaidInFile = saidBefore;
    if (saidAgain) PrintFormatted("%s: %zu more lines said again what is said above", fileName, saidAgain);
    overlong.Report(fileName);
    if (unknown.count)
        PrintFormatted("%s: %d unknown settings, which the game does not use: %s%s", fileName, unknown.count,
                       unknown.named.c_str(), unknown.count > UnknownNames::kNamed ? ", ..." : "");
    // A windowed game always runs at 800 x 600; a full-screen one keeps the size the file set.
    if (g_Settings.m_bWindowed) g_Settings.SetScreenSize(800, 600);
}

void EConsole::Exec(const char* fileName) {
    // A null or empty name does nothing, without the unreadable-file message.
    if (fileName && *fileName) ExecFile(fileName);
}

void EConsole::ExecuteLine(const char* line) {
    CommandParts parts;
    SplitCommandLine(line, parts);
    // Typed and single lines run with flag 0.
    ExecuteCommand(parts.name, parts.value, 0);
}

void EConsole::ExecuteCommand(const char* name, const char* value, uint8_t flag) {
    // DropDebug needs no value and runs nothing else; every other name without a value is ignored,
    // so a bare name in a file sets nothing.
    if (!name || !*name) return;
    if (StrICmp(name, "DropDebug") == 0) {
        Print("............");
        g_Debug.DumpAllocs();
        return;
    }
    if (!value || !*value) return;
    // The commands use the script-line helpers, whose static buffer may hold the caller's value.
    char text[kValueSize];
    CopyBounded(text, sizeof text, value);
    // The variable is set before the commands run, from atof: "Fog 0.5" stores 0.5, and text atof
    // cannot read stores 0.
    SetVariable(name, static_cast<float>(std::atof(text)), flag);
    // Cleared before the commands so that the check below sees only what this line's commands
    // reported.
    command::TakeNotANumber();
    const CommandResult result = RunCommands(name, text, flag);
    // A mistyped value in qv.cfg would otherwise set 0 without a word.
    if (command::TakeNotANumber()) PrintStr5("\"", name, " ", text, "\": not the number it needs; 0 is used");
    if (result == CommandResult::EndExecutor) return;
    // Unless a command ended the executor, Fog, Ambient and SkyLight read 0 after every line,
    // including a line that set one of them; the commands had the value by then.
    SetVariable("Fog", 0.0f, 0);
    SetVariable("Ambient", 0.0f, 0);
    SetVariable("SkyLight", 0.0f, 0);
}

// Every entry of that name (ignoring ASCII case) applies, in table order, until one ends the
// executor.
CommandResult EConsole::RunCommands(const char* name, const char* value, uint8_t flag) {
    for (const ConsoleCommand& command : m_Commands) {
        if (StrICmp(command.name, name) != 0) continue;
        if (command.apply(*this, value, flag) == CommandResult::EndExecutor) return CommandResult::EndExecutor;
    }
    return CommandResult::Continue;
}

bool EConsole::IsKnownSetting(const char* name) const {
    // Names the game reads only as variables count as known, as does the name of any installed
    // command.
    for (const char* read : kReadAsVariables)
        if (StrICmp(read, name) == 0) return true;
    for (const ConsoleCommand& command : m_Commands)
        if (StrICmp(command.name, name) == 0) return true;
    return false;
}

// The span only views the table: the table must outlive its use here, and commands run in its
// order.
void EConsole::InstallCommands(std::span<const ConsoleCommand> table) { m_Commands = table; }

void EConsole::ReapplyVariables() {}

// ---------------------------------------------------------------------------------------------
// Typed input

void EConsole::Open() {
    m_bOpen = 1;
    // The typed line takes the keys: the game's keyboard device lets them go while the console is open.
    g_CoreHooks.releaseKeyboard();
}

void EConsole::Close() {
    m_bOpen = 0;
    // Close gives the keyboard back to the game.
    g_CoreHooks.acquireKeyboard();
}

void EConsole::OnKeyUp(uint32_t) {}
void EConsole::OnCommandKey() {}
void EConsole::OnDeleteAllObjects() {}

void EConsole::InsertCharacter(char c) {
    int length = static_cast<int>(std::strlen(m_szInputLine));
    // kInputMaxLength leaves room for the terminator. The move shifts the tail and its terminator
    // one place right: "abc" with the cursor at 1 moves 3 bytes before the character goes in at 1.
    if (length >= kInputMaxLength) return;
    std::memmove(m_szInputLine + m_iCursor + 1, m_szInputLine + m_iCursor, static_cast<size_t>(length - m_iCursor + 1));
    m_szInputLine[m_iCursor++] = c;
}

void EConsole::DeleteCharacter(int at) {
    int length = static_cast<int>(std::strlen(m_szInputLine));
    // Positions outside the line, such as the end for Delete, do nothing; otherwise length - at
    // bytes move left, the terminator among them, so deleting at 1 in "abc" moves "c" and the
    // terminator.
    if (at < 0 || at >= length) return;
    std::memmove(m_szInputLine + at, m_szInputLine + at + 1, static_cast<size_t>(length - at));
}

void EConsole::RecallHistory(int index) {
    m_iHistoryIndex = index;
    // The cursor goes to the end of the recalled line.
    CopyBounded(m_szInputLine, sizeof m_szInputLine, m_szHistory[index]);
    m_iCursor = static_cast<int>(std::strlen(m_szInputLine));
}

void EConsole::PushHistory(const char* line) {
    // Slot 0 stands for the fresh input line and stays empty; entries start at slot 1. Slots 1 to
    // last - 1 move down one, dropping the last, then slots 0 and 1 are cleared and the line goes
    // into slot 1.
    std::memmove(m_szHistory[2], m_szHistory[1], sizeof m_szHistory[0] * (kLastHistorySlot - 1));
    std::memset(m_szHistory[0], 0, sizeof m_szHistory[0] * 2);
    CopyBounded(m_szHistory[1], sizeof m_szHistory[1], line);
    // Back to index 0, so the next Up recalls this line.
    m_iHistoryIndex = 0;
}

void EConsole::CompleteName() {
    // An empty input line completes nothing, so Tab never lists every variable.
    if (!m_szInputLine[0]) return;
    int matches = 0;
    const ConsoleVariable* match = nullptr;
    // The list runs from the newest variable, so matches are met and listed newest first.
    for (const ConsoleVariable* v = m_pZmienne; v; v = v->next) {
        if (!StartsWithNoCase(v->name, m_szInputLine)) continue;
        ++matches;
        match = v;
    }
    // A single match replaces the typed prefix with the stored name in its own case.
    if (matches == 1) {
        CopyBounded(m_szInputLine, sizeof m_szInputLine, match->name);
        m_iCursor = static_cast<int>(std::strlen(m_szInputLine));
        return;
    }
    // No match leaves the line as it is; several are printed with their values and the line stays
    // unchanged.
    if (matches < 2) return;
    for (const ConsoleVariable* v = m_pZmienne; v; v = v->next)
        if (StartsWithNoCase(v->name, m_szInputLine)) PrintFormatted("%s %f", v->name, static_cast<double>(v->value));
}

void EConsole::OnKeyDown(uint32_t key) {
    // Neither the console key nor F8 returns here: the same key then goes through the typing and
    // editing steps below.
    if (key == kConsoleKey) Close();
    if (key == kKeyScreenshot) g_CoreHooks.requestScreenshot();
    // A typing key inserts at the cursor and ends the handling.
    if (char c = TypedCharacter(key)) {
        InsertCharacter(c);
        return;
    }
    int length = static_cast<int>(std::strlen(m_szInputLine));
    switch (key) {
        case kKeyBackspace:
            if (m_iCursor > 0) DeleteCharacter(--m_iCursor);
            break;
        case kKeyDelete: DeleteCharacter(m_iCursor); break;
        case kKeyLeft:
            if (m_iCursor > 0) --m_iCursor;
            break;
        case kKeyRight:
            if (m_iCursor < length) ++m_iCursor;
            break;
        case kKeyUp:
            // Up moves to an older slot only while one exists and holds a line.
            if (m_iHistoryIndex < kLastHistorySlot && m_szHistory[m_iHistoryIndex + 1][0])
                RecallHistory(m_iHistoryIndex + 1);
            break;
        case kKeyDown:
            // Down back to index 0 recalls the empty slot, which clears the input line.
            if (m_iHistoryIndex > 0) RecallHistory(m_iHistoryIndex - 1);
            break;
        case kKeyTab: CompleteName(); break;
        case kKeyEnter: ProcessTypedLine(); break;
        default: break;
    }
}

void EConsole::ProcessTypedLine() {
    char line[kInputLineSize];
    // A copy is taken because the input line is cleared before the command runs.
    CopyBounded(line, sizeof line, m_szInputLine);
    CommandParts parts;
    SplitCommandLine(line, parts);
    // Only a non-empty line enters the history.
    if (line[0]) PushHistory(line);
    std::memset(m_szInputLine, 0, sizeof m_szInputLine);
    m_iCursor = 0;

    // The built-in words are matched first, ignoring case; "exec" takes its file name from the
    // value.
    if (StrICmp(parts.name, "quit") == 0) {
        g_CoreHooks.quit();
    } else if (StrICmp(parts.name, "VersionFor") == 0) {
        Print("Furrow engine, console build 1.0");
        Print("Version for the demo farm");
    } else if (StrICmp(parts.name, "exec") == 0) {
        Exec(parts.value);
    } else if (StrICmp(parts.name, "close") == 0) {
        Close();
    } else if (parts.value[0]) {
        Print(line);
        ExecuteCommand(parts.name, parts.value, 0);
    } else if (const ConsoleVariable* v = FindVariable(parts.name)) {
        PrintFormatted("%s == %f", v->name, static_cast<double>(v->value));
    } else {
        Print(line);
    }
}

// ---------------------------------------------------------------------------------------------
// Drawing

void EConsole::InstallView(ConsoleView* view) { m_pView = view ? view : &g_NoView; }

void EConsole::CreateConsoleBar() { m_pView->CreateBar(); }

void EConsole::ReleaseConsoleBar() { m_pView->ReleaseBar(); }

void EConsole::Draw() {
    // At frame 0 outside the menu the console is not drawn; only the task text may show, and
    // DrawTaskText itself needs m_bLoading.
    if (g_CoreHooks.gameFrame() == 0 && !g_CoreHooks.menuActive()) {
        DrawTaskText();
        return;
    }
    m_pView->DrawConsole(*this);
}

void EConsole::Update() {}

// ---------------------------------------------------------------------------------------------
// Loading screen

void EConsole::ShowLoadingScreen(const char* worldFile) {
    // The counters start over for each load.
    m_iLoadingExpected = 0;
    m_iLoadingDone = 0;
    // A new loading screen starts with an empty bar.
    m_iProgressDone = 0;
    m_iProgressTotal = kProgressTotal;
    m_iLoadingFrame = 255;  // the first draw shows frame 0
    if (worldFile && *worldFile) {
        // The world's own loader says what of the file it leaves out.
        if (FILE* file = plat::OpenFileUpTo(worldFile, "rt", kWorldFileBytes, nullptr)) {
            char line[kWorldLineMax + 1];
            while (!std::feof(file)) {
                // Each line starting with "mesh" adds one expected step; the count sets how many
                // steps StepLoadingScreen spreads its eight stages over.
                ReadLineRaw(file, line, kWorldLineMax);
                if (StrStartsWith(line, "mesh")) ++m_iLoadingExpected;
            }
            std::fclose(file);
        }
    }
    // m_bLoading is set before the first draw, which DrawLoadingScreen requires.
    m_bLoading = 1;
    // The picture is chosen from the current route's task flags, and the view builds its quads for
    // it before the first draw.
    m_szLoadingPicture = LoadingPictureFor(g_CoreHooks.currentRouteTasks());
    m_pView->CreateLoadingQuads(m_szLoadingPicture);
    DrawLoadingScreen();
}

void EConsole::StepLoadingScreen() {
    if (g_CoreHooks.menuActive()) return;
    ++m_iLoadingDone;
    // The expected count plus one keeps the divisor above zero. With 15 meshes a new stage comes
    // every 2 steps: 2 * 8 / 16 = 1, 14 steps reach 7, and later steps stay at 7.
    int stage = m_iLoadingDone * kLoadingFrames / (m_iLoadingExpected + 1);
    if (stage < 0) stage = 0;
    if (stage > kLoadingFrames - 1) stage = kLoadingFrames - 1;
    // Only a new stage asks for a redraw, which DrawLoadingScreen may still hold back by time.
    if (stage != m_iLoadingStage) {
        m_iLoadingStage = stage;
        DrawLoadingScreen();
    }
}

void EConsole::AddLoadingProgress(int n) {
    // Progress adds up whether or not a screen is shown; only a shown one is asked to redraw.
    m_iProgressDone += n;
    if (m_bLoading) DrawLoadingScreen();
}

bool EConsole::DrawLoadingScreen() {
    // Nothing draws once the game reaches frame 199 or while the menu is up; the return says
    // whether a frame was drawn.
    if (!m_bLoading || g_CoreHooks.gameFrame() >= kLoadingFrameLimit || g_CoreHooks.menuActive()) return false;
    float now = static_cast<float>(QueryAppTimer(TIMER_GETAPPTIME));
    // At most one draw per half second of app time; steps in between are not drawn at all.
    if (now - m_fLastLoadingDraw < kLoadingRedrawInterval) return false;
    m_fLastLoadingDraw = now;
    // The animation frame cycles 0 to 7, one per drawn frame; the constructor's 255 gives (255 +
    // 1) % 8 = 0 first.
    m_iLoadingFrame = (m_iLoadingFrame + 1) % kLoadingFrames;
    RenderLoadingFrame();
    return true;
}

void EConsole::RenderLoadingFrame() {
    // Everything is drawn between BeginLoadingFrame and EndLoadingFrame, the hooks' loading-screen
    // update and tips last.
    m_pView->BeginLoadingFrame();
    m_pView->DrawTextBox();
    m_pView->DrawProgressBar(LoadingProgressFraction());
    DrawLoadingTips();
    DrawTaskText();
    g_CoreHooks.loadingScreenUpdate();
    g_CoreHooks.loadingScreenDrawTips();
    m_pView->EndLoadingFrame();
}

void EConsole::EndLoadingScreen() {
    m_pView->ReleaseProgressBar();
    m_bLoading = 0;
}

void EConsole::DrawTextBox() { m_pView->DrawTextBox(); }

void EConsole::ReleaseTextBoxRect() { m_pView->ReleaseTextBox(); }

void EConsole::DrawProgressBar() {
    // Draws the bar and ends the loading frame without beginning one.
    m_pView->DrawProgressBar(LoadingProgressFraction());
    m_pView->EndLoadingFrame();
}

void EConsole::DrawLoadingTips() {
    bool menu = g_CoreHooks.menuActive();
    char group = LoadingTipsGroup(g_CoreHooks.currentRouteTasks(), menu);
    // No group, as with no route outside the menu, shows no tips.
    if (!group) return;
    const char* texts[kTipLines];
    float top = menu ? kMenuTipsBottom : kTipsBottom;
    for (int i = 0; i < kTipLines; ++i) {
        // A group has as many lines as its tips: the lines it lacks are simply not shown.
        const char* text = g_TextMgr.FindText(LoadingTipKey(group, i).c_str());
        texts[i] = text ? text : "";
        // Each present tip raises the block by one spacing so it ends at the bottom line: three
        // tips outside the menu give top 658 - 78 = 580 and lines at 580, 606 and 632.
        if (*texts[i]) top -= kTipSpacing;
    }
    // Positions follow the tip's index, so a missing tip between present ones leaves a gap.
    for (int i = 0; i < kTipLines; ++i)
        if (*texts[i])
            m_pView->PrintText(texts[i], kTextLeft, top + kTipSpacing * static_cast<float>(i), kTipColour, kTipSize);
}

void EConsole::DrawTaskText() {
    if (!m_bLoading || g_CoreHooks.menuActive()) return;
    // The key comes from the route flags; with none it is ">TD11" in game mode and nothing
    // otherwise.
    const char* key = LoadingTaskKey(g_CoreHooks.currentRouteTasks(), g_Settings.m_bGameMode != 0);
    if (key) m_pView->PrintText(g_TextMgr.GetText(key), kTextLeft, kTaskTextTop, kTaskTextColour, kTaskTextSize);
}

void EConsole::Reset() {
    m_bLoading = 0;
    std::memset(m_szInputLine, 0, sizeof m_szInputLine);
    m_iCursor = 0;
}

float EConsole::LoadingProgressFraction() const {
    // A total of zero or less gives an empty bar rather than a division by zero.
    if (m_iProgressTotal <= 0) return 0.0f;
    int done = m_iProgressDone < m_iProgressTotal ? m_iProgressDone : m_iProgressTotal;
    // done is capped at the total, scaled by 1.4 and clamped to 1: with a total of 100, 50 done
    // gives 0.7 and 72 done already fills the bar.
    float fraction = 1.4f * static_cast<float>(done) / static_cast<float>(m_iProgressTotal);
    if (fraction < 0.0f) fraction = 0.0f;
    if (fraction > 1.0f) fraction = 1.0f;
    return fraction;
}

const char* EConsole::LoadingPictureFor(const RouteTasks* t) {
    if (!t) return "hud_loading.tga";
    // Flags are tested in this order and the first set one picks the picture; none set, or no
    // route, gives the plain picture.
    if (t->baling) return "hud_level_loading_belowanie.tga";
    if (t->grainDelivery) return "hud_level_loading_dozsypu.tga";
    if (t->baleCollecting) return "hud_level_loading_bale.tga";
    if (t->grassMowing) return "hud_level_loading_koszenietrawy.tga";
    if (t->sowing) return "hud_level_loading_sianie.tga";
    if (t->raceWithOpponents) return "hud_level_loading_zprzeciwnikami.tga";
    if (t->mowing) return "hud_level_loading_koszenie.tga";
    if (t->ploughing) return "hud_level_loading_oranie.tga";
    if (t->slalom) return "hud_level_loading_slalom.tga";
    if (t->planting) return "hud_level_loading_sadzenie.tga";
    return "hud_loading.tga";
}

const char* EConsole::LoadingTaskKey(const RouteTasks* t, bool gameMode) {
    if (t) {
        // A race picks its key before any other flag is looked at, the second-race key when
        // secondRace is set.
        if (t->raceWithOpponents) return t->secondRace ? ">TD09" : ">TD01";
        if (t->baling) return ">TD04";
        if (t->mowing) return ">TD05";
        if (t->grassMowing) return ">TD07";
        if (t->ploughing) return ">TD03";
        if (t->sowing) return ">TD08";
        if (t->slalom) return ">TD02";
        if (t->grainDelivery) return ">TD06";
        if (t->planting) return ">TD10";
    }
    return gameMode ? ">TD11" : nullptr;
}

char EConsole::LoadingTipsGroup(const RouteTasks* t, bool menuActive) {
    // The menu shows group '0' whatever the route; the groups after '9' go on with 'a'.
    if (menuActive) return '0';
    if (!t) return 0;
    if (t->baleCollecting) return '1';
    if (t->grainDelivery) return '2';
    if (t->mowing) return '3';
    if (t->grassMowing) return '4';
    if (t->ploughing) return '5';
    if (t->planting) return '6';
    if (t->sowing) return '7';
    if (t->slalom) return '8';
    if (t->raceWithOpponents) return '9';
    if (t->baling) return 'a';
    return 0;
}

std::string EConsole::LoadingTipKey(char group, int line) {
    char key[8] = {'>', 'L', 'L', group, 'T', static_cast<char>('0' + line), 0, 0};
    return key;
}
