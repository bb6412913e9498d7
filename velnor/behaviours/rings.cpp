// Rings drawn as circles: the ship's death rings (kind 22), growing and widening after a
// start delay, and the blast ring of a large wreck (kind 24), a flattened blue ring with a
// cyan ring inside that widens while its pen thins.
#include "behaviours/rings.h"

#include "core/kind_ids.h"
#include "core/numbers.h"

#include <cmath>

namespace velnor {

SpawnArgs DeathRingArgs(double x, double y) {
    SpawnArgs a{.active = true,
                .hp = 40,
                .points = 0,
                .animLoop = true,
                .frame = 1,
                .tick = 1,
                .kind = kKindExpandingRing,
                .x = x,
                .y = y};
    ExpandingRingView{a}.Growth() = 20.0f;
    return a;
}

SpawnArgs BlastRingArgs(double x, double y, int32_t life, double driftX, float driftY) {
    SpawnArgs a{.active = true,
                .hp = life,
                .points = 1,
                .anim = 0,
                .animLoop = false,
                .frame = 1,
                .tick = 1,
                .kind = kKindBlastRing,
                .x = x,
                .y = y,
                .vx = 10,
                .vy = 0.5};
    BlastRingView ring{a};
    ring.DriftX() = driftX;
    ring.DriftY() = driftY;
    ring.Thickness() = 50;
    return a;
}

// Both kinds are pure real-time effects: without them a ring neither draws nor ages, and it
// keeps its slot until the next stage start.

void UpdateExpandingRing(Game& g, int k) {
    if (g.Choices().NoRealtimeEffects) return;
    Entity& r = g.Slot(k);
    ExpandingRingView ring{r};
    if (ring.Delay() > 0) {
        ring.Delay() -= 1;
    } else {
        if (g.Presented()) {
            const int s = g.play.Scale;
            g.assets.canvas.penWidth = r.points > 0 ? r.points : 1;
            g.assets.canvas.Circle(CLng(s * r.x / 10), CLng(s * r.y / 10), s * ring.Radius(),
                                   ring.Blue() == 1.0f ? kBgrBlue : kBgrWhite);
            g.assets.canvas.penWidth = 1;
        }
        r.hp -= 1;
        if (r.hp == 0) r.active = false;
        r.x += r.vx;
        r.y += r.vy;
        ring.Radius() += ring.Growth();
    }
    // A blue ring sums to a tenth above a whole number: both widen by one pixel.
    r.points = CLng(static_cast<double>(ring.Blue() / 10.0f) + r.points + 1);
}

void UpdateBlastRing(Game& g, int k) {
    if (g.Choices().NoRealtimeEffects) return;
    Entity& r = g.Slot(k);
    BlastRingView ring{r};
    if (ring.Life() == 0) { // first update: centre to pixels, life kept
        r.x = r.x / 10;
        r.y = r.y / 10;
        ring.Life() = CSng(r.hp);
        ring.Radius() = 10.0;
    }
    r.hp -= 1;
    if (r.hp <= 0) {
        r.active = false;
        return;
    }
    const int s = g.play.Scale;
    const double life = ring.Life();
    const int cx = CLng(s * r.x), cy = CLng(s * r.y);
    Canvas& c = g.assets.canvas;
    c.penWidth = CLng(std::floor(r.hp / life * ring.Thickness()) * s + 1);
    if (g.Presented()) c.Circle(cx, cy, s * ring.Radius(), kBgrBlue, ring.Flatness());
    ring.Radius() += r.hp / 20;
    c.penWidth = CLng(std::floor(r.hp / life * ring.Thickness()) / 6 * s + 1);
    if (g.Presented())
        c.Circle(cx, cy, ((life - r.hp + 1) / life / 10 + 0.9) * ring.Radius() * s, kBgrCyan,
                 ring.Flatness());
    c.penWidth = 1;
    r.x += ring.DriftX();
    r.y += ring.DriftY();
}

} // namespace velnor
