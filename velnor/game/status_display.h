// The status display (score, level, shield and power or the MAXIMUM banner).
#pragma once

#include "core/game.h"

#include <string_view>

namespace velnor {

// One pass of the status display; also raises HiScore and, at MAXIMUM, the score.
void DrawStatusDisplay(Game& g);

} // namespace velnor
