// Movers (kind 9), droppers (kind 12) and drifters (kind 2): entities moved by their velocity.
#pragma once

#include "core/game.h"
#include "core/kind_views.h"

namespace velnor {

// A dropper (kind 12) or a descent (kind 17): falls at vy until it passes its brake line, then
// brakes until it turns back.
template <typename R> struct DropperView {
    R& e;
    // In pixels; the entity's y is in tenths of one.
    auto& BrakeLine() const { return e.realA; }
    // Taken off vy every pass below the line.
    auto& Braking() const { return e.param; }
};
template <typename R> DropperView(R&) -> DropperView<R>;

// A drifter (kind 2).
template <typename R> struct DrifterView {
    R& e;
    // Passes until it attaches its next gun.
    auto& GunCountdown() const { return e.realA; }
    // The sprite row of its gun's shots, as text.
    auto& ShotRow() const { return e.textA; }
};
template <typename R> DrifterView(R&) -> DrifterView<R>;

// Constant acceleration (MoverView) until it leaves the field.
void UpdateMover(Game& g, int k);
// Descends, brakes below its brake line, then leaves sideways as a mover.
void UpdateDropper(Game& g, int k);
// Wanders towards the player, bounces off the sides and the top, and attaches a gun every
// 3000 passes whose shots use the sprite row it holds.
void UpdateDrifter(Game& g, int k);

} // namespace velnor
