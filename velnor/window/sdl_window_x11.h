// What the game window tells an X window manager that SDL does not.
#pragma once

#include <SDL.h>

namespace velnor {

// Asks a compositing X window manager to show the window straight, not through the compositor
// (_NET_WM_BYPASS_COMPOSITOR), or to compose it again. Nothing on other displays.
void BypassCompositor(SDL_Window* window, bool bypass);

} // namespace velnor
