// Attached guns (kind 13): bursts of aimed shots from a point on a parent entity.
#pragma once

#include "core/game.h"
#include "core/spawn.h"

#include <string>

namespace velnor {

template <typename R> struct GunView {
    R& e;
    // The slot of the entity it rides on; x and y are its offset from that entity's centre.
    auto& Parent() const { return e.vx; }
    auto& ShotsPerBurst() const { return e.vy; }
    // Passes between the shots of a burst.
    auto& ShotInterval() const { return e.param; }
    // Added to the shot speed for each shot already fired in the burst.
    auto& SpeedStep() const { return e.realA; }
    auto& ShotRow() const { return e.realB; }
    // Passes since its last shot.
    auto& SinceShot() const { return e.realC; }
    // The first shot's speed, as text.
    auto& BaseSpeed() const { return e.textA; }
    // Passes it waits between bursts, and has waited so far.
    auto& Pause() const { return e.intA; }
    auto& Paused() const { return e.intB; }
    auto& ShotsFired() const { return e.intC; }
    // 1 while it fires a burst, 0 while it waits.
    auto& Firing() const { return e.intD; }
};
template <typename R> GunView(R&) -> GunView<R>;

// What sets one gun apart from another.
struct GunSetup {
    int parent;
    double offsetX = 0, offsetY = 0;
    double shotsPerBurst;
    double shotInterval;
    float speedStep;
    float shotRow;
    float sinceShot = 0;
    std::string baseSpeed = "0";
    int32_t pause = 100;
    bool firing = false;
};

// A gun's spawn arguments: an invisible, unhittable entity whose shots hurt the ship.
SpawnArgs GunArgs(const GunSetup& setup);

// Alternates between waiting out its pause and firing a burst, one shot every shot interval,
// from the parent's centre plus its offset. Frees itself once its parent is gone or no longer
// hittable.
void UpdateGun(Game& g, int k);

} // namespace velnor
