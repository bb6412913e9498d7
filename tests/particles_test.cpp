// Spark emitters, particles and explosion emitters: counts, sprite rows, draw order, full table.
#include "behaviours/particles.h"
#include "core/gamemath.h"
#include "core/kind_ids.h"
#include "core/numbers.h"
#include "core/spawn.h"
#include "test_game.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace velnor;

namespace {

// Puts an active emitter at (1000, 800), the position the particle tests expect new particles to
// start from. Explosion emitters get only count and spread. Spark emitters also get particle life,
// row spread and first row, which stay 0 unless a test passes them.
void SpawnEmitter(Game& g, int slot, int kind, double count, double spread, double life,
                  float rowSpread = 0, float firstRow = 0) {
    SpawnEntity(g, slot,
                {.active = true,
                 .hp = 1,
                 .points = 1,
                 .anim = 0,
                 .frame = 1,
                 .tick = 1,
                 .kind = kind,
                 .x = 1000,
                 .y = 800});
    // The explosion emitter's view has no life or row fields, so this branch returns before any
    // spark-emitter field is written.
    if (kind == kKindExplosionEmitter) {
        ExplosionEmitterView emitter{g.Slot(slot)};
        emitter.Count() = count;
        emitter.Spread() = spread;
        return;
    }
    SparkEmitterView emitter{g.Slot(slot)};
    emitter.Count() = count;
    emitter.Spread() = spread;
    emitter.ParticleLife() = life;
    emitter.RowSpread() = rowSpread;
    emitter.FirstRow() = firstRow;
}

// Scans slots 1 through kLastSlot and counts only active entities whose kind is particle, so
// emitters and leftover inactive slots are never counted.
int CountParticles(const Game& g) {
    int n = 0;
    for (int k = 1; k <= kLastSlot; ++k)
        if (g.play.entities[k].active && g.play.entities[k].kind == kKindParticle) ++n;
    return n;
}

// The next n values NextRandom gives from `seed`, and the seed after them.
std::vector<float> NextRandoms(float seed, int n, float& seedAfter) {
    // The draws run on a separate game, so the game under test keeps its seed. Tests then compare
    // that game's seed after an update with seedAfter, which proves exactly how many draws the
    // update made.
    auto scratch = std::make_unique<Game>();
    scratch->play.Seed = seed;
    std::vector<float> out;
    for (int i = 0; i < n; ++i) out.push_back(NextRandom(*scratch));
    seedAfter = scratch->play.Seed;
    return out;
}

// Nothing free and nothing recyclable: invisible, active entities everywhere.
void FillTable(Game& g) {
    // Every slot is filled with an active entity of anim 0, so an emitter can find no slot for a
    // particle.
    for (int k = 1; k <= kLastSlot; ++k) SpawnEntity(g, k, {.active = true, .anim = 0});
}

} // namespace

// A count of 0 must free the emitter on its first update. The unchanged seed proves that no random
// value was drawn on the way out.
TEST(SparkEmitter, ZeroCountFreesItselfWithoutEmitting) {
    TestGame t;
    Game& g = t.g;
    SpawnEmitter(g, 1, kKindSparkEmitter, 0, 50, 20, 0.9f, 7);
    float seed = g.play.Seed;
    UpdateSparkEmitter(g, 1);
    EXPECT_FALSE(g.Slot(1).active);
    EXPECT_EQ(CountParticles(g), 0);
    EXPECT_EQ(g.play.Seed, seed);
}

// With count 10, each update adds exactly one particle and keeps the emitter alive. The eleventh
// update finds the count spent and frees the emitter, so the ten particles remain.
TEST(SparkEmitter, EmitsOneParticlePerPassThenFreesItself) {
    TestGame t;
    Game& g = t.g;
    SpawnEmitter(g, 1, kKindSparkEmitter, 10, 50, 20, 0.9f, 7);
    for (int pass = 1; pass <= 10; ++pass) {
        UpdateSparkEmitter(g, 1);
        ASSERT_TRUE(g.Slot(1).active) << "pass " << pass;
        ASSERT_EQ(CountParticles(g), pass);
    }
    UpdateSparkEmitter(g, 1);
    EXPECT_FALSE(g.Slot(1).active);
    EXPECT_EQ(CountParticles(g), 10);
}

