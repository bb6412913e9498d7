// Spark emitters (kind 3), particles (kind 4) and explosion emitters (kind 7).
#pragma once

#include "core/game.h"

namespace velnor {

void UpdateSparkEmitter(Game& g, int k);
void UpdateParticle(Game& g, int k);
void UpdateExplosionEmitter(Game& g, int k);

} // namespace velnor
