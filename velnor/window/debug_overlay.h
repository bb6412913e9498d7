// The developer's overlay over the presented picture: hit boxes, live slots, pass number.
#pragma once

#include "core/game.h"

namespace velnor {

// Draws onto a copy of the picture, never onto the game's own canvas, so that play and
// replays are not touched: outlines of every live box (hittable green with its kind's name,
// enemy shots red with their hit circle, the ship cyan) and a line with the pass number and the
// live-slot count.
void DrawDebugOverlay(const Game& g, Surface& picture);

} // namespace velnor
