// The loadout selection cursor of the selection screen (kind 23).
#pragma once

#include "core/game.h"

namespace velnor {

// The cursor's y is its position on the page.
template <typename R> struct SelectionCursorView {
    R& e;
    // 0 while choosing the combat type, 1 the weapon.
    auto& Page() const { return e.vy; }
    // The previous and the current input symbol.
    auto& Input() const { return e.textA; }
};
template <typename R> SelectionCursorView(R&) -> SelectionCursorView<R>;

void UpdateSelectionCursor(Game& g, int k);

} // namespace velnor
