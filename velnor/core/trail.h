// Tip trails of the lightning effects: 21 points of six digits ("XXXYYY", whole pixels),
// newest first, kept as text.
#pragma once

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

} // namespace velnor
