// Enemy shots against the player ship, its destruction, and the screen shake after a hit.
#pragma once

#include "core/game.h"

namespace velnor {

// Tests every enemy shot against the ship with a circle test and handles a hit.
void PlayerHitTest(Game& g);
// Shakes the picture while the damage timer is high, and counts the timer down.
void ScreenShake(Game& g);

} // namespace velnor
