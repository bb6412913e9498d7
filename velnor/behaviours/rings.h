// Rings drawn as circles: the ship's death rings (kind 22) and the blast ring of a large
// wreck (kind 24).
#pragma once

#include "core/game.h"

namespace velnor {

void UpdateExpandingRing(Game& g, int k);
void UpdateBlastRing(Game& g, int k);

} // namespace velnor
