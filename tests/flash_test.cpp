// The lightning flash: trail life, tip bounds, forks, draw order and the drawn segments.
#include "behaviours/flash.h"
#include "core/gamemath.h"
#include "core/kind_ids.h"
#include "core/numbers.h"
#include "core/spawn.h"
#include "core/trail.h"
#include "test_game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace velnor;

namespace {

constexpr uint32_t kBlue = RgbFromBgr(0xFF0000);

// A flash through the game's own spawner, as a destroyed entity leaves it: tip at (tipX, tipY),
// anchored at (x, y). The tests keep it in slot 1.
void SpawnFlash(Game& g, int hp, double tipX, double tipY, double x, double y) {
    g.Slot(1).active = false;
    SpawnLightningFlash(g, hp, x, y, tipX, tipY);
    ASSERT_TRUE(g.Slot(1).active && g.Slot(1).kind == kKindLightningFlash);
}

// Every pass drawn and presented.
void PresentEveryPass(Game& g) {
    g.play.SkipCounter = 1;
}

// The update pass as far as flashes go: every live flash, forks included, in slot order.
void UpdateFlashes(Game& g) {
    for (int k = 1; k <= kLastSlot; ++k)
        if (g.Slot(k).active && g.Slot(k).kind == kKindLightningFlash) UpdateFlash(g, k);
}

int CountFlashes(const Game& g) {
    int n = 0;
    for (int k = 1; k <= kLastSlot; ++k)
        if (g.play.entities[k].active && g.play.entities[k].kind == kKindLightningFlash) ++n;
    return n;
}

bool AllBlack(const Surface& s) {
    return std::all_of(s.Pixels().begin(), s.Pixels().end(),
                       [](uint32_t p) { return p == kBlack; });
}

std::string Point(int x, int y) {
    return FormatDigits(x, 3) + FormatDigits(y, 3);
}

} // namespace

TEST(Flash, StillTipShiftsItsOnePointOutUndrawn) {
    TestGame t;
    Game& g = t.g;
    PresentEveryPass(g);
    SpawnFlash(g, 1, 1000, 800, 1080, 880);
    float seed = g.play.Seed;
    for (int pass = 1; pass <= 20; ++pass) {
        UpdateFlash(g, 1);
        const Entity& f = g.Slot(1);
        LightningView flash{f};
        ASSERT_TRUE(f.active) << "pass " << pass;
        ASSERT_EQ(flash.Trail().size(), 126u);
        // The starting point moves one place back each pass; the tip itself stays empty.
        ASSERT_EQ(flash.Trail().substr(6 * pass, 6), "100080") << "pass " << pass;
        ASSERT_EQ(flash.Trail().find_first_not_of('0', 6 * pass + 6), std::string::npos);
    }
    UpdateFlash(g, 1);
    EXPECT_FALSE(g.Slot(1).active);
    EXPECT_EQ(LightningView{g.Slot(1)}.Trail(), "");
    EXPECT_EQ(g.Slot(1).hp, 1);
    EXPECT_EQ(g.play.Seed, seed);
    EXPECT_TRUE(AllBlack(g.assets.canvas.surface));
}

TEST(Flash, TipThatLeavesStopsAndTheTrailKeepsItsLayout) {
    TestGame t;
    Game& g = t.g;
    // A step of 20000 throws the tip far beyond the right edge in one move.
    SpawnFlash(g, 50, 3000, 1000, 3100, 1100);
    LightningView{g.Slot(1)}.StepX() = 20000;
    UpdateFlash(g, 1);
    const Entity& f = g.Slot(1);
    LightningView flash{f};
    EXPECT_GT(flash.TipX(), 9990);
    EXPECT_EQ(f.hp, 49);
    EXPECT_EQ(flash.Trail().substr(0, 3), "999");
    EXPECT_EQ(flash.Trail().substr(6, 6), "300100");
    EXPECT_EQ(flash.Trail().size(), 126u);
    // The previous tip was still on screen for one more step; then the tip is off and stops.
    UpdateFlash(g, 1);
    EXPECT_EQ(f.hp, 48);
    EXPECT_GT(f.vx, 3200);
    float seed = g.play.Seed;
    int passes = 2;
    while (f.active && passes < 100) {
        UpdateFlash(g, 1);
        ++passes;
        ASSERT_EQ(f.hp, 48); // stopped: no more steps, no more random numbers
        ASSERT_EQ(g.play.Seed, seed);
        if (f.active) {
            ASSERT_EQ(flash.Trail().size(), 126u);
        }
    }
    EXPECT_FALSE(f.active);
    EXPECT_EQ(passes, 23); // the point of the last step has reached the end of the trail
}

