// The sword's charge beam (kind 20): following the ship, choosing its target, the cut and
// the impact piece, damage and power, sparks and bolts in their random order, and its end.
#include "core/anim.h"
#include "core/gamemath.h"
#include "core/kind_ids.h"
#include "core/kind_views.h"
#include "core/spawn.h"
#include "platform/data_files.h"
#include "player/beam.h"
#include "player/ship.h"
#include "random_seeds.h"
#include "test_game.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace velnor;

namespace {

// The ship at (1440, 1440) holds the shot button with the sword until its beam is up.
struct BeamGame : TestGame {
    // Slot of the beam's head, or 0 while no beam is up; the constructor fills it and the first
    // test asserts it is non-zero.
    int head = 0;

    // Holds the shot button through at most 40 ship updates until the ship's view reports a beam
    // head, so a ship that never makes one leaves head at 0 instead of looping forever.
    BeamGame() {
        SpawnPlayer(g);
        g.play.loadout = {1, 1, 0};
        g.play.InputButtons = g.stored.ShotButton;
        for (int i = 0; i < 40 && head == 0; ++i) {
            UpdatePlayerShip(g, 0);
            head = static_cast<int>(ShipView{g.Player()}.BeamHead());
        }
        // The ship is placed only after the beam is up, at the spot the cases below count from:
        // beam line x = 1520 (1440 + 80) and ship top y = 1440, in tenths of a pixel.
        g.Player().x = 1440;
        g.Player().y = 1440;
        // Points start at 0 so each hit's power gain reads directly, and the released button lets
        // a later ship update end the beam.
        g.Player().points = 0;
        g.play.InputButtons = 0;
    }
    // Segment i runs from 1 to kBeamSegments; its slot is read from the head through the
    // BeamSegments view.
    int Segment(int i) const { return BeamSegments{g.play.entities[head]}[i]; }
    std::vector<int> Anims() const {
        std::vector<int> out;
        for (int i = 1; i <= kBeamSegments; ++i) out.push_back(g.play.entities[Segment(i)].anim);
        return out;
    }
    // A hittable 16 × 16 enemy; hitW/hitH set for any box.
    void Enemy(int slot, double x, double y, int w = 160, int h = 160, bool hittable = true) {
        SpawnEntity(g, slot,
                    {.active = true,
                     .hp = 100,
                     .anim = 2,
                     .hittable = hittable,
                     .kind = kKindMover,
                     .x = x,
                     .y = y});
        g.Slot(slot).hitW = w;
        g.Slot(slot).hitH = h;
    }
    std::vector<int> Live(int kind) const {
        std::vector<int> out;
        // Slots are scanned in ascending order, so back() is the highest live slot, which is where
        // the tests expect a new bolt to be.
        for (int k = 1; k <= kLastSlot; ++k)
            if (g.play.entities[k].active && g.play.entities[k].kind == kind) out.push_back(k);
        return out;
    }
};

// Expected segment anims: 87 for the impact piece, 88 for drawn body pieces, 0 for hidden ones.
// For example, Cut(3, 3) is {88, 88, 87, 0, ...}, and Cut(0, 15) is all 88 because no index equals
// 0.
std::vector<int> Cut(int impact, int drawn) {
    std::vector<int> out;
    for (int i = 1; i <= kBeamSegments; ++i) out.push_back(i == impact ? 87 : i <= drawn ? 88 : 0);
    return out;
}

} // namespace

TEST(Beam, TheShipStartsOneHeadWithFifteenSegmentsThatFollowIt) {
    BeamGame b;
    ASSERT_GT(b.head, 0);
    EXPECT_EQ(b.g.Slot(b.head).kind, kKindBeam);
    // 16 is the head plus its 15 segments.
    EXPECT_EQ(b.Live(kKindBeam).size(), 16u);
    b.g.Slot(b.head).frame = 3;
    b.g.Player().x = 2000;
    b.g.Player().y = 2000;
    UpdateBeam(b.g, b.head);
    EXPECT_EQ(b.g.Slot(b.head).x, 2000);
    EXPECT_EQ(b.g.Slot(b.head).y, 1840);
    for (int i = 1; i <= kBeamSegments; ++i) {
        const Entity& s = b.g.Slot(b.Segment(i));
        EXPECT_EQ(s.x, 2000);
        // Each segment sits 160 tenths (16 pixels) above the one below it: segment 1 is at 2000 −
        // 320 = 1680, and segment 15 is at 2000 − 2560 = −560.
        EXPECT_EQ(s.y, 2000 - 160 * (i + 1));
        EXPECT_EQ(s.frame, 3);
        UpdateBeam(b.g, b.Segment(i)); // a segment's own update does nothing
    }
    EXPECT_EQ(b.Anims(), Cut(0, 15));
}

