// The player's shot (kind 1): flight, one hit per pass, power credit, sparks on survivors.
#include "player/shot.h"

#include "core/gamemath.h"
#include "core/kind_ids.h"
#include "core/numbers.h"
#include "core/sound_requests.h"
#include "core/spawn.h"

namespace velnor {

namespace {

void LightningSpark(Game& g, int slot, int hp, const Entity& shot) {
    SpawnEntity(g, slot,
                {.active = true,
                 .hp = hp,
                 .points = 1,
                 .anim = 0,
                 .animLoop = true,
                 .frame = 1,
                 .tick = 1,
                 .kind = kKindLightningSpark,
                 .x = shot.x + 160,
                 .y = shot.y});
    Entity& spark = g.Slot(slot);
    spark.realB = CSng(Int(NextRandom(g) * 101.0f) - 50);
    spark.realC = CSng(Int(NextRandom(g) * 101.0f) - 50);
}

// A heavy shot that leaves its target alive throws two lightning sparks and an impact ring.
void HeavyImpact(Game& g, Entity& shot) {
    int s = FindFreeSlot(g, 1, false);
    if (s == -1) s = 1; // the first spark always shows, over whatever holds slot 1
    LightningSpark(g, s, 30, shot);
    LightningSpark(g, FindFreeSlot(g, 1, false), 20, shot);
    int ring = FindFreeSlot(g, 1, false);
    SpawnEntity(g, ring,
                {.active = true,
                 .hp = 1,
                 .points = 1,
                 .anim = 13,
                 .animLoop = false,
                 .frame = 1,
                 .tick = 1,
                 .kind = kKindImpactRing,
                 .x = shot.x - 160,
                 .y = shot.y - 320});
    Entity& r = g.Slot(ring);
    r.vx = 24;
    r.param = 1;
    r.realA = NextRandom(g) * 11.0f - 5.0f;
    r.realB = NextRandom(g) * 11.0f - 5.0f;
    SendSound(g, sound::kShotHit);
    shot.x += 160;
    shot.vx = 10;
}

} // namespace

void UpdatePlayerShot(Game& g, int k) {
    Entity& shot = g.Slot(k);
    if (shot.y < -320) {
        shot.active = false; // gone, but it still hurts what it overlaps in this pass
    } else {
        shot.y -= shot.vx;
        shot.x += shot.vy;
    }
    int t = FindHit(g, k, 1);
    if (t <= 0) return;
    Entity& target = g.Slot(t);
    Entity& ship = g.Player();
    if (target.hp < 0) target.hp = 0;
    // The power credit is the damage actually dealt.
    ship.points = CLng(ship.points + (shot.param > target.hp ? target.hp : shot.param));
    if (ship.points > 2000) ship.points = 2000;
    ship.hp += 0.5;
    if (ship.hp > 2000) ship.hp = 2000;
    target.hp -= shot.param;
    target.flash += 1;
    if (target.hp <= 0) return; // flies on through a destroyed target
    if (shot.param != 1) {
        HeavyImpact(g, shot);
    } else {
        shot.x += 20;
        shot.vx = Int(NextRandom(g) * 1.5);
    }
    // The shot stays where it hit as a burst of sparks.
    shot.kind = kKindSparkEmitter;
    shot.anim = 0;
    shot.vy = 50;
    shot.param = 20;
    shot.realA = 0.9f;
    shot.realB = 7;
}

} // namespace velnor
