/*
 * Shows a message to the player: each call records the text for LastMessageBoxText and prints it
 * with its caption to stderr. It then opens an SDL box only when the video backend is not Null and
 * DISPLAY or WAYLAND_DISPLAY is set to something non-empty.
 */
#include "platform/os/MessageBox.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/os/Backends.h"

namespace plat {
namespace {

std::string& LastText() {
    static std::string text;
    return text;
}

bool HasDisplay() {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (display && *display) || (wayland && *wayland);
}

}  // namespace

void ShowMessageBox(const std::string& text, const std::string& caption) {
    // Recorded before any early return, so the text is kept even when no box is opened.
    LastText() = text;
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    if (Backends().video == VideoBackend::Null || !HasDisplay()) return;
    // Without a box the player still has the line above: say why the box is missing.
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption.c_str(), text.c_str(), nullptr) != 0)
        std::fprintf(stderr, "%s: the message box could not be shown: %s\n", caption.c_str(), SDL_GetError());
}

const std::string& LastMessageBoxText() { return LastText(); }

}  // namespace plat