TEST(Beam, TargetIsTheNearestHittableStraddlingTheLineAboveTheShip) {
    // The line is x = 1520; the ship's top is y = 1440.
    struct Case {
        const char* what;
        double x, y;
        bool hittable;
        bool hit;
    } cases[] = {
        {"left edge on the line", 1520, 1000, true, true},
        {"right edge on the line", 1360, 1000, true, true},
        {"just right of the line", 1521, 1000, true, false},
        {"just left of the line", 1359, 1000, true, false},
        {"level with the ship's top", 1440, 1440, true, false},
        {"a tenth above it", 1440, 1439.9, true, true},
        {"not hittable", 1440, 1000, false, false},
    };
    BeamGame b;
    // Slot 30 is reused across cases, and points are reset each time, so a hit shows as exactly 2
    // points, 2 hp and flash 1.
    for (const Case& c : cases) {
        b.g.Player().points = 0;
        b.Enemy(30, c.x, c.y, 160, 160, c.hittable);
        UpdateBeam(b.g, b.head);
        EXPECT_EQ(b.g.Slot(30).hp, c.hit ? 98 : 100) << c.what;
        EXPECT_EQ(b.g.Slot(30).flash, c.hit ? 1 : 0) << c.what;
        EXPECT_EQ(b.g.Player().points, c.hit ? 2 : 0) << c.what;
    }
    // Nearest: the larger bottom edge; equal bottom edges: the lower slot.
    b.Enemy(30, 1440, 200);
    b.Enemy(31, 1440, 600, 160, 160);
    b.Enemy(32, 1440, 400, 160, 360);
    b.Enemy(25, 1440, 500, 160, 260);
    UpdateBeam(b.g, b.head);
    EXPECT_EQ(b.g.Slot(25).hp, 98);
    for (int k : {30, 31, 32}) EXPECT_EQ(b.g.Slot(k).hp, 100) << k;
}

TEST(Beam, CutsAtTheTargetWithTheImpactPiece) {
    struct Case {
        double bottom; // of the target
        int n;
        std::vector<int> anims;
    } cases[] = {
        {1040, 2, Cut(3, 3)},                            // 40 pixels above the ship
        {1280, 1, Cut(2, 2)},                            // 16
        {1281, 0, Cut(1, 1)},                            // 15.9: n = 0
        {1500, -1, Cut(1, 1)},                           // overlapping the ship's top
        {-800, 14, Cut(15, 15)}, {-960, 15, Cut(1, 15)}, // beyond the beam's reach: still hit
    };
    BeamGame b;
    for (const Case& c : cases) {
        // Sparks left over from earlier cases are cleared so exactly one new spark can be counted.
        for (int k : b.Live(kKindParticle)) b.g.Slot(k).active = false;
        // A box 2000 tall ending at c.bottom, so only its bottom edge decides the cut.
        b.Enemy(30, 1440, c.bottom - 2000, 160, 2000);
        UpdateBeam(b.g, b.head);
        // n counts whole 16-pixel steps between the target's bottom and the ship's top: (1440 −
        // 1040) / 160 = 2.5 floors to 2.
        EXPECT_EQ(std::floor((1440 - c.bottom) / 160), c.n);
        EXPECT_EQ(b.Anims(), c.anims) << "n = " << c.n;
        EXPECT_EQ(b.g.Slot(30).hp, 98) << "n = " << c.n;
        // The impact piece goes on segment n + 1 while n is 1..14; otherwise it goes on segment 1,
        // matching Cut.
        int impact = c.n >= 1 && c.n <= 14 ? c.n + 1 : 1;
        double y = b.g.Slot(b.Segment(impact)).y, home = 1440 - 160 * (impact + 1);
        EXPECT_LE(y, home);
        // The impact segment is lifted by up to 50 tenths of jitter above its home position.
        EXPECT_GT(y, home - 50);
        // The spark flies up from the cut.
        std::vector<int> sparks = b.Live(kKindParticle);
        ASSERT_EQ(sparks.size(), 1u);
        const Entity& spark = b.g.Slot(sparks[0]);
        // For n = 2, this gives 1440 − 320 − 280 = 840. Below n = −2 the spark stays at the ship's
        // top.
        EXPECT_EQ(spark.y, c.n >= -2 ? 1440 - 160 * c.n - 280 : 1440);
        EXPECT_EQ(spark.anim, 37);
        EXPECT_EQ(ParticleView{spark}.Life(), 10);
    }
}

