// Angles, directions and the game's own random generator.
#pragma once

#include "game.h"

namespace velnor {

// Angle of (dx, dy) in radians, −π < a ≤ π; y grows downwards.
double AngleOf(double dx, double dy);
// Radians to degrees with the game's shortened π.
double RadToDeg(double a);
// Unit vector from point 2 towards point 1; equal x gives the fixed vector (cos 90, sin 90).
bool DirectionTo(double x1, double y1, double x2, double y2, double& outX, double& outY);
// Next value in [0, 1) from the single-precision Seed.
float NextRandom(Game& g);

} // namespace velnor
