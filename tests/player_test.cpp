// The player ship's movement and fire control, its volleys, and its shots' hits.
#include "core/kind_ids.h"
#include "core/kind_views.h"
#include "core/spawn.h"
#include "player/beam.h"
#include "player/ship.h"
#include "player/shot.h"
#include "player/volleys.h"
#include "test_game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace velnor;

namespace {

// Sets up a 40-character history of '0' before spawning, so the fire-control code always has a
// full history to read. The ship spawns at (1440, 1440), which the movement and volley tests
// measure from.
struct ShipGame : TestGame {
    explicit ShipGame(int combatType = 1, int weapon = 1) {
        g.play.loadout = {combatType, weapon, 0};
        g.play.ButtonHistory = std::string(40, '0');
        SpawnPlayer(g);
    }
    // One update of the ship with this pass's input.
    void Pass(int x, int y, int buttons) {
        // The pass number is raised before the update, so log lines carry 1-based pass numbers
        // that match the order of Pass calls.
        ++g.play.passNumber;
        g.play.InputX = static_cast<int16_t>(x);
        g.play.InputY = static_cast<int16_t>(y);
        g.play.InputButtons = buttons;
        UpdatePlayerShip(g, 0);
    }
    // Passes (1-based, from the first Pass) on which a request was logged.
    std::vector<int64_t> PassesWith(const std::string& request) const {
        std::vector<int64_t> out;
        for (const std::string& line : services.soundLog) {
            // Each log line has the form "<pass> <request>". The text after the first space is
            // compared, and the number before it is parsed as the pass.
            size_t space = line.find(' ');
            if (line.substr(space + 1) == request) out.push_back(std::stoll(line.substr(0, space)));
        }
        return out;
    }
    // Collects slots in ascending order, which fixes the order in which the volley tests compare
    // anims, xs and vys.
    std::vector<int> LiveShots() {
        std::vector<int> out;
        for (int k = 1; k <= kLastSlot; ++k)
            if (g.Slot(k).active && g.Slot(k).kind == kKindPlayerShot) out.push_back(k);
        return out;
    }
};

} // namespace

// The first update never moves the ship. On the second, combat type 2 moves 21 straight or 15 on
// each axis diagonally, type 1 moves 15 or 11, and type 0 moves 15. The row is 99 when moving
// left, 100 when still and 98 when moving right.
TEST(PlayerShip, SpeedsByCombatTypeAfterAStillFirstUpdate) {
    struct Case {
        int combatType, x, y;
        double dx, dy;
    } cases[] = {{2, 1, 0, 21, 0},
                 {2, 1, 1, 15, 15},
                 {1, -1, 0, -15, 0},
                 {1, -1, -1, -11, -11},
                 {0, 0, 1, 0, 15}};
    for (const Case& c : cases) {
        ShipGame s(c.combatType);
        s.Pass(c.x, c.y, 0);
        EXPECT_EQ(s.g.Player().x, 1440); // speed factor 0 at spawn
        s.Pass(c.x, c.y, 0);
        EXPECT_EQ(s.g.Player().x, 1440 + c.dx) << c.combatType << " " << c.x << c.y;
        EXPECT_EQ(s.g.Player().y, 1440 + c.dy);
        EXPECT_EQ(s.g.Player().anim, c.x < 0 ? 99 : (c.x == 0 ? 100 : 98));
    }
}

// The ship is clamped to x from −80 to 3120 and y from −80 to 2200. For example, −75 minus a 21
// step gives −80, not −96.
TEST(PlayerShip, StaysWithinItsBounds) {
    ShipGame s(2);
    ShipView{s.g.Player()}.SpeedFactor() = 1;
    s.g.Player().x = -75;
    s.g.Player().y = 2190;
    s.Pass(-1, 1, 0);
    EXPECT_EQ(s.g.Player().x, -80);
    EXPECT_EQ(s.g.Player().y, 2200);
    s.g.Player().x = 3110;
    s.g.Player().y = -70;
    s.Pass(1, -1, 0);
    EXPECT_EQ(s.g.Player().x, 3120);
    EXPECT_EQ(s.g.Player().y, -80);
}

