// Enemy shots against the player ship, its destruction, and the screen shake after a hit.
#pragma once

#include "core/game.h"

#include <optional>

namespace velnor {

// The radius of an enemy shot's hit circle in tenths of a pixel (its size / 3 + 10), or none
// when its size is not a number.
std::optional<double> EnemyShotHitRadius(const Entity& shot);
// Tests every enemy shot against the ship with a circle test and handles a hit.
void PlayerHitTest(Game& g);
// Shakes the picture while the damage timer is high, and counts the timer down.
void ScreenShake(Game& g);

} // namespace velnor
