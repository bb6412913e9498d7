// The definition spawner (kind 25): children made from text definitions at a fixed period.
#pragma once

#include "core/game.h"

namespace velnor {

// Items of a child definition: one for each spawn argument, active to intF.
constexpr size_t kDefinitionItems = 28;

// The spawner's hp counts the firings left.
template <typename R> struct DefinitionSpawnerView {
    R& e;
    // The definitions of children 1..3 (which 0..2); the third may be "0", for none.
    auto& Definition(int which) const {
        return which == 0 ? e.textA : which == 1 ? e.textB : e.textC;
    }
    // Bits 1, 2 and 4: which definitions it has reported as unusable.
    auto& Reported() const { return e.intA; }
    // Passes between firings, and until the next one.
    auto& Period() const { return e.realB; }
    auto& Countdown() const { return e.realC; }
    // Where child 1 goes, from the spawner's own position.
    auto& ChildOffsetX() const { return e.vx; }
    auto& ChildOffsetY() const { return e.vy; }
    // How far the spawner moves after each firing.
    auto& StepX() const { return e.param; }
    auto& StepY() const { return e.realA; }
};
template <typename R> DefinitionSpawnerView(R&) -> DefinitionSpawnerView<R>;

void UpdateDefinitionSpawner(Game& g, int k);

} // namespace velnor
