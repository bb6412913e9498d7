// The spawn the lightning effects share: the flash (behaviours), the spark and the bolt (player).
#pragma once

#include "spawn.h"

#include <cstdint>

namespace velnor {

// A lightning effect of `kind` anchored at (x, y), its hp its steps or its life: drawn as
// lines, never as a sprite.
inline SpawnArgs LightningArgs(int32_t kind, int32_t hp, double x, double y) {
    return {.active = true,
            .hp = hp,
            .points = 1,
            .anim = 0,
            .animLoop = true,
            .frame = 1,
            .tick = 1,
            .kind = kind,
            .x = x,
            .y = y};
}

} // namespace velnor
