// Multiplier labels: the shrinking text label (kind 11) and the simple label (kind 36) that
// turns into glyph sprites (kind 37).
#pragma once

#include "core/game.h"

namespace velnor {

// A multiplier label (kind 11, and the text of kind 36): its hp counts down its life.
template <typename R> struct MultiplierLabelView {
    R& e;
    auto& Text() const { return e.textA; }
    // The font size starts at StartSize and changes by Growth a pass down to FinalSize.
    auto& StartSize() const { return e.vy; }
    auto& Growth() const { return e.param; }
    auto& FinalSize() const { return e.vx; }
    // Passes shown so far.
    auto& Age() const { return e.realA; }
    // 1 for italic text.
    auto& Italic() const { return e.realB; }
};
template <typename R> MultiplierLabelView(R&) -> MultiplierLabelView<R>;

void UpdateMultiplierLabel(Game& g, int k);
void UpdateSimpleMultiplier(Game& g, int k);
void UpdateMultiplierGlyph(Game& g, int k);

} // namespace velnor
