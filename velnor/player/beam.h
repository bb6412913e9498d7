// The sword's charge beam (kind 20): one head that runs the beam and fifteen segments.
#pragma once

#include "core/game.h"

namespace velnor {

constexpr int kBeamSegments = 15;

// The head keeps the slots of its segments 1..15 in fifteen of its own fields, in a fixed
// order; i counts from 1.
int BeamSegmentSlot(const Entity& head, int i);
void SetBeamSegmentSlot(Entity& head, int i, int slot);

void UpdateBeam(Game& g, int k);

} // namespace velnor
