// config.cfg: launcher choices, button assignment, difficulty, record name and best score.
#pragma once

#include "core/game.h"

namespace velnor {

// The file itself is the frontend's (Services::ReadSettings and WriteSettings); these are
// the game's reading and saving of its bytes.

// Reads all 64 bytes and derives the buttons, the difficulty, the record name and the best
// score.
void LoadSettings(Game& g);
// Encodes the game's values into bytes 2 and 7..13 and saves bytes 0..14. A higher best
// score saved meanwhile by another game, with its record name, is kept over this game's.
void SaveSettings(Game& g);

} // namespace velnor