// Button 4 alone (rapid) fires at gaps that alternate 4 and 3 for combat type 1, and every 5
// passes for type 2. The history, newest first, records a shot on every other pass.
TEST(PlayerShip, RapidButtonRhythmByCombatType) {
    ShipGame annihilation(1);
    ShipGame destruction(2);
    for (int i = 0; i < 30; ++i) {
        annihilation.Pass(0, 0, 4);
        destruction.Pass(0, 0, 4);
    }
    // The shot timer starts at 0: the side volley's timer value 3 comes before the first main.
    EXPECT_EQ(annihilation.PassesWith("wave brumo/se03.wav"),
              (std::vector<int64_t>{3, 7, 10, 14, 17, 21, 24, 28}));
    EXPECT_EQ(destruction.PassesWith("wave brumo/se03.wav"),
              (std::vector<int64_t>{5, 10, 15, 20, 25, 30}));
    EXPECT_EQ(annihilation.g.play.ButtonHistory.substr(0, 6), "010101");
}

// Holding button 1 fires on passes 1 and 4. On pass 30 it starts the looped charge sound and a
// beam whose head has row 89 and fifteen segments of row 88, and it slows the ship. The release on
// pass 46 plays se21 once, clears the head and restores full speed.
TEST(PlayerShip, HoldingShotFiresThenChargesTheSword) {
    ShipGame s(1, 1);
    s.g.Player().vy = 100;
    for (int i = 0; i < 45; ++i) s.Pass(0, 0, 1);
    EXPECT_EQ(s.PassesWith("wave brumo/se03.wav"), (std::vector<int64_t>{1, 4}));
    EXPECT_EQ(s.PassesWith("wave brumo/se20.wav loop"), (std::vector<int64_t>{30}));
    EXPECT_EQ(s.PassesWith("ch2 \"19\""), (std::vector<int64_t>{30}));
    const Entity& ship = s.g.Player();
    ShipView state{ship};
    EXPECT_LT(state.SpeedFactor(), 1.0);
    int head = static_cast<int>(state.BeamHead());
    ASSERT_GT(head, 0);
    EXPECT_EQ(s.g.Slot(head).kind, kKindBeam);
    EXPECT_EQ(s.g.Slot(head).anim, 89);
    // The head keeps its fifteen segments' slots, texts included.
    BeamSegments segments{s.g.Slot(head)};
    // The segments are indexed 1 to 15; 1, 9 and 15 sample the start, the middle and the end.
    EXPECT_EQ(s.g.Slot(segments[1]).anim, 88);
    EXPECT_EQ(s.g.Slot(segments[9]).anim, 88);
    EXPECT_EQ(s.g.Slot(segments[15]).anim, 88);
    // Release: the beam is told to go and se21 plays once.
    s.Pass(0, 0, 0);
    s.Pass(0, 0, 0);
    EXPECT_EQ(s.PassesWith("wave brumo/se21.wav"), (std::vector<int64_t>{46}));
    EXPECT_EQ(ShipView{s.g.Player()}.BeamHead(), 0.0f);
    EXPECT_EQ(ShipView{s.g.Player()}.SpeedFactor(), 1.0);
}

// With weapon 2, a held charge fires its first arrow on pass 30 and then every 13 passes (43, 56).
// Each arrow has row 96, vx 100, damage 10 and a vy in [−2, 2).
TEST(PlayerShip, ArrowChargeFiresEveryThirteenPasses) {
    ShipGame s(1, 2);
    s.g.Player().vy = 100;
    for (int i = 0; i < 60; ++i) s.Pass(0, 0, 1);
    EXPECT_EQ(s.PassesWith("wave brumo/se05.wav"), (std::vector<int64_t>{30, 43, 56}));
    const Entity& arrow = s.g.Slot(s.LiveShots().back());
    EXPECT_EQ(arrow.anim, 96);
    EXPECT_EQ(arrow.vx, 100);
    EXPECT_EQ(PlayerShotView{arrow}.Damage(), 10);
    EXPECT_GE(arrow.vy, -2);
    EXPECT_LT(arrow.vy, 2);
}

