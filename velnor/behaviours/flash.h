// The lightning flash (kind 8): a wandering, forking bolt drawn from its trail.
#pragma once

#include "core/game.h"

namespace velnor {

void UpdateFlash(Game& g, int k);
// A flash of `steps` steps anchored at (anchorX, anchorY) whose tip starts at (tipX, tipY):
// where a target dies and where the ship is hit.
void SpawnLightningFlash(Game& g, int32_t steps, double anchorX, double anchorY, double tipX,
                         double tipY);

} // namespace velnor
