// Creating and finding entities in the fixed table.
#include "spawn.h"

#include "kind_ids.h"
#include "numbers.h"

namespace velnor {

int FindFreeSlot(Game& g, int start, bool noRecycle) {
    for (int i = start; i <= kLastSlot; ++i)
        if (!g.Slot(i).active) return i;
    if (noRecycle) return -1;
    // Table full: take the lowest visible effect that nothing depends on.
    for (int i = start; i <= kLastSlot; ++i) {
        const Entity& e = g.Slot(i);
        // Anim 0 marks an effect drawn as lines rather than a sprite, such as lightning, so those
        // slots are never recycled.
        if (!e.hittable && !e.hurtsPlayer && e.anim != 0 && e.kind != kKindPlayerShot) return i;
    }
    return -1;
}

void SpawnEntity(Game& g, int slot, const SpawnArgs& a) {
    if (slot == -1) return;
    const AnimDef& row = g.Anim(a.anim);
    Entity& e = g.Slot(slot);
// Copies every spawn argument into the same-named entity field; entries taken by the skip macro
// are not written by this copy.
#define VELNOR_COPY(type, name, argType) e.name = a.name;
#define VELNOR_SKIP(type, name)
    VELNOR_ENTITY_FIELDS(VELNOR_COPY, VELNOR_SKIP)
#undef VELNOR_SKIP
#undef VELNOR_COPY
    e.flash = 0;
    // The hit box is the animation row's size times 10: a row 3 wide gives hitW 30.
    e.hitW = 10 * row.w;
    e.hitH = 10 * row.h;
    e.age = 0;
    // hp 2000 gives 2100; a sum beyond the 32-bit range is a GameError from CLng.
    e.bonusBase = CLng(e.hp + 100);
    g.ScriptLineOf(slot) = 0;
    // Drops the previous occupant's split definitions, so DefinitionItems splits the new texts
    // afresh.
    g.play.definitionItems.erase(slot);
    g.play.entities.Spawned(slot);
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
    for (int i = g.play.entities.NextHittable(start); i <= kLastSlot;
         i = g.play.entities.NextHittable(i + 1)) {
        const Entity& e = g.Slot(i);
        // Strict overlap: boxes that only touch edges do not hit, and `self` itself is found if it
        // is hittable and at or past start.
        if (e.x + e.hitW > s.x && s.x + s.hitW > e.x && e.y + e.hitH > s.y && s.y + s.hitH > e.y)
            return i;
    }
    return -1;
}

} // namespace velnor
