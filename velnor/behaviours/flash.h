// The lightning flash (kind 8): a wandering, forking bolt drawn from its trail.
#pragma once

#include "core/game.h"

namespace velnor {

void UpdateFlash(Game& g, int k);

} // namespace velnor
