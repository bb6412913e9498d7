// The lightning bolt (kind 21): the growth gate, the 5-tenth floor, forks, the trail and its
// end, the negative start, drawing tiers, the shift with the ship, and drawing that never
// changes the bolt's life.
#include "core/gamemath.h"
#include "core/kind_ids.h"
#include "core/numbers.h"
#include "core/spawn.h"
#include "player/bolt.h"
#include "random_seeds.h"
#include "test_game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace velnor;

namespace {

constexpr uint32_t kBlue = RgbFromBgr(kBgrBlue);

struct BoltGame : TestGame {
    explicit BoltGame(int scale = 1) : BoltGame(LaunchChoices{.GameScreenSize = scale}) {}
    explicit BoltGame(const LaunchChoices& choices) : TestGame(choices) {
        SpawnPlayer(g);
        g.Player().x = 1440; // centre line 1520
        g.play.SkipCounter = 1;
    }
    // A bolt as its spawners make it: anchor (x, y), start (vx, vy).
    void Bolt(int slot, int hp, double x, double y, double vx, double vy) {
        SpawnLightningBolt(g, slot, hp, x, y, vx, vy);
    }
    std::vector<int> Live() const {
        std::vector<int> out;
        for (int k = 1; k <= kLastSlot; ++k)
            if (g.play.entities[k].active && g.play.entities[k].kind == kKindLightningBolt)
                out.push_back(k);
        return out;
    }
    // The update pass as far as bolts go, forks included.
    void Pass() {
        for (int k = 1; k <= kLastSlot; ++k)
            if (g.Slot(k).active && g.Slot(k).kind == kKindLightningBolt) UpdateBolt(g, k);
    }
    bool Blank() const {
        const auto& p = g.assets.canvas.surface.Pixels();
        return std::all_of(p.begin(), p.end(), [](uint32_t v) { return v == kBlack; });
    }
};

std::string Point(int x, int y) {
    return FormatDigits(x, 3) + FormatDigits(y, 3);
}

} // namespace

TEST(Bolt, ClosedGateNeverGrowsAndEndsOnThe21stUpdate) {
    struct Case {
        const char* what;
        int hp;
        double vx, vy;
    } cases[] = {
        {"start at 5 tenths", 8, 5, 1500},   {"start right of the screen", 8, 3201, 1500},
        {"start below 2800", 8, 1500, 2801}, {"start at the end height", 8, 1500, 150},
        {"no steps left", 1, 1500, 1500},
    };
    for (const Case& c : cases) {
        BoltGame b;
        b.Bolt(1, c.hp, 1520, 150, c.vx, c.vy);
        float seed = b.g.play.Seed;
        int updates = 0;
        while (b.g.Slot(1).active && updates < 100) {
            UpdateBolt(b.g, 1);
            ++updates;
        }
        EXPECT_EQ(updates, 21) << c.what;
        EXPECT_EQ(b.g.play.Seed, seed) << c.what;
        EXPECT_EQ(b.g.Slot(1).hp, c.hp) << c.what;
        EXPECT_EQ(LightningView{b.g.Slot(1)}.Trail(), "") << c.what;
        EXPECT_EQ(b.Live().size(), 0u) << c.what;
    }
    // Just inside the gate it grows.
    BoltGame b;
    b.Bolt(1, 8, 1520, 150, 6, 151);
    UpdateBolt(b.g, 1);
    EXPECT_EQ(b.g.Slot(1).hp, 7);
}

