// The entity table's slot rules: free-slot search, recycling, spawning, overlap search.
#include "core/kind_ids.h"
#include "core/spawn.h"
#include "test_game.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <type_traits>

using namespace velnor;

namespace {

void FillTable(Game& g, const SpawnArgs& a) {
    for (int k = 1; k <= kLastSlot; ++k) SpawnEntity(g, k, a);
}

} // namespace

TEST(FindFreeSlot, FullTableWithNothingRecyclable) {
    TestGame t;
    Game& g = t.g;
    FillTable(g, {.active = true, .hp = 1, .anim = 2, .hittable = true});
    EXPECT_EQ(FindFreeSlot(g, 1, false), -1);
    EXPECT_EQ(FindFreeSlot(g, 1, true), -1);
    // The caller does not check: the spawn is dropped and its writes land in slot −1.
    int s = FindFreeSlot(g, 1, false);
    SpawnEntity(g, s, {.active = true, .hp = 5, .kind = kKindMover});
    g.Slot(s).vx = 42;
    EXPECT_EQ(g.Slot(-1).vx, 42);
    EXPECT_FALSE(g.Slot(-1).active);
    for (int k = 1; k <= kLastSlot; ++k) ASSERT_EQ(g.Slot(k).kind, 0);
}

TEST(FindFreeSlot, RecyclesTheLowestVisibleHarmlessEffect) {
    TestGame t;
    Game& g = t.g;
    FillTable(g, {.active = true, .anim = 0});                                // invisible: kept
    SpawnEntity(g, 7, {.active = true, .anim = 90, .kind = kKindPlayerShot}); // player shot: kept
    SpawnEntity(g, 8, {.active = true, .anim = 9, .hurtsPlayer = true});      // enemy shot: kept
    SpawnEntity(g, 9, {.active = true, .anim = 9, .hittable = true});         // enemy: kept
    SpawnEntity(g, 10, {.active = true, .anim = 9, .kind = kKindParticle});   // particle
    SpawnEntity(g, 11, {.active = true, .anim = 9, .kind = kKindParticle});
    EXPECT_EQ(FindFreeSlot(g, 1, false), 10);
    EXPECT_EQ(FindFreeSlot(g, 11, false), 11);
    EXPECT_EQ(FindFreeSlot(g, 1, true), -1);
    g.Slot(500).active = false;
    EXPECT_EQ(FindFreeSlot(g, 1, false), 500);
}

TEST(SpawnEntity, FillsTheWholeRecord) {
    TestGame t;
    Game& g = t.g;
    SpawnEntity(g, 3, {.active = true, .hp = 7, .anim = 2, .textA = "x"});
    g.Slot(3).flash = 4;
    g.Slot(3).age = 99;
    SpawnEntity(g, 3, {.active = true, .hp = 1, .anim = 0});
    const Entity& e = g.Slot(3);
    EXPECT_EQ(e.bonusBase, 101);
    EXPECT_EQ(e.hitW, 10); // row 0 is 1 × 1 pixel
    EXPECT_EQ(e.hitH, 10);
    EXPECT_EQ(e.flash, 0);
    EXPECT_EQ(e.age, 0);
    EXPECT_EQ(e.textA, "0");
    SpawnEntity(g, 4, {.anim = 36});
    EXPECT_EQ(g.Slot(4).hitW, 1280);
    EXPECT_EQ(g.Slot(4).hitH, 960);
}

TEST(SpawnEntity, BadSlotOrRowIsAnErrorNotACrash) {
    TestGame t;
    EXPECT_THROW(SpawnEntity(t.g, 1501, {}), GameError);
    EXPECT_THROW(SpawnEntity(t.g, 1, {.anim = 101}), GameError);
    EXPECT_THROW(t.g.Slot(-2), GameError);
}

TEST(SpawnPlayer, PlacesTheShipInSlotZero) {
    TestGame t;
    SpawnPlayer(t.g);
    const Entity& p = t.g.Player();
    EXPECT_TRUE(p.active);
    EXPECT_EQ(p.hp, 2000);
    EXPECT_EQ(p.anim, 100);
    EXPECT_EQ(p.x, 1440);
    EXPECT_EQ(p.y, 1440);
    EXPECT_EQ(p.hitW, 160);
    EXPECT_EQ(p.hitH, 320);
    EXPECT_EQ(p.param, 0);
}