TEST(SparkEmitter, DrawsRowFrameAndVelocityInThatOrder) {
    TestGame t;
    Game& g = t.g;
    SpawnEmitter(g, 1, kKindSparkEmitter, 1, 50, 20, 0.9f, 7);
    float seed = 0;
    // The four draws are taken from the same starting seed the update will use, so they are the
    // exact values it sees: first the row, then the frame, then vx and vy.
    auto r = NextRandoms(g.play.Seed, 4, seed);
    float r1 = r[0], r2 = r[1], r3 = r[2], r4 = r[3];
    UpdateSparkEmitter(g, 1);
    const Entity& p = g.Slot(2);
    ASSERT_TRUE(p.active);
    EXPECT_EQ(p.kind, kKindParticle);
    // With row spread 0.9 and first row 7, the test expects row 7 when the first draw is below 0.1
    // and row 8 otherwise.
    EXPECT_EQ(p.anim, r1 < 0.1f ? 7 : 8);
    EXPECT_EQ(p.frame, static_cast<int>(Int(r2 * 5)));
    // Spread 50 is scaled by the draw and then centred. For example, a third draw of 0.3 gives
    // Int(15) − 25 = −10.
    EXPECT_EQ(p.vx, Int(r3 * 50.0) - 25);
    EXPECT_EQ(p.vy, Int(r4 * 50.0) - 25);
    EXPECT_EQ(ParticleView{p}.Life(), 20);
    EXPECT_EQ(p.x, 1000);
    EXPECT_EQ(p.y, 800);
    EXPECT_EQ(p.hitW, 10 * g.Anim(p.anim).w);
    EXPECT_TRUE(p.animLoop);
    EXPECT_FALSE(p.hittable || p.hurtsPlayer);
    // The game's seed must match the seed after four draws, so the update draws exactly four times
    // and no more.
    EXPECT_EQ(g.play.Seed, seed);
}

TEST(SparkEmitter, SpriteRowRule) {
    struct Case {
        float rowSpread, firstRow, seed;
        int row;
    };
    // 1.00005 and 1.0005 make the next draw about 0.05 and 0.5; halves go to the even row.
    const Case cases[] = {
        {6.0f, 0.5f, 1.00005f, 6}, {6.0f, 0.5f, 1.0005f, 6}, {7.0f, 0.5f, 1.0005f, 8},
        {0.9f, 7.0f, 1.00005f, 7}, {0.9f, 7.0f, 1.0005f, 8},
    };
    // Each case gets a fresh game, so no seed or slot state leaks from one case into the next.
    for (const Case& c : cases) {
        TestGame t;
        Game& g = t.g;
        g.play.Seed = c.seed;
        float unused = 0;
        float r1 = NextRandoms(c.seed, 1, unused)[0];
        // Checks that 1.00005 really gives a first draw below 0.1 and 1.0005 does not. A changed
        // generator then fails here, not in the row check.
        ASSERT_EQ(c.seed == 1.00005f, r1 < 0.1f) << "seed " << c.seed << " gives " << r1;
        SpawnEmitter(g, 1, kKindSparkEmitter, 1, 50, 20, c.rowSpread, c.firstRow);
        UpdateSparkEmitter(g, 1);
        EXPECT_EQ(g.Slot(2).anim, c.row) << c.rowSpread << " + " << c.firstRow << ", r1 " << r1;
    }
}

