// Small enemies that drop in, brake and climb away again (kind 17).
#include "behaviours/descent.h"

#include "core/kind_ids.h"
#include "core/numbers.h"

namespace velnor {

// vy is the downward speed, realA the brake line in pixels and param the braking per pass.
// Once the speed turns negative the enemy becomes a mover that climbs out at twice that rate.
void UpdateDescent(Game& g, int k) {
    Entity& e = g.Slot(k);
    e.y += e.vy;
    // The line test is made in single precision.
    if (e.realA * 10.0f <= CSng(e.y)) e.vy -= e.param;
    if (e.vy < 0) {
        e.kind = kKindMover;
        e.vx = 0;
        e.vy = 0;
        e.realA = CSng(-2 * e.param);
        e.param = 0;
    }
}

} // namespace velnor
