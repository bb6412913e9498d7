// An enemy's death: the kill's score and multiplier label, its sound, blast and debris, and the
// explosion that takes its slot.
#include "game/enemy_death.h"

#include "behaviours/flash.h"
#include "core/gamemath.h"
#include "core/kind_ids.h"
#include "core/numbers.h"
#include "core/sound_requests.h"
#include "core/spawn.h"

namespace velnor {

namespace {

int32_t KillMultiplier(const Entity& e) {
    if (e.age <= 10) return 100; // killed within its first ten passes
    int32_t m = e.bonusBase - e.age;
    if (m > 100) m = 100;
    if (m < 0) m = 1;
    return m;
}

void SpawnLabel(Game& g, int32_t m, double cx, double cy) {
    int s = FindFreeSlot(g, 1, false);
    SpawnEntity(g, s,
                {.active = true,
                 .hp = 100,
                 .points = 1,
                 .anim = 0,
                 .animLoop = false,
                 .frame = 1,
                 .tick = 1,
                 .kind = kKindMultiplierLabel,
                 .x = cx,
                 .y = cy});
    Entity& label = g.Slot(s);
    if (m == 100) {
        label.vx = 15;
        label.vy = 50;
        label.param = -3;
        label.realB = 1.0f;
    } else {
        label.vx = Int(m / 16.0) + 7;
        label.vy = 20;
        label.param = -2;
        label.realB = 0;
    }
    label.textA = "x" + std::to_string(m) + (m == 100 ? "\xEF\xBC\x88*'-'" : "");
    label.realA = 0;
    if (g.SimpleMultiplier) label.kind = kKindSimpleLabel;
}

// Sound, blast ring, lightning flash and debris of a destroyed target.
void DeathEffects(Game& g, const Entity& e, double cx, double cy) {
    int32_t sz = e.hitW + e.hitH;
    if (sz > 640) {
        SendSound(g, sound::kLargeKill);
        float r1 = NextRandom(g), r2 = NextRandom(g);
        SpawnEntity(g, FindFreeSlot(g, 1, false),
                    {.active = true,
                     .hp = CLng(sz / 20.0),
                     .points = 1,
                     .anim = 0,
                     .animLoop = false,
                     .frame = 1,
                     .tick = 1,
                     .kind = kKindBlastRing,
                     .x = cx,
                     .y = cy,
                     .vx = 10,
                     .vy = 0.5,
                     .param = (r1 - 0.5) / 10,
                     .realA = CSng((r2 - 0.5) / 10),
                     .realB = 50,
                     .realC = 0});
    } else if (sz <= 320) {
        SendSound(g, sound::kSmallKill);
    } else {
        static const sound::Effect* const kMedium[] = {&sound::kMediumKill, &sound::kMediumKillSparks,
                                                      &sound::kMediumKillRing};
        int n = static_cast<int>(Int(NextRandom(g) * 3.0f));
        SendSound(g, *kMedium[n]);
    }
    SpawnLightningFlash(g, CLng(sz / 32.0), cx, cy, e.x, e.y);
    int s = FindFreeSlot(g, 1, false);
    SpawnEntity(g, s,
                {.active = true,
                 .hp = 1,
                 .points = 1,
                 .anim = 0,
                 .animLoop = false,
                 .frame = 1,
                 .tick = 1,
                 .kind = kKindSparkEmitter,
                 .x = cx,
                 .y = cy});
    Entity& debris = g.Slot(s);
    debris.vx = 3;
    debris.vy = 150;
    debris.param = 30;
    debris.realA = 6.0f;
    debris.realB = 0.5f;
}

} // namespace

void Die(Game& g, int k) {
    Entity& e = g.Slot(k);
    int32_t m = KillMultiplier(e);
    e.age = m;
    double cx = e.x + e.hitW / 2.0, cy = e.y + e.hitH / 2.0;
    if (m > 1) SpawnLabel(g, m, cx, cy);
    g.Score = AddClamped(g.Score, static_cast<double>(e.points) * m);
    if (e.hittable) DeathEffects(g, e, cx, cy);
    int32_t sz = e.hitW + e.hitH;
    double vx = Int(sz / 320.0) * 6 - 5;
    if (vx <= 0) vx = 1;
    double vy = sz * 5 / 300.0;
    SpawnEntity(g, k,
                {.active = true,
                 .hp = 30,
                 .points = 1,
                 .anim = 0,
                 .animLoop = false,
                 .frame = 1,
                 .tick = 1,
                 .kind = kKindExplosionEmitter,
                 .x = cx,
                 .y = cy,
                 .vx = vx,
                 .vy = vy});
}

} // namespace velnor
