// The definition spawner (kind 25): firing period and count, where the children go, the
// items' conversions, and definitions that cannot make a child.
#include "behaviours/definition_spawner.h"
#include "core/kind_ids.h"
#include "core/spawn.h"
#include "test_game.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace velnor;

namespace {

// A mover with hp 5 at (999, 999) tenths, moving with vx 3 and vy 20.
const std::string kMover =
    "true,5,10,2,true,1,1,false,true,9,0,999,888,3,20,0,0,0,0,A,B,C,0,0,0,0,0,0";
// A second 28-item definition; the test of every item below expects its children as droppers with
// hp 7 and the listed values, except that the vx item, here 99, is replaced by the slot of child
// 1.
const std::string kDrop =
    "-1,7,0,6,0,2,1,0,0,12,4,1500,100,99,1.5,2.5,0.25,0.5,0.75,x,y,z,1,2,3,4,5,6";

// Slot 1 always holds the spawner, so its children are searched for from slot 2 on.
struct SpawnerGame : TestGame {
    // The spawner in slot 1 at (1000, 500), child 1 offset (40, -30), stepping (100, 50).
    void Spawner(int hp, float reload, const std::string& a, const std::string& b,
                 const std::string& c = "0") {
        // The spawner's own vx and vy serve as child 1's offset: with x 1000 and vx 40 child 1
        // lands at 1040, with y 500 and vy −30 at 470.
        SpawnEntity(g, 1,
                    {.active = true,
                     .hp = hp,
                     .kind = kKindDefinitionSpawner,
                     .x = 1000,
                     .y = 500,
                     .vx = 40,
                     .vy = -30});
        // Definition(i) makes child i + 1. The default third definition "0" makes no child and
        // prints nothing, which is why each firing below adds exactly two children and why a
        // spawning case expects an empty stderr.
        DefinitionSpawnerView spawner{g.Slot(1)};
        spawner.StepX() = 100;
        spawner.StepY() = 50;
        spawner.Period() = reload;
        spawner.Definition(0) = a;
        spawner.Definition(1) = b;
        spawner.Definition(2) = c;
    }
    // Counts every active slot past the spawner, so a test must start from a table empty apart
    // from slot 1.
    std::vector<int> Children() const {
        std::vector<int> out;
        for (int k = 2; k <= kLastSlot; ++k)
            if (g.play.entities[k].active) out.push_back(k);
        return out;
    }
};

} // namespace

// Reload 0 fires every pass and reload 2 every third pass; 1.5 gives the same gap of three as 2.
// The number of firings follows hp (4 gives 4, 3 gives 3), but hp 0 still fires once.
TEST(DefinitionSpawner, FiresOnItsFirstUpdateThenEveryReloadPlusOnePasses) {
    struct Case {
        float reload;
        int hp;
        std::vector<int> firingPasses;
        // The pass on which slot 1 went inactive; in every case it is the pass of the last firing.
        int freedAfter;
    } cases[] = {
        {0, 4, {1, 2, 3, 4}, 4},
        {2, 4, {1, 4, 7, 10}, 10},
        {2, 0, {1}, 1}, // fires once, then goes
        {1.5f, 3, {1, 4, 7}, 7},
    };
    for (const Case& c : cases) {
        SpawnerGame s;
        s.Spawner(c.hp, c.reload, kMover, kDrop);
        std::vector<int> firing;
        int pass = 0;
        // The bound of 50 passes ends the loop should the spawner never free its slot.
        while (s.g.Slot(1).active && pass < 50) {
            size_t before = s.Children().size();
            UpdateDefinitionSpawner(s.g, 1);
            ++pass;
            // A firing shows only as a growth in the number of active children.
            if (s.Children().size() > before) firing.push_back(pass);
        }
        EXPECT_EQ(firing, c.firingPasses) << "reload " << c.reload << " hp " << c.hp;
        EXPECT_EQ(pass, c.freedAfter) << "reload " << c.reload << " hp " << c.hp;
        EXPECT_EQ(s.Children().size(), 2 * c.firingPasses.size());
        // The spawner moved once per firing.
        EXPECT_EQ(s.g.Slot(1).x, 1000 + 100.0 * c.firingPasses.size());
        EXPECT_EQ(s.g.Slot(1).y, 500 + 50.0 * c.firingPasses.size());
    }
}

TEST(DefinitionSpawner, ChildrenTakeEveryItemAndChildOneIsPlacedBySpawner) {
    SpawnerGame s;
    // The mover comes first, so it is child 1 in slot 2 and the two drops follow in slots 3 and 4.
    s.Spawner(1, 0, kMover, kDrop, kDrop);
    UpdateDefinitionSpawner(s.g, 1);
    ASSERT_EQ(s.Children(), (std::vector<int>{2, 3, 4}));
    const Entity& one = s.g.Slot(2);
    EXPECT_EQ(one.x, 1040); // not its own 999, 888
    EXPECT_EQ(one.y, 470);
    EXPECT_EQ(one.vx, 3);
    EXPECT_EQ(one.vy, 20);
    EXPECT_EQ(one.hp, 5);
    EXPECT_EQ(one.bonusBase, 105);
    EXPECT_TRUE(one.hittable);
    EXPECT_EQ(one.hitW, 160); // from its animation row
    EXPECT_EQ(one.textA + one.textB + one.textC, "ABC");
    for (int k : {3, 4}) {
        const Entity& e = s.g.Slot(k);
        EXPECT_TRUE(e.active);
        EXPECT_EQ(e.hp, 7);
        EXPECT_EQ(e.anim, 6);
        EXPECT_FALSE(e.animLoop);
        EXPECT_EQ(e.frame, 2);
        EXPECT_EQ(e.kind, kKindDropper);
        EXPECT_EQ(e.variant, 4);
        EXPECT_EQ(e.x, 1500);
        EXPECT_EQ(e.y, 100);
        EXPECT_EQ(e.vx, 2); // the slot of child 1, not its own 99
        EXPECT_EQ(e.vy, 1.5);
        EXPECT_EQ(e.param, 2.5);
        EXPECT_EQ(e.realA, 0.25f);
        EXPECT_EQ(e.realB, 0.5f);
        EXPECT_EQ(e.realC, 0.75f);
        EXPECT_EQ(e.textA + e.textB + e.textC, "xyz");
        EXPECT_EQ(std::vector<int>({e.intA, e.intB, e.intC, e.intD, e.intE, e.intF}),
                  std::vector<int>({1, 2, 3, 4, 5, 6}));
    }
}

