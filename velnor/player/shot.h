// The player's shot (kind 1): flight, one hit per pass, power credit, sparks on survivors.
#pragma once

#include "core/game.h"
#include "core/spawn.h"

namespace velnor {

template <typename R> struct PlayerShotView {
    R& e;
    // Upwards, per pass.
    auto& Speed() const { return e.vx; }
    // Sideways, per pass.
    auto& Drift() const { return e.vy; }
    auto& Damage() const { return e.param; }
};
template <typename R> PlayerShotView(R&) -> PlayerShotView<R>;

// A player shot as every volley spawns it; the caller fills in what differs.
SpawnArgs PlayerShotArgs(int anim, int frame, double x, double y, double speed, double drift,
                         double damage);

void UpdatePlayerShot(Game& g, int k);

} // namespace velnor
