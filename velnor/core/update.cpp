// UpdateEntity: the part common to every entity, then one dispatch on the kind.
#include "update.h"

namespace velnor {

void UpdateEntity(Game& g, int k) {
    Entity& e = g.Slot(k);
    switch (e.kind) {
    case -1: e.active = false; break;
    default: break; // kinds without a behaviour do nothing
    }
}

} // namespace velnor
