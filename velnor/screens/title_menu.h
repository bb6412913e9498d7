// The title screen, main menu, option screen and closing message (kind 14).
#pragma once

#include "core/game.h"

namespace velnor {

template <typename R> struct TitleMenuView {
    R& e;
    // Passes counted for the blinking prompt.
    auto& Blink() const { return e.vx; }
    // The screen, and on the menus the line the cursor is on.
    auto& Screen() const { return e.vy; }
    // The previous and the current input symbol.
    auto& Input() const { return e.textA; }
};
template <typename R> TitleMenuView(R&) -> TitleMenuView<R>;

void UpdateTitleMenu(Game& g, int k);

} // namespace velnor
