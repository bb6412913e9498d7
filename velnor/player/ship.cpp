// The player ship (kind 0): sprite row, movement, fire-button history, tap fire and charges.
#include "player/ship.h"
#include "player/bolt.h"

#include "core/gamemath.h"
#include "core/kind_ids.h"
#include "core/kind_views.h"
#include "core/numbers.h"
#include "core/sound_requests.h"
#include "core/spawn.h"
#include "player/beam.h"
#include "player/shot.h"
#include "player/volleys.h"

#include <string_view>

namespace velnor {

namespace {

// ButtonHistory holds the newest pass first, so when its first thirty characters match this, the
// fire button has been held for thirty passes in a row.
constexpr std::string_view kHeld30 = "111111111111111111111111111111";

// The rapid button gives '1' only when the newest entry is '0', so holding it writes 1010… and
// never reaches kHeld30; an empty history also gives '1'.
void PushButtonState(Game& g) {
    char c = '0';
    if (g.play.InputButtons & g.stored.ShotButton)
        c = '1';
    else if (g.play.InputButtons & g.stored.RapidButton)
        c = g.play.ButtonHistory.starts_with('0') ? '1' : '0';
    g.play.ButtonHistory.insert(g.play.ButtonHistory.begin(), c);
    // History is capped at forty entries, which is the span TapFireAllowed reads: entries 10 to
    // 39.
    if (g.play.ButtonHistory.size() > 40) g.play.ButtonHistory.resize(40);
}

void FireArrow(Game& g, Entity& ship, int s) {
    ShipView{ship}.FireTimer() = 0;
    float r1 = NextRandom(g);
    // r1 in [0, 1) puts the arrow between ship.x − 130 and ship.x − 30; the zero speed, drift and
    // damage are overwritten just below.
    SpawnEntity(g, s, PlayerShotArgs(96, 2, ship.x + r1 * 100.0f - 130, ship.y, 0, 0, 0));
    PlayerShotView arrow{g.Slot(s)};
    arrow.Speed() = 100;
    float r2 = NextRandom(g);
    arrow.Drift() = r2 * 4.0f - 2.0f;
    arrow.Damage() = 10;
    PlayWave(g, sound::kArrow);
}

// The sword charge: a lightning bolt, the looping charge sound and a beam head with fifteen
// segments whose slots the head keeps in its own fields.
void StartBeam(Game& g, Entity& ship) {
    // The bolt rises from height 150 towards the ship, and its slot is taken before the head's and
    // the segments'.
    int bolt = FindFreeSlot(g, 1, false);
    float r = NextRandom(g);
    SpawnLightningBolt(g, bolt, 15, ship.x + 80, 150, ship.x + r * 160.0f, ship.y + 160);
    PlayWave(g, sound::kChargeHeld);
    SendSound(g, sound::kChargeStart);
    ShipView state{ship};
    state.FireTimer() = 0;
    int h = FindFreeSlot(g, 1, false);
    // UpdateBeam ends the beam as soon as this goes back to 0.
    state.BeamHead() = static_cast<float>(h);
    SpawnEntity(g, h,
                {.active = true,
                 .hp = 1,
                 .points = 0,
                 .anim = 89,
                 .animLoop = true,
                 .frame = 1,
                 .tick = 1,
                 .kind = kKindBeam,
                 .x = ship.x,
                 .y = ship.y - 160});
    BeamSegments segments{g.Slot(h)};
    for (int i = 1; i <= kBeamSegments; ++i) {
        int seg = FindFreeSlot(g, 1, false);
        // Segment 1 is stored in the head's vx, which IsBeamHead checks to tell the head apart;
        // the segments keep vx 0.
        segments[i] = seg;
        SpawnEntity(g, seg,
                    {.active = true,
                     .hp = 1,
                     .points = 1,
                     .anim = 88,
                     .animLoop = true,
                     .frame = 1,
                     .tick = 1,
                     .kind = kKindBeam});
    }
}

void ChargeHeld(Game& g, Entity& ship, int s) {
    ShipView state{ship};
    // Starting from 1.0, the ship slows by 0.01 per held pass, stopping after fifty passes at
    // about 0.5.
    if (state.SpeedFactor() > 0.5) state.SpeedFactor() -= 0.01;
    if (g.play.loadout.weapon == 2) {
        // The timer rises by one each pass and resets on firing, so an arrow goes out every
        // thirteenth pass.
        if (state.FireTimer() > 12) FireArrow(g, ship, s);
    } else if (state.FireTimer() > 1) {
        StartBeam(g, ship);
    } else if (state.FireTimer() == 1) {
        state.FireTimer() = 0; // one beam per hold: the timer only grows again after a release
    }
}

// Tap fire is blocked after ten idle passes, after eight held passes, or when entries 10 to 39
// show a charge hold that has just ended.
bool TapFireAllowed(const std::string& history) {
    std::string_view h = history;
    return h.substr(0, 10) != "0000000000" && h.substr(0, 8) != "11111111" &&
           h.substr(10, 30) != kHeld30;
}

void ChargeNotHeld(Game& g, Entity& ship, int s) {
    ShipView state{ship};
    if (state.BeamHead() != 0) {
        state.BeamHead() = 0; // the beam sees this and removes itself
        PlayWave(g, sound::kChargeRelease);
    }
    state.SpeedFactor() = 1.0;
    if (!TapFireAllowed(g.play.ButtonHistory)) return;
    if (g.play.loadout.combatType == 2) {
        if (state.FireTimer() > 4) {
            state.FireTimer() = 0;
            // With combatType 2, a main volley fires every fifth pass.
            MainVolley(g, s);
            PlayWave(g, sound::kVolley);
        }
    } else if (state.FireTimer() > 6) {
        state.FireTimer() = 0;
        MainVolley(g, s);
        PlayWave(g, sound::kVolley);
    } else if (state.FireTimer() == 3) {
        SideVolley(g);
        PlayWave(g, sound::kVolley);
    }
}

} // namespace

void UpdatePlayerShip(Game& g, int k) {
    Entity& ship = g.Slot(k);
    ship.anim = g.play.InputX < 0 ? 99 : (g.play.InputX == 0 ? 100 : 98);
    bool destruction = g.play.loadout.combatType == 2;
    // Moving diagonally uses 11 instead of 15, or 15 instead of 21, which is close to the straight
    // speed divided by √2.
    double speed = (g.play.InputX != 0 && g.play.InputY != 0) ? (destruction ? 15 : 11)
                                                              : (destruction ? 21 : 15);
    ShipView state{ship};
    ship.x += state.SpeedFactor() * speed * g.play.InputX;
    ship.y += state.SpeedFactor() * speed * g.play.InputY;
    if (ship.x < -80)
        ship.x = -80;
    else if (ship.x > 3120)
        ship.x = 3120;
    if (ship.y > 2200)
        ship.y = 2200;
    else if (ship.y < -80)
        ship.y = -80;
    // This one free slot serves whichever arrow or volley fires in this pass.
    int s = FindFreeSlot(g, 1, false);
    if (state.FireTimer() < 100) state.FireTimer() += 1;
    // The current pass is pushed before the check, so it counts toward the thirty held passes.
    PushButtonState(g);
    if (std::string_view(g.play.ButtonHistory).substr(0, 30) == kHeld30)
        ChargeHeld(g, ship, s);
    else
        ChargeNotHeld(g, ship, s);
}

} // namespace velnor
