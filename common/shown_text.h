// Texts from outside (file names, lines of files, arguments) as messages show them: control
// bytes escaped, so that what a file or a name holds can never act on the terminal.
#pragma once

#include <string>
#include <string_view>

namespace velnor {

namespace shown {

// Appends the byte as it is, or as \xNN when it is a control byte (or, with `ascii`, any byte
// outside printable ASCII).
inline void Append(std::string& out, char byte, bool ascii) {
    static const char kHex[] = "0123456789ABCDEF";
    const auto c = static_cast<unsigned char>(byte);
    if (c < 0x20 || c == 0x7F || (ascii && c > 0x7F))
        out += {'\\', 'x', kHex[c >> 4], kHex[c & 15]};
    else
        out += byte;
}

} // namespace shown

// A text as messages show it: in double quotes, bytes outside printable ASCII as \xNN, and a
// long text cut short, so that a message stays one readable line whatever a file holds.
inline std::string QuotedText(std::string_view text) {
    constexpr size_t kShown = 40;
    std::string out = "\"";
    for (size_t i = 0; i < text.size() && i < kShown; ++i) shown::Append(out, text[i], true);
    out += text.size() > kShown ? "\"... (" + std::to_string(text.size()) + " bytes)" : "\"";
    return out;
}

// A file name or path as messages show it: whole, with control bytes as \xNN, so that a name
// holding a line end cannot forge a second line of a message.
inline std::string ShownPath(std::string_view path) {
    std::string out;
    for (char c : path) shown::Append(out, c, false);
    return out;
}

} // namespace velnor
