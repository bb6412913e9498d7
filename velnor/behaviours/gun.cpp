// Attached guns (kind 13): bursts of aimed shots from a point on a parent entity.
#include "behaviours/gun.h"

#include "core/enemy_shots.h"
#include "core/numbers.h"
#include "core/text_fields.h"

namespace velnor {

namespace {

double BaseSpeed(const Entity& gun) {
    std::optional<double> v = ParseNumber(gun.textA);
    if (!v) throw GameError("shot speed " + QuotedText(gun.textA) + " is not a number");
    return *v;
}

} // namespace

void UpdateGun(Game& g, int k) {
    // Slot references on purpose: a shot fired in the pass the gun frees itself may take the
    // gun's own slot, and the counter writes after it then land on that shot (harmlessly).
    Entity& gun = g.Slot(k);
    const Entity& parent = g.Slot(CLng(gun.vx));
    if (!parent.active || !parent.hittable) gun.active = false; // still fires in this pass
    if (gun.intD != 1) {
        gun.intB += 1;
        if (gun.intB >= gun.intA) {
            gun.intD = 1;
            gun.intB = 0;
        }
        return;
    }
    gun.realC += 1.0f;
    if (CSng(gun.param) > gun.realC) return;
    int32_t cx = CLng(parent.hitW / 2.0 + parent.x + gun.x);
    int32_t cy = CLng(parent.hitH / 2.0 + parent.y + gun.y);
    // Single × 32-bit integer is a double; the gun's own fields are not touched by the call.
    double speed = BaseSpeed(gun) + static_cast<double>(gun.realA) * gun.intC;
    FireAimedShot(g, speed, CInt(gun.realB), cx, cy, 0);
    gun.realC = 0;
    gun.intC += 1;
    if (gun.intC >= gun.vy) {
        gun.intD = 0;
        gun.intC = 0;
    }
}

} // namespace velnor
