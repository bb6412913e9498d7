// The lightning bolt (kind 21): grows upwards from near the ship, forks, and fades out.
#pragma once

#include "core/game.h"

namespace velnor {

void UpdateBolt(Game& g, int k);

} // namespace velnor
