// The title screen, main menu, option screen and closing message (kind 14).
#pragma once

#include "core/game.h"

namespace velnor {

void UpdateTitleMenu(Game& g, int k);

} // namespace velnor