TEST(Flash, DrawOrderOfForkAndStep) {
    struct Case {
        float stepX, stepY;
        float childStepX, childStepY; // across the parent's main direction, at half speed
    };
    const Case cases[] = {{0, 0, 0, 0}, {40, -10, 20, 5}, {10, -40, -5, -20}};
    for (const Case& c : cases) {
        TestGame t;
        Game& g = t.g;
        g.play.Seed = 1.0009f; // next draw about 0.9: a fork
        SpawnFlash(g, 10, 1500, 1100, 1600, 1200);
        LightningView{g.Slot(1)}.StepX() = c.stepX;
        LightningView{g.Slot(1)}.StepY() = c.stepY;
        auto scratch = std::make_unique<Game>();
        scratch->play.Seed = g.play.Seed;
        float rFork = NextRandom(*scratch);
        float b = CSng(Int(NextRandom(*scratch) * 100.0f - 50.0f));
        float cc = CSng(Int(NextRandom(*scratch) * 100.0f - 50.0f));
        ASSERT_GT(rFork, 0.8f);

        UpdateFlash(g, 1);
        EXPECT_EQ(g.play.Seed, scratch->play.Seed);
        const Entity& f = g.Slot(1);
        LightningView flash{f};
        double tipX = 1500 + (c.stepX + b);
        float tipY = 1100 + (c.stepY + cc);
        EXPECT_EQ(f.vx, 1500);
        EXPECT_EQ(f.vy, 1100);
        EXPECT_EQ(flash.TipX(), tipX);
        EXPECT_EQ(flash.TipY(), tipY);
        EXPECT_EQ(flash.StepX(), c.stepX + b + (tipX > 1600 ? -30 : 30));
        EXPECT_EQ(flash.StepY(), c.stepY + cc + (1200 >= tipY ? 30 : -30));
        EXPECT_EQ(f.hp, 9);
        EXPECT_EQ(flash.Trail().substr(0, 12), FormatDigits(std::abs(tipX) / 10, 3) +
                                                   FormatDigits(std::abs(tipY) / 10, 3) + "150110");

        const Entity& child = g.Slot(2);
        ASSERT_TRUE(child.active);
        EXPECT_EQ(child.kind, kKindLightningFlash);
        EXPECT_EQ(child.hp, 3);
        EXPECT_EQ(child.points, 1);
        EXPECT_EQ(child.x, 1600);
        EXPECT_EQ(child.y, 1200);
        EXPECT_EQ(child.vx, 1500);
        EXPECT_EQ(child.vy, 1100);
        EXPECT_EQ(LightningView{child}.StepX(), c.childStepX);
        EXPECT_EQ(LightningView{child}.StepY(), c.childStepY);
    }
}

