// The player's shot (kind 1): flight, one hit per pass, power credit, sparks on survivors.
#pragma once

#include "core/game.h"

namespace velnor {

void UpdatePlayerShot(Game& g, int k);

} // namespace velnor
