// Sound requests of the game: channel codes, direct waves and stage music.
#pragma once

#include "game.h"

#include <string_view>

namespace velnor {

// Sets the channel's link item to the code and at once to the empty text, so that the same
// code twice in a row is heard twice.
void SendSound(Game& g, int channel, std::string_view code);
// A wave of the sound folder played by the game itself, unless sound effects are off.
void PlayWave(Game& g, std::string_view file, bool loop = false);
// Starts the music of the stage named by StageId (or switches the player off with NoBGM).
void PlayMusic(Game& g);

} // namespace velnor
