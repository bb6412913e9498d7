// The game's load: launch choices in, then every start value in its fixed order.
#pragma once

#include "core/game.h"

namespace velnor {

// What the launcher (or the command line) chose for this run.
// The load, in order: the choices; Scale and Is640 from the window or display mode; the title
// stage; the form and the work sheets; score and seed; the animation table; the difficulty;
// the settings file. The sheets, maps and scripts must be in g and g.services set.
void LoadGame(Game& g, const LaunchChoices& c);

} // namespace velnor
