// Enemy shots: one aimed at the player ship (or along an angle), one along a direction number.
#include "behaviours/enemy_shots.h"

#include "core/gamemath.h"
#include "core/kind_ids.h"
#include "core/kind_views.h"
#include "core/numbers.h"
#include "core/sound_requests.h"
#include "core/spawn.h"

#include <cmath>

namespace velnor {

namespace {

// Row 18 is the first of eight elongated shots; pick the one lying along the flight.
int32_t FacingRow(double vx, double vy) {
    double d = RadToDeg(AngleOf(vx, vy));
    if (d < 0) d += 180;
    if (d > 180) d -= 180; // straight left comes out a hair above 180 with the shortened π
    if (d <= 11.25) return 22;
    if (d <= 33.75) return 21;
    if (d <= 56.25) return 20;
    if (d <= 78.75) return 19;
    if (d <= 101.25) return 18;
    if (d <= 123.75) return 25;
    if (d <= 146.25) return 24;
    if (d <= 168.75) return 23;
    return 22;
}

struct HalfSize {
    int32_t w, h;
};

HalfSize HalfSizeOf(const Game& g, int32_t anim) {
    const AnimDef& row = g.Anim(anim);
    return {CLng(row.w * 10 / 2.0), CLng(row.h * 10 / 2.0)};
}

// The shot entity without its velocity, centred on (cx, cy).
void SpawnShot(Game& g, int slot, int32_t anim, int32_t cx, int32_t cy, HalfSize half) {
    SpawnEntity(
        g, slot,
        EnemyShotArgs(anim, static_cast<double>(cx) - half.w, static_cast<double>(cy) - half.h));
}

// Orientation, speed, hit size (the speed as text) and the shot sound.
void FinishShot(Game& g, int slot, int32_t anim, double speed) {
    Entity& s = g.Slot(slot);
    if (anim == 18) s.anim = FacingRow(s.vx, s.vy);
    s.vx *= speed;
    s.vy *= speed;
    MoverView shot{s};
    shot.AccelX() = 0;
    shot.AccelY() = 0;
    AssignNumberText(EnemyShotView{s}.SpeedText(), speed);
    SendSound(g, sound::kEnemyShot);
}

} // namespace

SpawnArgs EnemyShotArgs(int32_t anim, double x, double y) {
    return {.active = true,
            .hp = 1,
            .points = 1,
            .anim = anim,
            .animLoop = true,
            .frame = 1,
            .tick = 1,
            .hurtsPlayer = true,
            .hittable = false,
            .kind = kKindMover,
            .variant = 0,
            .x = x,
            .y = y};
}

void FireAimedShot(Game& g, double& speed, int32_t anim, int32_t cx, int32_t cy, double angle) {
    speed = speed * g.play.Rank / 10000;
    if (ShipView{g.Player()}.DamageTimer() > 0) return; // the ship is recovering from a hit
    HalfSize half = HalfSizeOf(g, anim);
    // The search changes nothing, so a second identical search would find the same slot.
    int slot = FindFreeSlot(g, 1, false);
    if (slot == -1) return;
    if (!g.Player().active) return;
    SpawnShot(g, slot, anim, cx, cy, half);
    Entity& s = g.Slot(slot);
    const Entity& p = g.Player();
    DirectionTo(p.x + p.hitW / 2.0, p.y + p.hitH / 2.0, cx, cy, s.vx, s.vy);
    if (angle != 0) {
        s.vx = std::cos(angle);
        s.vy = std::sin(angle);
    }
    FinishShot(g, slot, anim, speed);
}

void FireAimedShot2(Game& g, double& speed, int32_t anim, int32_t cx, int32_t cy,
                    int32_t direction) {
    speed = speed * g.play.Rank / 10000;
    if (ShipView{g.Player()}.DamageTimer() > 0) return;
    HalfSize half = HalfSizeOf(g, anim);
    int slot = FindFreeSlot(g, 1, false);
    if (slot == -1) return;
    SpawnShot(g, slot, anim, cx, cy, half);
    Entity& s = g.Slot(slot);
    // 56.25 units per radian, not 180/π: the direction numbers' own unit.
    s.vx = std::cos(direction / 56.25);
    s.vy = std::sin(direction / 56.25);
    FinishShot(g, slot, anim, speed);
}

} // namespace velnor
