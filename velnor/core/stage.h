// Stage scripts: starting a stage and reading its lines as the map scrolls.
#pragma once

#include "game.h"

#include <string>

namespace velnor {

// Frees slots 1..1500, re-seeds, restarts the music and loads the script named by StageId.
void StartStage(Game& g);
// Reads the due lines of the current script: at most one "stage" or "player" line, or any
// number of due "enemy" lines in a row.
void ScriptStep(Game& g);
// "stage script stage01.txt, line 3": a line of the running script, for messages.
std::string ScriptPlace(const Game& g, int line);
// The script of a stage number; a missing one is a GameError.
const StageScript& ScriptOf(const Game& g, int stage);

} // namespace velnor
