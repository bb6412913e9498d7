// An arrow's impact effects: lightning sparks (kind 5), whose random numbers never depend on
// drawing, and the impact ring (kind 6), which hurts what it overlaps while young.
#include "core/gamemath.h"
#include "core/kind_ids.h"
#include "core/spawn.h"
#include "player/shot.h"
#include "player/sparks.h"
#include "test_game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace velnor;

namespace {

// An arrow in slot 1 hits a target in slot 2 that survives: sparks in 3 and 4, ring in 5.
struct ImpactGame : TestGame {
    // Spawns the player, a still arrow in slot 1 and a live target 100 units above it in slot 2,
    // then runs the arrow's update once; that single pass makes the hit that fills slots 3 to 5,
    // which every test below asserts on before using them.
    explicit ImpactGame(const LaunchChoices& choices = {}) : TestGame(choices) {
        SpawnPlayer(g);
        SpawnEntity(g, 1, PlayerShotArgs(96, 2, 1000, 1000, 0, 0, 10)); // a still arrow
        SpawnEntity(g, 2,
                    {.active = true,
                     .hp = 100,
                     .anim = 1,
                     .hittable = true,
                     .kind = kKindMover,
                     .x = 1000,
                     .y = 900});
        UpdatePlayerShot(g, 1);
    }
    // True when every canvas pixel is still black. It only counts drawing if the canvas was
    // cleared just before the update.
    bool Blank() const {
        const auto& p = g.assets.canvas.surface.Pixels();
        return std::all_of(p.begin(), p.end(), [](uint32_t v) { return v == kBlack; });
    }
};

} // namespace

// Steps the spark until it goes, under three option sets. Each pass is checked to draw exactly 26
// random numbers by replaying them from the seed it started with. The seed sequences must match
// across all three runs, so skipping or suppressing drawing must not change the random stream.
TEST(LightningSpark, DrawsTwentyNinePassesAndDrawsTheSameNumbersUndrawn) {
    struct Run {
        bool noRealtime;
        int frameSkip;
    } runs[] = {{false, 1}, {true, 1}, {false, 2}};
    std::vector<float> firstSeeds;
    for (const Run& run : runs) {
        ImpactGame t({.FrameSkip = run.frameSkip, .NoRealtimeEffects = run.noRealtime});
        Game& g = t.g;
        ASSERT_EQ(g.Slot(3).kind, kKindLightningSpark);
        ASSERT_EQ(g.Slot(3).hp, 30);
        std::vector<float> seeds;
        int drawn = 0, passes = 0;
        while (g.Slot(3).active) {
            // With frame skip 2, passes 0, 2, 4, … get a counter of 2 and the odd passes get 0;
            // with skip 1, every pass gets 1.
            g.play.SkipCounter = passes % run.frameSkip == 0 ? run.frameSkip : 0;
            g.assets.canvas.Clear();
            float before = g.play.Seed;
            UpdateLightningSpark(g, 3);
            ++passes;
            drawn += !t.Blank();
            // Two drift draws, four start draws, two for each of ten segments.
            Game scratch;
            scratch.play.Seed = before;
            // The replay stops once the spark is inactive, so the pass that ends it must draw no
            // numbers at all.
            for (int i = 0; i < 26 && g.Slot(3).active; ++i) NextRandom(scratch);
            ASSERT_EQ(g.play.Seed, scratch.play.Seed) << "pass " << passes;
            seeds.push_back(g.play.Seed);
        }
        EXPECT_EQ(passes, 30);
        // With skip 2, the 15 even passes of 30 are the ones that draw. With skip 1, every pass
        // draws except one, giving 29.
        int expected = run.noRealtime ? 0 : (run.frameSkip == 1 ? 29 : 15);
        EXPECT_EQ(drawn, expected);
        // Drawing must leave the pen width at 1 for whatever draws next.
        EXPECT_EQ(g.assets.canvas.penWidth, 1);
        if (firstSeeds.empty())
            firstSeeds = seeds;
        else
            EXPECT_EQ(seeds, firstSeeds);
    }
}

