// Enemy fire, explosions, sparks and smoke: the rows of the sheets that are not ships.
#pragma once

#include "paint.h"

namespace art {

// Rows 14 to 25: every shot an enemy fires, a hot core inside a dark rim.
void PaintEnemyFire(Sheets& s);
// Rows 6 to 13 and 37: debris, sparks, embers, explosions and the impact ring.
void PaintFireAndSmoke(Sheets& s);

} // namespace art