// Sixty passes of rapid alone never start a charge. With buttons 5 (shot and rapid), every pass is
// recorded as '1', so the shot's rhythm wins over rapid's alternation.
TEST(PlayerShip, RapidNeverChargesAndShotWinsOverRapid) {
    ShipGame s(1, 1);
    for (int i = 0; i < 60; ++i) s.Pass(0, 0, 4);
    EXPECT_TRUE(s.PassesWith("wave brumo/se20.wav loop").empty());
    s.Pass(0, 0, 5);
    EXPECT_EQ(s.g.play.ButtonHistory[0], '1');
    s.Pass(0, 0, 5);
    EXPECT_EQ(s.g.play.ButtonHistory.substr(0, 2), "11");
}

// After a 45-pass hold and its release, eight passes of rapid add no se03 shot.
TEST(PlayerShip, NoTapFireRightAfterALongHold) {
    ShipGame s(2, 2);
    for (int i = 0; i < 45; ++i) s.Pass(0, 0, 1);
    size_t before = s.PassesWith("wave brumo/se03.wav").size();
    s.Pass(0, 0, 0);
    for (int i = 0; i < 8; ++i) s.Pass(0, 0, 4);
    EXPECT_EQ(s.PassesWith("wave brumo/se03.wav").size(), before);
}

// The power thresholds decide how many shots a main volley makes and which rows and x offsets they
// get. For example, combat type 2 at 1501 makes five shots, the row-97 needle at +60 first.
TEST(Volleys, ShotsPerPowerBand) {
    struct Case {
        int combatType, power;
        std::vector<int> anims;
        std::vector<double> xs; // relative to the ship
    } cases[] = {
        {2, 20, {97}, {60}}, // r = 0: the thick needle starts at X + 60
        {2, 21, {94, 94}, {0, 130}},
        {2, 501, {97, 94, 94}, {60, 0, 130}},
        {2, 1001, {94, 94, 94, 94}, {0, 130, -40, 170}},
        {2, 1501, {97, 94, 94, 94, 94}, {60, 0, 130, -40, 170}},
        {1, 20, {90}, {0}},
        {1, 1000, {91}, {-80}},
        {1, 1001, {91, 91}, {-160, 0}},
    };
    for (const Case& c : cases) {
        ShipGame s(c.combatType);
        s.g.Player().points = c.power;
        s.g.play.Seed = 1.0f; // the next random value is 0
        // The volley is handed the first free slot from slot 1, which is where the first shot of
        // the volley goes.
        MainVolley(s.g, FindFreeSlot(s.g, 1, false));
        std::vector<int> anims;
        std::vector<double> xs;
        for (int k : s.LiveShots()) {
            anims.push_back(s.g.Slot(k).anim);
            xs.push_back(s.g.Slot(k).x - 1440);
        }
        EXPECT_EQ(anims, c.anims) << c.combatType << " at " << c.power;
        EXPECT_EQ(xs, c.xs) << c.combatType << " at " << c.power;
    }
}

// Below 1500 power, a side volley makes two shots with vy ±20. At 1500 it makes four, ±25 first
// and then ±20.
TEST(Volleys, SideVolleyBands) {
    struct Case {
        int power;
        std::vector<double> vys;
    } cases[] = {{500, {20, -20}}, {1499, {20, -20}}, {1500, {25, -25, 20, -20}}};
    for (const Case& c : cases) {
        ShipGame s(1);
        s.g.Player().points = c.power;
        SideVolley(s.g);
        std::vector<double> vys;
        for (int k : s.LiveShots()) vys.push_back(s.g.Slot(k).vy);
        EXPECT_EQ(vys, c.vys) << c.power;
    }
}

// With only slot 700 free and power 1500, the first side shot (vy 25) takes that slot and the
// other three are dropped without error.
TEST(Volleys, FullTableLosesOnlyTheShotsWithoutSlot) {
    ShipGame s(1);
    for (int k = 1; k <= kLastSlot; ++k)
        SpawnEntity(s.g, k, {.active = true, .anim = 2, .hittable = true});
    s.g.Slot(700).active = false;
    s.g.Player().points = 1500;
    SideVolley(s.g);
    EXPECT_EQ(s.g.Slot(700).kind, kKindPlayerShot);
    EXPECT_EQ(s.g.Slot(700).vy, 25); // the first shot took the only slot, the rest are lost
}

