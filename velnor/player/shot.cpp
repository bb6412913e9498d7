// The player's shot (kind 1): flight, one hit per pass, power credit, sparks on survivors.
#include "player/shot.h"

#include "core/gamemath.h"
#include "core/kind_ids.h"
#include "core/kind_views.h"
#include "core/lightning.h"
#include "core/numbers.h"
#include "core/sound_requests.h"
#include "core/spawn.h"
#include "player/sparks.h"

namespace velnor {

namespace {

void LightningSpark(Game& g, int slot, int hp, const Entity& shot) {
    SpawnEntity(g, slot, LightningArgs(kKindLightningSpark, hp, shot.x + 160, shot.y));
    LightningSparkView spark{g.Slot(slot)};
    spark.DriftX() = CSng(Int(NextRandom(g) * 101.0f) - 50);
    spark.DriftY() = CSng(Int(NextRandom(g) * 101.0f) - 50);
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
    ImpactRingView r{g.Slot(ring)};
    r.Life() = 24;
    r.Damage() = 1;
    r.DriftX() = NextRandom(g) * 11.0f - 5.0f;
    r.DriftY() = NextRandom(g) * 11.0f - 5.0f;
    SendSound(g, sound::kShotHit);
    shot.x += 160;
    SparkEmitterView{shot}.Count() = 10;
}

} // namespace

SpawnArgs PlayerShotArgs(int anim, int frame, double x, double y, double speed, double drift,
                         double damage) {
    SpawnArgs a{.active = true,
                .hp = 1,
                .points = 0,
                .anim = anim,
                .animLoop = true,
                .frame = frame,
                .tick = 1,
                .kind = kKindPlayerShot,
                .x = x,
                .y = y};
    PlayerShotView shot{a};
    shot.Speed() = speed;
    shot.Drift() = drift;
    shot.Damage() = damage;
    return a;
}

void UpdatePlayerShot(Game& g, int k) {
    Entity& shot = g.Slot(k);
    PlayerShotView flight{shot};
    if (shot.y < -320) {
        shot.active = false; // gone, but it still hurts what it overlaps in this pass
    } else {
        shot.y -= flight.Speed();
        shot.x += flight.Drift();
    }
    int t = FindHit(g, k, 1);
    if (t <= 0) return;
    Entity& target = g.Slot(t);
    Entity& ship = g.Player();
    const double damage = flight.Damage();
    if (target.hp < 0) target.hp = 0;
    // The power credit is the damage actually dealt.
    ship.points = CLng(ship.points + (damage > target.hp ? target.hp : damage));
    if (ship.points > 2000) ship.points = 2000;
    ship.hp += 0.5;
    if (ship.hp > 2000) ship.hp = 2000;
    target.hp -= damage;
    target.flash += 1;
    if (target.hp <= 0) return; // flies on through a destroyed target
    // The shot stays where it hit as a burst of sparks; how many depends on its damage.
    SparkEmitterView sparks{shot};
    if (damage != 1) {
        HeavyImpact(g, shot);
    } else {
        shot.x += 20;
        sparks.Count() = Int(NextRandom(g) * 1.5);
    }
    shot.kind = kKindSparkEmitter;
    shot.anim = 0;
    sparks.Spread() = 50;
    sparks.ParticleLife() = 20;
    sparks.RowSpread() = 0.9f;
    sparks.FirstRow() = 7;
}

} // namespace velnor
