// The game's load: launch choices in, then every start value in its fixed order.
#pragma once

#include "core/game.h"

namespace velnor {

// What the launcher (or the command line) chose for this run.
struct LaunchChoices {
    int32_t ScreenMode = 3;     // 1 full screen 320×240, 2 full screen 640×480, 3 window
    int32_t GameScreenSize = 1; // 1: 320×240, 2: 640×480 drawn at double size
    int32_t FrameSkip = 1;      // 1 or 2
    bool NoSE = false;
    bool NoBGM = false;
    bool NoEffectPictures = false;
    bool NoRealtimeEffects = false;
    bool SimpleMultiplier = false;
};

// The load, in order: the choices; Scale and Is640 from the window or display mode; the title
// stage; the form and the work sheets; score and seed; the animation table; the difficulty;
// the settings file. The sheets, maps and scripts must be in g and g.services set.
void LoadGame(Game& g, const LaunchChoices& c);

} // namespace velnor
