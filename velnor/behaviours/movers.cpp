// Movers (kind 9), droppers (kind 12) and drifters (kind 2): entities moved by their velocity.
#include "behaviours/movers.h"

#include "behaviours/gun.h"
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
    MoverView mover{e};
    e.vx += mover.AccelX();
    e.vy += mover.AccelY();
}

void UpdateDropper(Game& g, int k) {
    Entity& e = g.Slot(k);
    DropperView dropper{e};
    e.y += e.vy;
    // The brake line is compared in single precision.
    if (dropper.BrakeLine() * 10.0f <= CSng(e.y)) e.vy -= dropper.Braking();
    if (e.vy < 0) {
        // Leave towards the nearer side edge at twice the braking rate.
        const double braking = dropper.Braking();
        e.kind = kKindMover;
        e.vx = 0;
        e.vy = 0;
        MoverView mover{e};
        mover.AccelX() = 2 * (e.x > 1600 ? -braking : braking);
        mover.AccelY() = 0;
    }
}

namespace {

// The drifter's gun: bursts of 10 aimed shots, one every 10 passes, at speeds 15, 16, 17 …
// It starts firing at once.
void AttachDrifterGun(Game& g, int k) {
    int s = FindFreeSlot(g, 1, false);
    if (s <= 0) return;
    const std::string& rowText = DrifterView{g.Slot(k)}.ShotRow();
    std::optional<double> row = ParseNumber(rowText);
    if (!row) throw GameError("shot row " + QuotedText(rowText) + " is not a number");
    SpawnArgs a = GunArgs({.parent = k,
                           .shotsPerBurst = 10,
                           .shotInterval = 10,
                           .speedStep = 1,
                           .shotRow = CSng(*row),
                           .sinceShot = 9999,
                           .baseSpeed = "15",
                           .pause = 0});
    a.points = 1;
    a.hurtsPlayer = false;
    SpawnEntity(g, s, a);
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
    DrifterView drifter{e};
    drifter.GunCountdown() -= 1.0f;
    if (e.vx != 0 && e.vy != 0 && drifter.GunCountdown() <= 0) {
        drifter.GunCountdown() = 3000;
        AttachDrifterGun(g, k);
    }
}

} // namespace velnor