TEST(Bolt, FirstUpdateWritesTheStartAndTheTrailShiftsNewestFirst) {
    BoltGame b;
    b.Bolt(1, 8, 1520, 150, 1234, 1605);
    UpdateBolt(b.g, 1);
    const Entity& e = b.g.Slot(1);
    LightningView bolt{e};
    ASSERT_EQ(bolt.Trail().size(), 126u);
    EXPECT_EQ(e.vx, 1234); // the previous tip is the start
    EXPECT_EQ(e.vy, 1605);
    EXPECT_EQ(bolt.Trail().substr(0, 6), FormatDigits(std::abs(bolt.TipX()) / 10, 3) +
                                             FormatDigits(std::abs(bolt.TipY()) / 10.0f, 3));
    EXPECT_EQ(bolt.Trail().substr(6, 6), "123161"); // 160.5 rounds up
    EXPECT_EQ(bolt.Trail().find_first_not_of('0', 12), std::string::npos);
}

TEST(Bolt, TipNeverGoesBelowFiveTenths) {
    BoltGame b;
    b.Bolt(1, 8, 200, 100, 10, 600);
    LightningView{b.g.Slot(1)}.StepX() = -1000;
    LightningView{b.g.Slot(1)}.StepY() = -1000;
    UpdateBolt(b.g, 1);
    const Entity& e = b.g.Slot(1);
    LightningView bolt{e};
    EXPECT_EQ(bolt.TipX(), 5);
    EXPECT_EQ(bolt.TipY(), 5.0f);
    EXPECT_EQ(bolt.Trail().substr(0, 12), "001001001060");
    // One more step from there, then the previous tip is at the floor and the gate closes.
    UpdateBolt(b.g, 1);
    EXPECT_EQ(e.vx, 5);
    EXPECT_EQ(bolt.TipX(), 5);
    float seed = b.g.play.Seed;
    UpdateBolt(b.g, 1);
    EXPECT_EQ(e.hp, 6);
    EXPECT_EQ(b.g.play.Seed, seed);
}

TEST(Bolt, NegativeStartEndsInTheFirstUpdate) {
    BoltGame b;
    b.g.assets.canvas.penWidth = 7;
    b.Bolt(1, 15, 0, 150, -30, 1500);
    UpdateBolt(b.g, 1);
    EXPECT_FALSE(b.g.Slot(1).active);
    EXPECT_EQ(LightningView{b.g.Slot(1)}.Trail(), "");
    EXPECT_TRUE(b.Blank());
    EXPECT_EQ(b.g.assets.canvas.penWidth, 7);
}

TEST(Bolt, ForksBelowTwelveStepsAndAlwaysAtThree) {
    struct Case {
        int hp;
        bool forkDraw; // the fork test's draw above 0.7
        int forkHp;    // 0: no fork
    } cases[] = {{12, true, 0}, {11, true, 6}, {4, false, 0}, {3, false, 2}, {5, true, 2}};
    for (const Case& c : cases) {
        BoltGame b;
        b.Bolt(1, c.hp, 1520, 150, 1500, 1600);
        LightningView{b.g.Slot(1)}.StepX() = 20;
        LightningView{b.g.Slot(1)}.StepY() = -10;
        b.g.play.Seed =
            SeedWhere(1, [&](const std::vector<float>& r) { return (r[0] > 0.7) == c.forkDraw; });
        UpdateBolt(b.g, 1);
        std::vector<int> live = b.Live();
        ASSERT_EQ(live.size(), c.forkHp ? 2u : 1u) << "hp " << c.hp;
        if (!c.forkHp) continue;
        const Entity& fork = b.g.Slot(live[1]);
        LightningView bolt{fork};
        EXPECT_EQ(fork.hp, c.forkHp);
        EXPECT_EQ(fork.points, 1);
        EXPECT_EQ(fork.x, 1520);
        EXPECT_EQ(fork.y, 150);
        EXPECT_EQ(fork.vx, 1500); // at the tip before the step
        EXPECT_EQ(fork.vy, 1600);
        EXPECT_EQ(bolt.StepX(), -10.0f);
        EXPECT_EQ(bolt.StepY(), -10.0f);
    }
}