namespace {

// A shot of the given damage overlapping a hittable 16 × 16 target with the given hp.
struct HitGame : ShipGame {
    // The shot in slot 1 and the target in slot 2 share one position, so a single shot update
    // always overlaps them.
    HitGame(double damage, double hp, int power = 0) {
        g.Player().points = power;
        SpawnEntity(g, 1,
                    {.active = true, .anim = 90, .kind = kKindPlayerShot, .x = 1000, .y = 1000});
        PlayerShotView{g.Slot(1)}.Damage() = damage;
        SpawnEntity(g, 2,
                    {.active = true, .hp = 1, .anim = 2, .hittable = true, .x = 1000, .y = 1000});
        g.Slot(2).hp = hp;
        UpdatePlayerShot(g, 1);
    }
};

} // namespace

TEST(PlayerShot, CreditsTheDamageDealtRoundingHalvesToEven) {
    HitGame even(1, 0.5, 4), odd(1, 0.5, 5);
    EXPECT_EQ(even.g.Player().points, 4);
    EXPECT_EQ(odd.g.Player().points, 6);
    EXPECT_EQ(odd.g.Slot(2).hp, -0.5);
    EXPECT_EQ(odd.g.Slot(1).kind, kKindPlayerShot); // flies on through a destroyed target
    EXPECT_EQ(odd.g.Slot(2).flash, 1);
}

// A target that survives still credits the damage: 1999 + 1 = 2000 power, and the shield is
// expected to be held at 2000. The shot becomes a spark emitter with life 20, row spread 0.9 and
// first row 7, the values the spark tests use.
TEST(PlayerShot, SurvivingTargetTurnsTheShotIntoSparks) {
    HitGame h(1, 3, 1999);
    EXPECT_EQ(h.g.Player().points, 2000);
    EXPECT_EQ(h.g.Player().hp, 2000); // shield capped
    EXPECT_EQ(h.g.Slot(2).hp, 2);
    const Entity& s = h.g.Slot(1);
    SparkEmitterView emitter{s};
    EXPECT_EQ(s.kind, kKindSparkEmitter);
    EXPECT_EQ(s.anim, 0);
    EXPECT_TRUE(s.vx == 0 || s.vx == 1);
    EXPECT_EQ(s.vy, 50);
    EXPECT_EQ(emitter.ParticleLife(), 20);
    EXPECT_EQ(emitter.RowSpread(), 0.9f);
    EXPECT_EQ(emitter.FirstRow(), 7.0f);
}

// Damage 10 against hp 100 credits 10 power and fills slots 3 to 5 with two lightning sparks and
// an impact ring. The channel request is logged once, and the shot becomes a spark emitter with vx
// 10.
TEST(PlayerShot, ArrowHitThrowsLightningAndARing) {
    HitGame h(10, 100);
    EXPECT_EQ(h.g.Player().points, 10);
    EXPECT_EQ(h.g.Slot(2).hp, 90);
    std::vector<int> kinds;
    for (int k = 3; k <= 5; ++k) kinds.push_back(h.g.Slot(k).kind);
    EXPECT_EQ(kinds, (std::vector<int>{kKindLightningSpark, kKindLightningSpark, kKindImpactRing}));
    EXPECT_EQ(h.g.Slot(3).x, 1160); // sparks 16 pixels right of the shot
    EXPECT_EQ(h.g.Slot(4).hp, 20);
    EXPECT_EQ(h.g.Slot(5).x, 840); // the ring 16 pixels left and 32 above
    EXPECT_EQ(h.g.Slot(5).y, 680);
    EXPECT_EQ(h.PassesWith("ch2 \"16\"").size(), 1u);
    EXPECT_EQ(h.g.Slot(1).vx, 10);
    EXPECT_EQ(h.g.Slot(1).kind, kKindSparkEmitter);
}

// A shot at y −330 is freed by this update, yet it still takes 1 hp from the target it overlaps on
// the same pass.
TEST(PlayerShot, LeavingTheTopStillHitsThisPass) {
    ShipGame s;
    SpawnEntity(s.g, 1, {.active = true, .anim = 90, .kind = kKindPlayerShot, .x = 0, .y = -330});
    PlayerShotView{s.g.Slot(1)}.Damage() = 1;
    SpawnEntity(s.g, 2, {.active = true, .hp = 5, .anim = 2, .hittable = true, .x = 0, .y = -330});
    UpdatePlayerShot(s.g, 1);
    EXPECT_FALSE(s.g.Slot(1).active);
    EXPECT_EQ(s.g.Slot(2).hp, 4);
}
