#include "core/CCommandMgr.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include "core/BinaryStream.h"
#include "core/BoundedFile.h"
#include "core/CoreHooks.h"
#include "core/EConsole.h"
#include "core/EInput.h"
#include "core/EMouse.h"
#include "core/ESettings.h"
#include "core/ETextMgr.h"
#include "core/StringHelpers.h"
#include "platform/os/Files.h"

CCommandMgr g_CommandMgr;

namespace {

constexpr const char* kKeysFile = "save\\keys.cfg";
constexpr uint32_t kFramesBeforeKeyInput = 211;

struct NamedCode {
    const char* textKey;
    uint32_t code;
};

constexpr NamedCode kKeyNames[] = {
    {">CMDA", 0x1E}, {">CMDB", 0x30}, {">CMDC", 0x2E}, {">CMDD", 0x20}, {">CMDE", 0x12}, {">CMDF", 0x21},
    {">CMDG", 0x22}, {">CMDH", 0x23}, {">CMDI", 0x17}, {">CMDJ", 0x24}, {">CMDK", 0x25}, {">CMDL", 0x26},
    {">CMDM", 0x32}, {">CMDN", 0x31}, {">CMDO", 0x18}, {">CMDP", 0x19}, {">CMDQ", 0x10}, {">CMDR", 0x13},
    {">CMDS", 0x1F}, {">CMDT", 0x14}, {">CMDU", 0x16}, {">CMDV", 0x2F}, {">CMDW", 0x11}, {">CMDX", 0x2D},
    {">CMDY", 0x15}, {">CMDZ", 0x2C},
    {">CMDLeftShift", 0x2A}, {">CMDRightShift", 0x36}, {">CMDAlt", 0x38}, {">CMDSpace", 0x39},
    {">CMDEnter", 0x1C},
    {">CMDNum0", 0x52}, {">CMDNum1", 0x4F}, {">CMDNum2", 0x50}, {">CMDNum3", 0x51}, {">CMDNum4", 0x4B},
    {">CMDNum5", 0x4C}, {">CMDNum6", 0x4D}, {">CMDNum7", 0x47}, {">CMDNum8", 0x48}, {">CMDNum9", 0x49},
    {">CMDUpArrow", 0xC8}, {">CMDDownArrow", 0xD0}, {">CMDLeftArrow", 0xCB}, {">CMDRightArrow", 0xCD},
    {">CMDDelete", 0xD3}, {">CMDInsert", 0xD2}, {">CMDNumDel", 0x53}, {">CMDNumEnter", 0x9C},
    {">CMDNumPlus", 0x4E}, {">CMDNumMinus", 0x4A}, {">CMDBackSpace", 0x0E}, {">CMDComma", 0x33},
    {">CMDDot", 0x34}, {">CMDSlash", 0x35}, {">CMDSemicolon", 0x27}, {">CMDApostrophe", 0x28},
    {">CMDSqBracketLeft", 0x1A}, {">CMDSqBracketRight", 0x1B}, {">CMDBackSlash", 0x2B}, {">CMDMinus", 0x0C},
    {">CMDEquals", 0x0D}, {">CMDLeftControl", 0x1D}, {">CMDRightControl", 0x9D},
    {">CMDMButton0", 256}, {">CMDMButton1", 257}, {">CMDMButton2", 258},
};

struct Binding {
    uint32_t command;
    uint32_t slot0, slot1;
};

// One key, one command: the machine drives on the arrows or on W, A, S and D, so the gears sit beside
// them on E (up) and Q (down), and Enter finishes a task only (the free-fly tool fires on the left
// mouse button).
constexpr Binding kDefaultBindings[] = {
    {3, 200, 17}, {4, 208, 31}, {8, 257, 46}, {10, 41, 0}, {11, 1, 0},   {12, 68, 0},  {13, 66, 0},
    {15, 209, 0}, {16, 201, 0}, {19, 256, 0}, {20, 203, 30}, {21, 205, 32}, {22, 199, 0}, {23, 207, 0},
    {24, 18, 0},  {25, 16, 0},  {33, 50, 0},  {34, 48, 0},  {35, 20, 0},  {36, 62, 49}, {37, 28, 0},
    {38, 35, 0},  {39, 57, 0},  {40, 27, 0},  {41, 26, 0},  {52, 59, 0},  {53, 60, 0},
};

// Slot-0 bindings that the game relies on whatever the player chose: the controls whose keys the
// game's own texts name (Enter, the gears, the hitching and implement keys R, F and V among them).
constexpr Binding kForcedBindings[] = {
    {37, 28, 0}, {24, 18, 0}, {25, 16, 0}, {35, 20, 0}, {49, 19, 0}, {50, 33, 0}, {51, 47, 0}, {52, 59, 0}, {53, 60, 0},
};

// Reads one field; a file that ends before it leaves the field as it was.
template <class T>
bool ReadField(FILE* file, T& field) {
    T value;
    if (FileRead(file, &value, sizeof value) != sizeof value) return false;
    std::memcpy(&field, &value, sizeof value);
    return true;
}

// A line of the log about the file, after the file's name.
void SayAboutFile(const char* format, ...) __attribute__((format(printf, 1, 2)));
void SayAboutFile(const char* format, ...) {
    char line[256];
    const int named = std::snprintf(line, sizeof line, "%s: ", kKeysFile);
    va_list args;
    va_start(args, format);
    std::vsnprintf(line + named, sizeof line - named, format, args);
    va_end(args);
    g_Console.Print(line);
}

// What an option of the file may hold: its name for the log and its range. An option without a
// name is taken as the file has it (it is only stored, or it is set after every load). A value
// outside the range is refused, or taken as the nearer end of the range when the option is
// clamped; a NaN is refused either way.
struct OptionRange {
    enum class Outside { Refused, Clamped };
    const char* name = nullptr;
    double low = 0, high = 0;
    Outside outside = Outside::Refused;
    // What the option becomes when the file ends before it (NaN: it keeps the value it had).
    double whenMissing = std::numeric_limits<double>::quiet_NaN();
};
constexpr OptionRange kTakenAsItIs{};
constexpr auto kClamped = OptionRange::Outside::Clamped;
constexpr float kGammaOfAShortFile = 1.0f;

// The fields after the bindings, in file order, each with its range.
template <class Visit>
void VisitOptionFields(Visit visit, float& gamma, uint32_t& unused) {
    KeysFileOptions game = g_CoreHooks.keysFileOptions();
    visit(g_Settings.m_bMouseOptionSwitch, OptionRange{"mouse inversion switch", 0, 1});
    visit(g_Settings.m_fMouseOptionValue, OptionRange{"mouse sensitivity", 0, 1});
    visit(g_Settings.m_bMusic, OptionRange{"music switch", 0, 1});
    visit(g_Settings.m_bSound, OptionRange{"sound switch", 0, 1});
    visit(g_Settings.m_bOptionsByte, OptionRange{"options switch", 0, 1});
    visit(g_Settings.m_fMusicVolume, OptionRange{"music volume", 0, 1});
    visit(g_Settings.m_fSecondVolume, OptionRange{"effects volume", 0, 1});
    visit(gamma, OptionRange{"gamma", 0.5, 3, kClamped, kGammaOfAShortFile});  // the camera's range
    visit(*game.simpleDriving, OptionRange{"simple driving switch", 0, 1});
    visit(*game.storedOption, kTakenAsItIs);
    visit(*game.cameraMode, OptionRange{"camera view", 0, 3});
    visit(unused, kTakenAsItIs);
    visit(*game.overviewMap, OptionRange{"overview map switch", 0, 1});
    visit(*game.steeringSpeed, OptionRange{"steering speed", 0, 1});
    visit(*game.steeringReturnSpeed, OptionRange{"steering return speed", 0, 1});
    visit(*game.keysLoaded, kTakenAsItIs);
    visit(*game.steeringLinearity, OptionRange{"steering linearity", 0, 1, kClamped});
}

// Reads one option. A value outside the option's range (random bytes give a mouse sensitivity of
// 2.8e8 or an effects volume of -1.8e9) is refused, so the option keeps the value it had, or
// clamped; the log names the file, the option and the value.
template <class T>
void ReadOption(FILE* file, T& option, const OptionRange& range) {
    T value;
    if (!ReadField(file, value)) {
        if (!std::isnan(range.whenMissing)) option = static_cast<T>(range.whenMissing);
        return;
    }
    const double read = static_cast<double>(value);
    if (!range.name || (read >= range.low && read <= range.high)) {
        option = value;
        return;
    }
    if (range.outside == OptionRange::Outside::Clamped && !std::isnan(read)) {
        option = static_cast<T>(std::clamp(read, range.low, range.high));
        SayAboutFile("the %s %g is taken as %g (it takes %g to %g)", range.name, read, static_cast<double>(option),
                     range.low, range.high);
        return;
    }
    SayAboutFile("the %s %g is refused (it takes %g to %g); it stays %g", range.name, read, range.low, range.high,
                 static_cast<double>(option));
}

}  // namespace

