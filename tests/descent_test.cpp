// The brake-and-retreat descent: braking past its line in single precision, and the turn into
// a climbing mover.
#include "behaviours/descent.h"
#include "behaviours/movers.h"
#include "core/kind_ids.h"
#include "core/spawn.h"
#include "test_game.h"

#include <gtest/gtest.h>

using namespace velnor;

namespace {

constexpr int kSlot = 5;

// As the wave generator places a small enemy: at the top, brake line 0, braking 0.1.
void SpawnDescent(Game& g, double y, double vy, float line = 0, double braking = 0.1) {
    SpawnEntity(g, kSlot,
                {.active = true,
                 .hp = 2,
                 .points = 1,
                 .anim = 2,
                 .animLoop = true,
                 .frame = 1,
                 .tick = 1,
                 .hittable = true,
                 .kind = kKindDescent,
                 .x = 1000,
                 .y = y,
                 .vy = vy});
    DropperView descent{g.Slot(kSlot)};
    descent.Braking() = braking;
    descent.BrakeLine() = line;
}

} // namespace

TEST(Descent, EntersBrakesFromTheLineAndTurnsIntoAClimbingMover) {
    TestGame t;
    Game& g = t.g;
    SpawnDescent(g, -320, 20);
    const Entity& e = g.Slot(kSlot);
    int pass = 0;
    while (e.kind == kKindDescent && pass < 1000) {
        UpdateDescent(g, kSlot);
        ++pass;
        if (pass == 15) {
            EXPECT_EQ(e.vy, 20) << "above the line: no braking";
        }
        if (pass == 16) {
            EXPECT_DOUBLE_EQ(e.vy, 19.9) << "top edge reached: braking starts";
        }
    }
    // 16 passes to the line, then about 200 of braking, about 200 pixels down.
    EXPECT_NEAR(pass, 216, 1);
    EXPECT_NEAR(e.y, 1990, 25);
    EXPECT_EQ(e.kind, kKindMover);
    EXPECT_EQ(e.vx, 0);
    EXPECT_EQ(e.vy, 0);
    EXPECT_EQ(MoverView{e}.AccelY(), -0.2f); // climbs at twice the braking rate
    EXPECT_EQ(MoverView{e}.AccelX(), 0);
    EXPECT_TRUE(e.active);
}

TEST(Descent, StepCases) {
    struct Case {
        const char* what;
        double y, vy;
        float line;
        double yAfter, vyAfter;
        int kindAfter;
    } cases[] = {
        {"at rest above the line", -320, 0, 0, -320, 0, kKindDescent},
        // 499.9999999999 is 500 in single precision: the line is reached.
        {"line compared as singles", 480, 19.9999999999, 50, 499.9999999999, 19.8999999999,
         kKindDescent},
        {"just short of the line", 480, 19, 50, 499, 19, kKindDescent},
        {"turns in the pass its speed drops below 0", 900, 0.05, 0, 900.05, 0, kKindMover},
        {"speed exactly 0 does not turn", 900, 0.1, 0, 900.1, 0, kKindDescent},
    };
    for (const Case& c : cases) {
        TestGame t;
        SpawnDescent(t.g, c.y, c.vy, c.line);
        UpdateDescent(t.g, kSlot);
        const Entity& e = t.g.Slot(kSlot);
        EXPECT_DOUBLE_EQ(e.y, c.yAfter) << c.what;
        EXPECT_NEAR(e.vy, c.vyAfter, 1e-12) << c.what;
        EXPECT_EQ(e.kind, c.kindAfter) << c.what;
    }
}
