// Attached guns (kind 13): bursts of aimed shots from a point on a parent entity.
#include "behaviours/gun.h"

#include "behaviours/enemy_shots.h"
#include "core/kind_ids.h"
#include "core/numbers.h"
#include "core/text_fields.h"

namespace velnor {

namespace {

double BaseSpeed(const Entity& e) {
    const std::string& text = GunView{e}.BaseSpeed();
    std::optional<double> v = ParseNumber(text);
    if (!v) throw GameError("shot speed " + QuotedText(text) + " is not a number");
    return *v;
}

} // namespace

SpawnArgs GunArgs(const GunSetup& setup) {
    SpawnArgs a{.active = true,
                .hp = 1,
                .points = 0,
                .anim = 0,
                .animLoop = false,
                .frame = 1,
                .tick = 1,
                .hurtsPlayer = true,
                .hittable = false,
                .kind = kKindGun,
                .variant = 0,
                .x = setup.offsetX,
                .y = setup.offsetY};
    GunView gun{a};
    gun.Parent() = setup.parent;
    gun.ShotsPerBurst() = setup.shotsPerBurst;
    gun.ShotInterval() = setup.shotInterval;
    gun.SpeedStep() = setup.speedStep;
    gun.ShotRow() = setup.shotRow;
    gun.SinceShot() = setup.sinceShot;
    gun.BaseSpeed() = setup.baseSpeed;
    gun.Pause() = setup.pause;
    gun.Firing() = setup.firing ? 1 : 0;
    return a;
}

void UpdateGun(Game& g, int k) {
    // Slot references on purpose: a shot fired in the pass the gun frees itself may take the
    // gun's own slot, and the counter writes after it then land on that shot (harmlessly).
    Entity& e = g.Slot(k);
    GunView gun{e};
    const Entity& parent = g.Slot(CLng(gun.Parent()));
    if (!parent.active || !parent.hittable) e.active = false; // still fires in this pass
    if (gun.Firing() != 1) {
        gun.Paused() += 1;
        if (gun.Paused() >= gun.Pause()) {
            gun.Firing() = 1;
            gun.Paused() = 0;
        }
        return;
    }
    gun.SinceShot() += 1.0f;
    if (CSng(gun.ShotInterval()) > gun.SinceShot()) return;
    int32_t cx = CLng(parent.hitW / 2.0 + parent.x + e.x);
    int32_t cy = CLng(parent.hitH / 2.0 + parent.y + e.y);
    // Single × 32-bit integer is a double; the gun's own fields are not touched by the call.
    double speed = BaseSpeed(e) + static_cast<double>(gun.SpeedStep()) * gun.ShotsFired();
    FireAimedShot(g, speed, CInt(gun.ShotRow()), cx, cy, 0);
    gun.SinceShot() = 0;
    gun.ShotsFired() += 1;
    if (gun.ShotsFired() >= gun.ShotsPerBurst()) {
        gun.Firing() = 0;
        gun.ShotsFired() = 0;
    }
}

} // namespace velnor
