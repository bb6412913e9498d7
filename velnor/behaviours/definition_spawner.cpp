// The definition spawner (kind 25): at its period it spawns two or three children from the
// 28-item definitions in its texts, steps its own position and counts its firings down.
// A definition that is short or has an item that does not convert skips that child; the
// spawner says so once on standard error and keeps going.
#include "behaviours/definition_spawner.h"

#include "core/spawn.h"
#include "core/stage.h"
#include "core/text_fields.h"

#include <cstdio>
#include <string>

namespace velnor {

namespace {

constexpr size_t kItemX = 11, kItemY = 12, kItemVx = 13;

// The spawn arguments in order from their items, leaving out the items this child ignores.
struct ItemReader {
    const TextFields& items;
    size_t skip1, skip2;
    size_t index = 0;
    template <typename T> void operator()(const char*, T& v) {
        if (index != skip1 && index != skip2) v = items.As<T>(index);
        ++index;
    }
};

// Child 1 (which 0) is placed by the spawner; children 2 and 3 have their own position and
// get the slot of child 1 in vx. A definition that cannot make its child is a FieldError.
SpawnArgs ReadChild(Game& g, int k, int which, int firstChild) {
    // The place in the error message names the field the definition is kept in.
    static const char* const kNames[] = {"textA", "textB", "textC"};
    const Entity& e = g.Slot(k);
    DefinitionSpawnerView spawner{e};
    TextFields items("definition spawner in slot " + std::to_string(k) + ", " + kNames[which],
                     "item", DefinitionItems(g, k)[static_cast<size_t>(which)]);
    items.NeedFields(kDefinitionItems);
    SpawnArgs a;
    if (which == 0) {
        ForEachSpawnArg(a, ItemReader{items, kItemX, kItemY});
        a.x = e.x + spawner.ChildOffsetX();
        a.y = e.y + spawner.ChildOffsetY();
    } else {
        ForEachSpawnArg(a, ItemReader{items, kItemVx, kItemVx});
        a.vx = firstChild;
    }
    if (a.anim < 0 || a.anim >= kAnimRows) items.Fail(3, "is not an animation row 0..100");
    return a;
}

// Spawns one child into `slot`; false, with one report per definition, when its definition
// cannot make it.
bool SpawnChild(Game& g, int k, int which, int slot, int firstChild) {
    Entity& e = g.Slot(k);
    try {
        SpawnEntity(g, slot, ReadChild(g, k, which, firstChild));
        return true;
    } catch (const FieldError& error) {
        const int bit = 1 << which;
        int32_t& reported = DefinitionSpawnerView{e}.Reported();
        if (!(reported & bit))
            std::fprintf(stderr, "velnor: %s; that child is skipped\n", error.what());
        reported |= bit;
        return false;
    }
}

void Fire(Game& g, int k) {
    int first = FindFreeSlot(g, 1, true);
    // Without a first child the others link to no slot.
    if (!SpawnChild(g, k, 0, first, 0)) first = -1;
    SpawnChild(g, k, 1, FindFreeSlot(g, 1, true), first);
    Entity& e = g.Slot(k);
    DefinitionSpawnerView spawner{e};
    if (spawner.Definition(2) != "0") SpawnChild(g, k, 2, FindFreeSlot(g, 1, true), first);
    spawner.Countdown() = spawner.Period();
    e.hp -= 1;
    e.x += spawner.StepX();
    e.y += spawner.StepY();
}

} // namespace

void UpdateDefinitionSpawner(Game& g, int k) {
    DefinitionSpawnerView spawner{g.Slot(k)};
    if (spawner.Countdown() > 0)
        spawner.Countdown() -= 1;
    else
        Fire(g, k);
    if (g.Slot(k).hp <= 0) g.Slot(k).active = false;
}

} // namespace velnor
