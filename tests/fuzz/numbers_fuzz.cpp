// Fuzz target: the number conversions and text formats every reader leans on, and the field
// reader of scripts. Conversions either give a value in range or a GameError; formats keep
// their promised shapes; printed numbers read back.
#include "common/errors.h"
#include "core/numbers.h"
#include "core/text_fields.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

using namespace velnor;

namespace {

[[noreturn]] void Finding(const char* what, std::string_view text) {
    std::fprintf(stderr, "numbers: %s: %s\n", what, QuotedText(text).c_str());
    std::abort();
}

void Conversions(double v, std::string_view text) {
    try {
        int32_t l = CLng(v);
        if (std::fabs(l - v) > 0.5) Finding("CLng strayed", text);
    } catch (const GameError&) {
        if (std::fabs(v) < 2147483647.0) Finding("CLng refused a number in range", text);
    }
    try {
        int16_t i = CInt(v);
        if (std::fabs(i - v) > 0.5) Finding("CInt strayed", text);
    } catch (const GameError&) {
        if (std::fabs(v) < 32767.0) Finding("CInt refused a number in range", text);
    }
    try {
        float f = CSng(v);
        if (!std::isfinite(f)) Finding("CSng gave a number out of range", text);
    } catch (const GameError&) {
    }
    (void)AddClamped(static_cast<int32_t>(v > 0 ? 1 : -1), v);
}

// The number printed with 15 digits is C's "%.15g" of it, and reads back as the same number to
// 15 digits (at the very ends of the range, rounding to 15 digits may step outside it).
void PrintedReadsBack(double v, std::string_view text) {
    char c[32];
    std::snprintf(c, sizeof c, "%.15g", v);
    if (NumberText(v) != c) Finding("a printed number is not what %.15g prints", text);
    if (v != 0 && !(std::fabs(v) > 1e-300 && std::fabs(v) < 1e300)) return;
    const std::string printed = NumberText(v);
    auto back = ParseNumber(printed);
    if (!back) Finding("a printed number does not read back", text);
    if (std::fabs(*back - v) > std::fabs(v) * 1e-14) Finding("a printed number changed", text);
    if (std::fabs(v) < 1e15) {
        const std::string digits = FormatDigits(v, 3);
        auto whole = ParseNumber(digits);
        if (!whole || *whole != std::round(v) || digits.size() < 3)
            Finding("FormatDigits lost the number", text);
    } else {
        (void)FormatDigits(v, 3);
    }
}

void Formats(std::string_view text) {
    const size_t half = text.size() / 2;
    const std::string_view pattern = text.substr(0, half), value = text.substr(half);
    size_t slots = 0;
    for (char c : pattern) slots += c == '@';
    const size_t extra = slots > 0 && value.size() > slots ? value.size() - slots : 0;
    if (FormatAt(pattern, value).size() != pattern.size() + extra)
        Finding("FormatAt gave the wrong length", text);
    for (char c : QuotedText(text))
        if (c < 0x20 || c >= 0x7F) Finding("QuotedText let a raw byte through", text);
    (void)Val(text);
}

// The text as one script line, one of its fields (or one past the last) through one of the
// field reader's conversions, both picked by the text's length: a refusal throws, and a throw
// under the sanitizer costs more than all the rest, so one is tried per input.
void Field(std::string_view text) {
    const std::vector<std::string> fields = SplitText(text, ",");
    const TextFields reader("fuzz.txt, line 1", "column", fields);
    const size_t col = text.size() % (fields.size() + 1);
    try {
        switch (text.size() / 7 % 4) {
        case 0: (void)reader.Integer(col); break;
        case 1: (void)reader.Single(col); break;
        case 2: (void)reader.Boolean(col); break;
        default: (void)reader.Number(col); break;
        }
    } catch (const FieldError& e) {
        if (std::string_view(e.what()).find('\n') != std::string_view::npos)
            Finding("a field message broke its line", text);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto v = ParseNumber(text)) {
        if (!std::isfinite(*v)) Finding("ParseNumber gave a number out of range", text);
        Conversions(*v, text);
        PrintedReadsBack(*v, text);
    }
    (void)ParseBoolean(text);
    Formats(text);
    Field(text);
    return 0;
}
