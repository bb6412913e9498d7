// Ring turrets (kinds 18 and 19): invisible muzzles on an enemy firing turning rings of shots.
#pragma once

#include "core/game.h"

namespace velnor {

// Kind 18 fires rings of 5 shots, kind 19 rings of 8.
void UpdateRingTurret(Game& g, int k);

} // namespace velnor
