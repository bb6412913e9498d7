// Where an arrow hits and the target lives: lightning sparks (kind 5) and the impact ring
// (kind 6).
#pragma once

#include "core/game.h"

namespace velnor {

void UpdateLightningSpark(Game& g, int k);
void UpdateImpactRing(Game& g, int k);

} // namespace velnor
