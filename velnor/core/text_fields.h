// Texts split into fields and converted with the script rules, for stage lines and definitions.
#pragma once

#include "common/errors.h"
#include "common/shown_text.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace velnor {

// A field that does not convert; the message names the place it came from.
class FieldError : public GameError {
  public:
    using GameError::GameError;
};

// Splits at every separator; an empty text gives one empty field.
std::vector<std::string> SplitText(std::string_view text, std::string_view sep);

// The fields of one line or definition. Conversions follow the script rules: numbers are
// decimal texts, integers fit 16 bits (halves to even), Booleans are "true", "false" or a
// number. A field that does not convert is a FieldError such as
// `stage script stage01.txt, line 3, column 4: "x" is not a number`.
class TextFields {
  public:
    // place: where the fields come from ("stage script stage01.txt, line 3"); unit: what one
    // field is called there ("column", "item").
    TextFields(std::string place, std::string unit, const std::vector<std::string>& fields)
        : place_(std::move(place)), unit_(std::move(unit)), fields_(fields) {}

    size_t Count() const { return fields_.size(); }
    void NeedFields(size_t count) const;
    double Number(size_t col) const;
    float Single(size_t col) const;
    int16_t Integer(size_t col) const;
    bool Boolean(size_t col) const;
    const std::string& Text(size_t col) const;
    // The field converted for a spawn argument of type T (16-bit range for integers).
    template <typename T> T As(size_t col) const {
        if constexpr (std::is_same_v<T, bool>)
            return Boolean(col);
        else if constexpr (std::is_same_v<T, int32_t>)
            return Integer(col);
        else if constexpr (std::is_same_v<T, double>)
            return Number(col);
        else if constexpr (std::is_same_v<T, float>)
            return Single(col);
        else
            return Text(col);
    }
    [[noreturn]] void Fail(size_t col, const std::string& what) const;

  private:
    std::string place_;
    std::string unit_;
    const std::vector<std::string>& fields_;
};

} // namespace velnor
