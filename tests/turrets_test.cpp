// Ring turrets: the rings' directions and speeds, the burst countdown, the turning and its
// wrap, and how a turret ends.
#include "behaviours/turrets.h"
#include "core/kind_ids.h"
#include "core/spawn.h"
#include "test_game.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace velnor;

namespace {

// The turret names its parent by this slot number through RingTurretArgs.
constexpr int kParent = 5;
constexpr int kTurret = 6;

struct TurretGame : TestGame {
    // A large enemy (128 × 96, centre 1640, 980) carrying a turret as the wave generator
    // makes it on NORMAL.
    explicit TurretGame(int kind = kKindRingTurretA) {
        SpawnEntity(g, kParent,
                    {.active = true,
                     .hp = 384,
                     .points = 192,
                     .anim = 36,
                     .animLoop = true,
                     .frame = 1,
                     .tick = 1,
                     .hittable = true,
                     .kind = kKindDropper,
                     .x = 1000,
                     .y = 500});
        // After the kind and the parent slot, the values below read back as lifetime hp 170,
        // turning step 8, burst interval 15 and shot speed 5.
        SpawnEntity(g, kTurret, RingTurretArgs(kind, kParent, 170, 8, 15, 5));
    }
    Entity& Turret() { return g.Slot(kTurret); }
    // Enemy shots in slot order, which is the order they were fired in.
    std::vector<const Entity*> Shots() {
        std::vector<const Entity*> out;
        for (int k = 1; k <= kLastSlot; ++k)
            if (g.Slot(k).active && g.Slot(k).hurtsPlayer) out.push_back(&g.Slot(k));
        return out;
    }
    // Frees only enemy shots, so the next Shots() sees just what the following update fires.
    void ClearShots() {
        for (int k = 1; k <= kLastSlot; ++k)
            if (g.Slot(k).hurtsPlayer) g.Slot(k).active = false;
    }
};

} // namespace

// Kind A fires rings of 5 shots 72 apart and kind B rings of 8 shots 45 apart, two rings each.
// Positions are in tenths of a pixel: the 128×96 parent at 1000,500 centres at 1000+640, 500+480,
// and each 16×16 shot sits 80 up and to the left so that it centres there.
TEST(RingTurret, FirstBurstFiresBothRingsAroundTheParentsCentre) {
    struct Case {
        int kind, count, step;
    } cases[] = {{kKindRingTurretA, 5, 72}, {kKindRingTurretB, 8, 45}};
    for (const Case& c : cases) {
        TurretGame t(c.kind);
        UpdateRingTurret(t.g, kTurret);
        std::vector<const Entity*> shots = t.Shots();
        ASSERT_EQ(shots.size(), 2u * c.count) << "kind " << c.kind;
        for (size_t i = 0; i < shots.size(); ++i) {
            const Entity& s = *shots[i];
            // The angle restarts with each ring: for kind B, shot 9 is 1 × 45. It is divided by
            // 56.25 before cos and sin.
            double direction = static_cast<double>(static_cast<int>(i) % c.count * c.step);
            EXPECT_EQ(s.kind, kKindMover);
            EXPECT_DOUBLE_EQ(s.vx, std::cos(direction / 56.25) * 5) << "shot " << i;
            EXPECT_DOUBLE_EQ(s.vy, std::sin(direction / 56.25) * 5) << "shot " << i;
            EXPECT_EQ(s.x, 1640 - 80); // row 18 and its turned rows are 16 × 16
            EXPECT_EQ(s.y, 980 - 80);
        }
        // After the burst the countdown is back at the interval, both rings have turned by the
        // step from 0 to 8, and the lifetime hp is down by one.
        EXPECT_EQ(RingTurretView{t.Turret()}.BurstCountdown(), 15);
        EXPECT_EQ(RingTurretView{t.Turret()}.AngleA(), 8);
        EXPECT_EQ(RingTurretView{t.Turret()}.AngleB(), 8);
        EXPECT_EQ(t.Turret().hp, 169);
        EXPECT_TRUE(t.Turret().active);
    }
}

