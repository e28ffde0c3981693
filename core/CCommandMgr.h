#pragma once
// Turns the keyboard, mouse buttons and controller buttons into numbered game commands. One state
// byte per input code: 0..255 keys by DirectInput scan code, 256..259 mouse buttons 0..3,
// 260..387 controller buttons 0..127. Each command is bound to two input codes; the bindings and
// a few options are kept in "save\keys.cfg".
#include <cstdint>
#include <memory>

#include "platform/input/Keyboard.h"
#include "platform/os/Message.h"

class CCommandMgr {
public:
    static constexpr int kInputCodes = 388;
    static constexpr int kFirstMouseButton = 256;
    static constexpr int kFirstControllerButton = 260;
    static constexpr int kKeyNameLength = 64;

    CCommandMgr();
    virtual ~CCommandMgr();

    void CreateKeyboard(plat::WindowHandle window);
    void ReleaseKeyboard();
    // On every input timer tick.
    void PollKeyboard();
    // True when the command is bound to a held input; callers pass offset 0.
    bool IsCommandActive(uint32_t command, uint32_t offset = 0) const;

    // Names every input code for the options screens and sets the default bindings.
    void BuildKeyNames();
    void LoadKeys();
    void SaveKeys();

    // The game keeps some keys for controls of their own (Enter finishes a task, E and Q shift, R
    // works the implement ...): such a control always has its key first, and no other command has
    // it. The command a key is kept for (-1 for none); the key a command always has first (0 none).
    static int KeptFor(uint32_t code);
    static uint32_t FixedFirstKey(uint32_t command);
    // The input's name, or "input N" for one without a name.
    void NameInput(uint32_t code, char (&name)[kKeyNameLength]) const;

    void OnKeyDown(uint32_t virtualKey) {}
    void OnKeyUp(uint32_t virtualKey) {}

    std::unique_ptr<plat::Keyboard> m_pKeyboard;
    uint8_t m_State[kInputCodes];
    char m_szKeyNames[kInputCodes][kKeyNameLength];
    uint32_t m_Bindings[kInputCodes][2];
    uint8_t m_bKeyboardActive;
    // What the last load took off: a kept key another command held, or the first key of a control
    // whose first key is fixed. The controls page says so.
    struct TakenBinding {
        uint32_t command;
        uint32_t code;
    };
    static constexpr uint32_t kMaxTaken = 16;
    TakenBinding m_Taken[kMaxTaken];
    uint32_t m_uTakenCount;

private:
    void ApplyForcedBindings();
    // Notes and logs a binding the load takes off.
    void TakeOff(uint32_t command, uint32_t code);
};

// Mouse button 0..3 held, or pressed since it was last asked (a click shorter than a frame is seen
// once); any other index gives 0. The menu asks it once a frame.
uint8_t GetMouseButton(int index);

extern CCommandMgr g_CommandMgr;