TEST(Beam, RandomOrderJitterSparkChanceBolt) {
    BeamGame b;
    // Bottom 840 + 200 = 1040 gives n = 2, so segment 3 is the impact piece, with home 1440 − 640
    // = 800.
    b.Enemy(30, 1440, 840, 160, 200); // n = 2
    // The seed is chosen so that the fourth draw, the bolt chance, is below 0.05. The six draws
    // run in order: jitter, spark x, spark vy, bolt chance, then the two bolt start values.
    b.g.play.Seed = SeedWhere(4, [](const std::vector<float>& r) { return r[3] < 0.05f; });
    std::vector<float> r = DrawsFrom(b.g.play.Seed, 6);
    float after = SeedAfter(b.g.play.Seed, 6);
    std::vector<int> before = b.Live(kKindLightningBolt);
    UpdateBeam(b.g, b.head);
    EXPECT_EQ(b.g.play.Seed, after);
    EXPECT_DOUBLE_EQ(b.g.Slot(b.Segment(3)).y, 1440 - 160 * 4 - r[0] * 50.0f);
    const Entity& spark = b.g.Slot(b.Live(kKindParticle).at(0));
    EXPECT_DOUBLE_EQ(spark.x, 1440 + r[1] * 80.0f);
    EXPECT_DOUBLE_EQ(spark.vy, r[2] * 10.0f - 40.0f);
    std::vector<int> bolts = b.Live(kKindLightningBolt);
    ASSERT_EQ(bolts.size(), before.size() + 1);
    const Entity& bolt = b.g.Slot(bolts.back());
    EXPECT_EQ(bolt.hp, 8);
    EXPECT_EQ(bolt.points, 1);
    EXPECT_EQ(bolt.x, 1520);
    EXPECT_EQ(bolt.y, spark.y);
    EXPECT_DOUBLE_EQ(bolt.vx, 1440 + r[4] * 160.0f);
    EXPECT_DOUBLE_EQ(bolt.vy, 1440 + 80 - r[5] * 1600.0f);
}

TEST(Beam, NoTargetNoDamageNoSparkAndBoltsFromTheTop) {
    BeamGame b;
    b.Enemy(30, 1440, 1600); // below the ship
    // With no target there is no jitter and no spark, so the single draw is the bolt chance.
    b.g.play.Seed = SeedWhere(1, [](const std::vector<float>& r) { return r[0] < 0.05f; });
    std::vector<int> before = b.Live(kKindLightningBolt);
    UpdateBeam(b.g, b.head);
    EXPECT_EQ(b.Anims(), Cut(0, 15));
    EXPECT_EQ(b.g.Slot(30).hp, 100);
    EXPECT_TRUE(b.Live(kKindParticle).empty());
    std::vector<int> bolts = b.Live(kKindLightningBolt);
    ASSERT_EQ(bolts.size(), before.size() + 1);
    EXPECT_EQ(b.g.Slot(bolts.back()).y, 150);
    // One draw per pass without a bolt.
    b.g.play.Seed = SeedWhere(1, [](const std::vector<float>& r) { return r[0] >= 0.05f; });
    float after = SeedAfter(b.g.play.Seed, 1);
    UpdateBeam(b.g, b.head);
    EXPECT_EQ(b.g.play.Seed, after);
}

TEST(Beam, PowerStopsAt2000WhileTheBeamKeepsHitting) {
    BeamGame b;
    b.Enemy(30, 1440, 800);
    b.g.Slot(30).hp = 1000;
    b.g.Player().points = 1997;
    // Five hits add 2 each but stop at 2000 after two, while hp keeps falling to 1000 − 10.
    for (int i = 0; i < 5; ++i) UpdateBeam(b.g, b.head);
    EXPECT_EQ(b.g.Player().points, 2000);
    EXPECT_EQ(b.g.Slot(30).hp, 990);
}

TEST(Beam, GoesInOneUpdateWhenReleasedOrWhenTheShipIsGone) {
    for (bool shipGone : {false, true}) {
        BeamGame b;
        if (shipGone)
            b.g.Player().active = false;
        else
            UpdatePlayerShip(b.g, 0); // released
        UpdateBeam(b.g, b.head);
        EXPECT_TRUE(b.Live(kKindBeam).empty()) << shipGone;
    }
}

// With the real sheets: a target 40 pixels above the ship shows the head, two body pieces
// and the impact, and nothing of the beam above.
TEST(Beam, CutBeamOnScreen) {
    BeamGame b;
    LoadGameData(b.g.assets, VELNOR_DATA_DIR);
    PrepareWorkSheets(b.g);
    // SkipCounter is set to 1 as the bolt tests set it on passes that draw.
    b.g.play.SkipCounter = 1;
    b.Enemy(30, 1440, 840, 160, 200);
    UpdateBeam(b.g, b.head);
    b.g.assets.canvas.Clear();
    for (int k : b.Live(kKindBeam)) DrawEntity(b.g, k);
    auto rowLit = [&](int y) {
        // Ship x 1440 tenths is pixel column 144, and the ship is 16 pixels wide.
        for (int x = 144; x < 160; ++x)
            if (b.g.assets.canvas.surface.Pixel(x, y) != kBlack) return true;
        return false;
    };
    std::vector<int> lit;
    // Rows above the ship's top at pixel 144. The last lit row is 143, so the beam reaches down to
    // the ship.
    for (int y = 0; y < 144; ++y)
        if (rowLit(y)) lit.push_back(y);
    ASSERT_FALSE(lit.empty());
    // The impact piece (21 rows) starts at most 5 pixels above segment 3's place, row 80.
    EXPECT_GE(lit.front(), 75);
    EXPECT_LE(lit.front(), 96);
    EXPECT_EQ(lit.back(), 143);
}
