// Enemy shots: speed scaling, aiming, sprite orientation, hold fire, free slots and the sound.
#include "behaviours/enemy_shots.h"
#include "core/kind_ids.h"
#include "core/kind_views.h"
#include "core/numbers.h"
#include "core/spawn.h"
#include "test_game.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace velnor;

namespace {

// The player ship's centre as spawned: (1440 + 80, 1440 + 160).
constexpr int32_t kPlayerCx = 1520;
constexpr int32_t kPlayerCy = 1600;
const double kPi = std::atan(1.0) * 4;

// Spawns the player and then empties the sound log, so Sounds() holds only what the shots under
// test play.
struct ShotGame {
    TestGame t;
    Game& g = t.g;
    ShotGame() {
        SpawnPlayer(g);
        t.services.soundLog.clear();
    }
    // Slots holding enemy shots, lowest first.
    std::vector<int> Shots() const {
        std::vector<int> out;
        for (int k = 1; k <= kLastSlot; ++k)
            if (g.play.entities[k].active && g.play.entities[k].kind == kKindMover)
                out.push_back(k);
        return out;
    }
    const std::vector<std::string>& Sounds() const { return t.services.soundLog; }
};

// One shot logs these two entries; two shots log four.
const std::vector<std::string> kShotSound = {"0 ch4 \"15\"", "0 ch4 \"\""};

} // namespace

// Speed is multiplied by Rank / 10000 and written back through the caller's variable: 20000
// doubles 30 to 60, and 15000 turns 5 into 7.5. SpeedText holds the scaled value with no trailing
// zeros.
TEST(EnemyShot, SpeedIsScaledByRankAndWrittenBack) {
    struct Case {
        double rank, speed, scaled;
        const char* text;
    };
    for (Case c :
         {Case{10000, 30, 30, "30"}, Case{20000, 30, 60, "60"}, Case{15000, 5, 7.5, "7.5"}}) {
        SCOPED_TRACE(c.rank);
        ShotGame s;
        s.g.play.Rank = c.rank;
        double speed = c.speed;
        // Straight to the right of the shot, so the velocity is (speed, 0).
        FireAimedShot(s.g, speed, 16, kPlayerCx - 500, kPlayerCy, 0);
        EXPECT_EQ(speed, c.scaled);
        ASSERT_EQ(s.Shots().size(), 1u);
        const Entity& e = s.g.Slot(s.Shots()[0]);
        EXPECT_DOUBLE_EQ(e.vx, c.scaled);
        EXPECT_NEAR(e.vy, 0, 1e-12);
        EXPECT_EQ(EnemyShotView{e}.SpeedText(), c.text);
        EXPECT_EQ(s.Sounds(), kShotSound);
    }
}

TEST(EnemyShot, AimedShotRecord) {
    ShotGame s;
    double speed = 10;
    // 300 left of and 400 above the player's centre: the unit vector is (0.6, 0.8).
    FireAimedShot(s.g, speed, 16, kPlayerCx - 300, kPlayerCy - 400, 0);
    ASSERT_EQ(s.Shots(), std::vector<int>{1});
    const Entity& e = s.g.Slot(1);
    MoverView mover{e};
    EXPECT_EQ(e.x, kPlayerCx - 300 - 80); // row 16 is 16 × 16: centred on the muzzle
    EXPECT_EQ(e.y, kPlayerCy - 400 - 80);
    // The unit vector (0.6, 0.8) times speed 10.
    EXPECT_NEAR(e.vx, 6, 1e-12);
    EXPECT_NEAR(e.vy, 8, 1e-12);
    EXPECT_EQ(e.anim, 16);
    EXPECT_TRUE(e.hurtsPlayer);
    EXPECT_FALSE(e.hittable);
    EXPECT_EQ(e.hp, 1);
    EXPECT_EQ(e.points, 1);
    EXPECT_TRUE(e.animLoop);
    EXPECT_EQ(mover.AccelX(), 0);
    EXPECT_EQ(mover.AccelY(), 0);
}

// With the muzzle straight above or below the player's centre, both cases expect the same fixed
// down-left direction, about (−8.96, 17.88) at speed 20.
TEST(EnemyShot, EqualXFliesDownLeftEvenFromBelow) {
    for (int32_t cy : {kPlayerCy - 600, kPlayerCy + 600}) {
        ShotGame s;
        double speed = 20;
        FireAimedShot(s.g, speed, 16, kPlayerCx, cy, 0);
        ASSERT_EQ(s.Shots().size(), 1u);
        const Entity& e = s.g.Slot(s.Shots()[0]);
        EXPECT_NEAR(e.vx, -0.4480736 * 20, 1e-5) << cy;
        EXPECT_NEAR(e.vy, 0.8939967 * 20, 1e-5) << cy;
    }
}

