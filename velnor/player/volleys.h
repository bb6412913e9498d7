// The ship's volleys: which shots a main volley or a side volley places, by power band.
#pragma once

#include "core/game.h"

namespace velnor {

// The regular volley of the combat type; the first shot goes into slot s (found by the ship
// at the start of its update).
void MainVolley(Game& g, int s);
// The annihilation type's side shots, three passes after each main volley.
void SideVolley(Game& g);

} // namespace velnor
