// Sound requests of the game: channel codes, direct waves and stage music.
#pragma once

#include "game.h"

#include "common/sound_catalogue.h"

#include <string_view>

namespace velnor {

// Sets the effect's channel item to its code and at once to the empty text, so that the same
// code twice in a row is heard twice.
void SendSound(Game& g, const sound::Effect& effect);
// An effect's wave played by the game itself (looping if the effect loops), unless sound
// effects are off.
void PlayWave(Game& g, const sound::Effect& effect);
// Starts the music of the stage named by StageId (or switches the player off with NoBGM).
void PlayMusic(Game& g);

} // namespace velnor
