// The part of the update common to every entity: ageing, turrets, and the death sequence.
#include "core/kind_ids.h"
#include "core/spawn.h"
#include "game/update.h"
#include "test_game.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace velnor;

namespace {

// A player is spawned first. Kill puts a target in slot 10, zeroes its hp and runs one common
// update, which starts its death.
struct DeathGame : TestGame {
    explicit DeathGame(const LaunchChoices& choices = {}) : TestGame(choices) { SpawnPlayer(g); }
    // A hittable target in slot 10 of the given row and starting hp, killed at `age`.
    void Kill(int anim, int hp, int age, int points = 10, bool hittable = true) {
        SpawnEntity(g, 10,
                    {.active = true,
                     .hp = hp,
                     .points = points,
                     .anim = anim,
                     .hittable = hittable,
                     .kind = kKindMover,
                     .x = 1000,
                     .y = 500});
        g.Slot(10).age = age;
        g.Slot(10).hp = 0;
        UpdateEntity(g, 10);
    }
    // Slot 10 is left out because the dead target becomes its explosion there.
    std::vector<int> LiveKinds() {
        std::vector<int> out;
        for (int k = 1; k <= kLastSlot; ++k)
            if (g.Slot(k).active && k != 10) out.push_back(g.Slot(k).kind);
        return out;
    }
    const Entity* Label() {
        for (int k = 1; k <= kLastSlot; ++k)
            if (g.Slot(k).active &&
                (g.Slot(k).kind == kKindMultiplierLabel || g.Slot(k).kind == kKindSimpleLabel))
                return &g.Slot(k);
        return nullptr;
    }
};

} // namespace

// Points are 10 and the score starts at 5. Up to age 10 the multiplier is 100; from 11 on it is
// 101 − age (11 → 90, 99 → 2). Ages 101 and 102 give 0 and 1 and no label. A target that started
// with 500 hp still gets 100 at age 50. The label sits at the 16×16 target's centre, 1000+80,
// 500+80.
TEST(Death, KillMultiplierScoreAndLabel) {
    struct Case {
        int hp, age, multiplier;
        std::string label; // empty: no label
        double labelSize;
    } cases[] = {
        {1, 10, 100, "x100\xEF\xBC\x88*'-'", 15},
        {1, 11, 90, "x90", 12},
        {1, 101, 0, "", 0},
        {1, 102, 1, "", 0},
        {500, 50, 100, "x100\xEF\xBC\x88*'-'", 15},
        {1, 99, 2, "x2", 7},
        {1, 2, 100, "x100\xEF\xBC\x88*'-'", 15},
        {1, 12, 89, "x89", 12},
    };
    for (const Case& c : cases) {
        DeathGame d;
        d.g.play.Score = 5;
        d.Kill(2, c.hp, c.age);
        EXPECT_EQ(d.g.play.Score, 5 + 10 * c.multiplier) << "age " << c.age;
        const Entity* label = d.Label();
        if (c.label.empty()) {
            EXPECT_EQ(label, nullptr) << "age " << c.age;
            continue;
        }
        ASSERT_NE(label, nullptr) << "age " << c.age;
        EXPECT_EQ(label->textA, c.label);
        EXPECT_EQ(label->vx, c.labelSize);
        EXPECT_EQ(label->x, 1080); // the target's centre
        EXPECT_EQ(label->y, 580);
        EXPECT_EQ(label->hp, 100);
    }
}

TEST(Death, SimpleMultiplierMakesAGlyphLabel) {
    DeathGame d({.SimpleMultiplier = true});
    d.Kill(2, 1, 20);
    ASSERT_NE(d.Label(), nullptr);
    EXPECT_EQ(d.Label()->kind, kKindSimpleLabel);
}

// Each sound log entry starts with "0 " before the channel and name. Row 1 may sound any of three,
// so any one is accepted. The emitter's vy is (width + height) × 10 × 5 / 300, for example 320 for
// the 16×16 row 2.
TEST(Death, SoundsAndEffectsBySize) {
    struct Case {
        int anim;
        std::vector<std::string> sounds; // any one of them
        std::vector<int> kinds;          // spawned besides the label
        double explosionVx, explosionVy;
    } cases[] = {
        {2, {"ch1 \"1\""}, {11, 8, 3}, 1, 320 * 5 / 300.0},
        {1, {"ch1 \"10\"", "ch1 \"17\"", "ch1 \"18\""}, {11, 8, 3}, 7, 640 * 5 / 300.0},
        {31, {"ch3 \"8\""}, {11, 24, 8, 3}, 13, 960 * 5 / 300.0},
        {38, {"ch3 \"8\""}, {11, 24, 8, 3}, 91, 5120 * 5 / 300.0},
    };
    for (const Case& c : cases) {
        DeathGame d;
        d.Kill(c.anim, 1, 20);
        ASSERT_GE(d.services.soundLog.size(), 1u);
        const std::string& first = d.services.soundLog[0];
        bool known = false;
        for (const std::string& s : c.sounds) known |= first == "0 " + s;
        EXPECT_TRUE(known) << first;
        EXPECT_EQ(d.LiveKinds(), c.kinds) << "row " << c.anim;
        const Entity& boom = d.g.Slot(10);
        EXPECT_EQ(boom.kind, kKindExplosionEmitter);
        // The target's own slot becomes an explosion emitter with hp 30.
        EXPECT_EQ(boom.hp, 30);
        EXPECT_EQ(boom.vx, c.explosionVx) << "row " << c.anim;
        EXPECT_DOUBLE_EQ(boom.vy, c.explosionVy);
    }
}

