// The game-over screen (kind 15): a pause, the message, and back to the title on button 1.
#pragma once

#include "core/game.h"

namespace velnor {

void UpdateGameOver(Game& g, int k);

} // namespace velnor
