// The display modes the SDL frontend offers: the screen sizes the desktop can show.
#pragma once

#include "platform/display_modes.h"

namespace velnor {

// The monitor's own mode is never switched: that is unreliable under today's compositors and
// leaves the desktop broken if the game dies. Instead the game's window covers the desktop and
// shows the chosen screen scaled by a whole factor. So the table lists each screen size the
// game may ask for that fits on the desktop, at the desktop's depth and refresh rate, and a
// change has nothing to switch.
class SdlDisplayModes : public DisplayModes {
  public:
    std::vector<DisplayMode> List() override;
    int Change(const DisplayMode&) override { return 0; }
};

} // namespace velnor