CCommandMgr::CCommandMgr()
    : m_State{}, m_szKeyNames{}, m_Bindings{}, m_bKeyboardActive(0), m_Taken{}, m_uTakenCount(0) {}

CCommandMgr::~CCommandMgr() = default;

void CCommandMgr::CreateKeyboard(plat::WindowHandle window) {
    if (!g_pDirectInput) return;
    ReleaseKeyboard();
    // Each step needs the one before: a device that failed a step is not kept.
    if (plat::InputFailed(g_pDirectInput->CreateKeyboard(m_pKeyboard))) {
        g_Console.Print("CreateDevice(keyboard) failed!");
        return;
    }
    if (plat::InputFailed(m_pKeyboard->SetDataFormat())) {
        g_Console.Print("keyboard SetDataFormat failed");
        m_pKeyboard.reset();
        return;
    }
    if (plat::InputFailed(m_pKeyboard->SetCooperativeLevel(window, plat::coop::Exclusive | plat::coop::Foreground))) {
        g_Console.Print("keyboard SetCooperativeLevel failed");
        m_pKeyboard.reset();
        return;
    }
    // Without the foreground the acquisition fails; the polls acquire again.
    m_pKeyboard->Acquire();
    m_bKeyboardActive = 1;
}

void CCommandMgr::ReleaseKeyboard() {
    m_bKeyboardActive = 0;
    if (!m_pKeyboard) return;
    m_pKeyboard->Unacquire();
    m_pKeyboard.reset();
}