// Without drawing, or on a pass that is not presented, the walk, the forks and the random
// numbers are exactly those of a drawn flash; only the picture differs.
TEST(Flash, DrawingNeverChangesTheWalk) {
    struct Run {
        bool noRealtime;
        bool presented;
    };
    const Run runs[] = {{false, true}, {true, true}, {false, false}};
    std::vector<std::string> firstRun; // per pass: seed, live flashes and the trail of slot 1
    for (const Run& run : runs) {
        TestGame t({.NoRealtimeEffects = run.noRealtime});
        Game& g = t.g;
        g.play.SkipCounter = run.presented ? 1 : 0;
        g.play.Seed = 0.3333f;
        SpawnFlash(g, 30, 1500, 1100, 1600, 1200);
        std::vector<std::string> history;
        int mostFlashes = 0;
        bool drew = false;
        for (int pass = 1; pass <= 60; ++pass) {
            UpdateFlashes(g);
            mostFlashes = std::max(mostFlashes, CountFlashes(g));
            drew = drew || !AllBlack(g.assets.canvas.surface);
            history.push_back(std::to_string(g.play.Seed) + " " + std::to_string(CountFlashes(g)) +
                              " " + LightningView{g.Slot(1)}.Trail());
        }
        EXPECT_GT(mostFlashes, 1); // the walk forked
        EXPECT_EQ(CountFlashes(g), 0);
        EXPECT_EQ(drew, !run.noRealtime && run.presented);
        if (firstRun.empty())
            firstRun = history;
        else
            EXPECT_EQ(history, firstRun);
    }
}

// One segment of a hand-made trail, at each place where its pen changes.
TEST(Flash, SegmentWidthAndColoursByPlaceInTheTrail) {
    struct Case {
        int point; // first point of the segment after the pass, counted from the newest as 1
        int blueRows, whiteRows;
    };
    const Case cases[] = {
        {11, 0, 0}, // the newer half is never drawn
        {12, 1, 2}, // 3 blue under 2 white
        {13, 2, 1}, // 3 blue under 1 white
        {16, 2, 1}, {17, 2, 0}, {18, 1, 0}, {20, 1, 0},
    };
    for (int scale : {1, 2}) {
        TestGame t(scale);
        Game& g = t.g;
        PresentEveryPass(g);
        for (const Case& c : cases) {
            g.assets.canvas.Clear();
            g.assets.canvas.penWidth = 5;
            // Already started, still tip: the pass only shifts the trail by one point.
            SpawnFlash(g, 1, 0, 0, 0, 0);
            Entity& f = g.Slot(1);
            f.points = 0;
            std::string trail(126, '0');
            trail.replace(6 * (c.point - 2), 12, Point(100, 50) + Point(140, 50));
            LightningView{f}.Trail() = trail;
            UpdateFlash(g, 1);
            EXPECT_EQ(g.assets.canvas.penWidth, c.blueRows + c.whiteRows > 0 ? 1 : 5);

            // Across the middle of the segment.
            const Surface& s = g.assets.canvas.surface;
            int blue = 0, white = 0, other = 0;
            for (int y = 40 * scale; y <= 60 * scale; ++y) {
                uint32_t p = s.Pixel(120 * scale, y);
                if (p == kBlue)
                    ++blue;
                else if (p == kWhite)
                    ++white;
                else if (p != kBlack)
                    ++other;
            }
            EXPECT_EQ(blue, c.blueRows) << "point " << c.point << ", scale " << scale;
            EXPECT_EQ(white, c.whiteRows) << "point " << c.point << ", scale " << scale;
            EXPECT_EQ(other, 0);
            // Nothing beyond the segment's own ends.
            EXPECT_EQ(s.Pixel(90 * scale, 50 * scale), kBlack);
            EXPECT_EQ(s.Pixel(150 * scale, 50 * scale), kBlack);
        }
    }
}

// Trails end when they read as the number 0, which a sign in the middle also makes true.
TEST(Trail, ReadsZeroExactlyWhenItsValueIsZero) {
    const std::string zeros(120, '0');
    for (const std::string& trail :
         {std::string(126, '0'), "000000" + zeros, "000001" + zeros, "000000-003150" + zeros,
          "-00315" + zeros, std::string(""), "100000" + zeros, "000000000000" + zeros + "7"}) {
        EXPECT_EQ(TrailReadsZero(trail), Val(trail) == 0) << trail;
    }
}
