// Spark emitters (kind 3), particles (kind 4) and explosion emitters (kind 7).
#include "behaviours/particles.h"

#include "core/gamemath.h"
#include "core/kind_ids.h"
#include "core/numbers.h"
#include "core/spawn.h"

namespace velnor {

// One particle per pass: vx counts what is left, vy is the spread, param the particles' life,
// and realA/realB choose the sprite row.
void UpdateSparkEmitter(Game& g, int k) {
    Entity& e = g.Slot(k);
    if (e.vx <= 0) {
        e.active = false;
        return;
    }
    e.vx -= 1;
    int s = FindFreeSlot(g, 1, false);
    if (s < 1) {
        e.active = false;
        return;
    }
    float r1 = NextRandom(g);
    float r2 = NextRandom(g);
    // The row sum stays in single precision, as the fields it comes from.
    float row = CSng(Int(r1 + e.realA)) + e.realB;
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
    double spread = e.vy;
    p.vx = Int(NextRandom(g) * spread) - spread / 2;
    p.vy = Int(NextRandom(g) * spread) - spread / 2;
    p.param = e.param;
}

// Flies straight for param + 1 passes, then frees itself.
void UpdateParticle(Game& g, int k) {
    Entity& p = g.Slot(k);
    if (p.param < 0) {
        p.active = false;
        return;
    }
    p.param -= 1;
    p.x += p.vx;
    p.y += p.vy;
}

// The ship's explosion: expanding circles (rows 9 to 12) spread twice as wide as sparks.
// A full table is not a reason to stop; the dropped spawn's writes land in slot -1.
void UpdateExplosionEmitter(Game& g, int k) {
    Entity& e = g.Slot(k);
    if (e.vx <= 0) {
        e.active = false;
        return;
    }
    e.vx -= 1;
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
    double spread = e.vy;
    p.vx = Int(2 * spread * NextRandom(g)) - spread;
    p.vy = Int(2 * spread * NextRandom(g)) - spread;
    p.param = 28;
}

} // namespace velnor
