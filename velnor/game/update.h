// UpdateEntity: the part common to every entity, then the behaviour of its kind.
#pragma once

#include "core/game.h"

#include <string>

namespace velnor {

// A fault in an entity's update ends the game with a message that says which entity it was:
// its slot, its kind and the script line that placed it.
void UpdateEntity(Game& g, int k);
// "slot 12 (mover, kind 9, placed by stage script stage01.txt, line 5)".
std::string EntityPlace(const Game& g, int k, int32_t kind, int32_t scriptLine);
// Runs part of the pass for entity k; a GameError from it gains the entity's place as it was
// before the step (a step may turn the slot into something else).
template <typename Step> void WithEntityPlace(Game& g, int k, Step&& step) {
    const int32_t kind = g.Slot(k).kind, line = g.ScriptLineOf(k);
    try {
        step();
    } catch (const GameError& e) {
        throw GameError(EntityPlace(g, k, kind, line) + ": " + e.what());
    }
}

} // namespace velnor
