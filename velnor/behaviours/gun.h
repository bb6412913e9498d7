// Attached guns (kind 13): bursts of aimed shots from a point on a parent entity.
#pragma once

#include "core/game.h"

namespace velnor {

// Alternates between waiting intA passes and firing a burst of vy shots, one every param
// passes, from the parent's centre plus (x, y). Frees itself once its parent (slot vx) is
// gone or no longer hittable.
void UpdateGun(Game& g, int k);

} // namespace velnor