void CCommandMgr::PollKeyboard() {
    if (!g_CoreHooks.hasFocus() || !m_pKeyboard || !m_bKeyboardActive) return;
    uint8_t keys[256];
    if (plat::InputFailed(m_pKeyboard->GetState(keys))) {
        // The keys' releases are not seen while the input is lost: none may stay held. One
        // acquisition per tick; the next tick reads again.
        std::fill(m_State, m_State + 256, 0);
        m_pKeyboard->Acquire();
        return;
    }
    bool anyHeld = false;
    for (int i = 0; i < 256; ++i) {
        m_State[i] = keys[i] >= 0x80 ? 1 : 0;
        anyHeld |= m_State[i] != 0;
    }
    if (anyHeld && g_CoreHooks.gameFrame() >= kFramesBeforeKeyInput && !g_CoreHooks.gameKeyInputEnabled())
        g_CoreHooks.enableGameKeyInput();
}

bool CCommandMgr::IsCommandActive(uint32_t command, uint32_t offset) const {
    if (command >= kInputCodes) return false;
    for (uint32_t code : m_Bindings[command]) {
        uint64_t input = uint64_t(code) + offset;
        if (input < kInputCodes && m_State[input] == 1) return true;
    }
    return false;
}

void CCommandMgr::BuildKeyNames() {
    std::memset(m_szKeyNames, 0, sizeof m_szKeyNames);
    for (const NamedCode& n : kKeyNames) CopyBounded(m_szKeyNames[n.code], g_TextMgr.GetText(n.textKey));
    const char* button = g_TextMgr.GetText(">CMDJButton");
    for (int i = 0; i < kInputCodes - kFirstControllerButton; ++i)
        std::snprintf(m_szKeyNames[kFirstControllerButton + i], kKeyNameLength, "%s %i", button, i);

    std::memset(m_Bindings, 0, sizeof m_Bindings);
    for (const Binding& b : kDefaultBindings) {
        m_Bindings[b.command][0] = b.slot0;
        m_Bindings[b.command][1] = b.slot1;
    }
    KeysFileOptions game = g_CoreHooks.keysFileOptions();
    *game.simpleDriving = 1;
    *game.overviewMap = 1;  // the overview map shows
    *game.cameraMode = 3;  // a first run watches from far behind the machine
}

int CCommandMgr::KeptFor(uint32_t code) {
    for (const Binding& b : kForcedBindings)
        if (b.slot0 == code) return static_cast<int>(b.command);
    return -1;
}

uint32_t CCommandMgr::FixedFirstKey(uint32_t command) {
    for (const Binding& b : kForcedBindings)
        if (b.command == command) return b.slot0;
    return 0;
}

