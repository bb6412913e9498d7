// The scenery generator (kind 16): drifting pictures dropped from above at a quickening pace.
#include "behaviours/scenery.h"

#include "core/gamemath.h"
#include "core/kind_ids.h"
#include "core/kind_views.h"
#include "core/numbers.h"
#include "core/spawn.h"

namespace velnor {

namespace {

// One mover just above the top edge. The draws come in a fixed order (row, column, speed),
// which replays depend on.
void SpawnScenery(Game& g, const Entity& e, int s) {
    SceneryGeneratorView gen{e};
    float r1 = NextRandom(g);
    double row = (gen.LastRow() - gen.FirstRow()) * r1 + gen.FirstRow();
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
    LayerView{o}.Layer() = gen.Layer();
    float r3 = NextRandom(g);
    // The speed range is all singles, so the speed is too.
    o.vy = (gen.FastSpeed() - gen.SlowSpeed()) * r3 + gen.SlowSpeed();
}

} // namespace

void UpdateSceneryGenerator(Game& g, int k) {
    Entity& e = g.Slot(k);
    SceneryGeneratorView gen{e};
    e.variant -= 1;
    if (gen.Interval() > 10) gen.Interval() -= gen.Quickening();
    if (e.variant >= 1) return;
    int s = FindFreeSlot(g, 1, false);
    if (s > 0) SpawnScenery(g, e, s);
    e.variant = CLng(gen.Interval());
}

} // namespace velnor
