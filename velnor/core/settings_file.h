// config.cfg: launcher choices, button assignment, difficulty, record name and best score.
#pragma once

#include "core/game.h"

namespace velnor {

// Reads all 64 bytes (missing bytes read as 0) and derives the buttons, the difficulty, the
// record name and the best score.
void LoadSettings(Game& g);
// Encodes the game's values into bytes 2 and 7..13 and writes bytes 0..14 in place.
void SaveSettings(Game& g);

} // namespace velnor
