// Number conversions and text formats shared by the whole game; nothing else re-implements them.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velnor {

// Nearest whole number, halves to even, as a 32-bit value; outside the range is a fatal error.
int32_t CLng(double v);
// The same into the 16-bit range −32768..32767.
int16_t CInt(double v);
// Whole part towards minus infinity, kept as a double.
inline double Int(double v) {
    return std::floor(v);
}
// Round to single precision, as every store into a Single field does; a finite number beyond
// the single-precision range is a fatal error, never a silent overflow.
float CSng(double v);
// Saturating 32-bit sum, for counters that must never wrap (score).
int32_t AddClamped(int32_t a, double b);

// A whole text as a number: optional spaces, sign, digits, point, exponent. Nothing else.
std::optional<double> ParseNumber(std::string_view text);
// "true"/"false" in any letter case, or a number (0 is false, anything else true).
std::optional<bool> ParseBoolean(std::string_view text);
// The numeric prefix of a text, 0 when there is none.
double Val(std::string_view text);

// Decimal text of a number with up to 15 significant digits, as the game prints numbers
// ("30", "0.5", "-2", "6.42857142857143").
std::string NumberText(double v);
// The same text into `out`, in the room it already has when that is enough.
void AssignNumberText(std::string& out, double v);
// Character placeholders: each '@' takes one character of the text, filled from the right
// with spaces on the left; other characters of the pattern are copied ("@@@%" of "50" is " 50%").
std::string FormatAt(std::string_view pattern, std::string_view text);
// At least `digits` digits with leading zeros, rounded halves away from zero ("000" of 7.5 is
// "008"); a negative value keeps its sign in front.
std::string FormatDigits(double v, int digits);

} // namespace velnor
