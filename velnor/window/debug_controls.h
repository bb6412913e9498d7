// The developer's keys in the window: F1 overlay, F2 pause, F3 one pass while paused. They
// answer only once allowed (the game started with --developer, or a replay being watched): in
// normal play every key but the game's own does nothing.
#pragma once

#include "core/game.h"

#include <SDL.h>

namespace velnor {

class DebugControls {
  public:
    explicit DebugControls(const Game& g) : game_(g) {}
    void Allow() { allowed_ = true; }
    // Takes F1, F2 and F3 once allowed; false for every other key, and for these before.
    bool HandleKey(SDL_Keycode key);
    bool Paused() const { return paused_ && !step_; }
    // While paused: the window's events are read here until F2, F3 or a close (returns true).
    // present shows the picture again when the window needs it.
    template <typename Present, typename IsClose>
    bool WaitWhilePaused(Present present, IsClose isClose);
    // The picture to show: the game's own, or a copy with the overlay drawn over it.
    const Surface& Decorate(const Surface& picture);

  private:
    const Game& game_;
    Surface overlaid_;
    bool allowed_ = false;
    bool overlay_ = false;
    bool paused_ = false;
    bool step_ = false;
};

template <typename Present, typename IsClose>
bool DebugControls::WaitWhilePaused(Present present, IsClose isClose) {
    while (paused_ && !step_) {
        SDL_Event e;
        if (!SDL_WaitEventTimeout(&e, 50)) continue;
        if (isClose(e)) return true;
        if (e.type == SDL_KEYDOWN) HandleKey(e.key.keysym.sym);
        if (overlay_ || e.type == SDL_WINDOWEVENT) present();
    }
    step_ = false;
    return false;
}

} // namespace velnor
