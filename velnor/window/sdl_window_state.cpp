// The game window's state the player changes: full screen at a key, its zoom, its icon.
#include "window/sdl_window.h"

#include "window/sdl_window_x11.h"

#include <algorithm>

namespace velnor {

int SdlWindow::ToggleFullScreen() {
    // Full screen is over every other window; a window takes its place among them.
    plan_.fullScreen = !plan_.fullScreen;
    plan_.topmost = plan_.fullScreen;
    if (plan_.fullScreen) SDL_SetWindowAlwaysOnTop(window_.get(), SDL_TRUE);
    SDL_SetWindowFullscreen(window_.get(), plan_.fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (!plan_.fullScreen) SDL_SetWindowAlwaysOnTop(window_.get(), SDL_FALSE);
    BypassCompositor(window_.get(), plan_.fullScreen);
    Redraw();
    if (!plan_.fullScreen) return 3;
    return plan_.screenW == 320 ? 1 : 2;
}

int SdlWindow::WindowZoom() const {
    if (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN) return 0;
    int w = 0, h = 0;
    SDL_GetWindowSize(window_.get(), &w, &h);
    return std::max(0, std::min(w / plan_.screenW, h / plan_.screenH)) * plan_.screenW / 320;
}

void SdlWindow::SetIcon(const Surface& icon) {
    // Our 0x00RRGGBB words, opaque.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(icon.Pixels().data()), icon.Width(), icon.Height(), 32,
        icon.Width() * static_cast<int>(sizeof(uint32_t)), SDL_PIXELFORMAT_RGB888);
    if (!s) return; // the window manager's own icon, then
    SDL_SetWindowIcon(window_.get(), s);
    SDL_FreeSurface(s);
}

} // namespace velnor
