// Rings drawn as circles: the ship's death rings (kind 22) and the blast ring of a large
// wreck (kind 24).
#pragma once

#include "core/game.h"
#include "core/spawn.h"

namespace velnor {

// An expanding ring: its points are its pen width, which grows by one every pass.
template <typename R> struct ExpandingRingView {
    R& e;
    // Passes before it starts to draw and grow.
    auto& Delay() const { return e.realC; }
    auto& Radius() const { return e.param; }
    auto& Growth() const { return e.realA; }
    // 1 for a blue ring, 0 for a white one.
    auto& Blue() const { return e.realB; }
};
template <typename R> ExpandingRingView(R&) -> ExpandingRingView<R>;

// A blast ring: its hp counts down its life.
template <typename R> struct BlastRingView {
    R& e;
    // Its whole life, kept at its first update; 0 before that.
    auto& Life() const { return e.realC; }
    // The pen width when young.
    auto& Thickness() const { return e.realB; }
    auto& Radius() const { return e.vx; }
    // The circle's height over its width.
    auto& Flatness() const { return e.vy; }
    auto& DriftX() const { return e.param; }
    auto& DriftY() const { return e.realA; }
};
template <typename R> BlastRingView(R&) -> BlastRingView<R>;

// One of the ship's death rings, centred on (x, y): white and growing by 20 a pass from
// radius 0; the caller sets what differs.
SpawnArgs DeathRingArgs(double x, double y);
// The blast ring of a large wreck centred on (x, y) (in tenths of pixels) that lives `life`
// passes.
SpawnArgs BlastRingArgs(double x, double y, int32_t life, double driftX, float driftY);

void UpdateExpandingRing(Game& g, int k);
void UpdateBlastRing(Game& g, int k);

} // namespace velnor
