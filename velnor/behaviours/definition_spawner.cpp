// The definition spawner (kind 25): at its period it spawns two or three children from the
// 28-item definitions in its texts, steps its own position and counts its firings down.
// A definition that is short or has an item that does not convert skips that child; the
// spawner says so once on standard error and keeps going. Bits 1, 2 and 4 of its intA
// remember which of textA, textB and textC it has reported.
#include "behaviours/definition_spawner.h"

#include "core/spawn.h"
#include "core/text_fields.h"

#include <cstdio>
#include <string>
#include <vector>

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
SpawnArgs ReadChild(const Entity& spawner, int k, int which, int firstChild) {
    static const char* const kNames[] = {"textA", "textB", "textC"};
    const std::string& text = which == 0   ? spawner.textA
                              : which == 1 ? spawner.textB
                                           : spawner.textC;
    std::vector<std::string> fields = SplitText(text, ",");
    TextFields items("definition spawner in slot " + std::to_string(k) + ", " + kNames[which],
                     "item", fields);
    items.NeedFields(kDefinitionItems);
    SpawnArgs a;
    if (which == 0) {
        ForEachSpawnArg(a, ItemReader{items, kItemX, kItemY});
        a.x = spawner.x + spawner.vx;
        a.y = spawner.y + spawner.vy;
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
    Entity& spawner = g.Slot(k);
    try {
        SpawnEntity(g, slot, ReadChild(spawner, k, which, firstChild));
        return true;
    } catch (const FieldError& e) {
        const int bit = 1 << which;
        if (!(spawner.intA & bit))
            std::fprintf(stderr, "velnor: %s; that child is skipped\n", e.what());
        spawner.intA |= bit;
        return false;
    }
}

void Fire(Game& g, int k) {
    int first = FindFreeSlot(g, 1, true);
    // Without a first child the others link to no slot.
    if (!SpawnChild(g, k, 0, first, 0)) first = -1;
    SpawnChild(g, k, 1, FindFreeSlot(g, 1, true), first);
    if (g.Slot(k).textC != "0") SpawnChild(g, k, 2, FindFreeSlot(g, 1, true), first);
    Entity& s = g.Slot(k);
    s.realC = s.realB;
    s.hp -= 1;
    s.x += s.param;
    s.y += s.realA;
}

} // namespace

void UpdateDefinitionSpawner(Game& g, int k) {
    Entity& s = g.Slot(k);
    if (s.realC > 0)
        s.realC -= 1;
    else
        Fire(g, k);
    if (g.Slot(k).hp <= 0) g.Slot(k).active = false;
}

} // namespace velnor
