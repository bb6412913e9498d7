// A pilot for recorded scenarios: flies the ship clear of enemy shots by looking a few passes
// ahead, lines up under enemies in between, or flies into a shot when told to.
#pragma once

#include "core/game.h"

namespace velnor {

struct Move {
    int16_t x = 0, y = 0;
};

// The move for the next pass, read from the game as the last pass left it.
Move DodgeMove(const Game& g);
// The move that brings the ship onto the nearest enemy shot.
Move SeekMove(const Game& g);

} // namespace velnor
