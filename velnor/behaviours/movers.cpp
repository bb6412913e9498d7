// Movers (kind 9), droppers (kind 12) and drifters (kind 2): entities moved by their velocity.
#include "behaviours/movers.h"

#include "core/gamemath.h"
#include "core/kind_ids.h"
#include "core/numbers.h"
#include "core/spawn.h"
#include "core/text_fields.h"

#include <cmath>

namespace velnor {

void UpdateMover(Game& g, int k) {
    Entity& e = g.Slot(k);
    // Freed once wholly outside; the rest of the pass still runs.
    if (!(e.x >= -e.hitW && e.x <= 3200 && e.y >= -e.hitH && e.y <= 2400)) e.active = false;
    if (std::fabs(e.vx) + std::fabs(e.vy) < 0.1) { // a mover never stays still
        e.vx += 0.1;
        e.vy += 0.1;
    }
    e.x += e.vx;
    e.y += e.vy;
    e.vx += e.param;
    e.vy += e.realA;
}

void UpdateDropper(Game& g, int k) {
    Entity& e = g.Slot(k);
    e.y += e.vy;
    // The brake line is compared in single precision.
    if (e.realA * 10.0f <= CSng(e.y)) e.vy -= e.param;
    if (e.vy < 0) {
        // Leave towards the nearer side edge at twice the braking rate.
        e.kind = kKindMover;
        e.vx = 0;
        e.vy = 0;
        e.param = 2 * (e.x > 1600 ? -e.param : e.param);
        e.realA = 0;
    }
}

namespace {

// The drifter's gun: bursts of 10 aimed shots, one every 10 passes, at speeds 15, 16, 17 …
void AttachDrifterGun(Game& g, int k) {
    int s = FindFreeSlot(g, 1, false);
    if (s <= 0) return;
    const Entity& e = g.Slot(k);
    std::optional<double> row = ParseNumber(e.textA);
    if (!row) throw GameError("shot row " + QuotedText(e.textA) + " is not a number");
    SpawnEntity(g, s,
                {.active = true,
                 .hp = 1,
                 .points = 1,
                 .anim = 0,
                 .animLoop = false,
                 .frame = 1,
                 .tick = 1,
                 .hurtsPlayer = false,
                 .hittable = false,
                 .kind = kKindGun,
                 .variant = 0,
                 .x = 0,
                 .y = 0});
    Entity& gun = g.Slot(s);
    gun.vx = k;
    gun.vy = 10;
    gun.param = 10;
    gun.realA = 1;
    gun.realB = CSng(*row);
    gun.realC = 9999;
    gun.textA = "15";
}

} // namespace

void UpdateDrifter(Game& g, int k) {
    Entity& e = g.Slot(k);
    const Entity& p = g.Player();
    if (p.x + 80 >= e.x + e.hitW / 2.0)
        e.vx += 0.1;
    else
        e.vx -= 0.1;
    if (p.y + 80 >= e.y + e.hitH / 2.0)
        e.vy += 0.1;
    else
        e.vy -= 0.1;
    if (!(e.x >= 0 && e.x <= 3200)) e.vx = -e.vx;
    if (e.y > 2400) e.active = false; // the rest of the pass still runs
    if (e.y < 0) {
        e.vy = -e.vy;
        e.y = 0;
    }
    e.x += e.vx;
    e.y += e.vy;
    e.vx = NextRandom(g) * 0.01 + e.vx * 0.999;
    e.vy = NextRandom(g) * 0.01 + e.vy * 0.999;
    e.realA -= 1.0f;
    if (e.vx != 0 && e.vy != 0 && e.realA <= 0) {
        e.realA = 3000;
        AttachDrifterGun(g, k);
    }
}

} // namespace velnor