TEST(LightningSpark, DrawsBlueUnderWhiteAroundItsCentre) {
    ImpactGame t;
    Game& g = t.g;
    // A counter of 1 makes this pass draw.
    g.play.SkipCounter = 1;
    UpdateLightningSpark(g, 3);
    const Entity& s = g.Slot(3);
    int blue = 0, white = 0, minX = 320, maxX = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            uint32_t p = g.assets.canvas.surface.Pixel(x, y);
            if (p == kBlack) continue;
            blue += p == RgbFromBgr(kBgrBlue);
            white += p == kWhite;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
        }
    EXPECT_GT(blue, white);
    EXPECT_GT(white, 10);
    // Ten steps of at most 2.5 pixels plus drift, from within 5 pixels of the centre.
    EXPECT_GE(minX, s.x / 10 - 5 - 10 * (2.5 + 6));
    EXPECT_LE(maxX, s.x / 10 + 5 + 10 * (2.5 + 6));
}

TEST(ImpactRing, HurtsEveryOverlapWhileYoungThenDriftsAndGoes) {
    ImpactGame t;
    Game& g = t.g;
    const int ring = 5;
    ASSERT_EQ(g.Slot(ring).kind, kKindImpactRing);
    // Three more targets inside the ring's 64 × 64 box, one outside.
    for (int k : {10, 11, 12, 13})
        SpawnEntity(g, k,
                    {.active = true,
                     .hp = 1000,
                     .anim = 2,
                     .hittable = true,
                     .kind = kKindMover,
                     .x = k == 13 ? 2500.0 : g.Slot(ring).x + 100 * (k - 9),
                     .y = g.Slot(ring).y + 200});
    // Cleared so that only the ring's credits are counted, not the arrow's own hit.
    g.Player().points = 0;
    std::vector<double> hpOf10;
    int passes = 0;
    while (g.Slot(ring).active) {
        double x = g.Slot(ring).x, y = g.Slot(ring).y;
        UpdateImpactRing(g, ring);
        ++passes;
        // The drift is read after the update, so the step taken must equal the drift the ring
        // holds afterwards.
        EXPECT_DOUBLE_EQ(g.Slot(ring).x, x + ImpactRingView{g.Slot(ring)}.DriftX());
        EXPECT_DOUBLE_EQ(g.Slot(ring).y, y + ImpactRingView{g.Slot(ring)}.DriftY());
        hpOf10.push_back(g.Slot(10).hp);
    }
    EXPECT_EQ(passes, 26);
    for (int k : {10, 11, 12}) EXPECT_EQ(g.Slot(k).hp, 1000 - 11) << k;
    EXPECT_EQ(g.Slot(13).hp, 1000);
    // Index 10 is the 11th pass: one hp per pass gives 1000 − 11 = 989, and the 12th pass leaves
    // it there.
    EXPECT_EQ(hpOf10[10], 989);
    EXPECT_EQ(hpOf10[11], 989); // from the 12th pass on it only drifts
    EXPECT_EQ(g.Slot(10).flash, 11);
    // The arrow's target under the ring took its share too.
    EXPECT_EQ(g.Player().points, 4 * 11);
}

// The power rises by the damage actually dealt, rounded half to even on the sum. At hp 0.4 the hit
// takes 1 but credits 0.4, so 5.4 rounds to 5; at hp 0.5, 4.5 rounds to 4 while 5.5 rounds to 6.
TEST(ImpactRing, CreditsOnlyTheDamageDealt) {
    struct Case {
        int32_t power;
        double hp;
        int32_t powerAfter;
        double hpAfter;
    } cases[] = {
        {5, 0.4, 5, -0.6},  {4, 0.5, 4, -0.5}, {5, 0.5, 6, -0.5}, // halves to even
        {10, -2, 10, -3},                                         // never lowers the power
        {1999, 5, 2000, 4},                                       // capped
    };
    for (const Case& c : cases) {
        // A fresh game for each case, so no points or slots carry over between cases.
        TestGame t;
        Game& g = t.g;
        SpawnPlayer(g);
        g.Player().points = c.power;
        SpawnEntity(g, 1,
                    {.active = true, .hp = 1, .anim = 13, .kind = kKindImpactRing, .x = 0, .y = 0});
        ImpactRingView ring{g.Slot(1)};
        // Life and damage are set so that one update takes exactly 1 hp from the target at x 100.
        ring.Life() = 24;
        ring.Damage() = 1;
        SpawnEntity(g, 2,
                    {.active = true, .anim = 2, .hittable = true, .kind = kKindMover, .x = 100});
        g.Slot(2).hp = c.hp;
        UpdateImpactRing(g, 1);
        EXPECT_EQ(g.Player().points, c.powerAfter) << c.power << " " << c.hp;
        EXPECT_DOUBLE_EQ(g.Slot(2).hp, c.hpAfter) << c.power << " " << c.hp;
    }
}
