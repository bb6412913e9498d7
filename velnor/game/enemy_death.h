// An enemy's death: the kill's score and multiplier label, its sound, blast and debris, and the
// explosion that takes its slot.
#pragma once

#include "core/game.h"

namespace velnor {

// Scores the kill of the entity in slot k, shows the multiplier and turns the slot into an
// explosion.
void Die(Game& g, int k);

} // namespace velnor
