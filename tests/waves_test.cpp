// The stage-1 wave generator: timing, large enemies and their guns or turrets, small waves,
// rank and the map wrap.
#include "behaviours/gun.h"
#include "behaviours/movers.h"
#include "behaviours/turrets.h"
#include "behaviours/waves.h"
#include "core/gamemath.h"
#include "core/kind_ids.h"
#include "core/numbers.h"
#include "core/spawn.h"
#include "test_game.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace velnor;

namespace {

// The generator's slot; what it spawns fills the free slots from 2 on.
constexpr int kGen = 1;

// The next n values NextRandom gives from `seed`, and the seed after them.
std::vector<float> Draws(float seed, int n, float* seedAfter = nullptr) {
    // A single scratch game is kept across calls and used only for its seed, so drawing never
    // touches a test's game.
    static const std::unique_ptr<Game> scratch = std::make_unique<Game>();
    scratch->play.Seed = seed;
    std::vector<float> out;
    for (int i = 0; i < n; ++i) out.push_back(NextRandom(*scratch));
    if (seedAfter) *seedAfter = scratch->play.Seed;
    return out;
}

// A seed whose next n draws satisfy `want`, so a test can steer the generator's choices.
float SeedFor(int n, const std::function<bool(const std::vector<float>&)>& want) {
    // Tries seeds 1.0, 1.00001 and so on. If none of the 100000 works, the test fails and 1 is
    // returned.
    for (int i = 0; i < 100000; ++i) {
        float seed = 1.0f + static_cast<float>(i) * 1e-5f;
        if (want(Draws(seed, n))) return seed;
    }
    ADD_FAILURE() << "no seed gives the wanted draws";
    return 1.0f;
}

struct WaveGame : TestGame {
    // Placed as the stage-1 script places it.
    WaveGame() {
        SpawnEntity(g, kGen,
                    {.active = true,
                     .hittable = true,
                     .kind = kKindWaveGenerator,
                     .x = -5000,
                     .vx = 150,
                     .vy = 2});
        // Countdown 0 makes the first update a spawn. vx 150 is the spawn period.
        WaveGeneratorView{g.Slot(kGen)}.Countdown() = 0;
        // The scroll wraps only at 0 or below, so 100 keeps single updates away from the wrap.
        g.play.ScrollPos = 100;
    }
    int LiveCount() {
        int n = 0;
        for (int k = 1; k <= kLastSlot; ++k) n += g.Slot(k).active ? 1 : 0;
        return n;
    }
    int CountKind(int kind) {
        int n = 0;
        for (int k = 1; k <= kLastSlot; ++k)
            n += g.Slot(k).active && g.Slot(k).kind == kind ? 1 : 0;
        return n;
    }
};

// Seed steering a large enemy of `row` (31..36), with (or without) a turret of `kind`.
float LargeEnemySeed(int row, bool turret, int turretKind = 18) {
    return SeedFor(5, [=](const std::vector<float>& r) {
        if (r[0] > 0.2 || 31 + Int(r[1] * 5.0f + 0.5) != row) return false;
        if (!turret) return r[3] > 0.3;
        return r[3] <= 0.3 && Int(r[4] + 18.5) == turretKind;
    });
}

} // namespace

// The first update spawns at once and restarts the countdown at 150, and the period vx shrinks by
// × 0.99997 at each spawn.
TEST(WaveGenerator, FirstSpawnAtOnceThenPeriodsShrink) {
    WaveGame w;
    std::vector<int> spawnPasses;
    int live = w.LiveCount();
    for (int pass = 1; pass <= 600 && spawnPasses.size() < 4; ++pass) {
        UpdateWaveGenerator(w.g, kGen);
        if (pass == 1) {
            EXPECT_EQ(WaveGeneratorView{w.g.Slot(kGen)}.Countdown(), 150);
            EXPECT_EQ(w.g.Slot(kGen).vx, 150 * 0.99997);
        }
        if (w.LiveCount() > live) spawnPasses.push_back(pass);
        live = w.LiveCount();
    }
    // Periods 150, then the shrunken period rounded down: 149, 148.
    EXPECT_EQ(spawnPasses, (std::vector<int>{1, 151, 300, 448}));
}

// With slots 2 to the last all taken, no random draw is made (the seed is unchanged) and nothing
// spawns, yet the countdown still restarts at 150.
TEST(WaveGenerator, NoFreeSlotCreatesNothingAndRestartsTheCountdown) {
    WaveGame w;
    for (int k = 2; k <= kLastSlot; ++k) SpawnEntity(w.g, k, {.active = true, .anim = 0});
    float seed = w.g.play.Seed;
    UpdateWaveGenerator(w.g, kGen);
    EXPECT_EQ(w.g.play.Seed, seed);
    EXPECT_EQ(WaveGeneratorView{w.g.Slot(kGen)}.Countdown(), 150);
    EXPECT_EQ(w.CountKind(0), kLastSlot - 1); // only the fillers (spawned as kind 0)
}

