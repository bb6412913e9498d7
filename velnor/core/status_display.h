// The status display (score, level, shield and power or the MAXIMUM banner) and shadowed text.
#pragma once

#include "game.h"

#include <string_view>

namespace velnor {

// Prints text with a one-pixel shadow: the shadow at (x + 1, y + 1), then the text at (x, y).
void DrawShadowText(Game& g, int x, int y, std::string_view text, int32_t colour, int32_t shadow);
// One pass of the status display; also raises HiScore and, at MAXIMUM, the score.
void DrawStatusDisplay(Game& g);

} // namespace velnor
