// Enemy shots against the player ship, its destruction, and the screen shake after a hit.
#include "game/player_hit.h"

#include "behaviours/flash.h"
#include "core/gamemath.h"
#include "core/kind_ids.h"
#include "core/numbers.h"
#include "core/settings_file.h"
#include "core/sound_requests.h"
#include "core/spawn.h"
#include "core/text_fields.h"
#include "game/update.h"

#include <cmath>

namespace velnor {

namespace {

double HitRadius(Game& g, int k) {
    const Entity& shot = g.Slot(k);
    auto size = ParseNumber(shot.textA);
    if (!size)
        throw GameError(EntityPlace(g, k, shot.kind, g.ScriptLineOf(k)) + ": hit size " +
                        QuotedText(shot.textA) + " of an enemy shot is not a number");
    return *size / 3 + 10;
}

// A thin white and a thick blue ring grow from the wreck.
void SpawnDeathRings(Game& g, double cx, double cy) {
    SpawnEntity(g, FindFreeSlot(g, 1, false),
                {.active = true,
                 .hp = 40,
                 .points = 0,
                 .animLoop = true,
                 .frame = 1,
                 .tick = 1,
                 .kind = kKindExpandingRing,
                 .x = cx,
                 .y = cy,
                 .param = 20.0,
                 .realA = 20.0f});
    SpawnEntity(g, FindFreeSlot(g, 1, false),
                {.active = true,
                 .hp = 40,
                 .points = 20,
                 .animLoop = true,
                 .frame = 1,
                 .tick = 1,
                 .kind = kKindExpandingRing,
                 .x = cx,
                 .y = cy,
                 .realA = 20.0f,
                 .realB = 1.0f});
}

// Four explosions and a burst of sparks where the ship was.
void SpawnWreck(Game& g, double cx, double cy) {
    for (double vy : {100.0, 50.0, 50.0, 10.0}) {
        int s = FindFreeSlot(g, 1, false);
        SpawnEntity(g, s,
                    {.active = true,
                     .hp = 30,
                     .points = 1,
                     .animLoop = false,
                     .frame = 1,
                     .tick = 1,
                     .kind = kKindExplosionEmitter,
                     .x = cx,
                     .y = cy});
        g.Slot(s).vx = 20;
        g.Slot(s).vy = vy;
    }
    SpawnEntity(g, FindFreeSlot(g, 1, false),
                {.active = true,
                 .hp = 1,
                 .points = 1,
                 .animLoop = false,
                 .frame = 1,
                 .tick = 1,
                 .kind = kKindSparkEmitter,
                 .x = cx,
                 .y = cy,
                 .vx = 10,
                 .vy = 100,
                 .param = 30,
                 .realA = 6.0f,
                 .realB = 0.5f});
}

void Destroyed(Game& g, double cx, double cy) {
    SpawnDeathRings(g, cx, cy);
    g.Player().hp = 0;
    g.Player().active = false;
    SpawnEntity(g, FindFreeSlot(g, 1, false), {.active = true, .hp = 1, .kind = kKindGameOver});
    SaveSettings(g);
    SpawnWreck(g, cx, cy);
    SendSound(g, sound::kShipDestroyed);
    PlayWave(g, sound::kShipFallsApart);
    g.services->PauseMusic();
    g.loadout = {};
}

// Every enemy shot on screen dies worthless in its next update.
void CancelEnemyShots(Game& g) {
    for (int k = 1; k <= kLastSlot; ++k) {
        Entity& e = g.Slot(k);
        if (!e.hurtsPlayer) continue;
        e.hurtsPlayer = false;
        e.hp = 0;
        e.points = 0;
        e.age = e.bonusBase;
    }
}

} // namespace

void PlayerHitTest(Game& g) {
    for (int k = g.entities.NextActive(0); k <= kLastSlot; k = g.entities.NextActive(k)) {
        const Entity& shot = g.Slot(k);
        if (!shot.hurtsPlayer) continue;
        Entity& ship = g.Player();
        double cx = ship.x + ship.hitW / 2.0, cy = ship.y + ship.hitH / 2.0;
        double dx = shot.x + shot.hitW / 2.0 - cx, dy = shot.y + shot.hitH / 2.0 - cy;
        if (HitRadius(g, k) < std::sqrt(dx * dx + dy * dy)) continue;
        ship.hp -= 1000;
        ship.points = CLng(CSng(ship.points) * 0.6722689 - 8.403361);
        if (ship.points < 0) ship.points = 0;
        ship.vx = 140; // damage timer
        SpawnLightningFlash(g, 30, cx, cy, ship.x, ship.y);
        if (ship.hp > 0) {
            CancelEnemyShots(g);
            const sound::Effect& hit = ship.hp >= 1000 ? sound::kShieldHolds : sound::kShieldLow;
            g.services->SetChannelText(hit.channel, hit.code);
            g.services->SetChannelText(sound::kHitCrunch.channel, sound::kHitCrunch.code);
            g.services->SetChannelText(3, "");
            g.services->SetChannelText(2, "");
        } else {
            // One destruction per pass, even when further shots overlap the wreck.
            Destroyed(g, cx, cy);
            return;
        }
    }
}

void ScreenShake(Game& g) {
    Entity& ship = g.Player();
    if (ship.vx > 100) {
        float r1 = NextRandom(g), r2 = NextRandom(g);
        int s = g.Scale;
        Surface& form = g.canvas.surface;
        BitBlt(form, 0, 0, 320 * s, 240 * s, form, CLng((ship.vx - 100) * (r1 - 0.5) * s),
               CLng((ship.vx - 100) * (r2 - 0.5) * s), Rop::SrcCopy);
    }
    ship.vx -= 1;
}

} // namespace velnor
