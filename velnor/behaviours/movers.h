// Movers (kind 9), droppers (kind 12) and drifters (kind 2): entities moved by their velocity.
#pragma once

#include "core/game.h"

namespace velnor {

// Constant acceleration (param across, realA down) until it leaves the field.
void UpdateMover(Game& g, int k);
// Descends, brakes below the line realA (pixels), then leaves sideways as a mover.
void UpdateDropper(Game& g, int k);
// Wanders towards the player, bounces off the sides and the top, and attaches a gun every
// 3000 passes whose shots use the sprite row in its textA.
void UpdateDrifter(Game& g, int k);

} // namespace velnor
