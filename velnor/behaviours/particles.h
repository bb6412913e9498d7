// Spark emitters (kind 3), particles (kind 4) and explosion emitters (kind 7). Their fields are
// named in core/kind_views.h, since the ship's shots become spark emitters.
#pragma once

#include "core/game.h"
#include "core/kind_views.h"
#include "core/spawn.h"

namespace velnor {

// A spark emitter centred on (x, y), before its own fields are set.
SpawnArgs SparkEmitterArgs(double x, double y);
// An explosion emitter centred on (x, y), before its own fields are set.
SpawnArgs ExplosionArgs(double x, double y);

// Makes a spark emitter's arguments, or the emitter itself, throw the debris of a wreck:
// `count` particles of row 6 that live 30 passes.
template <typename R> void SetDebris(R& r, double count, double spread) {
    SparkEmitterView debris{r};
    debris.Count() = count;
    debris.Spread() = spread;
    debris.ParticleLife() = 30;
    debris.RowSpread() = 6.0f;
    debris.FirstRow() = 0.5f;
}

void UpdateSparkEmitter(Game& g, int k);
void UpdateParticle(Game& g, int k);
void UpdateExplosionEmitter(Game& g, int k);

} // namespace velnor
