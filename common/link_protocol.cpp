// The text link between the game and its channel programs: items, framing and sound codes.
#include "link_protocol.h"

namespace velnor::link {

int ItemNumber(std::string_view name) {
    // Only exactly three bytes count: "ch0", "ch5" and "ch12" all give 0.
    if (name.size() == 3 && name.substr(0, 2) == "ch" && name[2] >= '1' && name[2] <= '4')
        return name[2] - '0';
    return 0;
}

std::string ItemName(int item) {
    return "ch" + std::to_string(item);
}

bool IsFrameable(std::string_view text) {
    return text.size() <= kMaxText && text.find_first_of("\r\n") == std::string_view::npos;
}

std::optional<int> ParseSoundCode(std::string_view text) {
    // Three digits at most keep the code under 1000, so it cannot overflow; "007" gives 7.
    if (text.empty() || text.size() > 3) return std::nullopt;
    int code = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        code = code * 10 + (c - '0');
    }
    return code;
}

std::string WaveFileName(int code) {
    std::string digits = std::to_string(code);
    // Pads to two digits: 7 becomes "07", while 123 stays "123".
    if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
    return "se" + digits + ".wav";
}

namespace {
constexpr std::string_view kVolumePrefix = "VOLUME ";
}

std::string VolumeText(int percent) {
    return std::string(kVolumePrefix) + std::to_string(percent);
}

std::optional<int> ParseVolume(std::string_view text) {
    if (!text.starts_with(kVolumePrefix)) return std::nullopt;
    std::optional<int> percent = ParseSoundCode(text.substr(kVolumePrefix.size()));
    // A code may reach 999, so anything above 100 per cent is refused; "VOLUME 070" gives 70.
    if (!percent || *percent > 100) return std::nullopt;
    return percent;
}

Greeting::Outcome Greeting::Feed(std::string_view bytes) {
    constexpr std::size_t kLongestName = 3; // "ch1".."ch4"
    for (char c : bytes) {
        // Refusal is final: later bytes, in this call or the next, are not looked at.
        if (refused_) break;
        // A byte after the line feed that named the item refuses the client.
        if (item_ != 0) {
            refused_ = true;
        } else if (c == '\n') {
            item_ = ItemNumber(name_);
            refused_ = item_ == 0;
        } else {
            name_ += c;
            // A fourth byte before the line feed refuses at once, as in "ch10".
            refused_ = name_.size() > kLongestName;
        }
    }
    if (refused_) {
        item_ = 0;
        return Outcome::Refused;
    }
    return item_ != 0 ? Outcome::Named : Outcome::Waiting;
}

} // namespace velnor::link