// With no free slot, an emitter that still has five particles to give is freed on its first
// update, without drawing a random value.
TEST(SparkEmitter, FullTableFreesItAtOnce) {
    TestGame t;
    Game& g = t.g;
    FillTable(g);
    SpawnEmitter(g, 1, kKindSparkEmitter, 5, 50, 20, 0.9f, 7);
    float seed = g.play.Seed;
    UpdateSparkEmitter(g, 1);
    EXPECT_FALSE(g.Slot(1).active);
    EXPECT_EQ(g.play.Seed, seed);
}

// An explosion emitter with a full table does not give up early. It counts down its count in vx (3
// → 2 → 1 → 0), each time writing life 28 into the inactive entity that g.Slot(-1) returns, and it
// is freed on the fourth update with no particle made.
TEST(ExplosionEmitter, FullTableKeepsCountingIntoSlotMinusOne) {
    TestGame t;
    Game& g = t.g;
    FillTable(g);
    SpawnEmitter(g, 1, kKindExplosionEmitter, 3, 100, 0);
    for (int pass = 1; pass <= 3; ++pass) {
        UpdateExplosionEmitter(g, 1);
        ASSERT_TRUE(g.Slot(1).active);
        EXPECT_EQ(g.Slot(1).vx, 3 - pass);
        EXPECT_EQ(ParticleView{g.Slot(-1)}.Life(), 28);
        EXPECT_FALSE(g.Slot(-1).active);
    }
    UpdateExplosionEmitter(g, 1);
    EXPECT_FALSE(g.Slot(1).active);
    EXPECT_EQ(CountParticles(g), 0);
}

TEST(ExplosionEmitter, ExpandingCirclesSpreadBothWays) {
    TestGame t;
    Game& g = t.g;
    // A single-particle explosion of spread 100, so the velocities below range over 200 and are
    // centred by subtracting 100.
    SpawnEmitter(g, 1, kKindExplosionEmitter, 1, 100, 0);
    float seed = 0;
    auto draws = NextRandoms(g.play.Seed, 3, seed);
    float r = draws[0], rx = draws[1], ry = draws[2];
    UpdateExplosionEmitter(g, 1);
    const Entity& p = g.Slot(2);
    ASSERT_TRUE(p.active);
    EXPECT_EQ(p.kind, kKindParticle);
    // The first draw picks one of four rows starting at 9.
    EXPECT_EQ(p.anim, static_cast<int>(Int(r * 4)) + 9);
    EXPECT_EQ(p.frame, 1);
    // The particle starts 160 left of and 160 above the emitter: 1000 − 160 and 800 − 160.
    EXPECT_EQ(p.x, 840);
    EXPECT_EQ(p.y, 640);
    // For example, rx = 0.25 gives Int(50) − 100 = −50.
    EXPECT_EQ(p.vx, Int(200 * double(rx)) - 100);
    EXPECT_EQ(p.vy, Int(200 * double(ry)) - 100);
    EXPECT_EQ(ParticleView{p}.Life(), 28);
}

// A particle with life 20 moves by (vx, vy) on each update while its life lasts, so it moves 21
// times. For example, x ends at 100 + 63 = 163.
TEST(Particle, LifeOfTwentyMovesTwentyOneTimes) {
    TestGame t;
    Game& g = t.g;
    SpawnEntity(g, 5,
                {.active = true,
                 .hp = 1,
                 .points = 1,
                 .anim = 7,
                 .kind = kKindParticle,
                 .x = 100,
                 .y = 200,
                 .vx = 3,
                 .vy = -2});
    ParticleView{g.Slot(5)}.Life() = 20;
    int passes = 0;
    // The cap of 100 ends the loop even if the particle never frees itself, so a broken countdown
    // fails the checks instead of hanging the test.
    while (g.Slot(5).active && passes < 100) {
        UpdateParticle(g, 5);
        ++passes;
    }
    EXPECT_EQ(passes, 22); // 21 moves, freed in the pass after
    EXPECT_EQ(g.Slot(5).x, 100 + 21 * 3);
    EXPECT_EQ(g.Slot(5).y, 200 - 21 * 2);
}
