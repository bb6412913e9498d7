// The display modes the SDL frontend offers: the screen sizes the desktop can show.
#include "window/sdl_display_modes.h"

#include <SDL.h>

namespace velnor {

std::vector<DisplayMode> SdlDisplayModes::List() {
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) return {};
    // Four bytes a pixel is what a desktop of 24-bit colour reports as 32 bits.
    int depth = SDL_BYTESPERPIXEL(desktop.format) == 4 ? 32 : SDL_BITSPERPIXEL(desktop.format);
    std::vector<DisplayMode> modes;
    if (depth == 0) return modes; // drivers without a real display report a bogus mode
    for (auto [w, h] : {std::pair{320, 240}, std::pair{640, 480}})
        if (desktop.w >= w && desktop.h >= h) modes.push_back({depth, w, h, desktop.refresh_rate});
    return modes;
}

} // namespace velnor
