/*
 * Gathers each frame's input into the caller's message queue and the shared InputState. PumpInput
 * drains SDL events, then script events due by the upcoming frame, then the optional per-frame
 * source. When the script backend is active, SDL still supplies window events but no keyboard or
 * mouse input. The script is parsed on first use and kept until ResetInputPump. Its frame-0 events
 * double as dialog input, which PumpDialogInput hands out one at a time.
 */
#include "platform/input/InputPump.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/input/InputState.h"
#include "platform/input/KeyCodes.h"
#include "platform/input/ScriptInput.h"
#include "platform/os/Backends.h"
#include "platform/os/Files.h"
#include "platform/os/Window.h"
#include "platform/os/WindowRecord.h"

namespace plat {
namespace {

// next is the index of the first event not yet delivered. Events are delivered in the order the
// parser produced them.
struct ScriptPlayback {
    bool loaded = false;
    std::vector<ScriptEvent> events;
    size_t next = 0;
};

ScriptPlayback& Playback() {
    static ScriptPlayback playback;
    return playback;
}

struct FrameSource {
    FrameInputSource decide;
    // The next frame asked for: the queue is pumped several times a frame.
    uint64_t nextFrame = 0;
    std::vector<ScriptEvent> events;
};

FrameSource& Source() {
    static FrameSource source;
    return source;
}

void LoadScript(ScriptPlayback& playback) {
    // Marked loaded before reading, so a missing or broken script is reported once and not retried
    // on every pump.
    playback.loaded = true;
    const std::string& path = Backends().inputScript;
    // A path of this machine, read through the file layer: a relative one is found from the start
    // directory, which is where the program was started.
    std::vector<char> bytes;
    if (!ReadFileBytes(path, bytes)) {
        std::fprintf(stderr, "furrow: input script '%s' cannot be read; no scripted input\n", path.c_str());
        return;
    }
    ScriptParseResult parsed = ParseInputScript(std::string_view(bytes.data(), bytes.size()));
    for (const ScriptParseResult::Fault& fault : parsed.errors) {
        // more counts further lines with the same fault, so each kind of fault is reported in a
        // single message.
        if (!fault.more) std::fprintf(stderr, "furrow: input script '%s' %s (skipped)\n", path.c_str(), fault.error.c_str());
        else
            std::fprintf(stderr, "furrow: input script '%s' %s (skipped, and %zu more lines like it)\n", path.c_str(),
                         fault.error.c_str(), fault.more);
    }
    playback.events = std::move(parsed.events);
}

// lParam of a key message: repeat count 1, the scan code in bits 16-23, bit 30 the previous state,
// bit 31 set for a release.
int64_t KeyLParam(const KeyCode& key, bool down, bool wasDown) {
    // Scan code 0x1C pressed gives 0x001C0001, and its release adds bit 31.
    int64_t l = 1 | (static_cast<int64_t>(key.scanCode & 0xFF) << 16);
    if (key.scanCode & 0x80) l |= 1 << 24;  // extended key
    if (wasDown) l |= 1 << 30;
    if (!down) l |= int64_t(1) << 31;
    return l;
}

void KeyEvent(int sdlScancode, bool down, std::deque<Message>& queue) {
    KeyCode key = KeyFromSdlScancode(sdlScancode);
    InputState& input = CurrentInput();
    // Read before the table is updated, so it reflects the previous state that goes into bit 30
    // and the press test.
    bool wasDown = key.scanCode && (input.keys[key.scanCode] & 0x80);
    if (key.scanCode) {
        input.keys[key.scanCode] = down ? 0x80 : 0;
        // Only a fresh press is recorded, so auto-repeat downs of a held key do not mark it unread
        // again.
        if (down && !wasDown) input.keyPresses[key.scanCode] = KeyPress::Unread;
    }
    if (key.virtualKey)
        queue.push_back({MainWindow(), down ? msg::KeyDown : msg::KeyUp, key.virtualKey, KeyLParam(key, down, wasDown)});
}

void MouseMoveEvent(int dx, int dy, std::deque<Message>& queue) {
    if (dx) PushMouseItem(MouseOffset::X, dx);
    if (dy) PushMouseItem(MouseOffset::Y, dy);
    // The message is posted even for a zero move, and it carries no position.
    queue.push_back({MainWindow(), msg::MouseMove, 0, 0});
}

void MouseButtonEvent(int button, bool down, int x, int y, std::deque<Message>& queue) {
    InputState& input = CurrentInput();
    input.mouseButtons[button] = down;
    PushMouseItem(MouseOffset(int(MouseOffset::Button0) + button), down ? 0x80 : 0);
    // Indexed by the button numbers of SdlMouseButton: 0 left, 1 right, 2 middle.
    static constexpr uint32_t kDown[3] = {msg::LButtonDown, msg::RButtonDown, msg::MButtonDown};
    static constexpr uint32_t kUp[3] = {msg::LButtonUp, msg::RButtonUp, msg::MButtonUp};
    queue.push_back({MainWindow(), down ? kDown[button] : kUp[button], 0, PointParam(x, y)});
}

void DeliverScriptEvent(const ScriptEvent& e, std::deque<Message>& queue) {
    switch (e.kind) {
        case ScriptEvent::Kind::KeyDown: KeyEvent(e.code, true, queue); break;
        case ScriptEvent::Kind::KeyUp: KeyEvent(e.code, false, queue); break;
        case ScriptEvent::Kind::MouseMove: MouseMoveEvent(e.dx, e.dy, queue); break;
        case ScriptEvent::Kind::MouseDown: MouseButtonEvent(e.code, true, e.x, e.y, queue); break;
        case ScriptEvent::Kind::MouseUp: MouseButtonEvent(e.code, false, e.x, e.y, queue); break;
        case ScriptEvent::Kind::Axis: CurrentInput().axes[e.code] = e.value; break;
        case ScriptEvent::Kind::Button: CurrentInput().buttons[e.code] = e.down; break;
        case ScriptEvent::Kind::Close:
            if (MainWindow()) queue.push_back({MainWindow(), msg::Close, 0, 0});
            break;
    }
}

ScriptPlayback& LoadedPlayback() {
    ScriptPlayback& playback = Playback();
    if (!playback.loaded) LoadScript(playback);
    return playback;
}

void PumpScript(uint64_t upcomingFrame, std::deque<Message>& queue) {
    ScriptPlayback& playback = LoadedPlayback();
    // Delivers every event due by the upcoming frame, so events for frames that were skipped
    // arrive together.
    while (playback.next < playback.events.size() && playback.events[playback.next].frame <= upcomingFrame)
        DeliverScriptEvent(playback.events[playback.next++], queue);
}

// Devices acquired for the foreground lose their input while the window is in the background.
void Activate(bool active, std::deque<Message>& queue) {
    CurrentInput().foreground = active;
    queue.push_back({MainWindow(), msg::ActivateApp, active ? 1u : 0u, 0});
}

// The pointer's place in the front window's client area, as fractions of its size.
void NotePointer(int x, int y) {
    int width = 0, height = 0;
    SDL_GetWindowSize(MainWindow()->sdlWindow, &width, &height);
    // A window with no size has no place to map the pointer into, so the last known position is
    // kept.
    if (width <= 0 || height <= 0) return;
    InputState& input = CurrentInput();
    input.pointerKnown = true;
    // Example: x 400 in a window 800 wide gives 0.5.
    input.pointerX = std::clamp(static_cast<float>(x) / static_cast<float>(width), 0.0f, 1.0f);
    input.pointerY = std::clamp(static_cast<float>(y) / static_cast<float>(height), 0.0f, 1.0f);
}

int SdlMouseButton(uint8_t button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

bool IsFrontWindow(Uint32 sdlWindowId) {
    WindowHandle front = MainWindow();
    return front && front->sdlWindow && SDL_GetWindowID(front->sdlWindow) == sdlWindowId;
}

void PumpSdl(bool takeDeviceInput, std::deque<Message>& queue) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                // Quit and close requests become a Close message only while there is a main window
                // to receive it.
                if (MainWindow()) queue.push_back({MainWindow(), msg::Close, 0, 0});
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_CLOSE && MainWindow())
                    queue.push_back({MainWindow(), msg::Close, 0, 0});
                else if (event.window.event == SDL_WINDOWEVENT_EXPOSED)
                    queue.push_back({MainWindow(), msg::Paint, 0, 0});
                else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                    Activate(true, queue);
                else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                    Activate(false, queue);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // Keys are dropped while scripted input is in use, so the script alone drives the
                // keyboard.
                if (takeDeviceInput) KeyEvent(event.key.keysym.scancode, event.type == SDL_KEYDOWN, queue);
                break;
            case SDL_MOUSEMOTION:
                if (!takeDeviceInput) break;
                MouseMoveEvent(event.motion.xrel, event.motion.yrel, queue);
                if (IsFrontWindow(event.motion.windowID)) NotePointer(event.motion.x, event.motion.y);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // A click on a window behind the front one (the game's window behind a dialog)
                // would land in the front window at the wrong place.
                if (takeDeviceInput && IsFrontWindow(event.button.windowID)) {
                    int button = SdlMouseButton(event.button.button);
                    if (button >= 0)
                        MouseButtonEvent(button, event.type == SDL_MOUSEBUTTONDOWN, event.button.x, event.button.y,
                                         queue);
                }
                break;
            case SDL_MOUSEWHEEL:
                // One notch of the wheel is 120 counts.
                if (takeDeviceInput && event.wheel.y) PushMouseItem(MouseOffset::Wheel, event.wheel.y * 120);
                break;
            default: break;
        }
    }
}

