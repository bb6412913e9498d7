// The loadout selection cursor of the selection screen (kind 23).
#pragma once

#include "core/game.h"

namespace velnor {

void UpdateSelectionCursor(Game& g, int k);

} // namespace velnor
