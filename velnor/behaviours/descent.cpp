// Small enemies that drop in, brake and climb away again (kind 17).
#include "behaviours/descent.h"

#include "behaviours/movers.h"
#include "core/kind_ids.h"
#include "core/numbers.h"

namespace velnor {

// Falls and brakes as a dropper does (DropperView). Once the speed turns negative the enemy
// becomes a mover that climbs out at twice the braking rate.
void UpdateDescent(Game& g, int k) {
    Entity& e = g.Slot(k);
    DropperView descent{e};
    e.y += e.vy;
    // The line test is made in single precision.
    if (descent.BrakeLine() * 10.0f <= CSng(e.y)) e.vy -= descent.Braking();
    if (e.vy < 0) {
        const double braking = descent.Braking();
        e.kind = kKindMover;
        e.vx = 0;
        e.vy = 0;
        MoverView mover{e};
        mover.AccelY() = CSng(-2 * braking);
        mover.AccelX() = 0;
    }
}

} // namespace velnor
