// The definition spawner (kind 25): children made from text definitions at a fixed period.
#pragma once

#include "core/game.h"

namespace velnor {

// Items of a child definition: one for each spawn argument, active to intF.
constexpr size_t kDefinitionItems = 28;

void UpdateDefinitionSpawner(Game& g, int k);

} // namespace velnor
