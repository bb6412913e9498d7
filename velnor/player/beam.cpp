// The sword's charge beam (kind 20): it follows the ship, hurts the nearest enemy above it,
// cuts off there with an impact piece and throws sparks and now and then a bolt.
#include "player/beam.h"
#include "player/bolt.h"

#include "core/gamemath.h"
#include "core/kind_ids.h"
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
    for (int j = g.entities.NextHittable(1); j <= kLastSlot; j = g.entities.NextHittable(j + 1)) {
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
    for (int i = 1; i <= kBeamSegments; ++i) g.Slot(BeamSegmentSlot(head, i)).active = false;
    head.active = false;
}

void FollowShip(Game& g, Entity& head, const Entity& ship) {
    head.x = ship.x;
    head.y = ship.y - 160;
    for (int i = 1; i <= kBeamSegments; ++i) {
        Entity& seg = g.Slot(BeamSegmentSlot(head, i));
        seg.x = ship.x;
        seg.y = ship.y - 160 * (i + 1);
        seg.frame = head.frame;
        seg.anim = 88;
    }
}

// The pieces beyond the target disappear; the last one shown becomes the impact.
void CutAt(Game& g, const Entity& head, double n) {
    for (int i = 2; i <= kBeamSegments; ++i)
        if (n < i - 1) g.Slot(BeamSegmentSlot(head, i)).anim = 0;
    int impact = n >= 1 && n <= 14 ? static_cast<int>(n) + 1 : 1;
    Entity& piece = g.Slot(BeamSegmentSlot(head, impact));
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
    SpawnEntity(g, s,
                {.active = true,
                 .hp = 1,
                 .points = 1,
                 .anim = 37,
                 .animLoop = true,
                 .frame = 1,
                 .tick = 1,
                 .kind = kKindParticle,
                 .x = ship.x + r1 * 80.0f,
                 .y = sparkY,
                 .vy = r2 * 10.0f - 40.0f,
                 .param = 10.0});
}

void MaybeBolt(Game& g, const Entity& ship, double originY) {
    if (!(NextRandom(g) < 0.05)) return;
    int s = FindFreeSlot(g, 1, true);
    float r1 = NextRandom(g), r2 = NextRandom(g);
    SpawnLightningBolt(g, s, 8, ship.x + 80, originY, ship.x + r1 * 160.0f,
                       ship.y + 80 - r2 * 1600.0f);
}

} // namespace

int BeamSegmentSlot(const Entity& head, int i) {
    switch (i) {
    case 1: return CLng(head.vx);
    case 2: return CLng(head.vy);
    case 3: return CLng(head.param);
    case 4: return CLng(head.realA);
    case 5: return CLng(head.realB);
    case 6: return CLng(head.realC);
    case 7: return CLng(Val(head.textA));
    case 8: return CLng(Val(head.textB));
    case 9: return CLng(Val(head.textC));
    case 10: return head.intA;
    case 11: return head.intB;
    case 12: return head.intC;
    case 13: return head.intD;
    case 14: return head.intE;
    case 15: return head.intF;
    }
    throw GameError("beam segment " + std::to_string(i) + " is outside 1..15");
}

void SetBeamSegmentSlot(Entity& head, int i, int slot) {
    switch (i) {
    case 1: head.vx = slot; return;
    case 2: head.vy = slot; return;
    case 3: head.param = slot; return;
    case 4: head.realA = static_cast<float>(slot); return;
    case 5: head.realB = static_cast<float>(slot); return;
    case 6: head.realC = static_cast<float>(slot); return;
    case 7: head.textA = std::to_string(slot); return;
    case 8: head.textB = std::to_string(slot); return;
    case 9: head.textC = std::to_string(slot); return;
    case 10: head.intA = slot; return;
    case 11: head.intB = slot; return;
    case 12: head.intC = slot; return;
    case 13: head.intD = slot; return;
    case 14: head.intE = slot; return;
    case 15: head.intF = slot; return;
    }
    throw GameError("beam segment " + std::to_string(i) + " is outside 1..15");
}

void UpdateBeam(Game& g, int k) {
    Entity& head = g.Slot(k);
    if (head.vx == 0) return; // a segment: the head moves it
    Entity& ship = g.Player();
    if (ship.realB == 0 || !ship.active) {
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
