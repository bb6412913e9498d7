// The stage-1 wave generator (kind 10): endless waves of enemies, rising difficulty, map wrap.
#include "behaviours/waves.h"

#include "behaviours/gun.h"
#include "behaviours/movers.h"
#include "behaviours/turrets.h"
#include "core/gamemath.h"
#include "core/kind_ids.h"
#include "core/numbers.h"
#include "core/spawn.h"

namespace velnor {

namespace {

constexpr float kMapWrapRow = 3760; // the first window of the 4000-row stage-1 map
constexpr double kPeriodShrink = 0.99997;

// The large dropper itself, rows 31..36.
void SpawnLargeBody(Game& g, int s) {
    int32_t row = 31 + static_cast<int32_t>(Int(NextRandom(g) * 5.0f + 0.5));
    const AnimDef& cell = g.Anim(row);
    double x0 = Int(NextRandom(g) * 3200.0f);
    SpawnArgs a{.active = true,
                .hp = CLng(Int(cell.w / 32.0 * cell.h)),
                .points = CLng(Int(cell.w / 32.0 * cell.h / 2)),
                .anim = row,
                .animLoop = true,
                .frame = 1,
                .tick = 1,
                .hurtsPlayer = false,
                .hittable = true,
                .kind = kKindDropper,
                .variant = 0,
                .x = x0,
                .y = -10.0 * cell.h,
                .vx = 0,
                .vy = 10};
    DropperView{a}.Braking() = 0.1;
    SpawnEntity(g, s, a);
    // Capped after the spawn, so that its kill bonus still counts from the full hp.
    Entity& e = g.Slot(s);
    if (e.hp > 512) e.hp = 512;
}

// Its slow aimed gun.
int AttachLargeGun(Game& g, int s) {
    int gun = FindFreeSlot(g, 1, false);
    SpawnArgs a = GunArgs({.parent = s,
                           .shotsPerBurst = 10,
                           .shotInterval = 2,
                           .speedStep = 2,
                           .shotRow = 16,
                           .baseSpeed = "10"});
    a.animLoop = true;
    a.frame = 4;
    SpawnEntity(g, gun, a);
    return gun;
}

// A ring turret in the gun's slot: such an enemy fires rings instead of aimed bursts.
void ReplaceGunWithRingTurret(Game& g, int s, int gun) {
    float r3 = NextRandom(g);
    bool normal = g.stored.Difficulty == "NORMAL";
    double step = 10 - g.play.Rank / 5000;
    float interval = normal ? CSng(20 - g.play.Rank / 2000) : CSng(6 - g.play.Rank / 30000);
    SpawnEntity(g, gun,
                RingTurretArgs(static_cast<int32_t>(Int(r3 + 18.5)), s, normal ? 170 : 32000, step,
                               interval, 5));
}

// A large dropper (rows 31..36) with a slow aimed gun, which a ring turret may replace.
void SpawnLargeEnemy(Game& g, int s) {
    SpawnLargeBody(g, s);
    int gun = AttachLargeGun(g, s);
    if (NextRandom(g) <= 0.3) ReplaceGunWithRingTurret(g, s, gun);
}

// A small descending enemy of row 2 (hp 2) or of the turret row 30 (hp 4).
void SpawnSmallEnemy(Game& g, int s, int32_t hp, int32_t points, int32_t anim) {
    float r1 = NextRandom(g);
    float r2 = NextRandom(g);
    SpawnArgs a{.active = true,
                .hp = hp,
                .points = points,
                .anim = anim,
                .animLoop = true,
                .frame = 1,
                .tick = 1,
                .hurtsPlayer = false,
                .hittable = true,
                .kind = kKindDescent,
                .variant = 0,
                .x = Int(r1 * 3200.0f),
                .y = -320,
                .vx = 0,
                .vy = r2 * 20.0f};
    DropperView{a}.Braking() = 0.1;
    SpawnEntity(g, s, a);
}

// The aimed gun of a small enemy, already in its firing phase.
void SpawnSmallGun(Game& g, int parent) {
    SpawnEntity(g, FindFreeSlot(g, 1, false),
                GunArgs({.parent = parent,
                         .shotsPerBurst = g.play.Rank / 10000,
                         .shotInterval = 15 - g.play.Rank / 5000,
                         .speedStep = CSng(1 - g.play.Rank / 100000),
                         .shotRow = 15,
                         .baseSpeed = "5",
                         .firing = true}));
}

// One of the two side guns of the turret-sprite enemy: faster, longer bursts.
void SpawnSideGun(Game& g, int parent, double offsetX) {
    const int s = FindFreeSlot(g, 1, false);
    SpawnEntity(g, s,
                GunArgs({.parent = parent,
                         .offsetX = offsetX,
                         .offsetY = 80,
                         .shotsPerBurst = g.play.Rank / 10000 + 5,
                         .shotInterval = 2,
                         .speedStep = 0.2f,
                         .shotRow = 14,
                         .pause = 200,
                         .firing = true}));
    // The speed text goes into the slot's own room for texts: no new string per gun.
    if (s != -1) AssignNumberText(GunView{g.Slot(s)}.BaseSpeed(), g.play.Rank / 7000 + 5);
}

void SpawnSmallWave(Game& g, int s) {
    SpawnSmallEnemy(g, s, 2, 1, 2);
    SpawnSmallGun(g, s);
    int second = FindFreeSlot(g, 1, false);
    SpawnSmallEnemy(g, second, 2, 1, 2);
    SpawnSmallGun(g, second);
    int third = FindFreeSlot(g, 1, false);
    SpawnSmallEnemy(g, third, 4, 2, 30);
    SpawnSideGun(g, third, -80);
    SpawnSideGun(g, third, 80);
}

} // namespace

void UpdateWaveGenerator(Game& g, int k) {
    WaveGeneratorView waves{g.Slot(k)};
    waves.Countdown() -= 1;
    if (waves.Countdown() < 1) {
        int s = FindFreeSlot(g, 1, false);
        if (s >= 1) {
            if (NextRandom(g) <= 0.2)
                SpawnLargeEnemy(g, s);
            else
                SpawnSmallWave(g, s);
        }
        waves.Countdown() = waves.Period();
    }
    waves.Period() *= kPeriodShrink;
    if (g.Player().active) g.play.Rank += 0.5;
    if (g.play.ScrollPos <= 0) g.play.ScrollPos = kMapWrapRow;
}

} // namespace velnor
