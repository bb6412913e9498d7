// The scenery generator (kind 16): drifting pictures dropped from above at a quickening pace.
#include "behaviours/scenery.h"

#include "core/gamemath.h"
#include "core/kind_ids.h"
#include "core/numbers.h"
#include "core/spawn.h"

namespace velnor {

namespace {

// One mover just above the top edge. The draws come in a fixed order (row, column, speed),
// which replays depend on.
void SpawnScenery(Game& g, const Entity& gen, int s) {
    float r1 = NextRandom(g);
    double row = (gen.realA - gen.param) * r1 + gen.param;
    float r2 = NextRandom(g);
    int32_t a = CLng(row);
    SpawnEntity(g, s,
                {.active = true,
                 .hp = 1,
                 .points = 1,
                 .anim = a,
                 .animLoop = true,
                 .frame = 1,
                 .tick = 1,
                 .hurtsPlayer = false,
                 .hittable = false,
                 .kind = kKindMover,
                 .variant = 0,
                 .x = Int(r2 * 3200.0f),
                 .y = -10.0 * g.Anim(a).h});
    Entity& o = g.Slot(s);
    o.textA = gen.textA;
    o.vx = 0;
    float r3 = NextRandom(g);
    // The speed range is all singles, so the speed is too.
    o.vy = (gen.realC - gen.realB) * r3 + gen.realB;
    o.param = 0;
    o.realA = 0;
    o.realB = 0;
    o.realC = 0;
}

} // namespace

// variant counts down to the next spawn, vx is the interval (shrinking by vy while above 10),
// param..realA the sprite rows, realB..realC the falling speeds, textA the layer.
void UpdateSceneryGenerator(Game& g, int k) {
    Entity& e = g.Slot(k);
    e.variant -= 1;
    if (e.vx > 10) e.vx -= e.vy;
    if (e.variant >= 1) return;
    int s = FindFreeSlot(g, 1, false);
    if (s > 0) SpawnScenery(g, e, s);
    e.variant = CLng(e.vx);
}

} // namespace velnor