void PumpFrameSource(uint64_t upcomingFrame, std::deque<Message>& queue) {
    FrameSource& source = Source();
    // Calling again for a frame already asked for does nothing. Pumped twice for frame 5, only the
    // first call runs, because it sets nextFrame to 6.
    if (!source.decide || upcomingFrame < source.nextFrame) return;
    source.nextFrame = upcomingFrame + 1;
    source.events.clear();
    source.decide(upcomingFrame, source.events);
    for (const ScriptEvent& e : source.events) DeliverScriptEvent(e, queue);
}

}  // namespace

void PumpInput(uint64_t upcomingFrame, std::deque<Message>& queue) {
    bool scripted = Backends().input == InputBackend::Script;
    // SDL is pumped only when video is initialised, so the pump also runs without a window system.
    if (SDL_WasInit(SDL_INIT_VIDEO)) PumpSdl(!scripted, queue);
    if (scripted) PumpScript(upcomingFrame, queue);
    PumpFrameSource(upcomingFrame, queue);
}

void SetFrameInputSource(FrameInputSource source) {
    // Replacing the source also resets nextFrame, so the new one is asked from whatever frame
    // comes next.
    Source() = FrameSource{};
    Source().decide = std::move(source);
}

void PumpDialogInput(std::deque<Message>& queue) {
    bool scripted = Backends().input == InputBackend::Script;
    if (SDL_WasInit(SDL_INIT_VIDEO)) PumpSdl(!scripted, queue);
    // At most one scripted dialog event per call, and only once the queue is empty, so real window
    // messages are handled first.
    if (scripted && queue.empty() && ScriptDialogEventsPending())
        DeliverScriptEvent(Playback().events[Playback().next++], queue);
}

bool ScriptDialogEventsPending() {
    if (Backends().input != InputBackend::Script) return false;
    ScriptPlayback& playback = LoadedPlayback();
    // Frame-0 events are the ones still waiting. PumpScript delivers every event due by the
    // upcoming frame, frame 0 included.
    return playback.next < playback.events.size() && playback.events[playback.next].frame == 0;
}

// Clears the loaded flag as well, so the next use parses the script again from its start.
void ResetInputPump() { Playback() = ScriptPlayback{}; }

}  // namespace plat
