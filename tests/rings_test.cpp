// The ship's death rings (kind 22) and the blast ring of a large wreck (kind 24): radii and
// pen widths in pixels, lifetimes, the size that earns a blast ring, no real-time effects.
#include "behaviours/rings.h"
#include "core/kind_ids.h"
#include "core/spawn.h"
#include "game/player_hit.h"
#include "game/update.h"
#include "test_game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace velnor;

namespace {

// The expected colours, put through RgbFromBgr so they compare directly with the values
// Surface::Pixel returns.
constexpr uint32_t kBlue = RgbFromBgr(kBgrBlue);
constexpr uint32_t kCyan = RgbFromBgr(kBgrCyan);

// A test game with the ship spawned, every pass presented and the canvas in Merge mode, where
// overlapping pens combine: cyan drawn over blue reads as cyan, as BlastRingFirstCircles expects.
struct RingGame : TestGame {
    // At scale 2 the tests expect every pixel position doubled, so the centre moves from (160,
    // 120) to (320, 240).
    explicit RingGame(int scale = 1) : RingGame(LaunchChoices{.GameScreenSize = scale}) {}
    explicit RingGame(const LaunchChoices& choices) : TestGame(choices) {
        g.play.SkipCounter = 1; // every pass presented
        g.assets.canvas.drawMode = DrawMode::Merge;
        SpawnPlayer(g);
    }
    // Matching slots in rising order, skipping slot 0, the player's. The death-ring test relies on
    // this order to tell the white ring from the blue.
    std::vector<int> Live(int kind) {
        std::vector<int> out;
        for (int k = 1; k <= kLastSlot; ++k)
            if (g.Slot(k).active && g.Slot(k).kind == kind) out.push_back(k);
        return out;
    }
    // The ship, centred on pixel (160, 120), loses its last shield to a shot.
    void DestroyShip() {
        Entity& ship = g.Player();
        ship.x = 1520;
        ship.y = 1040;
        ship.hp = 1000;
        // Slot 1 is overwritten with a shot 80 units below the ship that hurts it, so the single
        // PlayerHitTest finds the contact.
        SpawnEntity(g, 1,
                    {.active = true, .hp = 1, .anim = 2, .hurtsPlayer = true, .kind = kKindMover});
        g.Slot(1).x = ship.x;
        g.Slot(1).y = ship.y + 80;
        PlayerHitTest(g);
    }
    // A hittable entity whose box measures size tenths across plus down dies at (cx, cy).
    void KillLarge(int size, double cx, double cy) {
        SpawnEntity(g, 5, {.active = true, .hp = 1, .hittable = true, .kind = kKindMover});
        Entity& e = g.Slot(5);
        // hitW plus hitH always equals size, with the odd tenth going down. For example, 641 gives
        // 320 across and 321 down. x and y then put the box's centre on (cx, cy).
        e.hitW = size / 2;
        e.hitH = size - size / 2;
        e.x = cx - e.hitW / 2.0;
        e.y = cy - e.hitH / 2.0;
        e.age = 50;
        // With hp 0 the entity dies within this one UpdateEntity, which is where any blast ring
        // appears.
        e.hp = 0;
        UpdateEntity(g, 5);
    }
};

// Pixels right of the centre, by colour, on the row through it.
std::vector<int> Across(const Surface& s, int cx, int cy, uint32_t colour) {
    // Offsets start at 0 on the centre pixel itself and stop at the right edge, so each ring shows
    // as a run of offsets.
    std::vector<int> out;
    for (int i = 0; cx + i < s.Width(); ++i)
        if (s.Pixel(cx + i, cy) == colour) out.push_back(i);
    return out;
}

// The offsets a pen of this width covers around radius, clamped at 0. Band(10, 6) runs from
// ceil(7) = 7 to 12, and Band(20, 1) is just {20}.
std::vector<int> Band(double radius, int width) {
    std::vector<int> out;
    for (int i = std::max(0, static_cast<int>(std::ceil(radius - width / 2.0)));
         i < radius + width / 2.0; ++i)
        out.push_back(i);
    return out;
}

} // namespace

