// UpdateEntity: the part common to every entity (ageing, or the whole death sequence), then
// one dispatch on the kind.
#include "game/update.h"

#include "behaviours/flash.h"
#include "core/gamemath.h"
#include "core/kinds.h"
#include "core/numbers.h"
#include "core/sound_requests.h"
#include "core/spawn.h"
#include "core/stage.h"
#include "game/kinds.h"

namespace velnor {

namespace {

// The turret sprite (row 30) shows one of five cells facing the player.
void TurnTurret(Game& g, Entity& e) {
    e.animLoop = false;
    const Entity& p = g.Player();
    double a = RadToDeg(AngleOf(p.x - e.x, p.y - e.y));
    if (a >= -90 && a <= 22.5)
        e.frame = 5;
    else if (a >= 22.5 && a <= 67.5)
        e.frame = 4;
    else if (a >= 67.5 && a <= 112.5)
        e.frame = 3;
    else if (a >= 112.5 && a <= 157.5)
        e.frame = 2;
    else
        e.frame = 1;
}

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
        SendSound(g, 3, "8");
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
        SendSound(g, 1, "1");
    } else {
        static const char* const kMedium[] = {"10", "17", "18"};
        int n = static_cast<int>(Int(NextRandom(g) * 3.0f));
        SendSound(g, 1, kMedium[n]);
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

// Scores the kill, shows the multiplier and turns the slot into an explosion.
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

void UpdateSteps(Game& g, int k) {
    Entity& e = g.Slot(k);
    if (e.hp <= 0) {
        Die(g, k);
        return;
    }
    if (e.age < 10000) e.age += 1;
    if (e.anim == 30) TurnTurret(g, e);
    const KindInfo* row = FindKind(e.kind);
    if (row && row->update) row->update(g, k);
}

} // namespace

void UpdateEntity(Game& g, int k) {
    WithEntityPlace(g, k, [&] { UpdateSteps(g, k); });
}

std::string EntityPlace(const Game& g, int k, int32_t kind, int32_t scriptLine) {
    std::string place = "slot " + std::to_string(k) + " (" + KindName(kind);
    if (FindKind(kind)) place += ", kind " + std::to_string(kind);
    if (scriptLine > 0) place += ", placed by " + ScriptPlace(g, scriptLine);
    return place + ")";
}

} // namespace velnor
