// UpdateEntity: the part common to every entity, then the behaviour of its kind.
#pragma once

#include "core/game.h"

namespace velnor {

void UpdateEntity(Game& g, int k);

} // namespace velnor
