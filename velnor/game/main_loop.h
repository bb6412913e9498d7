// The game's frame loop: load, activation and one pass in its fixed order.
#pragma once

#include "core/game.h"

namespace velnor {

// What came of a pass: the game goes on, or it has ended. Inside a pass, Unload says that the
// player asked to quit (the menu's EXIT or closing the window) and the rest of the pass is
// left out.
enum class PassResult { GoOn, Unload, Ended };

// Once before the first pass: sound channel programs, start values, the first stage request.
// Ended when the window was closed meanwhile and the game has unloaded.
PassResult ActivateMainLoop(Game& g);
// One pass: input, stage start, script, map, entities, present and pace; on a request to quit,
// the unload. GoOn or Ended.
PassResult RunPass(Game& g);
// Ends the game: this pass's picture shown, display restored, channels told to end, closing
// sound, pending events, 300 ms.
void UnloadGame(Game& g);

} // namespace velnor