// The 64×64 row gives a blast ring with hp 64, and an emitter vy of 1280 × 5 / 300 ≈ 21.33.
TEST(Death, LargeTargetBlastRing) {
    DeathGame d;
    d.Kill(13, 1, 20); // 64 × 64
    const Entity* ring = nullptr;
    for (int k = 1; k <= kLastSlot; ++k)
        if (d.g.Slot(k).active && d.g.Slot(k).kind == kKindBlastRing) ring = &d.g.Slot(k);
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->hp, 64);
    EXPECT_EQ(ring->realB, 50.0f);
    EXPECT_EQ(d.g.Slot(10).vx, 19);
    EXPECT_NEAR(d.g.Slot(10).vy, 21.333333, 1e-5);
}

// A non-hittable target still pays points × multiplier, 3 × 51 at age 50, and becomes an emitter.
// It plays no sound and spawns nothing, so kind 11 is the only other live kind.
TEST(Death, NonHittableStillPaysAndExplodesQuietly) {
    DeathGame d;
    d.Kill(9, 1, 50, 3, false);
    EXPECT_TRUE(d.services.soundLog.empty());
    EXPECT_EQ(d.LiveKinds(), (std::vector<int>{11}));
    EXPECT_EQ(d.g.play.Score, 3 * 51);
    EXPECT_EQ(d.g.Slot(10).kind, kKindExplosionEmitter);
}

// 2147483000 + 30000 × 100 would overflow an int, so the score is held at 2147483647.
TEST(Death, ScoreStopsAtTheLargestValue) {
    DeathGame d;
    d.g.play.Score = 2147483000;
    d.Kill(2, 1, 5, 30000);
    EXPECT_EQ(d.g.play.Score, 2147483647);
}

// Age rises by one each update and stops at 10000.
TEST(CommonUpdate, AgesUpTo10000) {
    DeathGame d;
    SpawnEntity(d.g, 3, {.active = true, .hp = 1, .kind = 30});
    UpdateEntity(d.g, 3);
    EXPECT_EQ(d.g.Slot(3).age, 1);
    d.g.Slot(3).age = 10000;
    UpdateEntity(d.g, 3);
    EXPECT_EQ(d.g.Slot(3).age, 10000);
}

// The player stands at 1440,1440, so dx and dy are the player's offset from the turret. Frames 1
// to 5 run from left through down to right, and aims above the horizontal give 1 or 5. animLoop is
// turned off so the chosen frame stays.
TEST(CommonUpdate, TurretFacesThePlayer) {
    struct Case {
        double dx, dy;
        int frame;
    } cases[] = {{100, 0, 5},
                 {0, 100, 3},
                 {-100, 0, 1},
                 {100, 100, 4},
                 {-100, 100, 2},
                 {100, -100, 5},
                 {-100, -10, 1},
                 // Straight up is a hair beyond −90 degrees with the game's shortened π.
                 {0, -100, 1}};
    for (const Case& c : cases) {
        DeathGame d;
        SpawnEntity(d.g, 3,
                    {.active = true,
                     .hp = 1,
                     .anim = 30,
                     .animLoop = true,
                     .frame = 1,
                     .kind = 30,
                     .x = 1440 - c.dx,
                     .y = 1440 - c.dy});
        UpdateEntity(d.g, 3);
        EXPECT_EQ(d.g.Slot(3).frame, c.frame) << c.dx << "," << c.dy;
        EXPECT_FALSE(d.g.Slot(3).animLoop);
    }
}

// This kind frees its slot on its first update.
TEST(CommonUpdate, KindMinusOneFreesTheSlot) {
    DeathGame d;
    SpawnEntity(d.g, 3, {.active = true, .hp = 1, .kind = kKindOnePass});
    UpdateEntity(d.g, 3);
    EXPECT_FALSE(d.g.Slot(3).active);
}
