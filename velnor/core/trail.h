// Tip trails of the lightning effects: 21 points of six digits ("XXXYYY", whole pixels),
// newest first, kept as text.
#pragma once

#include "numbers.h"

#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>

namespace velnor {

constexpr size_t kTrailPointChars = 6;
constexpr size_t kTrailPoints = 21;
constexpr size_t kTrailChars = kTrailPointChars * kTrailPoints;

// The three characters of a coordinate from pos; shorter or empty past the end.
std::string_view TrailDigits(std::string_view trail, size_t pos);
// Those characters as a number, 0 when there are none.
int TrailNumber(std::string_view trail, size_t pos);
// Puts a point in front and drops the last point, in place.
void PushTrailPoint(std::string& trail, std::string_view x, std::string_view y);
// True when the trail reads as the number 0: every point is empty, or the digits stop at a
// sign before any non-zero digit.
bool TrailReadsZero(std::string_view trail);

// A coordinate of a trail: whole pixels with at least three digits. A negative one keeps its
// sign, which makes the trail read as 0.
std::string PointDigits(double pixels);
// The same held to 0..999, so that a tip far off screen can never widen a point and shift the
// rest of the trail.
std::string HeldPointDigits(double pixels);

// A lightning flash (kind 8) or bolt (kind 21): a tip that wanders from the anchor (x, y) and
// leaves its trail. Its points are 1 until its first update.
template <typename R> struct LightningView {
    R& e;
    // Where the tip was in the pass before; at the spawn, where it sets off from.
    auto& LastX() const { return e.vx; }
    auto& LastY() const { return e.vy; }
    auto& TipX() const { return e.param; }
    auto& TipY() const { return e.realA; }
    // How far the tip moves in a pass.
    auto& StepX() const { return e.realB; }
    auto& StepY() const { return e.realC; }
    auto& Trail() const { return e.textA; }
};
template <typename R> LightningView(R&) -> LightningView<R>;

// The first update of a flash or a bolt: the tip sets off from the point it was spawned
// towards, which is the first point of a trail that otherwise reads zero. `digits` is
// PointDigits or HeldPointDigits.
template <typename E, typename Format> void StartLightning(E& e, Format digits) {
    e.points = 0;
    LightningView bolt{e};
    bolt.TipX() = bolt.LastX();
    bolt.TipY() = CSng(bolt.LastY());
    // Built in place: a slot that held a trail before keeps its room for the next one.
    std::string& trail = bolt.Trail();
    trail.clear();
    trail += digits(bolt.LastX() / 10);
    trail += digits(bolt.LastY() / 10);
    trail.append(kTrailChars - kTrailPointChars, '0');
}

// Puts the tip's position in front of the trail.
template <typename E, typename Format> void PushLightningTip(E& e, Format digits) {
    LightningView bolt{e};
    PushTrailPoint(bolt.Trail(), digits(std::fabs(bolt.TipX()) / 10),
                   digits(std::fabs(bolt.TipY()) / 10.0f));
}

} // namespace velnor