TEST(Rings, DeathRingsGrowAndWidenFrameByFrame) {
    for (int scale : {1, 2}) {
        RingGame r(scale);
        r.DestroyShip();
        std::vector<int> rings = r.Live(kKindExpandingRing);
        ASSERT_EQ(rings.size(), 2u);
        const int white = rings[0], blue = rings[1];
        const int c = 160 * scale, cy = 120 * scale;
        // Only the first five frames are drawn and checked. The white ring has radius 20n and
        // width n - 1 (1 at first); the blue one has radius 20(n - 1) and width 19 + n, so at n =
        // 1 Band(0, 20) fills offsets 0 to 9. Both rings are gone after their fortieth update, and
        // each update leaves the pen width at 1.
        for (int n = 1; n <= 40; ++n) {
            SCOPED_TRACE(::testing::Message() << "scale " << scale << ", frame " << n);
            // Clearing before each ring keeps one ring's pixels out of the other's row.
            r.g.assets.canvas.Clear();
            UpdateExpandingRing(r.g, white);
            if (n <= 5) {
                EXPECT_EQ(Across(r.g.assets.canvas.surface, c, cy, kWhite),
                          Band(20.0 * n * scale, n == 1 ? 1 : n - 1));
            }
            r.g.assets.canvas.Clear();
            UpdateExpandingRing(r.g, blue);
            if (n <= 5) {
                EXPECT_EQ(Across(r.g.assets.canvas.surface, c, cy, kBlue),
                          Band(20.0 * (n - 1) * scale, 19 + n));
            }
            EXPECT_EQ(r.g.assets.canvas.penWidth, 1);
            EXPECT_EQ(r.g.Slot(white).active, n < 40);
            EXPECT_EQ(r.g.Slot(blue).active, n < 40);
        }
    }
}

TEST(Rings, StartDelayWidensWithoutDrawing) {
    RingGame r;
    // (1600, 1200) draws on pixel (160, 120).
    SpawnArgs a = DeathRingArgs(1600, 1200);
    a.hp = 2;
    a.points = 4;
    ExpandingRingView ring{a};
    ring.Radius() = 10.0;
    ring.Growth() = 5.0f;
    ring.Delay() = 2.0f;
    SpawnEntity(r.g, 3, a);
    // For the two delayed updates nothing is drawn while points rises from 4 to 6. The third
    // update draws at radius 10 with width 6, covering offsets 7 to 12.
    for (int pass = 1; pass <= 2; ++pass) UpdateExpandingRing(r.g, 3);
    EXPECT_EQ(Across(r.g.assets.canvas.surface, 160, 120, kWhite), std::vector<int>{});
    EXPECT_EQ(r.g.Slot(3).points, 6);
    UpdateExpandingRing(r.g, 3);
    EXPECT_EQ(Across(r.g.assets.canvas.surface, 160, 120, kWhite), Band(10, 6));
}

TEST(Rings, BlastRingOnlyAbove640AndLivesItsLife) {
    struct Case {
        int size;
        int life; // 0: no blast ring
    } cases[] = {{640, 0}, {641, 32}, {1280, 64}};
    for (const Case& c : cases) {
        RingGame r;
        r.KillLarge(c.size, 1600, 1200);
        std::vector<int> rings = r.Live(kKindBlastRing);
        ASSERT_EQ(rings.size(), c.life ? 1u : 0u) << c.size;
        if (!c.life) continue;
        const int k = rings[0];
        EXPECT_EQ(r.g.Slot(k).hp, c.life);
        int drawn = 0, passes = 0;
        while (r.g.Slot(k).active && passes < 200) {
            r.g.assets.canvas.Clear();
            UpdateBlastRing(r.g, k);
            ++passes;
            // The last inner ring lies exactly on the outer one: look for either colour.
            drawn += !Across(r.g.assets.canvas.surface, 160, 120, kBlue).empty() ||
                     !Across(r.g.assets.canvas.surface, 160, 120, kCyan).empty();
            EXPECT_EQ(r.g.assets.canvas.penWidth, 1);
        }
        // A blast ring lives exactly as many updates as its hp, and all but one of them draw on
        // the centre row.
        EXPECT_EQ(passes, c.life) << c.size;
        EXPECT_EQ(drawn, c.life - 1) << c.size;
    }
}

