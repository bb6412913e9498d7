// Ring turrets (kinds 18 and 19): invisible muzzles on an enemy firing turning rings of shots.
#pragma once

#include "core/game.h"
#include "core/spawn.h"

namespace velnor {

// The turret's hp is its lifetime in passes.
template <typename R> struct RingTurretView {
    R& e;
    // The slot of the enemy it sits on; x and y are its offset from that enemy's centre.
    auto& Parent() const { return e.vx; }
    // Passes between two bursts, and until the next one.
    auto& BurstInterval() const { return e.realA; }
    auto& BurstCountdown() const { return e.realB; }
    auto& ShotSpeed() const { return e.intA; }
    // The starting directions of its two rings, and how far each turns after a burst.
    auto& AngleA() const { return e.intB; }
    auto& AngleB() const { return e.intC; }
    auto& TurnA() const { return e.vy; }
    auto& TurnB() const { return e.param; }
};
template <typename R> RingTurretView(R&) -> RingTurretView<R>;

// A ring turret of `kind` on the enemy in slot `parent`, at its centre, living `life` passes:
// bursts `interval` passes apart, both rings turning by `turn` after each.
SpawnArgs RingTurretArgs(int32_t kind, int parent, int32_t life, double turn, float interval,
                         int32_t shotSpeed);

// Kind 18 fires rings of 5 shots, kind 19 rings of 8.
void UpdateRingTurret(Game& g, int k);

} // namespace velnor
