// The scenery generator (kind 16): drifting pictures dropped from above at a quickening pace.
#pragma once

#include "core/game.h"

namespace velnor {

// The generator's variant counts down the passes to its next picture.
template <typename R> struct SceneryGeneratorView {
    R& e;
    // Passes between pictures; while above 10 it shrinks by Quickening every pass.
    auto& Interval() const { return e.vx; }
    auto& Quickening() const { return e.vy; }
    // The pictures' sprite rows and falling speeds are drawn from these ranges.
    auto& FirstRow() const { return e.param; }
    auto& LastRow() const { return e.realA; }
    auto& SlowSpeed() const { return e.realB; }
    auto& FastSpeed() const { return e.realC; }
    // The drawing layer of its pictures (see LayerView).
    auto& Layer() const { return e.textA; }
};
template <typename R> SceneryGeneratorView(R&) -> SceneryGeneratorView<R>;

void UpdateSceneryGenerator(Game& g, int k);

} // namespace velnor