// L = 40 at scale 1: the first outer circle has width 49 and radius 10, the first inner one
// width 9 and radius (2/40/10 + 0.9) × 11.95; the ellipse is half as tall as wide.
TEST(Rings, BlastRingFirstCircles) {
    RingGame r;
    SpawnEntity(r.g, 3, BlastRingArgs(1600, 1200, 40, 0, 0));
    UpdateBlastRing(r.g, 3);
    const Entity& ring = r.g.Slot(3);
    // After one update x reads 160, in pixels, where the ring was spawned at 1600.
    EXPECT_EQ(ring.x, 160);
    EXPECT_EQ(BlastRingView{ring}.Life(), 40.0f);
    EXPECT_DOUBLE_EQ(ring.vx, 11.95);
    const double inner = (2.0 / 40 / 10 + 0.9) * 11.95;
    const Surface& s = r.g.assets.canvas.surface;
    // The outer band is 0 to 34, because ceil(10 - 24.5) clamps to 0 and the band runs up to below
    // 34.5. The inner radius of about 10.81 gives 7 to 15. Blue shows only outside the cyan: 0 to
    // 6 and 16 to 34.
    std::vector<int> outerBlue = Band(10, 49), innerCyan = Band(inner, 9);
    std::vector<int> blue;
    for (int i : outerBlue)
        if (std::find(innerCyan.begin(), innerCyan.end(), i) == innerCyan.end()) blue.push_back(i);
    EXPECT_EQ(Across(s, 160, 120, kCyan), innerCyan); // blue OR cyan is cyan
    EXPECT_EQ(Across(s, 160, 120, kBlue), blue);
    // Down from the centre: half the radii, the same pens.
    std::vector<int> down;
    for (int i = 1; i <= 60; ++i)
        if (s.Pixel(160, 120 + i) != kBlack) down.push_back(i);
    // Halving the outer radius to 5 while keeping the half-pen of 24.5 puts the last lit pixel
    // below at ceil(29.5) - 1 = 29.
    EXPECT_EQ(down.back(), static_cast<int>(std::ceil(10 * 0.5 + 24.5)) - 1);
    EXPECT_EQ(s.Pixel(160, 120 + 5), kCyan);
}

TEST(Rings, WithoutRealtimeEffectsRingsNeitherDrawNorAge) {
    RingGame r({.NoRealtimeEffects = true});
    r.DestroyShip();
    r.KillLarge(1280, 1600, 1200);
    std::vector<int> rings = r.Live(kKindExpandingRing);
    for (int k : r.Live(kKindBlastRing)) rings.push_back(k);
    // Two death rings plus one blast ring from the size-1280 kill, which has life 64.
    ASSERT_EQ(rings.size(), 3u);
    // A hundred updates, well past either lifetime, must leave every ring active with its hp
    // untouched and the canvas black.
    for (int pass = 0; pass < 100; ++pass)
        for (int k : rings) {
            if (r.g.Slot(k).kind == kKindExpandingRing)
                UpdateExpandingRing(r.g, k);
            else
                UpdateBlastRing(r.g, k);
        }
    for (int k : rings) {
        EXPECT_TRUE(r.g.Slot(k).active);
        EXPECT_EQ(r.g.Slot(k).hp, r.g.Slot(k).kind == kKindExpandingRing ? 40 : 64);
    }
    EXPECT_TRUE(std::all_of(r.g.assets.canvas.surface.Pixels().begin(),
                            r.g.assets.canvas.surface.Pixels().end(),
                            [](uint32_t p) { return p == kBlack; }));
}

TEST(Rings, UnpresentedPassesAgeWithoutDrawing) {
    RingGame r;
    // SkipCounter 0 leaves passes unpresented. The rings still run out in 40 updates but never
    // draw, and scanning from column 0 covers the whole of row 120.
    r.g.play.SkipCounter = 0;
    r.DestroyShip();
    std::vector<int> rings = r.Live(kKindExpandingRing);
    for (int pass = 0; pass < 40; ++pass)
        for (int k : rings) UpdateExpandingRing(r.g, k);
    for (int k : rings) EXPECT_FALSE(r.g.Slot(k).active);
    EXPECT_TRUE(Across(r.g.assets.canvas.surface, 0, 120, kBlue).empty());
    EXPECT_TRUE(Across(r.g.assets.canvas.surface, 0, 120, kWhite).empty());
}
