// The lightning bolt (kind 21): grows upwards from near the ship, forks, and fades out.
#pragma once

#include "core/game.h"

namespace velnor {

void UpdateBolt(Game& g, int k);
// A bolt of `hp` steps into slot s, starting at (x, y) and growing towards (tipX, tipY).
void SpawnLightningBolt(Game& g, int s, int32_t hp, double x, double y, double tipX, double tipY);

} // namespace velnor
