// Enemy shots against the player ship, its destruction, and the screen shake after a hit.
#include "game/player_hit.h"

#include "behaviours/flash.h"
#include "behaviours/particles.h"
#include "behaviours/rings.h"
#include "core/gamemath.h"
#include "core/kind_ids.h"
#include "core/kind_views.h"
#include "core/numbers.h"
#include "core/settings_file.h"
#include "core/sound_requests.h"
#include "core/spawn.h"
#include "core/text_fields.h"
#include "game/update.h"

#include <cmath>

namespace velnor {

// The hit size is kept as text in the shot's SpeedText field. For example, "30" gives 30 / 3 + 10
// = 20, and a text that is not a number gives no radius.
std::optional<double> EnemyShotHitRadius(const Entity& shot) {
    auto size = ParseNumber(EnemyShotView{shot}.SpeedText());
    if (!size) return std::nullopt;
    return *size / 3 + 10;
}

namespace {

double HitRadius(Game& g, int k) {
    const Entity& shot = g.Slot(k);
    auto radius = EnemyShotHitRadius(shot);
    // A shot whose size text does not parse stops the game with a GameError that names its place
    // and script line; the shot is not skipped.
    if (!radius)
        throw GameError(EntityPlace(g, k, shot.kind, g.ScriptLineOf(k)) + ": hit size " +
                        QuotedText(EnemyShotView{shot}.SpeedText()) +
                        " of an enemy shot is not a number");
    return *radius;
}

// A thin white and a thick blue ring grow from the wreck.
void SpawnDeathRings(Game& g, double cx, double cy) {
    SpawnArgs white = DeathRingArgs(cx, cy);
    ExpandingRingView{white}.Radius() = 20.0;
    SpawnEntity(g, FindFreeSlot(g, 1, false), white);
    SpawnArgs blue = DeathRingArgs(cx, cy);
    blue.points = 20;
    ExpandingRingView{blue}.Blue() = 1.0f;
    SpawnEntity(g, FindFreeSlot(g, 1, false), blue);
}

// Four explosions and a burst of sparks where the ship was.
void SpawnWreck(Game& g, double cx, double cy) {
    for (double spread : {100.0, 50.0, 50.0, 10.0}) {
        int s = FindFreeSlot(g, 1, false);
        SpawnEntity(g, s, ExplosionArgs(cx, cy));
        ExplosionEmitterView explosion{g.Slot(s)}; // into slot -1 when the spawn found no slot
        explosion.Count() = 20;
        explosion.Spread() = spread;
    }
    SpawnArgs sparks = SparkEmitterArgs(cx, cy);
    SetDebris(sparks, 10, 100);
    SpawnEntity(g, FindFreeSlot(g, 1, false), sparks);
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
    g.play.loadout = {};
}

// Every enemy shot on screen dies worthless in its next update.
void CancelEnemyShots(Game& g) {
    // The walk starts at slot 1. It clears every slot that hurts the player, whether the slot is
    // active or not.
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
    for (int k = g.play.entities.NextActive(0); k <= kLastSlot; k = g.play.entities.NextActive(k)) {
        const Entity& shot = g.Slot(k);
        if (!shot.hurtsPlayer) continue;
        Entity& ship = g.Player();
        double cx = ship.x + ship.hitW / 2.0, cy = ship.y + ship.hitH / 2.0;
        double dx = shot.x + shot.hitW / 2.0 - cx, dy = shot.y + shot.hitH / 2.0 - cy;
        // A hit needs the distance between the two centres to be at most the radius; a distance
        // exactly equal to it counts as a hit.
        if (HitRadius(g, k) < std::sqrt(dx * dx + dy * dy)) continue;
        ship.hp -= 1000;
        // For example, 100 points become CLng(67.2 - 8.4) = 59. 10 points give about -1.7, which
        // rounds to -2 and is raised to 0.
        ship.points = CLng(CSng(ship.points) * 0.6722689 - 8.403361);
        if (ship.points < 0) ship.points = 0;
        // ScreenShake runs later in the same pass, so this value gives 40 passes of shaking, one
        // for each step the timer spends above 100.
        ShipView{ship}.DamageTimer() = 140;
        SpawnLightningFlash(g, 30, cx, cy, ship.x, ship.y);
        if (ship.hp > 0) {
            // This also clears hurtsPlayer on shots the loop has not reached yet, so a ship that
            // survives takes at most one hit per pass.
            CancelEnemyShots(g);
            // The shield-holds effect plays when hp is still 1000 or more after this hit takes
            // 1000; below that, the low-shield effect plays.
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
    double& damage = ShipView{g.Player()}.DamageTimer();
    // The offset comes from two random values scaled by damage - 100 and Scale, so its scale
    // shrinks from 40 to 1 as the timer runs down. The whole picture is copied onto itself at that
    // offset, and all its rows are marked as changed.
    if (damage > 100) {
        float r1 = NextRandom(g), r2 = NextRandom(g);
        int s = g.play.Scale;
        Surface& form = g.assets.canvas.surface;
        BitBlt(form, 0, 0, 320 * s, 240 * s, form, CLng((damage - 100) * (r1 - 0.5) * s),
               CLng((damage - 100) * (r2 - 0.5) * s), Rop::SrcCopy);
        g.assets.canvas.MarkRows(0, 240 * s);
    }
    // The timer falls by one every pass, including passes with no shaking.
    damage -= 1;
}

} // namespace velnor
