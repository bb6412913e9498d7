// Small enemies that drop in, brake and climb away again (kind 17).
#pragma once

#include "core/game.h"

namespace velnor {

void UpdateDescent(Game& g, int k);

} // namespace velnor
