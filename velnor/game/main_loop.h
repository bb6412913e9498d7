// The game's frame loop: load, activation and one pass in its fixed order.
#pragma once

#include "core/game.h"

namespace velnor {

// Once before the first pass: sound channel programs, start values, the first stage request.
void ActivateMainLoop(Game& g);
// One pass: input, stage start, script, map, entities, present and pace.
void RunPass(Game& g);
// Lets pending window messages run; a close request unloads the game.
void DoEvents(Game& g);
// Ends the game: this pass's picture shown, display restored, channels told to end, closing
// sound, pending events, 300 ms, then ProgramEnded.
[[noreturn]] void UnloadGame(Game& g);

} // namespace velnor
