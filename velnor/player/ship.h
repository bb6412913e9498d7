// The player ship (kind 0): sprite row, movement, fire-button history, tap fire and charges.
#pragma once

#include "core/game.h"

namespace velnor {

void UpdatePlayerShip(Game& g, int k);

} // namespace velnor
