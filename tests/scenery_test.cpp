// The scenery generator: rows, columns and speeds in their draw order, the countdown and its
// shrinking interval, and a full table.
#include "behaviours/scenery.h"
#include "core/gamemath.h"
#include "core/kind_ids.h"
#include "core/kind_views.h"
#include "core/numbers.h"
#include "core/spawn.h"
#include "test_game.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace velnor;

namespace {

// Slot 1 holds the generator and scenery is expected from slot 2 upward, so CountObjects only ever
// sees what the generator spawned.
constexpr int kGen = 1;
constexpr int kFirstObject = 2;

// The next n values NextRandom gives from `seed`, and the seed after them.
std::vector<float> Draws(float seed, int n, float& seedAfter) {
    // A scratch game is used so that predicting the draws leaves the test game's seed untouched;
    // the test can then compare the generator's own draws and final seed against this prediction.
    auto scratch = std::make_unique<Game>();
    scratch->play.Seed = seed;
    std::vector<float> out;
    for (int i = 0; i < n; ++i) out.push_back(NextRandom(*scratch));
    seedAfter = scratch->play.Seed;
    return out;
}

// As a stage script places it: off screen, countdown 0.
void SpawnGenerator(Game& g, double interval, double shrink, double lowRow, float highRow,
                    float lowSpeed, float highSpeed, const std::string& layer) {
    // The interval is carried in vx and the per-pass shrink in vy. The ranges, speeds and layer
    // are then set through the view.
    SpawnEntity(g, kGen,
                {.active = true,
                 .hp = 1,
                 .hittable = true,
                 .kind = kKindSceneryGenerator,
                 .x = -5000,
                 .vx = interval,
                 .vy = shrink});
    SceneryGeneratorView gen{g.Slot(kGen)};
    gen.FirstRow() = lowRow;
    gen.LastRow() = highRow;
    gen.SlowSpeed() = lowSpeed;
    gen.FastSpeed() = highSpeed;
    gen.Layer() = layer;
}

int CountObjects(const Game& g) {
    int n = 0;
    for (int k = kFirstObject; k <= kLastSlot; ++k) n += g.play.entities[k].active ? 1 : 0;
    return n;
}

} // namespace

TEST(Scenery, SingleRowRangeGivesThatRowJustAboveTheTop) {
    struct Case {
        double row;
        double y; // −10 × the row's height
        std::string layer;
    } cases[] = {{26, -480, "G"}, {6, -80, "0"}, {36, -960, "0"}};
    for (const Case& c : cases) {
        TestGame t;
        // The last row goes through CSng, so both ends of the range are equal in single precision
        // and no other row can be drawn.
        SpawnGenerator(t.g, 700, 0.01, c.row, CSng(c.row), 6, 8, c.layer);
        UpdateSceneryGenerator(t.g, kGen);
        const Entity& o = t.g.Slot(kFirstObject);
        EXPECT_TRUE(o.active);
        EXPECT_EQ(o.kind, kKindMover);
        EXPECT_EQ(o.anim, c.row);
        EXPECT_EQ(o.y, c.y);
        EXPECT_EQ(LayerView{o}.Layer(), c.layer);
        EXPECT_FALSE(o.hittable);
        EXPECT_FALSE(o.hurtsPlayer);
    }
}

// Three draws are predicted, and each one is matched to a single field: r[0] gives the row between
// 6 and 8, r[1] times 3200 gives the column, and r[2] gives the downward speed. The matching seed
// after the update shows that nothing else was drawn.
TEST(Scenery, DrawsRowThenColumnThenSpeed) {
    TestGame t;
    Game& g = t.g;
    SpawnGenerator(g, 100, 0.01, 6, 8, 5.5f, 50, "0");
    float seedAfter = 0;
    std::vector<float> r = Draws(g.play.Seed, 3, seedAfter);
    UpdateSceneryGenerator(g, kGen);
    const Entity& o = g.Slot(kFirstObject);
    EXPECT_EQ(o.anim, CLng((8.0 - 6) * r[0] + 6));
    EXPECT_EQ(o.x, Int(r[1] * 3200.0f));
    EXPECT_EQ(o.vy, (50.0f - 5.5f) * r[2] + 5.5f); // single precision
    EXPECT_EQ(o.vx, 0);
    EXPECT_EQ(MoverView{o}.AccelX(), 0);
    EXPECT_EQ(MoverView{o}.AccelY(), 0);
    EXPECT_EQ(o.realB, 0);
    EXPECT_EQ(o.realC, 0);
    EXPECT_EQ(g.play.Seed, seedAfter);
}

// The countdown starts at 0, so the first pass spawns. The interval is taken from the table of
// passes between spawns.
TEST(Scenery, SpawnsAtOnceThenEveryIntervalWhichShrinksDownToTen) {
    TestGame t;
    Game& g = t.g;
    SpawnGenerator(g, 100, 0.01, 6, 8, 5.5f, 50, "0");
    std::vector<int> spawnPasses;
    for (int pass = 1; pass <= 201; ++pass) {
        int before = CountObjects(g);
        UpdateSceneryGenerator(g, kGen);
        if (CountObjects(g) > before) spawnPasses.push_back(pass);
    }
    // The interval has shrunk by 0.01 before each restart: 99.99 → 100, 98.99 → 99.
    EXPECT_EQ(spawnPasses, (std::vector<int>{1, 101, 200}));

    // The shrinking stops once the interval is 10 or less.
    g.Slot(kGen).vx = 10.5;
    g.Slot(kGen).vy = 1;
    UpdateSceneryGenerator(g, kGen);
    UpdateSceneryGenerator(g, kGen);
    EXPECT_EQ(g.Slot(kGen).vx, 9.5);
}

// Every object slot is filled, so the update must neither take a random draw nor overwrite a slot.
TEST(Scenery, FullTableSpawnsNothingAndRestartsTheCountdown) {
    TestGame t;
    Game& g = t.g;
    SpawnGenerator(g, 100.5, 0, 6, 8, 5.5f, 50, "0");
    for (int k = kFirstObject; k <= kLastSlot; ++k)
        SpawnEntity(g, k, {.active = true, .anim = 0, .kind = 26});
    float seed = g.play.Seed;
    UpdateSceneryGenerator(g, kGen);
    EXPECT_EQ(g.play.Seed, seed);
    // variant holds the restarted countdown.
    EXPECT_EQ(g.Slot(kGen).variant, 100); // 100.5 to the even neighbour
    for (int k = kFirstObject; k <= kLastSlot; ++k) ASSERT_EQ(g.Slot(k).kind, 26);
}