// Row 18 picks its sprite row from the flight direction: 18 down, 22 for either horizontal aim, 20
// up-left, 24 down-left and 23 at 30 degrees up-right.
TEST(EnemyShot, ElongatedShotFacesItsFlight) {
    struct Case {
        const char* what;
        int32_t cx, cy;
        double angle;
        int32_t anim;
    };
    const Case cases[] = {
        {"down", 0, 0, kPi / 2, 18},
        {"right, aimed", kPlayerCx - 500, kPlayerCy, 0, 22},
        {"left, aimed", kPlayerCx + 500, kPlayerCy, 0, 22},
        {"up-left", 0, 0, -3 * kPi / 4, 20},
        {"down-left", 0, 0, 3 * kPi / 4, 24},
        {"up-right 30 degrees", 0, 0, -kPi / 6, 23},
    };
    for (const Case& c : cases) {
        ShotGame s;
        double speed = 10;
        FireAimedShot(s.g, speed, 18, c.cx, c.cy, c.angle);
        ASSERT_EQ(s.Shots().size(), 1u) << c.what;
        EXPECT_EQ(s.g.Slot(s.Shots()[0]).anim, c.anim) << c.what;
    }
    // Only row 18 turns.
    ShotGame s;
    double speed = 10;
    FireAimedShot(s.g, speed, 16, 0, 0, kPi);
    EXPECT_EQ(s.g.Slot(s.Shots()[0]).anim, 16);
}

TEST(EnemyShot, SecondFormFliesAlongItsDirectionNumber) {
    ShotGame s;
    s.g.play.Rank = 20000;
    double speed = 10;
    // Direction number 0 flies right; at rank 20000 speed 10 becomes 20.
    FireAimedShot2(s.g, speed, 16, 1000, 1000, 0);
    FireAimedShot2(s.g, speed, 18, 1000, 1000, 88);
    // The second call doubles the already doubled 20.
    EXPECT_EQ(speed, 40); // the reused variable compounds the scaling
    ASSERT_EQ(s.Shots(), (std::vector<int>{1, 2}));
    EXPECT_DOUBLE_EQ(s.g.Slot(1).vx, 20);
    EXPECT_EQ(s.g.Slot(1).vy, 0);
    EXPECT_EQ(EnemyShotView{s.g.Slot(1)}.SpeedText(), "20");
    // 88 / 56.25 is just short of a right angle.
    const Entity& down = s.g.Slot(2);
    EXPECT_NEAR(down.vx, std::cos(88 / 56.25) * 40, 1e-12);
    EXPECT_GT(down.vx, 0);
    EXPECT_LT(down.vx, 0.3);
    EXPECT_GT(down.vy, 39.99);
    EXPECT_EQ(down.anim, 18);
    EXPECT_EQ(s.Sounds().size(), 4u);
}

// With the player's vx set to 0.5 neither form fires or plays a sound, yet the speed is still
// scaled.
TEST(EnemyShot, HoldsFireWhileThePlayerRecovers) {
    for (bool second : {false, true}) {
        ShotGame s;
        s.g.play.Rank = 20000;
        s.g.Player().vx = 0.5;
        double speed = 10;
        if (second)
            FireAimedShot2(s.g, speed, 16, 1000, 1000, 0);
        else
            FireAimedShot(s.g, speed, 16, 1000, 1000, 0);
        EXPECT_EQ(speed, 20) << second; // scaled all the same
        EXPECT_TRUE(s.Shots().empty()) << second;
        EXPECT_TRUE(s.Sounds().empty()) << second;
    }
}

// With the player inactive the aimed form does nothing, while the second form still fires and
// sounds.
TEST(EnemyShot, OnlyTheAimedFormNeedsThePlayer) {
    ShotGame s;
    s.g.Player().active = false;
    double speed = 10;
    FireAimedShot(s.g, speed, 16, 1000, 1000, 0);
    EXPECT_TRUE(s.Shots().empty());
    EXPECT_TRUE(s.Sounds().empty());
    FireAimedShot2(s.g, speed, 16, 1000, 1000, 0);
    EXPECT_EQ(s.Shots().size(), 1u);
    EXPECT_EQ(s.Sounds(), kShotSound);
}

TEST(EnemyShot, FullTableRecyclesAnEffectOrDropsTheShot) {
    ShotGame s;
    Game& g = s.g;
    // Entities with anim 0 and no kind fill every slot, so there is neither a free slot nor an
    // effect to take over.
    for (int k = 1; k <= kLastSlot; ++k) SpawnEntity(g, k, {.active = true, .anim = 0});
    double speed = 10;
    FireAimedShot(g, speed, 16, 1000, 1000, 0);
    FireAimedShot2(g, speed, 16, 1000, 1000, 0);
    EXPECT_TRUE(s.Shots().empty());
    EXPECT_TRUE(s.Sounds().empty());
    // Slot(-1) keeps kind 0 as well.
    EXPECT_EQ(g.Slot(-1).kind, 0);
    // A visible harmless effect is overwritten by the next shot.
    SpawnEntity(g, 700, {.active = true, .anim = 9, .kind = kKindParticle});
    FireAimedShot(g, speed, 16, 1000, 1000, 0);
    EXPECT_EQ(s.Shots(), std::vector<int>{700});
    EXPECT_TRUE(g.Slot(700).hurtsPlayer);
}
