// The developer's keys in the window: F1 overlay, F2 pause, F3 one pass while paused, once
// allowed.
#include "window/debug_controls.h"

#include "window/debug_overlay.h"

namespace velnor {

bool DebugControls::HandleKey(SDL_Keycode key) {
    if (!allowed_) return false;
    switch (key) {
    case SDLK_F1: overlay_ = !overlay_; return true;
    case SDLK_F2: paused_ = !paused_; return true;
    case SDLK_F3: step_ = paused_; return true;
    default: return false;
    }
}

const Surface& DebugControls::Decorate(const Surface& picture) {
    if (!overlay_) return picture;
    overlaid_ = picture;
    DrawDebugOverlay(game_, overlaid_);
    return overlaid_;
}

} // namespace velnor
