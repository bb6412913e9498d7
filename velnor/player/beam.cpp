// The sword's charge beam (kind 20): it follows the ship, hurts the nearest enemy above it,
// cuts off there with an impact piece and throws sparks and now and then a bolt.
#include "player/beam.h"
#include "player/bolt.h"

#include "core/gamemath.h"
#include "core/kind_ids.h"
#include "core/kind_views.h"
#include "core/numbers.h"
#include "core/spawn.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace velnor {

namespace {

// Where the beam hits: the hittable entity straddling the ship's centre line whose bottom
// edge is the lowest above the ship's top; 0 when there is none.
int FindBeamTarget(Game& g, double line, double shipTop) {
    int target = 0;
    double bottom = 0;
    for (int j = g.play.entities.NextHittable(1); j <= kLastSlot;
         j = g.play.entities.NextHittable(j + 1)) {
        const Entity& c = g.Slot(j);
        if (!(c.x <= line && line <= c.x + c.hitW) || !(shipTop > c.y)) continue;
        // On equal bottom edges the lower slot stays the target.
        if (target == 0 || c.y + c.hitH > bottom) {
            target = j;
            bottom = c.y + c.hitH;
        }
    }
    return target;
}

void EndBeam(Game& g, Entity& head) {
    BeamSegments segments{head};
    for (int i = 1; i <= kBeamSegments; ++i) g.Slot(segments[i]).active = false;
    head.active = false;
}

void FollowShip(Game& g, Entity& head, const Entity& ship) {
    head.x = ship.x;
    head.y = ship.y - 160;
    BeamSegments segments{head};
    for (int i = 1; i <= kBeamSegments; ++i) {
        Entity& seg = g.Slot(segments[i]);
        seg.x = ship.x;
        seg.y = ship.y - 160 * (i + 1);
        seg.frame = head.frame;
        seg.anim = 88;
    }
}

// The pieces beyond the target disappear; the last one shown becomes the impact.
void CutAt(Game& g, const Entity& head, double n) {
    BeamSegments segments{head};
    for (int i = 2; i <= kBeamSegments; ++i)
        if (n < i - 1) g.Slot(segments[i]).anim = 0;
    int impact = n >= 1 && n <= 14 ? static_cast<int>(n) + 1 : 1;
    Entity& piece = g.Slot(segments[impact]);
    piece.anim = 87;
    piece.y -= NextRandom(g) * 50.0f;
}

void HitTarget(Game& g, const Entity& head, Entity& ship, Entity& target, double& sparkY) {
    target.flash += 1;
    target.hp -= 2;
    ship.points = std::min(ship.points + 2, 2000);
    double n = std::floor((ship.y - (target.y + target.hitH)) / 160);
    CutAt(g, head, n);
    sparkY = n >= -2 ? ship.y - 160 * n - 280 : ship.y;
    int s = FindFreeSlot(g, 1, false);
    float r1 = NextRandom(g), r2 = NextRandom(g);
    SpawnArgs spark{.active = true,
                    .hp = 1,
                    .points = 1,
                    .anim = 37,
                    .animLoop = true,
                    .frame = 1,
                    .tick = 1,
                    .kind = kKindParticle,
                    .x = ship.x + r1 * 80.0f,
                    .y = sparkY,
                    .vy = r2 * 10.0f - 40.0f};
    ParticleView{spark}.Life() = 10.0;
    SpawnEntity(g, s, spark);
}

void MaybeBolt(Game& g, const Entity& ship, double originY) {
    if (!(NextRandom(g) < 0.05)) return;
    int s = FindFreeSlot(g, 1, true);
    float r1 = NextRandom(g), r2 = NextRandom(g);
    SpawnLightningBolt(g, s, 8, ship.x + 80, originY, ship.x + r1 * 160.0f,
                       ship.y + 80 - r2 * 1600.0f);
}

} // namespace

void UpdateBeam(Game& g, int k) {
    Entity& head = g.Slot(k);
    if (!IsBeamHead(head)) return; // a segment: the head moves it
    Entity& ship = g.Player();
    if (ShipView{ship}.BeamHead() == 0 || !ship.active) {
        EndBeam(g, head);
        return;
    }
    FollowShip(g, head, ship);
    int t = FindBeamTarget(g, ship.x + 80, ship.y);
    double originY = 150; // with nothing to hit, a bolt starts near the top of the screen
    if (t > 0) HitTarget(g, head, ship, g.Slot(t), originY);
    MaybeBolt(g, ship, originY);
}

} // namespace velnor
