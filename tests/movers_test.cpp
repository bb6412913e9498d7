// Movers, droppers and drifters: acceleration, leaving the field, braking, bouncing, guns.
#include "behaviours/gun.h"
#include "behaviours/movers.h"
#include "core/gamemath.h"
#include "core/kind_ids.h"
#include "core/spawn.h"
#include "game/update.h"
#include "test_game.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace velnor;

namespace {

// Spawns kind `kind` with sprite row 16 (a 160 × 160 box) into slot 1.
Entity& Place(Game& g, int kind, double x, double y, double vx, double vy) {
    // Only slot 1 is filled, so the drifter's gun in a later test lands in slot 2; any field the
    // initializer leaves out keeps its default.
    SpawnEntity(g, 1,
                {.active = true,
                 .hp = 1,
                 .points = 1,
                 .anim = 16,
                 .animLoop = true,
                 .frame = 1,
                 .tick = 1,
                 .hittable = true,
                 .kind = kind,
                 .x = x,
                 .y = y,
                 .vx = vx,
                 .vy = vy});
    return g.Slot(1);
}

// A mover that accelerates by (accelX, accelY) a pass.
Entity& PlaceMover(Game& g, double x, double y, double vx, double vy, double accelX, float accelY) {
    Entity& e = Place(g, kKindMover, x, y, vx, vy);
    MoverView mover{e};
    // The view reads and writes fields of e itself, which is why a fresh MoverView{e} made later
    // sees the same values.
    mover.AccelX() = accelX;
    mover.AccelY() = accelY;
    return e;
}

// A dropper that brakes by `braking` a pass below its brake line (in pixels).
Entity& PlaceDropper(Game& g, double x, double y, double vx, double vy, double braking,
                     float brakeLine) {
    Entity& e = Place(g, kKindDropper, x, y, vx, vy);
    DropperView dropper{e};
    dropper.Braking() = braking;
    dropper.BrakeLine() = brakeLine;
    return e;
}

int CountKind(const Game& g, int kind) {
    // Slot 0 is never counted; only active entities of the given kind in slots 1 to kLastSlot are.
    int n = 0;
    for (int k = 1; k <= kLastSlot; ++k)
        if (g.play.entities[k].active && g.play.entities[k].kind == kind) ++n;
    return n;
}

// The next two NextRandom values from the game's current seed, without drawing them.
void PeekRandoms(const Game& g, float& r1, float& r2) {
    // A fresh game given the same seed draws the two values UpdateDrifter is about to draw, and
    // the test's own seed stays untouched.
    auto scratch = std::make_unique<Game>();
    scratch->play.Seed = g.play.Seed;
    r1 = NextRandom(*scratch);
    r2 = NextRandom(*scratch);
}

} // namespace

TEST(Mover, AcceleratesAcrossAndDown) {
    TestGame t;
    Entity& e = PlaceMover(t.g, 1000, 1000, 1, 2, 0.5, -0.25f);
    // Each pass adds vx to x and then accelX to vx, so x gains 1, 1.5 and 2 and vx ends at 2.5. In
    // the same way y gains 2, 1.75 and 1.5, and vy ends at 1.25.
    for (int i = 0; i < 3; ++i) UpdateMover(t.g, 1);
    EXPECT_EQ(e.x, 1000 + 1 + 1.5 + 2);
    EXPECT_EQ(e.y, 1000 + 2 + 1.75 + 1.5);
    EXPECT_EQ(e.vx, 2.5);
    EXPECT_EQ(e.vy, 1.25);
    EXPECT_TRUE(e.active);
}

TEST(Mover, NeverStaysStill) {
    TestGame t;
    Entity& e = Place(t.g, kKindMover, 1000, 1000, 0, 0);
    // The first pass sets a zero speed to 0.1 each way before moving. With no acceleration set,
    // the speed stays at 0.1, so two passes add 0.2.
    UpdateMover(t.g, 1);
    UpdateMover(t.g, 1);
    EXPECT_DOUBLE_EQ(e.x, 1000.2); // nudged once, then drifting down-right
    EXPECT_DOUBLE_EQ(e.y, 1000.2);
    EXPECT_DOUBLE_EQ(e.vx, 0.1);
}

TEST(Mover, FreedOnlyWhenWhollyOutsideAndStillMoves) {
    struct Case {
        double x, y;
        bool stays;
    };
    // The field runs from 0 to 3200 across and 0 to 2400 down. Each pair puts the 160-pixel box
    // exactly on one edge, or half a pixel past it.
    const Case cases[] = {
        {-160, 1000, true}, {-160.5, 1000, false}, {3200, 1000, true}, {3200.5, 1000, false},
        {1000, -160, true}, {1000, -160.5, false}, {1000, 2400, true}, {1000, 2400.5, false},
    };
    for (const Case& c : cases) {
        TestGame t;
        Entity& e = Place(t.g, kKindMover, c.x, c.y, 1, 1);
        // Freed or not, x still gains vx = 1 in this pass.
        UpdateMover(t.g, 1);
        EXPECT_EQ(e.active, c.stays) << c.x << ", " << c.y;
        EXPECT_EQ(e.x, c.x + 1) << c.x << ", " << c.y;
    }
}

