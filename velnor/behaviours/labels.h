// Multiplier labels: the shrinking text label (kind 11) and the simple label (kind 36) that
// turns into glyph sprites (kind 37).
#pragma once

#include "core/game.h"

namespace velnor {

void UpdateMultiplierLabel(Game& g, int k);
void UpdateSimpleMultiplier(Game& g, int k);
void UpdateMultiplierGlyph(Game& g, int k);

} // namespace velnor
