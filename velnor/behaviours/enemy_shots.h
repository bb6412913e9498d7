// Enemy shots: one aimed at the player ship (or along an angle), one along a direction number.
#pragma once

#include "core/game.h"
#include "core/spawn.h"

#include <cstdint>

namespace velnor {

// An enemy shot of sprite row `anim` with its corner at (x, y), before its velocity and its
// speed (EnemyShotView) are set.
SpawnArgs EnemyShotArgs(int32_t anim, double x, double y);

// One kind-9 shot of row `anim` centred on (cx, cy), aimed at the player's centre, or along
// `angle` (radians) when it is not 0. `speed` is scaled by Rank and written back even when no
// shot is made (callers that reuse the variable compound the scaling).
void FireAimedShot(Game& g, double& speed, int32_t anim, int32_t cx, int32_t cy, double angle);
// The same along a direction number (a full turn is 2π × 56.25 units); it does not need the
// player ship to be present.
void FireAimedShot2(Game& g, double& speed, int32_t anim, int32_t cx, int32_t cy,
                    int32_t direction);

} // namespace velnor
