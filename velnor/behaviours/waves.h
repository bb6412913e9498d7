// The stage-1 wave generator (kind 10): endless waves of enemies, rising difficulty, map wrap.
#pragma once

#include "core/game.h"

namespace velnor {

template <typename R> struct WaveGeneratorView {
    R& e;
    // Passes to the next wave.
    auto& Countdown() const { return e.param; }
    // Passes between waves; it shrinks every pass.
    auto& Period() const { return e.vx; }
};
template <typename R> WaveGeneratorView(R&) -> WaveGeneratorView<R>;

void UpdateWaveGenerator(Game& g, int k);

} // namespace velnor