void CCommandMgr::NameInput(uint32_t code, char (&name)[kKeyNameLength]) const {
    if (code < kInputCodes && m_szKeyNames[code][0]) CopyBounded(name, m_szKeyNames[code]);
    else std::snprintf(name, sizeof name, "input %u", code);
}

// A forced key leaves every other command it was bound to, and a forced first key replaces the one
// the file gave: each key does one thing (a file saved with earlier defaults had A both steering
// left and shifting up). The controls page takes neither, so only an older file holds them; what
// is taken off is said in the log and kept for the controls page.
void CCommandMgr::ApplyForcedBindings() {
    m_uTakenCount = 0;
    for (const Binding& b : kForcedBindings) {
        for (uint32_t command = 0; command < kInputCodes; ++command)
            for (uint32_t& code : m_Bindings[command]) {
                if (code != b.slot0) continue;
                code = 0;
                if (command != b.command) TakeOff(command, b.slot0);
            }
        uint32_t& first = m_Bindings[b.command][0];
        if (first) TakeOff(b.command, first);
        first = b.slot0;
    }
}

void CCommandMgr::TakeOff(uint32_t command, uint32_t code) {
    if (m_uTakenCount < kMaxTaken) m_Taken[m_uTakenCount++] = TakenBinding{command, code};
    char key[kKeyNameLength], kept[kKeyNameLength];
    NameInput(code, key);
    const int keptFor = KeptFor(code);
    if (keptFor >= 0 && static_cast<uint32_t>(keptFor) != command) {
        SayAboutFile("%s is kept for command %i; command %u lost it", key, keptFor, command);
        return;
    }
    NameInput(FixedFirstKey(command), kept);
    SayAboutFile("command %u always has %s first; %s was taken off it", command, kept, key);
}

void CCommandMgr::LoadKeys() {
    FILE* file = plat::OpenFile(kKeysFile, "rb");
    if (!file) {
        // A first run has saved no keys yet; anything else in the file's place is said.
        if (errno != ENOENT) SayAboutFile("the file cannot be read: %s; the default keys are taken", std::strerror(errno));
        BuildKeyNames();
        // The defaults leave the hitching and implement commands unbound: without the forced
        // keys a first run, with no saved file yet, could not hitch anything.
        ApplyForcedBindings();
        return;
    }
    uint32_t bindings[kInputCodes][2];
    if (ReadField(file, bindings)) {
        // A code outside the code space would index past the state: such a slot is unbound.
        uint32_t unbound = 0;
        for (auto& slots : bindings)
            for (uint32_t& code : slots)
                if (code >= kInputCodes) {
                    code = 0;
                    ++unbound;
                }
        if (unbound) SayAboutFile("%u key bindings name no input and are left unbound", unbound);
        std::memcpy(m_Bindings, bindings, sizeof m_Bindings);
    }
    // A refused gamma keeps the camera's.
    float gamma = g_CoreHooks.getGamma();
    uint32_t unused = 0;
    VisitOptionFields([file](auto& field, const OptionRange& range) { ReadOption(file, field, range); }, gamma, unused);
    g_CoreHooks.setGamma(gamma);
    // A file of another layout, or damaged, is not taken for this one without a word.
    if (std::fgetc(file) != EOF) SayAboutFile("the file goes on past its last option; the rest is not read");
    std::fclose(file);
    *g_CoreHooks.keysFileOptions().keysLoaded = 1;

    g_CoreHooks.applyMusic(g_Settings.m_fMusicVolume, g_Settings.m_bMusic != 0);
    ApplyForcedBindings();
}

// The file is written whole or not at all (a temporary file, renamed over the old one): a crash or
// a full disk during a save leaves the old file, never a cut one that would load as the defaults.
void CCommandMgr::SaveKeys() {
    std::vector<char> bytes;
    auto append = [&bytes](const auto& field, const OptionRange& = kTakenAsItIs) {
        const char* at = reinterpret_cast<const char*>(&field);
        bytes.insert(bytes.end(), at, at + sizeof field);
    };
    append(m_Bindings);
    float gamma = g_CoreHooks.getGamma();
    uint32_t unused = 0;
    VisitOptionFields(append, gamma, unused);
    plat::CreateDirectory("save");
    // The menu saves often: a folder that keeps refusing the file is said once.
    SayUnwritten(kKeysFile, plat::WriteFileBytes(kKeysFile, bytes.data(), bytes.size()));
}

uint8_t GetMouseButton(int index) { return g_Mouse.TakeButton(index) ? 1 : 0; }
