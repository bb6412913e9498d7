// The scenery generator (kind 16): drifting pictures dropped from above at a quickening pace.
#pragma once

#include "core/game.h"

namespace velnor {

void UpdateSceneryGenerator(Game& g, int k);

} // namespace velnor
