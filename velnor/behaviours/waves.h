// The stage-1 wave generator (kind 10): endless waves of enemies, rising difficulty, map wrap.
#pragma once

#include "core/game.h"

namespace velnor {

void UpdateWaveGenerator(Game& g, int k);

} // namespace velnor
