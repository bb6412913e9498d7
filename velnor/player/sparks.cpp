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

void DrawZig(Game& g, const Entity& e) {
    LightningSparkView s{e};
    const double scale = g.play.Scale;
    int x1 = CLng(s.FromX() / 10 * scale), y1 = CLng(s.FromY() / 10 * scale);
    int x2 = CLng(s.ToX() / 10 * scale), y2 = CLng(s.ToY() / 10 * scale);
    Canvas& c = g.assets.canvas;
    c.WideLine(x1, y1, x2, y2, 3, kBgrBlue);
    c.Line(x1, y1, x2, y2, kBgrWhite);
}

} // namespace

void UpdateLightningSpark(Game& g, int k) {
    Entity& e = g.Slot(k);
    if (e.hp <= 1) {
        e.active = false;
        return;
    }
    LightningSparkView s{e};
    s.DriftX() += static_cast<float>(Int(NextRandom(g) * 11.0f - 5.0f));
    s.DriftY() += static_cast<float>(Int(NextRandom(g) * 11.0f - 5.0f));
    s.FromX() = RandomWhole(g, 101) + e.x - 50;
    s.FromY() = RandomWhole(g, 101) + e.y - 50;
    s.ToX() = RandomWhole(g, 101) + e.x - 50;
    s.ToY() = CSng(RandomWhole(g, 101) + e.y - 50);
    // The numbers are drawn whether or not anything is shown, so the game plays the same.
    const bool draw = !g.Choices().NoRealtimeEffects && g.Presented();
    for (int i = 1; i <= 10; ++i) {
        s.ToX() = s.FromX();
        s.ToY() = CSng(s.FromY());
        s.FromX() = RandomWhole(g, 51) + s.ToX() - 25 + s.DriftX();
        s.FromY() = RandomWhole(g, 51) + s.ToY() - 25.0f + s.DriftY();
        if (draw) DrawZig(g, e);
    }
    e.hp -= 1;
}

void UpdateImpactRing(Game& g, int k) {
    Entity& e = g.Slot(k);
    ImpactRingView ring{e};
    if (ring.Life() >= 0)
        ring.Life() -= 1;
    else
        e.active = false; // it still drifts in this pass
    if (ring.Life() > 12) {
        Entity& ship = g.Player();
        for (int r = FindHit(g, k, 1); r > 0; r = FindHit(g, k, r + 1)) {
            Entity& t = g.Slot(r);
            t.flash += 1;
            // The power credit is the damage actually dealt; what is already dead pays nothing.
            double dealt = ring.Damage() <= t.hp ? ring.Damage() : std::max(t.hp, 0.0);
            ship.points = std::min(CLng(ship.points + dealt), 2000);
            t.hp -= ring.Damage();
        }
    }
    e.x += ring.DriftX();
    e.y += ring.DriftY();
}

} // namespace velnor
