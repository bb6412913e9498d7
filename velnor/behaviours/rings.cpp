// Rings drawn as circles: the ship's death rings (kind 22), growing and widening after a
// start delay, and the blast ring of a large wreck (kind 24), a flattened blue ring with a
// cyan ring inside that widens while its pen thins.
#include "behaviours/rings.h"

#include "core/numbers.h"

#include <cmath>

namespace velnor {

// Both kinds are pure real-time effects: without them a ring neither draws nor ages, and it
// keeps its slot until the next stage start.

void UpdateExpandingRing(Game& g, int k) {
    if (g.NoRealtimeEffects) return;
    Entity& r = g.Slot(k);
    if (r.realC > 0) {
        r.realC -= 1;
    } else {
        if (g.Presented()) {
            const int s = g.Scale;
            g.canvas.penWidth = r.points > 0 ? r.points : 1;
            g.canvas.Circle(CLng(s * r.x / 10), CLng(s * r.y / 10), s * r.param,
                            r.realB == 1.0f ? kBgrBlue : kBgrWhite);
            g.canvas.penWidth = 1;
        }
        r.hp -= 1;
        if (r.hp == 0) r.active = false;
        r.x += r.vx;
        r.y += r.vy;
        r.param += r.realA;
    }
    // A blue ring (realB 1) sums to a tenth above a whole number: both widen by one pixel.
    r.points = CLng(static_cast<double>(r.realB / 10.0f) + r.points + 1);
}

void UpdateBlastRing(Game& g, int k) {
    if (g.NoRealtimeEffects) return;
    Entity& r = g.Slot(k);
    if (r.realC == 0) { // first update: centre to pixels, life kept
        r.x = r.x / 10;
        r.y = r.y / 10;
        r.realC = CSng(r.hp);
        r.vx = 10.0;
    }
    r.hp -= 1;
    if (r.hp <= 0) {
        r.active = false;
        return;
    }
    const int s = g.Scale;
    const double life = r.realC;
    const int cx = CLng(s * r.x), cy = CLng(s * r.y);
    Canvas& c = g.canvas;
    c.penWidth = CLng(std::floor(r.hp / life * r.realB) * s + 1);
    if (g.Presented()) c.Circle(cx, cy, s * r.vx, kBgrBlue, r.vy);
    r.vx += r.hp / 20;
    c.penWidth = CLng(std::floor(r.hp / life * r.realB) / 6 * s + 1);
    if (g.Presented())
        c.Circle(cx, cy, ((life - r.hp + 1) / life / 10 + 0.9) * r.vx * s, kBgrCyan, r.vy);
    c.penWidth = 1;
    r.x += r.param;
    r.y += r.realA;
}

} // namespace velnor
