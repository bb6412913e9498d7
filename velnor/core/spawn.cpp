// Creating and finding entities in the fixed table.
#include "spawn.h"

#include "numbers.h"

namespace velnor {

int FindFreeSlot(Game& g, int start, bool noRecycle) {
    for (int i = start; i <= kLastSlot; ++i)
        if (!g.Slot(i).active) return i;
    if (noRecycle) return -1;
    // Table full: take the lowest visible effect that nothing depends on.
    for (int i = start; i <= kLastSlot; ++i) {
        const Entity& e = g.Slot(i);
        if (!e.hittable && !e.hurtsPlayer && e.anim != 0 && e.kind != 1) return i;
    }
    return -1;
}

void SpawnEntity(Game& g, int slot, const SpawnArgs& a) {
    if (slot == -1) return;
    const AnimDef& row = g.Anim(a.anim);
    Entity& e = g.Slot(slot);
    e.active = a.active;
    e.hp = a.hp;
    e.points = a.points;
    e.anim = a.anim;
    e.animLoop = a.animLoop;
    e.frame = a.frame;
    e.tick = a.tick;
    e.hurtsPlayer = a.hurtsPlayer;
    e.hittable = a.hittable;
    e.kind = a.kind;
    e.variant = a.variant;
    e.x = a.x;
    e.y = a.y;
    e.vx = a.vx;
    e.vy = a.vy;
    e.param = a.param;
    e.realA = a.realA;
    e.realB = a.realB;
    e.realC = a.realC;
    e.textA = a.textA;
    e.textB = a.textB;
    e.textC = a.textC;
    e.intA = a.intA;
    e.intB = a.intB;
    e.intC = a.intC;
    e.intD = a.intD;
    e.intE = a.intE;
    e.intF = a.intF;
    e.flash = 0;
    e.hitW = 10 * row.w;
    e.hitH = 10 * row.h;
    e.age = 0;
    e.bonusBase = CLng(e.hp + 100);
}

void SpawnPlayer(Game& g) {
    SpawnEntity(g, kPlayerSlot,
                {.active = true,
                 .hp = 2000,
                 .points = 0,
                 .anim = 100,
                 .animLoop = true,
                 .frame = 1,
                 .tick = 1,
                 .x = 1440,
                 .y = 1440});
}

int FindHit(Game& g, int self, int start) {
    const Entity& s = g.Slot(self);
    for (int i = start; i <= kLastSlot; ++i) {
        const Entity& e = g.Slot(i);
        if (!e.active || !e.hittable) continue;
        if (e.x + e.hitW > s.x && s.x + s.hitW > e.x && e.y + e.hitH > s.y && s.y + s.hitH > e.y)
            return i;
    }
    return -1;
}

} // namespace velnor