// Rows 31 to 34 give hp 64, row 35 gives 192, row 36 gives 384, and points are half the hp. The
// enemy enters at column r2 × 3200, 10 × its height above the top, and its aimed gun takes slot 3,
// with vx 2 naming the parent's slot.
TEST(WaveGenerator, LargeEnemySizeGivesHpAndPoints) {
    struct Case {
        int row, hp, points;
    } cases[] = {{31, 64, 32}, {32, 64, 32},  {33, 64, 32},
                 {34, 64, 32}, {35, 192, 96}, {36, 384, 192}};
    for (const Case& c : cases) {
        WaveGame w;
        w.g.play.Seed = LargeEnemySeed(c.row, false);
        float seedAfter = 0;
        std::vector<float> r = Draws(w.g.play.Seed, 4, &seedAfter);
        UpdateWaveGenerator(w.g, kGen);
        const Entity& e = w.g.Slot(2);
        EXPECT_EQ(e.kind, kKindDropper) << "row " << c.row;
        EXPECT_EQ(e.anim, c.row);
        EXPECT_EQ(e.hp, c.hp) << "row " << c.row;
        EXPECT_EQ(e.points, c.points) << "row " << c.row;
        EXPECT_EQ(e.x, Int(r[2] * 3200.0f));
        EXPECT_EQ(e.y, -10.0 * w.g.Anim(c.row).h);
        EXPECT_EQ(e.vy, 10);
        EXPECT_EQ(DropperView{e}.Braking(), 0.1);
        EXPECT_TRUE(e.hittable);
        // Its aimed gun in the next slot.
        const Entity& gun = w.g.Slot(3);
        GunView aimed{gun};
        EXPECT_EQ(gun.kind, kKindGun);
        EXPECT_EQ(gun.vx, 2);
        EXPECT_EQ(gun.frame, 4);
        EXPECT_TRUE(gun.hurtsPlayer);
        EXPECT_EQ(aimed.BaseSpeed(), "10");
        EXPECT_EQ(aimed.ShotRow(), 16);
        EXPECT_EQ(aimed.Pause(), 100);
        EXPECT_EQ(w.g.play.Seed, seedAfter); // kind, row, column and the turret chance
    }
}

// Widening row 36 to 256 doubles its hp worth to 768. The spawned hp is capped at 512 and the
// points at 384, while bonusBase is 768 + 100.
TEST(WaveGenerator, LargeEnemyHpIsCappedAfterSpawning) {
    WaveGame w;
    w.g.assets.anims[36].w = 256; // 256 × 96 cells would be worth 768 hp
    w.g.play.Seed = LargeEnemySeed(36, false);
    UpdateWaveGenerator(w.g, kGen);
    const Entity& e = w.g.Slot(2);
    EXPECT_EQ(e.hp, 512);
    EXPECT_EQ(e.points, 384);
    EXPECT_EQ(e.bonusBase, 868); // taken from the hp at spawn, before the cap
}

// A turret takes slot 3 in place of the aimed gun; it is hittable but does not hurt the player. On
// NORMAL it gets hp 170, step 8 and interval 15. On HARD at rank 20000 it gets hp 32000, step 6
// and interval 6 − rank/30000 as a single. Only the generator, the enemy and the turret are live.
TEST(WaveGenerator, RingTurretReplacesTheGun) {
    struct Case {
        std::string difficulty;
        double rank;
        int turretKind;
        double hp, step;
        float interval;
    } cases[] = {
        {"NORMAL", 10000, 18, 170, 8, 15.0f},
        {"NORMAL", 10000, 19, 170, 8, 15.0f},
        {"HARD", 20000, 18, 32000, 6, CSng(6 - 20000 / 30000.0)},
    };
    for (const Case& c : cases) {
        WaveGame w;
        w.g.stored.Difficulty = c.difficulty;
        w.g.play.Rank = c.rank;
        w.g.play.Seed = LargeEnemySeed(34, true, c.turretKind);
        UpdateWaveGenerator(w.g, kGen);
        const Entity& t = w.g.Slot(3);
        RingTurretView turret{t};
        EXPECT_EQ(t.kind, c.turretKind);
        EXPECT_EQ(t.hp, c.hp);
        EXPECT_TRUE(t.hittable);
        EXPECT_FALSE(t.hurtsPlayer);
        EXPECT_EQ(t.vx, 2);
        EXPECT_EQ(t.vy, c.step);
        EXPECT_EQ(turret.TurnB(), c.step);
        EXPECT_EQ(turret.BurstInterval(), c.interval);
        EXPECT_EQ(turret.BurstCountdown(), 0);
        EXPECT_EQ(turret.ShotSpeed(), 5);
        EXPECT_EQ(t.frame, 4);
        EXPECT_EQ(t.textA, "0");
        EXPECT_EQ(w.CountKind(kKindGun), 0) << "the enemy keeps no aimed gun";
        EXPECT_EQ(w.LiveCount(), 3);
    }
}

