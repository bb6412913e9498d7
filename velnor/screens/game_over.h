// The game-over screen (kind 15): a pause, the message, and back to the title on button 1.
#pragma once

#include "core/game.h"

namespace velnor {

template <typename R> struct GameOverView {
    R& e;
    // Passes since it appeared.
    auto& Shown() const { return e.vx; }
    // "1" while button 1 is held, "0" otherwise.
    auto& ButtonHeld() const { return e.textA; }
};
template <typename R> GameOverView(R&) -> GameOverView<R>;

void UpdateGameOver(Game& g, int k);

} // namespace velnor
