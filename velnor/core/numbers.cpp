// Number conversions and text formats shared by the whole game.
#include "numbers.h"

#include "common/errors.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <limits>

namespace velnor {

namespace {
// The default floating-point rounding mode takes halves to the even neighbour.
double RoundHalfEven(double v) {
    return std::nearbyint(v);
}
} // namespace

int32_t CLng(double v) {
    double r = RoundHalfEven(v);
    if (!(r >= -2147483648.0 && r <= 2147483647.0))
        throw GameError("number out of the 32-bit range: " + NumberText(v));
    return static_cast<int32_t>(r);
}

int16_t CInt(double v) {
    double r = RoundHalfEven(v);
    if (!(r >= -32768.0 && r <= 32767.0))
        throw GameError("number out of the 16-bit range: " + NumberText(v));
    return static_cast<int16_t>(r);
}

float CSng(double v) {
    if (std::isfinite(v) && std::fabs(v) > std::numeric_limits<float>::max())
        throw GameError("number out of the single-precision range: " + NumberText(v));
    return static_cast<float>(v);
}

int32_t AddClamped(int32_t a, double b) {
    double r = RoundHalfEven(static_cast<double>(a) + b);
    if (r > 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (r < -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(r);
}

std::optional<double> ParseNumber(std::string_view text) {
    size_t b = 0, e = text.size();
    while (b < e && text[b] == ' ') ++b;
    while (e > b && text[e - 1] == ' ') --e;
    std::string_view t = text.substr(b, e - b);
    if (t.empty()) return std::nullopt;
    // from_chars takes no leading '+'; script numbers may have one.
    if (t[0] == '+') t.remove_prefix(1);
    if (t.empty() || t[0] == '+') return std::nullopt;
    double v = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<bool> ParseBoolean(std::string_view text) {
    std::string lower;
    for (char c : text)
        if (c != ' ') lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "true") return true;
    if (lower == "false") return false;
    if (auto n = ParseNumber(text)) return *n != 0.0;
    return std::nullopt;
}

double Val(std::string_view text) {
    std::string digits;
    size_t i = 0;
    auto skipSpaces = [&] {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    };
    skipSpaces();
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) digits += text[i++];
    bool point = false;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c == ' ' || c == '\t') continue; // script numbers may have blanks inside
        if (std::isdigit(static_cast<unsigned char>(c)))
            digits += c;
        else if (c == '.' && !point) {
            point = true;
            digits += c;
        } else
            break;
    }
    if (digits.empty() || digits == "-" || digits == "+") return 0.0;
    return std::strtod(digits.c_str(), nullptr);
}

void AssignNumberText(std::string& out, double v) {
    // Up to 15 significant digits, as "%.15g" prints them: the texts the scripts and trails
    // expect. A whole number below 10^15 (not -0) is its digits alone, the short way.
    char buf[32];
    const bool whole = std::fabs(v) < 1e15 && v == std::trunc(v) && !(v == 0 && std::signbit(v));
    const std::to_chars_result r =
        whole ? std::to_chars(buf, buf + sizeof buf, static_cast<int64_t>(v))
              : std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    out.assign(buf, r.ptr);
}

std::string NumberText(double v) {
    std::string out;
    AssignNumberText(out, v);
    return out;
}

std::string FormatAt(std::string_view pattern, std::string_view text) {
    size_t slots = 0;
    for (char c : pattern)
        if (c == '@') ++slots;
    // Characters that do not fit the placeholders come out in front of the first one.
    size_t extra = text.size() > slots ? text.size() - slots : 0;
    std::string out;
    out.reserve(pattern.size() + extra);
    size_t next = 0; // next character of text to place
    size_t seen = 0; // placeholders passed so far
    bool first = true;
    for (char c : pattern) {
        if (c != '@') {
            out += c;
            continue;
        }
        if (first) {
            out.append(text.substr(0, extra));
            next = extra;
            first = false;
        }
        size_t fromRight = slots - seen; // this placeholder's position counted from the right
        size_t remaining = text.size() - next;
        if (fromRight > remaining)
            out += ' ';
        else
            out += text[next++];
        ++seen;
    }
    return out;
}

std::string FormatDigits(double v, int digits) {
    // The "000" formats round halves away from zero; zero itself has no sign ("-0" is "00").
    double r = v == 0 ? 0.0 : std::round(v);
    const int width = r < 0 ? digits + 1 : digits;
    // Any double fits: the largest has 309 digits.
    char buf[400];
    std::snprintf(buf, sizeof buf, "%0*.0f", std::clamp(width, 0, 64), r);
    return buf;
}

} // namespace velnor
