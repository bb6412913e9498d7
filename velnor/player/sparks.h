// Where an arrow hits and the target lives: lightning sparks (kind 5) and the impact ring
// (kind 6).
#pragma once

#include "core/game.h"

namespace velnor {

// A lightning spark: its hp counts down its life. Each pass it draws a zigzag of ten lines
// from a random point near it, each line drifting further.
template <typename R> struct LightningSparkView {
    R& e;
    // The line drawn last, in tenths of pixels: (FromX, FromY) is its newer end, and the next
    // line starts there.
    auto& FromX() const { return e.vx; }
    auto& FromY() const { return e.vy; }
    auto& ToX() const { return e.param; }
    auto& ToY() const { return e.realA; }
    auto& DriftX() const { return e.realB; }
    auto& DriftY() const { return e.realC; }
};
template <typename R> LightningSparkView(R&) -> LightningSparkView<R>;

// An impact ring.
template <typename R> struct ImpactRingView {
    R& e;
    // Passes left; it hurts while more than 12 are.
    auto& Life() const { return e.vx; }
    // What it takes off everything it overlaps in a pass.
    auto& Damage() const { return e.param; }
    auto& DriftX() const { return e.realA; }
    auto& DriftY() const { return e.realB; }
};
template <typename R> ImpactRingView(R&) -> ImpactRingView<R>;

void UpdateLightningSpark(Game& g, int k);
void UpdateImpactRing(Game& g, int k);

} // namespace velnor
