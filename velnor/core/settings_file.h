// config.cfg: launcher choices, button assignment, difficulty, record name and best score.
#pragma once

#include "core/game.h"

namespace velnor {

// The settings live in config.cfg beside the program, in the fallback file when that cannot
// be written, or in memory alone when neither can (then the old bytes are read once); the
// first of these calls to run makes that choice for the run.

// The launcher's two bytes: bytes 0 and 1 of SettingsBytes from the file, missing bytes 0.
void ReadLauncherBytes(Game& g);
// Writes bytes 0 and 1 of SettingsBytes in place, nothing else.
void WriteLauncherBytes(Game& g);
// Reads all 64 bytes (missing bytes read as 0) and derives the buttons, the difficulty, the
// record name and the best score.
void LoadSettings(Game& g);
// Encodes the game's values into bytes 2 and 7..13 and writes bytes 0..14 in place.
void SaveSettings(Game& g);

} // namespace velnor