// Each case swaps one item of kDrop for new text and checks whether the dropper in slot 3 appears
// and whether stderr stays silent.
TEST(DefinitionSpawner, ItemsConvertAsStageColumnsDo) {
    struct Case {
        size_t item;
        std::string text;
        bool spawns;
    } cases[] = {
        {0, "TRUE", true},   {0, "0", true},           {0, "yes", false}, {1, "2.5", true},
        {1, "32767", true},  {1, "32768", false},      {1, "", false},    {3, "100", true},
        {3, "101", false},   {3, "-1", false},         {14, "1e3", true}, {14, "1,5", false},
        {16, "1e39", false}, {19, "\"quoted\"", true},
    };
    for (const Case& c : cases) {
        SpawnerGame s;
        std::vector<std::string> items;
        std::string def = kDrop, item;
        // The trailing comma flushes the last item; without it item 27 would be lost.
        for (char ch : def + ",") {
            if (ch == ',') {
                items.push_back(item);
                item.clear();
            } else {
                item += ch;
            }
        }
        items[c.item] = c.text;
        std::string changed;
        for (size_t i = 0; i < items.size(); ++i) changed += (i ? "," : "") + items[i];
        s.Spawner(1, 0, kMover, changed);
        // The rejection message goes to stderr, so it is captured to compare its presence with the
        // expected outcome.
        testing::internal::CaptureStderr();
        UpdateDefinitionSpawner(s.g, 1);
        std::string err = testing::internal::GetCapturedStderr();
        // Slot 2 takes the mover from the first definition, so the converted drop is looked for in
        // slot 3.
        EXPECT_EQ(s.g.Slot(3).kind == kKindDropper, c.spawns) << c.item << " " << c.text;
        EXPECT_EQ(err.empty(), c.spawns) << c.item << " " << c.text << ": " << err;
        if (c.item == 1 && c.text == "2.5") {
            EXPECT_EQ(s.g.Slot(3).hp, 2); // halves to even
        }
        if (c.item == 19 && c.spawns) {
            EXPECT_EQ(s.g.Slot(3).textA, "\"quoted\"");
        }
    }
}

// Definition 0 has only 10 items and definition 2 has "zz" where a number belongs; only definition
// 1 ever makes a child. Each fault is printed once, although the spawner fires three times.
TEST(DefinitionSpawner, BadDefinitionSkipsItsChildAndIsReportedOnce) {
    SpawnerGame s;
    const std::string shortDef = "true,1,1,0,true,1,1,false,false,9";
    s.Spawner(3, 0, shortDef, kDrop, kDrop);
    DefinitionSpawnerView{s.g.Slot(1)}.Definition(2) =
        "true,1,1,0,true,1,1,false,false,9,0,0,0,0,0,zz,0,0,0,0,0,0,0,0,0,0,0,0";
    testing::internal::CaptureStderr();
    // With reload 0 and hp 3 the spawner fires on each of the three passes and is then freed.
    for (int i = 0; i < 3; ++i) UpdateDefinitionSpawner(s.g, 1);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(s.g.Slot(1).active);
    // Only child 2 each time; with no child 1 it links to no slot.
    std::vector<int> children = s.Children();
    // One dropper per firing, all from definition 1.
    ASSERT_EQ(children.size(), 3u);
    for (int k : children) {
        EXPECT_EQ(s.g.Slot(k).kind, kKindDropper);
        // −1 where child 1's slot would go, since no child 1 was made.
        EXPECT_EQ(s.g.Slot(k).vx, -1);
    }
    EXPECT_EQ(err, "velnor: definition spawner in slot 1, textA, item 10: missing, there are 10 "
                   "of 28 fields; that child is skipped\n"
                   "velnor: definition spawner in slot 1, textC, item 15: \"zz\" is not a number; "
                   "that child is skipped\n");
}

TEST(DefinitionSpawner, FullTableDropsOnlyTheChildrenWithoutSlot) {
    SpawnerGame s;
    // Every slot except 700 is taken, so the mover gets slot 700 and the drop finds no room.
    for (int k = 2; k <= kLastSlot; ++k) SpawnEntity(s.g, k, {.active = true, .kind = 30});
    s.g.Slot(700).active = false;
    s.Spawner(1, 0, kMover, kDrop);
    UpdateDefinitionSpawner(s.g, 1);
    EXPECT_EQ(s.g.Slot(700).kind, kKindMover);
    EXPECT_EQ(s.g.Slot(701).kind, 30);
    // The dropped child costs the spawner nothing: with hp 1 it is freed after this single firing.
    EXPECT_FALSE(s.g.Slot(1).active) << "the firing still counts";
}
