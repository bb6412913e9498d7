// Angles, directions and the game's own random generator.
#include "gamemath.h"

#include <cmath>

namespace velnor {

double AngleOf(double dx, double dy) {
    const double pi = std::atan(1.0) * 4;
    auto sgn = [](double v) { return v > 0 ? 1.0 : (v < 0 ? -1.0 : 0.0); };
    if (dx == 0) return dy == 0 ? 0.0 : sgn(dy) * pi / 2;
    if (dx > 0) return std::atan(dy / dx);
    return dy == 0 ? pi : std::atan(dy / dx) + sgn(dy) * pi;
}

double RadToDeg(double a) {
    return (a * 180) / 3.14159265358979;
}

bool DirectionTo(double x1, double y1, double x2, double y2, double& outX, double& outY) {
    // Equal x takes the angle 90 as radians, not a right angle: the shot goes down-left.
    double angle = (x2 - x1 == 0) ? 90.0 : std::atan((y2 - y1) / (x2 - x1));
    outX = std::cos(angle);
    outY = std::sin(angle);
    if (x1 - x2 < 0) {
        outX = -outX;
        outY = -outY;
    }
    return true;
}

float NextRandom(Game& g) {
    // Every intermediate is a single; the sequence depends on it.
    volatile float a = g.play.Seed * 999.0f;
    float whole = std::floor(a);
    volatile float frac = a - whole;
    g.play.Seed = frac + 1.0f;
    return g.play.Seed - 1.0f;
}

} // namespace velnor