TEST(Bolt, BeamBoltGrowsAtMostSevenStepsAndFadesIn21Updates) {
    BoltGame b;
    b.Bolt(1, 8, 1520, 150, 1500, 1400);
    int steps = 0, since = 0;
    std::string previous;
    while (b.g.Slot(1).active) {
        double hp = b.g.Slot(1).hp;
        b.Pass();
        if (b.g.Slot(1).hp < hp) {
            ++steps;
            since = 0;
        } else {
            ++since;
        }
        ASSERT_LT(since + steps, 100);
    }
    EXPECT_LE(steps, 7);
    EXPECT_GE(steps, 1);
    EXPECT_EQ(since, 21);
    for (int i = 0; i < 30; ++i) b.Pass();
    EXPECT_TRUE(b.Live().empty()) << "forks end too";
}

TEST(Bolt, TipStaysWithin32PixelsOfTheAnchorAndClimbs) {
    BoltGame b;
    b.Bolt(1, 30, 1520, 100, 1520, 2000);
    LightningView{b.g.Slot(1)}.StepX() = 900; // a wild drift is pulled back
    const Entity& e = b.g.Slot(1);
    LightningView bolt{e};
    double lastY = 2000;
    while (e.active && e.hp > 1) {
        UpdateBolt(b.g, 1);
        if (bolt.TipX() == 0) break;
        EXPECT_LE(std::abs(bolt.TipX() - 1520), 320);
        EXPECT_LE(bolt.TipY(), lastY);
        lastY = bolt.TipY();
    }
}

namespace {

// Blue and white pixels along row y from x0 to x1.
std::pair<int, int> PensAcrossRow(const Surface& s, int y, int x0, int x1) {
    int blue = 0, white = 0;
    for (int x = x0; x <= x1; ++x) {
        blue += s.Pixel(x, y) == kBlue;
        white += s.Pixel(x, y) == kWhite;
    }
    return {blue, white};
}

} // namespace

// The newest segment: a growing bolt whose step is straight down from (100, 100) pixels.
TEST(Bolt, NewestSegmentIsBlueUnderWhite) {
    for (int scale : {1, 2}) {
        BoltGame b(scale);
        b.g.Player().x = 920;
        b.Bolt(1, 13, 1000, 150, 1000, 1000);
        LightningView{b.g.Slot(1)}.StepY() = -200;
        // No drift from the sideways draw: floor(r × 70 − 35) = 0.
        b.g.play.Seed = SeedWhere(2, [](const std::vector<float>& r) {
            return r[1] * 70 - 35 >= 0 && r[1] * 70 - 35 < 1;
        });
        UpdateBolt(b.g, 1);
        ASSERT_EQ(LightningView{b.g.Slot(1)}.TipX(), 1000);
        ASSERT_LT(LightningView{b.g.Slot(1)}.TipY(), 800.0f);
        EXPECT_EQ(PensAcrossRow(b.g.assets.canvas.surface, 90 * scale, 90 * scale, 110 * scale),
                  std::make_pair(1, 2));
        EXPECT_EQ(b.g.assets.canvas.penWidth, 1);
    }
}

