// Spark emitters (kind 3), particles (kind 4) and explosion emitters (kind 7).
#include "behaviours/particles.h"

#include "core/gamemath.h"
#include "core/kind_ids.h"
#include "core/numbers.h"
#include "core/spawn.h"

namespace velnor {

SpawnArgs SparkEmitterArgs(double x, double y) {
    return {.active = true,
            .hp = 1,
            .points = 1,
            .anim = 0,
            .animLoop = false,
            .frame = 1,
            .tick = 1,
            .kind = kKindSparkEmitter,
            .x = x,
            .y = y};
}

SpawnArgs ExplosionArgs(double x, double y) {
    return {.active = true,
            .hp = 30,
            .points = 1,
            .anim = 0,
            .animLoop = false,
            .frame = 1,
            .tick = 1,
            .kind = kKindExplosionEmitter,
            .x = x,
            .y = y};
}

void UpdateSparkEmitter(Game& g, int k) {
    Entity& e = g.Slot(k);
    SparkEmitterView emitter{e};
    if (emitter.Count() <= 0) {
        e.active = false;
        return;
    }
    emitter.Count() -= 1;
    int s = FindFreeSlot(g, 1, false);
    if (s < 1) {
        e.active = false;
        return;
    }
    float r1 = NextRandom(g);
    float r2 = NextRandom(g);
    // The row sum stays in single precision, as the fields it comes from.
    float row = CSng(Int(r1 + emitter.RowSpread())) + emitter.FirstRow();
    SpawnEntity(g, s,
                {.active = true,
                 .hp = 1,
                 .points = 1,
                 .anim = CLng(row),
                 .animLoop = true,
                 .frame = CLng(Int(r2 * 5.0f)),
                 .tick = 1,
                 .hurtsPlayer = false,
                 .hittable = false,
                 .kind = kKindParticle,
                 .variant = 0,
                 .x = e.x,
                 .y = e.y});
    Entity& p = g.Slot(s);
    double spread = emitter.Spread();
    p.vx = Int(NextRandom(g) * spread) - spread / 2;
    p.vy = Int(NextRandom(g) * spread) - spread / 2;
    ParticleView{p}.Life() = emitter.ParticleLife();
}

// Flies straight for its life + 1 passes, then frees itself.
void UpdateParticle(Game& g, int k) {
    Entity& p = g.Slot(k);
    ParticleView particle{p};
    if (particle.Life() < 0) {
        p.active = false;
        return;
    }
    particle.Life() -= 1;
    p.x += p.vx;
    p.y += p.vy;
}

// The ship's explosion: expanding circles (rows 9 to 12) spread twice as wide as sparks.
// A full table is not a reason to stop; the dropped spawn's writes land in slot -1.
void UpdateExplosionEmitter(Game& g, int k) {
    Entity& e = g.Slot(k);
    ExplosionEmitterView emitter{e};
    if (emitter.Count() <= 0) {
        e.active = false;
        return;
    }
    emitter.Count() -= 1;
    int s = FindFreeSlot(g, 1, false);
    float r = NextRandom(g);
    SpawnEntity(g, s,
                {.active = true,
                 .hp = 1,
                 .points = 1,
                 .anim = CLng(Int(r * 4.0f) + 9),
                 .animLoop = true,
                 .frame = 1,
                 .tick = 1,
                 .hurtsPlayer = false,
                 .hittable = false,
                 .kind = kKindParticle,
                 .variant = 0,
                 .x = e.x - 160,
                 .y = e.y - 160});
    Entity& p = g.Slot(s);
    double spread = emitter.Spread();
    p.vx = Int(2 * spread * NextRandom(g)) - spread;
    p.vy = Int(2 * spread * NextRandom(g)) - spread;
    ParticleView{p}.Life() = 28;
}

} // namespace velnor