// At rank 20000 every shot carries the speed text "10", while the turret's stored speed stays 5.
TEST(RingTurret, EveryShotGetsTheSameRankedSpeed) {
    TurretGame t;
    t.g.play.Rank = 20000;
    UpdateRingTurret(t.g, kTurret);
    for (const Entity* s : t.Shots()) EXPECT_EQ(s->textA, "10");
    EXPECT_EQ(RingTurretView{t.Turret()}.ShotSpeed(), 5);
}

// Bursts come every 15 passes: 1, 16, 31. The muzzle is the parent's centre plus the turret's x:
// 1000.5 + 640 − 35 = 1605.5, which rounds half to even to 1606.
TEST(RingTurret, FiresEveryIntervalAndMuzzleFollowsOffset) {
    TurretGame t;
    t.g.Slot(kParent).x = 1000.5;
    t.Turret().x = -35; // muzzle at 1605.5, made whole to the even 1606
    std::vector<int> firing;
    for (int pass = 1; pass <= 31; ++pass) {
        t.ClearShots();
        UpdateRingTurret(t.g, kTurret);
        if (!t.Shots().empty()) firing.push_back(pass);
    }
    EXPECT_EQ(firing, (std::vector<int>{1, 16, 31}));
    EXPECT_EQ(t.Shots().front()->x, 1606 - 80);
}

// A rounded sum above 360 restarts at 1 and does not carry the excess. 360+8 and 355+6.5 (361.5,
// rounded to 362) both give 1, while 355+5.5 rounds half to even to 360 and stays.
TEST(RingTurret, RingAnglesTurnAndWrapPastAFullTurn) {
    struct Case {
        int angle;
        double step;
        int after;
    } cases[] = {
        {0, 8, 8},
        {344, 8, 352},
        {352, 8, 360},
        {360, 8, 1},
        {1, 8, 9},
        // The sum is made whole: halves go to the even neighbour.
        {0, 7.5, 8},
        {1, 7.5, 8},
        {355, 5.5, 360},
        {355, 6.5, 1},
    };
    for (const Case& c : cases) {
        TurretGame t;
        RingTurretView{t.Turret()}.AngleA() = c.angle;
        // Ring A's step is the turret's vy; ring B has its own TurnB field.
        t.Turret().vy = c.step;
        RingTurretView{t.Turret()}.AngleB() = c.angle;
        RingTurretView{t.Turret()}.TurnB() = c.step;
        UpdateRingTurret(t.g, kTurret);
        EXPECT_EQ(RingTurretView{t.Turret()}.AngleA(), c.after) << c.angle << " + " << c.step;
        EXPECT_EQ(RingTurretView{t.Turret()}.AngleB(), c.after) << c.angle << " + " << c.step;
    }
}

// Every way a turret ends frees its slot with no explosion and no score. If the parent is gone
// while the countdown is at 0, that pass still fires its burst of 10 before the turret goes.
TEST(RingTurret, EndsWithoutExplosion) {
    struct Case {
        const char* what;
        double hp;
        bool parentActive, parentHittable;
        float countdown;
        size_t shots;
    } cases[] = {
        {"lifetime over", 1, true, true, 5, 0},
        {"parent gone", 100, false, true, 5, 0},
        {"parent not hittable", 100, true, false, 5, 0},
        {"parent gone, burst due", 100, false, true, 0, 10},
    };
    for (const Case& c : cases) {
        TurretGame t;
        t.Turret().hp = c.hp;
        RingTurretView{t.Turret()}.BurstCountdown() = c.countdown;
        t.g.Slot(kParent).active = c.parentActive;
        t.g.Slot(kParent).hittable = c.parentHittable;
        UpdateRingTurret(t.g, kTurret);
        EXPECT_FALSE(t.Turret().active) << c.what;
        EXPECT_EQ(t.Turret().kind, kKindRingTurretA)
            << c.what; // freed, not turned into an explosion
        EXPECT_EQ(t.Shots().size(), c.shots) << c.what;
        EXPECT_EQ(t.g.play.Score, 0) << c.what;
    }
}
