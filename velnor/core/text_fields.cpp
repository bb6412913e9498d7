// Texts split into fields and converted with the script rules, for stage lines and definitions.
#include "text_fields.h"

#include "numbers.h"

#include <cmath>
#include <limits>

namespace velnor {

// Each separator ends a field, so N separators give N+1 fields: "a,,b" split at "," gives "a", ""
// and "b", and "a," gives "a" and "". Separators are matched left to right without overlapping.
std::vector<std::string> SplitText(std::string_view text, std::string_view sep) {
    std::vector<std::string> out;
    size_t from = 0;
    for (;;) {
        size_t at = text.find(sep, from);
        if (at == std::string_view::npos) {
            out.emplace_back(text.substr(from));
            return out;
        }
        out.emplace_back(text.substr(from, at - from));
        from = at + sep.size();
    }
}

void TextFields::NeedFields(size_t count) const {
    // With too few fields, the error names the column just past the last one and shows no field
    // text. For example, with 3 fields and 5 needed, column 3 is reported as missing.
    if (fields_.size() < count)
        Fail(fields_.size(), "missing, there are " + std::to_string(fields_.size()) + " of " +
                                 std::to_string(count) + " fields");
}

double TextFields::Number(size_t col) const {
    auto v = ParseNumber(Text(col));
    if (!v) Fail(col, "is not a number");
    return *v;
}

float TextFields::Single(size_t col) const {
    double v = Number(col);
    if (std::fabs(v) > std::numeric_limits<float>::max())
        Fail(col, "is outside the single-precision range");
    return CSng(v);
}

int16_t TextFields::Integer(size_t col) const {
    // Rounding comes before the range test. So 32767.5 rounds to 32768 and fails, while -32768.5
    // rounds to -32768 and passes.
    double v = std::nearbyint(Number(col)); // halves to even
    if (v < -32768 || v > 32767) Fail(col, "is outside -32768..32767");
    return static_cast<int16_t>(v);
}

bool TextFields::Boolean(size_t col) const {
    auto v = ParseBoolean(Text(col));
    if (!v) Fail(col, "is neither true, false nor a number");
    return *v;
}

const std::string& TextFields::Text(size_t col) const {
    // Reading past the end does not return. It throws through NeedFields, with the count set to
    // one more than the column asked for.
    if (col >= fields_.size()) NeedFields(col + 1);
    return fields_[col];
}

void TextFields::Fail(size_t col, const std::string& what) const {
    std::string field = col < fields_.size() ? " " + QuotedText(fields_[col]) : "";
    throw FieldError(place_ + ", " + unit_ + " " + std::to_string(col) + ":" + field + " " + what);
}

} // namespace velnor
