// The player's keys: the names of velnor.conf as the scancodes SDL reports.
#pragma once

#include "platform/own_settings.h"

#include <SDL.h>

#include <array>
#include <string_view>

namespace velnor {

// True for any key name SDL knows ("Z", "Left", "Keypad 8", "F5"; any case).
bool IsKeyName(std::string_view name);
// The key of an action; the settings hold only names IsKeyName accepts.
SDL_Scancode KeyOf(const OwnSettings& s, KeyAction action);
// The keys the input rules read, in the order of InputKey: the four directions, then the keys
// of buttons 1 to 4.
std::array<SDL_Scancode, 8> InputKeys(const OwnSettings& s);

} // namespace velnor