TEST(FindHit, StrictOverlapInSlotOrder) {
    TestGame t;
    Game& g = t.g;
    SpawnEntity(g, 1, {.active = true, .anim = 2, .x = 1000, .y = 1000}); // the shot, 160 × 160
    // Touching on the right edge only: no overlap.
    SpawnEntity(g, 5, {.active = true, .anim = 2, .hittable = true, .x = 1160, .y = 1000});
    // Touching on the bottom edge only: no overlap.
    SpawnEntity(g, 6, {.active = true, .anim = 2, .hittable = true, .x = 1000, .y = 1160});
    EXPECT_EQ(FindHit(g, 1, 1), -1);
    SpawnEntity(g, 20, {.active = true, .anim = 2, .hittable = true, .x = 1159, .y = 1159});
    SpawnEntity(g, 30, {.active = true, .anim = 2, .hittable = true, .x = 841, .y = 841});
    SpawnEntity(g, 25, {.active = true, .anim = 2, .hittable = false, .x = 1000, .y = 1000});
    EXPECT_EQ(FindHit(g, 1, 1), 20);
    EXPECT_EQ(FindHit(g, 1, 21), 30);
    EXPECT_EQ(FindHit(g, 1, 31), -1);
    g.Slot(20).active = false;
    EXPECT_EQ(FindHit(g, 1, 1), 30);
}

TEST(EntityTable, WalksFindLiveSlotsInOrderAsTheyChange) {
    TestGame t;
    Game& g = t.g;
    for (int k : {3, 700, 1500})
        SpawnEntity(g, k, {.active = true, .anim = 2, .hittable = k != 3, .x = 1000, .y = 1000});
    g.Slot(700).active = false;
    EXPECT_EQ(g.play.entities.NextActive(0), 3);
    // A spawn further on during a walk is reached by it; one behind it is not.
    SpawnEntity(g, 900, {.active = true});
    SpawnEntity(g, 2, {.active = true});
    EXPECT_EQ(g.play.entities.NextActive(3), 900);
    EXPECT_EQ(g.play.entities.NextActive(900), 1500);
    EXPECT_EQ(g.play.entities.NextActive(1500), kLastSlot + 1);
    // A freed slot spawned again is found again, as what it now is.
    SpawnEntity(g, 1, {.active = true, .anim = 2, .x = 1000, .y = 1000}); // the shot
    EXPECT_EQ(FindHit(g, 1, 1), 1500);
    SpawnEntity(g, 700, {.active = true, .anim = 2, .hittable = true, .x = 1000, .y = 1000});
    EXPECT_EQ(FindHit(g, 1, 1), 700);
    SpawnEntity(g, 700, {.active = true, .anim = 2, .x = 1000, .y = 1000});
    EXPECT_EQ(FindHit(g, 1, 1), 1500);
    g.Slot(1500).active = false;
    EXPECT_EQ(FindHit(g, 1, 1), -1);
}

TEST(FieldTable, SpawnStoresEveryArgumentUnderItsOwnName) {
    // Give each of the 28 arguments its own value and find each under its name in the record.
    SpawnArgs a;
    int n = 0;
    ForEachSpawnArg(a, [&n](const char*, auto& v) {
        ++n;
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::string>)
            v = "t" + std::to_string(n);
        else if constexpr (std::is_same_v<T, bool>)
            v = true;
        else
            v = static_cast<T>(n);
    });
    a.anim = 2; // a real row, so the box is known
    TestGame t;
    SpawnEntity(t.g, 3, a);
    std::map<std::string, std::string> stored;
    ForEachField(t.g.Slot(3), [&stored](const char* name, const auto& v) {
        std::ostringstream text;
        text << v;
        stored[name] = text.str();
    });
    EXPECT_EQ(stored.size(), 33u);
    ForEachSpawnArg(a, [&stored](const char* name, const auto& v) {
        std::ostringstream text;
        text << v;
        EXPECT_EQ(stored[name], text.str()) << name;
    });
    EXPECT_EQ(stored["hitW"], "160");
    EXPECT_EQ(stored["flash"], "0");
}