TEST(Dropper, BrakesBelowItsLineThenLeavesAsAMover) {
    TestGame t;
    Entity& e = PlaceDropper(t.g, 1000, 0, 0, 8, 0.5, 10); // brake line y = 100
    int pass = 0;
    // The 100-pass cap ends the loop if the dropper never turns into a mover.
    while (e.kind == kKindDropper && pass < 100) {
        UpdateDropper(t.g, 1);
        ++pass;
        if (pass == 12) {
            EXPECT_EQ(e.vy, 8) << "y 96: above the line";
        }
        if (pass == 13) {
            EXPECT_EQ(e.vy, 7.5) << "y 104: braking";
        }
    }
    // Braking 7.5, 7, …, 0 takes it to 164; the pass after that turns it.
    EXPECT_EQ(pass, 29);
    EXPECT_EQ(e.kind, kKindMover);
    EXPECT_EQ(e.y, 164);
    EXPECT_EQ(e.vx, 0);
    EXPECT_EQ(e.vy, 0);
    EXPECT_EQ(MoverView{e}.AccelX(), 1);
    EXPECT_EQ(MoverView{e}.AccelY(), 0);
    // Its speed is zero, so the pass first sets vx to 0.1 and moves by it, then adds AccelX 1,
    // giving x 1000.1 and vx 1.1.
    UpdateMover(t.g, 1);
    EXPECT_DOUBLE_EQ(e.x, 1000.1);
    EXPECT_DOUBLE_EQ(e.vx, 1.1);
}

TEST(Dropper, LeavesTowardsTheNearerSide) {
    for (double x : {1600.0, 1600.5}) {
        TestGame t;
        Entity& e = PlaceDropper(t.g, x, 500, 0.05, 0, 0.1, 0);
        // With vy already 0, one pass turns it. AccelX is twice the braking: +0.2 at x 1600 and
        // -0.2 at 1600.5, just as braking 0.5 gave 1 above.
        UpdateDropper(t.g, 1);
        EXPECT_EQ(e.kind, kKindMover);
        EXPECT_DOUBLE_EQ(MoverView{e}.AccelX(), x > 1600 ? -0.2 : 0.2) << x;
    }
}

TEST(Dropper, BrakeLineComparedInSinglePrecision) {
    // 0.1f × 10 is 1.0000000149 in double but exactly 1 in single precision.
    TestGame t;
    Entity& e = PlaceDropper(t.g, 1000, 0.5, 0, 0.5, 0.25, 0.1f);
    // The move puts y at 1, exactly on a line of 0.1f × 10, and vy still drops to 0.25, so a
    // dropper on the line brakes. A line computed in double lies just past 1 and would leave vy at
    // 0.5.
    UpdateDropper(t.g, 1);
    EXPECT_EQ(e.y, 1);
    EXPECT_EQ(e.vy, 0.25);
}

TEST(Drifter, BouncesOffTheSideAndTheTop) {
    TestGame t;
    Game& g = t.g;
    SpawnPlayer(g); // below and to the right: steering adds 0.1 to both
    Entity& e = Place(g, kKindDrifter, -1, -5, -0.5, -3);
    DrifterView drifter{e};
    drifter.GunCountdown() = 100;
    float r1, r2;
    PeekRandoms(g, r1, r2);
    // Steering first makes the speed (-0.4, -2.9). x < 0 reverses vx to 0.4 with x left in place,
    // while y < 0 reverses vy and sets y to 0. Both are then moved, damped by 0.999 and given a
    // random part of 0.01 × r.
    UpdateDrifter(g, 1);
    EXPECT_DOUBLE_EQ(e.x, -1 + 0.4);
    EXPECT_DOUBLE_EQ(e.y, 2.9); // put back to 0, then moved by the reversed speed
    EXPECT_DOUBLE_EQ(e.vx, r1 * 0.01 + 0.4 * 0.999);
    EXPECT_DOUBLE_EQ(e.vy, r2 * 0.01 + 2.9 * 0.999);
    EXPECT_EQ(drifter.GunCountdown(), 99);
    EXPECT_TRUE(e.active);
}

