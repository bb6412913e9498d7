// Multiplier labels: the shrinking text label (kind 11).
#pragma once

#include "core/game.h"

namespace velnor {

void UpdateMultiplierLabel(Game& g, int k);

} // namespace velnor
