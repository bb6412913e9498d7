// Tip trails of the lightning effects, read and shifted in place.
#include "trail.h"

#include <algorithm>
#include <cctype>

namespace velnor {

std::string_view TrailDigits(std::string_view trail, size_t pos) {
    return pos < trail.size() ? trail.substr(pos, 3) : std::string_view();
}

int TrailNumber(std::string_view trail, size_t pos) {
    return static_cast<int>(Val(TrailDigits(trail, pos)));
}

void PushTrailPoint(std::string& trail, std::string_view x, std::string_view y) {
    // Shrinking first keeps the text within its capacity: no allocation once warm.
    trail.resize(trail.size() >= kTrailPointChars ? trail.size() - kTrailPointChars : 0);
    trail.insert(0, y);
    trail.insert(0, x);
}

bool TrailReadsZero(std::string_view trail) {
    // The trail's numeric value without building it: a sign may lead, and the number ends
    // at the first character that is not a digit.
    size_t i = 0;
    if (i < trail.size() && (trail[i] == '-' || trail[i] == '+')) ++i;
    for (; i < trail.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(trail[i]);
        if (!std::isdigit(c)) return true;
        if (c != '0') return false;
    }
    return true;
}

std::string PointDigits(double pixels) {
    return FormatDigits(pixels, 3);
}

std::string HeldPointDigits(double pixels) {
    return FormatDigits(std::clamp(pixels, 0.0, 999.0), 3);
}

} // namespace velnor