TEST(Drifter, SteersTowardsThePlayer) {
    TestGame t;
    Game& g = t.g;
    SpawnPlayer(g); // player x + 80 = 1520, y + 80 = 1520
    struct Case {
        double x, y, dvx, dvy;
    };
    // The drifter's centre is 80 right of and below its corner.
    for (Case c : {Case{1440, 1440, 0.1, 0.1}, Case{1440.5, 1440.5, -0.1, -0.1}}) {
        Entity& e = Place(g, kKindDrifter, c.x, c.y, 1, 1);
        DrifterView{e}.GunCountdown() = 100;
        float r1, r2;
        PeekRandoms(g, r1, r2);
        // The player's centre is at 1520. At 1440 the centres are equal and steering still adds
        // 0.1; half a pixel further on, it subtracts 0.1.
        UpdateDrifter(g, 1);
        EXPECT_DOUBLE_EQ(e.vx, r1 * 0.01 + (1 + c.dvx) * 0.999) << c.x;
        EXPECT_DOUBLE_EQ(e.vy, r2 * 0.01 + (1 + c.dvy) * 0.999) << c.x;
    }
}

TEST(Drifter, AttachesAGunEvery3000Passes) {
    TestGame t;
    Game& g = t.g;
    SpawnPlayer(g);
    Entity& e = Place(g, kKindDrifter, 1000, 500, 1, 1);
    DrifterView drifter{e};
    drifter.GunCountdown() = 1;
    drifter.ShotRow() = "18";
    // Countdown 1 reaches 0 in this pass, so the gun spawns in slot 2, the first free slot after
    // the drifter, and the countdown restarts at 3000.
    UpdateDrifter(g, 1);
    ASSERT_EQ(CountKind(g, kKindGun), 1);
    EXPECT_EQ(drifter.GunCountdown(), 3000);
    const Entity& gun = g.Slot(2);
    GunView aimed{gun};
    EXPECT_EQ(gun.kind, kKindGun);
    EXPECT_EQ(gun.vx, 1);
    EXPECT_EQ(gun.vy, 10);
    EXPECT_EQ(aimed.ShotInterval(), 10);
    EXPECT_EQ(aimed.SpeedStep(), 1);
    EXPECT_EQ(aimed.ShotRow(), 18);
    EXPECT_EQ(aimed.SinceShot(), 9999);
    EXPECT_EQ(aimed.BaseSpeed(), "15");
    EXPECT_EQ(gun.hp, 1);
    EXPECT_FALSE(gun.hurtsPlayer);
    EXPECT_FALSE(gun.hittable);
    EXPECT_EQ(gun.x, 0);
    EXPECT_EQ(gun.y, 0);
    // Passes 2 to 3000 bring the countdown from 3000 down to 1, so the second gun comes only in
    // pass 3001.
    for (int pass = 2; pass <= 3000; ++pass) UpdateDrifter(g, 1);
    EXPECT_EQ(CountKind(g, kKindGun), 1);
    UpdateDrifter(g, 1);
    EXPECT_EQ(CountKind(g, kKindGun), 2);
}

TEST(Drifter, BelowTheFieldIsFreedButStillMovesAndArms) {
    TestGame t;
    Game& g = t.g;
    SpawnPlayer(g);
    Entity& e = Place(g, kKindDrifter, 1000, 2401, 1, 1);
    DrifterView drifter{e};
    drifter.GunCountdown() = 2;
    drifter.ShotRow() = "16";
    // At y 2401 it is beyond the field's 2400 and is freed. The pass still moves it by the steered
    // vy of 0.9 and takes 1 off the countdown.
    UpdateDrifter(g, 1);
    EXPECT_FALSE(e.active);
    EXPECT_DOUBLE_EQ(e.y, 2401 + 0.9);
    // Its gun comes in the same pass and takes the slot it has just freed.
    UpdateDrifter(g, 1);
    EXPECT_TRUE(e.active);
    EXPECT_EQ(e.kind, kKindGun);
    EXPECT_EQ(e.vx, 1);
}

TEST(Drifter, ShotRowThatIsNotANumberIsAnError) {
    TestGame t;
    Game& g = t.g;
    SpawnPlayer(g);
    Entity& e = Place(g, kKindDrifter, 1000, 500, 1, 1);
    DrifterView drifter{e};
    drifter.GunCountdown() = 1;
    drifter.ShotRow() = "big";
    try {
        // UpdateEntity dispatches on the slot's kind. Its message must name the slot and the kind,
        // and quote the text that failed to read as a number.
        UpdateEntity(g, 1); // the update names the slot and the kind
        FAIL() << "no error";
    } catch (const GameError& err) {
        std::string what = err.what();
        EXPECT_NE(what.find("drifter, kind 2"), std::string::npos) << what;
        EXPECT_NE(what.find("slot 1"), std::string::npos) << what;
        EXPECT_NE(what.find("\"big\""), std::string::npos) << what;
    }
}
