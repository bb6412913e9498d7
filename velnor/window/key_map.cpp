// The player's keys: the names of velnor.conf as the scancodes SDL reports.
#include "window/key_map.h"

#include <string>

namespace velnor {

namespace {

SDL_Scancode ScancodeOf(std::string_view name) {
    return SDL_GetScancodeFromName(std::string(name).c_str());
}

} // namespace

bool IsKeyName(std::string_view name) {
    return ScancodeOf(name) != SDL_SCANCODE_UNKNOWN;
}

SDL_Scancode KeyOf(const OwnSettings& s, KeyAction action) {
    return ScancodeOf(s.Key(action));
}

std::array<SDL_Scancode, 8> InputKeys(const OwnSettings& s) {
    return {KeyOf(s, KeyAction::Left),    KeyOf(s, KeyAction::Up),
            KeyOf(s, KeyAction::Right),   KeyOf(s, KeyAction::Down),
            KeyOf(s, KeyAction::Button1), KeyOf(s, KeyAction::Button2),
            KeyOf(s, KeyAction::Button3), KeyOf(s, KeyAction::Button4)};
}

} // namespace velnor
