// The player's keys: the names of velnor.conf as the keys with those labels.
#pragma once

#include "platform/own_settings.h"

#include <SDL.h>

#include <array>
#include <ostream>
#include <string_view>

namespace velnor {

// True for any key name SDL knows ("Z", "Left", "Keypad 8", "F5"; any case).
bool IsKeyName(std::string_view name);
// The key of an action, by its label on the player's layout (an SDL key code); the settings
// hold only names IsKeyName accepts. SDLK_UNKNOWN when an action before it in velnor.conf's
// order has that key too: the game's own keys come first, and a comfort on one of them does
// nothing.
SDL_Keycode KeyOf(const OwnSettings& s, KeyAction action);
// Says once, in one line each, which actions name a key an earlier one has (both names), and
// that it does nothing for the later one.
void ReportSharedKeys(const OwnSettings& s, const std::string& path, std::ostream& report);
// The keys the input rules read, in the order of InputKey: the four directions, then the keys
// of buttons 1 to 4.
std::array<SDL_Keycode, 8> InputKeys(const OwnSettings& s);

} // namespace velnor
