// Ring turrets (kinds 18 and 19): invisible muzzles on an enemy firing turning rings of shots.
#include "behaviours/turrets.h"

#include "behaviours/enemy_shots.h"
#include "core/kind_ids.h"
#include "core/numbers.h"

namespace velnor {

namespace {

constexpr int32_t kRingShotRow = 18;
constexpr int32_t kFullTurn = 360; // direction units; a little more than a real turn

// One ring of `count` shots spaced `step` units apart, starting at `angle`.
void FireRing(Game& g, int32_t speedArg, int32_t mx, int32_t my, int32_t angle, int count,
              int32_t step) {
    for (int i = 0; i < count; ++i) {
        // Each shot gets a fresh speed; the call scales its argument by Rank in place.
        double speed = speedArg;
        FireAimedShot2(g, speed, kRingShotRow, mx, my, angle + i * step);
    }
}

// Turns a ring by `step`; past a full turn it starts again just above 0.
int32_t TurnRing(int32_t angle, double step) {
    int32_t turned = CLng(angle + step);
    return turned > kFullTurn ? 1 : turned;
}

} // namespace

SpawnArgs RingTurretArgs(int32_t kind, int parent, int32_t life, double turn, float interval,
                         int32_t shotSpeed) {
    SpawnArgs a{.active = true,
                .hp = life,
                .points = 0,
                .anim = 0,
                .animLoop = true,
                .frame = 4,
                .tick = 1,
                .hurtsPlayer = false,
                .hittable = true,
                .kind = kind,
                .variant = 0,
                .x = 0,
                .y = 0};
    RingTurretView turret{a};
    turret.Parent() = parent;
    turret.TurnA() = turn;
    turret.TurnB() = turn;
    turret.BurstInterval() = interval;
    turret.ShotSpeed() = shotSpeed;
    return a;
}

void UpdateRingTurret(Game& g, int k) {
    Entity& t = g.Slot(k);
    RingTurretView turret{t};
    const int parent = CLng(turret.Parent());
    turret.BurstCountdown() -= 1;
    if (turret.BurstCountdown() <= 0) {
        turret.BurstCountdown() = turret.BurstInterval();
        const Entity& p = g.Slot(parent);
        int32_t mx = CLng(p.x + p.hitW / 2.0 + t.x);
        int32_t my = CLng(p.y + p.hitH / 2.0 + t.y);
        const bool five = t.kind == kKindRingTurretA;
        const int count = five ? 5 : 8;
        const int32_t step = five ? 72 : 45;
        FireRing(g, turret.ShotSpeed(), mx, my, turret.AngleA(), count, step);
        FireRing(g, turret.ShotSpeed(), mx, my, turret.AngleB(), count, step);
        turret.AngleA() = TurnRing(turret.AngleA(), turret.TurnA());
        turret.AngleB() = TurnRing(turret.AngleB(), turret.TurnB());
    }
    t.hp -= 1;
    // A turret leaves no wreck: it frees itself rather than letting hp run out.
    if (t.hp <= 0 || !g.Slot(parent).active || !g.Slot(parent).hittable) t.active = false;
}

} // namespace velnor
