// Stage scripts: starting a stage and reading its lines as the map scrolls.
#pragma once

#include "game.h"

#include <array>
#include <string>
#include <vector>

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
// The definitions of the spawner in slot k (textA, textB, textC) split at their commas: split
// when its line is read, or at its first firing when something else spawned it.
const std::array<std::vector<std::string>, 3>& DefinitionItems(Game& g, int k);

} // namespace velnor
