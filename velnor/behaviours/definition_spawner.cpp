// The definition spawner (kind 25): at its period it spawns two or three children from the
// 28-item definitions in its texts, steps its own position and counts its firings down.
// A definition that is short or has an item that does not convert skips that child; the
// spawner says so once on standard error and keeps going. Bits 1, 2 and 4 of its intA
// remember which of textA, textB and textC it has reported.
#include "behaviours/definition_spawner.h"

#include "core/numbers.h"
#include "core/spawn.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velnor {

namespace {

std::vector<std::string_view> SplitItems(std::string_view text) {
    std::vector<std::string_view> items;
    for (size_t from = 0;;) {
        size_t at = text.find(',', from);
        items.push_back(text.substr(from, at == std::string_view::npos ? at : at - from));
        if (at == std::string_view::npos) return items;
        from = at + 1;
    }
}

// The items of one definition, converted as a stage line's columns are; the first item
// that does not convert is kept for the report.
class DefinitionReader {
  public:
    explicit DefinitionReader(std::string_view text) : items_(SplitItems(text)) {}

    bool Complete() const { return items_.size() >= kDefinitionItems; }
    size_t Count() const { return items_.size(); }
    bool Failed() const { return failedItem_.has_value(); }
    std::string Problem() const {
        return "item " + std::to_string(*failedItem_) + " \"" + std::string(items_[*failedItem_]) +
               "\" " + why_;
    }

    double Number(size_t i) {
        auto v = ParseNumber(items_[i]);
        if (!v) return Fail(i, "is not a number");
        return *v;
    }
    float Single(size_t i) {
        double v = Number(i);
        if (std::fabs(v) > std::numeric_limits<float>::max())
            return Fail(i, "is outside the single-precision range");
        return static_cast<float>(v);
    }
    int16_t Integer(size_t i) {
        double v = std::nearbyint(Number(i)); // halves to even
        if (v < -32768 || v > 32767)
            return static_cast<int16_t>(Fail(i, "is outside -32768..32767"));
        return static_cast<int16_t>(v);
    }
    bool Boolean(size_t i) {
        auto v = ParseBoolean(items_[i]);
        if (!v) return Fail(i, "is neither true, false nor a number") != 0;
        return *v;
    }
    std::string Text(size_t i) const { return std::string(items_[i]); }

  private:
    float Fail(size_t i, const char* why) {
        if (!failedItem_) {
            failedItem_ = i;
            why_ = why;
        }
        return 0;
    }
    std::vector<std::string_view> items_;
    std::optional<size_t> failedItem_;
    std::string why_;
};

// Child 1 (which 0) is placed by the spawner; children 2 and 3 have their own position and
// get the slot of child 1 in vx.
SpawnArgs ReadChild(DefinitionReader& d, const Entity& spawner, int which, int firstChild) {
    SpawnArgs a{.active = d.Boolean(0),
                .hp = d.Integer(1),
                .points = d.Integer(2),
                .anim = d.Integer(3),
                .animLoop = d.Boolean(4),
                .frame = d.Integer(5),
                .tick = d.Integer(6),
                .hurtsPlayer = d.Boolean(7),
                .hittable = d.Boolean(8),
                .kind = d.Integer(9),
                .variant = d.Integer(10)};
    if (which == 0) {
        a.x = spawner.x + spawner.vx;
        a.y = spawner.y + spawner.vy;
        a.vx = d.Number(13);
    } else {
        a.x = d.Number(11);
        a.y = d.Number(12);
        a.vx = firstChild;
    }
    a.vy = d.Number(14);
    a.param = d.Number(15);
    a.realA = d.Single(16);
    a.realB = d.Single(17);
    a.realC = d.Single(18);
    a.textA = d.Text(19);
    a.textB = d.Text(20);
    a.textC = d.Text(21);
    int32_t* ints[] = {&a.intA, &a.intB, &a.intC, &a.intD, &a.intE, &a.intF};
    for (size_t i = 0; i < 6; ++i) *ints[i] = d.Integer(22 + i);
    return a;
}

// Spawns one child into `slot`; false, with one report per definition, when the definition
// cannot make it.
bool SpawnChild(Game& g, int k, int which, int slot, int firstChild) {
    Entity& spawner = g.Slot(k);
    static const char* const kNames[] = {"textA", "textB", "textC"};
    const std::string& text = which == 0   ? spawner.textA
                              : which == 1 ? spawner.textB
                                           : spawner.textC;
    DefinitionReader d(text);
    std::string problem;
    SpawnArgs a;
    if (!d.Complete()) {
        problem = "has " + std::to_string(d.Count()) + " of its " +
                  std::to_string(kDefinitionItems) + " items";
    } else {
        a = ReadChild(d, spawner, which, firstChild);
        if (!d.Failed() && (a.anim < 0 || a.anim > 100))
            problem = "item 3: no animation row " + std::to_string(a.anim);
        if (d.Failed()) problem = d.Problem();
    }
    if (problem.empty()) {
        SpawnEntity(g, slot, a);
        return true;
    }
    const int bit = 1 << which;
    if (spawner.intA & bit) return false;
    spawner.intA |= bit;
    std::fprintf(stderr, "velnor: definition spawner in slot %d: %s %s; that child is skipped\n", k,
                 kNames[which], problem.c_str());
    return false;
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
