// What the game window tells an X window manager that SDL does not.
#include "window/sdl_window_x11.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace velnor {

void BypassCompositor(SDL_Window* window, bool bypass) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    // Without X11 window info from SDL (another video driver, or the query fails) the call does
    // nothing.
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    Display* display = info.info.x11.display;
    const ::Window xwindow = info.info.x11.window;
    const Atom name = XInternAtom(display, "_NET_WM_BYPASS_COMPOSITOR", False);
    if (bypass) {
        const long on = 1;
        // Xlib takes format-32 property data as longs, so the single CARDINAL value 1 is held in a
        // long.
        XChangeProperty(display, xwindow, name, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&on), 1);
    } else {
        // Deleting the property leaves the choice to the compositor again.
        XDeleteProperty(display, xwindow, name);
    }
    // Xlib buffers requests, so the flush sends the change now.
    XFlush(display);
}

} // namespace velnor