// Draw 0 above 0.2 picks a small wave, which uses seven draws: draw 0, then a column and speed
// pair for each of three enemies. Each enemy is followed by its guns.
TEST(WaveGenerator, SmallWaveIsThreeEnemiesWithTheirGuns) {
    WaveGame w;
    w.g.play.Rank = 14000;
    w.g.play.Seed = SeedFor(1, [](const std::vector<float>& r) { return r[0] > 0.2; });
    float seedAfter = 0;
    std::vector<float> r = Draws(w.g.play.Seed, 7, &seedAfter);
    UpdateWaveGenerator(w.g, kGen);
    EXPECT_EQ(w.g.play.Seed, seedAfter);
    // Enemies in slots 2, 4 and 6, each followed by its gun(s).
    struct EnemyCase {
        int slot, hp, points, anim;
        float rx, ry;
    } enemies[] = {{2, 2, 1, 2, r[1], r[2]}, {4, 2, 1, 2, r[3], r[4]}, {6, 4, 2, 30, r[5], r[6]}};
    for (const EnemyCase& c : enemies) {
        const Entity& e = w.g.Slot(c.slot);
        EXPECT_EQ(e.kind, kKindDescent) << "slot " << c.slot;
        EXPECT_EQ(e.hp, c.hp);
        EXPECT_EQ(e.points, c.points);
        EXPECT_EQ(e.anim, c.anim);
        EXPECT_TRUE(e.hittable);
        EXPECT_EQ(e.x, Int(c.rx * 3200.0f));
        EXPECT_EQ(e.y, -320);
        EXPECT_EQ(e.vy, static_cast<double>(c.ry * 20.0f));
        EXPECT_EQ(DropperView{e}.Braking(), 0.1);
    }
    // Guns of the small enemies depend on rank: at 14000 the interval is 15 − 2.8 and the speed
    // step 1 − 0.14. The row-30 enemy's two guns at ±80, 80 are fixed.
    struct GunCase {
        int slot, parent;
        double x, y, shots, period;
        float step, row;
        std::string speed;
        int wait;
    } guns[] = {
        {3, 2, 0, 0, 1.4, 15 - 14000 / 5000.0, CSng(1 - 14000 / 100000.0), 15, "5", 100},
        {5, 4, 0, 0, 1.4, 15 - 14000 / 5000.0, CSng(1 - 14000 / 100000.0), 15, "5", 100},
        {7, 6, -80, 80, 6.4, 2, 0.2f, 14, "7", 200},
        {8, 6, 80, 80, 6.4, 2, 0.2f, 14, "7", 200},
    };
    for (const GunCase& c : guns) {
        const Entity& gun = w.g.Slot(c.slot);
        GunView aimed{gun};
        EXPECT_EQ(gun.kind, kKindGun) << "slot " << c.slot;
        EXPECT_EQ(gun.vx, c.parent);
        EXPECT_EQ(gun.x, c.x);
        EXPECT_EQ(gun.y, c.y);
        EXPECT_DOUBLE_EQ(gun.vy, c.shots);
        EXPECT_EQ(aimed.ShotInterval(), c.period);
        EXPECT_EQ(aimed.SpeedStep(), c.step);
        EXPECT_EQ(aimed.ShotRow(), c.row);
        EXPECT_EQ(aimed.BaseSpeed(), c.speed);
        EXPECT_EQ(aimed.Pause(), c.wait);
        EXPECT_EQ(aimed.Firing(), 1);
        EXPECT_TRUE(gun.hurtsPlayer);
        EXPECT_FALSE(gun.animLoop);
    }
    // Generator, three enemies and four guns.
    EXPECT_EQ(w.LiveCount(), 8);
}

// Countdown 10 keeps both updates away from a spawn, so the rank, starting at 10000, is the only
// change measured.
TEST(WaveGenerator, RankGrowsOnlyWhileThePlayerLives) {
    for (bool alive : {true, false}) {
        WaveGame w;
        if (alive) SpawnPlayer(w.g);
        WaveGeneratorView{w.g.Slot(kGen)}.Countdown() = 10; // not a spawn pass
        UpdateWaveGenerator(w.g, kGen);
        UpdateWaveGenerator(w.g, kGen);
        EXPECT_EQ(w.g.play.Rank, alive ? 10001 : 10000);
    }
}

// The scroll jumps to 3760 only at 0 or below, as with 0 and −0.3. Positive values, even 0.5, are
// left as they are in this update.
TEST(WaveGenerator, ScrollWrapsAtTheTop) {
    struct Case {
        float before, after;
    } cases[] = {{0, 3760}, {-0.3f, 3760}, {0.5f, 0.5f}, {2000, 2000}};
    for (const Case& c : cases) {
        WaveGame w;
        WaveGeneratorView{w.g.Slot(kGen)}.Countdown() = 10;
        w.g.play.ScrollPos = c.before;
        UpdateWaveGenerator(w.g, kGen);
        EXPECT_EQ(w.g.play.ScrollPos, c.after) << c.before;
    }
}
