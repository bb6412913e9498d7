// Where an arrow hits and the target lives: lightning sparks (kind 5), zigzags redrawn at
// random every pass, and the impact ring (kind 6), which hurts everything it overlaps while
// it is young and pays the ship's power for it.
#include "player/sparks.h"

#include "core/gamemath.h"
#include "core/numbers.h"
#include "core/spawn.h"

#include <algorithm>

namespace velnor {

namespace {

// A whole random number from 0 to n − 1, in the single precision of the generator.
float RandomWhole(Game& g, float n) {
    return static_cast<float>(Int(NextRandom(g) * n));
}

void DrawZig(Game& g, const Entity& s) {
    const double scale = g.Scale;
    int x1 = CLng(s.vx / 10 * scale), y1 = CLng(s.vy / 10 * scale);
    int x2 = CLng(s.param / 10 * scale), y2 = CLng(s.realA / 10 * scale);
    Canvas& c = g.canvas;
    c.penWidth = 3;
    c.Line(x1, y1, x2, y2, kBgrBlue);
    c.penWidth = 1;
    c.Line(x1, y1, x2, y2, kBgrWhite);
}

} // namespace

void UpdateLightningSpark(Game& g, int k) {
    Entity& s = g.Slot(k);
    if (s.hp <= 1) {
        s.active = false;
        return;
    }
    s.realB += static_cast<float>(Int(NextRandom(g) * 11.0f - 5.0f));
    s.realC += static_cast<float>(Int(NextRandom(g) * 11.0f - 5.0f));
    s.vx = RandomWhole(g, 101) + s.x - 50;
    s.vy = RandomWhole(g, 101) + s.y - 50;
    s.param = RandomWhole(g, 101) + s.x - 50;
    s.realA = CSng(RandomWhole(g, 101) + s.y - 50);
    // The numbers are drawn whether or not anything is shown, so the game plays the same.
    const bool draw = !g.NoRealtimeEffects && g.Presented();
    for (int i = 1; i <= 10; ++i) {
        s.param = s.vx;
        s.realA = CSng(s.vy);
        s.vx = RandomWhole(g, 51) + s.param - 25 + s.realB;
        s.vy = RandomWhole(g, 51) + s.realA - 25.0f + s.realC;
        if (draw) DrawZig(g, s);
    }
    s.hp -= 1;
}

void UpdateImpactRing(Game& g, int k) {
    Entity& ring = g.Slot(k);
    if (ring.vx >= 0)
        ring.vx -= 1;
    else
        ring.active = false; // it still drifts in this pass
    if (ring.vx > 12) {
        Entity& ship = g.Player();
        for (int r = FindHit(g, k, 1); r > 0; r = FindHit(g, k, r + 1)) {
            Entity& t = g.Slot(r);
            t.flash += 1;
            // The power credit is the damage actually dealt; what is already dead pays nothing.
            double dealt = ring.param <= t.hp ? ring.param : std::max(t.hp, 0.0);
            ship.points = std::min(CLng(ship.points + dealt), 2000);
            t.hp -= ring.param;
        }
    }
    ring.x += ring.realA;
    ring.y += ring.realB;
}

} // namespace velnor