// One segment of a hand-made trail of a bolt that no longer grows.
TEST(Bolt, OlderSegmentsThinOutAndTheOldestAreNotDrawn) {
    struct Case {
        int point; // first point of the segment after the pass, newest = 1
        int blueRows, whiteRows;
    } cases[] = {
        {2, 2, 1},  {7, 2, 1},  // 3 blue under 1 white
        {8, 2, 0},  {13, 2, 0}, // 2 blue
        {14, 1, 0}, {17, 1, 0}, // 1 blue
        {18, 0, 0}, {20, 0, 0}, // too old to draw
    };
    for (int scale : {1, 2}) {
        BoltGame b(scale);
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << "point " << c.point << ", scale " << scale);
            b.g.assets.canvas.Clear();
            b.g.assets.canvas.penWidth = 5;
            b.Bolt(1, 1, 1520, 150, 0, 0); // anchored on the ship's line: no shift
            Entity& e = b.g.Slot(1);
            e.points = 0;
            std::string trail(126, '0');
            LightningView{e}.Trail() =
                trail.replace(6 * (c.point - 2), 12, Point(100, 50) + Point(140, 50));
            UpdateBolt(b.g, 1);
            const Surface& s = b.g.assets.canvas.surface;
            int blue = 0, white = 0;
            for (int y = 40 * scale; y <= 60 * scale; ++y) {
                blue += s.Pixel(120 * scale, y) == kBlue;
                white += s.Pixel(120 * scale, y) == kWhite;
            }
            EXPECT_EQ(blue, c.blueRows);
            EXPECT_EQ(white, c.whiteRows);
            EXPECT_EQ(b.g.assets.canvas.penWidth, c.blueRows ? 1 : 5);
            EXPECT_EQ(s.Pixel(90 * scale, 50 * scale), kBlack);
            EXPECT_EQ(s.Pixel(150 * scale, 50 * scale), kBlack);
        }
    }
}

// The ship moves 20 pixels right after the bolt was made: the bolt is drawn 10 further.
TEST(Bolt, SlidesWithHalfTheShipsMovement) {
    for (int scale : {1, 2}) {
        std::vector<int> firstColumn;
        for (double shipX : {1440.0, 1640.0}) {
            BoltGame b(scale);
            b.g.Player().x = shipX;
            b.Bolt(1, 1, 1520, 150, 0, 0);
            Entity& e = b.g.Slot(1);
            e.points = 0;
            LightningView{e}.Trail() =
                Point(0, 0) + Point(100, 80) + Point(100, 50) + std::string(108, '0');
            UpdateBolt(b.g, 1);
            int col = -1;
            for (int x = 0; x < 320 * scale && col < 0; ++x)
                if (b.g.assets.canvas.surface.Pixel(x, 65 * scale) != kBlack) col = x;
            firstColumn.push_back(col);
        }
        EXPECT_EQ(firstColumn[1] - firstColumn[0], 10) << "scale " << scale;
    }
}

// Without drawing, or on passes that are not presented, the bolt and its forks live exactly
// as long and draw the same random numbers; only the picture differs.
TEST(Bolt, DrawingNeverChangesItsLife) {
    struct Run {
        bool noRealtime;
        int frameSkip;
    } runs[] = {{false, 1}, {true, 1}, {false, 2}};
    std::vector<std::string> firstRun;
    for (const Run& run : runs) {
        BoltGame b({.FrameSkip = run.frameSkip, .NoRealtimeEffects = run.noRealtime});
        b.g.play.Seed = 0.3333f;
        b.Bolt(1, 15, 1520, 150, 1500, 1600);
        std::vector<std::string> history;
        int mostBolts = 0, drawnPasses = 0;
        for (int pass = 1; pass <= 60; ++pass) {
            b.g.play.SkipCounter = pass % run.frameSkip == 0 ? run.frameSkip : 0;
            b.g.assets.canvas.Clear();
            b.Pass();
            drawnPasses += !b.Blank();
            mostBolts = std::max(mostBolts, static_cast<int>(b.Live().size()));
            history.push_back(std::to_string(b.g.play.Seed) + " " +
                              std::to_string(b.Live().size()) + " " +
                              LightningView{b.g.Slot(1)}.Trail());
        }
        EXPECT_GT(mostBolts, 1); // it forked
        EXPECT_TRUE(b.Live().empty());
        if (run.noRealtime) {
            EXPECT_EQ(drawnPasses, 0);
        } else {
            EXPECT_GT(drawnPasses, run.frameSkip == 1 ? 20 : 10);
        }
        if (run.frameSkip == 2) {
            EXPECT_LE(drawnPasses, 30);
        }
        if (firstRun.empty())
            firstRun = history;
        else
            EXPECT_EQ(history, firstRun);
    }
}
