// An enemy's death: the kill's score and multiplier label, its sound, blast and debris, and the
// explosion that takes its slot.
#include "game/enemy_death.h"

#include "behaviours/flash.h"
#include "behaviours/labels.h"
#include "behaviours/particles.h"
#include "behaviours/rings.h"
#include "core/gamemath.h"
#include "core/kind_ids.h"
#include "core/numbers.h"
#include "core/sound_requests.h"
#include "core/spawn.h"

namespace velnor {

namespace {

// For example, bonusBase 60 and age 20 give 40. Age 70 gives -10, which is raised to 1. bonusBase
// 150 and age 20 give 130, which is held at 100.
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
    MultiplierLabelView label{g.Slot(s)};
    // For the smaller label, m = 48 gives a final size of 48 / 16 + 7 = 10. The full multiplier
    // starts at 50 with a step of -3, against 20 and -2 for the others.
    if (m == 100) {
        label.FinalSize() = 15;
        label.StartSize() = 50;
        label.Growth() = -3;
        label.Italic() = 1.0f;
    } else {
        label.FinalSize() = Int(m / 16.0) + 7;
        label.StartSize() = 20;
        label.Growth() = -2;
        label.Italic() = 0;
    }
    // Only the full multiplier of 100 gets an extra suffix after "x100".
    label.Text() = "x" + std::to_string(m) + (m == 100 ? "\xEF\xBC\x88*'-'" : "");
    label.Age() = 0;
    // The kind is switched after the fields are set, so the simple label gets the same size, step
    // and text.
    if (g.Choices().SimpleMultiplier) label.e.kind = kKindSimpleLabel;
}

// Sound, blast ring, lightning flash and debris of a destroyed target.
void DeathEffects(Game& g, const Entity& e, double cx, double cy) {
    // For example, hitW 200 and hitH 150 give 350: a medium kill, with one of three sounds picked
    // at random. Only sizes above 640 add a blast ring, sized by sz / 20.
    int32_t sz = e.hitW + e.hitH;
    if (sz > 640) {
        SendSound(g, sound::kLargeKill);
        float r1 = NextRandom(g), r2 = NextRandom(g);
        SpawnEntity(g, FindFreeSlot(g, 1, false),
                    BlastRingArgs(cx, cy, CLng(sz / 20.0), (r1 - 0.5) / 10, CSng((r2 - 0.5) / 10)));
    } else if (sz <= 320) {
        SendSound(g, sound::kSmallKill);
    } else {
        static const sound::Effect* const kMedium[] = {
            &sound::kMediumKill, &sound::kMediumKillSparks, &sound::kMediumKillRing};
        int n = static_cast<int>(Int(NextRandom(g) * 3.0f));
        SendSound(g, *kMedium[n]);
    }
    SpawnLightningFlash(g, CLng(sz / 32.0), cx, cy, e.x, e.y);
    int s = FindFreeSlot(g, 1, false);
    SpawnEntity(g, s, SparkEmitterArgs(cx, cy));
    SetDebris(g.Slot(s), 3, 150); // after the spawn: into slot -1 when it found no slot
}

} // namespace

void Die(Game& g, int k) {
    Entity& e = g.Slot(k);
    int32_t m = KillMultiplier(e);
    // The multiplier replaces the slot's age before the slot is reused.
    e.age = m;
    double cx = e.x + e.hitW / 2.0, cy = e.y + e.hitH / 2.0;
    if (m > 1) SpawnLabel(g, m, cx, cy);
    g.play.Score = AddClamped(g.play.Score, static_cast<double>(e.points) * m);
    if (e.hittable) DeathEffects(g, e, cx, cy);
    int32_t sz = e.hitW + e.hitH;
    // For example, sz 700 gives a count of 2 * 6 - 5 = 7 and a spread of 700 * 5 / 300, about
    // 11.7. Below 320 the count would be -5, so it is raised to 1.
    double count = Int(sz / 320.0) * 6 - 5;
    if (count <= 0) count = 1;
    SpawnArgs a = ExplosionArgs(cx, cy);
    ExplosionEmitterView explosion{a};
    explosion.Count() = count;
    explosion.Spread() = sz * 5 / 300.0;
    // Everything read from e must come before this spawn, because it overwrites slot k and with it
    // the entity that e refers to.
    SpawnEntity(g, k, a);
}

} // namespace velnor
